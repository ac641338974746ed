/*
 * Turns a signed package manifest into a ManifestoPacote and checks a package against it. le()
 * relies on LinhasManifesto::le for the line rules and then demands all three values; descreve()
 * is the exact match of module, package name and digest.
 */
#include "core/security/ManifestoPacote.h"

#include "core/security/LinhasManifesto.h"

#include <QRegularExpression>

std::optional<ManifestoPacote> ManifestoPacote::le(const QByteArray& texto) {
    const auto valores = LinhasManifesto::le(texto);
    if (!valores)
        return std::nullopt;
    // value() of a missing name is empty, so a missing line fails below as an empty module or
    // package, or as a digest that is not exactly 64 hexadecimal digits.
    static const QRegularExpression resumo(QStringLiteral("^[0-9a-fA-F]{64}$"));
    const QString sha256 = QString::fromLatin1(valores->value("sha256"));
    ManifestoPacote manifesto{QString::fromUtf8(valores->value("modulo")),
                              QString::fromUtf8(valores->value("pacote")), sha256.toLower().toLatin1()};
    if (manifesto.modulo.isEmpty() || manifesto.pacote.isEmpty() || !resumo.match(sha256).hasMatch())
        return std::nullopt;
    return manifesto;
}

bool ManifestoPacote::descreve(const QString& doModulo, const QString& nome,
                               const QByteArray& sha256Arquivo) const {
    // Comparisons are case-sensitive; le() lowers the stored digest, so sha256Arquivo must be
    // lower-case hexadecimal as well.
    return modulo == doModulo && pacote == nome && sha256 == sha256Arquivo;
}
