/*
 * Drives the employee list and edit windows against a real embedded database and checks what users
 * see and what ends up stored. Each slot builds its rows with the helpers, works the registered
 * windows through their buttons and boxes, and reads the result back with SQL. Dialogs and message
 * boxes go through a scripted UI service, whose answers and modal handlers must be queued before
 * the click that raises them. Windows stay alive across tests: `cleanup` hides them, and `equipe`
 * or a `delete` puts the table back in a known state. A second `terminalB` connection stands in
 * for a concurrent user.
 */
#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/dialogs/FrmLoc.h"
#include "core/dialogs/FrmLocReg.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/WindowRegistry.h"
#include "registries/ContasBancarias.h"
#include "registries/FrmCadContaFuncionario.h"
#include "registries/FrmCadFuncionario.h"
#include "registries/FrmFuncionarios.h"
#include "tests/support/GravacaoConcorrente.h"
#include "tests/support/RegistrosLidos.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// Three distinct CPFs, one for each employee of `equipe`; the list-order test hands Bruno's and
// Carla's to each other, so that sorting by CPF gives a different order from sorting by name.
const QString cpfAna = QStringLiteral("529.982.247-25");
const QString cpfBruno = QStringLiteral("111.444.777-35");
const QString cpfCarla = QStringLiteral("123.456.789-09");

using CadFuncionarioConcorrente = GravacaoConcorrente<TFrmCadFuncionario>;

} // namespace

// Shared state: `instituicao_` and `outra_` hold the two institutions made once in `initTestCase`;
// `ana_` and `bruno_` are refreshed by every call to `equipe`.
class TestFuncionarios : public QObject {
    Q_OBJECT

private:
    // Every helper reads and writes through this connection, the one the windows use too.
    Database& db() { return DM->ZConnection1; }
    WindowRegistry& windows() { return WindowRegistry::instance(); }
    // Windows are looked up by the names registered in `initTestCase`, so the same instance is
    // reused from test to test.
    TFrmFuncionarios& lista() { return windows().get<TFrmFuncionarios>(QStringLiteral("FrmFuncionarios")); }
    // The downcast holds only because `initTestCase` registers `CadFuncionarioConcorrente` under
    // this name; through it tests reach the `entreChecagemEGravacao` hook.
    CadFuncionarioConcorrente& cad() {
        return static_cast<CadFuncionarioConcorrente&>(
            windows().get<TFrmCadFuncionario>(QStringLiteral("FrmCadFuncionario")));
    }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    // Description of the most recent audit row, used to check what a save, restore or delete
    // recorded.
    QString lastAudit() { return SessaoTeste::ultimoAcesso(db()); }
    // Counts every row, deleted ones and other institutions' included, so a test sees any insert
    // at all.
    int total() { return scalar(QStringLiteral("select count(*) from funcionarios")).toInt(); }
    qint64 funcionario(int codigo, const QString& nome, const QVariant& cpf = {}, int status = 1,
                       qint64 instituicao = 0) {
        // An `instituicao` of zero or less means the session's institution. The new id comes back
        // through `returning`. A default `status` of 1 is active and 0 is deleted; the default
        // `cpf` inserts null.
        return scalar(QStringLiteral(
                          "insert into funcionarios (idinstituicao, codigo, nome, cpf, status) values "
                          "(?, ?, ?, ?, ?) returning id"),
                      {instituicao > 0 ? instituicao : instituicao_, codigo, nome, cpf, status})
            .toLongLong();
    }
    // Ana (active), Bruno (deleted) and, in the other institution, Carla.
    void equipe() {
        // All rows go first, so every test that calls this starts from the same three employees,
        // whatever the previous test left behind.
        db().exec(QStringLiteral("delete from funcionarios"));
        ana_ = funcionario(1, QStringLiteral("Ana"), cpfAna);
        bruno_ = funcionario(2, QStringLiteral("Bruno"), cpfBruno, 0);
        funcionario(3, QStringLiteral("Carla"), cpfCarla, 1, outra_);
    }
    // The edit window on a new employee, as New opens it.
    void novo(const QString& codigo, const QString& nome, const QString& cpf = {}) {
        // Opens the editor on an empty record and stamps the session's institution on it before
        // the window shows. `DBEdit1`, `DBEdit2` and `DBEdit4` are the code, name and CPF boxes.
        cad().editor().openEmpty();
        cad().editor().setValue(QStringLiteral("idinstituicao"), DM1::IDInstituicao);
        cad().show();
        cad().DBEdit1->setText(codigo);
        cad().DBEdit2->setText(nome);
        cad().DBEdit4->setText(cpf);
    }
    void altera(qint64 id) {
        // Loads the stored row and switches the editor to edit mode before showing it, which is
        // how a stored employee is reopened.
        QVERIFY(cad().editor().openById(id));
        cad().editor().edit();
        cad().show();
    }

private Q_SLOTS:
    // The database has to be open before `SessaoTeste::abre` can create the session's institution
    // in it. The second institution, code 2, gives every isolation check a neighbour to leak from.
    void initTestCase() {
        db().open(base_.embedded());
        instituicao_ = SessaoTeste::abre(db(), folder_.path());
        outra_ = SessaoTeste::instituicao(db(), 2, QStringLiteral("Câmara Municipal"));
        // Registration by name lets `WindowRegistry::get` build and reuse each window. The edit
        // window is registered as its concurrent subclass so that `cad` can downcast it.
        windows().registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
        windows().registra<TFrmLoc>(QStringLiteral("FrmLoc"));
        windows().registra<TFrmLocReg>(QStringLiteral("FrmLocReg"));
        windows().registra<TFrmFuncionarios>(QStringLiteral("FrmFuncionarios"));
        windows().registra<CadFuncionarioConcorrente>(QStringLiteral("FrmCadFuncionario"));
        windows().registra<TFrmCadContaFuncionario>(QStringLiteral("FrmCadContaFuncionario"));
    }
    void init() {
        // A fresh scripted UI for each test, so no answers or recorded messages carry over.
        ui_ = &ScriptedUiService::install();
        // Off by default; the delete test turns it on to get the password step.
        DM1::ConfirmaAcao = false;
        DM1::IDInstituicao = int(instituicao_);
    }
    void cleanup() {
        // Both windows are hidden so that the next test starts with them closed.
        for (const QString& name : {QStringLiteral("FrmCadFuncionario"), QStringLiteral("FrmFuncionarios")})
            windows().janela(name).hide();
        // Fails a test that queued an answer or modal handler it never used.
        QCOMPARE(ui_->pending(), 0);
    }
    void cleanupTestCase() { windows().destroiTodas(); }

    // Row "deleted count": codes 1 and 3 are active and 8 is deleted, so the proposal is 9.
    // Deleted codes count toward the highest. The code 70 inserted in the other institution never
    // shows up in any row ("first" still proposes 1).
    void newProposesTheNextCodeDeletedIncluded_data() {
        QTest::addColumn<QList<int>>("ativos");
        QTest::addColumn<QList<int>>("excluidos");
        QTest::addColumn<QString>("proposto");
        QTest::newRow("first") << QList<int>{} << QList<int>{} << "1";
        QTest::newRow("after the highest") << QList<int>{1, 3} << QList<int>{} << "4";
        QTest::newRow("deleted count") << QList<int>{1, 3} << QList<int>{8} << "9";
    }
    void newProposesTheNextCodeDeletedIncluded() {
        QFETCH(QList<int>, ativos);
        QFETCH(QList<int>, excluidos);
        QFETCH(QString, proposto);
        db().exec(QStringLiteral("delete from funcionarios"));
        funcionario(70, QStringLiteral("De outra instituição"), {}, 1, outra_);
        for (int codigo : ativos)
            funcionario(codigo, QStringLiteral("Ativo %1").arg(codigo));
        for (int codigo : excluidos)
            funcionario(codigo, QStringLiteral("Excluído %1").arg(codigo), {}, 0);
        QString mostrado;
        // These checks run while the edit window is open as a modal, the only moment when the
        // proposed code and the fresh state of the window can be seen.
        ui_->onModal(ScriptedUiService::checked([this, &mostrado](QDialog&) {
            mostrado = cad().DBEdit1->text();
            QCOMPARE(cad().windowTitle(), QStringLiteral("Cadastro de funcionários"));
            QCOMPARE(cad().PageControl1->currentIndex(), 0);
            QCOMPARE(cad().EditSexo->text(), QString());
            QCOMPARE(cad().ComboBox1->currentIndex(), -1);
        }));
        // The list's New button, which opens the edit window for a new employee as a modal.
        lista().ToolButton1Click();
        QCOMPARE(mostrado, proposto);
    }

    // `resposta` is the answer queued for the single question the row expects; empty means no
    // question is asked. `gravado` says whether a new row is stored.
    void gravar_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<bool>("gravado");
        QTest::newRow("no code") << ""
                                 << "X"
                                 << ""
                                 << "" << QStringList{"Informe o código do funcionário!"} << false;
        QTest::newRow("no name") << "10"
                                 << "  "
                                 << ""
                                 << "" << QStringList{"Informe o nome do funcionário!"} << false;
        QTest::newRow("code of an active employee")
            << "1"
            << "Novo"
            << ""
            << "Nao"
            << QStringList{"Este código já foi utilizado para o funcionário \"Ana\"! Gerar novo código?"}
            << false;
        // A deleted employee's code is taken again on save, even though a proposed code counts it.
        QTest::newRow("code of a deleted employee") << "2"
                                                    << "Novo"
                                                    << ""
                                                    << "" << QStringList{} << true;
        QTest::newRow("name of an active employee")
            << "11"
            << "Ana"
            << ""
            << "" << QStringList{"Funcionário já cadastrado!"} << false;
        QTest::newRow("name of a deleted employee") << "12"
                                                    << "Bruno"
                                                    << ""
                                                    << "" << QStringList{} << true;
        QTest::newRow("CPF of an active employee")
            << "13"
            << "Novo" << cpfAna << ""
            << QStringList{"Este CPF ja foi cadastrado anteriormente para o funcionário \"Ana\"!"} << false;
        QTest::newRow("code and name of another institution's employee") << "3"
                                                                         << "Carla"
                                                                         << ""
                                                                         << "" << QStringList{} << true;
        QTest::newRow("CPF of another institution's employee")
            << "14"
            << "Novo" << cpfCarla << "" << QStringList{} << true;
        // Saving asks nothing about a non-CPF document; the foreign-document question belongs to
        // leaving the box (`theCpfBoxOnLeaving`).
        QTest::newRow("a document that is not a CPF") << "15"
                                                      << "Novo"
                                                      << "A-12'3"
                                                      << "" << QStringList{} << true;
        // Answering No to the restore still saves a new row, one that shares the CPF with the
        // deleted Bruno.
        QTest::newRow("CPF of a deleted employee, not restored")
            << "16"
            << "Novo" << cpfBruno << "Nao"
            << QStringList{"ATENÇÃO: existe um cadastro, \"excluido\" anteriormente, com este mesmo CPF para "
                           "o "
                           "funcionário \"Bruno\"! É aconselhável fazer o restauro deste cadastro caso o "
                           "funcionário "
                           "seja o mesmo!\r\n\r\nRestaurar o cadastro anterior?"}
            << true;
    }
    void gravar() {
        QFETCH(QString, codigo);
        QFETCH(QString, nome);
        QFETCH(QString, cpf);
        QFETCH(QString, resposta);
        QFETCH(QStringList, mensagens);
        QFETCH(bool, gravado);
        // `equipe` runs before `total` is read, so `antes` is always three rows.
        equipe();
        const int antes = total();
        if (!resposta.isEmpty())
            ui_->answer(resposta == QStringLiteral("Sim") ? UiService::Resposta::Sim
                                                          : UiService::Resposta::Nao);
        novo(codigo, nome, cpf);
        // Set beforehand so that its turning false proves the window reported a save.
        DM1::Cancelou = true;
        // `Button1Click` is the window's confirm: it runs the checks, then saves and closes.
        cad().Button1Click();
        QCOMPARE(ui_->texts(), mensagens);
        QCOMPARE(total(), antes + (gravado ? 1 : 0));
        QCOMPARE(DM1::Cancelou, !gravado);
        // A refused save leaves the window open on its first page; a good one closes it.
        QCOMPARE(cad().isVisible(), !gravado);
        if (gravado) {
            QCOMPARE(
                scalar(QStringLiteral("select cpf from funcionarios where id = ?"), {cad().editor().id()})
                    .toString(),
                cpf);
            QCOMPARE(lastAudit(),
                     QStringLiteral("Cadastrou registro na tabela \"funcionarios\" [Funcionários - ") + nome +
                         QLatin1Char(']'));
        } else {
            QCOMPARE(cad().PageControl1->currentIndex(), 0);
        }
    }

    // Answering Yes to "Gerar novo código?" only replaces the code in the box and puts the focus
    // there; nothing is written until the user confirms a second time.
    void aNewCodeIsOfferedAndTheUserConfirmsAgain() {
        equipe();
        novo(QStringLiteral("1"), QStringLiteral("Daniel"));
        ui_->answer(UiService::Resposta::Sim);
        cad().Button1Click();
        QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Sim);
        // The highest code of the institution, the deleted Bruno's included, plus one.
        QCOMPARE(cad().DBEdit1->text(), QStringLiteral("3"));
        QCOMPARE(cad().focusWidget(), cad().DBEdit1);
        QCOMPARE(scalar(QStringLiteral("select count(*) from funcionarios where nome = 'Daniel'")).toInt(),
                 0);
        cad().Button1Click();
        QCOMPARE(scalar(QStringLiteral("select codigo from funcionarios where nome = 'Daniel'")).toInt(), 3);
    }

    // The "code" row collides on code 80 and answers No to the new-code question; the "name" row
    // collides on the name "Disputada" under code 81 and gets no question at all.
    void anotherTerminalTakingTheCodeOrNameGetsTheCheck_data() {
        QTest::addColumn<int>("codigoDoOutro");
        QTest::addColumn<QString>("nomeDoOutro");
        QTest::addColumn<QString>("message");
        QTest::newRow("code") << 80 << "Terminal B"
                              << "Este código já foi utilizado para o funcionário \"Terminal B\"! Gerar novo "
                                 "código?";
        QTest::newRow("name") << 81 << "Disputada"
                              << "Funcionário já cadastrado!";
    }
    void anotherTerminalTakingTheCodeOrNameGetsTheCheck() {
        QFETCH(int, codigoDoOutro);
        QFETCH(QString, nomeDoOutro);
        QFETCH(QString, message);
        equipe();
        // A second connection to the same embedded database, acting as another terminal.
        Database outro(QStringLiteral("terminalB"));
        outro.open(base_.embedded());
        novo(QStringLiteral("80"), QStringLiteral("Disputada"));
        // Runs after this window's checks have passed and before its write, so the other
        // terminal's row shows up only once the checks can no longer see it.
        cad().entreChecagemEGravacao = [&] {
            outro.exec(
                QStringLiteral("insert into funcionarios (idinstituicao, codigo, nome) values (?, ?, ?)"),
                {instituicao_, codigoDoOutro, nomeDoOutro});
        };
        // Only the code message is a question that needs an answer.
        if (message.endsWith(QLatin1Char('?')))
            ui_->answer(UiService::Resposta::Nao);
        DM1::Cancelou = true;
        cad().Button1Click();
        // The check's own message instead of the database's, nothing of this window written.
        QCOMPARE(ui_->texts(), QStringList{message});
        QVERIFY(cad().isVisible());
        QVERIFY(DM1::Cancelou);
        // The one row is the other terminal's: nothing of this window was inserted.
        QCOMPARE(scalar(QStringLiteral("select count(*) from funcionarios where codigo in (80, 81)")).toInt(),
                 1);
        // No audit row was written for the failed save.
        QCOMPARE(scalar(QStringLiteral("select count(*) from acessos where descricao like "
                                       "'%[Funcionários - Disputada]'"))
                     .toInt(),
                 0);
        // With the other row in view the checks hold; a free code and name then save.
        cad().DBEdit1->setText(QStringLiteral("82"));
        cad().DBEdit2->setText(QStringLiteral("Livre"));
        cad().Button1Click();
        QVERIFY(!cad().isVisible());
        QVERIFY(!DM1::Cancelou);
    }

    // A save meeting the row held by another terminal's unfinished change waits a bounded time, then says
    // so and keeps the window open with what was typed; once the other ends, the same save goes through.
    void aSaveOfARowAnotherTerminalHoldsSaysSoAndKeepsTheTyping() {
        // The other terminal's transaction keeps its uncommitted update of Ana's row open, so this
        // window's save meets a row that is held.
        equipe();
        Database outro(QStringLiteral("terminalB"));
        outro.open(base_.embedded());
        outro.beginTransaction();
        outro.exec(QStringLiteral("update funcionarios set nome = 'Ana Maria' where id = ?"), {ana_});
        altera(ana_);
        // `DBEdit5` is looked up by name; the stored column it changes is `rg`.
        auto* rg = cad().findChild<QLineEdit*>(QStringLiteral("DBEdit5"));
        QVERIFY(rg != nullptr);
        rg->setText(QStringLiteral("12345"));
        DM1::Cancelou = true;
        cad().Button1Click();
        QCOMPARE(ui_->texts(),
                 QStringList{QStringLiteral("Outro terminal está alterando este mesmo registro. "
                                            "Aguarde um instante e confirme novamente.")});
        QVERIFY(cad().isVisible());
        QVERIFY(DM1::Cancelou);
        QCOMPARE(rg->text(), QStringLiteral("12345"));
        // Committing ends the other transaction; the next click finds the row free.
        outro.commit();
        cad().Button1Click();
        QVERIFY(!cad().isVisible());
        // "Ana Maria" comes from the other terminal and "12345" from this window. The save wrote
        // only the changed RG, not the name it loaded before the commit.
        QCOMPARE(scalar(QStringLiteral("select nome || '/' || rg from funcionarios where id = ?"), {ana_})
                     .toString(),
                 QStringLiteral("Ana Maria/12345"));
    }

    // A closed edit window ends the transactions of its grids (accounts, pictures): none is left open on the
    // server, holding back the cleanup of the shared database.
    void aClosedWindowHoldsNoTransaction() {
        equipe();
        altera(ana_);
        // `Button2Click` is the window's cancel.
        cad().Button2Click();
        QCOMPARE(SessaoTeste::transacoesAbertas(db()), 0);
    }

    void aDeletedEmployeeWithTheCpfIsRestoredWithTheWindowsData() {
        equipe();
        // Bruno, deleted, gets stored values that the restore must either keep or overwrite.
        db().exec(QStringLiteral("update funcionarios set emfolha = 'True', datacadastro = '2020-01-02', "
                                 "telefone = '(41) 1111 2222' where id = ?"),
                  {bruno_});
        lista().show();
        const int antes = total();
        // All of this runs inside the modal edit window opened by the list's New button. The
        // restore question comes from the `Button1Click` at the end and is answered by the Yes
        // queued below.
        ui_->onModal(ScriptedUiService::checked([this](QDialog&) {
            cad().DBEdit2->setText(QStringLiteral("Bruno Silva"));
            cad().DBEdit4->setText(cpfBruno);
            QTest::keyClick(cad().EditSexo, Qt::Key_M);
            cad().ComboBox1->setCurrentIndex(1);
            // The box is cleared so that an empty window value meets a stored one.
            cad().DBEdit15->clear();
            cad().Button1Click();
        }));
        ui_->answer(UiService::Resposta::Sim);
        DM1::Cancelou = true;
        lista().ToolButton1Click();
        QCOMPARE(ui_->texts().size(), 1);
        QVERIFY(ui_->texts().first().startsWith(QStringLiteral("ATENÇÃO: existe um cadastro")));
        QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Sim);
        QCOMPARE(total(), antes);
        QVERIFY(!cad().isVisible());
        QVERIFY(DM1::Cancelou); // a quick add gets no new row
        QSqlQuery row =
            db().exec(QStringLiteral("select status, idinstituicao, nome, codigo, sexo, idestadocivil, "
                                     "telefone, emfolha, datacadastro from funcionarios where id = ?"),
                      {bruno_});
        QVERIFY(row.next());
        // Status 1 means Bruno is active again in his own row. Name, sex and marital status come
        // from the window; the window's empty telephone replaces the stored one, while `emfolha`
        // and `datacadastro` keep their stored values.
        QCOMPARE(row.value(0).toInt(), 1);
        QCOMPARE(row.value(1).toLongLong(), instituicao_);
        QCOMPARE(row.value(2).toString(), QStringLiteral("Bruno Silva"));
        // Ana holds 1 and Bruno 2, so the window proposed 3.
        QCOMPARE(row.value(3).toInt(), 3); // the code the window proposed
        QCOMPARE(row.value(4).toString(), QStringLiteral("M"));
        // Index 1 of the marital-status box is stored as id 1.
        QCOMPARE(row.value(5).toInt(), 1);
        QVERIFY(row.value(6).isNull());
        QCOMPARE(row.value(7).toString(), QStringLiteral("True"));
        QCOMPARE(row.value(8).toDate(), QDate(2020, 1, 2));
        QCOMPARE(lastAudit(), QStringLiteral("Restaurou o cadastro do funcionário \"Bruno Silva\""));
        // The list ends up on the restored row.
        QCOMPARE(lista().currentId(), bruno_);
    }

    void aStoredEmployeeIsRefusedTheRestore() {
        equipe();
        // Opened with Alterar.
        altera(ana_);
        cad().DBEdit4->setText(cpfBruno);
        cad().Button1Click();
        QCOMPARE(ui_->texts(),
                 QStringList{"Este CPF ja foi cadastrado anteriormente para o funcionário \"Bruno\"!"});
        QCOMPARE(cad().focusWidget(), cad().DBEdit4);
        QCOMPARE(scalar(QStringLiteral("select status from funcionarios where id = ?"), {bruno_}).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("select cpf from funcionarios where id = ?"), {ana_}).toString(),
                 cpfAna);
        cad().hide();
        // Saved by the bank page's Adicionar before the CPF was typed.
        ui_->clear();
        novo(QStringLiteral("20"), QStringLiteral("Eva"));
        // `Adicionar` stores the employee before it opens the account dialog. Rejecting that
        // dialog leaves Eva saved (`eva > 0`) but with no account.
        ui_->onModal(ScriptedUiService::reject);
        cad().contas().Adicionar();
        const qint64 eva = cad().editor().id();
        QVERIFY(eva > 0);
        cad().DBEdit4->setText(cpfBruno);
        DM1::Cancelou = true;
        cad().Button1Click();
        QCOMPARE(ui_->texts(),
                 QStringList{"Este CPF ja foi cadastrado anteriormente para o funcionário \"Bruno\"!"});
        QVERIFY(DM1::Cancelou);
        // Ana and Eva are the active ones: Bruno stayed deleted and no restore happened.
        QCOMPARE(
            scalar(QStringLiteral("select count(*) from funcionarios where status = 1 and idinstituicao = ?"),
                   {instituicao_})
                .toInt(),
            2);
    }

    void theNameNeverHoldsAnApostrophe() {
        equipe();
        novo(QStringLiteral("30"), QString());
        // Typed and pasted apostrophes both become an acute accent (U+00B4) in the name box, and
        // that is how the name is stored.
        QTest::keyClicks(cad().DBEdit2, QStringLiteral("Joana D'Avila"));
        QCOMPARE(cad().DBEdit2->text(), QStringLiteral("Joana D´Avila"));
        cad().DBEdit2->clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("Maria D'Arc"));
        cad().DBEdit2->paste();
        QCOMPARE(cad().DBEdit2->text(), QStringLiteral("Maria D´Arc"));
        cad().Button1Click();
        QCOMPARE(scalar(QStringLiteral("select nome from funcionarios where codigo = 30")).toString(),
                 QStringLiteral("Maria D\u00B4Arc"));
    }

    // The box takes M and F in either case, as typed with or without Shift; other keys change nothing.
    void theSexBoxTakesEitherCase_data() {
        QTest::addColumn<char>("tecla");
        QTest::addColumn<int>("modificadores");
        QTest::addColumn<QString>("mostra");
        QTest::newRow("m") << 'm' << int(Qt::NoModifier) << QStringLiteral("Masculino");
        QTest::newRow("Shift+M") << 'M' << int(Qt::ShiftModifier) << QStringLiteral("Masculino");
        QTest::newRow("f") << 'f' << int(Qt::NoModifier) << QStringLiteral("Feminino");
        QTest::newRow("Shift+F") << 'F' << int(Qt::ShiftModifier) << QStringLiteral("Feminino");
        QTest::newRow("Ctrl+M") << 'm' << int(Qt::ControlModifier) << QString();
        QTest::newRow("x") << 'x' << int(Qt::NoModifier) << QString();
    }
    void theSexBoxTakesEitherCase() {
        QFETCH(char, tecla);
        QFETCH(int, modificadores);
        QFETCH(QString, mostra);
        equipe();
        novo(QStringLiteral("32"), QStringLiteral("Caio"));
        // Each key goes to the box on its own. Ctrl+M and "x" leave it empty, just as it starts.
        QTest::keyClick(cad().EditSexo, tecla, Qt::KeyboardModifiers(modificadores));
        QCOMPARE(cad().EditSexo->text(), mostra);
        cad().Button1Click();
        // The stored value is the first letter of what the box shows: "Masculino" gives "M". An
        // empty box stores null, which `coalesce` turns into the empty string that `left(1)` of an
        // empty `mostra` gives.
        QCOMPARE(scalar(QStringLiteral("select coalesce(sexo, '') from funcionarios where codigo = 32")),
                 QVariant(mostra.left(1)));
    }

    // Every date box of the window takes digits only, into the date's mask.
    void theDateBoxesAreMasked() {
        // Nothing is saved here, so no `equipe` is needed.
        novo(QStringLiteral("33"), QStringLiteral("Dora"));
        for (QLineEdit* data : {cad().DBEdit3, cad().DBEdit9, cad().DBEdit20, cad().DBEdit22}) {
            QCOMPARE(data->inputMask(), QStringLiteral("00/00/0000"));
            data->clear();
            data->setCursorPosition(0);
            // Letters are dropped and the digits fill the mask in order: "15032025" becomes
            // "15/03/2025". The cursor is put at the start so that filling begins with the first
            // slot.
            QTest::keyClicks(data, QStringLiteral("a1b5c0d32025"));
            QCOMPARE(data->text(), QStringLiteral("15/03/2025"));
        }
    }

    void sexAndMaritalStatusAreStoredAndShownAgain() {
        equipe();
        novo(QStringLiteral("31"), QStringLiteral("Fábio"));
        // F shows "Feminino"; X changes nothing; M then replaces it. The last accepted key wins.
        QTest::keyClick(cad().EditSexo, Qt::Key_F);
        QCOMPARE(cad().EditSexo->text(), QStringLiteral("Feminino"));
        QTest::keyClick(cad().EditSexo, Qt::Key_X);
        QTest::keyClick(cad().EditSexo, Qt::Key_M, Qt::NoModifier);
        QCOMPARE(cad().EditSexo->text(), QStringLiteral("Masculino"));
        // Index 4 is stored as id 4, which the `cfuncionarios` view shows as "Viúvo(a)".
        cad().ComboBox1->setCurrentIndex(4);
        cad().Button1Click();
        const qint64 id = cad().editor().id();
        QSqlQuery row =
            db().exec(QStringLiteral("select f.sexo, f.idestadocivil, c.estadocivil from funcionarios f join "
                                     "cfuncionarios c on c.id = f.id where f.id = ?"),
                      {id});
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), QStringLiteral("M"));
        QCOMPARE(row.value(1).toInt(), 4);
        QCOMPARE(row.value(2).toString(), QStringLiteral("Viúvo(a)"));
        // Reopening the stored row puts both values back in their boxes.
        altera(id);
        QCOMPARE(cad().EditSexo->text(), QStringLiteral("Masculino"));
        QCOMPARE(cad().ComboBox1->currentText(), QStringLiteral("Viúvo(a)"));
        cad().hide();
        // None chosen: no sex, marital status -1.
        novo(QStringLiteral("32"), QStringLiteral("Gil"));
        cad().Button1Click();
        row = db().exec(QStringLiteral("select sexo, idestadocivil from funcionarios where codigo = 32"));
        QVERIFY(row.next());
        QVERIFY(row.value(0).isNull());
        QCOMPARE(row.value(1).toInt(), -1);
    }

    // A marital status the user never chose is not written: a stored employee without one keeps none,
    // and the audit row of the change lists only what changed.
    void anUntouchedMaritalStatusIsNotWritten() {
        equipe();
        altera(ana_);
        // Ana was inserted with no marital status, so the box opens with nothing selected.
        QCOMPARE(cad().ComboBox1->currentIndex(), -1);
        auto* rg = cad().findChild<QLineEdit*>(QStringLiteral("DBEdit5"));
        QVERIFY(rg != nullptr);
        rg->setText(QStringLiteral("998877"));
        cad().Button1Click();
        QVERIFY(!cad().isVisible());
        QVERIFY(
            scalar(QStringLiteral("select idestadocivil from funcionarios where id = ?"), {ana_}).isNull());
        QCOMPARE(scalar(QStringLiteral("select rg from funcionarios where id = ?"), {ana_}).toString(),
                 QStringLiteral("998877"));
        // The audit of the change names the RG field and not the untouched marital status.
        QVERIFY2(lastAudit().contains(QStringLiteral("Campo: RG")), qPrintable(lastAudit()));
        QVERIFY2(!lastAudit().contains(QStringLiteral("IDESTADOCIVIL"), Qt::CaseInsensitive),
                 qPrintable(lastAudit()));
        // Chosen afterwards, it is written.
        altera(ana_);
        // Index 2 is stored as id 2.
        cad().ComboBox1->setCurrentIndex(2);
        cad().Button1Click();
        QCOMPARE(
            scalar(QStringLiteral("select idestadocivil from funcionarios where id = ?"), {ana_}).toInt(), 2);
    }

    // `existente` opens a stored employee whose CPF is "EST-1" instead of a new one. `pergunta`
    // says whether the foreign-document question must come up, and `mostrado` is the box's text
    // afterwards.
    void theCpfBoxOnLeaving_data() {
        QTest::addColumn<bool>("existente");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<bool>("pergunta");
        // The surrounding spaces are trimmed and eleven digits are shown with the CPF mask.
        QTest::newRow("valid digits") << false << " 39053344705 "
                                      << ""
                                      << "390.533.447-05" << false;
        QTest::newRow("foreign, yes") << false << "X-99"
                                      << "Sim"
                                      << "X-99" << true;
        QTest::newRow("foreign, no") << false << "X-99"
                                     << "Nao"
                                     << "X-99" << true;
        // A stored non-CPF that the user leaves unchanged is not asked about again.
        QTest::newRow("stored, unchanged") << true << "EST-1"
                                           << ""
                                           << "EST-1" << false;
        QTest::newRow("stored, changed") << true << "EST-2"
                                         << "Sim"
                                         << "EST-2" << true;
    }
    void theCpfBoxOnLeaving() {
        QFETCH(bool, existente);
        QFETCH(QString, digitado);
        QFETCH(QString, resposta);
        QFETCH(QString, mostrado);
        QFETCH(bool, pergunta);
        equipe();
        if (existente)
            altera(funcionario(40, QStringLiteral("Estrangeiro"), QStringLiteral("EST-1")));
        else
            novo(QStringLiteral("41"), QStringLiteral("Hugo"));
        if (!resposta.isEmpty())
            ui_->answer(resposta == QStringLiteral("Sim") ? UiService::Resposta::Sim
                                                          : UiService::Resposta::Nao);
        cad().DBEdit4->setFocus();
        cad().DBEdit4->setText(digitado);
        // The signal is emitted by hand, so the box's leave handler runs whether or not the focus
        // really moves.
        Q_EMIT cad().DBEdit4->editingFinished();
        QCOMPARE(cad().DBEdit4->text(), mostrado);
        if (!pergunta) {
            QCOMPARE(ui_->texts(), QStringList());
            return;
        }
        QCOMPARE(ui_->texts(),
                 QStringList{"ATENÇÃO: o documento digitado não é um CPF válido! Trata-se de um "
                             "documento estrangeiro?"});
        // The question defaults to No. On No the focus goes back to the CPF box; on Yes the text
        // stays as typed.
        QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Nao);
        if (resposta == QStringLiteral("Nao"))
            QCOMPARE(cad().focusWidget(), cad().DBEdit4);
    }

    void thePickListsOfTheEmploymentPage() {
        equipe();
        // One department of this institution that starts with "F".
        db().exec(QStringLiteral("insert into departamentos (idinstituicao, codigo, descricao) values (?, 1, "
                                 "'Finanças')"),
                  {instituicao_});
        novo(QStringLiteral("50"), QStringLiteral("Iara"));
        // A department of another institution with the same initial is not offered.
        db().exec(QStringLiteral("insert into departamentos (idinstituicao, codigo, descricao) values (?, 1, "
                                 "'Fazenda')"),
                  {outra_});
        const QVariantList instituicao{DM1::IDInstituicao};
        ui_->onModal(ScriptedUiService::checked([&instituicao](QDialog& dialog) {
            auto& loc = static_cast<TFrmLoc&>(dialog);
            // The F key opens the department lookup with the typed letter, in lower case, as its
            // starting text; confirming the single row fills the box.
            QCOMPARE(loc.TextoInicial, QStringLiteral("f"));
            QCOMPARE(loc.SQL, QStringLiteral("select id, descricao as \"Departamento\" from departamentos "
                                             "where status = 1 and idinstituicao = ? order by descricao"));
            QCOMPARE(loc.Parametros, instituicao);
            QCOMPARE(loc.lista()->rowCount(), 1);
            loc.confirma();
        }));
        QTest::keyClick(cad().EditDepartamento, Qt::Key_F);
        QCOMPARE(cad().EditDepartamento->text(), QStringLiteral("Finanças"));
        ui_->onModal(ScriptedUiService::checked([&instituicao](QDialog& dialog) {
            auto& loc = static_cast<TFrmLoc&>(dialog);
            // The position lookup starts with no text, even though a key opened it.
            QCOMPARE(loc.TextoInicial, QString());
            QCOMPARE(loc.SQL, QStringLiteral("select id, descricao as \"Cargo\" from tipo_cargo where "
                                             "idinstituicao = ? order by descricao"));
            QCOMPARE(loc.Parametros, instituicao);
            loc.reject();
        }));
        QTest::keyClick(cad().EditCargo, Qt::Key_P);
        ui_->onModal(ScriptedUiService::checked([](QDialog& dialog) {
            QVERIFY(static_cast<TFrmLoc&>(dialog).SQL.contains(QStringLiteral("from niveis_salariais")));
            static_cast<TFrmLoc&>(dialog).reject();
        }));
        // `SpeedButton3` opens the salary-level lookup.
        cad().findChild<QToolButton*>(QStringLiteral("SpeedButton3"))->click();
        cad().Button1Click();
        QCOMPARE(
            scalar(QStringLiteral("select departamento from cfuncionarios where codigo = 50")).toString(),
            QStringLiteral("Finanças"));
    }

    void anImprobableAdmissionDateIsWarnedAbout() {
        equipe();
        novo(QStringLiteral("51"), QStringLiteral("Jonas"));
        cad().DBEdit20->setText(QStringLiteral("01/01/1890"));
        // The warning is shown on leaving the box, and `leave` still returns true: the improbable
        // date is allowed, and it is saved as typed.
        QVERIFY(cad().fields().leave(cad().DBEdit20));
        QCOMPARE(ui_->texts(), QStringList{"Valor improvável para o campo \"Data adminssão\"!"});
        cad().Button1Click();
        QCOMPARE(scalar(QStringLiteral("select admissao from funcionarios where codigo = 51")).toDate(),
                 QDate(1890, 1, 1));
    }

    void deletingAsksFirstThenThePasswordAndKeepsTheAccounts() {
        equipe();
        // An account of Ana's that must survive her deletion.
        db().exec(
            QStringLiteral("insert into contas_funcionario (idfuncionario, codbanco, agencia, tipoconta, "
                           "conta) values (?, 1, '1234', 1, '55')"),
            {ana_});
        // With confirmation on, deleting asks its question first and then opens the password
        // dialog.
        DM1::ConfirmaAcao = true;
        lista().show();
        // On show the list's current row is Ana, and `DM1::IDFuncionario` follows it.
        QCOMPARE(lista().currentId(), ana_);
        QCOMPARE(DM1::IDFuncionario, ana_);
        ui_->answer(UiService::Resposta::Sim);
        // Stands in for the password dialog: clearing `Cancelou` and returning 1 lets the delete
        // go ahead.
        ui_->onModal([](QDialog&) -> int {
            DM1::Cancelou = false;
            return 1;
        });
        // `ToolButton3Click` is the list's delete.
        lista().ToolButton3Click();
        QCOMPARE(ui_->messages().at(0).text,
                 QStringLiteral("ATENÇÃO: confirma a exclusão do funcionário \"Ana\"?"));
        QCOMPARE(ui_->messages().at(0).defaultButton, UiService::Resposta::Sim);
        QCOMPARE(ui_->messages().at(1).kind, ScriptedUiService::Kind::Modal);
        // Deleting sets status to 0 and keeps the row.
        QCOMPARE(scalar(QStringLiteral("select status from funcionarios where id = ?"), {ana_}).toInt(), 0);
        QCOMPARE(lastAudit(), QStringLiteral("Excluiu funcionário [Ana]"));
        QCOMPARE(
            scalar(QStringLiteral("select count(*) from contas_funcionario where idfuncionario = ?"), {ana_})
                .toInt(),
            1);
        // Bruno is deleted and Carla belongs to the other institution, so the list is empty and
        // the current employee id drops to 0.
        QVERIFY(!lista().hasRows());
        QCOMPARE(DM1::IDFuncionario, qint64(0));
    }

    void leavingAdicionarConfirmsOnlyForAMoveWithinTheWindow() {
        equipe();
        cad().editor().openEmpty();
        cad().editor().setValue(QStringLiteral("idinstituicao"), DM1::IDInstituicao);
        cad().show();
        // Focus reasons and focus moves depend on the active window, so it is set by hand in the
        // test run.
        QApplication::setActiveWindow(&cad());
        cad().DBEdit1->setText(QStringLiteral("60"));
        cad().DBEdit2->setText(QStringLiteral("Karina"));
        cad().PageControl1->setCurrentWidget(&cad().contas());
        QPushButton* adicionar = cad().contas().ButtonAdicionar;
        adicionar->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), adicionar);
        // The account window opens (and takes the focus) and is cancelled: the employee stays open.
        ui_->onModal([](QDialog& dialog) {
            dialog.activateWindow();
            QApplication::setActiveWindow(&dialog);
            QCoreApplication::processEvents();
            return 0;
        });
        adicionar->click();
        QApplication::setActiveWindow(&cad());
        adicionar->setFocus(Qt::ActiveWindowFocusReason);
        QCoreApplication::processEvents();
        QVERIFY(cad().isVisible());
        // `Adicionar` has already stored the employee and left the editor in edit mode.
        const qint64 karina = cad().editor().id();
        QVERIFY(karina > 0);
        QVERIFY(cad().editor().isEdit());
        // A check's message puts the focus on its box: that is no move of the user's.
        cad().DBEdit2->setText(QStringLiteral("Ana"));
        adicionar->setFocus(Qt::TabFocusReason);
        cad().contas().Adicionar();
        QCoreApplication::processEvents();
        QCOMPARE(ui_->texts(), QStringList{"Funcionário já cadastrado!"});
        QVERIFY(cad().isVisible());
        // The user moves on from Adicionar to another box of the window: that confirms the employee.
        cad().DBEdit2->setText(QStringLiteral("Karina Souza"));
        cad().PageControl1->setCurrentWidget(&cad().contas());
        adicionar->setFocus(Qt::TabFocusReason);
        DM1::Cancelou = true;
        // A Tab move from `Adicionar` to the accounts grid confirms the employee. `QTRY_VERIFY`
        // waits for the event loop to carry out that confirmation.
        cad().contas().DBGrid1->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!cad().isVisible());
        QVERIFY(!DM1::Cancelou);
        QCOMPARE(scalar(QStringLiteral("select nome from funcionarios where id = ?"), {karina}).toString(),
                 QStringLiteral("Karina Souza"));
    }

    void aClickOnCancelaAfterAdicionarCancels() {
        equipe();
        novo(QStringLiteral("61"), QStringLiteral("Lia"));
        QApplication::setActiveWindow(&cad());
        cad().PageControl1->setCurrentWidget(&cad().contas());
        cad().contas().ButtonAdicionar->setFocus(Qt::TabFocusReason);
        DM1::Cancelou = false;
        QPushButton* cancela = cad().findChild<QPushButton*>(QStringLiteral("Button2"));
        // A real mouse click, so the focus leaves `Adicionar` for Cancela; the window cancels and
        // nothing is stored.
        QTest::mouseClick(cancela, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!cad().isVisible());
        QVERIFY(DM1::Cancelou);
        QCOMPARE(scalar(QStringLiteral("select count(*) from funcionarios where nome = 'Lia'")).toInt(), 0);
    }

    // The list in each of its orders: the code by default (remembered as the list's order), and any
    // column after a click on its title. Deleted employees and those of another institution stay out.
    void theListKeepsEachOfItsOrders_data() {
        // Codes: Bruno 1, Carla 2, Ana 3. Departments: Carla Administração, Ana Obras, Bruno
        // Saúde. CPFs: Carla 111…, Bruno 123…, Ana 529…. Each order is therefore different from
        // name order.
        QTest::addColumn<QString>("titulo"); // the column clicked, empty for none
        QTest::addColumn<QStringList>("nomes");
        QTest::newRow("code") << QString() << QStringList{"Bruno", "Carla", "Ana"};
        // The list's own code column as a sort title gives the same order as the default.
        QTest::newRow("code as listed") << "ccodigo" << QStringList{"Bruno", "Carla", "Ana"};
        QTest::newRow("name") << "nome" << QStringList{"Ana", "Bruno", "Carla"};
        QTest::newRow("department") << "departamento" << QStringList{"Carla", "Ana", "Bruno"};
        QTest::newRow("CPF") << "cpf" << QStringList{"Carla", "Bruno", "Ana"};
    }
    void theListKeepsEachOfItsOrders() {
        QFETCH(QString, titulo);
        QFETCH(QStringList, nomes);
        db().exec(QStringLiteral("delete from funcionarios"));
        // The departments stay from one row of the table to the next.
        QStringList departamentos;
        for (const QString& descricao :
             {QStringLiteral("Obras"), QStringLiteral("Saúde"), QStringLiteral("Administração")}) {
            // Each department is inserted only when missing, so it is created once for the whole
            // data table. Its code is the highest one over every department plus one, and
            // `departamentos` keeps the ids as strings.
            const QString sql = QStringLiteral("select id from departamentos where idinstituicao = ? and "
                                               "descricao = ?");
            if (scalar(sql, {instituicao_, descricao}).isNull())
                db().exec(
                    QStringLiteral("insert into departamentos (idinstituicao, codigo, descricao) values "
                                   "(?, (select coalesce(max(codigo), 0) + 1 from departamentos), ?)"),
                    {instituicao_, descricao});
            departamentos << scalar(sql, {instituicao_, descricao}).toString();
        }
        const auto emprega = [&](int codigo, const QString& nome, const QString& cpf, const QString& depto,
                                 int status, qint64 instituicao) {
            db().exec(QStringLiteral("insert into funcionarios (idinstituicao, codigo, nome, cpf, "
                                     "iddepartamento, status) values (?, ?, ?, ?, ?, ?)"),
                      {instituicao, codigo, nome, cpf, depto, status});
        };
        emprega(3, QStringLiteral("Ana"), cpfAna, departamentos.at(0), 1, instituicao_);
        emprega(1, QStringLiteral("Bruno"), cpfCarla, departamentos.at(1), 1, instituicao_);
        emprega(2, QStringLiteral("Carla"), cpfBruno, departamentos.at(2), 1, instituicao_);
        // Abel is deleted and Aurora belongs to the other institution; neither may appear in any
        // order.
        emprega(4, QStringLiteral("Abel"), QString(), departamentos.at(0), 0, instituicao_);
        emprega(5, QStringLiteral("Aurora"), QString(), departamentos.at(0), 1, outra_);
        lista().show();
        if (!titulo.isEmpty())
            lista().sortBy(titulo);
        QStringList lidos;
        for (int row = 0; row < lista().list().rowCount(); ++row)
            lidos << lista().list().value(row, QStringLiteral("nome")).toString();
        // The next test finds the list in its own order again.
        lista().sortBy(QStringLiteral("codigo"));
        lista().reject();
        QCOMPARE(lidos, nomes);
    }

    // The first screen of a large institution is read in code order as the database keeps it, not by
    // reading and sorting every employee of the institution first.
    void theFirstScreenReadsNoMoreThanItShows() {
        // The execute block inserts the codes from highest to lowest (i = 0 gives 5000, i = 4999
        // gives 1), so insertion order is the reverse of code order.
        const int funcionarios = 5000;
        db().exec(QStringLiteral("delete from funcionarios"));
        db().exec(
            QStringLiteral("execute block (instituicao integer = ?, n integer = ?) as "
                           "declare i integer = 0; begin while (i < n) do begin "
                           "insert into funcionarios (idinstituicao, codigo, nome, status) values "
                           "(:instituicao, :n - :i, 'Funcionário ' || (:n - :i), 1); i = i + 1; end end"),
            {instituicao_, funcionarios});
        // Counts the records the server reads on this connection, before and after the list opens.
        RegistrosLidos lidas(db(), base_.embedded());
        const qint64 antes = lidas.agora();
        lista().show();
        const qint64 depois = lidas.agora();
        const QString primeiro = lista().list().value(0, QStringLiteral("nome")).toString();
        lista().reject();
        // The first row shown is code 1, the last one inserted, so the list really is in code
        // order.
        QCOMPARE(primeiro, QStringLiteral("Funcionário 1"));
        // Fewer reads than rows means the first screen did not read the whole institution.
        QVERIFY2(depois - antes < funcionarios, qPrintable(QString::number(depois - antes)));
    }

private:
    // Folder for the session opened in `initTestCase`.
    QTemporaryDir folder_;
    TestDatabase base_;
    TDM dm_;
    // Replaced in `init` for each test.
    ScriptedUiService* ui_ = nullptr;
    qint64 instituicao_ = 0;
    qint64 outra_ = 0;
    // Ids of Ana and Bruno in the current table; reset by each call to `equipe`.
    qint64 ana_ = 0;
    qint64 bruno_ = 0;
};

// Runs every private slot in declaration order, each data slot feeding its test, with `init` and
// `cleanup` around each one.
QTEST_MAIN(TestFuncionarios)
#include "tst_Funcionarios.moc"
