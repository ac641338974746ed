/*
 * Drives the incoming-note window, its list and its line window as a user would, against an
 * embedded database seeded by DadosNotasEntrada, then checks stored lines, stock balances, totals,
 * audit rows and messages. initTestCase takes the fixture ids from dados_ and registers the
 * windows. init resets the scripted UI, the global flags and the default locale, and clears the
 * data through dados_->limpa(). Line windows open modally from the note's buttons, so each one is
 * filled by a handler queued beforehand with onModal, sometimes inside the note window's own
 * handler. The note window is registered wrapped in GravacaoConcorrente, so a test can run code
 * between its checks and its save.
 */
#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/FiltroLista.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/dialogs/FrmLoc.h"
#include "core/dialogs/FrmLocReg.h"
#include "core/ui/WindowRegistry.h"
#include "registries/FrmCadCoringa.h"
#include "registries/FrmCadFornecedor.h"
#include "registries/FrmCoringa.h"
#include "registries/FrmFornecedores.h"
#include "tests/support/DadosNotasEntrada.h"
#include "tests/support/GravacaoConcorrente.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"
#include "warehouse/FrmCadItemNotaEntrada.h"
#include "warehouse/FrmCadNotaEntrada.h"
#include "warehouse/FrmNotasEntrada.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

// The incoming note's window and its line window, driven as the user drives them.
class TestCadNotaEntrada : public QObject {
    Q_OBJECT

private:
    // The data module's connection, shared with the windows.
    Database& db() { return DM->ZConnection1; }
    WindowRegistry& windows() { return WindowRegistry::instance(); }
    TFrmNotasEntrada& lista() { return windows().get<TFrmNotasEntrada>(QStringLiteral("FrmNotasEntrada")); }
    TFrmCadNotaEntrada& cad() {
        return windows().get<TFrmCadNotaEntrada>(QStringLiteral("FrmCadNotaEntrada"));
    }
    TFrmCadItemNotaEntrada& item() {
        return windows().get<TFrmCadItemNotaEntrada>(QStringLiteral("FrmCadItemNotaEntrada"));
    }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    // Read-back helpers: texto returns the single value as text, and insere returns it as an id
    // (for "returning id" inserts and single-id selects).
    QString texto(const QString& sql, const QVariantList& params = {}) {
        return scalar(sql, params).toString();
    }
    qint64 insere(const QString& sql, const QVariantList& params = {}) {
        return scalar(sql, params).toLongLong();
    }
    // Delegates to the fixture so the item is created the same way as parafuso_.
    qint64 novoItem(int codigo, const QString& descricao) { return dados_->item(codigo, descricao); }
    // Reads the balance view for Central as "quantity average" in the database's own decimal form,
    // for example "20.0000 3.0000" for 20 units averaging 3.
    QString saldo(qint64 iditem) {
        return texto(QStringLiteral("select cast(quantidade as varchar(30)) || ' ' || cast(valormedio as "
                                    "varchar(30)) from csaldo_item where iditem = ? and idalmoxarifado = ?"),
                     {iditem, central_});
    }
    // The line window's handler: the item chosen, quantity and unit value typed as the user types them.
    ScriptedUiService::ModalHandler linha(qint64 iditem, const QString& quantidade, const QString& valor) {
        // Copies the ids and strings into the handler, which runs later when the line window
        // opens. The item is set by id and then displayed, and quantity and value are typed as
        // text, so the window's own parsing of a decimal comma is what gets tested. The dialog's
        // result after the save becomes the modal's return value.
        return ScriptedUiService::checked([=, this](QDialog& dialog) {
            auto& janela = static_cast<TFrmCadItemNotaEntrada&>(dialog);
            janela.editor().setValue(QStringLiteral("iditem"), iditem);
            janela.item().display();
            janela.findChild<QLineEdit*>(QStringLiteral("DBEdit1"))->setText(quantidade);
            janela.findChild<QLineEdit*>(QStringLiteral("DBEdit2"))->setText(valor);
            janela.Button1Click();
        });
    }
    // The note window on a new invoice of the supplier, its number typed.
    void novaNota(const QString& numero) {
        // Type 1 is the invoice, shown as "Nota fiscal"; the electronic flag is stored as the text
        // "False". The number is typed after show, into DBEdit1.
        cad().editor().openEmpty();
        cad().editor().setValue(QStringLiteral("data"), QDate(2025, 5, 10));
        cad().editor().setValue(QStringLiteral("idtipo"), 1);
        cad().editor().setValue(QStringLiteral("eletronica"), QStringLiteral("False"));
        cad().editor().setValue(QStringLiteral("idorigem"), fornecedor_);
        cad().show();
        cad().DBEdit1->setText(numero);
    }
    // Uses the same fixed date as novaNota, which lineQuestions relies on when it types an expiry
    // equal to it.
    qint64 notaGravada(int tipo, qint64 numero, qint64 origem) {
        return dados_->nota(tipo, numero, origem, QDate(2025, 5, 10));
    }
    // The note's lines in order, as "item quantity unit value".
    QStringList linhasDa(qint64 nota) {
        // Lines come in id order, which is their order of insertion, each as "description quantity
        // value" with the database's decimal formatting.
        QStringList linhas;
        QSqlQuery rows =
            db().exec(QStringLiteral("select i.descricao || ' ' || cast(l.quantidade as varchar(30)) || "
                                     "' ' || cast(l.valor as varchar(30)) from itens_nota_entrada l "
                                     "join itens i on i.id = l.iditem where l.idnotaentrada = ? "
                                     "order by l.id"),
                      {nota});
        while (rows.next())
            linhas << rows.value(0).toString();
        return linhas;
    }
    // Purchase orders always go to Central, with the fixture employee as requester; only the
    // supplier varies.
    qint64 compra(int numero, qint64 fornecedor) {
        return insere(QStringLiteral("insert into compras (numero, data, idalmoxarifado, idrequisitante, "
                                     "idfornecedor) values (?, '2025-05-01', ?, ?, ?) returning id"),
                      {numero, central_, funcionario_, fornecedor});
    }
    // Opens a stored note and enters editing before show, so the window's read-only rules apply to
    // the note as shown.
    void abre(qint64 id) {
        cad().editor().openById(id);
        cad().editor().edit();
        cad().show();
    }

private Q_SLOTS:
    // Porca and Arruela are added next to the fixture's Parafuso so that invoices can have three
    // different items.
    void initTestCase() {
        db().open(base_.embedded());
        dados_ = std::make_unique<DadosNotasEntrada>(db(), folder_.path());
        instituicao_ = dados_->instituicao;
        funcionario_ = dados_->funcionario;
        central_ = dados_->central;
        fornecedor_ = dados_->fornecedor;
        parafuso_ = dados_->parafuso;
        porca_ = novoItem(2, QStringLiteral("Porca"));
        arruela_ = novoItem(3, QStringLiteral("Arruela"));
        windows().registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
        windows().registra<TFrmLoc>(QStringLiteral("FrmLoc"));
        windows().registra<TFrmLocReg>(QStringLiteral("FrmLocReg"));
        windows().registra<TFrmCoringa>(QStringLiteral("FrmCoringa"));
        windows().registra<TFrmCadCoringa>(QStringLiteral("FrmCadCoringa"));
        windows().registra<TFrmFornecedores>(QStringLiteral("FrmFornecedores"));
        windows().registra<TFrmCadFornecedor>(QStringLiteral("FrmCadFornecedor"));
        windows().registra<TFrmNotasEntrada>(QStringLiteral("FrmNotasEntrada"));
        // The wrapper gives the note window the entreChecagemEGravacao hook used by
        // numberTakenMeanwhile.
        windows().registra<GravacaoConcorrente<TFrmCadNotaEntrada>>(QStringLiteral("FrmCadNotaEntrada"));
        windows().registra<TFrmCadItemNotaEntrada>(QStringLiteral("FrmCadItemNotaEntrada"));
    }
    void init() {
        ui_ = &ScriptedUiService::install();
        DM1::ConfirmaAcao = false;
        // A new invoice then starts with payable checked, as invoiceOfThreeItems expects.
        DM1::GeraContaPagar = true;
        DM1::IDInstituicao = int(instituicao_);
        // Reset every time because decimalsTyped changes the default locale.
        QLocale::setDefault(QLocale::c());
        dados_->limpa();
    }
    void cleanup() {
        item().hide();
        cad().hide();
        lista().hide();
        // Fails the test if any scripted answer or modal handler was not consumed.
        QCOMPARE(ui_->pending(), 0);
    }
    void cleanupTestCase() { windows().destroiTodas(); }

    // An invoice of three items made from the list: the header is stored by the first line, each line
    // raises its item's stock, the average follows the new unit value and the total is the database's.
    void invoiceOfThreeItems() {
        // Stock already there: 10 screws at 2,00.
        const qint64 anterior = notaGravada(0, 1, 0);
        db().exec(
            QStringLiteral("insert into itens_nota_entrada (idnotaentrada, iditem, quantidade, valor) values "
                           "(?, ?, 10, 2)"),
            {anterior, parafuso_});
        lista().show();
        ui_->onModal(ScriptedUiService::checked([this](QDialog&) {
            QCOMPARE(cad().editor().value(QStringLiteral("idalmoxarifado")).toLongLong(), central_);
            QCOMPARE(cad().Edit1->text(), QStringLiteral("Central"));
            QCOMPARE(cad().ComboBox1->currentText(), QStringLiteral("Nota fiscal"));
            // The type can still be chosen before anything is stored.
            QVERIFY(cad().ComboBox1->isEnabled());
            QVERIFY(cad().DBCheckBox2->isChecked());
            cad().DBEdit1->setText(QStringLiteral("4321"));
            cad().editor().setValue(QStringLiteral("idorigem"), fornecedor_);
            ui_->onModal(linha(parafuso_, QStringLiteral("10"), QStringLiteral("4")));
            cad().Button3Click();
            ui_->onModal(linha(porca_, QStringLiteral("2,5"), QStringLiteral("1,1")));
            cad().Button3Click();
            ui_->onModal(linha(arruela_, QStringLiteral("100"), QStringLiteral("0,05")));
            cad().Button3Click();
            QCOMPARE(cad().lineModel().rowCount(), 3);
            QCOMPARE(cad().currentLineValue(QStringLiteral("descricao")).toString(),
                     QStringLiteral("Arruela"));
            QCOMPARE(cad().totalText(), QStringLiteral("47,75"));
            // Once stored the note keeps its type.
            QVERIFY(!cad().ComboBox1->isEnabled());
            cad().Button1Click();
        }));
        lista().ToolButton1Click();
        QCOMPARE(ui_->texts(), QStringList());
        QVERIFY(!DM1::Cancelou);
        // Saving with payable checked stores geraconta as 'True', and the origin is the supplier
        // chosen in the window.
        const qint64 id = insere(QStringLiteral("select id from notas_entrada where numero = 4321"));
        QCOMPARE(texto(QStringLiteral(
                           "select cast(valor as varchar(30)) || ' ' || geraconta || ' ' || idorigem from "
                           "notas_entrada where id = ?"),
                       {id}),
                 QStringLiteral("47.75 True %1").arg(fornecedor_));
        QCOMPARE(saldo(parafuso_), QStringLiteral("20.0000 3.0000"));
        QCOMPARE(saldo(porca_), QStringLiteral("2.5000 1.1000"));
        QCOMPARE(saldo(arruela_), QStringLiteral("100.0000 0.0500"));
        QCOMPARE(lista().currentId(), id);
        // Each stored line writes one audit row, so three lines give three rows.
        QCOMPARE(scalar(QStringLiteral(
                            "select count(*) from acessos where descricao starting with 'Cadastrou registro "
                            "na tabela \"Itens_nota_entrada\" [Item de nota de entrada  - \"'"))
                     .toInt(),
                 3);
    }

    // The note's total is the database's: the window's copy of it, older than the lines, is no change of
    // the user's. Saving after a line names only the field the user changed.
    void auditNamesOnlyWhatTheUserChanged() {
        const qint64 nota = notaGravada(1, 77, fornecedor_);
        // The highest audit id before the test, so only rows written from here on are read back.
        const qint64 antes = insere(QStringLiteral("select coalesce(max(id), 0) from acessos"));
        abre(nota);
        ui_->onModal(linha(parafuso_, QStringLiteral("2"), QStringLiteral("12,5")));
        cad().Button3Click();
        cad().findChild<QLineEdit*>(QStringLiteral("DBEdit4"))->setText(QStringLiteral("A1"));
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList());
        QCOMPARE(texto(QStringLiteral("select cast(valor as varchar(30)) from notas_entrada where id = ?"),
                       {nota}),
                 QStringLiteral("25.00"));
        QStringList alteracoes;
        QSqlQuery rows =
            db().exec(QStringLiteral("select descricao from acessos where descricao starting with "
                                     "'Alterou registro da tabela \"Notas_entrada\"' and id > ? order by id"),
                      {antes});
        while (rows.next())
            alteracoes << rows.value(0).toString();
        const QString cabecalho =
            QStringLiteral("Alterou registro da tabela \"Notas_entrada\" \r\n"
                           "Detalhes: Nota de entrada \"77\" - Tipo: Nota fiscal\r\n\r\n");
        QCOMPARE(alteracoes,
                 QStringList({cabecalho, cabecalho + QStringLiteral("Campo: SERIE\r\nValor anterior: "
                                                                    "\r\nValor novo: A1\r\n\r\n")}));
    }

    // Quantities and values typed with a decimal comma reach the database exactly, whatever the
    // machine's locale.
    void decimalsTyped_data() {
        QTest::addColumn<QString>("locale");
        QTest::newRow("Brazilian") << "pt_BR";
        QTest::newRow("C") << "C";
    }
    // "1.234,5" must become 1234.5 under either locale: a dot for thousands, a comma for decimals.
    // The window's total is 2.5 × 1234.5 = 3086.25, shown with a comma.
    void decimalsTyped() {
        QFETCH(QString, locale);
        QLocale::setDefault(QLocale(locale));
        novaNota(QStringLiteral("77"));
        ui_->onModal(linha(porca_, QStringLiteral("2,5"), QStringLiteral("1.234,5")));
        cad().Button3Click();
        QCOMPARE(ui_->texts(), QStringList());
        QCOMPARE(texto(QStringLiteral(
                     "select cast(quantidade as varchar(30)) || ' ' || cast(valor as varchar(30)) "
                     "from itens_nota_entrada")),
                 QStringLiteral("2.5000 1234.5000"));
        QCOMPARE(cad().totalText(), QStringLiteral("3086,25"));
    }

    // The type rules on the window: an adjustment has no origin, discount nor payable; an invoice takes
    // the payable setting back at each other change; the key goes with the electronic flag.
    void typeRulesOnWindow() {
        novaNota(QStringLiteral("5"));
        cad().Edit2->setText(QStringLiteral("Ferragens Silva"));
        cad().ComboBox1->setCurrentIndex(0);
        Q_EMIT cad().ComboBox1->activated(0);
        QCOMPARE(cad().editor().value(QStringLiteral("idtipo")).toInt(), 0);
        QCOMPARE(cad().editor().value(QStringLiteral("idorigem")).toInt(), 0);
        QCOMPARE(cad().editor().value(QStringLiteral("geraconta")).toString(), QStringLiteral("False"));
        QCOMPARE(cad().Edit2->text(), QString());
        QVERIFY(!cad().Edit2->isEnabled());
        QVERIFY(!cad().DBEdit7->isEnabled());
        QVERIFY(!cad().DBCheckBox2->isChecked());

        Q_EMIT cad().ComboBox1->activated(2);
        QCOMPARE(cad().editor().value(QStringLiteral("idtipo")).toInt(), 1);
        QVERIFY(cad().DBCheckBox2->isChecked());
        QVERIFY(cad().DBCheckBox2->isEnabled());
        DM1::GeraContaPagar = false;
        cad().DBEdit4->setText(QStringLiteral("A1"));
        Q_EMIT cad().DBEdit4->editingFinished();
        QVERIFY(!cad().DBCheckBox2->isChecked());
        QVERIFY(!cad().DBEdit5->isEnabled());
        cad().DBCheckBox1->click();
        QVERIFY(cad().DBEdit5->isEnabled());
        cad().DBEdit5->setText(QStringLiteral("3524"));
        cad().DBCheckBox1->click();
        QCOMPARE(cad().DBEdit5->text(), QString());
        QVERIFY(!cad().DBEdit5->isEnabled());
    }

    // A return names its employee: the check says so before the database would.
    void returnNeedsEmployee() {
        // Index 1 is the return, which needs an employee as its origin. Without one, the save is
        // refused by the window's check and no note row exists. With the fixture employee, the
        // stored note has type 3, no payable and a discount of 0.00.
        novaNota(QStringLiteral("6"));
        Q_EMIT cad().ComboBox1->activated(1);
        cad().editor().setValue(QStringLiteral("idorigem"), QVariant());
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Informe o funcionário que fez a devolução!")});
        QCOMPARE(scalar(QStringLiteral("select count(*) from notas_entrada")).toInt(), 0);
        ui_->clear();
        cad().editor().setValue(QStringLiteral("idorigem"), funcionario_);
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList());
        QCOMPARE(
            texto(QStringLiteral("select idtipo || ' ' || geraconta || ' ' || desconto from notas_entrada")),
            QStringLiteral("3 False 0.00"));
    }

    // The receiving side of a transfer, and a closed note, are shown only: their messages in order and
    // every changing command off.
    void readOnlyNotes_data() {
        // mensagens is the expected number of warnings; a closed transfer shows both. Every
        // changing button is enabled exactly when there is no warning.
        QTest::addColumn<bool>("transferencia");
        QTest::addColumn<bool>("encerrada");
        QTest::addColumn<int>("mensagens");
        QTest::newRow("transfer") << true << false << 1;
        QTest::newRow("closed") << false << true << 1;
        QTest::newRow("closed transfer") << true << true << 2;
        QTest::newRow("open invoice") << false << false << 0;
    }
    void readOnlyNotes() {
        QFETCH(bool, transferencia);
        QFETCH(bool, encerrada);
        QFETCH(int, mensagens);
        qint64 id = 0;
        if (transferencia) {
            // The test inserts only the outgoing type-2 note from Obras to Central, then finds the
            // receiving incoming note of type 2. For the closed case, status 9 is set on the
            // outgoing note rather than on the incoming one.
            const qint64 obras = dados_->almoxarifado(instituicao_, QStringLiteral("Obras"));
            const qint64 saida =
                insere(QStringLiteral("insert into notas_saida (idtipo, idalmoxarifado, iddestino, "
                                      "numero, data) values (2, ?, ?, 31, '2025-05-10') returning id"),
                       {obras, central_});
            if (encerrada)
                db().exec(QStringLiteral("update notas_saida set status = 9 where id = ?"), {saida});
            id = insere(QStringLiteral("select id from notas_entrada where idtipo = 2"));
        } else {
            id = notaGravada(1, 90, fornecedor_);
            if (encerrada)
                db().exec(QStringLiteral("update notas_entrada set status = 9 where id = ?"), {id});
        }
        abre(id);
        QStringList esperadas;
        if (transferencia) {
            esperadas << QStringLiteral(
                "ATENÇÃO: esta nota de entrada esta relacionada à migração de estoque entre "
                "almoxarifados e não pode ser modificada! Caso seja necessário fazer "
                "modificações, elas devem acontecer na nota de saída do almoxarifado cedente.");
            // A transfer shows no type in the combo, only the placeholder text, and shows the
            // ceding stockroom, Obras, as the origin.
            QCOMPARE(cad().ComboBox1->currentIndex(), -1);
            QCOMPARE(cad().ComboBox1->placeholderText(), QStringLiteral("Tranferência entre almoxarifados"));
            QCOMPARE(cad().Edit2->text(), QStringLiteral("Obras"));
        }
        if (encerrada)
            esperadas << QStringLiteral(
                "ATENÇÃO: o status desta nota de entrada esta definido como \"Encerrada\"! "
                "Esta nota de entrada não pode mais ser alterada!");
        QCOMPARE(ui_->texts(), esperadas);
        QCOMPARE(esperadas.size(), mensagens);
        for (const char* botao : {"Button1", "Button3", "Button4", "Button5", "Button6"})
            QCOMPARE(cad().findChild<QPushButton*>(QLatin1String(botao))->isEnabled(), mensagens == 0);
        QVERIFY(!cad().ComboBox1->isEnabled());
        // F1 on a disabled command does nothing.
        if (mensagens > 0)
            QTest::keyClick(&cad(), Qt::Key_F1);
        // Removes what this test added beyond the fixture, so later tests see only Central.
        cad().hide();
        db().exec(QStringLiteral("delete from notas_saida"));
        db().exec(QStringLiteral("delete from almoxarifados where descricao = 'Obras'"));
    }

    // The line window's questions: an expiry on or before the note's date (No by default), and the
    // item already on the note with the quantity of its earlier entry (Yes by default).
    void lineQuestions() {
        const qint64 nota = notaGravada(1, 55, fornecedor_);
        db().exec(
            QStringLiteral("insert into itens_nota_entrada (idnotaentrada, iditem, quantidade, valor) values "
                           "(?, ?, 2.5, 1)"),
            {nota, porca_});
        abre(nota);
        ui_->onModal(ScriptedUiService::checked([this](QDialog&) {
            item().editor().setValue(QStringLiteral("iditem"), porca_);
            item().item().display();
            item().findChild<QLineEdit*>(QStringLiteral("DBEdit1"))->setText(QStringLiteral("3"));
            item().findChild<QLineEdit*>(QStringLiteral("DBEdit2"))->setText(QStringLiteral("1"));
            item().DBEdit3->setText(QStringLiteral("10/05/2025"));
            item().Button1Click();
            QVERIFY(item().isVisible());
            QCOMPARE(item().focusWidget(), item().DBEdit3);
            item().Button1Click();
        }));
        ui_->answer(UiService::Resposta::Nao);
        ui_->answer(UiService::Resposta::Sim);
        ui_->answer(UiService::Resposta::Sim);
        cad().Button3Click();
        QCOMPARE(ui_->texts(),
                 (QStringList{
                     QStringLiteral("A validade (10/05/2025) informada para o item aparentemente é igual ou "
                                    "inferior à data de emissão da nota de entrada (10/05/2025)! Confirma a "
                                    "data de validade informada?"),
                     QStringLiteral("A validade (10/05/2025) informada para o item aparentemente é igual ou "
                                    "inferior à data de emissão da nota de entrada (10/05/2025)! Confirma a "
                                    "data de validade informada?"),
                     QStringLiteral("Já houve uma entrada anterior com 2,5 unidade(s) para o item \"Porca\" "
                                    "para esta mesma nota! Confirma a nova entrada?")}));
        QCOMPARE(ui_->messages().at(1).defaultButton, UiService::Resposta::Nao);
        QCOMPARE(ui_->messages().at(3).defaultButton, UiService::Resposta::Sim);
        QCOMPARE(scalar(QStringLiteral("select count(*) from itens_nota_entrada where iditem = ?"), {porca_})
                     .toInt(),
                 2);
    }

    // Lowering a line whose stock already left is refused by the database; the window says so and stays.
    void changeRefusedOnceIssued() {
        const qint64 nota = notaGravada(1, 56, fornecedor_);
        const qint64 linhaId = insere(QStringLiteral("insert into itens_nota_entrada (idnotaentrada, iditem, "
                                                     "quantidade, valor) values (?, ?, 10, 1) returning id"),
                                      {nota, parafuso_});
        const qint64 saida =
            insere(QStringLiteral("insert into notas_saida (idtipo, idalmoxarifado, iddestino, numero, "
                                  "data) values (0, ?, 0, 1, '2025-05-11') returning id"),
                   {central_});
        db().exec(QStringLiteral(
                      "insert into itens_nota_saida (idnotasaida, iditem, quantidade, valor) values (?, ?, "
                      "8, -1)"),
                  {saida, parafuso_});
        abre(nota);
        ui_->onModal(ScriptedUiService::checked([this](QDialog&) {
            item().findChild<QLineEdit*>(QStringLiteral("DBEdit1"))->setText(QStringLiteral("5"));
            item().Button1Click();
            QVERIFY(item().isVisible());
        }));
        // Button4 changes the current line, so the line window opens on the only line, the screws.
        cad().Button4Click();
        QCOMPARE(
            ui_->texts().value(0),
            QStringLiteral("Erro ao alterar a entrada do item \"Parafuso\"!\r\n\r\nNão é possível reduzir ou "
                           "excluir a entrada do item \"Parafuso\": parte dela já saiu do almoxarifado "
                           "\"Central\"!\r\n\r\nEstoque atual: 2\r\nRedução pretendida: 5"));
        QCOMPARE(texto(QStringLiteral(
                           "select cast(quantidade as varchar(30)) from itens_nota_entrada where id = ?"),
                       {linhaId}),
                 QStringLiteral("10.0000"));
    }

    // Importing a purchase order adds its quantities to the note's lines of the same items and takes its
    // unit values; other items come in as new lines. A second import adds the quantities again. Only the
    // orders of the invoice's supplier and stockroom are offered.
    void importPurchaseOrder() {
        const qint64 nota = notaGravada(1, 57, fornecedor_);
        dados_->linha(nota, parafuso_, QStringLiteral("10"), QStringLiteral("1"));
        const qint64 outro = insere(
            QStringLiteral("insert into fornecedores (codigo, razao) values (9, 'Outro') returning id"));
        const qint64 pedido = compra(1, fornecedor_);
        compra(2, outro);
        db().exec(QStringLiteral(
                      "insert into itens_compra (idcompra, iditem, quantidade, valor) values (?, ?, 5, 2)"),
                  {pedido, parafuso_});
        db().exec(
            QStringLiteral("insert into itens_compra (idcompra, iditem, quantidade, valor) values (?, ?, 3, "
                           "1.5)"),
            {pedido, porca_});
        abre(nota);
        const QStringList esperadas[] = {
            {QStringLiteral("Parafuso 15.0000 2.0000"), QStringLiteral("Porca 3.0000 1.5000")},
            {QStringLiteral("Parafuso 20.0000 2.0000"), QStringLiteral("Porca 6.0000 1.5000")}};
        for (const QStringList& esperada : esperadas) {
            ui_->onModal(ScriptedUiService::checked([](QDialog& dialog) {
                auto& loc = static_cast<TFrmLoc&>(dialog);
                QCOMPARE(loc.lista()->rowCount(), 1);
                loc.confirma();
            }));
            // Button6 is the import; the handler queued above answers its lookup by confirming the
            // single listed order.
            cad().Button6->click();
            QCOMPARE(linhasDa(nota), esperada);
        }
        QCOMPARE(cad().lineModel().rowCount(), 2);
        QCOMPARE(cad().currentLineValue(QStringLiteral("descricao")).toString(), QStringLiteral("Porca"));
        QCOMPARE(cad().totalText(), QStringLiteral("49,00"));
        QCOMPARE(saldo(parafuso_), QStringLiteral("20.0000 2.0000"));
        // Purchase orders and the extra supplier are removed here.
        db().exec(QStringLiteral("delete from compras"));
        db().exec(QStringLiteral("delete from fornecedores where id = ?"), {outro});
    }

    // Deleting a line asks first (No by default); one whose stock already left is refused in the
    // window's words with the database's reason, and no audit row claims it.
    void deleteLine() {
        // First delete: Yes to the question, then a refusal because 10 - 8 leaves 2 against a
        // reduction of 10. The line stays and the latest audit row is unchanged. After the
        // outgoing note is removed, the second delete succeeds: the header is stored with the
        // typed remark and a total of 0.00, the only audit row names the removed item, and the
        // window stays in editing with the remark.
        const qint64 nota = notaGravada(1, 58, fornecedor_);
        dados_->linha(nota, parafuso_, QStringLiteral("10"), QStringLiteral("1"));
        const qint64 saida =
            insere(QStringLiteral("insert into notas_saida (idtipo, idalmoxarifado, iddestino, numero, data) "
                                  "values (0, ?, 0, 1, '2025-05-11') returning id"),
                   {central_});
        db().exec(
            QStringLiteral("insert into itens_nota_saida (idnotasaida, iditem, quantidade, valor) values "
                           "(?, ?, 8, -1)"),
            {saida, parafuso_});
        abre(nota);
        // The latest audit row before the delete, to show that the refused delete writes none.
        const QString auditoria = SessaoTeste::ultimoAcesso(db());
        ui_->answer(UiService::Resposta::Sim);
        cad().Button5Click();
        QCOMPARE(ui_->messages().value(0).defaultButton, UiService::Resposta::Nao);
        QCOMPARE(ui_->texts(),
                 (QStringList{
                     QStringLiteral("Confirma a exclusão do item \"Parafuso\"?"),
                     QStringLiteral("Erro ao excluir a entrada de itens!\r\n\r\nNão é possível reduzir ou "
                                    "excluir a entrada do item \"Parafuso\": parte dela já saiu do "
                                    "almoxarifado \"Central\"!\r\n\r\nEstoque atual: 2\r\nRedução "
                                    "pretendida: 10")}));
        QCOMPARE(linhasDa(nota).size(), 1);
        QCOMPARE(SessaoTeste::ultimoAcesso(db()), auditoria);

        // The header is stored as it stands once the line is gone, with no audit row of its own, and
        // read again with the database's total.
        db().exec(QStringLiteral("delete from notas_saida"));
        cad().DBEdit6->setText(QStringLiteral("Devolvido ao fornecedor"));
        ui_->answer(UiService::Resposta::Sim);
        cad().Button5Click();
        QCOMPARE(linhasDa(nota), QStringList());
        QCOMPARE(cad().totalText(), QStringLiteral("0,00"));
        QCOMPARE(SessaoTeste::ultimoAcesso(db()),
                 QStringLiteral("Excluiu \"Parafuso\" da nota \"58\" do fornecedor \"Ferragens Silva\""));
        QCOMPARE(scalar(QStringLiteral("select obs || ' ' || valor from notas_entrada where id = ?"), {nota})
                     .toString(),
                 QStringLiteral("Devolvido ao fornecedor 0.00"));
        QVERIFY(cad().editor().isEdit());
        QCOMPARE(cad().DBEdit6->text(), QStringLiteral("Devolvido ao fornecedor"));
    }

    // Adding, changing and deleting lines need no grant of their own: the catalogue has none, and the
    // window runs them for a user holding nothing of it. The import still asks for its own.
    void onlyTheImportAsksForAccess() {
        // The only control of this window in the access catalogue is Button6. With its grants
        // removed, adding Porca and deleting it (the current line after the add) still work,
        // leaving the one screw line, while the import is refused. The grants are restored at the
        // end so later tests keep them.
        QCOMPARE(scalar(QStringLiteral("select list(distinct controle) from tipo_nivel_acesso where "
                                       "formulario = 'FrmCadNotaEntrada'"))
                     .toString(),
                 QStringLiteral("Button6"));
        db().exec(QStringLiteral("delete from niveis_acesso where idnivelacesso in (select id from "
                                 "tipo_nivel_acesso where formulario = 'FrmCadNotaEntrada')"));
        const qint64 nota = notaGravada(1, 59, fornecedor_);
        dados_->linha(nota, parafuso_, QStringLiteral("10"), QStringLiteral("1"));
        abre(nota);
        ui_->onModal(linha(porca_, QStringLiteral("2"), QStringLiteral("1")));
        cad().Button3Click();
        ui_->answer(UiService::Resposta::Sim);
        cad().Button5Click();
        cad().findChild<QPushButton*>(QStringLiteral("Button6"))->click();
        QCOMPARE(linhasDa(nota).size(), 1);
        QCOMPARE(ui_->texts(), (QStringList{QStringLiteral("Confirma a exclusão do item \"Porca\"?"),
                                            QStringLiteral("Você não tem acesso a esta função!")}));
        db().exec(
            QStringLiteral("insert into niveis_acesso (modulo, idusuario, idnivelacesso) select 'MIREL', "
                           "?, id from tipo_nivel_acesso where modulo = 'MIREL' and formulario = "
                           "'FrmCadNotaEntrada'"),
            {DM1::IDUsuario});
    }

    // The note's dates and its lines' validity take digits only, into the date's mask.
    void datesAreMasked() {
        // The three date fields share the mask 00/00/0000: typed letters are dropped and the
        // digits fill the slots from the left, so "a3x1b12c2026" reads 31/12/2026.
        for (QLineEdit* data : {cad().DBEdit2, cad().DBEdit3, item().DBEdit3}) {
            QCOMPARE(data->inputMask(), QStringLiteral("00/00/0000"));
            data->clear();
            data->setCursorPosition(0);
            QTest::keyClicks(data, QStringLiteral("a3x1b12c2026"));
            QCOMPARE(data->text(), QStringLiteral("31/12/2026"));
        }
    }

    // The origin's pick list follows the note's type: suppliers for an invoice, the institution's
    // employees for a return, nothing for an adjustment.
    void originLookupByType() {
        novaNota(QStringLiteral("8"));
        ui_->onModal(ScriptedUiService::checked([](QDialog& dialog) {
            auto& loc = static_cast<TFrmLoc&>(dialog);
            QCOMPARE(loc.MensagemVazia, QStringLiteral("Não existem fornecedores cadastrados!"));
            loc.confirma();
        }));
        QVERIFY(cad().localizaOrigem(QStringLiteral("F")));
        QCOMPARE(cad().Edit2->text(), QStringLiteral("Ferragens Silva"));

        Q_EMIT cad().ComboBox1->activated(1);
        ui_->onModal(ScriptedUiService::checked([this](QDialog& dialog) {
            auto& loc = static_cast<TFrmLoc&>(dialog);
            QCOMPARE(loc.Parametros, QVariantList{instituicao_});
            QCOMPARE(loc.lista()->value(0, QStringLiteral("Funcionário")).toString(), QStringLiteral("Ana"));
            loc.confirma();
        }));
        QVERIFY(cad().localizaOrigem());
        QCOMPARE(cad().editor().value(QStringLiteral("idorigem")).toLongLong(), funcionario_);
        QCOMPARE(cad().Edit2->text(), QStringLiteral("Ana"));

        Q_EMIT cad().ComboBox1->activated(0);
        QVERIFY(!cad().localizaOrigem());
        QCOMPARE(cad().Edit2->text(), QString());
    }

    // A new note takes the institution's stockroom when it has exactly one, deleted ones counted;
    // otherwise none is chosen and the save asks for it.
    void stockroomPreset() {
        novaNota(QStringLiteral("9"));
        QCOMPARE(cad().Edit1->text(), QStringLiteral("Central"));
        cad().hide();
        const qint64 antigo = dados_->almoxarifado(instituicao_, QStringLiteral("Antigo"));
        db().exec(QStringLiteral("update almoxarifados set status = 0 where id = ?"), {antigo});
        novaNota(QStringLiteral("9"));
        QVERIFY(cad().editor().value(QStringLiteral("idalmoxarifado")).isNull());
        QCOMPARE(cad().Edit1->text(), QString());
        cad().Button1Click();
        QCOMPARE(ui_->texts(),
                 QStringList{QStringLiteral("Informe o almoxarifado de destino para a nota de entrada")});
        QCOMPARE(cad().focusWidget(), cad().Edit1);
        db().exec(QStringLiteral("delete from almoxarifados where id = ?"), {antigo});
    }

    // Choosing an item proposes its location: where its latest entry with one put it, else the item's
    // own; it replaces what was typed.
    void locationProposed_data() {
        QTest::addColumn<bool>("entradaAnterior");
        QTest::addColumn<QString>("localizacao");
        QTest::newRow("latest entry") << true << "Prateleira 3";
        QTest::newRow("item's own") << false << "Depósito B";
    }
    void locationProposed() {
        QFETCH(bool, entradaAnterior);
        QFETCH(QString, localizacao);
        db().exec(QStringLiteral("update itens set localizacao = 'Depósito B' where id = ?"), {arruela_});
        const qint64 nota = notaGravada(1, 60, fornecedor_);
        if (entradaAnterior) {
            const qint64 antiga = dados_->linha(nota, arruela_, QStringLiteral("1"), QStringLiteral("1"));
            const qint64 recente = dados_->linha(nota, arruela_, QStringLiteral("1"), QStringLiteral("1"));
            db().exec(
                QStringLiteral("update itens_nota_entrada set localizacao = 'Prateleira 1' where id = ?"),
                {antiga});
            db().exec(
                QStringLiteral("update itens_nota_entrada set localizacao = 'Prateleira 3' where id = ?"),
                {recente});
            dados_->linha(nota, arruela_, QStringLiteral("1"), QStringLiteral("1"));
        }
        item().editor().openEmpty();
        item().setDocumento(nota, QStringLiteral("60"));
        item().show();
        item().DBEdit5->setText(QStringLiteral("digitado"));
        ui_->onModal(ScriptedUiService::checked([this](QDialog& dialog) {
            auto& loc = static_cast<TFrmLoc&>(dialog);
            // The grid shows a proxy of the list, so the row found in the source model is mapped
            // through DataSource1 before it is made current.
            const int linha = loc.lista()->locate(QStringLiteral("id"), arruela_);
            loc.DBGrid1->setCurrentIndex(loc.DataSource1->mapFromSource(loc.lista()->index(linha, 1)));
            loc.confirma();
        }));
        QVERIFY(item().item().pick());
        QCOMPARE(item().DBEdit5->text(), localizacao);
        QCOMPARE(item().findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(), QStringLiteral("Arruela"));
    }

    // The type box takes no typed letters: only a choice in its list changes the type.
    void typeBoxIgnoresTyping() {
        novaNota(QStringLiteral("10"));
        QTest::keyClick(cad().ComboBox1, Qt::Key_A);
        QTest::keyClick(cad().ComboBox1, Qt::Key_D);
        QCOMPARE(cad().ComboBox1->currentText(), QStringLiteral("Nota fiscal"));
        QCOMPARE(cad().editor().value(QStringLiteral("idtipo")).toInt(), 1);
    }

    // Another terminal stores the same type, number and supplier between the checks and the save: the
    // user reads the check's own message, the window stays and no second note is stored.
    void numberTakenMeanwhile() {
        Database outro(QStringLiteral("terminalB"));
        outro.open(base_.embedded());
        novaNota(QStringLiteral("700"));
        static_cast<GravacaoConcorrente<TFrmCadNotaEntrada>&>(cad()).entreChecagemEGravacao = [&] {
            outro.exec(
                QStringLiteral("insert into notas_entrada (idtipo, idalmoxarifado, idorigem, numero, data) "
                               "values (1, ?, ?, 700, '2025-05-09')"),
                {central_, fornecedor_});
        };
        cad().Button1Click();
        QCOMPARE(ui_->texts(),
                 QStringList{QStringLiteral("Já existe uma nota fiscal cadastrada em \"09/05/2025\" "
                                            "deste mesmo tipo e com este mesmo número \\ código!")});
        QVERIFY(cad().isVisible());
        QCOMPARE(scalar(QStringLiteral("select count(*) from notas_entrada where numero = 700")).toInt(), 1);
        outro.close();
    }

    // The line window asks the unit value before the quantity, then expiry, batch and location: Enter
    // moves through them in that order.
    void lineFieldsOrder() {
        item().editor().openEmpty();
        item().setDocumento(notaGravada(1, 61, fornecedor_), QStringLiteral("61"));
        item().show();
        item().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&item()));
        QLineEdit* valor = item().findChild<QLineEdit*>(QStringLiteral("DBEdit2"));
        valor->setFocus();
        QStringList ordem;
        for (int i = 0; i < 4; ++i) {
            ordem << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        ordem << QApplication::focusWidget()->objectName();
        QCOMPARE(ui_->texts(), QStringList());
        QCOMPARE(ordem, (QStringList{"DBEdit2", "DBEdit1", "DBEdit3", "DBEdit4", "DBEdit5"}));
    }

    // "Cadastrar fornecedor" on an invoice registers a supplier through the suppliers' window and the
    // note takes it as its origin.
    void supplierAddedFromTheNote() {
        // The supplier window is filled and saved inside the modal handler. cadastraOrigem then
        // returns true and sets the new supplier as the note's origin, both its id and its
        // displayed name. The supplier is deleted at the end.
        novaNota(QStringLiteral("11"));
        ui_->onModal(ScriptedUiService::checked([](QDialog& dialog) {
            auto& fornecedor = static_cast<TFrmCadFornecedor&>(dialog);
            fornecedor.DBEdit3->setText(QStringLiteral("Nova Distribuidora"));
            fornecedor.DBEdit5->setText(QStringLiteral("11.222.333/0001-81"));
            fornecedor.Button1Click();
        }));
        QVERIFY(cad().cadastraOrigem());
        const qint64 novo =
            scalar(QStringLiteral("select id from fornecedores where razao = 'Nova Distribuidora'"))
                .toLongLong();
        QVERIFY(novo > 0);
        QCOMPARE(cad().editor().value(QStringLiteral("idorigem")).toLongLong(), novo);
        QCOMPARE(cad().Edit2->text(), QStringLiteral("Nova Distribuidora"));
        db().exec(QStringLiteral("delete from fornecedores where id = ?"), {novo});
    }

private:
    TestDatabase base_;
    // Declared after base_, unlike the stockroom tests; dm_ still comes after both.
    QTemporaryDir folder_;
    TDM dm_;
    ScriptedUiService* ui_ = nullptr;
    std::unique_ptr<DadosNotasEntrada> dados_;
    qint64 instituicao_ = 0;
    qint64 central_ = 0;
    qint64 funcionario_ = 0;
    qint64 fornecedor_ = 0;
    qint64 parafuso_ = 0;
    qint64 porca_ = 0;
    qint64 arruela_ = 0;
};

// Creates the application and runs the private slots in the order they are declared, each test
// between init and cleanup.
QTEST_MAIN(TestCadNotaEntrada)
#include "tst_CadNotaEntrada.moc"
