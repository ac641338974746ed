/*
 * Writes each displayed value through ValueText::of, whatever locale the view passes in.
 */
#include "core/ui/DelegateValor.h"

#include "core/base/ValueText.h"

QString DelegateValor::displayText(const QVariant& value, const QLocale& locale) const {
    Q_UNUSED(locale);
    return ValueText::of(value);
}
