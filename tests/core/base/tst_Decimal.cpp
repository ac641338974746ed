/*
 * Checks Decimal, an exact decimal number, through Qt Test data-driven cases: each *_data slot
 * adds named rows, and its partner slot fetches the columns and compares. Text has two forms. The
 * database's form uses a point and no grouping, and is read by fromText and written by toText. The
 * user's Brazilian form uses a comma with optional dot grouping, and is read by fromBrazilian and
 * written by toBrazilian. Most checks parse with fromText and dereference the optional at once, so
 * those rows must hold valid database text. Other slots cover rounding, subtraction and truncating
 * division, comparison across scales, conversion to and from double and QVariant, and independence
 * from the default locale.
 */
#include "core/base/Decimal.h"
#include "core/base/ValueText.h"

#include <QtTest>

// Qt Test runs each private slot as a test function; a slot named X_data is called first and X
// then runs once per row it added.
class TestDecimal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void brazilianText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text"); // the database's form; empty: refused
        QTest::newRow("comma") << QStringLiteral("2,5") << QStringLiteral("2.5");
        QTest::newRow("grouped") << QStringLiteral("1.234,56") << QStringLiteral("1234.56");
        QTest::newRow("grouped millions") << QStringLiteral("-1.234.567,8") << QStringLiteral("-1234567.8");
        // A point followed by three digits is read as grouping, so this gives 2500, while "2.5"
        // below, with one digit after the point, is refused.
        QTest::newRow("grouped without places") << QStringLiteral("2.500") << QStringLiteral("2500");
        QTest::newRow("blanks around") << QStringLiteral(" 10 ") << QStringLiteral("10");
        // With no digit before the comma, the database form still gains a leading zero.
        QTest::newRow("only places") << QStringLiteral(",75") << QStringLiteral("0.75");
        // Seventeen digits with four places must come back unchanged, which only exact decimal
        // storage can give.
        QTest::newRow("large") << QStringLiteral("9999999999999,9999")
                               << QStringLiteral("9999999999999.9999");
        QTest::newRow("point as decimals") << QStringLiteral("2.5") << QString();
        QTest::newRow("two commas") << QStringLiteral("1,2,3") << QString();
        QTest::newRow("letters") << QStringLiteral("12a") << QString();
        QTest::newRow("exponent") << QStringLiteral("1e3") << QString();
        QTest::newRow("sign only") << QStringLiteral("-") << QString();
        QTest::newRow("empty") << QString() << QString();
        // Thirty-nine nines exceed the 38 digits the database form accepts (see databaseText), so
        // the typed form is refused too.
        QTest::newRow("too many digits") << QString(39, u'9') << QString();
    }
    void brazilianText() {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        const std::optional<Decimal> value = Decimal::fromBrazilian(typed);
        // An empty expected text marks a row that must be refused, so whether the optional holds a
        // value is compared with that.
        QCOMPARE(value.has_value(), !text.isEmpty());
        // The printed form is checked only when parsing succeeded, so an empty optional is never
        // dereferenced.
        if (value)
            QCOMPARE(value->toText(), text);
    }

    // The database's form is also what doubles and text from the program become.
    void databaseText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << QStringLiteral("-1234.50") << true;
        QTest::newRow("whole") << QStringLiteral("42") << true;
        // Thirty-eight digits is the largest count accepted; the next row with one more is
        // refused.
        QTest::newRow("38 digits") << QString(38, u'9') << true;
        QTest::newRow("39 digits") << QString(39, u'9') << false;
        // A comma belongs only to the user's form and is refused here.
        QTest::newRow("comma") << QStringLiteral("2,5") << false;
        QTest::newRow("two points") << QStringLiteral("1.2.3") << false;
    }
    void databaseText() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const std::optional<Decimal> value = Decimal::fromText(text);
        QCOMPARE(value.has_value(), valid);
        // Valid text must print back exactly as given, trailing zero of "-1234.50" included, so
        // the scale written in the text is kept.
        if (valid)
            QCOMPARE(value->toText(), text);
    }

    // Half away from zero, as the database rounds a value into a column with fewer places.
    void rounding_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("rounded");
        // 1.005 is held exactly as written, so its third place is exactly half and rounds up to
        // 1.01; the nearest double to 1.005 is below it.
        QTest::newRow("half up") << QStringLiteral("1.005") << 2 << QStringLiteral("1.01");
        QTest::newRow("half of a negative") << QStringLiteral("-1.005") << 2 << QStringLiteral("-1.01");
        QTest::newRow("below half") << QStringLiteral("2.6749") << 2 << QStringLiteral("2.67");
        // -0.5 to no places goes away from zero to -1, not toward zero.
        QTest::newRow("to whole") << QStringLiteral("-0.5") << 0 << QStringLiteral("-1");
        // -0.004 rounds to zero; the result prints without a minus sign and keeps the two places
        // asked for.
        QTest::newRow("to zero") << QStringLiteral("-0.004") << 2 << QStringLiteral("0.00");
        // Asking for more places than the value has does not pad: 1.5 stays 1.5, not 1.5000.
        QTest::newRow("fewer places kept") << QStringLiteral("1.5") << 4 << QStringLiteral("1.5");
        // The half at the fifth place carries through every nine: 9999999999999.9999 + 0.0001 =
        // 10000000000000.0000, one more integer digit.
        QTest::newRow("carry") << QStringLiteral("9999999999999.99995") << 4
                               << QStringLiteral("10000000000000.0000");
    }
    void rounding() {
        QFETCH(QString, value);
        QFETCH(int, places);
        QFETCH(QString, rounded);
        // fromText is dereferenced unchecked, so every value row must be valid database text.
        QCOMPARE(Decimal::fromText(value)->rounded(places).toText(), rounded);
    }

    // Subtraction at the larger scale, exactly; whole-number division truncated toward zero.
    void arithmetic_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("difference");
        QTest::addColumn<qint64>("divisor");
        QTest::addColumn<QString>("quotient");
        // 1200.15 − 0.6 = 1199.55 at scale 2; 1199.55 / 12 = 99.96…, truncated to 99.
        QTest::newRow("scales") << QStringLiteral("1200.15") << QStringLiteral("0.6")
                                << QStringLiteral("1199.55") << qint64(12) << QStringLiteral("99");
        // 100.00 − 1000 keeps the two places and gives -900.00; -900 / 60 = -15 exactly.
        QTest::newRow("below zero") << QStringLiteral("100.00") << QStringLiteral("1000")
                                    << QStringLiteral("-900.00") << qint64(60) << QStringLiteral("-15");
        // -7.9 / 2 = -3.95, which truncates toward zero to -3, not down to -4.
        QTest::newRow("negative truncates up") << QStringLiteral("0") << QStringLiteral("7.9")
                                               << QStringLiteral("-7.9") << qint64(2) << QStringLiteral("-3");
        // Both the difference and 99999999999999999998.99 / 3 = 33333333333333333332.99… exceed a
        // 64-bit integer; the quotient truncates to 33333333333333333332.
        QTest::newRow("beyond 64 bits") << QStringLiteral("99999999999999999999.01") << QStringLiteral("0.02")
                                        << QStringLiteral("99999999999999999998.99") << qint64(3)
                                        << QStringLiteral("33333333333333333332");
    }
    void arithmetic() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, difference);
        QFETCH(qint64, divisor);
        QFETCH(QString, quotient);
        const Decimal result = *Decimal::fromText(a) - *Decimal::fromText(b);
        QCOMPARE(result.toText(), difference);
        // quotient returns an optional, which is dereferenced for a nonzero divisor and must be
        // empty for a zero divisor.
        QCOMPARE(result.quotient(divisor)->toText(), quotient);
        QVERIFY(!result.quotient(0));
    }

    // places sets the decimals shown in the user's form; -1 keeps the value's own scale, as the
    // "own places" row shows.
    void userForm_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("grouped");
        QTest::newRow("money") << QStringLiteral("1234.5") << 2 << QStringLiteral("1234,50")
                               << QStringLiteral("1.234,50");
        QTest::newRow("own places") << QStringLiteral("-1234567.125") << -1 << QStringLiteral("-1234567,125")
                                    << QStringLiteral("-1.234.567,125");
        // 0.125 to two places is exactly half, so it goes away from zero to 0,13.
        QTest::newRow("rounded") << QStringLiteral("0.125") << 2 << QStringLiteral("0,13")
                                 << QStringLiteral("0,13");
        // -0.001 rounds to zero and shows no minus sign in either form.
        QTest::newRow("negative to zero")
            << QStringLiteral("-0.001") << 2 << QStringLiteral("0,00") << QStringLiteral("0,00");
        QTest::newRow("whole") << QStringLiteral("100") << 0 << QStringLiteral("100")
                               << QStringLiteral("100");
        // Grouping puts a dot every three integer digits, counted leftward from the comma.
        QTest::newRow("large") << QStringLiteral("9999999999999.9999") << 4
                               << QStringLiteral("9999999999999,9999")
                               << QStringLiteral("9.999.999.999.999,9999");
    }
    void userForm() {
        QFETCH(QString, value);
        QFETCH(int, places);
        QFETCH(QString, plain);
        QFETCH(QString, grouped);
        const Decimal number = *Decimal::fromText(value);
        QCOMPARE(number.toBrazilian(places), plain);
        QCOMPARE(number.toBrazilian(places, true), grouped);
        // ValueText::of on the QVariant form must give the same plain, ungrouped text for the same
        // places.
        QCOMPARE(ValueText::of(number.toVariant(), places), plain);
    }

    // Scale does not enter equality or ordering: 1.10 equals 1.1, and -0.000 equals 0.
    void comparesByValueWhateverTheScale() {
        const auto d = [](const char* text) { return *Decimal::fromText(QString::fromLatin1(text)); };
        QCOMPARE(d("1.10"), d("1.1"));
        QVERIFY(d("-0.5") < d("0.3"));
        QVERIFY(d("-1.5") < d("-1.25"));
        QVERIFY(d("10.00") > d("9.999"));
        QVERIFY(d("0") == d("-0.000"));
        // Checks order at the two extremes of 38 digits: the largest integer against the smallest
        // fraction.
        QVERIFY(d("99999999999999999999999999999999999999") > d("0.00000000000000000000000000000000000001"));
        // Through QVariant too, as the record editor compares what was read with what was set.
        QVERIFY(d("2.50").toVariant() == d("2.5").toVariant());
        QVERIFY(d("2.50").toVariant() != d("2.51").toVariant());
    }

    // Doubles stand for the decimal number they were written as; callers that still read doubles or
    // text from a value keep working.
    void doublesAndOtherValues() {
        // The expected texts are the shortest decimal that reads back as the same double, so 1.005
        // stays 1.005, while 0.1 + 0.2 needs seventeen significant digits.
        QCOMPARE(Decimal::fromDouble(1.005)->toText(), QStringLiteral("1.005"));
        QCOMPARE(Decimal::fromDouble(0.1 + 0.2)->toText(), QStringLiteral("0.30000000000000004"));
        // A whole double prints without a point or places.
        QCOMPARE(Decimal::fromDouble(-2500.0)->toText(), QStringLiteral("-2500"));
        // Infinity has no decimal value, so the optional is empty.
        QVERIFY(!Decimal::fromDouble(qInf()).has_value());
        // Integers and numeric text in a QVariant are accepted; an invalid QVariant and one
        // holding a date give no value.
        QCOMPARE(Decimal::fromVariant(QVariant(qint64(-7)))->toText(), QStringLiteral("-7"));
        QCOMPARE(Decimal::fromVariant(QVariant(QStringLiteral("3.25")))->toText(), QStringLiteral("3.25"));
        QVERIFY(!Decimal::fromVariant(QVariant()).has_value());
        QVERIFY(!Decimal::fromVariant(QVariant(QDate(2024, 1, 1))).has_value());
        // The QVariant a Decimal becomes must still convert to a double and to the database text,
        // for callers that read either.
        const QVariant value = Decimal::fromText(QStringLiteral("1234.56"))->toVariant();
        QCOMPARE(value.toDouble(), 1234.56);
        QCOMPARE(value.toString(), QStringLiteral("1234.56"));
    }

    // The user's form never depends on the machine's locale.
    void independentOfTheLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::newRow("C") << QStringLiteral("C");
        QTest::newRow("Brazilian") << QStringLiteral("pt_BR");
        QTest::newRow("English") << QStringLiteral("en_US");
    }
    void independentOfTheLocale() {
        QFETCH(QString, locale);
        // A default-constructed QLocale copies the current default, so it can be put back
        // afterwards.
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        const std::optional<Decimal> typed = Decimal::fromBrazilian(QStringLiteral("1.234,5"));
        const QString shown = Decimal::fromText(QStringLiteral("1234.5"))->toBrazilian(2, true);
        const double asDouble = typed ? typed->toDouble() : 0;
        // The default is restored before any check, because a failing QCOMPARE returns from the
        // slot and would leave the locale changed for the tests that follow.
        QLocale::setDefault(before);
        QVERIFY(typed.has_value());
        QCOMPARE(typed->toText(), QStringLiteral("1234.5"));
        QCOMPARE(shown, QStringLiteral("1.234,50"));
        QCOMPARE(asDouble, 1234.5);
    }
};

// Nothing here needs widgets, so the test runs under a non-GUI application object.
QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_Decimal.moc"
