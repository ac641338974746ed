/*
 * Builds a thirty-item report in code, fills it from a table in an embedded test database, and
 * checks the PDF output by running pdftotext and pdfinfo on the written files. initTestCase lays
 * the report out once into prepared_, and the PDF, printer and chained-report tests all reuse that
 * result, so they depend on initTestCase having run. Each page's text is extracted separately, and
 * item codes are matched by a regular expression so their order across the pages can be compared
 * with the expected sequence.
 */
#include "core/base/AppError.h"
#include "core/data/Database.h"
#include "reports/engine/ReportLayout.h"
#include "reports/engine/ReportPainter.h"
#include "reports/engine/ReportProperties.h"
#include "reports/engine/SqlDataset.h"
#include "tests/support/TestDatabase.h"

#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// An object with its stored properties, applied the way the builder applies the rows of the report tables.
ReportNode& object(ReportNode& parent, ObjectKind kind, const QString& name,
                   const QList<std::pair<int, QByteArray>>& properties) {
    // Properties are applied in list order, each one through ReportProperties::apply on the newly
    // added child.
    ReportNode& node = parent.add(kind, name);
    for (const auto& [property, value] : properties)
        ReportProperties::apply(node, property, value);
    return node;
}

// Thirty items on A4 portrait: title, column header, one line per item, the total, and the page footer
// that the builder adds ("Página # de #").
std::unique_ptr<ReportNode> itemList() {
    auto report = ReportNode::newReport(QStringLiteral("Relacaodeitens"));
    ReportProperties::apply(*report, 43, "poPortrait");
    ReportNode& title = object(*report, ObjectKind::Band, "RLBand1", {{7, "btTitle"}, {20, "40"}});
    object(title, ObjectKind::Label, "RLLabel1",
           {{9, "Relação de itens"}, {15, "True"}, {18, "14"}, {22, "0"}, {28, "8"}});
    ReportNode& header =
        object(*report, ObjectKind::Band, "RLBand2", {{7, "btColumnHeader"}, {20, "22"}, {11, "True"}});
    object(header, ObjectKind::Label, "RLLabel2", {{9, "Código"}, {22, "0"}, {28, "2"}});
    object(header, ObjectKind::Label, "RLLabel3", {{9, "Descrição"}, {22, "120"}, {28, "2"}});
    object(header, ObjectKind::Label, "RLLabel4",
           {{9, "Valor"}, {22, "500"}, {28, "2"}, {31, "180"}, {6, "False"}, {1, "taRightJustify"}});
    ReportNode& detail = object(*report, ObjectKind::Band, "RLBand3", {{7, "btDetail"}, {20, "35"}});
    object(detail, ObjectKind::DataText, "RLDBText1", {{10, "CODIGO"}, {22, "0"}, {28, "4"}});
    object(detail, ObjectKind::DataText, "RLDBText2", {{10, "DESCRICAO"}, {22, "120"}, {28, "4"}});
    object(detail, ObjectKind::DataText, "RLDBText3",
           {{10, "VALOR"},
            {32, ",0.00"},
            {22, "500"},
            {28, "4"},
            {31, "180"},
            {6, "False"},
            {1, "taRightJustify"}});
    ReportNode& summary =
        object(*report, ObjectKind::Band, "RLBand4", {{7, "btSummary"}, {20, "30"}, {14, "True"}});
    object(summary, ObjectKind::DataResult, "RLDBResult1",
           {{10, "VALOR"},
            {39, "riSum"},
            {49, ""},
            {27, "Total: "},
            {22, "500"},
            {28, "6"},
            {31, "180"},
            {6, "False"},
            {1, "taRightJustify"}});
    ReportNode& footer =
        object(*report, ObjectKind::Band, "RLBand5", {{7, "btFooter"}, {20, "25"}, {14, "True"}});
    object(footer, ObjectKind::SystemInfo, "RLSystemInfo1",
           {{39, "itPagePreview"},
            {27, "Página # de #"},
            {17, "Courier New"},
            {18, "8"},
            {22, "500"},
            {28, "8"},
            {31, "200"},
            {6, "False"},
            {1, "taRightJustify"}});
    return report;
}

// What a command of the PDF tools writes.
QString output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // A program that fails to start or runs past 30 seconds yields an empty string, which callers
    // treat as "nothing found".
    if (!process.waitForFinished(30000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Passing the same number to -f and -l extracts a single page, and "-" sends the text to standard
// output. -layout keeps the columns of a line separated by spaces.
QString pdfText(const QString& file, int page) {
    return output(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                   QStringLiteral("-l"), QString::number(page), file, QStringLiteral("-")});
}

int pdfPages(const QString& file) {
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                              .match(output(QStringLiteral("pdfinfo"), {file}));
    // Returns -1 when pdfinfo printed no page count, so a QCOMPARE against a real count fails
    // instead of matching.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The item codes of a page, in the order they are read.
QStringList codesOn(const QString& text) {
    QStringList codes;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("ITEM-(\\d\\d)")).globalMatch(text);
    while (it.hasNext())
        codes << it.next().captured(1);
    return codes;
}

QStringList numbers(int from, int to) {
    QStringList list;
    // Pads to two digits, so 7 becomes "07", matching the lpad(:i, 2, '0') used when the rows are
    // inserted.
    for (int i = from; i <= to; ++i)
        list << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    return list;
}

} // namespace

class TestReportPdf : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        db_.open(base_.embedded());
        db_.exec(QStringLiteral(
            "create table itens_relatorio (id integer not null primary key, codigo varchar(10), "
            "descricao varchar(60), valor numeric(15,2))"));
        // Inserts ids 1 to 30. Row i gets the code 'ITEM-' plus i padded to two digits and the
        // value i * 111.11, so row 10 is ITEM-10 with 1111.10.
        db_.exec(QStringLiteral("execute block as declare i integer = 1; begin while (i <= 30) do begin "
                                "insert into itens_relatorio values (:i, 'ITEM-' || lpad(:i, 2, '0'), "
                                "'Descrição do item ' || :i, "
                                ":i * 111.11); i = i + 1; end end"));
        report_ = itemList();
        dataset_ = std::make_unique<SqlDataset>(
            db_.handle(), QStringLiteral("select codigo, descricao, valor from itens_relatorio order by id"));
        dataset_->open();
        ReportLayout layout(*report_);
        layout.setDataset(*report_, dataset_.get());
        // prepared_ is shared by the later test functions.
        prepared_ = layout.prepare();
    }

    void thirtyItemsTakeTwoPages() {
        // Any message from layout fails the test and is shown joined into one line.
        QVERIFY2(prepared_.messages.isEmpty(), qPrintable(prepared_.messages.join(' ')));
        QCOMPARE(int(prepared_.pages.size()), 2);
    }

    void pdfHoldsTheTextsInOrder() {
        const QString file = dir_.filePath(QStringLiteral("itens.pdf"));
        ReportPainter::writePdf({&prepared_}, file);
        QCOMPARE(pdfPages(file), 2);
        const QString first = pdfText(file, 1);
        const QString second = pdfText(file, 2);

        QVERIFY(first.contains(QStringLiteral("Relação de itens")));
        // The title appears only on the first page. The header text "Descrição" must come after it
        // there and must also be found on the second page.
        QVERIFY(!second.contains(QStringLiteral("Relação de itens")));
        QVERIFY(first.indexOf(QStringLiteral("Relação de itens")) <
                first.indexOf(QStringLiteral("Descrição")));
        QVERIFY(second.contains(QStringLiteral("Descrição")));
        QVERIFY(first.contains(QStringLiteral("Página 1 de 2")));
        QVERIFY(second.contains(QStringLiteral("Página 2 de 2")));

        const QStringList onFirst = codesOn(first);
        const QStringList onSecond = codesOn(second);
        // Requiring codes on both pages proves the list is split across them. The concatenation
        // then shows that no item is lost, repeated or reordered.
        QVERIFY(!onFirst.isEmpty() && !onSecond.isEmpty());
        QCOMPARE(onFirst + onSecond, numbers(1, 30));
        // The trailing space excludes "Descrição do item 10" through "19", so this matches item 1
        // alone.
        QVERIFY(first.contains(QStringLiteral("Descrição do item 1 ")));
        // Values are written with "." for thousands and "," for decimals: 1111.10 becomes
        // 1.111,10.
        QVERIFY(first.contains(QStringLiteral("1.111,10")));  // item 10
        QVERIFY(second.contains(QStringLiteral("3.333,30"))); // item 30

        // 111.11 * (1 + 2 + ... + 30)
        QVERIFY(second.contains(QStringLiteral("Total: R$ 51.666,15")));
        // The total appears only on the last page, below ITEM-30 and above the page footer.
        QVERIFY(!first.contains(QStringLiteral("Total:")));
        QVERIFY(second.indexOf(QStringLiteral("ITEM-30")) < second.indexOf(QStringLiteral("Total:")));
        QVERIFY(second.indexOf(QStringLiteral("Total:")) < second.indexOf(QStringLiteral("Página 2 de 2")));
    }

    void printingDrawsTheSamePages() {
        // Printing to a PDF-format QPrinter lets the print path be checked with the same PDF tools
        // as writePdf.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString file = dir_.filePath(QStringLiteral("impresso.pdf"));
        printer.setOutputFileName(file);
        ReportPainter::print({&prepared_}, printer);
        QCOMPARE(pdfPages(file), 2);
        QVERIFY(pdfText(file, 2).contains(QStringLiteral("Total: R$ 51.666,15")));
    }

    void pagesOfChainedReportsFollowOneAnother() {
        const QString file = dir_.filePath(QStringLiteral("dois.pdf"));
        // Passing the same prepared report twice gives four pages. Page 3 must restart at "Página
        // 1 de 2", so page numbers count within each report, not across the whole file.
        ReportPainter::writePdf({&prepared_, &prepared_}, file);
        QCOMPARE(pdfPages(file), 4);
        QVERIFY(pdfText(file, 3).contains(QStringLiteral("Página 1 de 2")));
    }

    void landscapePagesStayLandscape() {
        // No orientation property is applied to this report, yet pdfinfo is expected to report 842
        // x 595 points, an A4 page wider than it is tall.
        auto report = ReportNode::newReport(QStringLiteral("Deitado"));
        ReportNode& band = report->add(ObjectKind::Band, QStringLiteral("RLBand1"));
        band.add(ObjectKind::Label, QStringLiteral("RLLabel1")).caption = QStringLiteral("Paisagem");
        ReportLayout layout(*report);
        const PreparedReport prepared = layout.prepare();
        const QString file = dir_.filePath(QStringLiteral("paisagem.pdf"));
        ReportPainter::writePdf({&prepared}, file);
        const QString info = output(QStringLiteral("pdfinfo"), {file});
        QVERIFY2(info.contains(QStringLiteral("842 x 595 pts (A4)")), qPrintable(info));
        QVERIFY(pdfText(file, 1).contains(QStringLiteral("Paisagem")));
    }

    void unwritableFileSaysSo() {
        try {
            // The directory does not exist, so writing must throw AppError. Reaching QFAIL means
            // nothing was thrown.
            ReportPainter::writePdf({&prepared_}, QStringLiteral("/nao/existe/relatorio.pdf"));
            QFAIL("no error");
        } catch (const AppError& error) {
            QCOMPARE(error.message(),
                     QStringLiteral("Não foi possível gravar o arquivo \"/nao/existe/relatorio.pdf\"."));
        }
    }

private:
    // Supplies the embedded database that db_ opens. Members are destroyed in reverse order, so
    // db_ goes before base_.
    TestDatabase base_;
    Database db_;
    // Holds the PDFs written by the tests. QTemporaryDir removes it when the test object is
    // destroyed.
    QTemporaryDir dir_;
    std::unique_ptr<ReportNode> report_;
    std::unique_ptr<SqlDataset> dataset_;
    // Filled once in initTestCase and reused by the tests that write or print it.
    PreparedReport prepared_;
};

QTEST_MAIN(TestReportPdf)
#include "tst_ReportPdf.moc"
