/*
 * Reads a program manifest and checks a program's bytes against it. le() takes the lines from
 * LinhasManifesto, turns the version text into a number with VersaoPrograma::numero and keeps the
 * digest in lower case. descreve() hashes the bytes itself, so the caller passes the file's
 * content, not a digest.
 */
#include "core/security/ManifestoPrograma.h"

#include "core/base/VersaoPrograma.h"
#include "core/security/LinhasManifesto.h"

#include <QCryptographicHash>
#include <QRegularExpression>

std::optional<ManifestoPrograma> ManifestoPrograma::le(const QByteArray& texto) {
    const auto lidas = LinhasManifesto::le(texto);
    if (!lidas)
        return std::nullopt;
    const QMap<QByteArray, QByteArray>& valores = *lidas;
    static const QRegularExpression versao(QStringLiteral("^\\d+(\\.\\d+){0,3}$"));
    static const QRegularExpression resumo(QStringLiteral("^[0-9a-fA-F]{64}$"));
    const QString textoVersao = QString::fromLatin1(valores.value("versao"));
    const QString sha256 = QString::fromLatin1(valores.value("sha256"));
    ManifestoPrograma manifesto{QString::fromUtf8(valores.value("modulo")),
                                VersaoPrograma::numero(textoVersao), sha256.toLower().toLatin1()};
    if (manifesto.modulo.isEmpty() || !versao.match(textoVersao).hasMatch() || manifesto.versao <= 0 ||
        !resumo.match(sha256).hasMatch())
        return std::nullopt;
    return manifesto;
}

bool ManifestoPrograma::descreve(const QString& doModulo, int daVersao, const QByteArray& programa) const {
    // An empty file never matches; toHex() gives lower case, the same form le() stores.
    return modulo == doModulo && versao == daVersao && !programa.isEmpty() &&
           sha256 == QCryptographicHash::hash(programa, QCryptographicHash::Sha256).toHex();
}
