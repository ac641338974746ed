#include "core/app/ScriptAlteracao.h"

#include <QRegularExpression>

namespace {

const QString prioridade = QStringLiteral("PRIORIDADE");

ScriptAlteracao::Espera esperaDa(QString linha) {
    const QString valor = linha.remove(prioridade).remove(QLatin1Char(';')).trimmed().toUpper();
    if (valor == QLatin1String("2"))
        return ScriptAlteracao::Espera::Obrigatoria;
    if (valor == QLatin1String("1"))
        return ScriptAlteracao::Espera::Opcional;
    return ScriptAlteracao::Espera::Nenhuma;
}

bool protegido(const QString& texto) {
    const QString t = texto.toUpper().replace(QLatin1Char('\n'), QLatin1Char(' '));
    const auto algum = [&t](std::initializer_list<const char*> palavras) {
        for (const char* palavra : palavras)
            if (t.contains(QLatin1String(palavra)))
                return true;
        return false;
    };
    return algum({"DROP ", "ALTER ", "RECREATE "}) && t.contains(QLatin1String("TRIGGER ")) &&
           algum({"DEFAULT ", "PROTEGEBANCO ", "DEFAULT2 "});
}

// The block as it runs: COMMIT, a statement of its own, left to the run (each block is committed).
QString semCommit(const QString& texto) {
    static const QRegularExpression commit(QStringLiteral("\\bCOMMIT\\b\\s*;?"),
                                           QRegularExpression::CaseInsensitiveOption);
    return QString(texto).remove(commit).trimmed();
}

} // namespace

ScriptAlteracao ScriptAlteracao::le(const QStringList& linhas) {
    ScriptAlteracao script;
    script.linhas = int(linhas.size());
    int primeira = 0;
    if (!linhas.isEmpty() && linhas.first().contains(prioridade)) {
        script.espera = esperaDa(linhas.first());
        primeira = 1;
    }
    QStringList bloco;
    for (int i = primeira; i < linhas.size(); ++i) {
        const QString& linha = linhas.at(i);
        const QString limpa = linha.trimmed();
        if (limpa.isEmpty() || limpa.startsWith(QLatin1Char('/')))
            continue;
        bloco << linha;
        if (!linha.toUpper().contains(QLatin1String("COMMIT")))
            continue;
        const QString texto = bloco.join(QLatin1Char('\n'));
        script.blocos.append({semCommit(texto), protegido(texto), i});
        bloco.clear();
    }
    return script;
}
