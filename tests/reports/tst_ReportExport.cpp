#include "core/base/AppError.h"
#include "core/richtext/RtfReader.h"
#include "reports/export/PreparedReportFile.h"
#include "reports/export/ReportExport.h"
#include "reports/export/TextExport.h"
#include "reports/export/XlsxExport.h"
#include "tests/reports/ExportFixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

QString pdfText(const QString& file) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QByteArray contents(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestReportExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        prepared_ = ExportFixture::prepared(120);
        QVERIFY(prepared_.pages.size() >= 2);
    }

    void textPutsEachTextInItsColumn() {
        const QString file = dir_.filePath(QStringLiteral("lista.txt"));
        ReportExport::write({&prepared_}, file);
        const QString text = QString::fromUtf8(contents(file));
        const QStringList pages = text.split(QLatin1Char('\f'));
        QCOMPARE(pages.size(), int(prepared_.pages.size()));

        const QStringList lines = pages.first().split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), QStringLiteral("Lista de teste"));
        // The value is right-aligned at 550 pixels: it ends at column 57.
        QVERIFY(
            lines.contains(QStringLiteral("n1") + QString(51, QLatin1Char(' ')) + QStringLiteral("1,25")));
        QVERIFY(
            lines.contains(QStringLiteral("n10") + QString(49, QLatin1Char(' ')) + QStringLiteral("12,50")));
        QVERIFY(pages.first().contains(QStringLiteral("Página 1 de %1").arg(pages.size())));
        QVERIFY(pages.last().contains(QStringLiteral("n120")));
        // Lines follow the order of the rows.
        QVERIFY(lines.indexOf(QRegularExpression(QStringLiteral("^n2 .*"))) >
                lines.indexOf(QRegularExpression(QStringLiteral("^n1 .*"))));
    }

    void pdfCanBeSearched() {
        const QString file = dir_.filePath(QStringLiteral("lista.pdf"));
        ReportExport::write({&prepared_}, file);
        const QString text = pdfText(file);
        QVERIFY(text.contains(QStringLiteral("Lista de teste")));
        QVERIFY(text.contains(QStringLiteral("n120")));
        QVERIFY(text.contains(QStringLiteral("150,00")));
    }

    void htmlIsWellFormedAndHoldsTheTexts() {
        const QString file = dir_.filePath(QStringLiteral("lista.html"));
        ReportExport::write({&prepared_}, file);
        QXmlStreamReader reader(contents(file));
        QStringList texts;
        int pages = 0;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QString kind = reader.attributes().value(QStringLiteral("class")).toString();
            if (kind == QLatin1String("p"))
                ++pages;
            else if (kind.startsWith(QLatin1String("t ")))
                texts << reader.readElementText();
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        QCOMPARE(pages, int(prepared_.pages.size()));
        QCOMPARE(texts.first(), QStringLiteral("Lista de teste"));
        QVERIFY(texts.contains(QStringLiteral("n120")));
        QVERIFY(texts.contains(QStringLiteral("Página 1 de %1").arg(pages)));
    }

    void rtfReadsBackWithOnePagePerPage() {
        const QString file = dir_.filePath(QStringLiteral("lista.rtf"));
        ReportExport::write({&prepared_}, file);
        const QByteArray rtf = contents(file);
        QCOMPARE(int(rtf.count("\\page")), int(prepared_.pages.size()) - 1);
        QTextDocument document;
        QVERIFY(RtfReader::read(rtf, document));
        const QString text = document.toPlainText();
        QVERIFY(text.contains(QStringLiteral("Lista de teste")));
        QVERIFY(text.contains(QStringLiteral("Página 1 de")));
        QVERIFY(text.contains(QStringLiteral("n1") + QString(51, QLatin1Char(' ')) + QStringLiteral("1,25")));
    }

    void xlsxStoresNumbersAsNumbers() {
        const QString file = dir_.filePath(QStringLiteral("lista.xlsx"));
        ReportExport::write({&prepared_}, file);
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"),
                    {QStringLiteral("-p"), file, QStringLiteral("xl/worksheets/sheet1.xml")});
        QVERIFY(unzip.waitForFinished(30000));
        QXmlStreamReader reader(unzip.readAllStandardOutput());
        // The value column: every row's value as a number cell, adding up to 1.25 * (1 + ... + 120).
        double sum = 0;
        int numbers = 0;
        int rows = 0;
        QString type;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == QLatin1String("row"))
                ++rows;
            else if (reader.name() == QLatin1String("c"))
                type = reader.attributes().value(QStringLiteral("t")).toString();
            else if (reader.name() == QLatin1String("v") && type.isEmpty()) {
                sum += reader.readElementText().toDouble();
                ++numbers;
            }
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        QCOMPARE(numbers, 120);
        QCOMPARE(sum, 1.25 * 120 * 121 / 2);
        // The title, 120 lines and a page number for each page.
        QCOMPARE(rows, 1 + 120 + int(prepared_.pages.size()));
    }

    void numbersAreTold_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        QTest::newRow("decimal") << "1,25" << true << 1.25;
        QTest::newRow("thousands") << "1.234.567,89" << true << 1234567.89;
        QTest::newRow("negative") << "-3" << true << -3.0;
        QTest::newRow("zero") << "0,00" << true << 0.0;
        QTest::newRow("code with zeros") << "0012" << false << 0.0;
        QTest::newRow("money") << "R$ 5,00" << false << 0.0;
        QTest::newRow("date") << "13/12/2026" << false << 0.0;
        QTest::newRow("bad groups") << "1.23,4" << false << 0.0;
    }

    void numbersAreTold() {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        const std::optional<double> number = XlsxExport::number(text);
        QCOMPARE(number.has_value(), isNumber);
        if (isNumber)
            QCOMPARE(*number, value);
    }

    void preparedFileOpensAgainAsItWas() {
        const QString file = dir_.filePath(QStringLiteral("lista.rpt"));
        ReportExport::write({&prepared_, &prepared_}, file);
        const PreparedReport loaded = PreparedReportFile::read(file);
        QCOMPARE(loaded.pages.size(), 2 * prepared_.pages.size());
        const QString original = dir_.filePath(QStringLiteral("original.pdf"));
        const QString again = dir_.filePath(QStringLiteral("denovo.pdf"));
        ReportExport::write({&prepared_, &prepared_}, original);
        ReportExport::write({&loaded}, again);
        QCOMPARE(pdfText(again), pdfText(original));
        QCOMPARE(TextExport::text({&loaded}), TextExport::text({&prepared_, &prepared_}));
    }

    void damagedPreparedFileIsRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("other file") << QByteArray("%PDF-1.4 something");
        QTest::newRow("cut short") << PreparedReportFile::save({&prepared_}).left(300);
        QTest::newRow("empty") << QByteArray();
    }

    void damagedPreparedFileIsRefused() {
        QFETCH(QByteArray, bytes);
        QVERIFY_THROWS_EXCEPTION(AppError, PreparedReportFile::load(bytes));
    }

    void unwritableTargetLeavesNothing_data() {
        QTest::addColumn<QString>("suffix");
        for (const char* suffix : {"pdf", "html", "xlsx", "rtf", "txt", "rpt"})
            QTest::newRow(suffix) << QString::fromLatin1(suffix);
    }

    void unwritableTargetLeavesNothing() {
        QFETCH(QString, suffix);
        // A folder that is not there, and a name that is a folder.
        const QString missing = dir_.filePath(QStringLiteral("nao/existe.") + suffix);
        QVERIFY_THROWS_EXCEPTION(AppError, ReportExport::write({&prepared_}, missing));
        QVERIFY(!QFileInfo::exists(dir_.filePath(QStringLiteral("nao"))));

        const QString folder = dir_.filePath(QStringLiteral("pasta.") + suffix);
        QVERIFY(QDir().mkpath(folder));
        const QStringList before = QDir(dir_.path()).entryList(QDir::Files);
        try {
            ReportExport::write({&prepared_}, folder);
            QFAIL("a folder was taken for a file");
        } catch (const AppError& error) {
            QVERIFY(error.message().contains(folder));
        }
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), before);
        QVERIFY(QDir(folder).isEmpty());
    }

    void unknownTypeIsRefused() {
        const QString file = dir_.filePath(QStringLiteral("lista.doc"));
        QVERIFY_THROWS_EXCEPTION(AppError, ReportExport::write({&prepared_}, file));
        QVERIFY(!QFileInfo::exists(file));
    }

private:
    QTemporaryDir dir_;
    PreparedReport prepared_;
};

QTEST_MAIN(TestReportExport)
#include "tst_ReportExport.moc"
