/*
 * Drives the main window of the MIREL module end to end through Qt Test, against a real embedded
 * database and a scripted user-interface service. initTestCase sets the global paths and terminal
 * data, opens the connection, registers every window by name and builds them all; init then
 * installs a fresh scripted service before each test. Qt Test runs the slots in declaration order
 * and the tests share state: the user ana inserted by the login test, the access grants, the
 * institution rows and the global flags are all reused by the tests that follow. Each test queues
 * its answers and modal handlers before the click, key or close that asks for them, then checks
 * the prompts shown, the status panels, the enabled controls and the rows in acessos.
 */
#include "core/app/Backup.h"
#include "core/app/DM.h"
#include "core/app/FrmCadUsuario.h"
#include "core/app/FrmSenha.h"
#include "core/app/FrmUsuarios.h"
#include "core/app/FuncDB.h"
#include "core/base/DM1.h"
#include "core/base/Seguranca.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/dialogs/FrmEvolucao.h"
#include "core/dialogs/JanelasComuns.h"
#include "core/security/SenhaUsuario.h"
#include "core/ui/WindowRegistry.h"
#include "core/windows/EditWindow.h"
#include "registries/FrmCadInstituicao.h"
#include "registries/FrmInstituicoes.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"
#include "warehouse/Form1Mirel.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

class TestForm1 : public QObject {
    Q_OBJECT

private:
    // Every query and open goes through this one connection; the tests that close the main window
    // shut it, so they and init open it again.
    Database& db() { return DM->ZConnection1; }
    WindowRegistry& windows() { return WindowRegistry::instance(); }
    // Names are gathered from the enabled tool buttons and menu actions only, skipping unnamed
    // children and Qt's internal "qt_" ones, and are sorted so that a comparison does not depend
    // on child order.
    QStringList enabledControls() {
        QStringList names;
        for (QToolButton* button : form_->findChildren<QToolButton*>())
            if (button->isEnabled() && !button->objectName().isEmpty() &&
                !button->objectName().startsWith("qt_"))
                names << button->objectName();
        for (QAction* item : form_->MainMenu1->findChildren<QAction*>())
            if (item->isEnabled() && !item->objectName().isEmpty())
                names << item->objectName();
        names.sort();
        return names;
    }
    // The login window answered with these credentials.
    void loginAs(const QString& login, const QString& senha) {
        // Must be called before the click that opens the login window: the handler types the login
        // into Edit1 and the password into Edit2, presses Button1 and gives the dialog's result
        // back as the modal result.
        ui_->onModal([login, senha](QDialog& dialog) -> int {
            dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(login);
            dialog.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(senha);
            static_cast<TFrmSenha&>(dialog).Button1Click();
            return dialog.result();
        });
    }
    // A snapshot of all eight secrets, so that a test can swap them with defineSegredos and put
    // them back afterwards.
    static Segredos segredos() {
        return {Seguranca::usuarioPadrao(), Seguranca::senhaPadrao(), Seguranca::usuarioDono(),
                Seguranca::senhaDono(),     Seguranca::chaveSessao(), Seguranca::chaveIni(),
                Seguranca::senhaPacote(),   Seguranca::senhaScript()};
    }
    // Works on a copy: only the owner's user name and password are emptied, and the other six
    // secrets stay as they were.
    static Segredos semDono(Segredos s) {
        s.usuarioDono.clear();
        s.senhaDono.clear();
        return s;
    }
    // Counts rows by exact description, so callers usually compare a count taken before the action
    // with one taken after it, because earlier tests leave their rows behind.
    int audit(const QString& text) {
        return db()
            .scalar(QStringLiteral("select count(*) from acessos where descricao = ?"), {text})
            .toInt();
    }

private Q_SLOTS:
    void initTestCase() {
        // The trailing slash matters, because later code appends file names straight onto Caminho,
        // as with the MIREL.log path read by the log checks.
        DM1::Caminho = folder_.path() + QLatin1Char('/');
        DM1::Modulo = QStringLiteral("MIREL");
        // Panel 0 must show this terminal text, and the empty Servidor below gives panel 1 as
        // "Servidor: " with nothing after it.
        DM1::Terminal = QStringLiteral("estacao [10.1.1.7]");
        DM1::Servidor = QString();
        DM1::Versao = QStringLiteral("Versão : 2.0.0.1");
        db().open(base_.embedded());
        DM1::PathBanco = base_.path();
        DM1::UsuarioBanco = base_.embedded().user;
        DM1::SenhaBanco = base_.embedded().password;
        // Names are only registered here; criaTodas then builds every registered window, and form_
        // can only be fetched once that has run.
        JanelasComuns::registra(QStringLiteral("FrmEvolucao"), windows());
        windows().registra<TForm1Mirel>(QStringLiteral("Form1"));
        windows().registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
        windows().registra<TFrmSenha>(QStringLiteral("FrmSenha"));
        windows().registra<TFrmUsuarios>(QStringLiteral("FrmUsuarios"));
        windows().registra<TFrmCadUsuario>(QStringLiteral("FrmCadUsuario"));
        JanelasComuns::registra(QStringLiteral("FrmLoc"), windows());
        windows().registra<TFrmInstituicoes>(QStringLiteral("FrmInstituicoes"));
        windows().registra<TFrmCadInstituicao>(QStringLiteral("FrmCadInstituicao"));
        JanelasComuns::registra(QStringLiteral("FrmSobre"), windows());
        windows().criaTodas();
        form_ = &windows().get<TForm1Mirel>(QStringLiteral("Form1"));
    }
    void init() {
        // A new scripted service before each test, so that the messages, answers and handlers left
        // over from the previous test do not leak into this one.
        ui_ = &ScriptedUiService::install();
        // Terminando is cleared and the connection reopened, because the tests that close the main
        // window leave Terminando true and the database shut.
        DM1::Terminando = false;
        if (!db().isOpen())
            db().open(base_.embedded());
    }
    void cleanupTestCase() { windows().destroiTodas(); }

    // Before any login, the sorted list holds exactly one name, the login button.
    void beforeLoginOnlyTheLoginButtonWorks() {
        QCOMPARE(enabledControls(), QStringList{"ToolButton1"});
        QCOMPARE(form_->ToolButton1->text(), QStringLiteral("Login [F1]"));
        QVERIFY(form_->windowTitle().endsWith(QStringLiteral(" [Versão : 2.0.0.1]")));
    }

    // The main window takes the screen's room before it shows, so that it opens so also where no window
    // manager maximises it.
    void opensOnTheScreensRoom() {
        QVERIFY(!form_->isVisible());
        QCOMPARE(form_->geometry(), form_->screen()->availableGeometry());
        QVERIFY(form_->windowState() & Qt::WindowMaximized);
    }

    void statusPanelsAndClock() {
        QCOMPARE(form_->painel(0), QStringLiteral("Terminal: estacao [10.1.1.7]"));
        QCOMPARE(form_->painel(1), QStringLiteral("Servidor: "));
        // The slot is called directly rather than after the 15-second interval; panel 3 then holds
        // the long date, with a capital first letter, " de " and the current year, and panel 4
        // holds the hh:mm time.
        form_->Timer1Timer();
        const QString data = form_->painel(3);
        QVERIFY2(data.contains(QStringLiteral(" de ")) && data.at(0).isUpper(), qPrintable(data));
        QVERIFY(data.contains(QString::number(QDate::currentDate().year())));
        QCOMPARE(form_->painel(4), QTime::currentTime().toString(QStringLiteral("hh:mm")));
        QCOMPARE(form_->Timer1->interval(), 15000);
        QVERIFY(form_->Timer1->isActive());
    }

    // Each status panel is as wide as its text in this font, in a window of 1024 pixels: the year of the
    // date and the institution show whole.
    void statusPanelsFitTheirTexts() {
        // The longest institution text is set first, so that the widest panel is the one measured.
        form_->setPainel(6, QStringLiteral("Instituição: Prefeitura Municipal de Campinas"));
        form_->Timer1Timer();
        // A maximised window would ignore the resize, so the state is cleared before the window is
        // set to 1024 by 700.
        form_->setWindowState(Qt::WindowNoState);
        form_->resize(1024, 700);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_));
        // A label narrower than its size hint cuts its text; a failure names that label's text.
        for (const QLabel* panel : form_->StatusBar1->findChildren<QLabel*>())
            QVERIFY2(panel->width() >= panel->sizeHint().width(), qPrintable(panel->text()));
        form_->hide();
    }

    void withoutUsersTheUserWindowComesFirst() {
        // The handler cancels the user registration window with Button2, so that no user exists
        // yet when the login flow goes on.
        ui_->onModal([](QDialog& dialog) -> int {
            static_cast<EditWindow&>(dialog).Button2Click(); // cancelled
            return dialog.result();
        });
        form_->ToolButton1Click();
        QCOMPARE(ui_->texts(),
                 QStringList{"Não existem usuários cadastrados! Cadastre um usuário antes de fazer login."});
        // The modal user form is logged by its window name, so the last entry names FrmCadUsuario.
        QCOMPARE(ui_->messages().last().text, QStringLiteral("FrmCadUsuario"));
        QCOMPARE(ui_->pending(), 0); // no login window after the cancel
    }

    void loginEnablesEverythingAndLogoffDisablesItAgain() {
        // The password is stored as generated by SenhaUsuario::Gera. The user ana stays in the
        // database for all the later tests.
        db().exec(
            QStringLiteral(
                "insert into usuarios (modulo, usuario, senha, nome) values ('MIREL', 'ana', ?, 'Ana')"),
            {SenhaUsuario::Gera(QStringLiteral("segredo"))});
        loginAs(QStringLiteral("ana"), QStringLiteral("segredo"));
        // Answers the question about registering an institution, which comes up because the
        // instituicoes table is still empty.
        ui_->answer(UiService::Resposta::Nao); // no institution yet: do not register one now
        form_->ToolButton1Click();
        // The text is matched as the window writes it, "exitem" included.
        QVERIFY(ui_->messages().last().text.startsWith(QStringLiteral("ATENÇÃO: não exitem instituições")));
        QCOMPARE(form_->ToolButton1->text(), QStringLiteral("Logoff [F1]"));
        QVERIFY(enabledControls().contains(QStringLiteral("Usuarios1")));
        QVERIFY(enabledControls().contains(QStringLiteral("ToolButton5")));
        QCOMPARE(form_->painel(2), QStringLiteral("Usuário: ana"));
        QCOMPARE(form_->painel(6), QStringLiteral("Instituição: "));

        // The first logoff is refused with Nao, which is also the default button, so the user
        // stays logged in.
        ui_->answer(UiService::Resposta::Nao);
        form_->ToolButton1Click();
        QCOMPARE(ui_->messages().last().text, QStringLiteral("Fazer logoff do sistema?"));
        QCOMPARE(ui_->messages().last().defaultButton, UiService::Resposta::Nao);
        QCOMPARE(form_->ToolButton1->text(), QStringLiteral("Logoff [F1]"));
        // A report or "Exibir dados" opened the read-only attachment; the logoff closes it.
        db().leitura();
        // The second logoff is confirmed; afterwards only the login button is enabled again and
        // the read-only attachment is closed.
        ui_->answer(UiService::Resposta::Sim);
        form_->ToolButton1Click();
        QCOMPARE(form_->ToolButton1->text(), QStringLiteral("Login [F1]"));
        QCOMPARE(enabledControls(), QStringList{"ToolButton1"});
        QCOMPARE(db().leituraAberta(), nullptr);
    }

    void functionKeys() {
        // Key events reach the window only while it is shown; F1 then runs the same login and
        // logoff path as the button.
        form_->show();
        loginAs(QStringLiteral("ana"), QStringLiteral("segredo"));
        ui_->answer(UiService::Resposta::Nao);
        QTest::keyClick(form_, Qt::Key_F1);
        QCOMPARE(form_->ToolButton1->text(), QStringLiteral("Logoff [F1]"));
        ui_->answer(UiService::Resposta::Sim);
        QTest::keyClick(form_, Qt::Key_F1);
        QCOMPARE(form_->ToolButton1->text(), QStringLiteral("Login [F1]"));
    }

    void logoffWritesNoAuditRowAndLeavesNoUserBehind() {
        loginAs(QStringLiteral("ana"), QStringLiteral("segredo"));
        ui_->answer(UiService::Resposta::Nao); // no institution yet: do not register one now
        form_->ToolButton1Click();
        QCOMPARE(form_->painel(2), QStringLiteral("Usuário: ana"));
        // Counted before the logoff, so that the equality after it shows the logoff added no row
        // to acessos.
        const int antes = db().scalar(QStringLiteral("select count(*) from acessos")).toInt();
        ui_->answer(UiService::Resposta::Sim);
        form_->ToolButton1Click();
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from acessos")).toInt(), antes);
        QCOMPARE(form_->painel(2), QString());
        QCOMPARE(DM1::NomeUsuario, QString());
        QCOMPARE(DM1::IDUsuario, 0);

        // Leaving after the logoff names nobody.
        DM1::BackupAutomatico = false;
        form_->show();
        ui_->answer(UiService::Resposta::Sim);
        QVERIFY(form_->close());
        // Closing the main window shuts the connection, so it is reopened before reading the audit
        // row.
        db().open(base_.embedded());
        QSqlQuery saida = db().exec(
            QStringLiteral("select first 1 descricao, coalesce(usuario, '') from acessos order by id desc"));
        QVERIFY(saida.next());
        QCOMPARE(saida.value(0).toString(), QStringLiteral("Abandonou o sistema."));
        QCOMPARE(saida.value(1).toString(), QString());
    }

    // The institution registered right after the login becomes the current one: the status bar shows
    // it at once, not at the next login.
    void theFirstInstitutionRegisteredAfterLoginShowsInTheStatusBar() {
        const int ana = db().scalar(QStringLiteral("select id from usuarios where usuario = 'ana'")).toInt();
        // The grant copies the id of the matching tipo_nivel_acesso row into niveis_acesso for
        // ana, before the login that leads into registering an institution.
        db().exec(QStringLiteral(
                      "insert into niveis_acesso (modulo, idusuario, idnivelacesso) select 'MIREL', ?, id "
                      "from tipo_nivel_acesso where modulo = 'MIREL' and formulario = 'FrmInstituicoes' and "
                      "controle = 'ToolButton1'"),
                  {ana});
        // Reset to 0 so that the check for a value above 0 shows the registration set it.
        DM1::IDInstituicao = 0;
        loginAs(QStringLiteral("ana"), QStringLiteral("segredo"));
        ui_->answer(UiService::Resposta::Sim); // no institution yet: register one now
        // The handler fills the institution form and saves it with Button1; the text typed into
        // DBEdit1 is the one the status panel is expected to show.
        ui_->onModal([](QDialog& dialog) -> int {
            dialog.findChild<QLineEdit*>(QStringLiteral("DBEdit1"))->setText(QStringLiteral("Câmara de Ipê"));
            dialog.findChild<QLineEdit*>(QStringLiteral("DBEdit2"))->setText(QStringLiteral("Câmara"));
            static_cast<EditWindow&>(dialog).Button1Click();
            return dialog.result();
        });
        form_->ToolButton1Click();
        QCOMPARE(ui_->texts().last(),
                 QStringLiteral(
                     "A instituição atual será definida como instituição padrão para os demais cadastros."));
        QVERIFY(DM1::IDInstituicao > 0);
        QCOMPARE(form_->painel(6), QStringLiteral("Instituição: Câmara de Ipê"));

        // Clean-up: log off, delete the institutions, reset the id and clear the panel, so that
        // the later logins again meet no institution and are answered with Nao.
        ui_->answer(UiService::Resposta::Sim);
        form_->ToolButton1Click(); // logoff
        db().exec(QStringLiteral("delete from instituicoes"));
        DM1::IDInstituicao = 0;
        form_->setPainel(6, QString());
    }

    void manualBackupOnTheServer() {
        const int ana = db().scalar(QStringLiteral("select id from usuarios where usuario = 'ana'")).toInt();
        // Set directly without a login; the action is then enabled by hand, because a logged-out
        // window leaves it disabled.
        DM1::IDUsuario = ana;
        auto* item = form_->MainMenu1->findChild<QAction*>(QStringLiteral("Gerarbackup1"));
        item->setEnabled(true);
        item->trigger();
        // Without a grant, the trigger only reports that the user has no access.
        QCOMPARE(ui_->texts(), QStringList{"Você não tem acesso a esta função!"});
        db().exec(QStringLiteral(
                      "insert into niveis_acesso (modulo, idusuario, idnivelacesso) select 'MIREL', ?, id "
                      "from tipo_nivel_acesso where modulo = 'MIREL' and controle = 'Gerarbackup1'"),
                  {ana});
        const QString file = folder_.filePath(QStringLiteral("manual.fbk"));
        // The chosen path answers the save dialog. In the log, entry 0 is the earlier refusal and
        // entry 1 is that dialog, whose default name is VORN_ followed by today's date, for
        // example VORN_05_03_2024.fbk.
        ui_->choose(file);
        item->trigger();
        QCOMPARE(ui_->messages().at(1).caption, QStringLiteral("Salvar backup"));
        QCOMPARE(ui_->messages().at(1).defaultText,
                 QStringLiteral("VORN_") + QDate::currentDate().toString(QStringLiteral("dd_MM_yyyy")) +
                     QStringLiteral(".fbk"));
        QCOMPARE(ui_->texts().last(), QStringLiteral("Backup executado com sucesso."));
        QVERIFY(QFileInfo(file).size() > 0);
        // Exactly one row, because this is the first test in the sequence that makes a backup.
        QCOMPARE(audit(QStringLiteral("Gerou backup")), 1);
    }

    // A terminal whose secrets file lacks the owner account: backup, restore and maintenance say that they
    // need the server's secrets file, and do nothing else.
    void withoutTheOwnerAccountTheDatabaseToolsNeedTheServer_data() {
        QTest::addColumn<QString>("item");
        // Each row names the menu action to try.
        QTest::newRow("backup") << "Gerarbackup1";
        QTest::newRow("restore") << "Restaurarbackup1";
        QTest::newRow("maintenance") << "Manutenodabasededados1";
    }
    void withoutTheOwnerAccountTheDatabaseToolsNeedTheServer() {
        QFETCH(QString, item);
        const int ana = db().scalar(QStringLiteral("select id from usuarios where usuario = 'ana'")).toInt();
        DM1::IDUsuario = ana;
        // The not-exists guard skips a grant ana already holds, such as the backup grant from the
        // previous test, so that no duplicate row is added.
        db().exec(
            QStringLiteral(
                "insert into niveis_acesso (modulo, idusuario, idnivelacesso) select 'MIREL', ?, id "
                "from tipo_nivel_acesso where modulo = 'MIREL' and controle = ? and not exists (select 1 "
                "from niveis_acesso n where n.idusuario = ? and n.idnivelacesso = tipo_nivel_acesso.id)"),
            {ana, item, ana});
        auto* acao = form_->MainMenu1->findChild<QAction*>(item);
        acao->setEnabled(true);
        const Segredos antes = segredos();
        // The owner-less secrets are in force only around the trigger and are put back before any
        // check, because a failing QCOMPARE returns at once and would otherwise leave them for the
        // tests that follow.
        Seguranca::defineSegredos(semDono(antes));
        acao->trigger();
        Seguranca::defineSegredos(antes);
        // A single message and nothing more: the action stops at the notice that the server's
        // secrets file is needed.
        QCOMPARE(ui_->texts(), QStringList{FuncDB::MensagemSemContaDono()});
        QVERIFY(ui_->texts().constFirst().startsWith(
            QStringLiteral("Esta função precisa do arquivo de segredos do servidor")));
    }

    // A restore from the menu leaves the program connected, and the user logged in when the restored
    // database knows the user by the same id and login; a user the backup does not know logs in again.
    void aRestoreKeepsTheUserWhomTheBackupKnows_data() {
        QTest::addColumn<QString>("login");
        QTest::newRow("user in the backup") << "ana";
        QTest::newRow("user made after the backup") << "bia";
    }
    void aRestoreKeepsTheUserWhomTheBackupKnows() {
        QFETCH(QString, login);
        // ConfirmaAcao is off during this test and set back to true at its end.
        DM1::ConfirmaAcao = false;
        const QString backup = folder_.filePath(QStringLiteral("menu.fbk"));
        // The backup is taken before bia is inserted, so it holds ana but not bia; restoring it
        // removes bia's row.
        Backup::GeraBackup(base_.owner(), backup);
        if (login == QLatin1String("bia"))
            db().exec(QStringLiteral("insert into usuarios (modulo, usuario, senha, nome) values ('MIREL', "
                                     "'bia', ?, 'Bia')"),
                      {SenhaUsuario::Gera(QStringLiteral("segredo"))});
        // The grant joins on the login, so the same statement serves both rows.
        db().exec(
            QStringLiteral("insert into niveis_acesso (modulo, idusuario, idnivelacesso) select 'MIREL', "
                           "u.id, t.id from usuarios u, tipo_nivel_acesso t where u.usuario = ? and "
                           "t.modulo = 'MIREL' and t.controle = 'Restaurarbackup1'"),
            {login});
        loginAs(login, QStringLiteral("segredo"));
        ui_->answer(UiService::Resposta::Nao); // no institution yet: do not register one now
        form_->ToolButton1Click();
        QCOMPARE(form_->ToolButton1->text(), QStringLiteral("Logoff [F1]"));
        // Cleared after the login, so that the last text checked below is the result of the
        // restore.
        ui_->clear();
        // The chosen path answers the open dialog, and Sim confirms the restore.
        ui_->choose(backup);
        ui_->answer(UiService::Resposta::Sim);
        form_->MainMenu1->findChild<QAction*>(QStringLiteral("Restaurarbackup1"))->trigger();
        QCOMPARE(ui_->texts().constLast(), QStringLiteral("Backup restaurado com sucesso."));
        QVERIFY(db().isOpen());
        // Only ana is known to the backup by the same id and login, so only she stays logged in;
        // bia is logged out with an empty NomeUsuario, and only a remaining login needs the logoff
        // below.
        const bool conhecido = login == QLatin1String("ana");
        QCOMPARE(form_->ToolButton1->text(),
                 conhecido ? QStringLiteral("Logoff [F1]") : QStringLiteral("Login [F1]"));
        QCOMPARE(DM1::NomeUsuario, conhecido ? login : QString());
        if (conhecido) {
            ui_->answer(UiService::Resposta::Sim);
            form_->ToolButton1Click(); // logoff
        }
        DM1::ConfirmaAcao = true;
    }

    void selectingAnInstitutionShowsItInTheStatusBar() {
        const int ana = db().scalar(QStringLiteral("select id from usuarios where usuario = 'ana'")).toInt();
        DM1::IDUsuario = ana;
        // Institution code 7, whose razao text is the one panel 6 is expected to show.
        db().exec(
            QStringLiteral("insert into instituicoes (codigo, razao, nome) values (7, 'Prefeitura de Ipê', "
                           "'Prefeitura')"));
        db().exec(QStringLiteral(
                      "insert into niveis_acesso (modulo, idusuario, idnivelacesso) select 'MIREL', ?, id "
                      "from tipo_nivel_acesso where modulo = 'MIREL' and controle = 'Instituies1'"),
                  {ana});
        // The handler presses ToolButton4 on the institutions window and returns 0; the Sim queued
        // next answers the question that follows.
        ui_->onModal([](QDialog& dialog) -> int {
            static_cast<TFrmInstituicoes&>(dialog).ToolButton4Click();
            return 0;
        });
        ui_->answer(UiService::Resposta::Sim);
        auto* item = form_->MainMenu1->findChild<QAction*>(QStringLiteral("Instituies1"));
        item->setEnabled(true);
        item->trigger();
        QCOMPARE(form_->painel(6), QStringLiteral("Instituição: Prefeitura de Ipê"));
        QVERIFY(DM1::IDInstituicao > 0);
    }

    void leavingCanBeRefused() {
        form_->show();
        // Refused with Nao: close returns false, the window stays visible and Terminando stays
        // false.
        ui_->answer(UiService::Resposta::Nao);
        QVERIFY(!form_->close());
        QCOMPARE(ui_->messages().last().text, QStringLiteral("Confirma a saida do sistema?"));
        QCOMPARE(ui_->messages().last().defaultButton, UiService::Resposta::Nao);
        QVERIFY(form_->isVisible());
        QVERIFY(!DM1::Terminando);
    }

    // A menu opened and closed with Esc leaves the keys on the menu bar: the next Esc still asks to leave.
    void escAsksToLeaveAfterAMenuWasClosed() {
        form_->show();
        // The window must be active for the key events that follow to reach it.
        QApplication::setActiveWindow(form_);
        QVERIFY(QTest::qWaitForWindowActive(form_));
        QMenu* menu = form_->MainMenu1->actions().constFirst()->menu();
        QVERIFY(menu != nullptr);
        // Enabled by hand, because the logged-out window leaves its menus disabled;
        // setActiveAction then opens the popup.
        menu->menuAction()->setEnabled(true);
        form_->MainMenu1->setActiveAction(menu->menuAction());
        QTRY_VERIFY(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
        // Focus goes back to the menu bar, so the next Esc is sent to the menu bar itself and must
        // still reach the leave prompt.
        QCOMPARE(QApplication::focusWidget(), form_->MainMenu1);
        ui_->answer(UiService::Resposta::Nao);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Confirma a saida do sistema?")});
        QVERIFY(form_->isVisible());
    }

    // The keys as the window system gives them: after a menu closed with Esc, or a click on a menu that
    // opens nothing, one Esc asks to leave; with a menu open Esc closes only the menu.
    void oneEscAsksToLeaveWhenNoMenuIsOpen_data() {
        QTest::addColumn<bool>("vazio");
        QTest::newRow("menu closed with Esc") << false;
        QTest::newRow("click on an empty menu") << true;
    }
    void oneEscAsksToLeaveWhenNoMenuIsOpen() {
        QFETCH(bool, vazio);
        form_->show();
        QApplication::setActiveWindow(form_);
        QVERIFY(QTest::qWaitForWindowActive(form_));
        // A menu of the test's own, with one item or none.
        QMenu menu(QStringLiteral("Teste"), form_->MainMenu1);
        if (!vazio)
            menu.addAction(QStringLiteral("Algo"));
        form_->MainMenu1->addMenu(&menu);
        // Clicks the centre of the new menu's title on the bar, so that the menu is opened the way
        // a real mouse opens it.
        QTest::mouseClick(form_->MainMenu1, Qt::LeftButton, {},
                          form_->MainMenu1->actionGeometry(menu.menuAction()).center());
        if (!vazio) {
            QTRY_VERIFY(menu.isVisible());
            // Keys go to the QWindow rather than to a widget, so that they take the same path as
            // real key presses.
            QTest::keyClick(form_->windowHandle(), Qt::Key_Escape);
            QTRY_VERIFY(!menu.isVisible());
            // The Esc that closes the open menu must not also ask to leave.
            QCOMPARE(ui_->messages().size(), 0);
        }
        ui_->answer(UiService::Resposta::Nao);
        QTest::keyClick(form_->windowHandle(), Qt::Key_Escape);
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Confirma a saida do sistema?")});
        QVERIFY(form_->isVisible());
        form_->MainMenu1->removeAction(menu.menuAction());
    }

    void leavingWritesItsAuditRowAndARestorableBackup() {
        DM1::NomeUsuario = QStringLiteral("ana");
        DM1::BackupAutomatico = true;
        DM1::PathBackupAutomatico = folder_.filePath(QStringLiteral("BACKUP"));
        QDir().mkpath(DM1::PathBackupAutomatico);
        // An old backup of ours, a newer one and a file that is not ours.
        const QString old = DM1::PathBackupAutomatico + QStringLiteral("/VORN_01_01_2020_10_00.fbk");
        const QString recent = DM1::PathBackupAutomatico + QStringLiteral("/") + QStringLiteral("VORN_") +
                               QDate::currentDate().addDays(-3).toString(QStringLiteral("dd_MM_yyyy")) +
                               QStringLiteral("_08_00.fbk");
        const QString foreign = DM1::PathBackupAutomatico + QStringLiteral("/notas_01_01_2020.txt");
        for (const QString& file : {old, recent, foreign}) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const int before = audit(QStringLiteral("Abandonou o sistema."));
        // While the server writes the backup, the progress window is on the screen with its text.
        auto& evolucao = windows().get<TFrmEvolucao>(QStringLiteral("FrmEvolucao"));
        // Matches only a backup made today, such as VORN_05_03_2024_14_30.fbk, so the spy records
        // the label only once the backup file has appeared and the progress window is exposed.
        const QString desteMomento = QStringLiteral("VORN_") +
                                     QDate::currentDate().toString(QStringLiteral("dd_MM_yyyy")) +
                                     QStringLiteral("_*.fbk");
        QStringList vistos;
        QTimer espia;
        connect(&espia, &QTimer::timeout, [&] {
            if (evolucao.isVisible() && evolucao.windowHandle()->isExposed() &&
                !QDir(DM1::PathBackupAutomatico).entryList({desteMomento}, QDir::Files).isEmpty())
                vistos << evolucao.Label1->text();
        });
        // An interval of 0 fires whenever the event loop runs during the close, so texts are
        // captured only while the close keeps processing events.
        espia.start(0);
        form_->show();
        ui_->answer(UiService::Resposta::Sim);
        QVERIFY(form_->close());
        espia.stop();
        QVERIFY(!vistos.isEmpty());
        QCOMPARE(vistos.constFirst(), QStringLiteral("ATENÇÃO: aguarde, gerando backup automático.."));
        // After the close, the progress window is gone, Terminando is set and the connection is
        // shut.
        QVERIFY(!evolucao.isVisible());
        QVERIFY(DM1::Terminando);
        QVERIFY(!db().isOpen());
        db().open(base_.embedded());
        QCOMPARE(audit(QStringLiteral("Abandonou o sistema.")), before + 1);
        QVERIFY(!QFile::exists(old));
        QVERIFY(QFile::exists(recent));
        QVERIFY(QFile::exists(foreign));

        // QDir::Time puts the newest file first, so made.first() is the backup this close wrote,
        // newer than the recent file created at the start of the test.
        const QStringList made = QDir(DM1::PathBackupAutomatico)
                                     .entryList({QStringLiteral("VORN_*.fbk")}, QDir::Files, QDir::Time);
        QVERIFY(!made.isEmpty());
        const QString restored = folder_.filePath(QStringLiteral("restaurado.fdb"));
        QProcess gbak;
        // gbak with -c creates a new database from the backup; exit code 0 and the presence of ana
        // in the copy show that the backup can be restored.
        gbak.start(QStringLiteral("gbak"),
                   {QStringLiteral("-c"), QStringLiteral("-user"), base_.embedded().user,
                    DM1::PathBackupAutomatico + QLatin1Char('/') + made.first(), restored});
        QVERIFY(gbak.waitForFinished(60000));
        QCOMPARE(gbak.exitCode(), 0);
        Database copy(QStringLiteral("copy"));
        ConnectionSettings settings = base_.embedded();
        settings.path = restored;
        copy.open(settings);
        QCOMPARE(copy.scalar(QStringLiteral("select count(*) from usuarios where usuario = 'ana'")).toInt(),
                 1);
    }

    // Leaving without the owner account skips the automatic backup with a line in the log.
    void leavingWithoutTheOwnerAccountSkipsTheBackup() {
        DM1::Terminando = false;
        DM1::BackupAutomatico = true;
        // A new folder, so that the empty listing can only come from this close.
        DM1::PathBackupAutomatico = folder_.filePath(QStringLiteral("semdono"));
        QDir().mkpath(DM1::PathBackupAutomatico);
        const int before = audit(QStringLiteral("Abandonou o sistema."));
        const Segredos antes = segredos();
        Seguranca::defineSegredos(semDono(antes));
        form_->show();
        ui_->answer(UiService::Resposta::Sim);
        const bool fechou = form_->close();
        // The secrets are put back before any check, for the same reason as in the database-tools
        // test.
        Seguranca::defineSegredos(antes);
        QVERIFY(fechou);
        QVERIFY(DM1::Terminando);
        QCOMPARE(QDir(DM1::PathBackupAutomatico).entryList(QDir::Files), QStringList());
        QFile log(DM1::Caminho + QStringLiteral("MIREL.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(
            QString::fromUtf8(log.readAll())
                .contains(QStringLiteral("Backup automático não gerado: ") + FuncDB::MensagemSemContaDono()));
        db().open(base_.embedded());
        QCOMPARE(audit(QStringLiteral("Abandonou o sistema.")), before + 1);
    }

    void aFailedBackupStillLeavesAndPrunesNothing() {
        DM1::Terminando = false;
        DM1::BackupAutomatico = true;
        DM1::PathBackupAutomatico = folder_.filePath(QStringLiteral("ruim"));
        QDir().mkpath(DM1::PathBackupAutomatico);
        const QString old = DM1::PathBackupAutomatico + QStringLiteral("/VORN_01_01_2020_10_00.fbk");
        QFile f(old);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The server cannot write into a folder without permissions.
        QFile::setPermissions(DM1::PathBackupAutomatico, QFile::ReadOwner | QFile::ExeOwner);
        DM1::PathBanco = base_.folder() + QStringLiteral("/nao_existe.fdb");
        form_->show();
        ui_->answer(UiService::Resposta::Sim);
        QVERIFY(form_->close());
        QVERIFY(DM1::Terminando);
        // The backup failed, so nothing was pruned and the old file remains; the log records the
        // error class.
        QVERIFY(QFile::exists(old));
        QFile log(DM1::Caminho + QStringLiteral("MIREL.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("Classe do erro: "));
        // PathBanco is put back for any test that runs later.
        DM1::PathBanco = base_.path();
    }

private:
    // Every file the tests write lives under this directory, including the backups, the restored
    // copy and MIREL.log.
    QTemporaryDir folder_;
    TestDatabase base_;
    TDM dm_;
    // Set anew by init before each test; form_ is set once in initTestCase.
    ScriptedUiService* ui_ = nullptr;
    TForm1Mirel* form_ = nullptr;
};

// QTEST_MAIN creates the application object and runs the slots; the moc include is needed because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestForm1)
#include "tst_Form1.moc"
