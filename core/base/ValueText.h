#pragma once

#include <QVariant>

// The one way a field's value becomes text in messages and audit lines, whatever the machine's locale:
// dates dd/mm/yyyy, decimals with ",", null as empty, binary data as a short marker.
namespace ValueText {
// scale: decimal places of a NUMERIC column (-1 when unknown: as many as the value needs, or as many as
// a Decimal carries).
QString of(const QVariant& value, int scale = -1);
} // namespace ValueText
