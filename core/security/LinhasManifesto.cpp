#include "core/security/LinhasManifesto.h"

#include <QList>

namespace LinhasManifesto {

std::optional<QMap<QByteArray, QByteArray>> le(const QByteArray& texto) {
    QMap<QByteArray, QByteArray> valores;
    for (QByteArray linha : texto.split('\n')) {
        linha = linha.trimmed();
        if (linha.isEmpty())
            continue;
        const qsizetype igual = linha.indexOf('=');
        const QByteArray nome = linha.left(igual).trimmed();
        if (igual <= 0 || valores.contains(nome))
            return std::nullopt;
        valores.insert(nome, linha.mid(igual + 1).trimmed());
    }
    return valores;
}

} // namespace LinhasManifesto
