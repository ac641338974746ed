/*
 * Qt Test suite for the supplier list and the supplier edit window, run against an embedded test
 * database through the window registry and a scripted UI service. initTestCase points the program
 * at a temporary folder, selects module MIREL, creates an admin user and grants it every access
 * level of that module, then registers the windows the tests reach. Before each test, init
 * installs a fresh scripted UI, turns off confirmation, and empties the supplier and supplier-type
 * tables. After each test, cleanup hides both windows and requires that no scripted answer or
 * handler is left. The tests cover how the document field is formatted or questioned, the save
 * checks, restoring a deleted supplier, the proposed code and date, the marital-status combo, the
 * bank-account page and its F1–F3 keys, supplier types, title-click sorting and delete access.
 */
#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/dialogs/FrmLoc.h"
#include "core/dialogs/FrmLocReg.h"
#include "core/ui/WindowRegistry.h"
#include "core/windows/EditWindow.h"
#include "registries/ContasBancarias.h"
#include "registries/FrmCadContaFornecedor.h"
#include "registries/FrmCadCoringa.h"
#include "registries/FrmCadFornecedor.h"
#include "registries/FrmCoringa.h"
#include "registries/FrmFornecedores.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// Each document comes in two forms: the plain digits a user types and the masked text the window
// is expected to show and store.
const QString cnpjValido = QStringLiteral("11222333000181");
const QString cnpjFormatado = QStringLiteral("11.222.333/0001-81");
const QString cpfValido = QStringLiteral("52998224725");
const QString cpfFormatado = QStringLiteral("529.982.247-25");
// The doubled backslash is one literal backslash in the shown text.
const QString perguntaEstrangeiro = QStringLiteral(
    "ATENÇÃO: o documento digitado não é um CPF\\CNPJ válido! Trata-se de um documento estrangeiro?");

// Turns a body into a modal handler that returns the dialog's own result after the body ran.
// Whatever the body did — accept, reject or a window button — decides the outcome.
ScriptedUiService::ModalHandler checked(std::function<void(QDialog&)> body) {
    return [body](QDialog& dialog) {
        body(dialog);
        return dialog.result();
    };
}

// Builds the restore question around the deleted supplier's company name, with a blank line (CRLF
// twice) before the final question.
QString restauro(const QString& razao) {
    return QStringLiteral("ATENÇÃO: existe um cadastro, \"excluido\" anteriormente, com este mesmo "
                          "\"CPF\\CNPJ\\Doc. estrangeiro\" para o fornecedor \"") +
           razao +
           QStringLiteral("\"! É aconselhável fazer o restauro deste cadastro caso o fornecedor seja o "
                          "mesmo!\r\n\r\nRestaurar o cadastro anterior?");
}

} // namespace

class TestFornecedores : public QObject {
    Q_OBJECT

private:
    Database& db() { return DM->ZConnection1; }
    WindowRegistry& windows() { return WindowRegistry::instance(); }
    TFrmFornecedores& lista() { return windows().get<TFrmFornecedores>(QStringLiteral("FrmFornecedores")); }
    TFrmCadFornecedor& cad() { return windows().get<TFrmCadFornecedor>(QStringLiteral("FrmCadFornecedor")); }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    // Newest audit row by id, assuming ids grow with each insert.
    QString lastAudit() {
        return scalar(QStringLiteral("select first 1 descricao from acessos order by id desc")).toString();
    }
    // When no trade name is given, it defaults to the company name. Returns the new id.
    qint64 insere(int codigo, const QString& razao, const QString& cnpj, int status = 1,
                  const QString& nome = QString()) {
        return scalar(QStringLiteral(
                          "insert into fornecedores (codigo, razao, nome, cnpj, status) values (?, ?, ?, "
                          "?, ?) returning id"),
                      {codigo, razao, nome.isEmpty() ? razao : nome, cnpj, status})
            .toLongLong();
    }
    // Counts deleted and active suppliers alike.
    int fornecedores() { return scalar(QStringLiteral("select count(*) from fornecedores")).toInt(); }
    // Emitting editingFinished runs the field's on-leave step without moving focus.
    void leave(QLineEdit* field) { Q_EMIT field->editingFinished(); }
    // The edit window on a new supplier, as New opens it, with its company name and document typed.
    void digitaNovo(const QString& razao, const QString& documento) {
        cad().editor().openEmpty();
        // Code 99 is set by hand; no test here seeds that code, so it never collides with a seeded
        // supplier.
        cad().editor().setValue(QStringLiteral("codigo"), 99);
        cad().show();
        cad().DBEdit3->setText(razao);
        cad().DBEdit5->setText(documento);
    }

private Q_SLOTS:
    void initTestCase() {
        // The trailing slash matters because the folder is used as a path prefix.
        DM1::Caminho = folder_.path() + QLatin1Char('/');
        DM1::Modulo = QStringLiteral("MIREL");
        db().open(base_.embedded());
        // The admin user, given institution 0, becomes the current user for every access check.
        DM1::IDUsuario =
            scalar(QStringLiteral("insert into usuarios (modulo, usuario, nome, idinstituicao) values "
                                  "('MIREL', 'admin', 'Administrador', 0) returning id"))
                .toInt();
        DM1::NomeUsuario = QStringLiteral("admin");
        // Grants every access level of module MIREL through an insert-select. Only the access test
        // removes one level, and it grants that level back.
        db().exec(
            QStringLiteral("insert into niveis_acesso (modulo, idusuario, idnivelacesso) select 'MIREL', ?, "
                           "id from tipo_nivel_acesso where modulo = 'MIREL'"),
            {DM1::IDUsuario});
        windows().registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
        windows().registra<TFrmLoc>(QStringLiteral("FrmLoc"));
        windows().registra<TFrmLocReg>(QStringLiteral("FrmLocReg"));
        windows().registra<TFrmCoringa>(QStringLiteral("FrmCoringa"));
        windows().registra<TFrmCadCoringa>(QStringLiteral("FrmCadCoringa"));
        windows().registra<TFrmFornecedores>(QStringLiteral("FrmFornecedores"));
        windows().registra<TFrmCadFornecedor>(QStringLiteral("FrmCadFornecedor"));
        windows().registra<TFrmCadContaFornecedor>(QStringLiteral("FrmCadContaFornecedor"));
    }
    void init() {
        ui_ = &ScriptedUiService::install();
        DM1::ConfirmaAcao = false;
        // Suppliers and types are emptied before each test, so codes, counts and the picker start
        // from a known state.
        db().exec(QStringLiteral("delete from fornecedores"));
        db().exec(QStringLiteral("delete from tipo_fornecedor"));
    }
    void cleanup() {
        cad().hide();
        lista().hide();
        QCOMPARE(ui_->pending(), 0);
    }
    void cleanupTestCase() { windows().destroiTodas(); }

    void theDocumentIsFormattedOrAskedAbout_data() {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<bool>("pergunta");
        QTest::addColumn<UiService::Resposta>("resposta");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("voltaFoco");
        // A valid CNPJ or CPF is masked silently. Other text asks whether it is a foreign
        // document, and a Yes keeps it with its spaces trimmed.
        QTest::newRow("CNPJ") << cnpjValido << false << UiService::Resposta::Ok << cnpjFormatado << false;
        QTest::newRow("CPF") << cpfValido << false << UiService::Resposta::Ok << cpfFormatado << false;
        QTest::newRow("foreign, yes") << " 12345 " << true << UiService::Resposta::Sim << "12345" << false;
        // A No keeps the text but sends focus back to the document field.
        QTest::newRow("foreign, no") << "12345" << true << UiService::Resposta::Nao << "12345" << true;
        // Fourteen digits whose last one differs from cnpjValido are not taken as a CNPJ and get
        // the question.
        QTest::newRow("invalid CNPJ digits")
            << "11222333000182" << true << UiService::Resposta::Sim << "11222333000182" << false;
        QTest::newRow("empty") << "" << false << UiService::Resposta::Ok << "" << false;
    }
    void theDocumentIsFormattedOrAskedAbout() {
        QFETCH(QString, digitado);
        QFETCH(bool, pergunta);
        QFETCH(UiService::Resposta, resposta);
        QFETCH(QString, texto);
        QFETCH(bool, voltaFoco);
        digitaNovo(QStringLiteral("Ferragens Silva"), digitado);
        cad().activateWindow();
        // Focus starts on the company name, so a return of focus to the document field is a real
        // move.
        cad().DBEdit3->setFocus();
        if (pergunta)
            ui_->answer(resposta);
        leave(cad().DBEdit5);
        QCOMPARE(cad().DBEdit5->text(), texto);
        QCOMPARE(ui_->texts(), pergunta ? QStringList{perguntaEstrangeiro} : QStringList());
        if (pergunta)
            QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Nao);
        if (voltaFoco)
            QCOMPARE(cad().focusWidget(), cad().DBEdit5);
        // A stored supplier's unchanged foreign document is not asked about again.
        if (resposta == UiService::Resposta::Sim) {
            cad().Button1Click();
            QVERIFY(!cad().isVisible());
            // Reopens the saved row in edit mode. A fresh leave then must ask nothing, because the
            // stored foreign document is unchanged.
            QVERIFY(cad().editor().openById(cad().editor().id()));
            cad().editor().edit();
            cad().show();
            ui_->clear();
            leave(cad().DBEdit5);
            QCOMPARE(ui_->texts(), QStringList());
        }
    }

    void saveChecks_data() {
        QTest::addColumn<QString>("razao");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        // A company name equal to an active supplier's is refused with focus on DBEdit4, not on
        // the company-name field.
        QTest::newRow("no company name") << "  " << cnpjFormatado << "Informe a razão social do fornecedor!"
                                         << "DBEdit3";
        QTest::newRow("no document") << "Ferragens Silva"
                                     << "  "
                                     << "Informe um \"CPF\\CNPJ\\Doc. estrangeiro\" para o fornecedor!"
                                     << "DBEdit5";
        QTest::newRow("company name of an active supplier")
            << "Comercial Ativa" << cpfFormatado << "Este fornecedor ja foi cadastrado anteriormente"
            << "DBEdit4";
        // A deleted supplier's company name does not block the save.
        QTest::newRow("company name of a deleted supplier") << "Comercial Excluída" << cpfFormatado << ""
                                                            << "";
        QTest::newRow("document of an active supplier")
            << "Ferragens Silva" << cnpjFormatado
            << "Este \"CPF\\CNPJ\\Doc. estrangeiro\" ja foi cadastrado anteriormente para o fornecedor "
               "\"Comercial Ativa\"!"
            << "DBEdit5";
        // A document that is not a CPF or CNPJ, saved without any leave step, raises no question
        // from the save itself.
        QTest::newRow("a foreign document") << "Importadora"
                                            << "AB-12345"
                                            << ""
                                            << "";
    }
    void saveChecks() {
        QFETCH(QString, razao);
        QFETCH(QString, documento);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        // Fixture: one active supplier holding cnpjFormatado and one deleted supplier with
        // document "999".
        insere(1, QStringLiteral("Comercial Ativa"), cnpjFormatado);
        insere(2, QStringLiteral("Comercial Excluída"), QStringLiteral("999"), 0);
        const int antes = fornecedores();
        digitaNovo(razao, documento);
        cad().activateWindow();
        cad().Button1Click();
        if (mensagem.isEmpty()) {
            QCOMPARE(ui_->texts(), QStringList());
            QCOMPARE(fornecedores(), antes + 1);
            QVERIFY(!cad().isVisible());
            return;
        }
        QCOMPARE(ui_->texts(), QStringList{mensagem});
        QCOMPARE(fornecedores(), antes);
        QVERIFY(cad().isVisible());
        // A refusal brings the window back to its first page, where the field at fault is.
        QCOMPARE(cad().PageControl1->currentIndex(), 0);
        QCOMPARE(cad().focusWidget()->objectName(), foco);
    }

    // Only the company name must be unique. Two active suppliers may share a trade name, and the
    // save shows nothing.
    void twoSuppliersMayShareATradeName() {
        insere(1, QStringLiteral("Comercial Ativa"), cnpjFormatado, 1, QStringLiteral("Loja do Zé"));
        digitaNovo(QStringLiteral("Comercial Nova"), cpfFormatado);
        cad().DBEdit4->setText(QStringLiteral("Loja do Zé"));
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList());
        QCOMPARE(
            scalar(QStringLiteral("select count(*) from fornecedores where nome = 'Loja do Zé'")).toInt(), 2);
    }

    // A deleted supplier's document brings the restore offer: yes revives that row with the window's
    // data, no saves a new supplier.
    void aDeletedSuppliersDocumentOffersItsRestore_data() {
        QTest::addColumn<UiService::Resposta>("resposta");
        QTest::newRow("restore") << UiService::Resposta::Sim;
        QTest::newRow("new supplier") << UiService::Resposta::Nao;
    }
    void aDeletedSuppliersDocumentOffersItsRestore() {
        QFETCH(UiService::Resposta, resposta);
        const qint64 antigo = insere(7, QStringLiteral("Comercial Antiga"), cnpjFormatado, 0);
        // Upserts bank 9999 keyed on codigo, then gives the deleted supplier an account, so the
        // restore case can show the account surviving.
        db().exec(
            QStringLiteral("update or insert into bancos (codigo, descricao) values (9999, 'Banco de teste') "
                           "matching (codigo)"));
        db().exec(QStringLiteral(
                      "insert into contas_fornecedor (idfornecedor, codbanco, agencia, tipoconta, conta) "
                      "values (?, 9999, '1234', 1, '5678')"),
                  {antigo});
        lista().show();
        ui_->onModal(checked([this, resposta](QDialog&) {
            // Typed: the apostrophe becomes the acute accent.
            QTest::keyClicks(cad().DBEdit3, QStringLiteral("Comercial O'Brien"));
            cad().DBEdit5->setText(cnpjFormatado);
            cad().DBEdit7->setText(QStringLiteral("4133334444"));
            // Queued inside the handler because the restore question is asked during this save.
            ui_->answer(resposta);
            cad().Button1Click();
        }));
        // Set before New so the No case proves the save cleared it.
        DM1::Cancelou = true;
        lista().ToolButton1Click();
        QCOMPARE(ui_->texts(), QStringList{restauro(QStringLiteral("Comercial Antiga"))});
        // The restore question defaults to Yes, while the foreign-document question defaults to
        // No.
        QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Sim);
        QVERIFY(!cad().isVisible());
        if (resposta == UiService::Resposta::Sim) {
            QCOMPARE(fornecedores(), 1);
            // The revived row takes the window's data, including the code New proposed: the old
            // row's code 7 plus one gives 8.
            QCOMPARE(scalar(QStringLiteral("select status || '|' || razao || '|' || codigo from fornecedores "
                                           "where id = ?"),
                            {antigo})
                         .toString(),
                     QStringLiteral("1|Comercial O´Brien|8"));
            // Only the digits are checked, leaving the phone's stored mask free.
            QVERIFY(scalar(QStringLiteral("select telefone from fornecedores where id = ?"), {antigo})
                        .toString()
                        .contains(QStringLiteral("3333")));
            QCOMPARE(scalar(QStringLiteral("select count(*) from contas_fornecedor where idfornecedor = ?"),
                            {antigo})
                         .toInt(),
                     1);
            QCOMPARE(lastAudit(), QStringLiteral("Restaurou o cadastro do fornecedor \"Comercial O´Brien\""));
            QCOMPARE(lista().currentId(), antigo);
            QCOMPARE(DM1::IDFornecedor, antigo);
        } else {
            // With No, the deleted row stays at status 0 beside the newly saved supplier, and the
            // list selects the new one.
            QCOMPARE(fornecedores(), 2);
            QVERIFY(!DM1::Cancelou);
            QCOMPARE(scalar(QStringLiteral("select status from fornecedores where id = ?"), {antigo}).toInt(),
                     0);
            QCOMPARE(lastAudit(),
                     QStringLiteral(
                         "Cadastrou registro na tabela \"Fornecedores\" [Fornecedores - Comercial O´Brien]"));
            QCOMPARE(lista().currentValue(QStringLiteral("razao")).toString(),
                     QStringLiteral("Comercial O´Brien"));
        }
    }

    // A stored supplier that takes a deleted supplier's document is not offered the restore (it would leave
    // two active suppliers with one document): it is saved.
    void aStoredSupplierIsNotOfferedTheRestore() {
        // The deleted supplier holds cnpjFormatado. The only active supplier is opened by
        // ToolButton2Click and given that same document.
        insere(7, QStringLiteral("Comercial Antiga"), cnpjFormatado, 0);
        const qint64 atual = insere(8, QStringLiteral("Comercial Atual"), cpfFormatado);
        lista().show();
        ui_->onModal(checked([this](QDialog&) {
            cad().DBEdit5->setText(cnpjFormatado);
            cad().Button1Click();
        }));
        lista().ToolButton2Click();
        QCOMPARE(ui_->texts(), QStringList());
        QCOMPARE(scalar(QStringLiteral("select cnpj from fornecedores where id = ?"), {atual}).toString(),
                 cnpjFormatado);
        QCOMPARE(scalar(QStringLiteral("select count(*) from fornecedores where status = 1")).toInt(), 1);
    }

    void newProposesTheNextCodeAndToday() {
        // The deleted supplier's code 4 still counts, so New proposes 5. Once the table is empty,
        // New proposes 1.
        insere(4, QStringLiteral("Comercial Excluída"), cnpjFormatado, 0);
        lista().show();
        ui_->onModal(checked([this](QDialog&) {
            QCOMPARE(cad().DBEdit2->text(), QStringLiteral("5"));
            QCOMPARE(cad().DBEdit1->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
            // The marital-status combo starts with no choice.
            QCOMPARE(cad().ComboBox1->currentIndex(), -1);
            cad().Button2Click();
        }));
        lista().ToolButton1Click();
        // Button2Click cancels, which leaves DM1::Cancelou true.
        QVERIFY(DM1::Cancelou);
        db().exec(QStringLiteral("delete from fornecedores"));
        ui_->onModal(checked([this](QDialog&) {
            QCOMPARE(cad().DBEdit2->text(), QStringLiteral("1"));
            cad().Button2Click();
        }));
        lista().ToolButton1Click();
    }

    void leavingTheMaritalStatusEmptyStoresTheFirst() {
        digitaNovo(QStringLiteral("Ferragens Silva"), cnpjFormatado);
        QCOMPARE(cad().ComboBox1->currentIndex(), -1);
        // A focus-out is sent straight to the combo. With no choice, the combo takes its first
        // item, whose stored value is 0.
        QFocusEvent sai(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(cad().ComboBox1, &sai);
        QCOMPARE(cad().ComboBox1->currentText(), QStringLiteral("Solteiro(a)"));
        QCOMPARE(cad().editor().value(QStringLiteral("idestadocivil")).toInt(), 0);
        cad().ComboBox1->setCurrentIndex(4);
        // In both cases the stored idestadocivil equals the combo index: index 4 stores 4.
        QCOMPARE(cad().editor().value(QStringLiteral("idestadocivil")).toInt(), 4);
        cad().Button1Click();
        QCOMPARE(
            scalar(QStringLiteral("select idestadocivil from fornecedores where razao = 'Ferragens Silva'"))
                .toInt(),
            4);
    }

    // The bank page lists the supplier's own accounts; a new supplier has none yet.
    void theBankPageListsTheSuppliersOwnAccounts() {
        const qint64 proprio = insere(41, QStringLiteral("Contas Próprias Ltda"), QStringLiteral("1"));
        const qint64 outro = insere(42, QStringLiteral("Outro Ltda"), QStringLiteral("2"));
        // Numbers the accounts 1, 2 and 3: two belong to the opened supplier and one to the other,
        // so the page must list 2.
        int numero = 0;
        for (const qint64 dono : {proprio, proprio, outro})
            scalar(
                QStringLiteral("insert into contas_fornecedor (idfornecedor, codbanco, agencia, tipoconta, "
                               "conta) values (?, 1, '0001', 1, ?) returning id"),
                {dono, QString::number(++numero)});
        QVERIFY(cad().editor().openById(proprio));
        cad().show();
        QCOMPARE(cad().TabContas->lista().count(), 2);
        cad().Button2Click();
        // A new supplier's page is empty even right after another supplier's accounts were shown.
        digitaNovo(QStringLiteral("Sem Contas Ltda"), QString());
        QCOMPARE(cad().TabContas->lista().count(), 0);
        cad().Button2Click();
    }

    void deleteAsksThenMarksTheSupplierDeleted() {
        const qint64 id =
            insere(1, QStringLiteral("Comercial Ativa"), cnpjFormatado, 1, QStringLiteral("Ativa"));
        lista().show();
        QCOMPARE(DM1::IDFornecedor, id);
        ui_->answer(UiService::Resposta::Sim);
        lista().ToolButton3Click();
        QCOMPARE(ui_->lastMessage().text, QStringLiteral("Confirma a exclusão do fornecedor \"Ativa\"?"));
        // This delete question defaults to Yes.
        QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Sim);
        QCOMPARE(scalar(QStringLiteral("select status from fornecedores where id = ?"), {id}).toInt(), 0);
        QCOMPARE(lastAudit(), QStringLiteral("Excluiu fornecedor \"Ativa\""));
        QVERIFY(!lista().hasRows());
        // Its company name may be used again; its code is not given again.
        ui_->onModal(checked([this](QDialog&) {
            // The deleted supplier's code 1 is not proposed again; New proposes 2.
            QCOMPARE(cad().DBEdit2->text(), QStringLiteral("2"));
            cad().DBEdit3->setText(QStringLiteral("Comercial Ativa"));
            cad().DBEdit5->setText(cpfFormatado);
            cad().Button1Click();
        }));
        lista().ToolButton1Click();
        // The only recorded text is the delete question, so the new save with the reused company
        // name raised nothing.
        QCOMPARE(ui_->texts().size(), 1);
        QCOMPARE(scalar(QStringLiteral("select count(*) from fornecedores where razao = 'Comercial Ativa'"))
                     .toInt(),
                 2);
    }

    void theSupplierTypeIsPickedFromItsTable() {
        const qint64 tipo =
            scalar(QStringLiteral("insert into tipo_fornecedor (descricao) values ('Material de construção') "
                                  "returning id"))
                .toLongLong();
        digitaNovo(QStringLiteral("Ferragens Silva"), cnpjFormatado);
        ui_->onModal(checked([](QDialog& dialog) {
            // The picker searches by description. Confirming without typing takes the only row.
            auto& loc = static_cast<TFrmLoc&>(dialog);
            QCOMPARE(loc.Campo, QStringLiteral("Descrição"));
            loc.confirma();
        }));
        // Backspace in the type field opens the picker.
        QTest::keyClick(cad().EditTipo, Qt::Key_Backspace);
        QCOMPARE(cad().EditTipo->text(), QStringLiteral("Material de construção"));
        cad().Button1Click();
        // The cfornecedores view shows the type's description joined from the stored id.
        QCOMPARE(scalar(QStringLiteral("select tipofornecedor from cfornecedores where idtipofornecedor = ?"),
                        {tipo})
                     .toString(),
                 QStringLiteral("Material de construção"));
    }

    // "Cadastrar tipo de fornecedor" adds a type through the code-table window; the supplier takes the row
    // that its own insert created, while another terminal adds types of its own.
    void aTypeQuickAddedLandsOnThisSupplier() {
        digitaNovo(QStringLiteral("Ferragens Silva"), cnpjFormatado);
        // First round: a type is typed and then cancelled, so nothing is linked and the field
        // stays empty.
        ui_->onModal(checked([](QDialog& dialog) {
            QCOMPARE(dialog.objectName(), QStringLiteral("FrmCadCoringa"));
            dialog.findChild<QLineEdit*>(QStringLiteral("DBEdit1"))->setText(QStringLiteral("Desistido"));
            static_cast<EditWindow&>(dialog).Button2Click();
        }));
        cad().SpeedButton2->click();
        QVERIFY(cad().editor().value(QStringLiteral("idtipofornecedor")).isNull());
        QCOMPARE(cad().EditTipo->text(), QString());

        Database outro(QStringLiteral("terminalB"));
        outro.open(base_.embedded());
        // Terminal B puts a row at the explicit id 1000000 before the dialog, and adds another row
        // while the dialog is open.
        outro.exec(
            QStringLiteral("insert into tipo_fornecedor (id, descricao) values (1000000, 'Terminal B')"));
        ui_->onModal(checked([&outro](QDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Cadastro de Tipos de fornecedor"));
            outro.exec(
                QStringLiteral("insert into tipo_fornecedor (descricao) values ('Terminal B de novo')"));
            dialog.findChild<QLineEdit*>(QStringLiteral("DBEdit1"))
                ->setText(QStringLiteral("Distribuidor d'água"));
            static_cast<EditWindow&>(dialog).Button1Click();
        }));
        cad().SpeedButton2->click();
        const qint64 proprio = scalar(QStringLiteral("select id from tipo_fornecedor where descricao = ?"),
                                      {"Distribuidor d'água"})
                                   .toLongLong();
        // The row is found by the typed description, and the bound rules out terminal B's row at
        // 1000000. So the supplier's type is the row this window's own insert created.
        QVERIFY(proprio > 0 && proprio < 1000000);
        QCOMPARE(cad().editor().value(QStringLiteral("idtipofornecedor")).toLongLong(), proprio);
        QCOMPARE(cad().EditTipo->text(), QStringLiteral("Distribuidor d'água"));
        // After the quick add, focus returns to the type field.
        QCOMPARE(cad().focusWidget(), cad().EditTipo);
        cad().Button1Click();
        QCOMPARE(
            scalar(QStringLiteral("select tipofornecedor from cfornecedores where razao = 'Ferragens Silva'"))
                .toString(),
            QStringLiteral("Distribuidor d'água"));
        outro.close();
    }

    // F1, F2 and F3 run the bank page's commands from every page: F1 saves the new supplier and opens a
    // new account, F2 opens the current account, F3 asks to delete it.
    void theBankKeysWorkFromEveryPage_data() {
        QTest::addColumn<int>("pagina");
        // One row for each of the four pages.
        for (int pagina = 0; pagina < 4; ++pagina)
            QTest::newRow(qPrintable(QStringLiteral("page %1").arg(pagina))) << pagina;
    }
    void theBankKeysWorkFromEveryPage() {
        QFETCH(int, pagina);
        digitaNovo(QStringLiteral("Ferragens Silva"), cnpjFormatado);
        // The keys reach the window only while it is the active window, so this is repeated before
        // each key.
        QApplication::setActiveWindow(&cad());
        cad().PageControl1->setCurrentIndex(pagina);
        ui_->onModal(checked([](QDialog& dialog) {
            QCOMPARE(dialog.objectName(), QStringLiteral("FrmCadContaFornecedor"));
            QVERIFY(static_cast<EditWindow&>(dialog).editor().isInsert());
            dialog.reject();
        }));
        // F1 on a new supplier saves it first: the editor gets an id and switches to edit mode.
        // Then an account window opens in insert mode, which the handler rejects.
        QTest::keyClick(&cad(), Qt::Key_F1);
        const qint64 id = cad().editor().id();
        QVERIFY(id > 0);
        QVERIFY(cad().editor().isEdit());
        const qint64 conta =
            scalar(
                QStringLiteral("insert into contas_fornecedor (idfornecedor, codbanco, agencia, tipoconta, "
                               "conta) values (?, 1, '0001', 1, '777') returning id"),
                {id})
                .toLongLong();
        // An account is inserted directly, and the tab refreshed to select it, so F2 opens exactly
        // that account.
        cad().TabContas->refresh(conta);
        QApplication::setActiveWindow(&cad());
        ui_->onModal(checked([conta](QDialog& dialog) {
            QCOMPARE(static_cast<EditWindow&>(dialog).editor().id(), conta);
            dialog.reject();
        }));
        QTest::keyClick(&cad(), Qt::Key_F2);
        QApplication::setActiveWindow(&cad());
        // A No answer keeps the account. Only the text of the question is checked.
        ui_->answer(UiService::Resposta::Nao);
        QTest::keyClick(&cad(), Qt::Key_F3);
        QVERIFY(ui_->lastMessage().text.startsWith(QStringLiteral("Confirma a exclusão da conta \"777\"")));
        QCOMPARE(ui_->pending(), 0);
    }

    // Moving on from "Adicionar [F1]" to another control of the window confirms the supplier.
    void leavingAdicionarConfirms() {
        digitaNovo(QStringLiteral("Ferragens Silva"), cnpjFormatado);
        QApplication::setActiveWindow(&cad());
        cad().PageControl1->setCurrentWidget(cad().TabContas);
        // The processEvents call shows that merely entering the Adicionar button saves nothing.
        cad().TabContas->ButtonAdicionar->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QVERIFY(cad().isVisible());
        DM1::Cancelou = true;
        // Moving on to the grid triggers the save through events. QTRY_VERIFY waits until the
        // window has closed.
        cad().TabContas->DBGrid1->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!cad().isVisible());
        QVERIFY(!DM1::Cancelou);
        QCOMPARE(scalar(QStringLiteral("select count(*) from fornecedores where razao = 'Ferragens Silva'"))
                     .toInt(),
                 1);
    }

    // In the account grid a key pressed with Ctrl does nothing; without it, it moves as usual.
    void theAccountGridSwallowsCtrlKeys() {
        const qint64 id = insere(43, QStringLiteral("Duas Contas Ltda"), QStringLiteral("3"));
        // Two accounts give the grid a second row to move to.
        for (const char* numero : {"1", "2"})
            db().exec(
                QStringLiteral("insert into contas_fornecedor (idfornecedor, codbanco, agencia, tipoconta, "
                               "conta) values (?, 1, '0001', 1, ?)"),
                {id, QString::fromLatin1(numero)});
        QVERIFY(cad().editor().openById(id));
        cad().show();
        QTableView* grade = cad().TabContas->DBGrid1;
        QCOMPARE(grade->currentIndex().row(), 0);
        // With Ctrl held, Down is swallowed and the current row stays 0. Without Ctrl, Down moves
        // it to row 1.
        QTest::keyClick(grade, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(grade->currentIndex().row(), 0);
        QTest::keyClick(grade, Qt::Key_Down);
        QCOMPARE(grade->currentIndex().row(), 1);
    }

    // A title click lists the suppliers by that column alone, and closing forgets it.
    void aTitleClickSortsByThatColumnAlone() {
        insere(1, QStringLiteral("Comercial Ativa"), cnpjFormatado);
        lista().show();
        QHeaderView* titulos = lista().grid()->horizontalHeader();
        // Emitting sectionClicked twice, first for city and then for document, leaves the SQL
        // ordered by the last column only.
        for (const char* campo : {"cidade", "cnpj"})
            Q_EMIT titulos->sectionClicked(lista().list().fieldIndex(QLatin1String(campo)));
        QVERIFY2(lista().list().sql().endsWith(QStringLiteral(" from cfornecedores order by cnpj")),
                 qPrintable(lista().list().sql()));
        lista().close();
        lista().show();
        // Reopening the list returns to the order by company name.
        QVERIFY(lista().list().sql().endsWith(QStringLiteral(" from cfornecedores order by razao")));
    }

    // Delete asks for the access before it looks for rows: an empty list refuses a user without it.
    void deleteChecksTheAccessFirst() {
        // Looks up the access level of the delete button on FrmFornecedores and revokes it from
        // the admin user.
        const QVariant funcao =
            scalar(QStringLiteral("select id from tipo_nivel_acesso where modulo = 'MIREL' "
                                  "and formulario = 'FrmFornecedores' and controle = "
                                  "'ToolButton3'"));
        db().exec(QStringLiteral("delete from niveis_acesso where idnivelacesso = ?"), {funcao});
        lista().show();
        QVERIFY(!lista().hasRows());
        lista().ToolButton3Click();
        // The grant is restored before the compare, so a failing compare cannot leave later tests
        // without delete access.
        db().exec(QStringLiteral(
                      "insert into niveis_acesso (modulo, idusuario, idnivelacesso) values ('MIREL', ?, ?)"),
                  {DM1::IDUsuario, funcao});
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Você não tem acesso a este nível!")});
    }

private:
    // Source of the embedded database opened in initTestCase.
    TestDatabase base_;
    // Folder for the program's files, set as DM1::Caminho.
    QTemporaryDir folder_;
    TDM dm_;
    ScriptedUiService* ui_ = nullptr;
};

QTEST_MAIN(TestFornecedores)
#include "tst_Fornecedores.moc"
