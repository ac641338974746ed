#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <optional>

// An exact decimal number, as the database keeps NUMERIC and DECIMAL values: a whole number of units of
// 10^-scale. Money and quantities travel in it so that binary floating point never rounds them (1.005
// stays 1.005, 9999999999999.9999 keeps its last digit). Equal values compare equal whatever their
// scale (1.10 == 1.1).
class Decimal {
public:
    // The most significant digits a value holds (the database's NUMERIC holds 18).
    static constexpr int maxDigits = 38;

    Decimal() = default;
    // units * 10^-scale, scale 0 to maxDigits.
    Decimal(qint64 units, int scale);

    // "-1234.56": the form of the database and of SQL text, without grouping. Nothing when the text
    // is not such a number or has more than maxDigits digits.
    static std::optional<Decimal> fromText(const QString& text);
    // "-1.234,56", "1234,56" or "2,5": the form the user types and reads; "." only between groups of
    // three digits.
    static std::optional<Decimal> fromBrazilian(const QString& text);
    // The number a double was written as: its shortest decimal form (the double 1.005 gives 1.005).
    static std::optional<Decimal> fromDouble(double value);
    // A Decimal, an integer, a double or text in the database's form; nothing for null and the rest.
    static std::optional<Decimal> fromVariant(const QVariant& value);
    static bool holds(const QVariant& value);

    int scale() const { return scale_; }
    bool isNegative() const { return units_ < 0; }
    // At most `places` decimal places, rounded half away from zero as the database rounds.
    Decimal rounded(int places) const;
    // This value divided by a whole number, truncated toward zero to a whole number (7 / 2 = 3,
    // -7 / 2 = -3, 7.9 / 1 = 7); nothing for a divisor of 0.
    std::optional<Decimal> quotient(qint64 divisor) const;

    // Exact, at the larger of the two scales.
    friend Decimal operator-(const Decimal& a, const Decimal& b);

    // The database's form with all its places ("-1234.50").
    QString toText() const;
    // The user's form with `places` decimal places (-1: its own), "1234,50" or grouped "1.234,50".
    QString toBrazilian(int places = -1, bool grouped = false) const;
    double toDouble() const;
    QVariant toVariant() const;

    friend bool operator==(const Decimal& a, const Decimal& b) { return compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
        return compare(a, b) <=> 0;
    }

private:
    // Sign, whole digits and fraction digits, as the two forms leave them.
    static std::optional<Decimal> parse(bool negative, QStringView whole, QStringView fraction);
    static int compare(const Decimal& a, const Decimal& b);
    // The digits of the absolute value with `places` decimal places, "." between (places >= scale).
    QString digits(int places) const;

    __extension__ typedef __int128 Units;
    Units units_ = 0;
    int scale_ = 0;
};

Q_DECLARE_METATYPE(Decimal)

inline bool Decimal::holds(const QVariant& value) {
    return value.metaType() == QMetaType::fromType<Decimal>();
}

inline QVariant Decimal::toVariant() const {
    return QVariant::fromValue(*this);
}
