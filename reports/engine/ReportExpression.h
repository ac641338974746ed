#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The formula language of data controls: numbers (1, 2.5), texts ('a' or "a"), True and False, field
// names, + - * / (+ also joins texts and adds days to a date), = <> < > <= >=, and, or, not,
// parentheses, and the functions If(condition, then, else), Trim, Upper, Lower, Copy(text, start, count),
// Length, Str, IntToStr, FloatToStr, FormatFloat(mask, number), FormatDateTime(mask, date), Date, Time,
// Now, Day, Month, Year. Names of fields and functions are found without regard to case.
//
// A formula that does not read raises AppError when parsed, one that cannot be worked out (an unknown
// field, a division by zero, a text where a number belongs) when evaluated; each message says what and
// where.
class ReportExpression {
public:
    // The value of a field of the current record; nothing when there is no such field.
    using Fields = std::function<std::optional<QVariant>(const QString& name)>;

    static ReportExpression parse(const QString& text);
    QVariant evaluate(const Fields& fields, const QDateTime& now = QDateTime::currentDateTime()) const;
    const QString& text() const { return text_; }

    struct Node;

private:
    class Parser;
    class Evaluator;
    ReportExpression(QString text, std::shared_ptr<const Node> root);

    QString text_;
    std::shared_ptr<const Node> root_;
};
