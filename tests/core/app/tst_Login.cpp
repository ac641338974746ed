/*
 * Tests the login window TFrmSenha against a database of the test's own, with the settings folder
 * in a temporary directory. initTestCase opens the database, adds one user for each of two modules
 * and registers the password confirmation dialog. Before each test, init installs a new scripted
 * UI service and builds a new window. The tests fill the window's named line edits, call
 * Button1Click directly, and then check the messages the UI service recorded, the window's
 * signals, the DM1 globals, the ini file and the acessos table. The data module gets a Programa
 * whose after-login step appends to ordem_, so the order test can see when that step runs.
 */
#include "core/app/DM.h"
#include "core/app/FrmSenha.h"
#include "core/base/DM1.h"
#include "core/base/IniFile.h"
#include "core/base/Programa.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/platform/Teclado.h"
#include "core/security/SenhaUsuario.h"
#include "core/ui/WindowRegistry.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

class TestLogin : public QObject {
    Q_OBJECT

private:
    Database& db() { return DM->ZConnection1; }
    // The senha column receives SenhaUsuario::Gera(senha) rather than the typed text. The nome
    // column repeats the login.
    void addUser(const QString& modulo, const QString& login, const QString& senha) {
        db().exec(QStringLiteral("insert into usuarios (modulo, usuario, senha, nome) values (?, ?, ?, ?)"),
                  {modulo, login, SenhaUsuario::Gera(senha), login});
    }
    void setInstitutions(const QStringList& names) {
        // Emptying the table first means each test sees only the names it passes. Both razao and
        // nome take each name.
        db().exec(QStringLiteral("delete from instituicoes"));
        for (const QString& name : names)
            db().exec(QStringLiteral("insert into instituicoes (razao, nome) values (?, ?)"), {name, name});
    }
    int institutionId(const QString& name) {
        return db().scalar(QStringLiteral("select id from instituicoes where nome = ?"), {name}).toInt();
    }
    // The text is set straight into the edits found by object name, so no key events are involved.
    void type(const QString& login, const QString& senha) {
        frm_->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(login);
        frm_->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(senha);
    }
    QComboBox* combo() { return frm_->findChild<QComboBox*>(QStringLiteral("RxDBLookupCombo1")); }
    // The default of -1 lets a missing key be told apart from a stored 0.
    int iniInstitution() {
        return IniFile(DM1::arquivoIni())
            .readInteger(QStringLiteral("Config"), QStringLiteral("IDInstituicao"), -1);
    }
    // Only rows with this exact description count. The tests compare the count before and after a
    // click, not its absolute value.
    int logins() {
        return db()
            .scalar(
                QStringLiteral("select count(*) from acessos where descricao = 'Efetuou login no sistema'"))
            .toInt();
    }

private Q_SLOTS:
    void initTestCase() {
        // Caminho is used as a folder prefix, so it keeps its trailing slash.
        DM1::Caminho = folder_.path() + QLatin1Char('/');
        // The module is MIREL, so ana (MIREL) can log in and bia (TAVON) cannot.
        DM1::Modulo = QStringLiteral("MIREL");
        db().open(base_.embedded());
        addUser(QStringLiteral("MIREL"), QStringLiteral("ana"), QStringLiteral("segredo"));
        addUser(QStringLiteral("TAVON"), QStringLiteral("bia"), QStringLiteral("segredo"));
        // Registering the dialog by name lets passwordConfirmation open it through the window
        // registry.
        WindowRegistry::instance().registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
    }
    void init() {
        // threeMissesEndTheProgram closes the database, so a later test has to reopen it.
        if (!db().isOpen())
            db().open(base_.embedded());
        // A new UI service per test means texts() holds only this test's messages.
        ui_ = &ScriptedUiService::install();
        // A new window per test also starts the miss count at zero.
        frm_ = std::make_unique<TFrmSenha>();
    }
    void cleanup() { frm_.reset(); }
    void cleanupTestCase() { WindowRegistry::instance().destroiTodas(); }

    void institutionCombo_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("shown");
        // With no institutions, the combo is disabled and empty and the expected ID is 0. With
        // one, it is disabled but shows that name. With several, it is enabled and shows the
        // remembered one, or shows nothing and forces a choice.
        QTest::newRow("none") << QStringList{} << QString() << false << QString();
        QTest::newRow("one") << QStringList{"Prefeitura"} << QString() << false
                             << QStringLiteral("Prefeitura");
        QTest::newRow("several, remembered")
            << QStringList{"Câmara", "Prefeitura", "Autarquia"} << QStringLiteral("Prefeitura") << true
            << QStringLiteral("Prefeitura");
        QTest::newRow("several, none remembered")
            << QStringList{"Câmara", "Prefeitura"} << QString() << true << QString();
    }
    void institutionCombo() {
        QFETCH(QStringList, names);
        QFETCH(QString, remembered);
        QFETCH(bool, enabled);
        QFETCH(QString, shown);
        setInstitutions(names);
        IniFile ini(DM1::arquivoIni());
        // A 0 is written when nothing is remembered, so the window starts with no institution
        // selected.
        ini.writeInteger(QStringLiteral("Config"), QStringLiteral("IDInstituicao"),
                         remembered.isEmpty() ? 0 : institutionId(remembered));
        ini.save();
        frm_->show();
        QCOMPARE(combo()->isEnabled(), enabled);
        QCOMPARE(combo()->currentText(), shown);

        // The spy starts before the login, so last() holds the panel text sent by the successful
        // click.
        QSignalSpy panel(frm_.get(), &TFrmSenha::instituicaoEscolhida);
        type(QStringLiteral("ana"), QStringLiteral("segredo"));
        // An enabled but empty combo must refuse the first click with that message. The test then
        // picks the entry at index 1 and expects its text.
        if (enabled && shown.isEmpty()) {
            frm_->Button1Click();
            QCOMPARE(ui_->texts().last(), QStringLiteral("Selecione a instituição!"));
            combo()->setCurrentIndex(1);
            shown = combo()->currentText();
        }
        frm_->Button1Click();
        // Where no institution exists the expected ID is 0.
        QCOMPARE(DM1::IDInstituicao, shown.isEmpty() ? 0 : institutionId(shown));
        // The ID chosen at login is written back to the ini file.
        QCOMPARE(iniInstitution(), DM1::IDInstituicao);
        QCOMPARE(panel.last().at(0).toString(), QStringLiteral("Instituição: ") + shown);
    }

    // With Caps Lock on when the window shows, its hint warns of it; shown again with the key off, the
    // hint is gone.
    void capsLockHint() {
        setInstitutions({});
        // The simulated Caps Lock state is reset with std::nullopt at the end of the test.
        Teclado::simulaCapsLock(true);
        frm_->show();
        QCOMPARE(frm_->toolTip(), QStringLiteral("ATENÇÃO: CAPS LOOK está ligado..."));
        frm_->hide();
        Teclado::simulaCapsLock(false);
        frm_->show();
        QCOMPARE(frm_->toolTip(), QString());
        Teclado::simulaCapsLock(std::nullopt);
    }

    void twoWrongPasswordsThenTheRightOne() {
        setInstitutions({});
        frm_->show();
        QSignalSpy logged(frm_.get(), &TFrmSenha::autenticado);
        // Counting before the clicks keeps the check relative to rows earlier tests wrote.
        const int before = logins();
        type(QStringLiteral("ana"), QStringLiteral("errada"));
        frm_->Button1Click();
        // A second click with the same wrong password is a second miss, giving two identical
        // messages.
        frm_->Button1Click();
        QCOMPARE(ui_->texts(),
                 QStringList(2, QStringLiteral("Senha inválida! Talvez o \"CAPS LOCK\" esteja ligado!")));
        QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Informação"));
        // Leading and trailing spaces around the password are ignored, so this attempt succeeds.
        type(QStringLiteral("ana"), QStringLiteral("  segredo "));
        frm_->Button1Click();
        QCOMPARE(logged.count(), 1);
        QCOMPARE(DM1::NomeUsuario, QStringLiteral("ana"));
        QVERIFY(DM1::IDUsuario > 0);
        QCOMPARE(logins(), before + 1);
        // A successful login leaves the dialog Accepted.
        QCOMPARE(frm_->result(), int(QDialog::Accepted));
    }

    // The program's own step runs once per login, after the main window was told and the login window
    // closed, while Cancelou still holds what it held; misses never reach it.
    void theProgramsStepFollowsTheLogin() {
        setInstitutions({});
        frm_->show();
        ordem_.clear();
        // The signal's entry must come before the program's step in ordem_.
        connect(frm_.get(), &TFrmSenha::autenticado, [this] { ordem_ << QStringLiteral("autenticado"); });
        DM1::Cancelou = true;
        type(QStringLiteral("ana"), QStringLiteral("errada"));
        frm_->Button1Click();
        // A miss reaches neither the signal nor the step.
        QCOMPARE(ordem_, QStringList{});
        type(QStringLiteral("ana"), QStringLiteral("segredo"));
        frm_->Button1Click();
        QCOMPARE(ordem_, (QStringList{"autenticado", "passo com Cancelou, janela fechada"}));
        QVERIFY(!DM1::Cancelou);
    }

    void threeMissesEndTheProgram() {
        setInstitutions({});
        frm_->show();
        QSignalSpy denied(frm_.get(), &TFrmSenha::acessoNegado);
        type(QStringLiteral("ana"), QStringLiteral("errada"));
        frm_->Button1Click();
        frm_->Button1Click();
        // Two misses are not enough. The third emits acessoNegado, shows an Erro message and
        // closes the database.
        QCOMPARE(denied.count(), 0);
        frm_->Button1Click();
        QCOMPARE(denied.count(), 1);
        QCOMPARE(ui_->lastMessage().text, QStringLiteral("Você não tem acesso a este sistema!"));
        QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Erro"));
        QVERIFY(!db().isOpen());
    }

    void reopeningStartsCountingAgain() {
        setInstitutions({});
        QSignalSpy denied(frm_.get(), &TFrmSenha::acessoNegado);
        for (int round = 0; round < 2; ++round) {
            frm_->show();
            type(QStringLiteral("ana"), QStringLiteral("errada"));
            frm_->Button1Click();
            frm_->Button1Click();
            // Hiding between rounds resets the count, so four misses in all still bring no denial.
            frm_->hide();
        }
        QCOMPARE(denied.count(), 0);
    }

    void refusals_data() {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("message");
        // A login of only spaces counts as no login.
        QTest::newRow("no login") << " "
                                  << "segredo"
                                  << "Determine o nome do usuário!";
        QTest::newRow("no password") << "ana"
                                     << "  "
                                     << "Determine a senha do usuário!";
        // Quote-laden input is refused as an ordinary wrong password.
        QTest::newRow("injection") << "' or 1=1 --"
                                   << "' or 1=1 --"
                                   << "Senha inválida! Talvez o \"CAPS LOCK\" esteja ligado!";
        // bia exists only under TAVON while DM1::Modulo is MIREL, so the password is reported as
        // wrong.
        QTest::newRow("user of another program") << "bia"
                                                 << "segredo"
                                                 << "Senha inválida! Talvez o \"CAPS LOCK\" esteja ligado!";
    }
    void refusals() {
        QFETCH(QString, login);
        QFETCH(QString, senha);
        QFETCH(QString, message);
        setInstitutions({});
        frm_->show();
        QSignalSpy logged(frm_.get(), &TFrmSenha::autenticado);
        type(login, senha);
        frm_->Button1Click();
        QCOMPARE(ui_->texts(), QStringList{message});
        QCOMPARE(logged.count(), 0);
    }

    // Misses write no audit row, the third neither, though it ends the program: only a login does.
    void failedLoginsWriteNoAuditRow() {
        setInstitutions({});
        DM1::NomeUsuario.clear();
        frm_->show();
        const int antes = db().scalar(QStringLiteral("select count(*) from acessos")).toInt();
        type(QStringLiteral("ana"), QStringLiteral("errada"));
        frm_->Button1Click();
        // The second miss uses an unknown login. The third click repeats it, which ends the
        // program.
        type(QStringLiteral("ninguem"), QStringLiteral("errada"));
        frm_->Button1Click();
        frm_->Button1Click();
        QVERIFY(!db().isOpen()); // the third miss ends the program
        // The database is reopened only to read the audit table after the third miss closed it.
        db().open(base_.embedded());
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from acessos")).toInt(), antes);
    }

    // An unknown login is refused after the same work as a known one with a wrong password, so the
    // time taken does not tell which logins exist.
    void anUnknownLoginTakesAsLongAsAWrongPassword() {
        setInstitutions({});
        // The fastest of three runs is kept to reduce noise. Starting at the maximum lets the
        // first run set it.
        qint64 conhecido = std::numeric_limits<qint64>::max();
        qint64 desconhecido = std::numeric_limits<qint64>::max();
        QElapsedTimer relogio;
        for (int vez = 0; vez < 3; ++vez) {
            frm_->hide();
            // Hiding and showing again resets the miss count, so each round stays at two misses.
            frm_->show(); // two misses per showing: the third would end the program
            type(QStringLiteral("ana"), QStringLiteral("errada"));
            relogio.start();
            frm_->Button1Click();
            conhecido = std::min(conhecido, relogio.nsecsElapsed());
            type(QStringLiteral("fulano"), QStringLiteral("errada"));
            relogio.start();
            frm_->Button1Click();
            desconhecido = std::min(desconhecido, relogio.nsecsElapsed());
        }
        // The bound is loose on purpose. For example, a known-login time of 40 ms requires more
        // than 20 ms for the unknown one.
        QVERIFY2(
            desconhecido * 2 > conhecido,
            qPrintable(
                QStringLiteral("unknown %1 ms, known %2 ms").arg(desconhecido / 1e6).arg(conhecido / 1e6)));
    }

    void passwordConfirmation_data() {
        QTest::addColumn<bool>("confirmaAcao");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<QStringList>("messages");
        // With ConfirmaAcao off, Confirma succeeds without showing a dialog. The other rows give
        // the right, a wrong and a blank password.
        QTest::newRow("off: unseen") << false << QString() << true << QStringList{};
        QTest::newRow("right password") << true << "segredo" << true << QStringList{};
        QTest::newRow("wrong password")
            << true << "outra" << false << QStringList{"A senha do usuário não confere!"};
        QTest::newRow("blank") << true << " " << false << QStringList{"Informe a senha do usuário!"};
    }
    void passwordConfirmation() {
        QFETCH(bool, confirmaAcao);
        QFETCH(QString, typed);
        QFETCH(bool, goesOn);
        QFETCH(QStringList, messages);
        DM1::ConfirmaAcao = confirmaAcao;
        DM1::NomeUsuario = QStringLiteral("ana");
        // IDUsuario is read from the database so the dialog has ana's row to check against.
        DM1::IDUsuario = db().scalar(QStringLiteral("select id from usuarios where usuario = 'ana'")).toInt();
        QString shownUser;
        if (confirmaAcao) {
            // This handler acts as the user: it reads the login the dialog shows, types the
            // password and clicks the button.
            ui_->onModal([typed, &shownUser](QDialog& dialog) -> int {
                shownUser = dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"))->text();
                dialog.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(typed);
                static_cast<TFrmConfirmaSenha&>(dialog).Button1Click();
                return dialog.result();
            });
        }
        QCOMPARE(TFrmConfirmaSenha::Confirma(), goesOn);
        QCOMPARE(DM1::Cancelou, !goesOn);
        QCOMPARE(ui_->texts(), messages);
        QCOMPARE(ui_->pending(), 0);
        // shownUser stays empty when no dialog opens.
        QCOMPARE(shownUser, confirmaAcao ? QStringLiteral("ana") : QString());
    }

private:
    Programa comPassoAposLogin() {
        Programa programa;
        // The step records whether Cancelou was still set and whether the window had already
        // returned Accepted when it ran.
        programa.aposLogin = [this] {
            ordem_ << QStringLiteral("passo") +
                          (DM1::Cancelou ? QStringLiteral(" com Cancelou") : QString()) +
                          (frm_->result() == QDialog::Accepted ? QStringLiteral(", janela fechada")
                                                               : QString());
        };
        return programa;
    }

    // Members are built in declaration order, so ordem_, folder_ and base_ all exist before dm_ is
    // constructed.
    QStringList ordem_;
    QTemporaryDir folder_;
    TestDatabase base_;
    TDM dm_{comPassoAposLogin()};
    ScriptedUiService* ui_ = nullptr;
    std::unique_ptr<TFrmSenha> frm_;
};

QTEST_MAIN(TestLogin)
#include "tst_Login.moc"
