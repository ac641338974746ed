#pragma once

#include <QByteArray>
#include <QMap>

#include <optional>

// The "name=value" lines of a manifest that the release key signs (blank lines skipped, blanks around
// names and values trimmed); none when a line has no name or a name comes twice. The "arquivo" lines,
// one for each further file a version brings, are left to arquivos().
namespace LinhasManifesto {
std::optional<QMap<QByteArray, QByteArray>> le(const QByteArray& texto);
// The values of the "arquivo" lines, in their order.
QList<QByteArray> arquivos(const QByteArray& texto);
} // namespace LinhasManifesto
