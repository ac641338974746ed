/*
 * Qt Test suite that drives the user edit window and the user list window against an embedded test
 * database, then checks the rows left in usuarios, niveis_acesso and acessos and the texts and
 * messages the scripted UI service recorded. Qt Test runs the private slots in declaration order,
 * and they share one database and one set of registered windows. Later slots therefore depend on
 * earlier ones: the first creates admin, later ones reopen admin, bia and carla, and the last
 * deletes bia. Tests type into line edits found by object name and call the windows' click
 * handlers directly.
 */
#include "core/app/DM.h"
#include "core/app/FrmCadUsuario.h"
#include "core/app/FrmUsuarios.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/dialogs/FrmLoc.h"
#include "core/dialogs/FrmLocReg.h"
#include "core/security/SenhaUsuario.h"
#include "core/ui/WindowRegistry.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QTableView>
#include <QtTest>

class TestUsuarios : public QObject {
    Q_OBJECT

private:
    Database& db() { return DM->ZConnection1; }
    WindowRegistry& windows() { return WindowRegistry::instance(); }
    // Both windows come from the registry under the names registered in initTestCase, so these
    // helpers only work after it has run.
    TFrmCadUsuario& cad() { return windows().get<TFrmCadUsuario>(QStringLiteral("FrmCadUsuario")); }
    TFrmUsuarios& lista() { return windows().get<TFrmUsuarios>(QStringLiteral("FrmUsuarios")); }
    // Assumes the window has a QLineEdit with exactly this object name; the result of findChild is
    // dereferenced without a check.
    void set(QWidget& window, const QString& name, const QString& text) {
        window.findChild<QLineEdit*>(name)->setText(text);
    }
    // Opens the user edit window on a new user and types its fields.
    void typeNewUser(const QString& nome, const QString& login, const QString& senha,
                     const QString& confirmacao) {
        // Puts the editor on a fresh unsaved record, so a save inserts a row rather than updating
        // one.
        cad().editor().openEmpty();
        // The institution id is set to 0 before the window is shown, so the new record carries a
        // value in that column.
        cad().editor().setValue(QStringLiteral("idinstituicao"), 0);
        cad().show();
        set(cad(), QStringLiteral("DBEdit1"), nome);
        set(cad(), QStringLiteral("DBEdit2"), login);
        set(cad(), QStringLiteral("Edit1"), senha);
        set(cad(), QStringLiteral("Edit2"), confirmacao);
    }
    // Parameters bind to the ? placeholders in order; the single scalar result is read as an int.
    int count(const QString& sql, const QVariantList& params = {}) {
        return db().scalar(sql, params).toInt();
    }
    // Prefix match on the grant audit text. For "Beatriz" it counts rows such as "Cadastrou
    // registro na tabela \"niveis_acesso\" [Usuário: Beatriz - Ação: <function>]", one per granted
    // function.
    int grantAudits(const QString& nome) {
        return count(QStringLiteral("select count(*) from acessos where descricao starting ?"),
                     {QStringLiteral("Cadastrou registro na tabela \"niveis_acesso\" [Usuário: ") + nome +
                      QStringLiteral(" - Ação: ")});
    }
    // Same prefix count for revokes, matching "Excluiu ação do usuário - Módulo: MIREL - Usuário:
    // Beatriz - Ação: <function>".
    int revokeAudits(const QString& nome) {
        return count(QStringLiteral("select count(*) from acessos where descricao starting ?"),
                     {QStringLiteral("Excluiu ação do usuário - Módulo: MIREL - Usuário: ") + nome +
                      QStringLiteral(" - Ação: ")});
    }
    // Tests pass this value to SenhaUsuario::Confere rather than comparing it to the typed text,
    // so they do not depend on the stored form.
    QString storedPassword(const QString& login) {
        return db()
            .scalar(QStringLiteral("select senha from usuarios where usuario = ?"), {login})
            .toString();
    }

private Q_SLOTS:
    void initTestCase() {
        // The trailing slash is added because Caminho is used as a folder prefix; folder_ lives as
        // long as the test object.
        DM1::Caminho = folder_.path() + QLatin1Char('/');
        DM1::Modulo = QStringLiteral("MIREL");
        db().open(base_.embedded());
        // The registry names must match the strings that cad(), lista() and the locate-box lookup
        // use.
        windows().registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
        windows().registra<TFrmLoc>(QStringLiteral("FrmLoc"));
        windows().registra<TFrmLocReg>(QStringLiteral("FrmLocReg"));
        windows().registra<TFrmCadUsuario>(QStringLiteral("FrmCadUsuario"));
        windows().registra<TFrmUsuarios>(QStringLiteral("FrmUsuarios"));
    }
    // Keeps a pointer to the installed service; every slot reads its recorded texts, messages and
    // scripted answers through ui_.
    void init() { ui_ = &ScriptedUiService::install(); }
    // Hiding both windows after each slot means the next slot starts with neither window showing.
    void cleanup() {
        cad().hide();
        lista().hide();
    }
    void cleanupTestCase() { windows().destroiTodas(); }

    // Runs against a database with no users yet, so this save takes the first-user path.
    void theFirstUserGetsEveryFunction() {
        // The password has spaces around it and the confirmation has none. The save still
        // succeeds, and the later Confere check expects the stored password to match "chave".
        typeNewUser(QStringLiteral("Administrador"), QStringLiteral("admin"), QStringLiteral("  chave "),
                    QStringLiteral("chave"));
        // Preset to true so that the assertion below proves Button1Click cleared it on success.
        DM1::Cancelou = true;
        cad().Button1Click();
        QVERIFY(!DM1::Cancelou);
        QCOMPARE(ui_->texts().size(), 1);
        QVERIFY(
            ui_->texts().first().startsWith(QStringLiteral("ATENÇÃO: aparentemente este é o único usuário")));
        // The notice must state this count, and admin must end up with one niveis_acesso row for
        // each MIREL function.
        const int funcoes =
            count(QStringLiteral("select count(*) from tipo_nivel_acesso where modulo = 'MIREL'"));
        QVERIFY(ui_->texts().first().contains(QStringLiteral("Existem %1 ações").arg(funcoes)));
        QCOMPARE(
            count(QStringLiteral("select count(*) from niveis_acesso n join usuarios u on u.id = n.idusuario "
                                 "where u.usuario = 'admin'")),
            funcoes);
        QVERIFY(SenhaUsuario::Confere(QStringLiteral("chave"), storedPassword(QStringLiteral("admin"))));
        // Every function granted has its audit row.
        QCOMPARE(grantAudits(QStringLiteral("Administrador")), funcoes);
        // Takes the newest audit row for the usuarios table, which is the one written by this
        // save.
        const QString audit =
            db().scalar(QStringLiteral("select first 1 descricao from acessos where descricao starting "
                                       "'Cadastrou registro na tabela \"usuarios\"' order by id desc"))
                .toString();
        QVERIFY(audit.startsWith(
            QStringLiteral("Cadastrou registro na tabela \"usuarios\" [Cadastro de usuários - "
                           "Usuário: Administrador]")));
        // The audit description must not contain the text pbkdf2.
        QVERIFY(!audit.contains(QStringLiteral("pbkdf2")));
    }

    // Each row holds one invalid input and the one exact message expected for it.
    void checks_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("confirmacao");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name") << ""
                                 << "x"
                                 << "ab"
                                 << "ab"
                                 << "Informe o nome do usuário!";
        // A login of only a space counts as missing.
        QTest::newRow("no login") << "X"
                                  << " "
                                  << "ab"
                                  << "ab"
                                  << "Informe o login do usuário!";
        // " a " is three characters long yet still counts as too short, so the surrounding spaces
        // are not counted.
        QTest::newRow("short password") << "X"
                                        << "x"
                                        << " a "
                                        << " a "
                                        << "A senha de usuário deve ter ao menos 2 caracteres!";
        QTest::newRow("no password") << "X"
                                     << "x"
                                     << ""
                                     << ""
                                     << "A senha de usuário deve ter ao menos 2 caracteres!";
        QTest::newRow("mismatch") << "X"
                                  << "x"
                                  << "ab"
                                  << "abc"
                                  << "A senha e sua confirmação devem ser idênticas!";
        // admin exists from the first slot. The expected message ends with a space, and QCOMPARE
        // needs an exact match.
        QTest::newRow("login taken") << "X"
                                     << "admin"
                                     << "ab"
                                     << "ab"
                                     << "Já existe um outro usuário cadastrado com este mesmo login! ";
    }
    // A rejected save must show only its message, leave Cancelou true and add no user row.
    void checks() {
        QFETCH(QString, nome);
        QFETCH(QString, login);
        QFETCH(QString, senha);
        QFETCH(QString, confirmacao);
        QFETCH(QString, message);
        const int before = count(QStringLiteral("select count(*) from usuarios"));
        typeNewUser(nome, login, senha, confirmacao);
        DM1::Cancelou = true;
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList{message});
        QVERIFY(DM1::Cancelou);
        QCOMPARE(count(QStringLiteral("select count(*) from usuarios")), before);
    }

    // admin is reopened for editing. An existing record shows an empty password box, and a save
    // with that box empty must leave the stored password as it was.
    void anEmptyPasswordKeepsTheStoredOne() {
        const QString before = storedPassword(QStringLiteral("admin"));
        const qint64 id =
            db().scalar(QStringLiteral("select id from usuarios where usuario = 'admin'")).toLongLong();
        QVERIFY(cad().editor().openById(id));
        cad().editor().edit();
        cad().show();
        QCOMPARE(cad().findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(), QString());
        set(cad(), QStringLiteral("DBEdit1"), QStringLiteral("Administradora"));
        cad().Button1Click();
        QCOMPARE(storedPassword(QStringLiteral("admin")), before);
        QVERIFY(cad().editor().openById(id));
        cad().editor().edit();
        cad().show();
        set(cad(), QStringLiteral("Edit1"), QStringLiteral("nova"));
        set(cad(), QStringLiteral("Edit2"), QStringLiteral("nova"));
        // Typing "nova" twice replaces the password; the deletion slot later confirms with this
        // same "nova".
        cad().Button1Click();
        QVERIFY(SenhaUsuario::Confere(QStringLiteral("nova"), storedPassword(QStringLiteral("admin"))));
    }

    // Row 0 of the available grid is selected, so ">" grants exactly one function to a user not
    // yet saved.
    void grantingSavesANewUserFirst() {
        typeNewUser(QStringLiteral("Beatriz"), QStringLiteral("bia"), QStringLiteral("bb"),
                    QStringLiteral("bb"));
        auto* available = cad().findChild<QTableView*>(QStringLiteral("DBGrid1"));
        available->selectRow(0);
        try {
            // Any AppError is turned into a test failure carrying its message, instead of aborting
            // the slot.
            cad().SpeedButton1Click();
        } catch (const AppError& e) {
            QFAIL(qPrintable(e.message()));
        }
        // The grant must have saved the user first, which gives it a database id.
        QVERIFY(cad().editor().id() > 0);
        const int funcoes =
            count(QStringLiteral("select count(*) from tipo_nivel_acesso where modulo = 'MIREL'"));
        QCOMPARE(cad().permitidas().count(), 1);
        QCOMPARE(cad().disponiveis().count(), funcoes - 1);
        const QString primeira = cad().permitidas().value(0, QStringLiteral("descricao")).toString();
        QCOMPARE(
            db().scalar(QStringLiteral("select first 1 descricao from acessos order by id desc")).toString(),
            QStringLiteral("Cadastrou registro na tabela \"niveis_acesso\" [Usuário: Beatriz - Ação: ") +
                primeira + QLatin1Char(']'));
        // Grants all the rest: with N MIREL functions the granted list goes from 1 to N, the
        // available list drops to 0, and there are N grant audits in all.
        cad().SpeedButton2Click();
        QCOMPARE(cad().permitidas().count(), funcoes);
        QCOMPARE(cad().disponiveis().count(), 0);
        QCOMPARE(grantAudits(QStringLiteral("Beatriz")), funcoes);
        auto* granted = cad().findChild<QTableView*>(QStringLiteral("DBGrid2"));
        granted->selectRow(0);
        const QString tirada = cad().permitidas().value(0, QStringLiteral("descricao")).toString();
        // Revokes the selected function, leaving N-1 granted and writing a revoke audit for it.
        cad().SpeedButton3Click();
        QCOMPARE(cad().permitidas().count(), funcoes - 1);
        QCOMPARE(
            db().scalar(QStringLiteral("select first 1 descricao from acessos order by id desc")).toString(),
            QStringLiteral("Excluiu ação do usuário - Módulo: MIREL - Usuário: Beatriz - Ação: ") + tirada);
        // Revokes everything left, so the revoke audits total 1 + (N-1) = N. After this bia holds
        // no grants, which the refused-grant slot relies on.
        cad().SpeedButton4Click();
        QCOMPARE(cad().permitidas().count(), 0);
        QCOMPARE(revokeAudits(QStringLiteral("Beatriz")), funcoes);
        QCOMPARE(ui_->texts(), QStringList()); // not the first user: no offer of every function
    }

    // ">" saves a new user first; the password boxes keep what was typed, and confirming afterwards keeps
    // that password.
    void aGrantKeepsThePasswordBoxes() {
        // carla keeps the one function granted here; the locate-box slot reopens her with rows in
        // both grids.
        typeNewUser(QStringLiteral("Carla"), QStringLiteral("carla"), QStringLiteral("cc12"),
                    QStringLiteral("cc12"));
        cad().findChild<QTableView*>(QStringLiteral("DBGrid1"))->selectRow(0);
        cad().SpeedButton1Click();
        QCOMPARE(cad().permitidas().count(), 1);
        QCOMPARE(cad().findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(), QStringLiteral("cc12"));
        QCOMPARE(cad().findChild<QLineEdit*>(QStringLiteral("Edit2"))->text(), QStringLiteral("cc12"));
        cad().Button1Click();
        // A successful confirm closes the window.
        QVERIFY(!cad().isVisible());
        QVERIFY(SenhaUsuario::Confere(QStringLiteral("cc12"), storedPassword(QStringLiteral("carla"))));
    }

    // A letter typed in either grid opens the type-to-locate box on that grid, which moves to the
    // function typed; the box goes with the window.
    void aLetterInTheGridsOpensTheLocateBox_data() {
        // Four rows: each grid, with and without a window manager.
        QTest::addColumn<QString>("grade");
        // Without a window manager the keyboard stays with the window the box opened over.
        QTest::addColumn<bool>("semGerenciador");
        for (const bool sem : {false, true}) {
            QTest::addRow("available%s", sem ? ", no window manager" : "")
                << QStringLiteral("DBGrid1") << sem;
            QTest::addRow("granted%s", sem ? ", no window manager" : "") << QStringLiteral("DBGrid2") << sem;
        }
    }
    void aLetterInTheGridsOpensTheLocateBox() {
        QFETCH(QString, grade);
        QFETCH(bool, semGerenciador);
        const qint64 id =
            db().scalar(QStringLiteral("select id from usuarios where usuario = 'carla'")).toLongLong();
        QVERIFY(cad().editor().openById(id));
        cad().editor().edit();
        cad().show();
        // Both lists hold rows: the one function granted and the rest.
        auto* tabela = cad().findChild<QTableView*>(grade);
        // The model behind the chosen grid, used to pick a target and check where the grid moves.
        ListModel& lista = grade == QStringLiteral("DBGrid1") ? cad().disponiveis() : cad().permitidas();
        // Typed as a user types: its first letters are plain ones.
        const auto plain = [](const QString& text) {
            return text.size() > 3 && text.at(0).isLetter() &&
                   std::all_of(text.begin(), text.begin() + 3, [](QChar c) { return c.unicode() < 128; });
        };
        QString ultima;
        // Scans from the last row upward and stops at the first description that qualifies.
        for (int linha = lista.count() - 1; linha >= 0 && ultima.isEmpty(); --linha) {
            const QString descricao = lista.value(linha, QStringLiteral("descricao")).toString();
            if (plain(descricao))
                ultima = descricao;
        }
        QVERIFY(!ultima.isEmpty());
        // Key clicks go to QGuiApplication::focusWindow, so the test waits until the edit window
        // is really active.
        cad().activateWindow();
        QTRY_VERIFY(cad().isActiveWindow());
        tabela->setFocus();
        // The keys go where the keyboard sends them: to the focus of the active window.
        QTest::keyClick(QGuiApplication::focusWindow(), ultima.at(0).toLatin1());
        auto& box = windows().get<TFrmLocReg>(QStringLiteral("FrmLocReg"));
        QVERIFY(box.isVisible());
        QCOMPARE(box.Grade.data(), tabela);
        QCOMPARE(box.Edit1->text(), QString(ultima.at(0)));
        // Without a window manager the keyboard stays on the edit window; otherwise focus must
        // move to the box's search box.
        if (semGerenciador) {
            cad().activateWindow();
            QTRY_VERIFY(cad().isActiveWindow());
        } else {
            QTRY_COMPARE(QApplication::focusWidget(), box.Edit1);
        }
        // Wherever the keyboard is, the next keys go on in the box's search box.
        for (int i = 1; i < 3; ++i)
            QTest::keyClick(QGuiApplication::focusWindow(), ultima.at(i).toLatin1());
        // Either way, the second and third letters must land in the box's search box.
        QCOMPARE(box.Edit1->text(), ultima.left(3));
        // Setting the full text must move the grid's current row to the matching description.
        box.Edit1->setText(ultima);
        QCOMPARE(lista.value(tabela->currentIndex().row(), QStringLiteral("descricao")).toString(), ultima);
        // Enter there closes the box, and nothing of the window behind it.
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
        QVERIFY(!box.isVisible());
        QVERIFY(cad().isVisible());
        // Closing the edit window must leave the box hidden and without a parent.
        cad().Button2Click();
        QVERIFY(!box.isVisible());
        QVERIFY(box.parent() == nullptr);
    }

    // A grant the database refuses takes its audit rows and the other grants of the same click with it.
    void aRefusedGrantLeavesNoAuditRow() {
        const qint64 id =
            db().scalar(QStringLiteral("select id from usuarios where usuario = 'bia'")).toLongLong();
        QVERIFY(cad().editor().openById(id));
        cad().editor().edit();
        cad().show();
        // Picks the fourth MIREL function by description as the one the database will refuse.
        const qint64 recusada =
            db().scalar(
                    QStringLiteral("select first 1 skip 3 id from tipo_nivel_acesso where modulo = 'MIREL' "
                                   "order by descricao"))
                .toLongLong();
        db().exec(QStringLiteral("create exception e_concessao 'recusada'"));
        // The before-insert trigger raises the exception only for that one function, so the
        // refusal happens partway through the batch.
        db().exec(QStringLiteral("create trigger recusa_concessao for niveis_acesso before insert as begin "
                                 "if (new.idnivelacesso = %1) then exception e_concessao; end")
                      .arg(recusada));
        const int audits = grantAudits(QStringLiteral("Beatriz"));
        // Granting everything must throw. Afterwards bia must have no grant rows and no new grant
        // audits, so the grants and audits written before the refusal are undone too.
        QVERIFY_THROWS_EXCEPTION(AppError, cad().SpeedButton2Click());
        QCOMPARE(count(QStringLiteral("select count(*) from niveis_acesso where idusuario = ?"), {id}), 0);
        QCOMPARE(grantAudits(QStringLiteral("Beatriz")), audits);
        db().exec(QStringLiteral("drop trigger recusa_concessao"));
    }

    void theListRefusesNewUsersWithoutAnInstitution() {
        // With no active institution, the new-user button must refuse and show the message.
        DM1::IDUsuario =
            db().scalar(QStringLiteral("select id from usuarios where usuario = 'admin'")).toInt();
        DM1::IDInstituicao = 0;
        lista().show();
        lista().ToolButton1Click();
        QCOMPARE(ui_->texts(),
                 QStringList{"É necessário definir uma instituição ativa antes de fazer novos cadastros!"});
    }

    // Sorting by NOME, then USUARIO, then NOME again moves NOME to the front without repeating it.
    // Row 0 is admin, whose name, Administradora, sorts before Beatriz and Carla.
    void titleClicksSortWithTheLastClickedFirst() {
        lista().show();
        lista().sortBy(QStringLiteral("NOME"));
        lista().sortBy(QStringLiteral("USUARIO"));
        lista().sortBy(QStringLiteral("NOME"));
        QCOMPARE(lista().sortFields(), QStringList({"NOME", "USUARIO"}));
        QCOMPARE(lista().list().value(0, QStringLiteral("usuario")).toString(), QStringLiteral("admin"));
    }

    void deletingAUserAsksThePasswordThenTheQuestion() {
        // ConfirmaAcao set to true means deletion first asks for the logged user's password.
        DM1::ConfirmaAcao = true;
        DM1::NomeUsuario = QStringLiteral("admin");
        DM1::IDUsuario =
            db().scalar(QStringLiteral("select id from usuarios where usuario = 'admin'")).toInt();
        lista().show();
        const int row = lista().list().locate(QStringLiteral("usuario"), QStringLiteral("bia"));
        lista().grid()->selectRow(row);
        // The scripted modal types "nova", admin's password since the earlier slot, into the
        // password dialog, confirms it and returns the dialog's result.
        ui_->onModal([](QDialog& dialog) -> int {
            dialog.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("nova"));
            static_cast<TFrmConfirmaSenha&>(dialog).Button1Click();
            return dialog.result();
        });
        // The next question is answered Sim, so the deletion goes ahead.
        ui_->answer(UiService::Resposta::Sim);
        lista().ToolButton3Click();
        QCOMPARE(ui_->messages().last().text, QStringLiteral("Confirma a exclusão do usuário \"Beatriz\"?"));
        // The question must default to Nao.
        QCOMPARE(ui_->messages().last().defaultButton, UiService::Resposta::Nao);
        QCOMPARE(count(QStringLiteral("select count(*) from usuarios where usuario = 'bia'")), 0);
        QCOMPARE(
            db().scalar(QStringLiteral("select first 1 descricao from acessos order by id desc")).toString(),
            QStringLiteral("Excluiu usuário - Módulo: MIREL - Usuário: Beatriz"));
    }

private:
    // Removed along with its files when the test object is destroyed.
    QTemporaryDir folder_;
    TestDatabase base_;
    TDM dm_;
    // Set in init before each slot.
    ScriptedUiService* ui_ = nullptr;
};

// Builds the application object and runs the slots; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestUsuarios)
#include "tst_Usuarios.moc"
