/*
 * Tests the incoming-note list window TFrmNotasEntrada and two pieces of logic behind the note
 * window. RegrasNotaEntrada adjusts a note's columns after one column changes and reports which
 * fields are open; ChecagemNotaEntrada validates a header and returns a message plus the column to
 * focus. One embedded database serves the whole object and is opened on DM's connection in
 * initTestCase. Before each test, init reinstalls the scripted UI, restores the institution,
 * resets the start-days setting to 30 and clears the notes through DadosNotasEntrada::limpa.
 * Dialogs are driven by ScriptedUiService: answers are queued before a button click and modal
 * handlers are set with onModal, and cleanup fails the test if any queued answer was not used.
 */
#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/base/Decimal.h"
#include "core/base/IniFile.h"
#include "core/data/FiltroLista.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/dialogs/FrmLoc.h"
#include "core/dialogs/FrmLocReg.h"
#include "core/ui/WindowRegistry.h"
#include "tests/support/DadosNotasEntrada.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"
#include "warehouse/ChecagemNotaEntrada.h"
#include "warehouse/FrmCadItemNotaEntrada.h"
#include "warehouse/FrmCadNotaEntrada.h"
#include "warehouse/FrmNotasEntrada.h"
#include "warehouse/RegrasNotaEntrada.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

// The incoming-note list, and the rules and checks of a note's header.
class TestNotasEntrada : public QObject {
    Q_OBJECT

private:
    // Goes through the global DM rather than the dm_ member.
    Database& db() { return DM->ZConnection1; }
    WindowRegistry& windows() { return WindowRegistry::instance(); }
    // The registry makes the window on first use and hands back the same one afterwards, so its
    // state carries between calls within a test.
    TFrmNotasEntrada& lista() { return windows().get<TFrmNotasEntrada>(QStringLiteral("FrmNotasEntrada")); }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    qint64 insere(const QString& sql, const QVariantList& params) { return scalar(sql, params).toLongLong(); }
    // The type numbers as these tests show them: 1 is listed as "Nota fiscal", 0 is the stock
    // adjustment, 3 the return from an employee, and 2 a transfer between stockrooms.
    qint64 nota(int tipo, qint64 numero, qint64 origem, const QDate& data, qint64 almoxarifado = 0) {
        return dados_->nota(tipo, numero, origem, data, almoxarifado);
    }
    qint64 linha(qint64 idNota, qint64 item, const QString& quantidade, const QString& valor) {
        return dados_->linha(idNota, item, quantidade, valor);
    }
    qint64 almoxarifado(qint64 instituicao, const QString& descricao) {
        return dados_->almoxarifado(instituicao, descricao);
    }
    QString texto(const QString& sql, const QVariantList& params = {}) {
        return scalar(sql, params).toString();
    }
    int notas() { return scalar(QStringLiteral("select count(*) from notas_entrada")).toInt(); }
    QDate hoje() const { return QDate::currentDate(); }
    // Opens the file at DM1::arquivoIni() again on each call, so diasDoIni reads what the window
    // wrote when it closed.
    IniFile ini() { return IniFile(DM1::arquivoIni()); }
    // Saved straight away, since the list reads the setting when it shows.
    void diasNoIni(int dias) {
        IniFile arquivo = ini();
        arquivo.writeInteger(QStringLiteral("Config"), QStringLiteral("DiasPeriodoEntrada"), dias);
        arquivo.save();
    }
    int diasDoIni() {
        // The default of -1 tells a missing key apart from a stored 0.
        return ini().readInteger(QStringLiteral("Config"), QStringLiteral("DiasPeriodoEntrada"), -1);
    }
    // A row of the list by note id, -1 when the list does not show it.
    int linhaDa(qint64 id) { return lista().list().locate(QStringLiteral("id"), id); }

private Q_SLOTS:
    // The fixture ids are copied once here and reused by every test, so the tests rely on limpa
    // leaving these rows in place. plenario_ belongs to a second institution, code 2, so its notes
    // must never appear in this institution's list.
    void initTestCase() {
        db().open(base_.embedded());
        dados_ = std::make_unique<DadosNotasEntrada>(db(), folder_.path());
        instituicao_ = dados_->instituicao;
        funcionario_ = dados_->funcionario;
        central_ = dados_->central;
        fornecedor_ = dados_->fornecedor;
        parafuso_ = dados_->parafuso;
        plenario_ = almoxarifado(SessaoTeste::instituicao(db(), 2, QStringLiteral("Câmara")),
                                 QStringLiteral("Plenário"));
        outroFornecedor_ = insere(
            QStringLiteral("insert into fornecedores (codigo, razao) values (2, 'Outro') returning id"), {});
        // Registered by name so windows().get and the list's own commands can create them on
        // demand.
        windows().registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
        windows().registra<TFrmLoc>(QStringLiteral("FrmLoc"));
        windows().registra<TFrmLocReg>(QStringLiteral("FrmLocReg"));
        windows().registra<TFrmNotasEntrada>(QStringLiteral("FrmNotasEntrada"));
        windows().registra<TFrmCadNotaEntrada>(QStringLiteral("FrmCadNotaEntrada"));
        windows().registra<TFrmCadItemNotaEntrada>(QStringLiteral("FrmCadItemNotaEntrada"));
    }
    // The institution is restored here because newNotes sets it to 0, and the days setting because
    // startDateSurvivesClosing rewrites it.
    void init() {
        ui_ = &ScriptedUiService::install();
        DM1::ConfirmaAcao = false;
        DM1::IDInstituicao = int(instituicao_);
        diasNoIni(30);
        dados_->limpa();
    }
    // Hiding the list makes the next test's show run the window's show logic again.
    void cleanup() {
        lista().hide();
        QCOMPARE(ui_->pending(), 0);
    }
    void cleanupTestCase() { windows().destroiTodas(); }

    // The start date comes from the settings as days back from today, and goes back there as the days
    // from the date the user chose to today; a date in the future is kept as today.
    void startDateSurvivesClosing_data() {
        QTest::addColumn<int>("guardados");
        QTest::addColumn<int>("escolhidos"); // days back the user moves the start date to
        QTest::addColumn<int>("gravados");
        QTest::newRow("45 days back") << 30 << 45 << 45;
        QTest::newRow("unchanged") << 12 << 12 << 12;
        QTest::newRow("future") << 30 << -3 << 0;
        QTest::newRow("negative setting") << -5 << 0 << 0;
    }
    void startDateSurvivesClosing() {
        QFETCH(int, guardados);
        QFETCH(int, escolhidos);
        QFETCH(int, gravados);
        diasNoIni(guardados);
        lista().show();
        // The qMax repeats the window's clamp: a negative setting never puts the start date in the
        // future.
        QCOMPARE(lista().DataIni->date(), hoje().addDays(-qMax(0, guardados)));
        lista().DataIni->setDate(hoje().addDays(-escolhidos));
        lista().close();
        QCOMPARE(diasDoIni(), gravados);
        lista().show();
        QCOMPARE(lista().DataIni->date(), hoje().addDays(-gravados));
    }

    // The list shows the current institution's notes from the start date on, the newest first; moving
    // the date runs it again.
    void listFollowsStartDate() {
        // Three notes: an invoice 2 days back, an adjustment 40 days back, and today's note in the
        // other institution's stockroom. With the 30-day window only the first is listed; the
        // third is dated today but is excluded by institution.
        const qint64 recente = nota(1, 10, fornecedor_, hoje().addDays(-2));
        const qint64 antiga = nota(0, 11, 0, hoje().addDays(-40));
        nota(0, 12, 0, hoje(), plenario_);
        lista().show();
        QCOMPARE(lista().list().rowCount(), 1);
        QCOMPARE(lista().currentId(), recente);
        // DM1::IDNotaEntrada follows the current row, and is reset to 0 when the list is empty.
        QCOMPARE(DM1::IDNotaEntrada, recente);
        QCOMPARE(lista().currentValue(QStringLiteral("origem")).toString(),
                 QStringLiteral("Ferragens Silva"));
        QCOMPARE(lista().currentValue(QStringLiteral("tipo")).toString(), QStringLiteral("Nota fiscal"));
        lista().DataIni->setDate(hoje().addDays(-60));
        QCOMPARE(lista().list().rowCount(), 2);
        // Row 1 is the older note, because the newest comes first.
        QCOMPARE(lista().list().value(1, QStringLiteral("id")).toLongLong(), antiga);
        lista().DataIni->setDate(hoje().addDays(1));
        QVERIFY(!lista().hasRows());
        QCOMPARE(DM1::IDNotaEntrada, 0);
    }

    // Closing asks first (No by default) and writes its audit row with the update; the same note stays
    // current; F4 again reopens it.
    void closeAndReopen() {
        const qint64 id = nota(1, 77, fornecedor_, hoje());
        // A second note from yesterday checks that the list opens on the newest, note 77.
        nota(0, 78, 0, hoje().addDays(-1));
        lista().show();
        QCOMPARE(lista().currentId(), id);

        ui_->answer(UiService::Resposta::Nao);
        // The same button toggles: with status 1 it asks to close, and with 9 it asks to reopen.
        lista().ToolButton6Click();
        QCOMPARE(ui_->lastMessage().text,
                 QStringLiteral("Confirma o encerramento da nota de entrada \"77\"?"));
        QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Nao);
        // Answering No leaves the status at 1 and writes nothing.
        QCOMPARE(scalar(QStringLiteral("select status from notas_entrada where id = ?"), {id}).toInt(), 1);

        ui_->answer(UiService::Resposta::Sim);
        lista().ToolButton6Click();
        QCOMPARE(scalar(QStringLiteral("select status from notas_entrada where id = ?"), {id}).toInt(), 9);
        QCOMPARE(SessaoTeste::ultimoAcesso(db()),
                 QStringLiteral(
                     "Encerrou nota de entrada - Nota: 77 - Tipo: Nota fiscal - Origem: Ferragens Silva"));
        QCOMPARE(lista().currentId(), id);
        QCOMPARE(lista().currentValue(QStringLiteral("cstatus")).toString(), QStringLiteral("Encerrada"));

        // The queued Sim is used by the reopen question, whose text is checked just after.
        ui_->answer(UiService::Resposta::Sim);
        lista().ToolButton6Click();
        QCOMPARE(ui_->lastMessage().text, QStringLiteral("Confirma a reabertura da nota de entrada \"77\"?"));
        QCOMPARE(scalar(QStringLiteral("select status from notas_entrada where id = ?"), {id}).toInt(), 1);
        QCOMPARE(SessaoTeste::ultimoAcesso(db()),
                 QStringLiteral(
                     "Reabriu nota de entrada - Nota: 77 - Tipo: Nota fiscal - Origem: Ferragens Silva"));
        QCOMPARE(lista().currentId(), id);
    }

    // A note whose stock already left the stockroom is not deleted: the database refuses, the user reads
    // why, and no audit row claims the delete. A note whose stock is all there goes with its lines.
    void deleteRefusedOnceStockIssued() {
        const qint64 id = nota(1, 501, fornecedor_, hoje());
        // 10 screws come in; the outgoing note written directly below takes 4, leaving 6.
        linha(id, parafuso_, QStringLiteral("10"), QStringLiteral("2"));
        const qint64 saida =
            insere(QStringLiteral("insert into notas_saida (idtipo, idalmoxarifado, iddestino, "
                                  "numero, data) values (0, ?, 0, 1, ?) returning id"),
                   {central_, hoje()});
        db().exec(
            QStringLiteral("insert into itens_nota_saida (idnotasaida, iditem, quantidade, valor) values "
                           "(?, ?, 4, -1)"),
            {saida, parafuso_});
        // Captured before the delete, so the check after it proves no audit row was written for
        // the refused delete.
        const QString auditoria = SessaoTeste::ultimoAcesso(db());
        lista().show();
        ui_->answer(UiService::Resposta::Sim);
        lista().ToolButton3Click();
        const QStringList textos = ui_->texts();
        QCOMPARE(textos.value(0), QStringLiteral("Confirma a exclusão da nota de entrada \"501\"?"));
        QCOMPARE(ui_->messages().value(0).defaultButton, UiService::Resposta::Nao);
        // The second text is the refusal: removing the entry of 10 would need more than the 6
        // left.
        QCOMPARE(textos.value(1),
                 QStringLiteral(
                     "Houve um erro ao excluir a nota de entrada \"501\"!\r\n\r\nNão é possível reduzir "
                     "ou excluir a entrada do item \"Parafuso\": parte dela já saiu do almoxarifado "
                     "\"Central\"!\r\n\r\nEstoque atual: 6\r\nRedução pretendida: 10"));
        QCOMPARE(notas(), 1);
        QCOMPARE(SessaoTeste::ultimoAcesso(db()), auditoria);
        QCOMPARE(lista().currentId(), id);

        // Once the outgoing note is gone, the same delete goes through. It removes the note's
        // lines, and saldo_item for the screw drops to 0.
        db().exec(QStringLiteral("delete from notas_saida where id = ?"), {saida});
        ui_->answer(UiService::Resposta::Sim);
        lista().ToolButton3Click();
        QCOMPARE(notas(), 0);
        QCOMPARE(scalar(QStringLiteral("select count(*) from itens_nota_entrada")).toInt(), 0);
        QCOMPARE(
            scalar(QStringLiteral("select quantidade from saldo_item where iditem = ?"), {parafuso_}).toInt(),
            0);
        QCOMPARE(SessaoTeste::ultimoAcesso(db()),
                 QStringLiteral("Exclui nota de entrada - Nota: 501 - Fornecedor/origem: Ferragens Silva"));
    }

    // The receiving side of a transfer is listed but cannot be deleted from here.
    void transferNotDeleted() {
        const qint64 obras = almoxarifado(instituicao_, QStringLiteral("Obras"));
        // Only an outgoing transfer (type 2, from Central to Obras) is inserted; the list then
        // shows an incoming note numbered 31 with Central as origin.
        insere(
            QStringLiteral("insert into notas_saida (idtipo, idalmoxarifado, iddestino, numero, data) values "
                           "(2, ?, ?, 31, ?) returning id"),
            {central_, obras, hoje()});
        lista().show();
        QCOMPARE(lista().currentValue(QStringLiteral("tipo")).toString(),
                 QStringLiteral("Tranferência entre almoxarifados"));
        QCOMPARE(lista().currentValue(QStringLiteral("origem")).toString(), QStringLiteral("Central"));
        ui_->answer(UiService::Resposta::Sim);
        lista().ToolButton3Click();
        // value(1) skips the confirmation question to read the refusal.
        QVERIFY(ui_->texts().value(1).startsWith(
            QStringLiteral("Houve um erro ao excluir a nota de entrada \"31\"!\r\n\r\nATENÇÃO: esta nota de "
                           "entrada esta relacionada à migração de estoque entre almoxarifados")));
        QCOMPARE(notas(), 1);
        // The transfer and the Obras stockroom are removed by hand at the end, so later tests do
        // not see them.
        db().exec(QStringLiteral("delete from notas_saida"));
        db().exec(QStringLiteral("delete from almoxarifados where id = ?"), {obras});
    }

    // Find offers every note of the institution; the chosen one's date becomes the start date and the
    // note the current row.
    void findMovesStartDate() {
        nota(1, 5, fornecedor_, hoje());
        // A return from the employee 200 days back, outside the 30-day window, so only the invoice
        // is listed before the find.
        const qint64 antiga = nota(3, 6, funcionario_, hoje().addDays(-200));
        lista().show();
        QCOMPARE(lista().list().rowCount(), 1);
        ui_->onModal(ScriptedUiService::checked([&](QDialog& dialog) {
            auto& loc = static_cast<TFrmLoc&>(dialog);
            QCOMPARE(loc.lista()->rowCount(), 2);
            QCOMPARE(loc.Campo, QStringLiteral("Número"));
            const int linha = loc.lista()->locate(QStringLiteral("id"), antiga);
            // The grid shows a proxy of the list model, so the source row found by id is mapped
            // through DataSource1 before it is made current.
            loc.DBGrid1->setCurrentIndex(loc.DataSource1->mapFromSource(loc.lista()->index(linha, 1)));
            loc.confirma();
        }));
        lista().ToolButton7Click();
        // Confirming moves the start date to the chosen note's date, which brings it into the
        // list.
        QCOMPARE(lista().DataIni->date(), hoje().addDays(-200));
        QCOMPARE(lista().list().rowCount(), 2);
        QCOMPARE(lista().currentId(), antiga);
        QCOMPARE(DM1::IDNotaEntrada, antiga);
        // On a return the origin column shows the employee's name.
        QCOMPARE(lista().currentValue(QStringLiteral("origem")).toString(), QStringLiteral("Ana"));
    }

    // The type rules, run as the note window runs them after a change of one column.
    void typeRules_data() {
        // Every row starts from the same note: geraconta True, desconto 5.00, idorigem 7,
        // electronic with an access key. Each expected value therefore shows what the rule changed
        // after the column in "alterada" changed with the given "setting". Trace of "adjustment":
        // geraconta becomes False, the discount 0.00 and the origin 0. A return also clears
        // geraconta and the discount but keeps origin 7.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("alterada");
        QTest::addColumn<bool>("setting");
        QTest::addColumn<QString>("geraconta");
        QTest::addColumn<QString>("desconto");
        QTest::addColumn<qint64>("origem");
        QTest::addColumn<bool>("chaveMantida");
        QTest::newRow("invoice takes the setting on") << 1 << "numero" << true << "True"
                                                      << "5.00" << qint64(7) << true;
        QTest::newRow("invoice takes the setting off") << 1 << "serie" << false << "False"
                                                       << "5.00" << qint64(7) << true;
        // Changing the discount on an invoice leaves geraconta at the preset True even though
        // setting is false.
        QTest::newRow("invoice: own columns run nothing") << 1 << "desconto" << false << "True"
                                                          << "5.00" << qint64(7) << true;
        QTest::newRow("adjustment") << 0 << "idtipo" << true << "False"
                                    << "0.00" << qint64(0) << true;
        QTest::newRow("return") << 3 << "idtipo" << true << "False"
                                << "0.00" << qint64(7) << true;
        // A null idtipo is set to 1 and then handled as an invoice.
        QTest::newRow("no type is an invoice") << -1 << "obs" << true << "True"
                                               << "5.00" << qint64(7) << true;
    }
    void typeRules() {
        QFETCH(int, tipo);
        QFETCH(QString, alterada);
        QFETCH(bool, setting);
        QFETCH(QString, geraconta);
        QFETCH(QString, desconto);
        QFETCH(qint64, origem);
        QFETCH(bool, chaveMantida);
        RecordEditor nota(db(), QStringLiteral("notas_entrada"));
        nota.openEmpty();
        // A negative tipo in the data stands for no type at all, stored as null.
        nota.setValue(QStringLiteral("idtipo"), tipo < 0 ? QVariant() : QVariant(tipo));
        nota.setValue(QStringLiteral("geraconta"), QStringLiteral("True"));
        nota.setValue(QStringLiteral("desconto"), QStringLiteral("5.00"));
        nota.setValue(QStringLiteral("idorigem"), 7);
        nota.setValue(QStringLiteral("eletronica"), QStringLiteral("True"));
        nota.setValue(QStringLiteral("chaveacesso"), QStringLiteral("3524"));
        RegrasNotaEntrada regras(nota);
        const RegrasNotaEntrada::Campos campos = regras.campoAlterado(alterada, setting);
        // A null type becomes 1 after the rule runs.
        QCOMPARE(nota.value(QStringLiteral("idtipo")).toInt(), tipo < 0 ? 1 : tipo);
        QCOMPARE(nota.value(QStringLiteral("geraconta")).toString(), geraconta);
        QCOMPARE(nota.value(QStringLiteral("desconto")).value<Decimal>(), *Decimal::fromText(desconto));
        QCOMPARE(nota.value(QStringLiteral("idorigem")).toLongLong(), origem);
        QCOMPARE(nota.value(QStringLiteral("chaveacesso")).isNull(), !chaveMantida);
        // The Campos returned by campoAlterado match the static campos for the resulting type with
        // true as the second argument.
        QCOMPARE(campos, RegrasNotaEntrada::campos(tipo < 0 ? 1 : tipo, true));
        QCOMPARE(campos.geraConta, tipo < 0 || tipo == 1);
    }

    // The access key goes when the note is no longer electronic; the fields each type opens.
    void typeRulesFields() {
        RecordEditor nota(db(), QStringLiteral("notas_entrada"));
        nota.openEmpty();
        nota.setValue(QStringLiteral("idtipo"), 1);
        nota.setValue(QStringLiteral("eletronica"), QStringLiteral("False"));
        nota.setValue(QStringLiteral("chaveacesso"), QStringLiteral("3524"));
        RegrasNotaEntrada regras(nota);
        // With eletronica False, the key is cleared and chaveAcesso comes back false; with True it
        // comes back true.
        QVERIFY(!regras.campoAlterado(QStringLiteral("eletronica"), true).chaveAcesso);
        QVERIFY(nota.value(QStringLiteral("chaveacesso")).isNull());
        nota.setValue(QStringLiteral("eletronica"), QStringLiteral("True"));
        QVERIFY(regras.campoAlterado(QStringLiteral("eletronica"), true).chaveAcesso);

        using Campos = RegrasNotaEntrada::Campos;
        QCOMPARE(RegrasNotaEntrada::campos(0, true),
                 (Campos{false, false, false, false, false, false, false, true}));
        QCOMPARE(RegrasNotaEntrada::campos(1, false),
                 (Campos{true, true, false, true, true, true, true, true}));
        // Type 2 only has its grava member checked, and it is false.
        QCOMPARE(RegrasNotaEntrada::campos(2, true).grava, false);
        QCOMPARE(RegrasNotaEntrada::campos(3, true),
                 (Campos{true, false, false, false, false, true, false, true}));
    }

    // The header's checks in their order, each with its message and the column that takes the focus.
    void checks_data() {
        // Each row lists column overrides on a base note. "propria" is not a column: it opens the
        // stored note 900 instead of a new one. An idorigem of -2 stands for the second supplier.
        // An empty message and column means verifica found nothing. The rows follow the checks'
        // order, e.g. a closed note fails on status before anything else.
        QTest::addColumn<QVariantMap>("valores");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("coluna");
        const QString repetida = QStringLiteral("Já existe uma nota fiscal cadastrada em \"01/03/2024\" "
                                                "deste mesmo tipo e com este mesmo número \\ "
                                                "código!");
        QTest::newRow("closed") << QVariantMap{{"status", 9}}
                                << "Esta nota já foi encerrada e não pode ser alterada!"
                                << "idtipo";
        QTest::newRow("no type") << QVariantMap{{"idtipo", QVariant()}} << "Informe o tipo da nota de entrada"
                                 << "idtipo";
        QTest::newRow("no number") << QVariantMap{{"numero", QVariant()}}
                                   << "Informe o número \\ código da nota de entrada"
                                   << "numero";
        QTest::newRow("no date") << QVariantMap{{"data", QVariant()}} << "Informe a data da nota de entrada"
                                 << "data";
        QTest::newRow("no stockroom") << QVariantMap{{"idalmoxarifado", QVariant()}}
                                      << "Informe o almoxarifado de destino para a nota de entrada"
                                      << "idalmoxarifado";
        QTest::newRow("invoice without supplier")
            << QVariantMap{{"idorigem", 0}} << "Informe o fornecedor da nota de entrada"
            << "idorigem";
        QTest::newRow("return without employee") << QVariantMap{{"idtipo", 3}, {"idorigem", QVariant()}}
                                                 << "Informe o funcionário que fez a devolução!"
                                                 << "idorigem";
        // An adjustment passes with origin 0, while an invoice with origin 0 fails for lack of a
        // supplier.
        QTest::newRow("adjustment without origin") << QVariantMap{{"idtipo", 0}, {"idorigem", 0}} << ""
                                                   << "";
        // A new note has no lines, so its total is 0 and even 0.01 of discount is refused. The
        // stored note totals 8 × 2.50 = 20.00, so 20.01 fails and 20.00 passes.
        QTest::newRow("discount without lines")
            << QVariantMap{{"desconto", "0.01"}}
            << "O valor do desconto não pode ser superior ao valor da própria nota!"
            << "desconto";
        QTest::newRow("discount above the total")
            << QVariantMap{{"desconto", "20.01"}, {"propria", true}}
            << "O valor do desconto não pode ser superior ao valor da própria nota!"
            << "desconto";
        QTest::newRow("discount equal to the total")
            << QVariantMap{{"desconto", "20.00"}, {"propria", true}} << ""
            << "";
        // The number is refused even though the other note is in another institution's stockroom,
        // because type and supplier match; the message gives that note's date, 01/03/2024.
        QTest::newRow("same number, type and origin elsewhere")
            << QVariantMap{{"numero", 900}} << repetida << "numero";
        QTest::newRow("same number, other type")
            << QVariantMap{{"numero", 900}, {"idtipo", 0}, {"idorigem", 0}} << ""
            << "";
        QTest::newRow("same number, other supplier") << QVariantMap{{"numero", 900}, {"idorigem", -2}} << ""
                                                     << "";
        // Editing note 900 itself is not a repeat, so the check leaves out the note being checked.
        QTest::newRow("the note itself") << QVariantMap{{"numero", 900}, {"propria", true}} << ""
                                         << "";
    }
    void checks() {
        QFETCH(QVariantMap, valores);
        QFETCH(QString, mensagem);
        QFETCH(QString, coluna);
        // Another institution's invoice number 900 of the same supplier.
        const qint64 existente = nota(1, 900, fornecedor_, QDate(2024, 3, 1), plenario_);
        // 8 x 2.50: a total of 20.00 kept by the database.
        linha(existente, parafuso_, QStringLiteral("8"), QStringLiteral("2.5"));

        RecordEditor nota(db(), QStringLiteral("notas_entrada"));
        if (valores.value(QStringLiteral("propria")).toBool()) {
            nota.openById(existente);
            nota.edit();
        } else {
            nota.openEmpty();
            nota.setValue(QStringLiteral("idtipo"), 1);
            nota.setValue(QStringLiteral("numero"), 1);
            nota.setValue(QStringLiteral("data"), hoje());
            nota.setValue(QStringLiteral("idalmoxarifado"), central_);
            nota.setValue(QStringLiteral("idorigem"), fornecedor_);
        }
        // The map is applied in key order; the order does not matter, because every value is set
        // before verifica runs.
        for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
            if (it.key() == QStringLiteral("propria"))
                continue;
            // -2 is swapped for the id only known at run time.
            const QVariant valor = it.key() == QStringLiteral("idorigem") && it.value() == -2
                                       ? QVariant(outroFornecedor_)
                                       : it.value();
            nota.setValue(it.key(), valor);
        }
        const std::optional<ChecagemNotaEntrada::Falha> falha = ChecagemNotaEntrada::verifica(nota);
        QCOMPARE(falha ? falha->mensagem : QString(), mensagem);
        QCOMPARE(falha ? falha->coluna : QString(), coluna);
    }

    // New makes an invoice, its menu also an adjustment, each under its own access control and only
    // with a current institution; each starts with its kind's values. The invoice is also the asset
    // program's quick add, which hands back the stored note's id.
    void newNotes_data() {
        // comando is the name the access table holds for the command, and tipo is the type the new
        // note must start with.
        QTest::addColumn<QString>("comando");
        QTest::addColumn<int>("tipo");
        QTest::newRow("invoice") << "ToolButton1" << 1;
        QTest::newRow("adjustment") << "Notaparaajustedeestoque1" << 0;
    }
    void newNotes() {
        QFETCH(QString, comando);
        QFETCH(int, tipo);
        DM1::GeraContaPagar = true;
        // An invoice goes through quickAdd, which returns the stored id; an adjustment goes
        // through the menu action and yields no id.
        auto executa = [&] {
            if (tipo == 1)
                return lista().quickAdd();
            lista().Notaparaajustedeestoque1->trigger();
            return std::optional<qint64>();
        };
        lista().show();
        // Without a current institution, the command only shows the warning.
        DM1::IDInstituicao = 0;
        executa();
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Você deve selecionar uma instituição antes de "
                                                          "cadastrar uma nova nota de entrada!")});
        ui_->clear();
        DM1::IDInstituicao = int(instituicao_);

        const QString grant = QStringLiteral("from tipo_nivel_acesso where modulo = 'MIREL' and formulario = "
                                             "'FrmNotasEntrada' and controle = ?");
        // Removes every grant for this command, not just the current user's, so the next call must
        // be refused.
        db().exec(QStringLiteral("delete from niveis_acesso where idnivelacesso = (select id ") + grant +
                      QLatin1Char(')'),
                  {comando});
        executa();
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Você não tem acesso a esta função!")});
        ui_->clear();
        // Grants the command back to the current user only.
        db().exec(QStringLiteral(
                      "insert into niveis_acesso (modulo, idusuario, idnivelacesso) select 'MIREL', ?, id ") +
                      grant,
                  {DM1::IDUsuario, comando});

        ui_->onModal(ScriptedUiService::checked([&](QDialog&) {
            auto& cad = windows().get<TFrmCadNotaEntrada>(QStringLiteral("FrmCadNotaEntrada"));
            RecordEditor& nota = cad.editor();
            QCOMPARE(nota.value(QStringLiteral("idtipo")).toInt(), tipo);
            QCOMPARE(nota.value(QStringLiteral("data")).toDate(), hoje());
            QCOMPARE(cad.ComboBox1->currentText(),
                     tipo == 1 ? QStringLiteral("Nota fiscal") : QStringLiteral("Ajuste de estoque"));
            QCOMPARE(cad.DBCheckBox2->isChecked(), tipo == 1);
            QCOMPARE(cad.Edit2->isEnabled(), tipo == 1);
            cad.DBEdit1->setText(QStringLiteral("321"));
            // Only the invoice is given a supplier, since an invoice without one fails the header
            // checks.
            if (tipo == 1)
                nota.setValue(QStringLiteral("idorigem"), fornecedor_);
            // Button1Click stores the note; the assertions after executa look it up by number 321.
            cad.Button1Click();
        }));
        const std::optional<qint64> id = executa();
        const qint64 gravada =
            scalar(QStringLiteral("select id from notas_entrada where numero = 321")).toLongLong();
        // The stored invoice has geraconta True, with DM1::GeraContaPagar set true at the start;
        // the adjustment is stored with origin 0 and False.
        QCOMPARE(
            texto(QStringLiteral("select idtipo || ' ' || idorigem || ' ' || geraconta from notas_entrada "
                                 "where id = ?"),
                  {gravada}),
            tipo == 1 ? QStringLiteral("1 %1 True").arg(fornecedor_) : QStringLiteral("0 0 False"));
        QCOMPARE(lista().currentId(), gravada);
        if (tipo == 1)
            QCOMPARE(id, std::optional<qint64>(gravada));
    }

    // Each time the list shows, its "Relatórios" menu is filled with the incoming notes' reports.
    void reportsMenuFilledOnShow() {
        QStringList pedidos;
        // Replaces the list's static menu loader with a recorder, so only the calls are checked
        // and no report table is read.
        ListWindow::loadReportsMenu = [&pedidos](QMenu& menu, const QString& registro) {
            pedidos << menu.objectName() + QLatin1Char(' ') + registro;
        };
        lista().show();
        lista().close();
        lista().show();
        // The hook is cleared before the checks, so a failing QCOMPARE cannot leave it capturing
        // the local list after the function returns.
        ListWindow::loadReportsMenu = nullptr;
        // One call per show: closing and showing again fills the menu again rather than keeping
        // the first result.
        QCOMPARE(pedidos, (QStringList{"MenuNotasEntrada NotasEntrada", "MenuNotasEntrada NotasEntrada"}));
        QCOMPARE(lista().reportsMenu()->title(), QStringLiteral("Relatórios"));
    }

private:
    TestDatabase base_;
    QTemporaryDir folder_;
    TDM dm_;
    ScriptedUiService* ui_ = nullptr;
    std::unique_ptr<DadosNotasEntrada> dados_;
    qint64 instituicao_ = 0;
    qint64 central_ = 0;
    // Used both to show that other institutions' notes are left out and as the place of the note
    // whose number 900 the checks test.
    qint64 plenario_ = 0; // a stockroom of another institution
    qint64 outroFornecedor_ = 0;
    qint64 funcionario_ = 0;
    qint64 fornecedor_ = 0;
    qint64 parafuso_ = 0;
};

// Runs on a full QApplication, since the tests show widgets.
QTEST_MAIN(TestNotasEntrada)
#include "tst_NotasEntrada.moc"
