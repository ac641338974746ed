#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

class ReportNode;

// Applies the stored properties of the report tables to the objects of a report model: one property
// number and its stored value at a time, each on its own, so that a value that does not fit is skipped
// and the others still apply.
class ReportProperties {
public:
    // What the values need from the run.
    struct Context {
        QString programFolder; // stands for "<PATH>" in a source file's path
        QString currencySymbol = QStringLiteral("R$");
        int moneyDecimals = 2;
    };

    enum class Outcome { Applied, Skipped, Failed };
    struct Result {
        Outcome outcome = Outcome::Applied;
        QString message; // for the user, when the property says what went wrong (pictures, source files)
    };

    // The parent name (33) is not a property of the object: the caller places the object with it.
    static constexpr int ParentProperty = 33;

    static Result apply(ReportNode& node, int property, const QByteArray& value, const Context& context);
    static Result apply(ReportNode& node, int property, const QByteArray& value);

    // A stored colour (a Windows colour number: red in the low byte) as a colour; system colours and
    // other values outside the 24 bits of a plain colour give black.
    static QColor colorFromStored(qint64 stored);
    static qint64 storedFromColor(const QColor& color);
};
