#pragma once

#include <QByteArray>
#include <QMap>

#include <optional>

// The "name=value" lines of a manifest that the release key signs (blank lines skipped, blanks around
// names and values trimmed); none when a line has no name or a name comes twice.
namespace LinhasManifesto {
std::optional<QMap<QByteArray, QByteArray>> le(const QByteArray& texto);
} // namespace LinhasManifesto
