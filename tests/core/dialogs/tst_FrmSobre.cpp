/*
 * Tests the about box and the registry of shared dialogs. For the whole class, URLs with the http,
 * https and mailto schemes are routed to a Desktop object, so clicking the box's links records the
 * addresses instead of starting programs; the handlers are removed in cleanupTestCase. Before each
 * test a ScriptedUiService is installed; a test queues a function with onModal that runs while
 * executaModal shows the dialog and drives it from inside, and the dialog's result is compared
 * afterwards.
 */
#include "core/base/DM1.h"
#include "core/dialogs/FrmEvolucao.h"
#include "core/dialogs/FrmLoc.h"
#include "core/dialogs/FrmSobre.h"
#include "core/dialogs/JanelasComuns.h"
#include "core/ui/WindowRegistry.h"
#include "tests/support/ScriptedUiService.h"

#include "core/base/BuildInfo.h"
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// Stands for the desktop's browser and e-mail program.
class Desktop : public QObject {
    Q_OBJECT

public:
    // Every URL handed to the desktop services, in the order opened.
    QList<QUrl> abertos;

public Q_SLOTS:
    // setUrlHandler names this slot as a string, so it must stay a slot with this name and
    // signature.
    void abre(const QUrl& endereco) { abertos << endereco; }
};

class TestFrmSobre : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        DM1::Titulo = QStringLiteral("MIREL - Controle de Almoxarifado");
        for (const char* esquema : {"http", "https", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(esquema), &desktop_, "abre");
    }

    void cleanupTestCase() {
        for (const char* esquema : {"http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(esquema));
    }

    // Installed afresh before each test; the returned reference is kept to queue what runs inside
    // the next modal dialog.
    void init() { ui_ = &ScriptedUiService::install(); }

    void showsTitleVersionAndOpensTheLinks() {
        TFrmSobre sobre;
        // Before showing, Label4 holds only the bare caption; the version is in it by the time the
        // box runs modally.
        QCOMPARE(sobre.Label4->text(), QStringLiteral("Versão"));
        QString titulo, versao;
        bool focoNoOk = false;
        // Runs while the box is modal: reads the labels then, waits for the window to become
        // active before checking that the OK button has focus, clicks both links and accepts with
        // Return.
        ui_->onModal([&](QDialog& janela) {
            titulo = sobre.Label1->text();
            versao = sobre.Label4->text();
            focoNoOk = QTest::qWaitForWindowActive(&janela) && sobre.Button1->hasFocus();
            QTest::mouseClick(sobre.Label5, Qt::LeftButton);
            QTest::mouseClick(sobre.Label6, Qt::LeftButton);
            QTest::keyClick(sobre.Button1, Qt::Key_Return);
            return 0;
        });
        QCOMPARE(UiService::instance().executaModal(sobre), int(QDialog::Accepted));
        QCOMPARE(titulo, QStringLiteral("MIREL - Controle de Almoxarifado"));
        QCOMPARE(versao, QStringLiteral("Versão : ") + QString::fromLatin1(BuildInfo::fileVersion));
        QVERIFY(focoNoOk);
        // Label5 opens the site and Label6 mails support, in that order.
        QCOMPARE(desktop_.abertos, (QList<QUrl>{QUrl(TFrmSobre::site),
                                                QUrl(QStringLiteral("mailto:") + TFrmSobre::emailSuporte)}));
        QCOMPARE(sobre.Label5->cursor().shape(), Qt::PointingHandCursor);
    }

    void escapeCloses() {
        TFrmSobre sobre;
        ui_->onModal([&](QDialog&) {
            // Escape rejects the box.
            QTest::keyClick(sobre.Button1, Qt::Key_Escape);
            return 1;
        });
        QCOMPARE(UiService::instance().executaModal(sobre), int(QDialog::Rejected));
    }

    // Start-up registers the shared dialogs under their instance names; each is made once, named so.
    void sharedDialogsAreRegisteredByName() {
        WindowRegistry registro;
        JanelasComuns::registraTodas(registro);
        // Seven dialogs, each found under a name from nomes() and carrying that name as its
        // objectName.
        QCOMPARE(registro.quantidade(), 7);
        for (const QString& nome : JanelasComuns::nomes())
            QCOMPARE(registro.janela(nome).objectName(), nome);
        TFrmLoc& loc = registro.get<TFrmLoc>(QStringLiteral("FrmLoc"));
        // get hands back the same instance on every call.
        QCOMPARE(&loc, &registro.get<TFrmLoc>(QStringLiteral("FrmLoc")));
        QVERIFY(registro.get<TFrmEvolucao>(QStringLiteral("FrmEvolucao")).Barra1 != nullptr);
        // A name that is not one of the shared dialogs is refused.
        QVERIFY(!JanelasComuns::registra(QStringLiteral("FrmCadCargo"), registro));
        // Frees the registered dialogs before the registry goes out of scope.
        registro.destroiTodas();
    }

private:
    Desktop desktop_;
    ScriptedUiService* ui_ = nullptr;
};

QTEST_MAIN(TestFrmSobre)
#include "tst_FrmSobre.moc"
