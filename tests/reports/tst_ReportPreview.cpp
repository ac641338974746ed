/*
 * Drives the report preview window through Qt Test: one prepared report is built once, and
 * ReportPreview is opened over it, or over two copies that join into one run of pages, to check
 * paging, zoom, closing, which buttons show, printing, saving and mailing. A ScriptedUiService
 * installed before each test answers modal dialogs and file choosers and records the messages the
 * preview shows. Tests therefore script answers with onModal or choose before acting and inspect
 * messages() afterwards. Printing is checked by reading the produced PDF with the external pdfinfo
 * and pdftotext programs, and mailing by catching the mailto URL.
 */
#include "reports/builder/RelatorioPreparado.h"
#include "reports/export/PreparedReportFile.h"
#include "reports/preview/PageView.h"
#include "reports/preview/ReportPreview.h"
#include "tests/reports/ExportFixture.h"
#include "tests/support/ScriptedUiService.h"

#include <QDesktopServices>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// Stands for the desktop's mail program.
class MailHandler : public QObject {
    Q_OBJECT
public:
    // Every URL handed to open, in arrival order; the mail test expects exactly one.
    QList<QUrl> urls;
public Q_SLOTS:
    // Registered by name through QDesktopServices::setUrlHandler, so the slot must keep the name
    // given in the "open" string there.
    void open(const QUrl& url) { urls << url; }
};

class TestReportPreview : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Built once and read by all tests; previews take pointers to it, so it must outlive every
        // ReportPreview. At least three pages let page 2 and the next-to-last page differ from the
        // first and the last.
        prepared_ = ExportFixture::prepared(120);
        QVERIFY(prepared_.pages.size() >= 3);
    }

    // Runs before every test function, so ui_ points at the service install() returned for this
    // test, and the exact message counts below are per test.
    void init() { ui_ = &ScriptedUiService::install(); }

    void opensOnTheFirstPage() {
        // The same report passed twice is shown as one run, so the page count doubles while the
        // preview still opens on page 1 with the page box in step.
        ReportPreview preview({&prepared_, &prepared_});
        preview.show();
        QCOMPARE(preview.pageCount(), 2 * int(prepared_.pages.size()));
        QCOMPARE(preview.currentPage(), 1);
        QCOMPARE(preview.findChild<QSpinBox*>(QStringLiteral("numeroPagina"))->value(), 1);
    }

    // What the report builder hands over: its chain of reports in one preview, or the saved report in their
    // place.
    void showsWhatTheBuilderPrepared() {
        RelatorioPreparado cadeia;
        cadeia.relatorios = {prepared_, prepared_};
        int paginas = 0;
        // mostraRelatorio opens the preview modally; the hook receives that dialog, notes its page
        // count (-1 if it is some other dialog) and returns 0 to end it with no user input.
        ui_->onModal([&paginas](QDialog& dialog) {
            auto* preview = qobject_cast<ReportPreview*>(&dialog);
            paginas = preview ? preview->pageCount() : -1;
            return 0;
        });
        ReportPreview::mostraRelatorio(cadeia);
        QCOMPARE(paginas, 2 * int(prepared_.pages.size()));

        QTemporaryDir pasta;
        // Only arquivoSalvo is set and relatorios stays empty, so getting one report's page count
        // shows the preview read its pages from the saved file.
        RelatorioPreparado salvo;
        salvo.arquivoSalvo = pasta.filePath(QStringLiteral("__temp.rpt"));
        PreparedReportFile::write({&prepared_}, salvo.arquivoSalvo);
        paginas = 0;
        // The hook is set again before the second modal call.
        ui_->onModal([&paginas](QDialog& dialog) {
            auto* preview = qobject_cast<ReportPreview*>(&dialog);
            paginas = preview ? preview->pageCount() : -1;
            return 0;
        });
        ReportPreview::mostraRelatorio(salvo);
        QCOMPARE(paginas, int(prepared_.pages.size()));
    }

    void keysAndButtonsTurnThePages() {
        ReportPreview preview({&prepared_});
        preview.show();
        const int last = preview.pageCount();
        // Paging stops at both ends: PageDown on the last page and PageUp on the first leave the
        // page unchanged.
        QTest::keyClick(&preview, Qt::Key_PageDown);
        QCOMPARE(preview.currentPage(), 2);
        QTest::keyClick(&preview, Qt::Key_End);
        QCOMPARE(preview.currentPage(), last);
        QTest::keyClick(&preview, Qt::Key_PageDown);
        QCOMPARE(preview.currentPage(), last);
        QTest::keyClick(&preview, Qt::Key_Home);
        QCOMPARE(preview.currentPage(), 1);
        QTest::keyClick(&preview, Qt::Key_PageUp);
        QCOMPARE(preview.currentPage(), 1);

        preview.findChild<QToolButton*>(QStringLiteral("proxima"))->click();
        QCOMPARE(preview.currentPage(), 2);
        preview.findChild<QToolButton*>(QStringLiteral("anterior"))->click();
        QCOMPARE(preview.currentPage(), 1);
        preview.findChild<QToolButton*>(QStringLiteral("ultima"))->click();
        QCOMPARE(preview.currentPage(), last);
        preview.findChild<QToolButton*>(QStringLiteral("primeira"))->click();
        QCOMPARE(preview.currentPage(), 1);

        // The spin box works both ways: setting its value moves the preview, and turning pages by
        // key updates its value.
        auto* box = preview.findChild<QSpinBox*>(QStringLiteral("numeroPagina"));
        box->setValue(last);
        QCOMPARE(preview.currentPage(), last);
        // The page keys turn pages while the page box has the focus too.
        QTest::keyClick(box, Qt::Key_PageUp);
        QCOMPARE(preview.currentPage(), last - 1);
        QCOMPARE(box->value(), last - 1);
    }

    void zoomChangesTheScale() {
        ReportPreview preview({&prepared_});
        // 800 by 600 is smaller than a whole page, so the first fit-page scale falls between 0 and
        // 1.
        preview.resize(800, 600);
        preview.show();
        auto* view = preview.findChild<PageView*>();
        const double fitPage = preview.scale();
        QVERIFY(fitPage > 0 && fitPage < 1);
        preview.setZoom(1);
        QVERIFY(preview.scale() > fitPage);
        preview.setZoom(5); // 100%
        QCOMPARE(preview.scale(), 1.0);
        const QSize full = view->size();
        // Zoom steps around 1.0: Plus gives 1.5, then Minus twice goes from 1.5 to 1.0 to 0.75,
        // and the PageView widget grows and shrinks with the scale.
        QTest::keyClick(&preview, Qt::Key_Plus);
        QCOMPARE(preview.scale(), 1.5);
        QVERIFY(view->width() > full.width());
        QTest::keyClick(&preview, Qt::Key_Minus);
        QTest::keyClick(&preview, Qt::Key_Minus);
        QCOMPARE(preview.scale(), 0.75);
        QVERIFY(view->width() < full.width());
    }

    void escapeCloses() {
        ReportPreview preview({&prepared_});
        preview.show();
        QTest::keyClick(&preview, Qt::Key_Escape);
        QVERIFY(!preview.isVisible());
    }

    void onlyTheButtonsAskedForAreShown() {
        ReportPreview preview({&prepared_}, ReportPreview::Print);
        preview.show();
        QVERIFY(preview.findChild<QToolButton*>(QStringLiteral("imprimir"))->isVisible());
        QVERIFY(!preview.findChild<QToolButton*>(QStringLiteral("salvar"))->isVisible());
        QVERIFY(!preview.findChild<QToolButton*>(QStringLiteral("enviar"))->isVisible());
    }

    void printsThePageRangeChosen() {
        const QString file = dir_.filePath(QStringLiteral("impresso.pdf"));
        // The hook gets the QPrintDialog, sends its printer to a PDF file in dir_, asks for page 2
        // only and accepts as a user would.
        ui_->onModal([&](QDialog& dialog) {
            QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(file);
            printer->setPrintRange(QPrinter::PageRange);
            printer->setFromTo(2, 2);
            return int(QDialog::Accepted);
        });
        ReportPreview preview({&prepared_});
        preview.findChild<QToolButton*>(QStringLiteral("imprimir"))->click();
        // pdfinfo and pdftotext run as outside programs found on the PATH, each allowed 30
        // seconds.
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {file});
        QVERIFY(info.waitForFinished(30000));
        QVERIFY(
            QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+1\\n")));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        // A single page reading "Página 2 de" shows that the second page was printed, not the
        // first with a new number.
        QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Página 2 de")));
    }

    void savesInTheFormatOfTheName() {
        const QString file = dir_.filePath(QStringLiteral("salvo.txt"));
        // Scripts the answer of the next file chooser; the .txt extension picks the text export,
        // whose output starts with the report's title line.
        ui_->choose(file);
        ReportPreview preview({&prepared_});
        preview.findChild<QToolButton*>(QStringLiteral("salvar"))->click();
        // The first recorded message is the save dialog itself, whose filter offers the Matricial
        // type.
        QCOMPARE(ui_->messages().first().kind, ScriptedUiService::Kind::SaveFile);
        QVERIFY(ui_->messages().first().filter.contains(QStringLiteral("Matricial")));
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().startsWith("Lista de teste\n"));
    }

    void saveToAnUnknownTypeSaysSo() {
        ui_->choose(dir_.filePath(QStringLiteral("salvo.xyz")));
        ReportPreview preview({&prepared_});
        preview.save();
        // Two messages: the save dialog, then the error about the unknown extension; no file is
        // written.
        QCOMPARE(ui_->messages().size(), 2);
        QCOMPARE(ui_->lastMessage().icon, UiService::Icone::Erro);
        QVERIFY(!QFileInfo::exists(dir_.filePath(QStringLiteral("salvo.xyz"))));
    }

    void sendHandsAPdfToTheMailProgram() {
        MailHandler mail;
        // Until unset, mailto URLs go to mail instead of the desktop.
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &mail, "open");
        ReportPreview preview({&prepared_});
        preview.send();
        // Unset before any check, because a failing QCOMPARE returns at once and would leave the
        // handler pointing at the destroyed local mail.
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QCOMPARE(mail.urls.size(), 1);
        // The attach query item carries the path of the PDF written for the mail; FullyDecoded
        // turns it back into a plain path.
        const QString attached =
            QUrlQuery(mail.urls.first()).queryItemValue(QStringLiteral("attach"), QUrl::FullyDecoded);
        QVERIFY(attached.endsWith(QStringLiteral(".pdf")));
        QFile pdf(attached);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        // After a successful send the PDF is still on disk, so the test deletes it.
        pdf.remove();
        QVERIFY(ui_->messages().isEmpty());
    }

    void sendWithoutAMailProgramSaysSo() {
        // The test platform opens no address at all: neither a mail program nor a PDF viewer is there.
        const QDir temporary = QDir::temp();
        const QStringList filters{QStringLiteral("relatorio-*.pdf")};
        // Listing before and after means matching files already in the temporary folder do not
        // affect the check.
        const QStringList before = temporary.entryList(filters, QDir::Files);
        ReportPreview preview({&prepared_});
        preview.send();
        QCOMPARE(ui_->messages().size(), 1);
        // A warning, not an error, and its text names e-mail.
        QCOMPARE(ui_->lastMessage().icon, UiService::Icone::Atencao);
        QVERIFY(ui_->lastMessage().text.contains(QStringLiteral("e-mail")));
        // The PDF made for the mail program does not stay behind.
        QCOMPARE(temporary.entryList(filters, QDir::Files), before);
    }

private:
    // One temporary folder for the whole test object, so each test writes under its own file name.
    QTemporaryDir dir_;
    PreparedReport prepared_;
    // Set by init before each test.
    ScriptedUiService* ui_ = nullptr;
};

QTEST_MAIN(TestReportPreview)
#include "tst_ReportPreview.moc"
