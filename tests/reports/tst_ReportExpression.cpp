/*
 * Checks the report formula engine from formula text to result. Each formula is parsed with
 * ReportExpression::parse and evaluated against the field table in fields and the fixed clock
 * moment. The result is rendered by shown into a string and compared with the expected column. A
 * second data-driven test feeds malformed or ill-typed formulas and requires an AppError whose
 * message matches exactly, including the 1-based position for syntax errors.
 */
#include "core/base/AppError.h"
#include "reports/engine/ReportExpression.h"

#include <QtTest>

namespace {

// Fixed evaluation time, so Date() and Date both yield 2024-03-05 on any run.
const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7));

// Field resolver passed to evaluate. QMap lookup is case-sensitive, so the name is compared
// against every key ignoring case. An unknown name returns std::nullopt, which the engine reports
// as an unknown field. NULO exists and holds a null QVariant, so an absent field and a null field
// stay distinct.
std::optional<QVariant> fields(const QString& name) {
    static const QVariantMap values = {
        {QStringLiteral("QTD"), 3},
        {QStringLiteral("VALOR"), 2.5},
        {QStringLiteral("NOME"), QStringLiteral("Ana")},
        {QStringLiteral("DATA"), QDate(2024, 3, 5)},
        {QStringLiteral("NULO"), QVariant()},
    };
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return std::nullopt;
}

QString shown(const QVariant& value) {
    // Checked before the type switch, so a null of any type, such as the result of NULO + 1,
    // prints as <null>.
    if (value.isNull())
        return QStringLiteral("<null>");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QString:
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    default:
        return QString::number(value.toDouble());
    }
}

} // namespace

class TestReportExpression : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void evaluates_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("expected");
        // Multiplication binds tighter: 2 * 3 = 6, plus 1 gives 7.
        QTest::newRow("precedence") << "1 + 2 * 3"
                                    << "7";
        QTest::newRow("parentheses") << "(1 + 2) * 3"
                                     << "9";
        // QTD is 3 and VALOR is 2.5 in fields, so 3 * 2.5 = 7.5.
        QTest::newRow("fields") << "QTD * VALOR"
                                << "7.5";
        QTest::newRow("field names in any case") << "qtd * Valor"
                                                 << "7.5";
        QTest::newRow("unary minus") << "-VALOR"
                                     << "-2.5";
        QTest::newRow("division") << "10 / 4"
                                  << "2.5";
        QTest::newRow("join texts") << "NOME + ' Silva'"
                                    << "\"Ana Silva\"";
        QTest::newRow("text and number") << "'Qtd: ' + QTD"
                                         << "\"Qtd: 3\"";
        // Two single quotes inside a quoted text stand for one quote character.
        QTest::newRow("doubled quote") << "'d''água'"
                                       << "\"d'água\"";
        QTest::newRow("double quotes") << "\"x\""
                                       << "\"x\"";
        QTest::newRow("if") << "If(QTD > 2, 'muitos', 'poucos')"
                            << "\"muitos\"";
        QTest::newRow("iif and and") << "iif(QTD = 3 and VALOR < 3, 1, 0)"
                                     << "1";
        QTest::newRow("or") << "QTD = 1 or QTD = 3"
                            << "true";
        QTest::newRow("not") << "not (QTD <> 3)"
                             << "true";
        QTest::newRow("compare texts") << "NOME >= 'Ana'"
                                       << "true";
        QTest::newRow("upper") << "Upper(NOME)"
                               << "\"ANA\"";
        QTest::newRow("lower") << "lower('ABC')"
                               << "\"abc\"";
        QTest::newRow("trim") << "Trim('  a  ')"
                              << "\"a\"";
        QTest::newRow("copy") << "Copy('relatório', 1, 3)"
                              << "\"rel\"";
        QTest::newRow("length") << "Length(NOME)"
                                << "3";
        // IntToStr rounds 2.5 up to 3 and returns text, while Str keeps the fraction and writes it
        // with a decimal comma.
        QTest::newRow("int to text") << "IntToStr(VALOR)"
                                     << "\"3\"";
        QTest::newRow("number to text") << "Str(VALOR)"
                                        << "\"2,5\"";
        // The mask ',0.00' groups thousands with a dot and writes two decimals after a comma, so
        // 1234.5 becomes 1.234,50.
        QTest::newRow("format number") << "FormatFloat(',0.00', 1234.5)"
                                       << "\"1.234,50\"";
        // Adding 1 to a date moves it one day, so 2024-03-05 becomes 06/03/2024 in the dd/mm/yyyy
        // pattern.
        QTest::newRow("format date") << "FormatDateTime('dd/mm/yyyy', DATA + 1)"
                                     << "\"06/03/2024\"";
        QTest::newRow("date minus days") << "DATA - 4"
                                         << "2024-03-01";
        // Date minus number yields a date; date minus date yields a day count. DATA - 10 is
        // 2024-02-24, and DATA minus that date is 10.
        QTest::newRow("days between dates") << "DATA - (DATA - 10)"
                                            << "10";
        QTest::newRow("year") << "Year(DATA)"
                              << "2024";
        QTest::newRow("today") << "Date()"
                               << "2024-03-05";
        QTest::newRow("today without parentheses") << "Date"
                                                   << "2024-03-05";
        // Null propagates through arithmetic, yet two nulls compare as equal.
        QTest::newRow("null stays null") << "NULO + 1"
                                         << "<null>";
        QTest::newRow("null compares") << "NULO = NULO"
                                       << "true";
        // fields knows no dotted name, so the engine must resolve QTD after the QUERY. prefix: 3 +
        // 1 = 4.
        QTest::newRow("dataset prefix") << "QUERY.QTD + 1"
                                        << "4";
    }
    void evaluates() {
        QFETCH(QString, formula);
        QFETCH(QString, expected);
        QCOMPARE(shown(ReportExpression::parse(formula).evaluate(fields, moment)), expected);
    }

    void badFormulasSayWhatAndWhere_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "  "
                               << "A fórmula está vazia.";
        // Positions are 1-based, and an early end points one past the last character. "1 +" has 3
        // characters, so it gives position 4; likewise "(1 + 2" gives 7 and "Upper(NOME" gives 11.
        QTest::newRow("ends early") << "1 +"
                                    << "Fórmula inválida na posição 4: a fórmula terminou antes do fim.";
        QTest::newRow("open parenthesis") << "(1 + 2"
                                          << "Fórmula inválida na posição 7: falta \")\".";
        // An unclosed text is reported at its opening quote, position 1, not at the end.
        QTest::newRow("open text") << "'abc"
                                   << "Fórmula inválida na posição 1: texto sem as aspas de fechamento.";
        // The stray "$" is the third character, so it is reported at position 3.
        QTest::newRow("stray character") << "1 $ 2"
                                         << "Fórmula inválida na posição 3: \"$\" inesperado.";
        QTest::newRow("extra parenthesis") << "1)"
                                           << "Fórmula inválida na posição 2: \")\" inesperado.";
        // A malformed number is reported where the number starts.
        QTest::newRow("bad number") << "1.2.3"
                                    << "Fórmula inválida na posição 1: número mal escrito.";
        QTest::newRow("unclosed call")
            << "Upper(NOME"
            << "Fórmula inválida na posição 11: falta \")\" depois dos parâmetros de Upper.";
        // Unknown functions and fields report the name as written, with no position.
        QTest::newRow("unknown function") << "FOO(1)"
                                          << "Função desconhecida na fórmula: FOO.";
        QTest::newRow("unknown field") << "SEMCAMPO * 2"
                                       << "Campo desconhecido na fórmula: SEMCAMPO.";
        QTest::newRow("division by zero") << "QTD / 0"
                                          << "Divisão por zero na fórmula.";
        QTest::newRow("text times number") << "NOME * 2"
                                           << "Operação \"*\" inválida entre texto e número.";
        QTest::newRow("minus of a text") << "-NOME"
                                         << "Operação \"-\" inválida para texto.";
        QTest::newRow("wrong count") << "If(1, 2)"
                                     << "A função If espera 3 parâmetro(s) e recebeu 2.";
        QTest::newRow("condition of text") << "If('x', 1, 2)"
                                           << "Uma condição deve ser lógica e recebeu texto.";
        QTest::newRow("date of a number") << "Year(5)"
                                          << "A função Year espera uma data e recebeu número.";
        QTest::newRow("compare text and date") << "NOME < DATA"
                                               << "Operação \"<\" inválida entre texto e data.";
    }
    void badFormulasSayWhatAndWhere() {
        QFETCH(QString, formula);
        QFETCH(QString, message);
        // parse and evaluate share one try block, so the expected message may come from either
        // phase; QFAIL runs only when neither throws.
        try {
            ReportExpression::parse(formula).evaluate(fields, moment);
            QFAIL("no error");
        } catch (const AppError& error) {
            QCOMPARE(error.message(), message);
        }
    }
};

// Runs with a core application only, since no fonts or painting are involved.
QTEST_GUILESS_MAIN(TestReportExpression)
#include "tst_ReportExpression.moc"
