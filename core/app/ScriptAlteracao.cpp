/*
 * Turns an alteration script's lines into blocks. The optional priority line sets the wait, and
 * the remaining lines are joined into one text, with the start of each kept line recorded.
 * SqlScript splits that text into statements, and each COMMIT closes the statements gathered since
 * the previous one into a block. The block carries its source text, whether it is protected and
 * the script line that closed it. When SqlScript returns no statements, no blocks are made and
 * erro keeps what it set.
 */
#include "core/app/ScriptAlteracao.h"

#include "core/data/SqlScript.h"

#include <algorithm>
#include <vector>

namespace {

const QString prioridade = QStringLiteral("PRIORIDADE");

ScriptAlteracao::Espera esperaDa(QString linha) {
    // "PRIORIDADE 2;" leaves "2", so Obrigatoria; "PRIORIDADE;" leaves an empty value, so Nenhuma,
    // unlike a script with no such line, which keeps Opcional.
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
    // All three must hold somewhere in the block, not necessarily in one statement; newlines
    // become spaces so "DROP TRIGGER DEFAULT" at a line end still matches its trailing space.
    return algum({"DROP ", "ALTER ", "RECREATE "}) && t.contains(QLatin1String("TRIGGER ")) &&
           algum({"DEFAULT ", "PROTEGEBANCO ", "DEFAULT2 "});
}

// The lines that are read, one text, and where each of them began in the script.
struct Texto {
    QString sql;
    std::vector<qsizetype> inicios;
    std::vector<int> linhas;

    // The script's line that holds the position.
    int linhaDe(qsizetype posicao) const {
        // Starts {0, 10, 25} and position 12: upper_bound stops at 25, so the line recorded for
        // start 10 is taken.
        const auto depois = std::upper_bound(inicios.begin(), inicios.end(), posicao);
        return depois == inicios.begin() ? 0 : linhas.at(std::size_t(depois - inicios.begin() - 1));
    }
};

// What the lines read so far leave open for the next one: a quoted text (its quote) or a comment.
struct Aberto {
    QChar aspas;
    bool comentario = false;

    bool nada() const { return aspas.isNull() && !comentario; }
    void segue(const QString& linha) {
        for (qsizetype i = 0; i < linha.size(); ++i) {
            const QChar c = linha.at(i);
            const QChar proximo = i + 1 < linha.size() ? linha.at(i + 1) : QChar();
            if (comentario) {
                comentario = !(c == u'*' && proximo == u'/');
                i += comentario ? 0 : 1;
            } else if (!aspas.isNull()) {
                // A doubled quote closes and reopens, leaving the text open as before.
                aspas = c == aspas ? QChar() : aspas;
            } else if (c == u'\'' || c == u'"') {
                aspas = c;
            } else if (c == u'-' && proximo == u'-') {
                // The rest of the line is a comment that cannot carry over.
                return;
            } else if (c == u'/' && proximo == u'*') {
                comentario = true;
                ++i;
            }
        }
    }
};

Texto lidas(const QStringList& linhas, int primeira) {
    Texto texto;
    Aberto aberto;
    for (int i = primeira; i < linhas.size(); ++i) {
        const QString& linha = linhas.at(i);
        const QString limpa = linha.trimmed();
        // A line that begins with "/" is skipped, unless it lies within a quoted text or opens a comment
        // that goes on: both are the SQL's own.
        const bool fora = aberto.nada();
        aberto.segue(linha);
        if (fora && (limpa.isEmpty() || (limpa.startsWith(QLatin1Char('/')) && aberto.nada())))
            continue;
        // Offsets into sql are kept apart from the original line indexes, so skipped lines do not
        // shift the lines reported.
        texto.inicios.push_back(texto.sql.size());
        texto.linhas.push_back(i);
        texto.sql += linha;
        texto.sql += QLatin1Char('\n');
    }
    return texto;
}

} // namespace

ScriptAlteracao ScriptAlteracao::le(const QStringList& linhas) {
    ScriptAlteracao script;
    script.linhas = int(linhas.size());
    int primeira = 0;
    // Only the first line is looked at, and the word may stand anywhere in it.
    if (!linhas.isEmpty() && linhas.first().contains(prioridade)) {
        script.espera = esperaDa(linhas.first());
        primeira = 1;
    }
    const Texto texto = lidas(linhas, primeira);
    const auto comandos = SqlScript::comandos(texto.sql, &script.erro);
    if (!comandos)
        return script;
    qsizetype inicio = 0;
    QStringList bloco;
    for (const SqlScript::Comando& comando : *comandos) {
        if (!SqlScript::commit(comando.texto)) {
            bloco << comando.texto;
            continue;
        }
        // The block's text runs from the end of the previous COMMIT to the start of this one, so
        // comments and SET TERM between them belong to it.
        const QString textoBloco = texto.sql.mid(inicio, comando.inicio - inicio).trimmed();
        // Two COMMITs in a row add no block but still move the start on.
        if (!bloco.isEmpty())
            script.blocos.append({textoBloco, bloco, protegido(textoBloco), texto.linhaDe(comando.fim - 1)});
        bloco.clear();
        inicio = comando.fim;
    }
    return script;
}
