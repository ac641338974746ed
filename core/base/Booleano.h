#pragma once

#include <QString>
#include <QVariant>

// The Boolean text columns: "True" or "False" in any letter case, null until first set.
namespace Booleano {

inline bool verdadeiro(const QVariant& valor) {
    return valor.toString().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

// Set to false: a null value is not.
inline bool falso(const QVariant& valor) {
    return valor.toString().compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0;
}

} // namespace Booleano
