/*
 * Drives the vehicle entry window and its page of items through scripted dialogs, checking how
 * item lines post against the warehouse's stock. initTestCase starts the program, logs in, grants
 * every access and creates one vehicle and one history type that takes items. init installs the
 * scripted UI service for each test, and cleanup hides the window and demands that every queued
 * handler and answer was used. Each test opens a stored entry with abreEntrada, then queues
 * handlers with onModal before calling Novo, Alterar or Excluir, so they run as each modal window
 * opens; preenche queues escolhe for the pick list it opens. Results are read back by SQL on the
 * item lines and on the outgoing notes of type 3 whose destination is the entry.
 */
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmLoc.h"
#include "core/ui/WindowRegistry.h"
#include "fleet/FrmCadHistorico.h"
#include "fleet/FrmCadItensHistorico.h"
#include "fleet/ItensHistorico.h"
#include "fleet/ProgramaTavon.h"
#include "tests/support/Acessos.h"
#include "tests/support/DadosEstoque.h"
#include "tests/support/ProgramaEmTeste.h"
#include "tests/support/SessaoTeste.h"

#include <QLineEdit>
#include <QTableView>
#include <QtTest>

namespace {

// The insufficient-stock message with its CRLF line breaks; the data rows pass "%1" as the
// description and fill it in later with arg.
QString falta(const QString& descricao, const QString& atual, const QString& pretendida) {
    return QStringLiteral("Não existe estoque suficiente do item \"") + descricao +
           QStringLiteral("\" para a saida pretendida!\r\n\r\nEstoque atual: ") + atual +
           QStringLiteral("\r\nSaida pretendida: ") + pretendida;
}

} // namespace

// The stock items of a vehicle entry: the entry's note, the item window's checks and postings, and the
// page's New, Change and Delete, against the warehouse's stock.
class TestItensHistorico : public QObject {
    Q_OBJECT

private:
    Database& db() { return programa_->db(); }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    // The one entry window, looked up by its registered name.
    TFrmCadHistorico& cad() {
        return WindowRegistry::instance().get<TFrmCadHistorico>(QStringLiteral("FrmCadHistorico"));
    }
    ItensHistorico& itens() { return *cad().Itens; }
    // An item with this much in the stockroom Central, unless it is a service.
    qint64 peca(const QString& descricao, const QString& estoque, int tipo = 0, qint64 almoxarifado = 0) {
        const qint64 id = dados_->item(descricao, tipo);
        // Type 2 is a service, which gets no stock; a stockroom of 0 means Central.
        if (tipo != 2)
            dados_->entrada(dados_->notaEntrada(almoxarifado ? almoxarifado : dados_->central), id, estoque,
                            QStringLiteral("2"));
        return id;
    }
    // The entry window on a stored entry (the type asks for items), on the page of items.
    qint64 abreEntrada(const QDate& data = QDate(2026, 3, 10)) {
        // The entry is stored directly with status 1 and the type that takes items, then opened in
        // edit mode before the window shows.
        const qint64 id =
            scalar(QStringLiteral("insert into historico_veiculo (status, idtipohistorico, data, "
                                  "idveiculo) values (1, ?, ?, ?) returning id"),
                   {tipo_, data, veiculo_})
                .toLongLong();
        cad().editor().openById(id);
        cad().editor().edit();
        cad().show();
        return id;
    }
    // The pick list's handler: the row of this item, its rows' items noted.
    ScriptedUiService::ModalHandler escolhe(const QString& descricao, QStringList* vistos = nullptr) {
        return ScriptedUiService::checked([descricao, vistos](QDialog& dialog) {
            auto& loc = static_cast<TFrmLoc&>(dialog);
            int linha = -1;
            // Every row is scanned, recording each item in vistos; the last matching row is taken,
            // and an item missing from the list fails the test.
            for (int i = 0; i < loc.lista()->rowCount(); ++i) {
                const QString item = loc.lista()->value(i, QStringLiteral("Item")).toString();
                if (vistos)
                    *vistos << item;
                if (item == descricao)
                    linha = i;
            }
            QVERIFY(linha >= 0);
            // The row is selected first because confirma takes the selected one.
            loc.DBGrid1->selectRow(linha);
            loc.confirma();
        });
    }
    // The item window's handler: the item picked (when given), the quantity and value typed, Confirma
    // (with the answer to its question, when given).
    ScriptedUiService::ModalHandler preenche(const QString& descricao, const QString& quantidade,
                                             const QString& valor = {}, QString* mostrada = nullptr,
                                             int resposta = -1) {
        // Captures by value, with this for ui_, since the handler runs later, when the item window
        // opens.
        return [=, this](QDialog& dialog) {
            auto& janela = static_cast<TFrmCadItensHistorico&>(dialog);
            if (!descricao.isEmpty()) {
                // The pick-list handler is queued before pick() so that it is waiting when the
                // list opens.
                ui_->onModal(escolhe(descricao));
                janela.item().pick();
            }
            auto* qtde = janela.findChild<QLineEdit*>(QStringLiteral("CurrencyEdit1"));
            // The quantity field is read before typing, so tests can see what a fresh window
            // showed.
            if (mostrada)
                *mostrada = qtde->text();
            qtde->setText(quantidade);
            if (!valor.isEmpty())
                janela.findChild<QLineEdit*>(QStringLiteral("CurrencyEdit2"))->setText(valor);
            // The answer is queued before the click, ready for the question Button1Click may ask.
            if (resposta >= 0)
                ui_->answer(UiService::Resposta(resposta));
            janela.Button1Click();
            // The dialog's result is handed back as the window's outcome.
            return janela.result();
        };
    }
    void novo(const QString& descricao, const QString& quantidade, const QString& valor = {}) {
        ui_->onModal(preenche(descricao, quantidade, valor));
        itens().Novo();
    }
    // Alterar acts on the selected line; an empty descricao keeps the line's item.
    void altera(int linha, const QString& descricao, const QString& quantidade) {
        itens().DBGrid1->selectRow(linha);
        ui_->onModal(preenche(descricao, quantidade));
        itens().Alterar();
    }
    // Central's stock of the item, as text with four decimals.
    QString saldo(qint64 item) { return dados_->quantidade(item, dados_->central); }
    int linhas(qint64 entrada) {
        return scalar(QStringLiteral(
                          "select count(*) from citens_historico_veiculo where idhistoricoveiculo = ?"),
                      {entrada})
            .toInt();
    }
    // coluna is spliced into the SQL, so it is always a column name or expression the test writes
    // itself.
    QVariant nota(qint64 entrada, const QString& coluna) {
        return scalar(
            QStringLiteral("select %1 from notas_saida where idtipo = 3 and iddestino = ?").arg(coluna),
            {entrada});
    }

private Q_SLOTS:
    void initTestCase() {
        programa_ = std::make_unique<ProgramaEmTeste>(ProgramaTavon());
        SessaoTeste::entra(db(), DM1::Caminho, QStringLiteral("TAVON"));
        dados_ = std::make_unique<DadosEstoque>(db());
        // Set again in init, so every test starts on the stock fixtures' institution whatever an
        // earlier test left.
        DM1::IDInstituicao = int(dados_->instituicao);
        ConcedeTudo(db(), DM1::IDUsuario, DM1::Modulo);
        veiculo_ = scalar(QStringLiteral("insert into veiculos (iddepartamento, codigo, descricao, idtipo, "
                                         "idtipomarcacao) values (?, 1, 'Gol', 1, 1) returning id"),
                          {dados_->departamento})
                       .toLongLong();
        // itens 'True' is the flag that gives the entry window its page of items.
        tipo_ = scalar(QStringLiteral(
                           "insert into tipo_historico_veiculo (idinstituicao, descricao, veiculo, itens) "
                           "values (?, 'Manutenção', 'True', 'True') returning id"),
                       {dados_->instituicao})
                    .toLongLong();
    }
    void init() {
        ui_ = &ScriptedUiService::install();
        DM1::IDInstituicao = int(dados_->instituicao);
    }
    void cleanup() {
        cad().hide();
        // Every handler and answer a test queued must have been used by the time it ends.
        QCOMPARE(ui_->pending(), 0);
    }
    void cleanupTestCase() { programa_.reset(); }

    // New and changed lines against the stock of Central; a changed line may take its own quantity back.
    void lines_data() {
        QTest::addColumn<QString>("estoque");
        QTest::addColumn<QString>("anterior"); // a line of the item posted first; empty: a new line
        QTest::addColumn<bool>("outroItem");   // the line changed to another item with 2 in stock
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<QString>("mensagem"); // %1: the item; empty: posted
        QTest::addColumn<QString>("depois");   // the item's stock afterwards
        // 5 in stock less a new line of 4 leaves 1.
        QTest::newRow("within the stock") << "5"
                                          << "" << false << "4"
                                          << ""
                                          << "1.0000";
        // 6 over 5 is refused, and the stock stays at 5.
        QTest::newRow("over the stock") << "5"
                                        << "" << false << "6" << falta("%1", "5", "6") << "5.0000";
        // After the first line of 3 only 5 remain, but the change may take its own 3 back, 5 + 3 =
        // 8, which leaves 0.
        QTest::newRow("3 changed to 8 with 5 in stock") << "8"
                                                        << "3" << false << "8"
                                                        << ""
                                                        << "0.0000";
        // 9 is over 5 + 3, so the message reports 8 as the current stock and nothing moves.
        QTest::newRow("3 changed to 9 with 5 in stock")
            << "8"
            << "3" << false << "9" << falta("%1", "8", "9") << "5.0000";
        // Changed to the other item, only that item's 2 count, so 3 is refused and the first item
        // keeps 5.
        QTest::newRow("another item counts only its own stock")
            << "8"
            << "3" << true << "3" << falta("%1", "2", "3") << "5.0000";
        // Posting 2 of the other item gives the first item's 3 back, 5 + 3 = 8.
        QTest::newRow("another item within its stock") << "8"
                                                       << "3" << true << "2"
                                                       << ""
                                                       << "8.0000";
    }
    void lines() {
        QFETCH(QString, estoque);
        QFETCH(QString, anterior);
        QFETCH(bool, outroItem);
        QFETCH(QString, quantidade);
        QFETCH(QString, mensagem);
        QFETCH(QString, depois);
        // The data tag makes each row's item distinct, as the items stay in the database between
        // tests.
        const QString nome = QStringLiteral("Peça ") + QTest::currentDataTag();
        const qint64 item = peca(nome, estoque);
        const QString outro = nome + QStringLiteral(" outra");
        if (outroItem)
            peca(outro, QStringLiteral("2"));
        abreEntrada();
        if (!anterior.isEmpty()) {
            novo(nome, anterior);
            // The first line must post without any message before the change is tried.
            QCOMPARE(ui_->texts(), QStringList{});
            altera(0, outroItem ? outro : QString(), quantidade);
        } else {
            novo(nome, quantidade);
        }
        QCOMPARE(ui_->texts(),
                 mensagem.isEmpty() ? QStringList{} : QStringList{mensagem.arg(outroItem ? outro : nome)});
        QCOMPARE(saldo(item), depois);
    }

    // A service leaves in any quantity at its typed value; the note keeps stockroom 0 until its first
    // stock item, and is listed under the entry's institution in the warehouse all the same.
    void theNoteMadeOnceItsStockroomByTheFirstStockItem() {
        const qint64 item = peca(QStringLiteral("Filtro"), QStringLiteral("10"));
        const qint64 entrada = abreEntrada();
        // A million of the service goes out with no stock message, and "12,5" typed with a comma
        // is stored as 12.5000.
        novo(QStringLiteral("Mão de obra"), QStringLiteral("1000000"), QStringLiteral("12,5"));
        QCOMPARE(ui_->texts(), QStringList{});
        QCOMPARE(nota(entrada, QStringLiteral("idalmoxarifado")).toLongLong(), 0);
        QCOMPARE(
            scalar(QStringLiteral("select cast(valor as varchar(30)) from citens_historico_veiculo where "
                                  "idhistoricoveiculo = ?"),
                   {entrada})
                .toString(),
            QStringLiteral("12.5000"));
        QCOMPARE(scalar(QStringLiteral(
                            "select idinstituicao from cnotas_saida where idtipo = 3 and iddestino = ?"),
                        {entrada})
                     .toLongLong(),
                 dados_->instituicao);
        // The first stock item sets the note's stockroom to Central and takes 4 of 10, while the
        // entry keeps one note with two lines in both the database and the grid.
        novo(QStringLiteral("Filtro"), QStringLiteral("4"));
        QCOMPARE(nota(entrada, QStringLiteral("idalmoxarifado")).toLongLong(), dados_->central);
        QCOMPARE(saldo(item), QStringLiteral("6.0000"));
        QCOMPARE(nota(entrada, QStringLiteral("count(*)")).toInt(), 1);
        QCOMPARE(linhas(entrada), 2);
        QCOMPARE(itens().DBGrid1->model()->rowCount(), 2);
    }

    // "Novo" on an item the entry already has shows nothing of the line and asks first, No the default:
    // the note keeps one line per item, which takes the new quantity. What it may take is the stock and
    // that line's quantity, which goes back to the stock as the line is replaced.
    void newOnAnItemAlreadyListed_data() {
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<int>("resposta");
        QTest::addColumn<QString>("mensagem"); // after the question; %1: the item; empty: none
        QTest::addColumn<QString>("linha");    // the line's quantity afterwards
        QTest::addColumn<QString>("depois");   // the stock afterwards
        const int sim = int(UiService::Resposta::Sim);
        const int nao = int(UiService::Resposta::Nao);
        // Stock 10 less the first line of 3 leaves 7; replacing that line with 7 returns its 3
        // first, 10 - 7 = 3.
        QTest::newRow("within the stock alone") << "7" << sim << ""
                                                << "7.0000"
                                                << "3.0000";
        // 9 is over the 7 left but within 7 + 3, so 1 remains.
        QTest::newRow("over the stock alone, within it with the line") << "9" << sim << ""
                                                                       << "9.0000"
                                                                       << "1.0000";
        // 11 is over 10, so after the question comes the stock message, the line keeps 3 and the
        // stock 7.
        QTest::newRow("over the stock and the line")
            << "11" << sim << falta(QStringLiteral("%1"), QStringLiteral("10"), QStringLiteral("11"))
            << "3.0000"
            << "7.0000";
        QTest::newRow("No keeps the line") << "7" << nao << ""
                                           << "3.0000"
                                           << "7.0000";
    }
    void newOnAnItemAlreadyListed() {
        QFETCH(QString, quantidade);
        QFETCH(int, resposta);
        QFETCH(QString, mensagem);
        QFETCH(QString, linha);
        QFETCH(QString, depois);
        const QString nome = QStringLiteral("Óleo ") + QTest::currentDataTag();
        const qint64 item = peca(nome, QStringLiteral("10"));
        const qint64 entrada = abreEntrada();
        QString vazia, mostrada;
        // The first Novo posts 3 and records what a fresh window shows in the quantity field.
        ui_->onModal(preenche(nome, QStringLiteral("3"), {}, &vazia));
        itens().Novo();
        QVERIFY(ui_->texts().isEmpty());
        ui_->onModal(preenche(nome, quantidade, {}, &mostrada, resposta));
        itens().Novo();
        // The second window on the same item shows what a fresh one does, nothing of the existing
        // line.
        QCOMPARE(mostrada, vazia);
        QStringList esperadas{QStringLiteral("ATENÇÃO: o item \"") + nome +
                              QStringLiteral("\" já foi lançado neste histórico! A quantidade informada "
                                             "substituirá a quantidade já lançada. Confirma?")};
        if (!mensagem.isEmpty())
            esperadas << mensagem.arg(nome);
        QCOMPARE(ui_->texts(), esperadas);
        // The question's default button must be No.
        for (const ScriptedUiService::Record& caixa : ui_->messages())
            if (caixa.text == esperadas.first())
                QCOMPARE(caixa.defaultButton, UiService::Resposta::Nao);
        QCOMPARE(linhas(entrada), 1);
        QCOMPARE(scalar(QStringLiteral("select cast(quantidade as varchar(30)) from citens_historico_veiculo "
                                       "where idhistoricoveiculo = ?"),
                        {entrada})
                     .toString(),
                 linha);
        QCOMPARE(saldo(item), depois);
    }

    // After the entry's date changed, a change works on the row's own note: one line, the stock taken
    // once; a delete takes the item from every note of the entry.
    void dateChangedThenChangeAndDelete() {
        const qint64 item = peca(QStringLiteral("Vela"), QStringLiteral("10"));
        const qint64 entrada = abreEntrada();
        novo(QStringLiteral("Vela"), QStringLiteral("2"));
        // The entry's date is changed and saved, so its earlier note keeps the old date.
        cad().DBEdit1->setText(QStringLiteral("11/03/2026"));
        QVERIFY(cad().Gravar(false));
        // Changing that line works on its own note: still one line, and 10 - 3 = 7, the stock
        // taken once.
        altera(0, {}, QStringLiteral("3"));
        QCOMPARE(ui_->texts(), QStringList{});
        QCOMPARE(linhas(entrada), 1);
        QCOMPARE(saldo(item), QStringLiteral("7.0000"));
        // A new posting after the date change opens a second note for the entry.
        novo(QStringLiteral("Vela"), QStringLiteral("1"));
        QCOMPARE(nota(entrada, QStringLiteral("count(*)")).toInt(), 2);
        QCOMPARE(linhas(entrada), 2);
        QCOMPARE(saldo(item), QStringLiteral("6.0000"));
        itens().DBGrid1->selectRow(0);
        // Sim is queued for the delete confirmation before Excluir asks it.
        ui_->answer(UiService::Resposta::Sim);
        itens().Excluir();
        QCOMPARE(ui_->messages().last().text, QStringLiteral("Confirma a exclusão do item \"Vela\"?"));
        // The delete takes Vela from both notes, giving back 3 + 1 for a stock of 10.
        QCOMPARE(linhas(entrada), 0);
        QCOMPARE(saldo(item), QStringLiteral("10.0000"));
        QVERIFY(!itens().DBGrid1->model()->rowCount());
    }

    // The pick list's key holds a stockroom of three digits and an item of seven.
    void aLargeStockroomAndItemPickedRight() {
        // Stockroom id 300 and item id 9999999 fill the three and seven digits of the key.
        const qint64 almoxarifado =
            scalar(QStringLiteral("insert into almoxarifados (id, idinstituicao, descricao, iddepartamento, "
                                  "idresponsavel) values (300, ?, 'Garagem', ?, ?) returning id"),
                   {dados_->instituicao, dados_->departamento, dados_->funcionario})
                .toLongLong();
        db().exec(
            QStringLiteral("insert into itens (id, codigo, idtipo, descricao, unidade) values (9999999, "
                           "99999, 0, 'Pneu', 'UN')"));
        dados_->entrada(dados_->notaEntrada(almoxarifado), 9999999, QStringLiteral("4"),
                        QStringLiteral("300"));
        const qint64 entrada = abreEntrada();
        // Picking Pneu must take stockroom 300, leaving 4 - 2 = 2 there.
        novo(QStringLiteral("Pneu"), QStringLiteral("2"));
        QCOMPARE(ui_->texts(), QStringList{});
        QCOMPARE(nota(entrada, QStringLiteral("idalmoxarifado")).toLongLong(), 300);
        QCOMPARE(dados_->quantidade(9999999, 300), QStringLiteral("2.0000"));
    }

    // A note the warehouse closed refuses the posting with the procedure's own words; nothing moves.
    void aClosedNoteRefusesThePosting() {
        const qint64 item = peca(QStringLiteral("Lâmpada"), QStringLiteral("10"));
        const qint64 entrada = abreEntrada();
        // One is posted, leaving 9, before the note's status is set to 9 directly.
        novo(QStringLiteral("Lâmpada"), QStringLiteral("1"));
        db().exec(QStringLiteral("update notas_saida set status = 9 where idtipo = 3 and iddestino = ?"),
                  {entrada});
        // The change to 2 is refused with the message, and the stock stays at 9.
        altera(0, {}, QStringLiteral("2"));
        QCOMPARE(ui_->texts(),
                 QStringList{"Erro ao efetuar a baixa do estoque!\r\n\r\nEsta nota já foi encerrada e não "
                             "pode ser alterada!"});
        QCOMPARE(saldo(item), QStringLiteral("9.0000"));
    }

    // A pick then Cancela leaves the note as it was.
    void aCancelledPickLeavesTheNote() {
        peca(QStringLiteral("Correia"), QStringLiteral("10"));
        const qint64 entrada = abreEntrada();
        // The item is picked, but the handler returns 0 without Button1Click, as if Cancela were
        // pressed.
        ui_->onModal([this](QDialog& dialog) {
            auto& janela = static_cast<TFrmCadItensHistorico&>(dialog);
            ui_->onModal(escolhe(QStringLiteral("Correia")));
            janela.item().pick();
            return 0;
        });
        itens().Novo();
        QCOMPARE(nota(entrada, QStringLiteral("idalmoxarifado")).toLongLong(), 0);
        QCOMPARE(linhas(entrada), 0);
    }

private:
    // programa_ owns the program for the whole case; ui_ does not own the service and is set again
    // in init.
    std::unique_ptr<ProgramaEmTeste> programa_;
    std::unique_ptr<DadosEstoque> dados_;
    ScriptedUiService* ui_ = nullptr;
    qint64 veiculo_ = 0, tipo_ = 0;
};

QTEST_MAIN(TestItensHistorico)
#include "tst_ItensHistorico.moc"
