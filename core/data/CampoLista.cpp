/*
 * Decides from the metatype the driver reports how a grid column is classed, and turns a value
 * into the text the user reads. memo() feeds both texto() and textoValor(), so a blob with a
 * precision counts as text and is decoded as UTF-8 rather than shown as bytes.
 */
#include "core/data/CampoLista.h"

#include "core/base/DM1.h"
#include "core/base/Decimal.h"
#include "core/base/ValueText.h"

namespace CampoLista {

// Decimal is a registered custom metatype, so its id cannot be a case label of the switch below
// and is compared first.
bool numerico(const QSqlField& campo) {
    if (campo.metaType() == QMetaType::fromType<Decimal>())
        return true;
    switch (campo.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool data(const QSqlField& campo) {
    const int tipo = campo.metaType().id();
    return tipo == QMetaType::QDate || tipo == QMetaType::QDateTime;
}

bool memo(const QSqlField& campo) {
    // The driver reports a blob's character set where other columns have their scale.
    return campo.metaType().id() == QMetaType::QByteArray && campo.precision() > 0;
}

bool texto(const QSqlField& campo) {
    return campo.metaType().id() == QMetaType::QString || memo(campo);
}

QString textoValor(const QSqlField& campo, const QVariant& valor) {
    if (valor.isNull())
        return {};
    if (memo(campo))
        return QString::fromUtf8(valor.toByteArray());
    // Only floating values and Decimals get the column's scale: a Double in a column of precision
    // 2 passes 2, while an Int passes -1 whatever the precision.
    const bool decimal =
        valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float || Decimal::holds(valor);
    // A double precision column has no scale: print as many places as the value needs.
    return ValueText::of(valor, decimal && campo.precision() > 0 ? campo.precision() : -1);
}

QString moeda(const QVariant& valor) {
    const std::optional<Decimal> numero = Decimal::fromVariant(valor);
    // qMax keeps a negative DM1::DecimaisMoeda from reaching toBrazilian as a count of places; a
    // value fromVariant cannot read as a number gives an empty string.
    return numero ? numero->toBrazilian(qMax(0, DM1::DecimaisMoeda), true) : QString();
}

} // namespace CampoLista
