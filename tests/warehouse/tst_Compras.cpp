/*
 * Drives the purchase-order windows through scripted answers and checks what they store and say.
 * `initTestCase` opens the embedded database, starts a session and registers every window the
 * commands reach, so that the registry can build them by name. `init` installs a fresh scripted UI
 * service and empties the orders and requisitions before each test. Each test then queues its
 * dialog handlers and answers (`onModal`, `answer`) before the action that shows them. `cleanup`
 * hides the windows and requires that every queued script was used. The results are read back
 * through SQL on the same connection and through the recorded messages.
 */
#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/dialogs/FrmLoc.h"
#include "core/dialogs/FrmLocReg.h"
#include "core/ui/WindowRegistry.h"
#include "tests/support/DadosEstoque.h"
#include "tests/support/DocumentosCompra.h"
#include "tests/support/GravacaoConcorrente.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"
#include "warehouse/Form1Mirel.h"
#include "warehouse/FrmCadCompra.h"
#include "warehouse/FrmCadItemCompra.h"
#include "warehouse/FrmCadItemRequisicao.h"
#include "warehouse/FrmCadRequisicao.h"
#include "warehouse/FrmCompras.h"
#include "warehouse/FrmRequisicoes.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include <memory>

using CadConcorrente = GravacaoConcorrente<TFrmCadCompra>;

// The purchase-order windows: the list with its own commands on orders and on requisitions, the order's
// edit window with its import, and its line window.
class TestCompras : public QObject {
    Q_OBJECT

private:
    // The data module's connection is the one every window under test uses, so rows written here
    // are what the windows read.
    Database& db() { return dm_.ZConnection1; }
    WindowRegistry& janelas() { return WindowRegistry::instance(); }
    TFrmCompras& lista() { return janelas().get<TFrmCompras>(QStringLiteral("FrmCompras")); }
    // The registry builds `CadConcorrente` under "FrmCadCompra" (see `initTestCase`), so the
    // object behind this reference really has that type and the downcast reaches its
    // `entreChecagemEGravacao` hook.
    CadConcorrente& cad() {
        return static_cast<CadConcorrente&>(janelas().get<TFrmCadCompra>(QStringLiteral("FrmCadCompra")));
    }
    TFrmCadItemCompra& linha() {
        return janelas().get<TFrmCadItemCompra>(QStringLiteral("FrmCadItemCompra"));
    }
    QLineEdit* edit(QWidget& janela, const QString& nome) { return janela.findChild<QLineEdit*>(nome); }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    // Audit rows are read newest first by id, so this is the row written by the last command.
    QString ultimoAcesso() {
        return scalar(QStringLiteral("select first 1 descricao from acessos order by id desc")).toString();
    }
    // Tests take this count before and after a command to tell whether the command wrote exactly
    // one audit row.
    int acessos() { return scalar(QStringLiteral("select count(*) from acessos")).toInt(); }
    int statusCompra(qint64 id) {
        return scalar(QStringLiteral("select status from compras where id = ?"), {id}).toInt();
    }
    // The table name is spliced into the SQL text because it cannot be bound; only the literals
    // "compras" and "requisicoes" are passed.
    void defineStatus(const QString& tabela, qint64 id, int status) {
        db().exec(QStringLiteral("update ") + tabela + QStringLiteral(" set status = ? where id = ?"),
                  {status, id});
    }
    // The list showing, on this order.
    void mostraLista(qint64 atual) {
        // The window is shown first and then refreshed onto the order, so that the current row is
        // the given one and not the one the session chose on opening.
        lista().show();
        lista().refresh(atual);
        QCOMPARE(lista().currentId(), atual);
    }
    // The numbers the requisitions' pick list offers.
    static QList<int> numerosOferecidos(TFrmLoc& loc) {
        // The numbers are gathered row by row from the pick list's grid model, whatever the sort
        // order, so callers sort them before comparing.
        QList<int> numeros;
        const QAbstractItemModel* modelo = loc.DBGrid1->model();
        for (int linha = 0; linha < modelo->rowCount(); ++linha)
            numeros << modelo->index(linha, colunaNumero(loc)).data().toInt();
        return numeros;
    }
    // The "Número" column is found by its header text, so the helpers keep working if the column
    // moves. It gives -1 when no header matches.
    static int colunaNumero(TFrmLoc& loc) {
        const QAbstractItemModel* modelo = loc.DBGrid1->model();
        for (int coluna = 0; coluna < modelo->columnCount(); ++coluna)
            if (modelo->headerData(coluna, Qt::Horizontal).toString() == QStringLiteral("Número"))
                return coluna;
        return -1;
    }
    // The pick list's answer: the requisition with this number.
    static ScriptedUiService::ModalHandler escolhe(int numero) {
        // The handler picks the row whose number matches, makes it current and confirms, as a user
        // would. If the number is not in the grid, the test fails, which shows that the pick list
        // did not offer that requisition.
        return ScriptedUiService::checked([numero](QDialog& dialogo) {
            auto& loc = static_cast<TFrmLoc&>(dialogo);
            const QAbstractItemModel* modelo = loc.DBGrid1->model();
            for (int linha = 0; linha < modelo->rowCount(); ++linha) {
                const QModelIndex celula = modelo->index(linha, colunaNumero(loc));
                if (celula.data().toInt() == numero) {
                    loc.DBGrid1->setCurrentIndex(celula);
                    loc.confirma();
                    return;
                }
            }
            QFAIL("requisition not offered");
        });
    }
    // The password window is answered by setting `DM1::Cancelou` and returning 1 on confirm. Any
    // other dialog gets 0 and is left alone.
    static ScriptedUiService::ModalHandler senha(bool confirma) {
        return [confirma](QDialog& dialogo) {
            if (dialogo.objectName() != QStringLiteral("FrmConfirmaSenha"))
                return 0;
            DM1::Cancelou = !confirma;
            return confirma ? 1 : 0;
        };
    }
    // These are the texts of every recorded interaction, in order. Modal windows appear by their
    // object name (for example "FrmConfirmaSenha" or "FrmLoc") next to the message texts.
    QStringList registros() {
        QStringList textos;
        for (const ScriptedUiService::Record& registro : ui_->messages())
            textos << registro.text;
        return textos;
    }

private Q_SLOTS:
    // The session is started once on the shared connection, with the temporary folder. The stock
    // data and the document builders are created after it, because they write through that
    // connection.
    void initTestCase() {
        db().open(base_.embedded());
        SessaoTeste::entra(db(), folder_.path());
        dados_ = std::make_unique<DadosEstoque>(db());
        docs_ = std::make_unique<DocumentosCompra>(db(), *dados_);
        // The pick lists, the password window and the requisitions' windows are registered too,
        // because commands of the order windows open them by name.
        janelas().registra<TFrmLoc>(QStringLiteral("FrmLoc"));
        janelas().registra<TFrmLocReg>(QStringLiteral("FrmLocReg"));
        janelas().registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
        janelas().registra<TFrmRequisicoes>(QStringLiteral("FrmRequisicoes"));
        janelas().registra<TFrmCadRequisicao>(QStringLiteral("FrmCadRequisicao"));
        janelas().registra<TFrmCadItemRequisicao>(QStringLiteral("FrmCadItemRequisicao"));
        janelas().registra<TFrmCompras>(QStringLiteral("FrmCompras"));
        // The order's edit window is registered as its concurrent-save subclass, so
        // `numeroTomadoAoGravar` can inject a write between the checks and the save.
        janelas().registra<CadConcorrente>(QStringLiteral("FrmCadCompra"));
        janelas().registra<TFrmCadItemCompra>(QStringLiteral("FrmCadItemCompra"));
        janelas().registra<TForm1Mirel>(QStringLiteral("Form1"));
    }
    // This runs before every test, including each data row: it resets the scripted UI, the
    // confirmation switch and the institution, then empties the four tables, children before
    // parents.
    void init() {
        // A fresh service per test means that answers left by one test cannot reach the next.
        ui_ = &ScriptedUiService::install();
        DM1::ConfirmaAcao = false;
        DM1::IDInstituicao = int(dados_->instituicao);
        db().exec(QStringLiteral("update compras set status = 1")); // only open orders are deleted
        for (const char* tabela : {"itens_requisicao", "requisicoes", "itens_compra", "compras"})
            db().exec(QStringLiteral("delete from ") + QLatin1String(tabela));
    }
    // Windows are hidden innermost first, the line, then the edit window, then the list. A test
    // that queued a handler or answer it never used fails here.
    void cleanup() {
        linha().hide();
        cad().hide();
        lista().hide();
        QCOMPARE(ui_->pending(), 0);
    }
    void cleanupTestCase() { janelas().destroiTodas(); }

    // The list: the institution's orders, latest first, with the columns in their order; the current
    // order is the session's.
    void lista_() {
        // The second order is given a later date, so it must come first and be chosen as current
        // when the list opens, even though it was created last.
        const qint64 antiga = docs_->compra(1);
        const qint64 nova = docs_->compra(2);
        db().exec(QStringLiteral("update compras set data = '2024-04-01' where id = ?"), {nova});
        lista().show();
        QCOMPARE(lista().currentId(), nova);
        QCOMPARE(DM1::IDCompra, nova);
        QCOMPARE(lista().list().rowCount(), 2);
        QStringList titulos;
        const QTableView* grade = lista().grid();
        // Headers are read in visual order, mapped to logical columns, and hidden columns are
        // skipped, so the comparison checks what the user sees left to right.
        for (int visual = 0; visual < grade->model()->columnCount(); ++visual) {
            const int logica = grade->horizontalHeader()->logicalIndex(visual);
            if (!grade->isColumnHidden(logica))
                titulos << grade->model()->headerData(logica, Qt::Horizontal).toString();
        }
        QCOMPARE(titulos, (QStringList{"Número", "Data", "Almoxarifado", "Requisitante", "Departamento",
                                       "Autorizado por", "Fornecedor", "Status"}));
        // Refreshing onto the other order must also move the session's `DM1::IDCompra`, which
        // shows that the current order follows the list's current row.
        lista().refresh(antiga);
        QCOMPARE(DM1::IDCompra, antiga);
        // The grid's menu is the "Editar" menu.
        QStringList itens;
        // The empty string stands for the separator between the import item and the two
        // requisition commands.
        for (QAction* item : lista().PopupMenu1->actions())
            itens << item->text();
        QCOMPARE(itens,
                 (QStringList{"Importar requisição", "", "Encerrar requisição", "Recusar requisição"}));
        QCOMPARE(lista().reportsMenu()->objectName(), QStringLiteral("MenuCompras"));
    }

    // The main window's "Ordens de compra", in its menu and in the pop-up of "Compras [F5]", opens the list.
    void menuPrincipal() {
        // `HabilitaTudo` enables every menu item, so the test does not depend on the session's
        // grants.
        auto& form = janelas().get<TForm1Mirel>(QStringLiteral("Form1"));
        form.HabilitaTudo();
        QVERIFY(form.Ordensdecompra1->isEnabled());
        QVERIFY(form.Ordensdecompra2->isEnabled());
        // Both entries are triggered one after the other, each with its own handler queued, and
        // each must open the "FrmCompras" window modally.
        for (QAction* item : {form.Ordensdecompra1, form.Ordensdecompra2}) {
            ui_->onModal(ScriptedUiService::checked(
                [](QDialog& janela) { QCOMPARE(janela.objectName(), QStringLiteral("FrmCompras")); }));
            item->trigger();
        }
        // Opening the list from the main window must show no message.
        QCOMPARE(ui_->texts(), QStringList());
    }

    // Closing an order: the password first; then, for an order open as stored now (another terminal may
    // have closed it since the list was read), the question (No as default); Yes closes it with its audit
    // row.
    void encerra_data() {
        // `inicial` is the status when the list is read and `gravado` the status stored just
        // before F5, so the two differ only in the other-terminal row.
        QTest::addColumn<int>("inicial");
        QTest::addColumn<int>("gravado"); // the status another terminal stored after the list was read
        QTest::addColumn<bool>("senhaOk");
        QTest::addColumn<QString>("resposta"); // "" when nothing is asked
        QTest::addColumn<int>("final");
        // Status 1 is open and 99 is closed, as the "Encerrada" text in `exclui` bears out. Only
        // "open, yes" moves the stored status.
        QTest::newRow("open, yes") << 1 << 1 << true << "sim" << 99;
        QTest::newRow("open, no") << 1 << 1 << true << "nao" << 1;
        QTest::newRow("password cancelled") << 1 << 1 << false << "" << 1;
        QTest::newRow("closed already") << 99 << 99 << true << "" << 99;
        QTest::newRow("closed on another terminal") << 1 << 99 << true << "" << 99;
    }
    void encerra() {
        QFETCH(int, inicial);
        QFETCH(int, gravado);
        QFETCH(bool, senhaOk);
        QFETCH(QString, resposta);
        QFETCH(int, final);
        // With `ConfirmaAcao` on, the close asks for the password before anything else. `init`
        // turns it off again for the other tests.
        DM1::ConfirmaAcao = true;
        const qint64 id = docs_->compra(5);
        defineStatus(QStringLiteral("compras"), id, inicial);
        // The list reads the order with status `inicial`, and the stored status is changed
        // afterwards, which mimics another terminal writing in between.
        mostraLista(id);
        defineStatus(QStringLiteral("compras"), id, gravado);
        const int antes = acessos();
        // The password handler is queued before the Yes/No answer because the password window
        // comes first. No answer is queued when the row expects no question, so an unexpected
        // question would leave `cleanup` or the comparison failing.
        ui_->onModal(senha(senhaOk));
        if (!resposta.isEmpty())
            ui_->answer(resposta == QLatin1String("sim") ? UiService::Resposta::Sim
                                                         : UiService::Resposta::Nao);
        // F5 on the grid is the close command of the list (the "close the order" row of `acesso`
        // uses the same key for "ToolButton7").
        QTest::keyClick(lista().grid(), Qt::Key_F5);
        // The password window is always recorded first. The confirmation text follows only when
        // the stored status was still open and the password was given.
        QStringList esperados{"FrmConfirmaSenha"};
        if (!resposta.isEmpty()) {
            esperados << QStringLiteral("Confirma o encerramento da ordem de compra \"5\"?");
            QCOMPARE(ui_->messages().last().defaultButton, UiService::Resposta::Nao);
        }
        QCOMPARE(registros(), esperados);
        QCOMPARE(statusCompra(id), final);
        // One audit row is expected exactly when the stored status changed. For "closed on another
        // terminal", `gravado` and `final` are both 99, so nothing is written.
        QCOMPARE(acessos() - antes, gravado != final ? 1 : 0);
        if (gravado != final)
            QCOMPARE(ultimoAcesso(), QStringLiteral("Encerrou ordem de compra - Ordem de Compra: 5"));
        QCOMPARE(lista().currentId(), id);
    }

    // Only an order open as stored now goes; the requisitions it attended are open again.
    void exclui() {
        // The first case is a closed order shown as closed: deletion is refused with the
        // "Encerrada" text and the status stays 99.
        const qint64 fechada = docs_->compra(3);
        defineStatus(QStringLiteral("compras"), fechada, 99);
        mostraLista(fechada);
        lista().ToolButton3Click();
        QCOMPARE(ui_->texts(), QStringList{TFrmCompras::NaoExclui.arg(QStringLiteral("Encerrada"))});
        QCOMPARE(statusCompra(fechada), 99);

        // Closed on another terminal after the list was read: the list shows it as it stands now.
        ui_->clear();
        // Here the list read the order while it was open, and it is closed afterwards. The refusal
        // still comes, and the grid's `cstatus` now shows "Encerrada", so the delete rereads the
        // stored row.
        const qint64 outro = docs_->compra(6);
        lista().refresh(outro);
        defineStatus(QStringLiteral("compras"), outro, 99);
        lista().ToolButton3Click();
        QCOMPARE(ui_->texts(), QStringList{TFrmCompras::NaoExclui.arg(QStringLiteral("Encerrada"))});
        QCOMPARE(statusCompra(outro), 99);
        QCOMPARE(lista().currentValue(QStringLiteral("cstatus")).toString(), QStringLiteral("Encerrada"));

        ui_->clear();
        // The open order has a line and attends requisition 8 (status 2 with its `idcompra`).
        // After the delete, `vinculo` must read "1/0": back to open with no order.
        const qint64 aberta = docs_->compra(4, QStringLiteral("C:1:10"));
        const qint64 requisicao = docs_->requisicao(8, QStringLiteral("C:1:10"));
        db().exec(QStringLiteral("update requisicoes set idcompra = ?, status = 2 where id = ?"),
                  {aberta, requisicao});
        lista().refresh(aberta);
        ui_->answer(UiService::Resposta::Sim);
        lista().ToolButton3Click();
        QCOMPARE(ui_->texts(), QStringList{"Confirma a exclusão da ordem de compra \"4\"?"});
        QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Nao);
        QVERIFY(!scalar(QStringLiteral("select id from compras where id = ?"), {aberta}).isValid());
        // `vinculo` reads as status/order id: "1/0" is open and unlinked.
        QCOMPARE(docs_->vinculo(requisicao), QStringLiteral("1/0"));
        QCOMPARE(ultimoAcesso(), QStringLiteral("Excluiu ordem de compra \"4\" - Almoxarifado: Central"));
    }

    // A new order from a requisition: the pick list offers the open and attended requisitions of every
    // institution; an unlinked one is linked when the user agrees (Yes as default); the new order opens in
    // its edit window.
    void novaDeRequisicao() {
        // Four requisitions are set up: 1 is open with lines, 2 is refused (3), 3 is closed (99),
        // and 4 is attended by order 9. Only 1 and 4 may be offered.
        const qint64 aberta = docs_->requisicao(1, QStringLiteral("P:10:2.5 C:1:100"));
        defineStatus(QStringLiteral("requisicoes"), docs_->requisicao(2, {}), 3);
        defineStatus(QStringLiteral("requisicoes"), docs_->requisicao(3, {}), 99);
        const qint64 atendida = docs_->requisicao(4, {});
        // Order 9 is the only other order, so the new one must get number 10, which is what
        // DBEdit1 shows.
        const qint64 outraCompra = docs_->compra(9);
        db().exec(QStringLiteral("update requisicoes set idcompra = ?, status = 2 where id = ?"),
                  {outraCompra, atendida});
        lista().show();
        QList<int> oferecidas;
        // The first handler records what the pick list offers and then picks requisition 1. The
        // second one sees the edit window of the order just made.
        ui_->onModal(ScriptedUiService::checked([&oferecidas](QDialog& dialogo) {
            oferecidas = numerosOferecidos(static_cast<TFrmLoc&>(dialogo));
            escolhe(1)(dialogo);
        }));
        ui_->answer(UiService::Resposta::Sim);
        qint64 nova = 0;
        // The new order's id is taken from the editor while the window is open, because the order
        // is already stored when the window shows.
        ui_->onModal(ScriptedUiService::checked([this, &nova](QDialog& dialogo) {
            QCOMPARE(dialogo.objectName(), QStringLiteral("FrmCadCompra"));
            nova = cad().editor().id();
            QCOMPARE(edit(dialogo, QStringLiteral("DBEdit1"))->text(), QStringLiteral("10"));
            QCOMPARE(edit(dialogo, QStringLiteral("Edit1"))->text(), QStringLiteral("Central"));
            QCOMPARE(cad().lineModel().rowCount(), 2);
            // The two lines read as item:quantity:price give 10 × 2.5 + 1 × 100 = 125, shown with
            // a decimal comma.
            QCOMPARE(cad().totalText(), QStringLiteral("125,00"));
            cad().Button2Click();
        }));
        QTest::keyClick(lista().grid(), Qt::Key_F4);
        // The pick list's row order is not asserted, only the set of numbers.
        std::sort(oferecidas.begin(), oferecidas.end());
        QCOMPARE(oferecidas, (QList<int>{1, 4}));
        // Entry 0 is the pick list's record, so entry 1 is the link question, whose default must
        // be Yes.
        QCOMPARE(ui_->messages().at(1).defaultButton, UiService::Resposta::Sim);
        // Cancelled in the edit window, the order made stays, as the list shows.
        QCOMPARE(lista().currentId(), nova);
        // After Cancel the order remains and is current in the list, the requisition is linked to
        // it (status 2), and its authoriser is the session user.
        QCOMPARE(docs_->vinculo(aberta), QStringLiteral("2/") + QString::number(nova));
        QCOMPARE(scalar(QStringLiteral("select idautorizador from compras where id = ?"), {nova}).toInt(),
                 DM1::IDUsuario);
    }

    // A requisition attended by another order: the question names that order (No as default); No makes
    // nothing, Yes makes the order and leaves the requisition with the order it had.
    void novaDeRequisicaoAtendida_data() {
        QTest::addColumn<bool>("confirma");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void novaDeRequisicaoAtendida() {
        QFETCH(bool, confirma);
        // Order 9 attends the requisition, and its date is fixed so that the question shows it as
        // 29/02/2024.
        const qint64 a = docs_->compra(9);
        db().exec(QStringLiteral("update compras set data = '2024-02-29' where id = ?"), {a});
        const qint64 id = docs_->requisicao(1, QStringLiteral("C:1:100"));
        db().exec(QStringLiteral("update requisicoes set idcompra = ?, status = 2 where id = ?"), {a, id});
        mostraLista(a);
        ui_->onModal(escolhe(1));
        ui_->answer(confirma ? UiService::Resposta::Sim : UiService::Resposta::Nao);
        // Only on Yes is the edit window of the new order opened, and it is dismissed. On No no
        // window is queued, so opening one would fail the test.
        if (confirma)
            ui_->onModal(ScriptedUiService::reject);
        lista().Importarrequisio1Click();
        QCOMPARE(
            ui_->messages().at(1).text,
            QStringLiteral("ATENÇÃO: a requisição selecionada já esta marcada como tendo sido atendida pela "
                           "ordem de compra número \"9\" do dia 29/02/2024! Confirma a importação da "
                           "requisição para uma nova ordem de compra?"));
        QCOMPARE(ui_->messages().at(1).defaultButton, UiService::Resposta::Nao);
        // Yes adds one order to order 9. In both cases the link stays "2/" plus order 9's id, so
        // the new order does not take the requisition over.
        QCOMPARE(scalar(QStringLiteral("select count(*) from compras")).toInt(), confirma ? 2 : 1);
        QCOMPARE(docs_->vinculo(id), QStringLiteral("2/") + QString::number(a));
    }

    // Refusing from the list: the question (Yes as default) and, on Yes, status 3 with its audit row.
    void recusa() {
        // The first round answers No: the question is shown with Yes as its default, and the
        // requisition stays open and unlinked.
        const qint64 id = docs_->requisicao(6, {});
        lista().show();
        ui_->onModal(escolhe(6));
        // Answering No to a question whose default is Yes checks that the default is not what
        // decides.
        ui_->answer(UiService::Resposta::Nao);
        lista().Recusarrequisio1->trigger();
        QCOMPARE(ui_->lastMessage().text,
                 QStringLiteral("Confirma a recusa de todos os itens da requisição \"6\"?"));
        QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Sim);
        QCOMPARE(docs_->vinculo(id), QStringLiteral("1/0"));
        // The copy in the grid's menu does the same.
        ui_->onModal(escolhe(6));
        ui_->answer(UiService::Resposta::Sim);
        // The refuse entry is the last item of the grid's menu, as `lista_` lists it.
        lista().PopupMenu1->actions().last()->trigger();
        QCOMPARE(docs_->vinculo(id), QStringLiteral("3/0"));
        QCOMPARE(ultimoAcesso(), QStringLiteral("Recusou todos os itens da requisição \"6\""));
    }

    // Closing a requisition from here is the requisitions' own close.
    void encerraRequisicao() {
        // The list's close-requisition command shows the requisitions' own question and audit
        // text, and stores status 99.
        const qint64 id = docs_->requisicao(7, {});
        lista().show();
        ui_->onModal(escolhe(7));
        ui_->answer(UiService::Resposta::Sim);
        lista().Encerrarrequisio1->trigger();
        QCOMPARE(ui_->lastMessage().text, QStringLiteral("Confirma o encerramento da requisição \"7\"?"));
        QCOMPARE(docs_->vinculo(id), QStringLiteral("99/0"));
        QCOMPARE(ultimoAcesso(), QStringLiteral("Encerrou requisição - Requisição: 7"));
    }

    // Each command asks for its own grant: without it the user is refused and nothing changes. Closing a
    // requisition asks for the requisitions' close grant, once the requisition is picked.
    void acesso_data() {
        // `janela` and `controle` name the grant row in `tipo_nivel_acesso` that is removed for
        // the test and given back at its end.
        QTest::addColumn<QString>("janela");
        QTest::addColumn<QString>("controle");
        QTest::addColumn<QStringList>("esperados");
        const QString recusa = QStringLiteral("Você não tem acesso a esta função!");
        QTest::newRow("import") << "FrmCompras"
                                << "Importarrequisio1" << QStringList{recusa};
        QTest::newRow("refuse") << "FrmCompras"
                                << "Recusarrequisio1" << QStringList{recusa};
        QTest::newRow("close the order") << "FrmCompras"
                                         << "ToolButton7" << QStringList{recusa};
        QTest::newRow("close a requisition") << "FrmRequisicoes"
                                             << "ToolButton7" << QStringList{"FrmLoc", recusa};
    }
    void acesso() {
        QFETCH(QString, janela);
        QFETCH(QString, controle);
        QFETCH(QStringList, esperados);
        // This subquery finds the function's id from its window and control. It is bound to the
        // same two parameters in the delete and in the insert.
        const QString funcao = QStringLiteral("(select id from tipo_nivel_acesso where modulo = 'MIREL' and "
                                              "formulario = ? and controle = ?)");
        // Every grant of that function is removed, whichever user holds it, so the session user is
        // refused.
        db().exec(QStringLiteral("delete from niveis_acesso where idnivelacesso = ") + funcao,
                  {janela, controle});
        const qint64 ordem = docs_->compra(1);
        const qint64 requisicao = docs_->requisicao(1, QStringLiteral("C:1:1"));
        mostraLista(ordem);
        // Only the requisitions' close picks a requisition before the grant is checked, so only
        // that row queues an answer for the pick list.
        if (esperados.size() > 1)
            ui_->onModal(escolhe(1));
        // Each function is reached as the user would reach it: the menu action for the two
        // requisition commands, and F5 or F4 on the grid for closing an order or importing.
        if (janela == QLatin1String("FrmRequisicoes"))
            lista().Encerrarrequisio1->trigger();
        else if (controle == QLatin1String("Recusarrequisio1"))
            lista().Recusarrequisio1->trigger();
        else
            QTest::keyClick(lista().grid(),
                            controle == QLatin1String("ToolButton7") ? Qt::Key_F5 : Qt::Key_F4);
        // After the refusal, the order stays open, the requisition stays open and unlinked, and no
        // order is added.
        QCOMPARE(registros(), esperados);
        QCOMPARE(statusCompra(ordem), 1);
        QCOMPARE(docs_->vinculo(requisicao), QStringLiteral("1/0"));
        QCOMPARE(scalar(QStringLiteral("select count(*) from compras")).toInt(), 1);
        // The grant goes back to the session user so that later tests and rows keep the function.
        // This runs only when every comparison above passed.
        db().exec(QStringLiteral(
                      "insert into niveis_acesso (modulo, idusuario, idnivelacesso) values ('MIREL', ?, ") +
                      funcao + QLatin1Char(')'),
                  {DM1::IDUsuario, janela, controle});
    }

    // "Importar [F4]" of an order: the order is saved, the requisition's lines merged (an item there
    // takes the requisition's figures), the requisition linked on Yes, the grid and total shown again.
    void importaNaCompra() {
        // The order starts with C:5:90, which gives the 450,00 shown on opening. Requisition 1
        // brings P:10:2.5 and C:1:100.
        const qint64 ordem = docs_->compra(1, QStringLiteral("C:5:90"));
        const qint64 primeira = docs_->requisicao(1, QStringLiteral("P:10:2.5 C:1:100"));
        // The second one is another order's: it is taken over without being relinked.
        const qint64 outra = docs_->compra(2);
        // The second requisition belongs to order "outra". The link question is answered No, so
        // its link must stay on that order.
        const qint64 segunda = docs_->requisicao(2, QStringLiteral("P:4:3"));
        db().exec(QStringLiteral("update requisicoes set idcompra = ?, status = 2 where id = ?"),
                  {outra, segunda});
        mostraLista(ordem);
        // The whole import runs inside the edit window's modal loop, so the later handlers and
        // answers are queued from within it, just before each action that needs them.
        ui_->onModal(ScriptedUiService::checked([&](QDialog&) {
            QCOMPARE(cad().totalText(), QStringLiteral("450,00"));
            ui_->onModal(escolhe(1));
            ui_->answer(UiService::Resposta::Sim);
            QTest::keyClick(&cad(), Qt::Key_F4);
            QCOMPARE(
                ui_->lastMessage().text,
                QStringLiteral("ATENÇÃO: a requisição selecionada não esta vinculada a esta ordem de compra! "
                               "Gostaria de vincular a requisição selecionada como tendo sido atendida pela "
                               "ordem de compra atual?"));
            QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Sim);
            ui_->onModal(escolhe(2));
            ui_->answer(UiService::Resposta::Nao);
            // Importing requisition 2 replaces P's figures with 4 × 3, so the total becomes 1 ×
            // 100 + 4 × 3 = 112 and the line count stays at 2.
            cad().Button6Click();
            QCOMPARE(cad().lineModel().rowCount(), 2);
            QCOMPARE(cad().totalText(), QStringLiteral("112,00"));
            // Linked already: no question.
            const int perguntas = int(ui_->messages().size());
            ui_->onModal(escolhe(1));
            cad().Button6Click();
            QCOMPARE(int(ui_->messages().size()), perguntas + 1);
            QCOMPARE(cad().totalText(), QStringLiteral("125,00"));
            cad().Button2Click();
        }));
        lista().ToolButton2Click();
        // The stored lines carry four decimals and are listed in item order, whatever order they
        // were merged in.
        QCOMPARE(docs_->linhas(ordem), QStringLiteral("C:1.0000:100.0000 P:10.0000:2.5000"));
        QCOMPARE(docs_->vinculo(primeira), QStringLiteral("2/") + QString::number(ordem));
        QCOMPARE(docs_->vinculo(segunda), QStringLiteral("2/") + QString::number(outra));
    }

    // A closed order opens read-only: the warning, and neither Confirma, the line buttons nor the import
    // work.
    void somenteLeitura() {
        // A requisition with lines exists, but F4 must not open the pick list. No handler is
        // queued, so a pick list showing would leave `cleanup` failing.
        const qint64 ordem = docs_->compra(1, QStringLiteral("C:5:90"));
        defineStatus(QStringLiteral("compras"), ordem, 99);
        docs_->requisicao(1, QStringLiteral("P:1:1"));
        mostraLista(ordem);
        ui_->onModal(ScriptedUiService::checked([this](QDialog& dialogo) {
            QVERIFY(!dialogo.findChild<QPushButton*>(QStringLiteral("Button6"))->isEnabled());
            QVERIFY(!dialogo.findChild<QPushButton*>(QStringLiteral("Button1"))->isEnabled());
            // The import key is pressed while the window is read-only, and the stored lines prove
            // that it changed nothing.
            QTest::keyClick(&cad(), Qt::Key_F4);
            cad().Button2Click();
        }));
        lista().ToolButton2Click();
        // The warning is the only message, so Confirma, the line buttons and the import said
        // nothing more.
        QCOMPARE(ui_->texts(),
                 QStringList{"ATENÇÃO: o status desta ordem de compra esta definido como "
                             "\"Encerrada\"! Esta ordem de compra não pode mais ser alterada!"});
        QCOMPARE(docs_->linhas(ordem), QStringLiteral("C:5.0000:90.0000"));
    }

    // The save's checks in their order, with the order's texts; the number is unique over every
    // institution.
    void checks_data() {
        // Each row empties one required field, or reuses number 9 of another order. Only the first
        // failing check's message is expected.
        QTest::addColumn<QString>("vazio"); // column emptied, or "numero 9" for a number in use
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("number") << "numero"
                                << "Informe o código/número da ordem de compra";
        QTest::newRow("date") << "data"
                              << "Informe a data da ordem de compra";
        QTest::newRow("stockroom") << "idalmoxarifado"
                                   << "Informe o almoxarifado ao qual se destina a ordem de compra";
        QTest::newRow("requester") << "idrequisitante"
                                   << "Informe o responsável pela requisição";
        QTest::newRow("number in use") << "numero 9"
                                       << "Já existe uma outra ordem de compra utilizando este mesmo "
                                          "código/número (9) feita em 02/03/2024 por Ana destinada ao "
                                          "almoxarifado Central!";
    }
    void checks() {
        QFETCH(QString, vazio);
        QFETCH(QString, mensagem);
        // Order 9 exists for the duplicate-number row, and it is set up without the test's own
        // order, which has number 1.
        docs_->compra(9);
        const qint64 ordem = docs_->compra(1);
        QVERIFY(cad().editor().openById(ordem));
        cad().editor().edit();
        cad().show();
        // Number and date are cleared in their line edits, as a user would do. The stockroom and
        // the requester are nulled in the editor, because those fields are not plain edits.
        if (vazio == QLatin1String("numero 9"))
            edit(cad(), QStringLiteral("DBEdit1"))->setText(QStringLiteral("9"));
        else if (vazio == QLatin1String("numero") || vazio == QLatin1String("data"))
            edit(cad(),
                 vazio == QLatin1String("numero") ? QStringLiteral("DBEdit1") : QStringLiteral("DBEdit2"))
                ->clear();
        else
            cad().editor().setValue(vazio, QVariant());
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList{mensagem});
        // The stored number is still 1, so no failed check saved anything.
        QCOMPARE(scalar(QStringLiteral("select numero from compras where id = ?"), {ordem}).toInt(), 1);
    }

    // A new order through "Novo": the institution's next number, today, the save's audit row.
    void novo() {
        // With order 3 as the only one, "Novo" must offer number 4.
        docs_->compra(3);
        lista().show();
        ui_->onModal(ScriptedUiService::checked([this](QDialog& dialogo) {
            QCOMPARE(edit(dialogo, QStringLiteral("DBEdit1"))->text(), QStringLiteral("4"));
            cad().editor().setValue(QStringLiteral("idalmoxarifado"), dados_->central);
            cad().editor().setValue(QStringLiteral("idrequisitante"), dados_->funcionario);
            cad().Button1Click();
        }));
        QTest::keyClick(lista().grid(), Qt::Key_F1);
        // The new order has today's date, status 1, and no authoriser, unlike an order made from a
        // requisition, which records the session user.
        QCOMPARE(
            scalar(QStringLiteral("select count(*) from compras where numero = 4 and data = current_date and "
                                  "idautorizador is null and status = 1"))
                .toInt(),
            1);
        QVERIFY(ultimoAcesso().contains(QStringLiteral("Ordem de compra 4")));
    }

    // Importing into a new order saves it first; the lines and the total follow.
    void novaImportando() {
        // The requisition's lines give 2 × 50 + 1 × 7.5 = 107,50.
        const qint64 requisicao = docs_->requisicao(3, QStringLiteral("C:2:50 S:1:7.5"));
        lista().show();
        qint64 nova = 0;
        ui_->onModal(ScriptedUiService::checked([&](QDialog&) {
            cad().editor().setValue(QStringLiteral("idalmoxarifado"), dados_->central);
            cad().editor().setValue(QStringLiteral("idrequisitante"), dados_->funcionario);
            ui_->onModal(escolhe(3));
            ui_->answer(UiService::Resposta::Sim);
            QTest::keyClick(&cad(), Qt::Key_F4);
            // The id is already known right after the import, which shows that importing into the
            // new order saved it first.
            nova = cad().editor().id();
            QCOMPARE(cad().totalText(), QStringLiteral("107,50"));
            cad().Button2Click();
        }));
        lista().ToolButton1Click();
        QVERIFY(nova > 0);
        QCOMPARE(docs_->linhas(nova), QStringLiteral("C:2.0000:50.0000 S:1.0000:7.5000"));
        QCOMPARE(docs_->vinculo(requisicao), QStringLiteral("2/") + QString::number(nova));
    }

    // Another terminal takes the number between the checks and the save: the check's own message, the
    // order stays in its window and the number is stored once.
    void numeroTomadoAoGravar() {
        docs_->compra(4);
        lista().show();
        // A second connection on the same embedded base plays the other terminal, so its insert is
        // a separate session's write.
        Database outro(QStringLiteral("outro terminal"));
        outro.open(base_.embedded());
        ui_->onModal(ScriptedUiService::checked([&](QDialog&) {
            cad().editor().setValue(QStringLiteral("idalmoxarifado"), dados_->central);
            cad().editor().setValue(QStringLiteral("idrequisitante"), dados_->funcionario);
            // The hook runs after the checks passed and before the save. It takes number 5, which
            // the new order was given after order 4.
            cad().entreChecagemEGravacao = [&] {
                outro.exec(
                    QStringLiteral("insert into compras (numero, data, idalmoxarifado, idrequisitante) "
                                   "values (5, '2024-04-02', ?, ?)"),
                    {dados_->obras, dados_->funcionario});
            };
            cad().Button1Click();
            // The window stays open after the failed save, so the user can change the number.
            QVERIFY(cad().isVisible());
        }));
        lista().ToolButton1Click();
        QCOMPARE(ui_->texts(),
                 QStringList{"Já existe uma outra ordem de compra utilizando este mesmo código/número "
                             "(5) feita em 02/04/2024 por Ana destinada ao almoxarifado Obras!"});
        // Number 5 is stored once, by the other terminal's row.
        QCOMPARE(scalar(QStringLiteral("select count(*) from compras where numero = 5")).toInt(), 1);
    }

    // A line: its checks with the order's texts, the repeated item asked, the audit row of the order's
    // line.
    void linhaDaCompra() {
        // The order starts with one C line. The line window is opened with F1 from the order's
        // edit window.
        const qint64 ordem = docs_->compra(2, QStringLiteral("C:1:10"));
        mostraLista(ordem);
        ui_->onModal(ScriptedUiService::checked([this](QDialog&) {
            ui_->onModal(ScriptedUiService::checked([this](QDialog& janela) {
                QCOMPARE(janela.objectName(), QStringLiteral("FrmCadItemCompra"));
                // The first Confirma has no item, and the second has the item but no quantity,
                // which produces the first two texts.
                linha().Button1Click();
                linha().editor().setValue(QStringLiteral("iditem"), dados_->cadeira);
                linha().item().display();
                linha().Button1Click();
                // With quantity 3, the repeated-item question is answered No first, which adds
                // nothing, then Yes, which adds the second C line with no price.
                linha().editor().setValue(QStringLiteral("quantidade"), 3);
                ui_->answer(UiService::Resposta::Nao);
                linha().Button1Click();
                ui_->answer(UiService::Resposta::Sim);
                linha().Button1Click();
            }));
            QTest::keyClick(&cad(), Qt::Key_F1);
            cad().Button2Click();
        }));
        lista().ToolButton2Click();
        QCOMPARE(ui_->texts(),
                 (QStringList{"Informe o item a ser adquirido!", "Informe a quantidade a ser adquirido!",
                              "O item \"Cadeira\" já foi adicionado anteriormente a esta ordem de "
                              "compra! Adicionar novamente?",
                              "O item \"Cadeira\" já foi adicionado anteriormente a esta ordem de "
                              "compra! Adicionar novamente?"}));
        QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Nao);
        // The stored lines are the original C:1:10 and the new C with quantity 3 and no price.
        QCOMPARE(docs_->linhas(ordem), QStringLiteral("C:1.0000:10.0000 C:3.0000:"));
        QVERIFY(ultimoAcesso().contains(QStringLiteral("Ordens de Compra 2 - Item Cadeira")));
    }

private:
    // The temporary folder is created before the connection and outlives it, as the session
    // started in `initTestCase` uses its path.
    QTemporaryDir folder_;
    TestDatabase base_;
    // The data module owns `ZConnection1`, which `db()` returns for every query in these tests.
    TDM dm_;
    std::unique_ptr<DadosEstoque> dados_;
    std::unique_ptr<DocumentosCompra> docs_;
    // Set by `init` for each test, and not owned by the test.
    ScriptedUiService* ui_ = nullptr;
};

QTEST_MAIN(TestCompras)
#include "tst_Compras.moc"
