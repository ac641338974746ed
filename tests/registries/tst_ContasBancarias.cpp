/*
 * Exercises the bank-account part of the employee window: the ContasBancarias section inside
 * TFrmCadFuncionario and the modal TFrmCadContaFuncionario it opens to add, change or delete an
 * account. SessaoTeste::abre opens the session and returns the institution id, and init deletes
 * all employees and inserts the first one again, so each test starts from a single stored
 * employee. Tests open the employee window through the list or the novo and altera helpers, queue
 * a handler for the account window, then press a section button and read contas_funcionario,
 * funcionarios and acessos back. Two tests open a second connection named "terminalB" to hold
 * uncommitted work while the window saves.
 */
#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/dialogs/FrmLoc.h"
#include "core/dialogs/FrmLocReg.h"
#include "core/ui/WindowRegistry.h"
#include "registries/ContasBancarias.h"
#include "registries/FrmCadContaFuncionario.h"
#include "registries/FrmCadFuncionario.h"
#include "registries/FrmFuncionarios.h"
#include "tests/support/ErroParaUsuario.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

class TestContasBancarias : public QObject {
    Q_OBJECT

private:
    Database& db() { return DM->ZConnection1; }
    WindowRegistry& windows() { return WindowRegistry::instance(); }
    TFrmFuncionarios& lista() { return windows().get<TFrmFuncionarios>(QStringLiteral("FrmFuncionarios")); }
    TFrmCadFuncionario& cad() {
        return windows().get<TFrmCadFuncionario>(QStringLiteral("FrmCadFuncionario"));
    }
    TFrmCadContaFuncionario& conta() {
        return windows().get<TFrmCadContaFuncionario>(QStringLiteral("FrmCadContaFuncionario"));
    }
    // The account section belongs to the employee window, so it follows whichever employee that
    // window holds.
    ContasBancarias& contas() { return cad().contas(); }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    QString lastAudit() { return SessaoTeste::ultimoAcesso(db()); }
    qint64 funcionario(int codigo, const QString& nome) {
        return scalar(
                   QStringLiteral("insert into funcionarios (idinstituicao, codigo, nome) values (?, ?, ?) "
                                  "returning id"),
                   {instituicao_, codigo, nome})
            .toLongLong();
    }
    // pagamentos is bound as the text "True" or "False"; the tests compare it in upper case.
    qint64 contaDe(qint64 dono, int banco, const QString& agencia, int tipo, const QString& numero,
                   const QString& pagamentos = QStringLiteral("False")) {
        return scalar(QStringLiteral(
                          "insert into contas_funcionario (idfuncionario, codbanco, agencia, tipoconta, "
                          "conta, pagamentos) values (?, ?, ?, ?, ?, ?) returning id"),
                      {dono, banco, agencia, tipo, numero, pagamentos})
            .toLongLong();
    }
    // Prepares an unsaved new employee with the current institution and the next free code, then
    // types the name; nothing is written until the window saves.
    void novo(const QString& nome) {
        cad().editor().openEmpty();
        cad().editor().setValue(QStringLiteral("idinstituicao"), DM1::IDInstituicao);
        cad().editor().setValue(QStringLiteral("codigo"),
                                TFrmCadFuncionario::proximoCodigo(DM1::IDInstituicao));
        cad().show();
        cad().DBEdit2->setText(nome);
    }
    // Opens a stored employee for editing without saving anything.
    void altera(qint64 id) {
        QVERIFY(cad().editor().openById(id));
        cad().editor().edit();
        cad().show();
    }
    // The account window's fields as the user fills them; the bank is picked by its code.
    void preenche(QDialog&, int banco, const QString& agencia, const QString& tipo, const QString& numero,
                  bool preferida = false) {
        if (banco > 0)
            conta().editor().setValue(QStringLiteral("codbanco"), banco);
        conta().DBEdit1->setText(agencia);
        conta().DBEdit2->setText(tipo);
        conta().DBEdit3->setText(numero);
        conta().DBCheckBox1->setChecked(preferida);
    }

private Q_SLOTS:
    void initTestCase() {
        db().open(base_.embedded());
        instituicao_ = SessaoTeste::abre(db(), folder_.path());
        windows().registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
        windows().registra<TFrmLoc>(QStringLiteral("FrmLoc"));
        windows().registra<TFrmLocReg>(QStringLiteral("FrmLocReg"));
        windows().registra<TFrmFuncionarios>(QStringLiteral("FrmFuncionarios"));
        windows().registra<TFrmCadFuncionario>(QStringLiteral("FrmCadFuncionario"));
        windows().registra<TFrmCadContaFuncionario>(QStringLiteral("FrmCadContaFuncionario"));
    }
    void init() {
        ui_ = &ScriptedUiService::install();
        DM1::IDInstituicao = int(instituicao_);
        // Removing every employee and inserting "Ana" again lets each test reuse code 1 and count
        // employees from a known start.
        db().exec(QStringLiteral("delete from funcionarios"));
        ana_ = funcionario(1, QStringLiteral("Ana"));
    }
    void cleanup() {
        for (const QString& name : {QStringLiteral("FrmCadContaFuncionario"),
                                    QStringLiteral("FrmCadFuncionario"), QStringLiteral("FrmFuncionarios")})
            windows().janela(name).hide();
        QCOMPARE(ui_->pending(), 0);
    }
    void cleanupTestCase() { windows().destroiTodas(); }

    // The new employee is typed inside the list's modal edit window, and adding an account there
    // saves the employee before the account.
    void anAccountOfANewEmployeeSavesTheEmployeeFirst() {
        lista().show();
        ui_->onModal(ScriptedUiService::checked([this](QDialog&) {
            cad().DBEdit2->setText(QStringLiteral("Bia"));
            ui_->onModal(ScriptedUiService::checked([this](QDialog& janela) {
                QCOMPARE(janela.objectName(), QStringLiteral("FrmCadContaFuncionario"));
                QCOMPARE(janela.windowTitle(), QStringLiteral("Cadastro de contas bancárias do funcionário"));
                QCOMPARE(conta().Edit1->text(), QString());
                preenche(janela, 104, QStringLiteral("0123"), QStringLiteral("13"),
                         QStringLiteral("445566-7"));
                conta().Button1Click();
            }));
            contas().ButtonAdicionar->click();
            // Saved, and from now on checked as the stored row it is.
            QVERIFY(cad().editor().isEdit());
            QCOMPARE(contas().lista().rowCount(), 1);
            // Per the test data, bank 104 is shown as "CAIXA ECONOMICA FEDERAL", and an account
            // that is not preferred is shown as "Não".
            QCOMPARE(contas().lista().value(0, QStringLiteral("banco")).toString(),
                     QStringLiteral("CAIXA ECONOMICA FEDERAL"));
            QCOMPARE(contas().lista().value(0, QStringLiteral("cpagamentos")).toString(),
                     QStringLiteral("Não"));
            // Confirming the employee after the account was added must not insert the employee a
            // second time, as the count of 1 below shows.
            cad().Button1Click();
        }));
        lista().ToolButton1Click();
        QCOMPARE(ui_->texts(), QStringList());
        const qint64 bia =
            scalar(QStringLiteral("select id from funcionarios where nome = 'Bia'")).toLongLong();
        QCOMPARE(scalar(QStringLiteral("select count(*) from funcionarios where nome = 'Bia'")).toInt(), 1);
        QSqlQuery row = db().exec(
            QStringLiteral(
                "select codbanco, agencia, tipoconta, conta, pagamentos from contas_funcionario where "
                "idfuncionario = ?"),
            {bia});
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toInt(), 104);
        QCOMPARE(row.value(1).toString(), QStringLiteral("0123"));
        QCOMPARE(row.value(2).toInt(), 13);
        QCOMPARE(row.value(3).toString(), QStringLiteral("445566-7"));
        QCOMPARE(row.value(4).toString(), QStringLiteral("False"));
        // The audit text names the account number and the employee.
        QCOMPARE(
            scalar(QStringLiteral("select count(*) from acessos where descricao like 'Cadastrou registro na "
                                  "tabela \"Contas_Funcionario\" [Conta bancária para funcionario - Conta: "
                                  "445566-7 - Funcionario: Bia]'"))
                .toInt(),
            1);
    }

    void accountsGoToTheirOwnerWhileAnotherTerminalAddsEmployees() {
        // Terminal B commits an employee with the explicit id 1000000 and keeps a second insert
        // uncommitted while this window saves.
        Database outro(QStringLiteral("terminalB"));
        outro.open(base_.embedded());
        // Another terminal's employee holds a higher id, committed; a second one is still uncommitted.
        outro.exec(
            QStringLiteral("insert into funcionarios (id, idinstituicao, codigo, nome) values (1000000, ?, "
                           "900, 'Terminal B')"),
            {instituicao_});
        outro.beginTransaction();
        outro.exec(QStringLiteral("insert into funcionarios (idinstituicao, codigo, nome) values (?, 950, "
                                  "'Terminal B2')"),
                   {instituicao_});
        novo(QStringLiteral("Caio"));
        ui_->onModal(ScriptedUiService::checked([this](QDialog& janela) {
            preenche(janela, 1, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"));
            conta().Button1Click();
        }));
        contas().Adicionar();
        outro.commit();
        const qint64 caio = cad().editor().id();
        // The saved employee's id is below the explicitly inserted 1000000, and the account is
        // stored under that same id.
        QVERIFY(caio > 0 && caio < 1000000);
        QCOMPARE(scalar(QStringLiteral("select nome from funcionarios where id = ?"), {caio}).toString(),
                 QStringLiteral("Caio"));
        QCOMPARE(scalar(QStringLiteral("select idfuncionario from contas_funcionario where conta = '1'"))
                     .toLongLong(),
                 caio);
        QCOMPARE(contas().lista().rowCount(), 1);
        // The section's current account is the record the account window has just saved.
        QCOMPARE(contas().contaAtual(), conta().editor().id());
    }

    // "no branch" is two spaces and expects the same bank message, as the window shows it. A type
    // of "0" counts as missing. "another employee's account" repeats the bank, branch and number
    // that each row stores for the first employee; "another number" differs only in its last
    // digit. The apostrophe row puts quotes in the branch and the number.
    void theAccountWindowsChecks_data() {
        QTest::addColumn<int>("banco");
        QTest::addColumn<QString>("agencia");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no bank") << 0 << "1"
                                 << "1"
                                 << "9"
                                 << "Informe o banco de origem para a conta!"
                                 << "Edit1";
        QTest::newRow("no branch") << 1 << "  "
                                   << "1"
                                   << "9"
                                   << "Informe o banco de origem para a conta!"
                                   << "DBEdit1";
        QTest::newRow("no type") << 1 << "1"
                                 << "0"
                                 << "9"
                                 << "Informe o tipo \\ variação da conta!"
                                 << "DBEdit2";
        QTest::newRow("no number") << 1 << "1"
                                   << "1"
                                   << ""
                                   << "Informe o número da conta!"
                                   << "DBEdit3";
        QTest::newRow("another employee's account")
            << 237 << "0001"
            << "1"
            << "12345-6"
            << "Esta conta já foi adicionada anteriormente para o funcionario \"Ana\"!"
            << "Edit1";
        QTest::newRow("another number") << 237 << "0001"
                                        << "1"
                                        << "12345-7"
                                        << ""
                                        << "";
        QTest::newRow("an apostrophe") << 237 << "0'01"
                                       << "1"
                                       << "1'2"
                                       << ""
                                       << "";
    }
    void theAccountWindowsChecks() {
        QFETCH(int, banco);
        QFETCH(QString, agencia);
        QFETCH(QString, tipo);
        QFETCH(QString, numero);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // Every row stores the first employee's account and creates a second employee, code 2, to
        // add an account to.
        contaDe(ana_, 237, QStringLiteral("0001"), 1, QStringLiteral("12345-6"));
        const qint64 davi = funcionario(2, QStringLiteral("Davi"));
        altera(davi);
        ui_->onModal(ScriptedUiService::checked([&](QDialog& janela) {
            preenche(janela, banco, agencia, tipo, numero);
            // A refused confirmation must leave Cancelou true, keep the window open and move focus
            // to the field named in the row.
            DM1::Cancelou = true;
            conta().Button1Click();
            if (!message.isEmpty()) {
                QVERIFY(conta().isVisible());
                QVERIFY(DM1::Cancelou);
                QCOMPARE(conta().focusWidget()->objectName(), focus);
            }
        }));
        // Adicionar is called directly rather than through its button.
        contas().Adicionar();
        const int gravadas =
            scalar(QStringLiteral("select count(*) from contas_funcionario where idfuncionario = ?"), {davi})
                .toInt();
        if (message.isEmpty()) {
            QCOMPARE(ui_->texts(), QStringList());
            QCOMPARE(gravadas, 1);
            QCOMPARE(scalar(QStringLiteral("select agencia from contas_funcionario where idfuncionario = ?"),
                            {davi})
                         .toString(),
                     agencia);
        } else {
            QCOMPARE(ui_->texts(), QStringList{message});
            // A refused account writes nothing for the second employee.
            QCOMPARE(gravadas, 0);
        }
    }

    // Both employees start with a preferred account; marking the second employee's other account
    // as preferred must clear the mark on the second employee's first account only.
    void aPreferredAccountClearsTheMarkOfTheOwnersOthersOnly() {
        const qint64 davi = funcionario(2, QStringLiteral("Davi"));
        const qint64 daAna =
            contaDe(ana_, 1, QStringLiteral("1"), 1, QStringLiteral("A1"), QStringLiteral("True"));
        const qint64 primeira =
            contaDe(davi, 1, QStringLiteral("1"), 1, QStringLiteral("D1"), QStringLiteral("True"));
        const qint64 segunda = contaDe(davi, 1, QStringLiteral("1"), 1, QStringLiteral("D2"));
        altera(davi);
        contas().DBGrid1->selectRow(contas().lista().locate(QStringLiteral("id"), segunda));
        ui_->onModal(ScriptedUiService::checked([this](QDialog&) {
            // Per the test data, bank 1 is shown as "Banco do Brasil S.A.".
            QCOMPARE(conta().Edit1->text(), QStringLiteral("Banco do Brasil S.A."));
            QCOMPARE(conta().DBEdit3->text(), QStringLiteral("D2"));
            conta().DBCheckBox1->setChecked(true);
            conta().Button1Click();
        }));
        contas().ButtonAlterar->click();
        auto pagamentos = [this](qint64 id) {
            return scalar(QStringLiteral("select upper(pagamentos) from contas_funcionario where id = ?"),
                          {id})
                .toString();
        };
        QCOMPARE(pagamentos(segunda), QStringLiteral("TRUE"));
        QCOMPARE(pagamentos(primeira), QStringLiteral("FALSE"));
        QCOMPARE(pagamentos(daAna), QStringLiteral("TRUE"));
        QCOMPARE(contas().contaAtual(), segunda);
    }

    // A save that meets another terminal's hold on the owner's other account is rolled back whole: the
    // window stays with everything typed, and once the other ends the next Confirma stores all of it.
    void aSaveRetriedAfterAConflictStoresEverythingTyped_data() {
        QTest::addColumn<bool>("nova");
        QTest::newRow("change") << false;
        QTest::newRow("new account") << true;
    }
    void aSaveRetriedAfterAConflictStoresEverythingTyped() {
        QFETCH(bool, nova);
        const qint64 primeira =
            contaDe(ana_, 1, QStringLiteral("1"), 1, QStringLiteral("1111-1"), QStringLiteral("True"));
        const qint64 segunda = contaDe(ana_, 1, QStringLiteral("1"), 1, QStringLiteral("2222-2"));
        Database outro(QStringLiteral("terminalB"));
        outro.open(base_.embedded());
        // Terminal B updates the preferred account to its own values in an open transaction, so
        // clearing its mark from this window runs into that hold.
        outro.beginTransaction();
        outro.exec(QStringLiteral("update contas_funcionario set agencia = agencia where id = ?"),
                   {primeira});
        altera(ana_);
        contas().DBGrid1->selectRow(contas().lista().locate(QStringLiteral("id"), segunda));
        ui_->onModal(ScriptedUiService::checked([&](QDialog& janela) {
            if (nova)
                preenche(janela, 1, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("3333-3"), true);
            else {
                conta().DBEdit3->setText(QStringLiteral("2222-9"));
                conta().DBCheckBox1->setChecked(true);
            }
            // The conflict is reported as a scripted message rather than through the application's
            // error handler, and the window keeps what was typed.
            QVERIFY(!RecusadoParaUsuario([this] { conta().Button1Click(); }));
            QCOMPARE(ui_->texts(),
                     QStringList{QStringLiteral("Outro terminal está alterando este mesmo registro. "
                                                "Aguarde um instante e confirme novamente.")});
            QVERIFY(conta().isVisible());
            QCOMPARE(conta().DBEdit3->text(), nova ? QStringLiteral("3333-3") : QStringLiteral("2222-9"));
            QVERIFY(conta().DBCheckBox1->isChecked());
            // Committing releases the hold, so the second confirmation stores both the account and
            // the cleared mark.
            outro.commit();
            conta().Button1Click();
            QVERIFY(!conta().isVisible());
        }));
        if (nova)
            contas().ButtonAdicionar->click();
        else
            contas().ButtonAlterar->click();
        const QString numero = nova ? QStringLiteral("3333-3") : QStringLiteral("2222-9");
        QCOMPARE(scalar(QStringLiteral("select upper(pagamentos) from contas_funcionario where conta = ?"),
                        {numero})
                     .toString(),
                 QStringLiteral("TRUE"));
        QCOMPARE(scalar(QStringLiteral("select upper(pagamentos) from contas_funcionario where id = ?"),
                        {primeira})
                     .toString(),
                 QStringLiteral("FALSE"));
        // A new account makes three rows for the employee; a change keeps two.
        QCOMPARE(
            scalar(QStringLiteral("select count(*) from contas_funcionario where idfuncionario = ?"), {ana_})
                .toInt(),
            nova ? 3 : 2);
        // One audit row, of the save that went through.
        QCOMPARE(scalar(QStringLiteral("select count(*) from acessos where descricao containing ?"),
                        {QStringLiteral("Conta bancária para funcionario - Conta: ") + numero +
                         QStringLiteral(" - Funcionario: Ana")})
                     .toInt(),
                 1);
    }

    void deletingAnAccountAsksWithNoAsItsDefault() {
        const qint64 id = contaDe(ana_, 341, QStringLiteral("0500"), 1, QStringLiteral("777"));
        altera(ana_);
        // The name typed here only reaches the question and the audit text; the employee record is
        // not saved.
        cad().DBEdit2->setText(QStringLiteral("Não gravado"));
        ui_->answer(UiService::Resposta::Nao);
        contas().ButtonExcluir->click();
        QCOMPARE(ui_->lastMessage().text,
                 QStringLiteral("Confirma a exclusão da conta \"777\" do banco \"ITAÚ "
                                "UNIBANCO S.A.\" do Funcionario \"Não gravado\"?"));
        // "Não" is the default button, and the first answer leaves the account in place.
        QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Nao);
        QCOMPARE(scalar(QStringLiteral("select count(*) from contas_funcionario where id = ?"), {id}).toInt(),
                 1);
        ui_->answer(UiService::Resposta::Sim);
        contas().ButtonExcluir->click();
        QCOMPARE(scalar(QStringLiteral("select count(*) from contas_funcionario where id = ?"), {id}).toInt(),
                 0);
        QCOMPARE(lastAudit(),
                 QStringLiteral("Excluiu conta bancária de Funcionario - Conta: 777 - Banco: ITAÚ "
                                "UNIBANCO S.A. - Funcionario: Não gravado"));
        QCOMPARE(contas().lista().rowCount(), 0);
        // The employee itself was not saved.
        QCOMPARE(scalar(QStringLiteral("select nome from funcionarios where id = ?"), {ana_}).toString(),
                 QStringLiteral("Ana"));
    }

    // The new employee repeats an existing name, so its check fails before any account window
    // opens, the window stays in insert mode and only the employee from init is stored.
    void anEmployeeThatFailsItsChecksOpensNoAccountWindow() {
        novo(QStringLiteral("Ana"));
        contas().Adicionar();
        QCOMPARE(ui_->texts(), QStringList{"Funcionário já cadastrado!"});
        QVERIFY(cad().editor().isInsert());
        QCOMPARE(scalar(QStringLiteral("select count(*) from funcionarios")).toInt(), 1);
    }

private:
    // Members are constructed in declaration order: the temporary folder, then the test database,
    // then the data module.
    QTemporaryDir folder_;
    TestDatabase base_;
    TDM dm_;
    ScriptedUiService* ui_ = nullptr;
    qint64 instituicao_ = 0;
    qint64 ana_ = 0;
};

QTEST_MAIN(TestContasBancarias)
#include "tst_ContasBancarias.moc"
