/*
 * Qt Test suite that drives the supplier and customer registry windows against an embedded test
 * database, with every message box scripted. initTestCase opens the database and session and
 * registers each window by name. init installs a fresh ScriptedUiService and empties clientes,
 * fornecedores and tipo_fornecedor, so every test seeds its own rows through insere and contaDe.
 * Tests type into the windows and click their buttons: onModal supplies what happens inside a
 * dialog that opens modally, and answer queues the reply to the next question. The checks read the
 * recorded message texts, the row counts and the last audit entry, and cleanup requires that every
 * queued reply was used.
 */
#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/dialogs/FrmLoc.h"
#include "core/dialogs/FrmLocReg.h"
#include "core/ui/WindowRegistry.h"
#include "fleet/FrmCadCliente.h"
#include "fleet/FrmCadContaCliente.h"
#include "fleet/FrmClientes.h"
#include "registries/ContasBancarias.h"
#include "registries/FrmCadContaFornecedor.h"
#include "registries/FrmCadCoringa.h"
#include "registries/FrmCadFornecedor.h"
#include "registries/FrmCoringa.h"
#include "registries/FrmFornecedores.h"
#include "tests/support/Acessos.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// The seeded "Comercial Ativa" row always carries cnpj, so typing cnpj again hits the
// duplicate-document check. cpf is the document used where a case needs one that no seeded row
// has.
const QString cnpj = QStringLiteral("11.222.333/0001-81");
const QString cpf = QStringLiteral("529.982.247-25");
const QString fornecedores = QStringLiteral("fornecedores");
const QString clientes = QStringLiteral("clientes");
// The question the customer window raises when its document box is left empty; tests count how
// many times it appears in ui_->texts().
const QString estrangeiroCliente = QStringLiteral(
    "ATENÇÃO: o documento digitado não é um CPF/CNPJ válido! Trata-se de um documento estrangeiro?");

// The owner word of a registry's tables: "contas_fornecedor", "idcliente"...
QString dono(const QString& tabela) {
    // Only "clientes" maps to "cliente"; any other table name gives "fornecedor". For example,
    // contaDe on "clientes" builds "insert into contas_cliente (idcliente, ...".
    return tabela == clientes ? QStringLiteral("cliente") : QStringLiteral("fornecedor");
}

} // namespace

// The customers: the supplier windows kept on the customers' tables, each registry checked by the same
// cases, and what only customers do (no document needed, the empty box asked about).
class TestClientes : public QObject {
    Q_OBJECT

private:
    Database& db() { return DM->ZConnection1; }
    WindowRegistry& windows() { return WindowRegistry::instance(); }
    // The customer windows are fetched through the supplier window types, so one test body drives
    // both registries and only the registered name differs.
    TFrmFornecedores& lista(const QString& tabela) {
        return windows().get<TFrmFornecedores>(tabela == clientes ? QStringLiteral("FrmClientes")
                                                                  : QStringLiteral("FrmFornecedores"));
    }
    TFrmCadFornecedor& cad(const QString& tabela) {
        return windows().get<TFrmCadFornecedor>(tabela == clientes ? QStringLiteral("FrmCadCliente")
                                                                   : QStringLiteral("FrmCadFornecedor"));
    }
    TFrmCadContaCliente& conta() {
        return windows().get<TFrmCadContaCliente>(QStringLiteral("FrmCadContaCliente"));
    }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    // nome is stored equal to razao. documento is a QVariant so a null, an empty text or blanks
    // can be stored. status 1 is an active row and 0 a deleted one. The new row's id is read back
    // from "returning id".
    qint64 insere(const QString& tabela, int codigo, const QString& razao, const QVariant& documento,
                  int status = 1) {
        return scalar(QStringLiteral("insert into ") + tabela +
                          QStringLiteral(" (codigo, razao, nome, cnpj, status) values (?, ?, ?, ?, ?) "
                                         "returning id"),
                      {codigo, razao, razao, documento, status})
            .toLongLong();
    }
    // Bank 1, agency '0001' and account type 1 are fixed; only the number and the pagamentos text
    // ("True"/"False", the preferred mark) vary. It returns the account's id.
    qint64 contaDe(const QString& tabela, qint64 id, const QString& numero, const QString& pagamentos) {
        return scalar(QStringLiteral("insert into contas_") + dono(tabela) + QStringLiteral(" (id") +
                          dono(tabela) +
                          QStringLiteral(", codbanco, agencia, tipoconta, conta, pagamentos) values (?, 1, "
                                         "'0001', 1, ?, ?) returning id"),
                      {id, numero, pagamentos})
            .toLongLong();
    }
    int total(const QString& tabela) {
        return scalar(QStringLiteral("select count(*) from ") + tabela).toInt();
    }
    // Emitting editingFinished directly runs the window's on-leave check of the box without having
    // to move keyboard focus.
    void leave(QLineEdit* field) { Q_EMIT field->editingFinished(); }
    // The edit window on a new row, as New opens it, with its company name and document typed.
    void digitaNovo(const QString& tabela, const QString& razao, const QString& documento) {
        // Code 99 is set on every new row. Showing and activating the window lets the save tests
        // compare focusWidget() after a refusal.
        cad(tabela).editor().openEmpty();
        cad(tabela).editor().setValue(QStringLiteral("codigo"), 99);
        cad(tabela).show();
        cad(tabela).activateWindow();
        cad(tabela).DBEdit3->setText(razao);
        cad(tabela).DBEdit5->setText(documento);
    }

private Q_SLOTS:
    // Windows are registered by name so that get<T>() in the helpers resolves them, and so do the
    // lookup, confirm and type dialogs that the tested windows open.
    void initTestCase() {
        db().open(base_.embedded());
        SessaoTeste::abre(db(), folder_.path(), QStringLiteral("TAVON"));
        windows().registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
        windows().registra<TFrmLoc>(QStringLiteral("FrmLoc"));
        windows().registra<TFrmLocReg>(QStringLiteral("FrmLocReg"));
        windows().registra<TFrmCoringa>(QStringLiteral("FrmCoringa"));
        windows().registra<TFrmCadCoringa>(QStringLiteral("FrmCadCoringa"));
        windows().registra<TFrmFornecedores>(QStringLiteral("FrmFornecedores"));
        windows().registra<TFrmCadFornecedor>(QStringLiteral("FrmCadFornecedor"));
        windows().registra<TFrmCadContaFornecedor>(QStringLiteral("FrmCadContaFornecedor"));
        windows().registra<TFrmClientes>(QStringLiteral("FrmClientes"));
        windows().registra<TFrmCadCliente>(QStringLiteral("FrmCadCliente"));
        windows().registra<TFrmCadContaCliente>(QStringLiteral("FrmCadContaCliente"));
    }
    // Each test gets a new scripted UI service with nothing recorded. tipo_fornecedor is emptied
    // so the type added by the customer window is the only one the supplier lookup can offer.
    void init() {
        ui_ = &ScriptedUiService::install();
        DM1::ConfirmaAcao = false;
        for (const QString& tabela : {clientes, fornecedores})
            db().exec(QStringLiteral("delete from ") + tabela);
        db().exec(QStringLiteral("delete from tipo_fornecedor"));
    }
    // Both registries' windows are hidden so the next test starts from closed windows. pending()
    // being 0 proves that every queued answer and modal handler was consumed.
    void cleanup() {
        for (const QString& tabela : {clientes, fornecedores}) {
            cad(tabela).hide();
            lista(tabela).hide();
        }
        QCOMPARE(ui_->pending(), 0);
    }
    void cleanupTestCase() { windows().destroiTodas(); }

    // The save's checks in the words of each registry; an empty message: saved.
    void saveCases_data() {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("razao");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        QTest::newRow("supplier without a name")
            << fornecedores << "  " << cnpj << "Informe a razão social do fornecedor!"
            << "DBEdit3";
        QTest::newRow("customer without a name")
            << clientes << "  " << cnpj << "Informe a nome / razão social do cliente!"
            << "DBEdit3";
        QTest::newRow("supplier without a document")
            << fornecedores << "Ferragens Silva"
            << "  "
            << "Informe um \"CPF\\CNPJ\\Doc. estrangeiro\" para o fornecedor!"
            << "DBEdit5";
        // With no leave() on the document box, the customer's empty document reaches the save
        // unquestioned and the save accepts it, unlike the supplier's.
        QTest::newRow("customer without a document") << clientes << "Ferragens Silva"
                                                     << "  "
                                                     << ""
                                                     << "";
        // A duplicate active name sends focus to DBEdit4, not to DBEdit3 where the name was typed.
        QTest::newRow("supplier: an active one's name")
            << fornecedores << "Comercial Ativa" << cpf << "Este fornecedor ja foi cadastrado anteriormente"
            << "DBEdit4";
        QTest::newRow("customer: an active one's name")
            << clientes << "Comercial Ativa" << cpf << "Este cliente ja foi cadastrado anteriormente"
            << "DBEdit4";
        // For both registries, the deleted row's name blocks nothing, and a document that is
        // neither CPF nor CNPJ is saved without any message.
        for (const QString& tabela : {fornecedores, clientes}) {
            QTest::addRow("%s: a deleted one's name", qPrintable(tabela))
                << tabela << "Comercial Excluída" << cpf << ""
                << "";
            QTest::addRow("%s: a foreign document", qPrintable(tabela)) << tabela << "Importadora"
                                                                        << "AB-12345"
                                                                        << ""
                                                                        << "";
        }
        // Both registries refuse the active row's document, in different words: the customer
        // message says "CNPJ", the supplier one uses the general document label.
        QTest::newRow("supplier: an active one's document")
            << fornecedores << "Ferragens Silva" << cnpj
            << "Este \"CPF\\CNPJ\\Doc. estrangeiro\" ja foi cadastrado anteriormente para o fornecedor "
               "\"Comercial Ativa\"!"
            << "DBEdit5";
        QTest::newRow("customer: an active one's document")
            << clientes << "Ferragens Silva" << cnpj
            << "Este CNPJ ja foi cadastrado anteriormente para o cliente \"Comercial Ativa\"!"
            << "DBEdit5";
    }
    // The count is taken after seeding, so antes is 2. A silent save must make it 3 and close the
    // window. A refusal keeps the count at 2, leaves the window open on its first page, and
    // focuses the box named by foco.
    void saveCases() {
        QFETCH(QString, tabela);
        QFETCH(QString, razao);
        QFETCH(QString, documento);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        insere(tabela, 1, QStringLiteral("Comercial Ativa"), cnpj);
        insere(tabela, 2, QStringLiteral("Comercial Excluída"), QStringLiteral("999"), 0);
        const int antes = total(tabela);
        digitaNovo(tabela, razao, documento);
        cad(tabela).Button1Click();
        if (mensagem.isEmpty()) {
            QCOMPARE(ui_->texts(), QStringList());
            QCOMPARE(total(tabela), antes + 1);
            QVERIFY(!cad(tabela).isVisible());
            return;
        }
        QCOMPARE(ui_->texts(), QStringList{mensagem});
        QCOMPARE(total(tabela), antes);
        QVERIFY(cad(tabela).isVisible());
        QCOMPARE(cad(tabela).PageControl1->currentIndex(), 0);
        QCOMPARE(cad(tabela).focusWidget()->objectName(), foco);
    }

    // A deleted row's document offers its restore: yes brings the old row back, with its id and accounts
    // and the window's data, and adds none; no saves a new row.
    void aDeletedOnesDocumentOffersItsRestore_data() {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<UiService::Resposta>("resposta");
        QTest::addColumn<QString>("pergunta");
        QTest::addColumn<QString>("auditoria");
        const QString fornecedor =
            QStringLiteral("ATENÇÃO: existe um cadastro, \"excluido\" anteriormente, com este mesmo "
                           "\"CPF\\CNPJ\\Doc. estrangeiro\" para o fornecedor \"Comercial Antiga\"! É "
                           "aconselhável fazer o restauro deste cadastro caso o fornecedor seja o "
                           "mesmo!\r\n\r\nRestaurar o cadastro anterior?");
        const QString cliente =
            QStringLiteral("ATENÇÃO: existe um cadastro, \"excluido\" anteriormente, com este mesmo CNPJ "
                           "para o cliente \"Comercial Antiga\"! É aconselhável fazer o restauro deste "
                           "cadastro caso o cliente seja o mesmo!\r\n\r\nRestaurar o cadastro anterior?");
        QTest::newRow("supplier restored") << fornecedores << UiService::Resposta::Sim << fornecedor
                                           << "Restaurou o cadastro do fornecedor \"Comercial Nova\"";
        QTest::newRow("supplier not restored")
            << fornecedores << UiService::Resposta::Nao << fornecedor
            << "Cadastrou registro na tabela \"Fornecedores\" [Fornecedores - Comercial Nova]";
        QTest::newRow("customer restored") << clientes << UiService::Resposta::Sim << cliente
                                           << "Restaurou o cadastro do cliente \"Comercial Nova\"";
        QTest::newRow("customer not restored")
            << clientes << UiService::Resposta::Nao << cliente
            << "Cadastrou registro na tabela \"Clientes\" [Clientes - Comercial Nova]";
    }
    // The deleted row gets code 7, cnpj and one account. New opens the edit window modally, so the
    // typing, the queued answer and the save all run inside the onModal handler.
    void aDeletedOnesDocumentOffersItsRestore() {
        QFETCH(QString, tabela);
        QFETCH(UiService::Resposta, resposta);
        QFETCH(QString, pergunta);
        QFETCH(QString, auditoria);
        const qint64 antigo = insere(tabela, 7, QStringLiteral("Comercial Antiga"), cnpj, 0);
        contaDe(tabela, antigo, QStringLiteral("5678"), QStringLiteral("False"));
        lista(tabela).show();
        ui_->onModal(ScriptedUiService::checked([this, tabela, resposta](QDialog&) {
            cad(tabela).DBEdit3->setText(QStringLiteral("Comercial Nova"));
            cad(tabela).DBEdit5->setText(cnpj);
            ui_->answer(resposta);
            cad(tabela).Button1Click();
        }));
        // Set beforehand so the No branch can show that saving a new row cleared it.
        DM1::Cancelou = true;
        lista(tabela).ToolButton1Click();
        QCOMPARE(ui_->texts(), QStringList{pergunta});
        // Restore is the default button of the question.
        QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Sim);
        QVERIFY(!cad(tabela).isVisible());
        QCOMPARE(SessaoTeste::ultimoAcesso(db()), auditoria);
        const QString antigoAgora =
            scalar(QStringLiteral("select status || '|' || razao || '|' || codigo from ") + tabela +
                       QStringLiteral(" where id = ?"),
                   {antigo})
                .toString();
        // On Yes the old row is reused: one row in the table, same id, active, renamed to
        // "Comercial Nova" with code 8, its one account still attached, and the list positioned on
        // it.
        if (resposta == UiService::Resposta::Sim) {
            QCOMPARE(total(tabela), 1);
            QCOMPARE(antigoAgora, QStringLiteral("1|Comercial Nova|8"));
            QCOMPARE(scalar(QStringLiteral("select count(*) from contas_") + dono(tabela) +
                                QStringLiteral(" where id") + dono(tabela) + QStringLiteral(" = ?"),
                            {antigo})
                         .toInt(),
                     1);
            QCOMPARE(lista(tabela).currentId(), antigo);
        } else {
            QCOMPARE(total(tabela), 2);
            QCOMPARE(antigoAgora, QStringLiteral("0|Comercial Antiga|7"));
            QVERIFY(!DM1::Cancelou);
        }
    }

    // Customers without a document never meet: each saves, new or stored (one stored with an empty text
    // keeps it when saved unchanged), and a deleted customer whose document is empty too is neither
    // offered nor overwritten, however the empty document was stored.
    void customersWithoutADocumentAllSave_data() {
        QTest::addColumn<QVariant>("guardado");
        QTest::newRow("null") << QVariant();
        QTest::newRow("empty text") << QVariant(QString());
        QTest::newRow("blanks") << QVariant(QStringLiteral("   "));
    }
    // One deleted and two active customers share the empty document. Two more are added through
    // New, each answering Yes to the question raised on leaving the empty box. Then Escola is
    // edited and saved without leaving the document box, so no third question is expected. In
    // total: two questions, 4 active rows (2 seeded and 2 new), and the deleted row unchanged.
    void customersWithoutADocumentAllSave() {
        QFETCH(QVariant, guardado);
        const qint64 excluido = insere(clientes, 1, QStringLiteral("Transportes Antigos"), guardado, 0);
        const qint64 escola = insere(clientes, 2, QStringLiteral("Escola Ativa"), guardado);
        insere(clientes, 3, QStringLiteral("Creche Ativa"), guardado);
        lista(clientes).show();
        for (const QString razao : {"Prefeitura de Lagoa", "Associação de Pais"}) {
            ui_->onModal(ScriptedUiService::checked([this, razao](QDialog&) {
                cad(clientes).DBEdit3->setText(razao);
                // An empty box is asked whether it is a foreign document.
                ui_->answer(UiService::Resposta::Sim);
                leave(cad(clientes).DBEdit5);
                cad(clientes).Button1Click();
            }));
            lista(clientes).ToolButton1Click();
        }
        QVERIFY(cad(clientes).editor().openById(escola));
        cad(clientes).editor().edit();
        cad(clientes).show();
        cad(clientes).DBEdit7->setText(QStringLiteral("4133334444"));
        cad(clientes).Button1Click();
        QVERIFY(!cad(clientes).isVisible());
        QCOMPARE(ui_->texts(), (QStringList{estrangeiroCliente, estrangeiroCliente}));
        QCOMPARE(scalar(QStringLiteral("select count(*) from clientes where status = 1")).toInt(), 4);
        // Only part of the typed digits is matched, so the check does not depend on how the phone
        // is stored.
        QVERIFY(scalar(QStringLiteral("select telefone from clientes where id = ?"), {escola})
                    .toString()
                    .contains(QStringLiteral("3333")));
        QCOMPARE(
            scalar(QStringLiteral("select status || '|' || razao from clientes where id = ?"), {excluido})
                .toString(),
            QStringLiteral("0|Transportes Antigos"));
    }

    // Leaving the document box empty: the supplier is asked nothing (its save asks for one); a new
    // customer is asked, and so is a stored one whose document was taken out.
    void leavingTheDocumentBoxEmpty_data() {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QVariant>("guardado"); // invalid: a new row
        QTest::addColumn<bool>("pergunta");
        QTest::newRow("new supplier") << fornecedores << QVariant() << false;
        QTest::newRow("new customer") << clientes << QVariant() << true;
        QTest::newRow("customer stored without one") << clientes << QVariant(QString()) << false;
        QTest::newRow("customer whose document is taken out") << clientes << QVariant(cpf) << true;
    }
    // When a question is expected it is answered No. No must be its default button, and focus must
    // return to the document box.
    void leavingTheDocumentBoxEmpty() {
        QFETCH(QString, tabela);
        QFETCH(QVariant, guardado);
        QFETCH(bool, pergunta);
        if (guardado.isValid()) {
            QVERIFY(cad(tabela).editor().openById(insere(tabela, 1, QStringLiteral("Escola"), guardado)));
            cad(tabela).editor().edit();
            cad(tabela).show();
            cad(tabela).DBEdit5->clear();
        } else {
            digitaNovo(tabela, QStringLiteral("Escola"), QString());
        }
        if (pergunta)
            ui_->answer(UiService::Resposta::Nao);
        leave(cad(tabela).DBEdit5);
        QCOMPARE(ui_->texts(), pergunta ? QStringList{estrangeiroCliente} : QStringList());
        if (pergunta) {
            QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Nao);
            QCOMPARE(cad(tabela).focusWidget(), cad(tabela).DBEdit5);
        }
    }

    // "Cadastrar tipo de clientes" adds a supplier type: the supplier window picks it too.
    void aTypeAddedFromTheCustomerWindowIsASupplierType() {
        // SpeedButton2 opens the type dialog modally. The handler checks its title, types
        // "Escolar" and saves. The customer window then shows that type and stores it in
        // tipocliente, which is read from cclientes.
        digitaNovo(clientes, QStringLiteral("Escola Estadual"), QString());
        QCOMPARE(cad(clientes).SpeedButton2->toolTip(), QStringLiteral("Cadastrar tipo de clientes"));
        ui_->onModal(ScriptedUiService::checked([](QDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Cadastro de Tipos de cliente"));
            dialog.findChild<QLineEdit*>(QStringLiteral("DBEdit1"))->setText(QStringLiteral("Escolar"));
            static_cast<EditWindow&>(dialog).Button1Click();
        }));
        cad(clientes).SpeedButton2->click();
        QCOMPARE(cad(clientes).EditTipo->text(), QStringLiteral("Escolar"));
        cad(clientes).Button1Click();
        QCOMPARE(scalar(QStringLiteral("select tipocliente from cclientes where razao = 'Escola Estadual'"))
                     .toString(),
                 QStringLiteral("Escolar"));

        // In the supplier window, Backspace in EditTipo opens the lookup dialog, and the handler
        // confirms it. The result "Escolar" can only come from the customer window's addition,
        // since init emptied tipo_fornecedor.
        digitaNovo(fornecedores, QStringLiteral("Ferragens Silva"), cnpj);
        ui_->onModal(ScriptedUiService::checked([](QDialog& dialog) {
            auto& loc = static_cast<TFrmLoc&>(dialog);
            loc.confirma();
        }));
        QTest::keyClick(cad(fornecedores).EditTipo, Qt::Key_Backspace);
        QCOMPARE(cad(fornecedores).EditTipo->text(), QStringLiteral("Escolar"));
    }

    // The duplicate checks look only within their own table: the same name and cnpj save silently
    // in both registries, giving one row in each.
    void aSupplierAndACustomerMayShareNameAndDocument() {
        for (const QString& tabela : {fornecedores, clientes}) {
            digitaNovo(tabela, QStringLiteral("Comercial Igual"), cnpj);
            cad(tabela).Button1Click();
        }
        QCOMPARE(ui_->texts(), QStringList());
        for (const QString& tabela : {fornecedores, clientes})
            QCOMPARE(scalar(QStringLiteral("select count(*) from ") + tabela +
                                QStringLiteral(" where razao = 'Comercial Igual' and cnpj = ?"),
                            {cnpj})
                         .toInt(),
                     1);
    }

    // A customer's account in its own window and words: the preferred one clears the mark of this
    // customer's other accounts only, and an account of another customer is refused.
    void aCustomersAccounts() {
        // Each of Ana and Bia starts with one preferred account ("True").
        const qint64 ana = insere(clientes, 1, QStringLiteral("Ana Transportes"), cnpj);
        const qint64 bia = insere(clientes, 2, QStringLiteral("Bia Turismo"), cpf);
        const qint64 antiga = contaDe(clientes, ana, QStringLiteral("111"), QStringLiteral("True"));
        const qint64 outra = contaDe(clientes, bia, QStringLiteral("222"), QStringLiteral("True"));
        QVERIFY(cad(clientes).editor().openById(ana));
        cad(clientes).editor().edit();
        cad(clientes).show();
        // Builds a handler for the account dialog that fills bank, agency, type and number and
        // ticks preferred. If the save refuses and leaves the dialog open, Button2Click closes it
        // so the modal call returns.
        auto preenche = [this](const QString& numero) {
            return ScriptedUiService::checked([this, numero](QDialog& dialog) {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("Cadastro de contas bancárias do cliente"));
                conta().editor().setValue(QStringLiteral("codbanco"), 1);
                conta().DBEdit1->setText(QStringLiteral("0001"));
                conta().DBEdit2->setText(QStringLiteral("1"));
                conta().DBEdit3->setText(numero);
                conta().DBCheckBox1->setChecked(true);
                conta().Button1Click();
                if (conta().isVisible())
                    conta().Button2Click();
            });
        };
        ui_->onModal(preenche(QStringLiteral("333")));
        cad(clientes).TabContas->Adicionar();
        QCOMPARE(ui_->texts(), QStringList());
        QCOMPARE(
            SessaoTeste::ultimoAcesso(db()),
            QStringLiteral("Cadastrou registro na tabela \"Contas_Cliente\" [Conta bancária para cliente - "
                           "Conta: 333 - Cliente: Ana Transportes]"));
        // pagamentos is stored as text, so upper() makes the comparison ignore the case of
        // "True"/"False".
        const auto pagamentos = [this](qint64 id) {
            return scalar(QStringLiteral("select upper(pagamentos) from contas_cliente where id = ?"), {id})
                .toString();
        };
        // Adding preferred account 333 cleared Ana's old mark but left Bia's account marked, and
        // Ana's tab lists 2 accounts.
        QCOMPARE(pagamentos(antiga), QStringLiteral("FALSE"));
        QCOMPARE(pagamentos(outra), QStringLiteral("TRUE"));
        QCOMPARE(cad(clientes).TabContas->lista().count(), 2);

        // Number 222 already belongs to Bia's account, so it is refused with her name and the
        // table keeps its 3 accounts: 111, 222 and 333.
        ui_->onModal(preenche(QStringLiteral("222")));
        cad(clientes).TabContas->Adicionar();
        QCOMPARE(
            ui_->lastMessage().text,
            QStringLiteral("Esta conta já foi adicionada anteriormente para o cliente \"Bia Turismo\"!"));
        QCOMPARE(scalar(QStringLiteral("select count(*) from contas_cliente")).toInt(), 3);
    }

    // The list: New refused as a function, Change and Delete as a level; Delete asks and marks the
    // customer deleted.
    void theCustomerList() {
        const qint64 id = insere(clientes, 1, QStringLiteral("Escola Ativa"), cnpj);
        // With false, ConcedeTudo leads to the three refusals checked below: New is refused as a
        // function, Change and Delete as a level. It is called again with true before Delete is
        // retried.
        ConcedeTudo(db(), DM1::IDUsuario, DM1::Modulo, false);
        lista(clientes).show();
        QCOMPARE(lista(clientes).windowTitle(), QStringLiteral("Clientes"));
        lista(clientes).ToolButton1Click();
        lista(clientes).ToolButton2Click();
        lista(clientes).ToolButton3Click();
        ConcedeTudo(db(), DM1::IDUsuario, DM1::Modulo, true);
        QCOMPARE(ui_->texts(), (QStringList{QStringLiteral("Você não tem acesso a esta função!"),
                                            QStringLiteral("Você não tem acesso a este nível!"),
                                            QStringLiteral("Você não tem acesso a este nível!")}));
        ui_->clear();
        // The queued Yes confirms the deletion question. The customer is only marked with status
        // 0, not removed, and it disappears from the list.
        ui_->answer(UiService::Resposta::Sim);
        lista(clientes).ToolButton3Click();
        QCOMPARE(ui_->lastMessage().text, QStringLiteral("Confirma a exclusão do cliente \"Escola Ativa\"?"));
        QCOMPARE(scalar(QStringLiteral("select status from clientes where id = ?"), {id}).toInt(), 0);
        QCOMPARE(SessaoTeste::ultimoAcesso(db()), QStringLiteral("Excluiu cliente \"Escola Ativa\""));
        QVERIFY(!lista(clientes).hasRows());
    }

private:
    // base_ supplies the embedded database opened in initTestCase, and folder_ is the directory
    // given to the session. ui_ stays null until init installs the scripted service.
    TestDatabase base_;
    QTemporaryDir folder_;
    TDM dm_;
    ScriptedUiService* ui_ = nullptr;
};

QTEST_MAIN(TestClientes)
#include "tst_Clientes.moc"
