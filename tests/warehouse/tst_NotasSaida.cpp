/*
 * Drives the outgoing-note list, the note window and the line window headless against a test
 * database, checking messages, focus, stored lines, stock balances and audit rows. initTestCase
 * opens the database, logs a session in, builds the stock fixture and registers each window by
 * name; init installs the scripted UI service and posts 8 screws and 2 chairs into the central
 * stockroom; cleanup hides the windows, checks that every scripted answer was used and empties the
 * movement tables. The windows are fetched from the registry and reused from test to test, so each
 * test resets the one it drives before using it. Answers and modal handlers queued on ui_ reply to
 * the message boxes and dialogs the windows open, and texts() keeps every message shown, in order.
 */
#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/base/IniFile.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/dialogs/FrmLoc.h"
#include "core/dialogs/FrmLocReg.h"
#include "core/ui/WindowRegistry.h"
#include "tests/support/DadosEstoque.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"
#include "warehouse/Estoque.h"
#include "warehouse/FrmAlmoxarifados.h"
#include "warehouse/FrmCadAlmoxarifado.h"
#include "warehouse/FrmCadItemNotaSaida.h"
#include "warehouse/FrmCadNotaSaida.h"
#include "warehouse/FrmNotasSaida.h"

#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtTest>

// The outgoing-note windows driven headless: the list with its start date, closing, reopening and
// deleting; the note window's kinds, destinations and checks; the line window's stock test against the
// database, the decimals typed, and the minimum-stock warning.
class TestNotasSaida : public QObject {
    Q_OBJECT

private:
    // Every query in the tests runs on ZConnection1 reached through DM.
    Database& db() { return DM->ZConnection1; }
    DadosEstoque& dados() { return *dados_; }
    WindowRegistry& windows() { return WindowRegistry::instance(); }
    // The window registered under this name in initTestCase; it is reused across tests, which is
    // why nova and abreLinha reset the editor and the saved callback before showing it.
    TFrmNotasSaida& lista() { return windows().get<TFrmNotasSaida>(QStringLiteral("FrmNotasSaida")); }
    TFrmCadNotaSaida& cad() { return windows().get<TFrmCadNotaSaida>(QStringLiteral("FrmCadNotaSaida")); }
    TFrmCadItemNotaSaida& item() {
        return windows().get<TFrmCadItemNotaSaida>(QStringLiteral("FrmCadItemNotaSaida"));
    }
    // Looks a child up by object name; findChild returns null when none has that name, so renaming
    // a control in a window makes the dereferences in the tests crash instead of failing.
    template <typename W> static QLineEdit* edit(W& window, const QString& name) {
        return window.template findChild<QLineEdit*>(name);
    }
    // The first column of the first row, as a QVariant; toInt or toLongLong on an invalid one
    // gives 0.
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    // Posts whole units through Estoque::SaidaItem; the value -1 is also what the line window
    // passes when no value is typed (see decimalsTyped), and the stored line then carries the
    // item's average, e.g. 2.0000 for screws.
    void posta(qint64 nota, qint64 idItem, int quantidade) {
        Estoque::SaidaItem(db(), 0, idItem, nota, Decimal(quantidade, 0), Decimal(-1, 0));
    }
    // An issue to Ana from the central stockroom.
    qint64 notaSaida(int numero = 0, const QDate& data = QDate::currentDate()) {
        // Kind 1 is the issue kind, as in saveChecks' rows; the date defaults to today so the note
        // falls inside the list's default start date.
        const qint64 nota = dados().notaSaida(dados().central, 1, dados().funcionario);
        // The department set here shows up as Edit3 in the note window and Ana in the closing
        // audit text of listWindow.
        db().exec(QStringLiteral("update notas_saida set data = ?, iddepartamento = ? where id = ?"),
                  {data, dados().departamento, nota});
        // A number of 0 or less keeps whatever number the fixture gave the note.
        if (numero > 0)
            db().exec(QStringLiteral("update notas_saida set numero = ? where id = ?"), {numero, nota});
        return nota;
    }
    // The line as "quantity:value" in the database's own decimal form, e.g. "3.0000:2.0000"; the
    // tests compare it with an empty string when the note has no line of the item.
    QString linha(qint64 nota, qint64 idItem) {
        return dados().texto(QStringLiteral("select cast(quantidade as varchar(30)) || ':' || cast(valor as "
                                            "varchar(30)) from itens_nota_saida where idnotasaida = ? and "
                                            "iditem = ?"),
                             {nota, idItem});
    }
    // The note window on a new note of the kind, as the list starts it.
    void nova(int tipo, int numero = 50) {
        // openEmpty, then the fields the list fills for a new note; clearing the saved callback
        // drops one left by an earlier test. importFromTheWindow finds its note by the default
        // number 50.
        cad().editor().openEmpty();
        cad().editor().setValue(QStringLiteral("idtipo"), tipo);
        cad().editor().setValue(QStringLiteral("numero"), numero);
        cad().editor().setValue(QStringLiteral("data"), QDate::currentDate());
        cad().setOnSaved({});
        cad().show();
    }
    // The line window on a stored line of the note, or on a new one (item 0).
    void abreLinha(qint64 nota, qint64 idItem, bool nova) {
        // A failed QVERIFY inside this helper returns only from the helper, so the calling test
        // goes on with the window not opened.
        item().setOnSaved({});
        if (nova) {
            item().editor().openEmpty();
        } else {
            QVERIFY(item().editor().openById(
                scalar(QStringLiteral("select id from itens_nota_saida where idnotasaida = ? and iditem = ?"),
                       {nota, idItem})
                    .toLongLong()));
            item().editor().edit();
        }
        // The note is set on the window after the record is opened and before it is shown, for
        // stored and new lines alike.
        item().setDocumento(nota, QStringLiteral("1"));
        item().show();
        // A new line gets its item only after show(), and display() fills the item's fields
        // (Edit1's description, CurrencyEdit2's value) from iditem.
        if (nova) {
            item().editor().setValue(QStringLiteral("iditem"), idItem);
            item().item().display();
        }
    }
    // Types the quantity and presses Button1, which checks and posts; in these tests a posting
    // hides the window and a refusal leaves it visible.
    void digita(const QString& quantidade) {
        edit(item(), QStringLiteral("CurrencyEdit1"))->setText(quantidade);
        item().Button1Click();
    }
    // Confirms the locator on whatever row is current when it opens, which is the first one in the
    // tests that use it.
    static ScriptedUiService::ModalHandler escolhePrimeiro() {
        return [](QDialog& dialog) {
            static_cast<TFrmLoc&>(dialog).confirma();
            return 1;
        };
    }
    // The refusal text with its \r\n breaks; the quantities come as the window formats them, e.g.
    // "8" and "8,5", not in the database's "8.0000" form.
    static QString falta(const QString& descricao, const QString& atual, const QString& pretendida) {
        return QStringLiteral("Não existe estoque suficiente do item \"") + descricao +
               QStringLiteral("\" para a saida pretendida!\r\n\r\nEstoque atual: ") + atual +
               QStringLiteral("\r\nSaida pretendida: ") + pretendida;
    }

private Q_SLOTS:
    // The database must be open before the session is entered and before DadosEstoque is built on
    // it; the institution set here is the one newNeedsAccessAndInstitution restores after setting
    // it to 0.
    void initTestCase() {
        db().open(base_.embedded());
        SessaoTeste::entra(db(), folder_.path());
        dados_ = std::make_unique<DadosEstoque>(db());
        DM1::IDInstituicao = int(dados().instituicao);
        windows().registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
        windows().registra<TFrmLoc>(QStringLiteral("FrmLoc"));
        windows().registra<TFrmLocReg>(QStringLiteral("FrmLocReg"));
        windows().registra<TFrmAlmoxarifados>(QStringLiteral("FrmAlmoxarifados"));
        windows().registra<TFrmCadAlmoxarifado>(QStringLiteral("FrmCadAlmoxarifado"));
        windows().registra<TFrmNotasSaida>(QStringLiteral("FrmNotasSaida"));
        windows().registra<TFrmCadNotaSaida>(QStringLiteral("FrmCadNotaSaida"));
        windows().registra<TFrmCadItemNotaSaida>(QStringLiteral("FrmCadItemNotaSaida"));
    }
    // A new scripted service for each test; AlteraValorSaida false keeps the line's value
    // read-only, as valueFixedWithoutTheSetting checks, until decimalsTyped turns it on.
    void init() {
        ui_ = &ScriptedUiService::install();
        DM1::ConfirmaAcao = false;
        DM1::AlteraValorSaida = false;
        // 8 screws and 2 chairs in the central stockroom.
        const qint64 entrada = dados().notaEntrada(dados().central);
        dados().entrada(entrada, dados().parafuso, QStringLiteral("8"), QStringLiteral("2"));
        dados().entrada(entrada, dados().cadeira, QStringLiteral("2"), QStringLiteral("100"));
    }
    // Hidden so the next test's show() starts from a hidden window.
    void cleanup() {
        item().hide();
        cad().hide();
        lista().hide();
        // decimalsTyped changes the default locale; it is put back to C before the next test.
        QLocale::setDefault(QLocale::c());
        // Every answer and modal handler a test queues must have been consumed by the end of that
        // test.
        QCOMPARE(ui_->pending(), 0);
        for (const char* tabela : {"notas_saida", "itens_requisicao", "requisicoes", "itens_nota_entrada",
                                   "notas_entrada", "saldo_item", "acessos"})
            db().exec(QStringLiteral("delete from ") + QLatin1String(tabela));
        // Only minimumStock sets minimums; they go back to 0 so no other test sees a warning.
        db().exec(QStringLiteral("update itens set estoquemin = 0"));
    }
    // The windows are destroyed once, after the last test.
    void cleanupTestCase() { windows().destroiTodas(); }

    // 5 in stock and a line of 3: the line may become 8, never 9, also after a first refusal, in the
    // same window.
    void stockPlusTheLinesOwnQuantity() {
        // 8 in stock, 3 posted: 5 remain, and the line may grow up to 5 + 3 = 8.
        const qint64 nota = notaSaida();
        posta(nota, dados().parafuso, 3);
        abreLinha(nota, dados().parafuso, false);
        QCOMPARE(edit(item(), QStringLiteral("Edit1"))->text(), QStringLiteral("Parafuso"));
        // Typed twice: the second refusal must still count the line's own 3, so both messages say
        // 8 available, not 5.
        digita(QStringLiteral("9"));
        digita(QStringLiteral("9"));
        QCOMPARE(ui_->texts(), (QStringList{falta("Parafuso", "8", "9"), falta("Parafuso", "8", "9")}));
        QVERIFY(item().isVisible());
        // After a refusal the focus goes back to the quantity, and the stored line is still 3.
        QCOMPARE(item().focusWidget(), edit(item(), QStringLiteral("CurrencyEdit1")));
        QCOMPARE(linha(nota, dados().parafuso), QStringLiteral("3.0000:2.0000"));
        // 8 is exactly the stock plus the line's quantity, so it posts and the balance drops to 0.
        digita(QStringLiteral("8"));
        QCOMPARE(ui_->texts().size(), 2);
        QVERIFY(!item().isVisible());
        QVERIFY(!DM1::Cancelou);
        QCOMPARE(linha(nota, dados().parafuso), QStringLiteral("8.0000:2.0000"));
        QCOMPARE(dados().quantidade(dados().parafuso, dados().central), QStringLiteral("0.0000"));
        QCOMPARE(SessaoTeste::ultimoAcesso(db()),
                 QStringLiteral("Saída de item - \"Parafuso\" - Quantidade: 8"));
    }

    // A new line of an item the note already has takes that line's place only once the user said so
    // (No as default); No leaves the line and the stock as they were, and the window open.
    void aNewLineOfAnItemOnTheNoteAsksFirst_data() {
        // sim is the answer to the replace question; the other two columns are the line and the
        // central screw balance expected afterwards.
        QTest::addColumn<bool>("sim");
        QTest::addColumn<QString>("linhaDepois");
        QTest::addColumn<QString>("estoqueDepois");
        // No: the line posted first stays at 2, and the balance stays at 8 − 2 = 6.
        QTest::newRow("no") << false << "2.0000:2.0000"
                            << "6.0000";
        // Yes: the new 1 replaces the 2, so the balance goes back up to 8 − 1 = 7.
        QTest::newRow("yes") << true << "1.0000:2.0000"
                             << "7.0000";
    }
    void aNewLineOfAnItemOnTheNoteAsksFirst() {
        QFETCH(bool, sim);
        QFETCH(QString, linhaDepois);
        QFETCH(QString, estoqueDepois);
        const qint64 nota = notaSaida();
        posta(nota, dados().parafuso, 2);
        abreLinha(nota, dados().parafuso, true);
        // Queued before the click, so the question asked inside Button1Click gets it.
        ui_->answer(sim ? UiService::Resposta::Sim : UiService::Resposta::Nao);
        digita(QStringLiteral("1"));
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral(
                                   "ATENÇÃO: o item \"Parafuso\" já foi lançado nesta nota de saída! A "
                                   "quantidade informada substituirá a quantidade já lançada. Confirma?")});
        // The question offers No as its default button.
        QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Nao);
        QCOMPARE(item().isVisible(), !sim);
        QCOMPARE(linha(nota, dados().parafuso), linhaDepois);
        QCOMPARE(dados().quantidade(dados().parafuso, dados().central), estoqueDepois);
        // Either way the note holds a single line of the item.
        QCOMPARE(scalar(QStringLiteral("select count(*) from itens_nota_saida where idnotasaida = ?"), {nota})
                     .toInt(),
                 1);
    }

    // The database decides: a posting it refuses (the note closed on another terminal meanwhile) shows
    // its reason, leaves the window open and writes no audit row.
    void postingRefusedByTheDatabase() {
        const qint64 nota = notaSaida();
        abreLinha(nota, dados().parafuso, true);
        // Status 9 is the closed status (readOnlyNotes, listWindow); it is set only after the
        // window opened, so the refusal comes from the database when the line is posted.
        db().exec(QStringLiteral("update notas_saida set status = 9 where id = ?"), {nota});
        // The audit count is taken before the click so the check below shows no audit row was
        // added.
        const int acessos = scalar(QStringLiteral("select count(*) from acessos")).toInt();
        digita(QStringLiteral("1"));
        QCOMPARE(ui_->texts(),
                 QStringList{"Erro ao efetuar a baixa do estoque!\r\n\r\nEsta nota já foi encerrada e "
                             "não pode ser alterada!"});
        QVERIFY(item().isVisible());
        QCOMPARE(linha(nota, dados().parafuso), QString());
        QCOMPARE(scalar(QStringLiteral("select count(*) from acessos")).toInt(), acessos);
    }

    void lineStockTest_data() {
        // With linhaAntes the line window opens on the stored line of 3 screws and its item is
        // switched to outro.
        QTest::addColumn<bool>("linhaAntes"); // the note holds 3 screws first and the window opens on them
        QTest::addColumn<QString>("outro");   // the item the line takes: P screws, C chairs, S the service
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("linhaDepois"); // the line of that item afterwards, empty when none
        // New line of exactly the 8 screws in stock: posts with the screws' average of 2.
        QTest::newRow("new line within the stock") << false << "P"
                                                   << "8"
                                                   << ""
                                                   << "8.0000:2.0000";
        // 8,5 is above the 8 in stock; the message repeats the typed quantity with its comma.
        QTest::newRow("new line beyond the stock") << false << "P"
                                                   << "8,5" << falta("Parafuso", "8", "8,5") << "";
        // A line of 3 screws switched to chairs: only the chairs' 2 in stock count, the line's own
        // 3 screws do not.
        QTest::newRow("changed to another item: its stock alone") << true << "C"
                                                                  << "3" << falta("Cadeira", "2", "3") << "";
        QTest::newRow("changed to another item within its stock") << true << "C"
                                                                  << "1"
                                                                  << ""
                                                                  << "1.0000:100.0000";
        // The service has no stock check at all and its line is stored with a value of 0.
        QTest::newRow("a service is never limited") << false << "S"
                                                    << "1000"
                                                    << ""
                                                    << "1000.0000:0.0000";
    }
    void lineStockTest() {
        QFETCH(bool, linhaAntes);
        QFETCH(QString, outro);
        QFETCH(QString, quantidade);
        QFETCH(QString, mensagem);
        QFETCH(QString, linhaDepois);
        // Any code other than P or C takes the service.
        const qint64 idItem = outro == QLatin1String("P")   ? dados().parafuso
                              : outro == QLatin1String("C") ? dados().cadeira
                                                            : dados().servico;
        const qint64 nota = notaSaida();
        if (linhaAntes) {
            posta(nota, dados().parafuso, 3);
            abreLinha(nota, dados().parafuso, false);
            // Switching the item on the stored line, the same way abreLinha sets a new line's
            // item.
            item().editor().setValue(QStringLiteral("iditem"), idItem);
            item().item().display();
        } else {
            abreLinha(nota, idItem, true);
        }
        digita(quantidade);
        // No message when the posting is accepted, exactly one refusal otherwise.
        QCOMPARE(ui_->texts(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        QCOMPARE(item().isVisible(), !mensagem.isEmpty());
        QCOMPARE(linha(nota, idItem), linhaDepois);
        // The line that changed item is gone only when the new one was posted.
        if (linhaAntes)
            QCOMPARE(linha(nota, dados().parafuso).isEmpty(), mensagem.isEmpty());
    }

    // The item's pick list holds the note's stockroom's items with their stock, and every service; the
    // item chosen shows the average value it would leave at.
    void itemPickList() {
        // Martelo enters only the Obras stockroom, 1 unit at 9, so it must not appear for a note
        // of the central stockroom.
        const qint64 martelo = dados().item(QStringLiteral("Martelo"), 0);
        dados().entrada(dados().notaEntrada(dados().obras), martelo, QStringLiteral("1"),
                        QStringLiteral("9"));
        const qint64 nota = notaSaida();
        abreLinha(nota, 0, true);
        ui_->onModal(ScriptedUiService::checked([&](QDialog& dialog) {
            auto& loc = static_cast<TFrmLoc&>(dialog);
            // 3 rows are expected: the two central items and the service; the first row is
            // expected to be Cadeira with its 2.0000 in stock, and confirming takes it.
            QCOMPARE(loc.lista()->rowCount(), 3);
            QCOMPARE(loc.lista()->value(0, QStringLiteral("Item")).toString(), QStringLiteral("Cadeira"));
            QCOMPARE(loc.lista()->value(0, QStringLiteral("Estoque")).toString(), QStringLiteral("2.0000"));
            loc.confirma();
        }));
        QVERIFY(item().item().pick());
        QCOMPARE(edit(item(), QStringLiteral("Edit1"))->text(), QStringLiteral("Cadeira"));
        // The chair's average of 100 is shown with a decimal comma and two places, and the focus
        // moves on to the quantity.
        QCOMPARE(edit(item(), QStringLiteral("CurrencyEdit2"))->text(), QStringLiteral("100,00"));
        QCOMPARE(item().focusWidget(), edit(item(), QStringLiteral("CurrencyEdit1")));
        // cleanup() leaves items and their balances alone, so the test removes Martelo's entry
        // line, balance and item itself, in that order.
        db().exec(QStringLiteral("delete from itens_nota_entrada where iditem = ?"), {martelo});
        db().exec(QStringLiteral("delete from saldo_item where iditem = ?"), {martelo});
        db().exec(QStringLiteral("delete from itens where id = ?"), {martelo});
    }

    // "2,5" is two and a half whatever the machine's locale, and a value typed (when the settings allow
    // one) is kept to four places.
    void decimalsTyped_data() {
        QTest::addColumn<QString>("locale");
        QTest::newRow("Brazilian") << "pt_BR";
        QTest::newRow("C") << "C";
    }
    void decimalsTyped() {
        QFETCH(QString, locale);
        // QLocale::setDefault changes how numbers are read and written wherever the default locale
        // is used; cleanup() puts C back.
        QLocale::setDefault(QLocale(locale));
        const qint64 nota = notaSaida();
        abreLinha(nota, dados().parafuso, true);
        // "2,5" is read as two and a half under both pt_BR and C.
        digita(QStringLiteral("2,5"));
        QCOMPARE(ui_->texts(), QStringList());
        QCOMPARE(linha(nota, dados().parafuso), QStringLiteral("2.5000:2.0000"));
        // The clipboard is expected to hold the procedure call with the quantity written with a
        // point and the value -1, since no value was typed.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("EXECUTE PROCEDURE SP_SAIDA_ITEM (0, %1, %2, 2.5, -1)")
                     .arg(dados().parafuso)
                     .arg(nota));

        // With the setting on, the value edit is writable on the next line opened.
        DM1::AlteraValorSaida = true;
        abreLinha(nota, dados().cadeira, true);
        QLineEdit* valor = edit(item(), QStringLiteral("CurrencyEdit2"));
        QVERIFY(!valor->isReadOnly());
        // 1.234,56789 is read as 1234.56789 and stored rounded to four places: 1234.5679.
        valor->setText(QStringLiteral("1.234,56789"));
        digita(QStringLiteral("1,5"));
        QCOMPARE(ui_->texts(), QStringList());
        QCOMPARE(linha(nota, dados().cadeira), QStringLiteral("1.5000:1234.5679"));
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("EXECUTE PROCEDURE SP_SAIDA_ITEM (0, %1, %2, 1.5, 1234.5679)")
                     .arg(dados().cadeira)
                     .arg(nota));
        // The audit row keeps the quantity in the comma form, "1,5".
        QCOMPARE(SessaoTeste::ultimoAcesso(db()),
                 QStringLiteral("Saída de item - \"Cadeira\" - Quantidade: 1,5"));
    }

    // Without the setting the value cannot be typed and the item's average is recorded.
    void valueFixedWithoutTheSetting() {
        const qint64 nota = notaSaida();
        abreLinha(nota, dados().cadeira, true);
        QLineEdit* valor = edit(item(), QStringLiteral("CurrencyEdit2"));
        // setText below still changes a read-only QLineEdit; only typing is blocked, and the value
        // stored is still the average of 100.
        QVERIFY(valor->isReadOnly());
        valor->setText(QStringLiteral("5"));
        digita(QStringLiteral("1"));
        QCOMPARE(linha(nota, dados().cadeira), QStringLiteral("1.0000:100.0000"));
    }

    // Permanent goods at or below their minimum after the posting are warned about; consumables never.
    void minimumStock_data() {
        // outro is C for the chairs, a permanent good, and P for the screws, a consumable; minimo
        // is written with a comma as the message shows it.
        QTest::addColumn<QString>("outro");
        QTest::addColumn<QString>("minimo");
        QTest::addColumn<bool>("aviso");
        // After posting 1 chair the balance is 2 − 1 = 1: a minimum of 1,5 is above it and warns.
        QTest::newRow("permanent good below") << "C"
                                              << "1,5" << true;
        // A minimum of 1 equals the balance of 1 and still warns.
        QTest::newRow("permanent good exactly at") << "C"
                                                   << "1" << true;
        // A minimum of 0,5 is below the balance of 1, so no warning.
        QTest::newRow("permanent good above") << "C"
                                              << "0,5" << false;
        // Screws end at 8 − 1 = 7, far under 100, and still get no warning.
        QTest::newRow("consumable below") << "P"
                                          << "100" << false;
    }
    void minimumStock() {
        QFETCH(QString, outro);
        QFETCH(QString, minimo);
        QFETCH(bool, aviso);
        const qint64 idItem = outro == QLatin1String("C") ? dados().cadeira : dados().parafuso;
        // The comma becomes a point so the SQL cast reads "1,5" as 1.5.
        db().exec(QStringLiteral("update itens set estoquemin = cast(? as numeric(18,4)) where id = ?"),
                  {QString(minimo).replace(QLatin1Char(','), QLatin1Char('.')), idItem});
        const qint64 nota = notaSaida();
        abreLinha(nota, idItem, true);
        digita(QStringLiteral("1"));
        const QString descricao =
            outro == QLatin1String("C") ? QStringLiteral("Cadeira") : QStringLiteral("Parafuso");
        QCOMPARE(ui_->texts(), aviso ? QStringList{QStringLiteral("O estoque do item \"") + descricao +
                                                   QStringLiteral("\" esta abaixo do estoque mínimo desejado!"
                                                                  "\r\n\r\nEstoque mínimo: ") +
                                                   minimo + QStringLiteral("\r\nEstoque atual: 1")}
                                     : QStringList());
        // The posting is done whether or not a warning follows, so the window closes in every row.
        QVERIFY(!item().isVisible());
    }

    // The note window's checks in their order, and the destinations it takes.
    void saveChecks_data() {
        // tipo 0 is an adjustment, 1 an issue, 2 a transfer; foco is the control expected to hold
        // the focus after a refusal.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("origem");  // C central, O obras, "" none
        QTest::addColumn<QString>("destino"); // F Ana, X an employee of another institution, C, O,
                                              // I an inactive stockroom, "" none
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        const QString consumidor = QStringLiteral("Informe o consumidor para a nota de saída!");
        const QString transferencia = QStringLiteral("Informe o almoxarifado para a tranferência!");
        // The number is checked first, ahead of the stockroom and the destination.
        QTest::newRow("negative number") << 1 << "C"
                                         << "F" << -1 << "Informe o número da nota de saída!"
                                         << "DBEdit1";
        QTest::newRow("no stockroom") << 1 << ""
                                      << "F" << 50 << "Informe o almoxarifado para a nota de saída!"
                                      << "Edit1";
        QTest::newRow("issue without consumer") << 1 << "C"
                                                << "" << 50 << consumidor << "Edit2";
        // An employee of another institution is refused with the same text as no consumer at all.
        QTest::newRow("issue to another institution's employee") << 1 << "C"
                                                                 << "X" << 50 << consumidor << "Edit2";
        QTest::newRow("issue") << 1 << "C"
                               << "F" << 50 << ""
                               << "";
        QTest::newRow("transfer without destination") << 2 << "C"
                                                      << "" << 50 << transferencia << "Edit2";
        QTest::newRow("transfer to its own stockroom")
            << 2 << "C"
            << "C" << 50 << "O almoxarifado de destino não pode ser o mesmo almoxarifado de origem dos itens!"
            << "Edit2";
        // An inactive stockroom is refused as if none had been given.
        QTest::newRow("transfer to an inactive stockroom") << 2 << "C"
                                                           << "I" << 50 << transferencia << "Edit2";
        QTest::newRow("transfer") << 2 << "C"
                                  << "O" << 50 << ""
                                  << "";
        QTest::newRow("adjustment") << 0 << "C"
                                    << "" << 50 << ""
                                    << "";
        // 7 is already used in the central stockroom by the note made in saveChecks; the message
        // shows that note's date and destination.
        QTest::newRow("number of the stockroom taken")
            << 0 << "C"
            << "" << 7
            << "Já existe uma outra nota de saída com este mesmo número!\r\n\r\nData: 01/03/2024\r\nDestino: "
               "Ana"
            << "DBEdit1";
        // The same 7 in Obras is accepted: the number is checked within the note's stockroom.
        QTest::newRow("number taken in another stockroom") << 0 << "O"
                                                           << "" << 7 << ""
                                                           << "";
    }
    void saveChecks() {
        QFETCH(int, tipo);
        QFETCH(QString, origem);
        QFETCH(QString, destino);
        QFETCH(int, numero);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        // This note, 7 on 01/03/2024 in the central stockroom to Ana, is what the number-taken
        // rows collide with.
        notaSaida(7, QDate(2024, 3, 1));
        const qint64 outra = SessaoTeste::instituicao(db(), 9, QStringLiteral("Câmara"));
        const qint64 estranho =
            scalar(QStringLiteral(
                       "insert into funcionarios (idinstituicao, nome) values (?, 'Bia') returning id"),
                   {outra})
                .toLongLong();
        // A stockroom set to status 0, which the transfer-to-inactive row uses.
        const qint64 inativo = dados().almoxarifado(QStringLiteral("Fechado"));
        db().exec(QStringLiteral("update almoxarifados set status = 0 where id = ?"), {inativo});
        const QHash<QString, qint64> ids{{"F", dados().funcionario},
                                         {"X", estranho},
                                         {"C", dados().central},
                                         {"O", dados().obras},
                                         {"I", inativo}};
        // The count before the save, so refusals can show that no row was added.
        const int antes = scalar(QStringLiteral("select count(*) from notas_saida")).toInt();

        // The fields set next stay null when their code is empty, which the missing-field rows
        // rely on.
        nova(tipo, numero);
        if (!origem.isEmpty())
            cad().editor().setValue(QStringLiteral("idalmoxarifado"), ids.value(origem));
        if (!destino.isEmpty())
            cad().editor().setValue(QStringLiteral("iddestino"), ids.value(destino));
        // Set beforehand so the checks can tell a save that reset it to false from a refusal that
        // left it true.
        DM1::Cancelou = true;
        cad().Button1Click();
        // The extra rows are removed before any check, because a failing QCOMPARE returns at once
        // and would otherwise leave them for the following data rows.
        db().exec(QStringLiteral("delete from almoxarifados where id = ?"), {inativo});
        db().exec(QStringLiteral("delete from funcionarios where id = ?"), {estranho});
        db().exec(QStringLiteral("delete from instituicoes where id = ?"), {outra});
        if (!mensagem.isEmpty()) {
            QCOMPARE(ui_->texts(), QStringList{mensagem});
            QCOMPARE(cad().focusWidget()->objectName(), foco);
            QVERIFY(DM1::Cancelou);
            QCOMPARE(scalar(QStringLiteral("select count(*) from notas_saida")).toInt(), antes);
            return;
        }
        QCOMPARE(ui_->texts(), QStringList());
        QVERIFY(!DM1::Cancelou);
        QCOMPARE(scalar(QStringLiteral("select count(*) from notas_saida where numero = ? and idtipo = ? and "
                                       "iddestino = ? and status = 1 and valor = 0"),
                        {numero, tipo, tipo == 0 ? 0 : ids.value(destino)})
                     .toInt(),
                 1);
        // The audit row names the note by its number, e.g. Nota de saida "50".
        QCOMPARE(SessaoTeste::ultimoAcesso(db()).contains(QStringLiteral("Nota de saida \"%1\"").arg(numero)),
                 true);
    }

    // A date that does not exist is refused as typed, not saved as none.
    void invalidDate() {
        // An adjustment with a stockroom needs no destination, so the date is the only thing left
        // to refuse.
        nova(0);
        cad().editor().setValue(QStringLiteral("idalmoxarifado"), dados().central);
        // 31/02 is typed straight into the date edit; it must be refused as typed, not saved as an
        // empty date.
        edit(cad(), QStringLiteral("DBEdit2"))->setText(QStringLiteral("31/02/2024"));
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList{"Data inválida!"});
        QCOMPARE(cad().focusWidget(), edit(cad(), QStringLiteral("DBEdit2")));
        QCOMPARE(scalar(QStringLiteral("select count(*) from notas_saida")).toInt(), 0);
    }

    // Changing the kind starts the destination again: an issue's employee never becomes a transfer's
    // stockroom. A transfer's destination is chosen after its stockroom, and a stored note keeps its kind.
    void kindChangeClearsTheDestination() {
        // An issue: the destination locator lists consumers, and picking the first sets Ana, her
        // department (Edit3) and iddepartamento.
        nova(1);
        cad().editor().setValue(QStringLiteral("idalmoxarifado"), dados().central);
        ui_->onModal(escolhePrimeiro());
        cad().localizaDestino();
        QCOMPARE(edit(cad(), QStringLiteral("Edit2"))->text(), QStringLiteral("Ana"));
        QCOMPARE(edit(cad(), QStringLiteral("Edit3"))->text(), QStringLiteral("Almoxarifado"));
        QCOMPARE(cad().editor().value(QStringLiteral("iddepartamento")).toLongLong(), dados().departamento);

        // Switching to a transfer empties the destination and its department text; the kind combo
        // is expected disabled from here on.
        cad().ComboBox1Change(2);
        QVERIFY(cad().editor().value(QStringLiteral("iddestino")).isNull());
        QCOMPARE(edit(cad(), QStringLiteral("Edit2"))->text(), QString());
        QCOMPARE(edit(cad(), QStringLiteral("Edit3"))->text(), QString());
        QVERIFY(!cad().findChild<QComboBox*>(QStringLiteral("ComboBox1"))->isEnabled());
        // The save now refuses for want of a receiving stockroom, even though an employee had been
        // chosen before the switch.
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList{"Informe o almoxarifado para a tranferência!"});

        ui_->clear();
        // With no stockroom of origin, the destination locator refuses and sends the focus to
        // Edit1, where the stockroom is chosen.
        cad().editor().setValue(QStringLiteral("idalmoxarifado"), QVariant());
        cad().localizaDestino();
        QCOMPARE(ui_->texts(), QStringList{"Selecione o almoxarifado de saída antes de selecionar o "
                                           "almoxarifado que irá receber os itens!"});
        QCOMPARE(cad().focusWidget(), edit(cad(), QStringLiteral("Edit1")));
        cad().editor().setValue(QStringLiteral("idalmoxarifado"), dados().central);
        ui_->clear();
        // With the central stockroom as origin, one row is expected, Obras: the origin itself is
        // not offered.
        ui_->onModal(ScriptedUiService::checked([&](QDialog& dialog) {
            auto& loc = static_cast<TFrmLoc&>(dialog);
            QCOMPARE(loc.lista()->rowCount(), 1);
            loc.confirma();
        }));
        cad().localizaDestino();
        QCOMPARE(edit(cad(), QStringLiteral("Edit2"))->text(), QStringLiteral("Obras"));

        // Adjustment: no destination at all.
        nova(1);
        // Kind 0 stores destination 0 and shows a fixed, disabled "Ajuste de estoque" in place of
        // a destination.
        cad().ComboBox1Change(0);
        QCOMPARE(cad().editor().value(QStringLiteral("iddestino")).toInt(), 0);
        QCOMPARE(edit(cad(), QStringLiteral("Edit2"))->text(), QStringLiteral("Ajuste de estoque"));
        QVERIFY(!edit(cad(), QStringLiteral("Edit2"))->isEnabled());

        // Stored: the kind and the stockroom stay; an issue's consumer may still change.
        const qint64 nota = notaSaida();
        // Hidden before reopening so show() runs again on the stored note.
        cad().hide();
        QVERIFY(cad().editor().openById(nota));
        cad().editor().edit();
        cad().show();
        // A stored issue: kind and stockroom locked, consumer still editable.
        QVERIFY(!cad().findChild<QComboBox*>(QStringLiteral("ComboBox1"))->isEnabled());
        QVERIFY(!edit(cad(), QStringLiteral("Edit1"))->isEnabled());
        QVERIFY(edit(cad(), QStringLiteral("Edit2"))->isEnabled());
        QCOMPARE(edit(cad(), QStringLiteral("Edit1"))->text(), QStringLiteral("Central"));
        QCOMPARE(edit(cad(), QStringLiteral("Edit2"))->text(), QStringLiteral("Ana"));
    }

    // A transfer's destination can be a stockroom added on the spot, with its department.
    void quickAddedDestination() {
        nova(2);
        cad().editor().setValue(QStringLiteral("idalmoxarifado"), dados().central);
        // The handler fills the quick-add stockroom form and saves it, inside the modal opened by
        // cadastraDestino.
        ui_->onModal(ScriptedUiService::checked([&](QDialog& dialog) {
            auto& almoxarifado = static_cast<TFrmCadAlmoxarifado&>(dialog);
            almoxarifado.findChild<QLineEdit*>(QStringLiteral("DBEdit1"))->setText(QStringLiteral("Anexo"));
            almoxarifado.Button1Click();
        }));
        cad().cadastraDestino();
        QCOMPARE(ui_->texts(), QStringList());
        const qint64 anexo =
            scalar(QStringLiteral("select id from almoxarifados where descricao = 'Anexo'")).toLongLong();
        // The new stockroom becomes the destination and brings its department, the fixture's one,
        // with it.
        QCOMPARE(cad().editor().value(QStringLiteral("iddestino")).toLongLong(), anexo);
        QCOMPARE(cad().editor().value(QStringLiteral("iddepartamento")).toLongLong(), dados().departamento);
        QCOMPARE(edit(cad(), QStringLiteral("Edit2"))->text(), QStringLiteral("Anexo"));
        QCOMPARE(edit(cad(), QStringLiteral("Edit3"))->text(), QStringLiteral("Almoxarifado"));
        // The note saves with this destination; its notes are deleted before the stockroom they
        // point to.
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList());
        db().exec(QStringLiteral("delete from notas_saida"));
        db().exec(QStringLiteral("delete from almoxarifados where id = ?"), {anexo});
    }

    // Closed and fleet notes open read-only; the save refuses a fleet note.
    void readOnlyNotes() {
        const qint64 nota = notaSaida();
        // Status 9 makes the note closed; opening it shows the warning and disables each editing
        // button checked below.
        db().exec(QStringLiteral("update notas_saida set status = 9 where id = ?"), {nota});
        QVERIFY(cad().editor().openById(nota));
        cad().editor().edit();
        cad().show();
        QCOMPARE(ui_->texts(), QStringList{"ATENÇÃO: o status desta nota de saída esta definido como "
                                           "\"Encerrada\"! Esta nota de saída não pode mais ser alterada!"});
        for (const char* botao : {"Button1", "Button3", "Button4", "Button5", "Button6"})
            QVERIFY(!cad().findChild<QPushButton*>(QLatin1String(botao))->isEnabled());
        cad().hide();
        // The closed note's warning is cleared so the next texts() compare sees only the fleet
        // message.
        ui_->clear();

        // Kind 3 is inserted directly in SQL, with the figures as they stand, to reach the fleet
        // branch of the window.
        const qint64 frota =
            scalar(QStringLiteral(
                       "insert into notas_saida (idtipo, idalmoxarifado, iddestino, numero, data) values "
                       "(3, 0, 77, 77, current_date) returning id"))
                .toLongLong();
        QVERIFY(cad().editor().openById(frota));
        cad().editor().edit();
        cad().show();
        QCOMPARE(
            ui_->texts(),
            QStringList{"ATENÇÃO: esta nota de saída esta relacionada a um histórico de veículos e não pode "
                        "ser modificada! Caso seja necessário fazer modificações, elas devem acontecer no "
                        "histórico de veículo."});
        QVERIFY(!cad().findChild<QPushButton*>(QStringLiteral("Button1"))->isEnabled());
    }

    // Adicionar [F1] stores a new note first (its id from its own insert), then posts the line in the
    // line window; the grid and the database's total follow.
    void addLineThroughTheNote() {
        // Number 60, so the stored note can be found by it below.
        nova(1, 60);
        cad().editor().setValue(QStringLiteral("idalmoxarifado"), dados().central);
        cad().editor().setValue(QStringLiteral("iddestino"), dados().funcionario);
        // Button3Click saves the note first; the modal handler then runs inside the line window
        // and posts 2,5 screws there.
        ui_->onModal(ScriptedUiService::checked([&](QDialog& dialog) {
            QCOMPARE(&dialog, static_cast<QDialog*>(&item()));
            item().editor().setValue(QStringLiteral("iditem"), dados().parafuso);
            item().item().display();
            digita(QStringLiteral("2,5"));
        }));
        cad().Button3Click();
        QCOMPARE(ui_->texts(), QStringList());
        const qint64 nota =
            scalar(QStringLiteral("select id from notas_saida where numero = 60")).toLongLong();
        // The editor now holds the id of the inserted note, and the note's kind and stockroom
        // lock.
        QCOMPARE(cad().editor().id(), nota);
        // Stored: its kind and stockroom are fixed from now on.
        QVERIFY(!cad().findChild<QComboBox*>(QStringLiteral("ComboBox1"))->isEnabled());
        QVERIFY(!edit(cad(), QStringLiteral("Edit1"))->isEnabled());
        QCOMPARE(linha(nota, dados().parafuso), QStringLiteral("2.5000:2.0000"));
        QCOMPARE(cad().lineModel().rowCount(), 1);
        // 2,5 × 2 = 5: the grid's total and the database's valor agree, shown as "5,00" and stored
        // as "5.00".
        QCOMPARE(cad().totalText(), QStringLiteral("5,00"));
        QCOMPARE(
            dados().texto(QStringLiteral("select cast(valor as varchar(20)) from notas_saida where id = ?"),
                          {nota}),
            QStringLiteral("5.00"));
        // The header saved again does not touch the total the database keeps.
        cad().Button1Click();
        QCOMPARE(
            dados().texto(QStringLiteral("select cast(valor as varchar(20)) from notas_saida where id = ?"),
                          {nota}),
            QStringLiteral("5.00"));
    }

    // Each command of the list asks for its own access level, then for the current institution.
    void newNeedsAccessAndInstitution_data() {
        // Each control name is a row of tipo_nivel_acesso for the form FrmNotasSaida, used as it
        // stands.
        QTest::addColumn<QString>("controle");
        QTest::newRow("issue") << "ToolButton1";
        QTest::newRow("adjustment") << "Notadesaidaparaajustedeestoque1";
        QTest::newRow("transfer") << "ransfernciadeestoqueentrealmoxarifados1";
    }
    void newNeedsAccessAndInstitution() {
        QFETCH(QString, controle);
        auto comando = [&] {
            if (controle == QLatin1String("ToolButton1"))
                lista().ToolButton1Click();
            else if (controle == QLatin1String("Notadesaidaparaajustedeestoque1"))
                lista().NovaNotaAjuste();
            else
                lista().NovaTransferencia();
        };
        // The access level that guards this command; removing every grant of it makes the first
        // call refuse.
        const QVariant nivel =
            scalar(QStringLiteral("select id from tipo_nivel_acesso where modulo = 'MIREL' and "
                                  "formulario = 'FrmNotasSaida' and controle = ?"),
                   {controle});
        QVERIFY(nivel.isValid());
        db().exec(QStringLiteral("delete from niveis_acesso where idnivelacesso = ?"), {nivel});
        comando();
        // The grant comes back for the current user only, and the institution is cleared, so the
        // second call reaches the institution check instead.
        db().exec(QStringLiteral(
                      "insert into niveis_acesso (modulo, idusuario, idnivelacesso) values ('MIREL', ?, ?)"),
                  {DM1::IDUsuario, nivel});
        DM1::IDInstituicao = 0;
        comando();
        DM1::IDInstituicao = int(dados().instituicao);
        // Two messages, access first and institution second, one for each call.
        QCOMPARE(ui_->texts(),
                 (QStringList{"Você não tem acesso a esta função!",
                              "Você deve selecionar uma instituição antes de cadastrar uma nova nota "
                              "de saída!"}));
    }

    // Localizar [F5]: a note from before the start date becomes current, the start date moving to it.
    void findMovesTheStartDate() {
        // Today's note 1 is inside the default start date; note 2 of 04/05/2020 is not, so the
        // list opens with 1 row.
        notaSaida(1, QDate::currentDate());
        const qint64 antiga = notaSaida(2, QDate(2020, 5, 4));
        lista().show();
        QCOMPARE(lista().list().rowCount(), 1);
        // The locator lists both notes; the second row, number 2, is selected and confirmed.
        ui_->onModal(ScriptedUiService::checked([&](QDialog& dialog) {
            auto& loc = static_cast<TFrmLoc&>(dialog);
            QCOMPARE(loc.lista()->rowCount(), 2);
            QCOMPARE(loc.lista()->value(1, QStringLiteral("Número")).toInt(), 2);
            loc.DBGrid1->selectRow(1);
            loc.confirma();
        }));
        lista().ToolButton7Click();
        // Finding the older note moves the start date to its date, so the list then holds both,
        // with note 2 current in the list and in DM1::IDNotaSaida.
        QCOMPARE(lista().dataIni()->date(), QDate(2020, 5, 4));
        QCOMPARE(lista().list().rowCount(), 2);
        QCOMPARE(lista().currentId(), antiga);
        QCOMPARE(DM1::IDNotaSaida, antiga);
    }

    // Deleting a line: the question with No preselected, the stock back, the audit row with the delete;
    // a delete the database refuses shows why and leaves the note as it was.
    void deleteLine() {
        // A transfer from the central stockroom to Obras of 3 screws and 1 chair, then an issue
        // from Obras of 2 of those screws.
        const qint64 transferencia = dados().notaSaida(dados().central, 2, dados().obras);
        posta(transferencia, dados().parafuso, 3);
        posta(transferencia, dados().cadeira, 1);
        posta(dados().notaSaida(dados().obras), dados().parafuso, 2);
        QVERIFY(cad().editor().openById(transferencia));
        cad().editor().edit();
        cad().show();
        QCOMPARE(cad().lineModel().rowCount(), 2);
        // 3 × 2 + 1 × 100 = 106, shown with a comma.
        QCOMPARE(cad().totalText(), QStringLiteral("106,00"));
        // Selects the row with the given description; with no match the selection stays, with
        // several the last one wins.
        auto linhaDe = [&](const QString& descricao) {
            for (int i = 0; i < cad().lineModel().rowCount(); ++i)
                if (cad().lineModel().value(i, QStringLiteral("descricao")).toString() == descricao)
                    cad().grid()->selectRow(i);
        };
        const int acessos = scalar(QStringLiteral("select count(*) from acessos")).toInt();
        linhaDe(QStringLiteral("Parafuso"));
        ui_->answer(UiService::Resposta::Sim);
        // Obras already issued 2 of the 3 screws, so the database refuses: the texts are the
        // question then the error, and the line and the audit count stay.
        cad().Button5Click();
        QCOMPARE(ui_->texts().size(), 2);
        QVERIFY2(ui_->texts().at(1).startsWith(
                     QStringLiteral("Erro ao excluir o item da nota de saída!\r\n\r\nNão "
                                    "é possível reduzir ou excluir a transferência")),
                 qPrintable(ui_->texts().at(1)));
        QCOMPARE(linha(transferencia, dados().parafuso), QStringLiteral("3.0000:2.0000"));
        QCOMPARE(scalar(QStringLiteral("select count(*) from acessos")).toInt(), acessos);

        ui_->clear();
        // The chair was not issued from Obras, so its line goes.
        linhaDe(QStringLiteral("Cadeira"));
        ui_->answer(UiService::Resposta::Sim);
        cad().Button5Click();
        QCOMPARE(ui_->lastMessage().text,
                 QStringLiteral("Confirma a exclusão da saida do item \"Cadeira\"?"));
        QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Nao);
        QCOMPARE(linha(transferencia, dados().cadeira), QString());
        // The chair returns to the central stockroom, back to 2; the total drops to 106 − 100 = 6.
        QCOMPARE(dados().quantidade(dados().cadeira, dados().central), QStringLiteral("2.0000"));
        QCOMPARE(cad().lineModel().rowCount(), 1);
        QCOMPARE(cad().totalText(), QStringLiteral("6,00"));
        QCOMPARE(
            SessaoTeste::ultimoAcesso(db()),
            QStringLiteral("Excluiu saida de item \"Cadeira\" - Nota: %1")
                .arg(scalar(QStringLiteral("select numero from notas_saida where id = ?"), {transferencia})
                         .toInt()));
        cad().hide();
        // The Obras issue goes first, since a transfer cannot be deleted while its receiving
        // stockroom has issued from it, and cleanup() then deletes every note in one statement.
        db().exec(QStringLiteral("delete from notas_saida where idalmoxarifado = ?"), {dados().obras});
    }

    // Importar [F4]: the note is saved first, then the requisition's lines are posted as the stock allows.
    void importFromTheWindow() {
        // Requisition 1 of Ana in the central stockroom: 10 screws at 3 and 1 chair at 90.
        const qint64 requisicao =
            scalar(QStringLiteral(
                       "insert into requisicoes (numero, data, idalmoxarifado, idrequisitante) values "
                       "(1, current_date, ?, ?) returning id"),
                   {dados().central, dados().funcionario})
                .toLongLong();
        for (const auto& [idItem, quantidade, valor] :
             {std::tuple{dados().parafuso, 10, 3}, std::tuple{dados().cadeira, 1, 90}})
            db().exec(QStringLiteral("insert into itens_requisicao (idrequisicao, iditem, quantidade, valor) "
                                     "values (?, ?, ?, ?)"),
                      {requisicao, idItem, quantidade, valor});
        nova(1);
        cad().editor().setValue(QStringLiteral("idalmoxarifado"), dados().central);
        cad().editor().setValue(QStringLiteral("iddestino"), dados().funcionario);
        ui_->onModal(escolhePrimeiro());
        // Button6Click saves the note, then the locator picks the first requisition and its lines
        // are posted.
        cad().Button6Click();
        const qint64 nota =
            scalar(QStringLiteral("select id from notas_saida where numero = 50")).toLongLong();
        QVERIFY(nota > 0);
        // 10 screws asked for, 8 in stock: one message, and the line is cut to 8.
        QCOMPARE(ui_->texts(),
                 QStringList{"Não existe estoque suficiente do item \"Parafuso\" para a quantidade "
                             "requerida!\r\n\r\nEstoque atual: 8\r\nQuantidade requerida: 10"});
        // Lines keep the requisition's value (3, not the screws' average of 2), so the total is 8
        // × 3 + 1 × 90 = 114.
        QCOMPARE(linha(nota, dados().parafuso), QStringLiteral("8.0000:3.0000"));
        QCOMPARE(linha(nota, dados().cadeira), QStringLiteral("1.0000:90.0000"));
        QCOMPARE(cad().lineModel().rowCount(), 2);
        QCOMPARE(cad().totalText(), QStringLiteral("114,00"));
    }

    // The list: notes from the start date remembered as days back, closing and reopening with their
    // audit rows, and a delete the database refuses shown with its reason and without an audit row.
    void listWindow() {
        // One note 5 days back and one 20 days back.
        const qint64 recente = notaSaida(1, QDate::currentDate().addDays(-5));
        const qint64 antiga = notaSaida(2, QDate::currentDate().addDays(-20));
        IniFile ini(DM1::arquivoIni());
        // 10 days back as the stored start, so only the note 5 days back is listed and becomes
        // current.
        ini.writeInteger(QStringLiteral("Config"), QStringLiteral("DiasPeriodoSaida"), 10);
        ini.save();
        lista().show();
        QCOMPARE(lista().list().rowCount(), 1);
        QCOMPARE(DM1::IDNotaSaida, recente);
        QCOMPARE(lista().reportsMenu()->objectName(), QStringLiteral("MenuNotasSaida"));
        // Dates and values as the system writes them, whatever the machine's locale.
        const QModelIndex data = lista().list().index(0, lista().list().fieldIndex(QStringLiteral("data")));
        // The date column is drawn as dd/MM/yyyy even when the C locale is passed.
        QCOMPARE(qobject_cast<QStyledItemDelegate*>(lista().grid()->itemDelegate())
                     ->displayText(data.data(), QLocale::c()),
                 QDate::currentDate().addDays(-5).toString(QStringLiteral("dd/MM/yyyy")));
        // Moving the start to 30 days back brings the older note in.
        lista().dataIni()->setDate(QDate::currentDate().addDays(-30));
        QCOMPARE(lista().list().rowCount(), 2);

        // Closing: the question with No preselected, the audit row, the note made current again.
        lista().reload(antiga);
        ui_->answer(UiService::Resposta::Sim);
        lista().ToolButton6Click();
        QCOMPARE(ui_->lastMessage().text, QStringLiteral("Confirma o encerramento da nota de saida \"2\"?"));
        QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Nao);
        // Closed is status 9, reopened 1, and the closed note stays current in the list.
        QCOMPARE(scalar(QStringLiteral("select status from notas_saida where id = ?"), {antiga}).toInt(), 9);
        QCOMPARE(SessaoTeste::ultimoAcesso(db()),
                 QStringLiteral("Encerrou nota de saida - Nota: 2 - Tipo: Nota de saída - Destino: Ana"));
        QCOMPARE(lista().currentId(), antiga);
        ui_->answer(UiService::Resposta::Sim);
        lista().ToolButton6Click();
        QCOMPARE(ui_->lastMessage().text, QStringLiteral("Confirma a reabertura da nota de saida \"2\"?"));
        QCOMPARE(scalar(QStringLiteral("select status from notas_saida where id = ?"), {antiga}).toInt(), 1);

        // Alterar opens the current note in the note window.
        ui_->onModal(ScriptedUiService::checked([&](QDialog& dialog) {
            QCOMPARE(&dialog, static_cast<QDialog*>(&cad()));
            QCOMPARE(cad().editor().id(), antiga);
            QCOMPARE(edit(cad(), QStringLiteral("DBEdit1"))->text(), QStringLiteral("2"));
            QCOMPARE(edit(cad(), QStringLiteral("Edit2"))->text(), QStringLiteral("Ana"));
        }));
        lista().ToolButton2Click();

        // A transfer whose receiving stockroom already issued the stock cannot go.
        const qint64 transferencia = dados().notaSaida(dados().central, 2, dados().obras);
        db().exec(QStringLiteral("update notas_saida set numero = 3, data = current_date where id = ?"),
                  {transferencia});
        // 4 screws sent to Obras, and Obras issues all 4 of them, so this transfer cannot be
        // undone.
        posta(transferencia, dados().parafuso, 4);
        posta(dados().notaSaida(dados().obras), dados().parafuso, 4);
        lista().reload(transferencia);
        const int acessos = scalar(QStringLiteral("select count(*) from acessos")).toInt();
        ui_->clear();
        ui_->answer(UiService::Resposta::Sim);
        // ToolButton3 asks, then the database refuses: two texts, no audit row, and the list still
        // shows 3 notes.
        lista().ToolButton3Click();
        QCOMPARE(ui_->texts().size(), 2);
        QVERIFY2(ui_->texts().at(1).startsWith(
                     QStringLiteral("Houve um erro ao excluir a nota de saída \"3\"!\r\n\r\n"
                                    "Não é possível reduzir ou excluir a transferência")),
                 qPrintable(ui_->texts().at(1)));
        QCOMPARE(scalar(QStringLiteral("select count(*) from acessos")).toInt(), acessos);
        QCOMPARE(lista().list().rowCount(), 3);

        // A plain delete gives the stock back, with its audit row.
        lista().reload(recente);
        // 2 chairs posted on the recent note leave the central stockroom with 0; deleting the note
        // brings them back to 2.
        posta(recente, dados().cadeira, 2);
        ui_->answer(UiService::Resposta::Sim);
        lista().ToolButton3Click();
        QCOMPARE(scalar(QStringLiteral("select count(*) from notas_saida where id = ?"), {recente}).toInt(),
                 0);
        QCOMPARE(dados().quantidade(dados().cadeira, dados().central), QStringLiteral("2.0000"));
        QCOMPARE(SessaoTeste::ultimoAcesso(db()),
                 QStringLiteral("Exclui nota de saida - Nota: 1 - Consumidor/Destino: Ana"));

        // Leaving remembers the start date as days back.
        lista().dataIni()->setDate(QDate::currentDate().addDays(-12));
        lista().reject();
        QCOMPARE(IniFile(DM1::arquivoIni())
                     .readInteger(QStringLiteral("Config"), QStringLiteral("DiasPeriodoSaida"), 0),
                 12);
        // Obras' notes first, for the reason given at the end of deleteLine.
        db().exec(QStringLiteral("delete from notas_saida where idalmoxarifado = ?"), {dados().obras});
    }

    // New notes: the kind, today's date and the number proposed (issues within the institution,
    // adjustments and transfers over every note).
    void newNotes() {
        // Note 40 is within the session's institution; note 90 is an adjustment in a stockroom of
        // another institution.
        notaSaida(40);
        const qint64 outra = SessaoTeste::instituicao(db(), 9, QStringLiteral("Câmara"));
        const qint64 fora =
            scalar(QStringLiteral("insert into almoxarifados (idinstituicao, descricao, iddepartamento, "
                                  "idresponsavel) values (?, 'Plenário', ?, ?) returning id"),
                   {outra, dados().departamento, dados().funcionario})
                .toLongLong();
        db().exec(
            QStringLiteral("insert into notas_saida (idtipo, idalmoxarifado, iddestino, numero, data) values "
                           "(0, ?, 0, 90, current_date)"),
            {fora});
        lista().show();
        QStringList vistos;
        // Reads kind, number and date as each new note window is shown, and returns without
        // saving.
        auto le = [&](QDialog& dialog) {
            vistos << QString::number(cad().editor().value(QStringLiteral("idtipo")).toInt()) +
                          QLatin1Char(':') + edit(cad(), QStringLiteral("DBEdit1"))->text() +
                          QLatin1Char(':') + edit(cad(), QStringLiteral("DBEdit2"))->text();
            Q_UNUSED(dialog);
            return 0;
        };
        // Three handlers, one for each command below, used in the order the commands run.
        for (int i = 0; i < 3; ++i)
            ui_->onModal(le);
        lista().ToolButton1Click();
        lista().NovaNotaAjuste();
        lista().NovaTransferencia();
        const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        // An issue proposes 41, counting only the institution's notes; an adjustment and a
        // transfer propose 91, counting every note, 90 included.
        QCOMPARE(vistos, (QStringList{"1:41:" + hoje, "0:91:" + hoje, "2:91:" + hoje}));
        // The other institution's note, stockroom and institution go in that order, each before
        // what it refers to.
        db().exec(QStringLiteral("delete from notas_saida where idalmoxarifado = ?"), {fora});
        db().exec(QStringLiteral("delete from almoxarifados where id = ?"), {fora});
        db().exec(QStringLiteral("delete from instituicoes where id = ?"), {outra});
    }

private:
    // Holds the folder passed to SessaoTeste::entra; members are built in declaration order,
    // before any slot runs.
    QTemporaryDir folder_;
    // Its embedded() is what initTestCase opens.
    TestDatabase base_;
    TDM dm_;
    // Built in initTestCase, only once the database is open, since its constructor takes the
    // connection.
    std::unique_ptr<DadosEstoque> dados_;
    // Set in init for each test; the pointer stays valid only until the next install.
    ScriptedUiService* ui_ = nullptr;
};

// QTEST_MAIN builds the application object the windows need and runs each private slot as a test.
QTEST_MAIN(TestNotasSaida)
#include "tst_NotasSaida.moc"
