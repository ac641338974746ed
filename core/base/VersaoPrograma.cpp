/*
 * Takes the last one to four dot-separated numbers at the end of a version text and weighs them
 * into one integer.
 */
#include "core/base/VersaoPrograma.h"

#include <QRegularExpression>

namespace VersaoPrograma {

int numero(const QString& versao) {
    static const QRegularExpression partes(
        QStringLiteral("(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?(?:\\.(\\d+))?\\s*$"));
    const QRegularExpressionMatch match = partes.match(versao.trimmed());
    if (!match.hasMatch())
        return 0;
    static const int limites[] = {2146, 99, 99, 99};
    static const int pesos[] = {1000000, 10000, 100, 1};
    int resultado = 0;
    for (int i = 0; i < 4; ++i) {
        bool ok = true;
        const QString parte = match.captured(i + 1);
        const int valor = parte.isEmpty() ? 0 : parte.toInt(&ok);
        // The limits keep the sum within int: 2146.99.99.99 gives 2146999999, below 2147483647.
        if (!ok || valor > limites[i])
            return 0;
        resultado += valor * pesos[i];
    }
    return resultado;
}

} // namespace VersaoPrograma
