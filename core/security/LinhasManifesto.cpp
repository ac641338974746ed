/*
 * Reads the "name=value" lines of a signed manifest in two separate passes over the same text.
 * le() builds a map of the single-valued lines and skips every "arquivo" line. arquivos() collects
 * only the "arquivo" lines, so a manifest may repeat "arquivo" but no other name.
 */
#include "core/security/LinhasManifesto.h"

#include <QList>

namespace LinhasManifesto {

namespace {
const QByteArray arquivo("arquivo");
} // namespace

std::optional<QMap<QByteArray, QByteArray>> le(const QByteArray& texto) {
    QMap<QByteArray, QByteArray> valores;
    for (QByteArray linha : texto.split('\n')) {
        linha = linha.trimmed();
        if (linha.isEmpty())
            continue;
        const qsizetype igual = linha.indexOf('=');
        const QByteArray nome = linha.left(igual).trimmed();
        if (nome == arquivo)
            continue;
        // Outside the "arquivo" lines, the whole text is refused when a line has no '=' (igual
        // -1), has nothing before it (igual 0), or repeats a name already seen, so a later line
        // can never override an earlier one.
        if (igual <= 0 || valores.contains(nome))
            return std::nullopt;
        valores.insert(nome, linha.mid(igual + 1).trimmed());
    }
    return valores;
}

QList<QByteArray> arquivos(const QByteArray& texto) {
    QList<QByteArray> lista;
    for (const QByteArray& linha : texto.split('\n')) {
        const qsizetype igual = linha.indexOf('=');
        // Unlike le(), a malformed line is ignored here; only a line whose trimmed name is exactly
        // "arquivo" counts, so "arquivo = a.dll" gives "a.dll", and "arquivo=" gives an empty
        // value.
        if (igual > 0 && linha.left(igual).trimmed() == arquivo)
            lista << linha.mid(igual + 1).trimmed();
    }
    return lista;
}

} // namespace LinhasManifesto
