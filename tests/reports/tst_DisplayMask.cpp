/*
 * Checks DisplayMask's three formatters against table-driven cases: formatNumber with numeric
 * masks, formatDateTime on one fixed moment, and format on a QVariant with an optional scale.
 * Every expectation uses a comma decimal separator, a dot thousands separator and Portuguese day
 * and month names.
 */
#include "reports/engine/DisplayMask.h"

#include <QtTest>

class TestDisplayMask : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void numbers_data() {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // A leading comma in the mask turns on grouping: 1234.5 becomes 1.234,50.
        QTest::newRow("thousands and cents") << ",0.00" << 1234.5 << "1.234,50";
        QTest::newRow("zero") << ",0.00" << 0.0 << "0,00";
        QTest::newRow("negative") << ",0.00" << -1234.567 << "-1.234,57";
        QTest::newRow("money") << "R$ ,0.00" << 1234567.891 << "R$ 1.234.567,89";
        // The minus goes before the literal prefix, not between the prefix and the digits.
        QTest::newRow("negative money") << "R$ ,0.00" << -5.0 << "-R$ 5,00";
        QTest::newRow("long form") << "#,##0.00" << 1000000.0 << "1.000.000,00";
        // As a double, 2.675 sits slightly below 2.675, so naive rounding of the binary value
        // would give 2,67; the expectation requires rounding the decimal as written.
        QTest::newRow("rounds as written") << "0.00" << 2.675 << "2,68";
        // Halves round away from zero in both directions, so 2.5 gives 3 and -2.5 gives -3, not
        // the even neighbour.
        QTest::newRow("half away from zero") << "0" << 2.5 << "3";
        QTest::newRow("negative half") << "0" << -2.5 << "-3";
        // 999.995 rounds to 1000,00, and the carry must add a thousands separator.
        QTest::newRow("carry into thousands") << ",0.00" << 999.995 << "1.000,00";
        QTest::newRow("optional decimals") << "0.###" << 1.5 << "1,5";
        QTest::newRow("no decimals left") << "0.###" << 2.0 << "2";
        QTest::newRow("leading zeros") << "000" << 7.0 << "007";
        // With no mandatory integer digit, a value below one shows only the comma and the
        // fraction.
        QTest::newRow("no integer digit") << "#.##" << 0.5 << ",5";
        // Sections are split by ';': the second formats negatives without adding a minus, and the
        // third replaces zero entirely.
        QTest::newRow("negative section") << "0.00;(0.00)" << -3.5 << "(3,50)";
        QTest::newRow("zero section") << "0.00;(0.00);zero" << 0.0 << "zero";
        QTest::newRow("quoted text") << "0.00 \"kg\"" << 3.0 << "3,00 kg";
        // -0.001 rounds to zero at two places, so the sign is dropped.
        QTest::newRow("no minus for a rounded zero") << "0.00" << -0.001 << "0,00";
        // Even without a mask the decimal separator is a comma.
        QTest::newRow("no mask") << "" << 1234.5 << "1234,5";
        // A mask with no digit placeholders yields only its literal text.
        QTest::newRow("only text") << "abc" << 5.0 << "abc";
        QTest::newRow("large") << ",0" << 1e15 << "1.000.000.000.000.000";
        // 0.00005 is a half at the fourth decimal and rounds up to 0,0001.
        QTest::newRow("small fraction") << "0.0000" << 0.00005 << "0,0001";
    }
    void numbers() {
        QFETCH(QString, mask);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(DisplayMask::formatNumber(mask, value), expected);
    }

    void dates_data() {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short") << "dd/mm/yyyy"
                               << "05/03/2024";
        QTest::newRow("no zeros") << "d/m/yy"
                                  << "5/3/24";
        QTest::newRow("hours and minutes") << "hh:nn"
                                           << "14:07";
        // mm directly after an hour means minutes, 07 here, not the month 03.
        QTest::newRow("m after an hour is minutes") << "hh:mm"
                                                    << "14:07";
        QTest::newRow("seconds") << "hh:nn:ss.zzz"
                                 << "14:07:09.045";
        QTest::newRow("names") << "dddd, d 'de' mmmm 'de' yyyy"
                               << "terça-feira, 5 de março de 2024";
        QTest::newRow("short month") << "mmm/yyyy"
                                     << "mar/2024";
        QTest::newRow("short week day") << "ddd"
                                        << "ter";
        // Five and six d's expand to whole short and long dates, not to day names.
        QTest::newRow("short date") << "ddddd"
                                    << "05/03/2024";
        QTest::newRow("long date") << "dddddd"
                                   << "terça-feira, 5 de março de 2024";
        QTest::newRow("date and time") << "c"
                                       << "05/03/2024 14:07:09";
        QTest::newRow("short time") << "t"
                                    << "14:07";
    }
    void dates() {
        QFETCH(QString, mask);
        QFETCH(QString, expected);
        // 5 March 2024 is a Tuesday, hence terça-feira and ter; the 45 ms prints as 045 under zzz.
        const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
        QCOMPARE(DisplayMask::formatDateTime(mask, moment), expected);
    }

    void valuesOfEachKind_data() {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("expected");
        // A null value prints as empty whatever the mask.
        QTest::newRow("null") << ",0.00" << QVariant() << -1 << "";
        QTest::newRow("date without mask") << "" << QVariant(QDate(2024, 3, 5)) << -1 << "05/03/2024";
        QTest::newRow("date with mask") << "mm/yyyy" << QVariant(QDate(2024, 3, 5)) << -1 << "03/2024";
        QTest::newRow("time with mask") << "hh'h'nn" << QVariant(QTime(9, 30)) << -1 << "09h30";
        QTest::newRow("text ignores a number mask")
            << ",0.00" << QVariant(QStringLiteral("texto")) << -1 << "texto";
        // A scale of 2 with no mask pads 3.5 to two decimals; -1 means no scale is given.
        QTest::newRow("decimal to its scale") << "" << QVariant(3.5) << 2 << "3,50";
        QTest::newRow("integer with mask") << ",0.00" << QVariant(1500) << -1 << "1.500,00";
    }
    void valuesOfEachKind() {
        QFETCH(QString, mask);
        QFETCH(QVariant, value);
        QFETCH(int, scale);
        QFETCH(QString, expected);
        QCOMPARE(DisplayMask::format(mask, value, scale), expected);
    }
};

QTEST_GUILESS_MAIN(TestDisplayMask)
#include "tst_DisplayMask.moc"
