/*
 * Qt Test suite that drives the items registry's list window, edit window and pick lists against a
 * test database, with a scripted UI service answering questions and modal dialogs. initTestCase
 * points the DM1 globals at a temporary folder, opens the embedded database, creates an admin user
 * holding every access level of the MIREL module, and registers the windows by name. init installs
 * a fresh scripted UI and empties the item and group tables before each test. cleanup hides both
 * windows and requires that nothing scripted is left pending. Tests insert rows straight through
 * SQL helpers, queue modal handlers with onModal before the action that opens the dialog, then
 * press buttons and keys and check rows, messages and audit text.
 */
#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/dialogs/FrmLoc.h"
#include "core/dialogs/FrmLocReg.h"
#include "core/ui/CompletaTexto.h"
#include "core/ui/WindowRegistry.h"
#include "core/windows/EditWindow.h"
#include "registries/FrmCadCoringa.h"
#include "registries/FrmCadItem.h"
#include "registries/FrmCoringa.h"
#include "registries/FrmItens.h"
#include "registries/Imagens.h"
#include "registries/LocalizaItem.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// Warning expected whenever an active item already has the same description and unit; shared by
// the apostrophe test and the uniqueness table.
const QString descricaoUnidadeRepetida = QStringLiteral(
    "ATENÇÃO: já existe um item cadastrado anteriormente com esta mesma descrição e unidade/medida!");

// A modal window's handler that may fail the test; the window closes with the result it has at the end.
ScriptedUiService::ModalHandler checked(std::function<void(QDialog&)> body) {
    // A failing QCOMPARE returns early from body only, so the handler still hands back whatever
    // result the dialog holds at that moment.
    return [body](QDialog& dialog) {
        body(dialog);
        return dialog.result();
    };
}

} // namespace

class TestItens : public QObject {
    Q_OBJECT

private:
    // Every helper query below runs on this connection of the global data module.
    Database& db() { return DM->ZConnection1; }
    WindowRegistry& windows() { return WindowRegistry::instance(); }
    // Windows are fetched by the names registered in initTestCase, so these two accessors work
    // only after it has run.
    TFrmItens& lista() { return windows().get<TFrmItens>(QStringLiteral("FrmItens")); }
    TFrmCadItem& cad() { return windows().get<TFrmCadItem>(QStringLiteral("FrmCadItem")); }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    // The newest row of acessos by id, that is, the audit text written by the last audited action.
    QString lastAudit() {
        return scalar(QStringLiteral("select first 1 descricao from acessos order by id desc")).toString();
    }
    // Writes the row directly, bypassing every window check, and returns the new id through the
    // returning clause; status 1 is an active item and 0 a deleted one, as the tests use it.
    qint64 insere(int codigo, const QString& descricao, const QString& unidade, int status = 1) {
        return scalar(QStringLiteral(
                          "insert into itens (codigo, descricao, unidade, status) values (?, ?, ?, ?) "
                          "returning id"),
                      {codigo, descricao, unidade, status})
            .toLongLong();
    }
    // Counts active rows with exactly this description, which shows whether a save stored the item
    // once.
    int ativos(const QString& descricao) {
        return scalar(QStringLiteral("select count(*) from itens where status = 1 and descricao = ?"),
                      {descricao})
            .toInt();
    }
    // The edit window on a new item, as New opens it, with its main boxes typed.
    void digitaNovo(const QString& codigo, const QString& descricao, const QString& unidade) {
        cad().editor().openEmpty();
        // idtipo matches the type box's index (index 2 gives idtipo 2 later on), so 0 selects the
        // first type.
        cad().editor().setValue(QStringLiteral("idtipo"), 0);
        cad().show();
        cad().DBEdit1->setText(codigo);
        cad().DBEdit2->setText(descricao);
        cad().DBEdit3->setText(unidade);
    }

private Q_SLOTS:
    void initTestCase() {
        // The trailing slash is added because the setting is a folder prefix; the folder lives as
        // long as the test object.
        DM1::Caminho = folder_.path() + QLatin1Char('/');
        DM1::Modulo = QStringLiteral("MIREL");
        db().open(base_.embedded());
        // The new user's id is kept in DM1::IDUsuario so the windows act as this user.
        DM1::IDUsuario =
            scalar(QStringLiteral("insert into usuarios (modulo, usuario, nome, idinstituicao) values "
                                  "('MIREL', 'admin', 'Administrador', 0) returning id"))
                .toInt();
        DM1::NomeUsuario = QStringLiteral("admin");
        // Grants the user every access level defined for module MIREL.
        db().exec(
            QStringLiteral("insert into niveis_acesso (modulo, idusuario, idnivelacesso) select 'MIREL', ?, "
                           "id from tipo_nivel_acesso where modulo = 'MIREL'"),
            {DM1::IDUsuario});
        // Every window the tests open is registered, including the pick lists and the code-table
        // windows used by the group quick add.
        windows().registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
        windows().registra<TFrmLoc>(QStringLiteral("FrmLoc"));
        windows().registra<TFrmLocReg>(QStringLiteral("FrmLocReg"));
        windows().registra<TFrmCoringa>(QStringLiteral("FrmCoringa"));
        windows().registra<TFrmCadCoringa>(QStringLiteral("FrmCadCoringa"));
        windows().registra<TFrmItens>(QStringLiteral("FrmItens"));
        windows().registra<TFrmCadItem>(QStringLiteral("FrmCadItem"));
    }
    void init() {
        // A new scripted service for each test, so answers and handlers queued by one test never
        // reach the next.
        ui_ = &ScriptedUiService::install();
        DM1::ConfirmaAcao = false;
        // Only items and groups are emptied; users and audit rows stay, which is why lastAudit
        // reads the newest row rather than counting rows.
        db().exec(QStringLiteral("delete from itens"));
        db().exec(QStringLiteral("delete from tipo_grupo_itens"));
    }
    void cleanup() {
        // The registry keeps these window instances until cleanupTestCase, so they are only hidden
        // here and reused by the next test.
        cad().hide();
        lista().hide();
        // An answer or handler left unused means the expected question or dialog never came.
        QCOMPARE(ui_->pending(), 0);
    }
    // Windows are destroyed once, after the last test.
    void cleanupTestCase() { windows().destroiTodas(); }

    // The proposed code is one above the highest active code, and deleted codes are ignored: with
    // active 1 to 5 and deleted 6 it proposes 6, not 7; with active 1 and 7 and deleted 9 it
    // proposes 8.
    void newProposesTheNextActiveCode_data() {
        QTest::addColumn<QList<int>>("ativos");
        QTest::addColumn<QList<int>>("excluidos");
        QTest::addColumn<QString>("proposto");
        QTest::newRow("no items") << QList<int>{} << QList<int>{} << "1";
        QTest::newRow("deleted above the active") << QList<int>{1, 2, 3, 4, 5} << QList<int>{6} << "6";
        QTest::newRow("deleted below the active") << QList<int>{1, 7} << QList<int>{9} << "8";
    }
    void newProposesTheNextActiveCode() {
        QFETCH(QList<int>, ativos);
        QFETCH(QList<int>, excluidos);
        QFETCH(QString, proposto);
        for (int codigo : ativos)
            insere(codigo, QStringLiteral("Item %1").arg(codigo), QStringLiteral("UN"));
        for (int codigo : excluidos)
            insere(codigo, QStringLiteral("Excluído %1").arg(codigo), QStringLiteral("UN"), 0);
        lista().show();
        // Queued before ToolButton1Click, which opens the edit window as a modal dialog; the
        // handler checks the fresh window's defaults.
        ui_->onModal(checked([proposto](QDialog& dialog) {
            auto& item = static_cast<TFrmCadItem&>(dialog);
            QCOMPARE(item.DBEdit1->text(), proposto);
            QCOMPARE(item.ComboBox1->currentText(), QStringLiteral("Material de consumo"));
            // The stock limits show their column's four places.
            QCOMPARE(item.DBEdit4->text(), QStringLiteral("0,0000"));
            QCOMPARE(item.DBEdit5->text(), QStringLiteral("0,0000"));
            QCOMPARE(item.EditGrupo->text(), QString());
            // Rejecting is a cancel, so the flag set to true just before must still be true
            // afterwards.
            item.reject();
        }));
        DM1::Cancelou = true;
        lista().ToolButton1Click();
        QVERIFY(DM1::Cancelou);
    }

    // Descriptions hold apostrophes and inch marks: they are saved as typed, found again by the pick
    // list, and compared as they are.
    void anApostropheAndAnInchMarkAreSavedAndFound() {
        // One description holds an apostrophe, the other a double quote as well, so both quoting
        // characters pass through save, search and comparison.
        const QString cano = QStringLiteral("Cano 3/4'");
        const QString tubo = QStringLiteral("Tubo 1\" O'Neil");
        insere(1, QStringLiteral("Arruela"), QStringLiteral("UN"));
        lista().show();
        for (const QString& descricao : {cano, tubo}) {
            // Each pass opens New, types description and unit, keeps the proposed code and
            // confirms.
            ui_->onModal(checked([this, descricao](QDialog&) {
                cad().DBEdit2->setText(descricao);
                cad().DBEdit3->setText(QStringLiteral("UN"));
                // No to the question asked after a save, so the window closes instead of staying
                // open on its pictures.
                ui_->answer(UiService::Resposta::Nao);
                cad().Button1Click();
            }));
            lista().ToolButton1Click();
            QVERIFY(!DM1::Cancelou);
            QCOMPARE(ativos(descricao), 1);
            // After the save the list's current row is the item just stored.
            QCOMPARE(lista().currentValue(QStringLiteral("descricao")).toString(), descricao);
        }
        // The audit entry of the last save names the table in quotes and the description in
        // brackets, here the second description.
        QCOMPARE(lastAudit(),
                 QStringLiteral("Cadastrou registro na tabela \"itens\" [") + tubo + QLatin1Char(']'));

        // The same description and unit again is refused, with the database's rows unchanged.
        ui_->clear();
        // Code 9 is free, so the only clash is description with unit.
        digitaNovo(QStringLiteral("9"), cano, QStringLiteral("UN"));
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList{descricaoUnidadeRepetida});
        QVERIFY(cad().isVisible());
        // Still one active row with this description: the refused save wrote nothing.
        QCOMPARE(ativos(cano), 1);
        // Cancels the window left open by the refusal.
        cad().Button2Click();

        // The pick list finds it by what the user types, apostrophe and all.
        DM1::CampoPadrao = QStringLiteral("Item");
        ui_->onModal(checked([cano](QDialog& dialog) {
            auto& loc = static_cast<TFrmLoc&>(dialog);
            QCOMPARE(loc.Edit1->text(), cano);
            QCOMPARE(loc.Campo, QStringLiteral("Item"));
            // Row 0 holds Arruela, so the typed text does not filter the other items out of the
            // list.
            QCOMPARE(loc.lista()->value(0, QStringLiteral("Item")).toString(), QStringLiteral("Arruela"));
            // Confirming takes the current row; the id returned is the typed item's, so the list
            // was positioned on the typed text.
            loc.confirma();
        }));
        // An empty optional means the pick list was left without a choice, as the column-setting
        // test shows.
        const std::optional<qint64> escolhido = LocalizaItem::executa(cano);
        QVERIFY(escolhido.has_value());
        QCOMPARE(scalar(QStringLiteral("select descricao from itens where id = ?"), {*escolhido}).toString(),
                 cano);
    }

    // Code, and description with unit, are unique among the active items only.
    // An item's pictures: none can be added before the item is stored; a stored item shows its own.
    void picturesBelongToAStoredItem() {
        // The item is typed but never saved, so it has no id for pictures yet.
        digitaNovo(QStringLiteral("70"), QStringLiteral("Luva de raspa"), QStringLiteral("PR"));
        cad().TabImagens->ButtonAdicionar->click();
        QCOMPARE(ui_->texts(),
                 QStringList{"É necessário confirmar o cadastro do item antes de adicionar imagens!"});
        cad().Button2Click();

        // Two stored items, so the window can be shown to count only its own item's pictures.
        const qint64 id = insere(71, QStringLiteral("Bota de borracha"), QStringLiteral("PR"));
        const qint64 outro = insere(72, QStringLiteral("Capacete"), QStringLiteral("UN"));
        // The loop gives id two pictures and outro one; a count of 2 below shows outro's picture
        // is left out.
        for (const qint64 dono : {id, id, outro})
            scalar(QStringLiteral("insert into imagens_itens (iditem, imagem, ext) values (?, ?, '.jpg') "
                                  "returning id"),
                   {dono, QByteArray("x")});
        // Loads the stored item straight into the editor, without going through the list.
        QVERIFY(cad().editor().openById(id));
        cad().show();
        QCOMPARE(cad().TabImagens->lista().count(), 2);
        // The page starts on the first of the item's two pictures.
        QCOMPARE(cad().TabImagens->Label1->text(), QStringLiteral("Imagem 1 de 2"));
        cad().Button2Click();
        // Closed, the window holds no transaction of its pictures' list on the server.
        QCOMPARE(SessaoTeste::transacoesAbertas(db()), 0);
    }

    // Each row stores an existing item, then types a new one; an empty message means the save must
    // succeed and add a row.
    void uniquenessOverActiveItems_data() {
        QTest::addColumn<int>("codigoExistente");
        QTest::addColumn<QString>("descricaoExistente");
        QTest::addColumn<QString>("unidadeExistente");
        QTest::addColumn<int>("statusExistente");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<QString>("mensagem");
        const QString cano = QStringLiteral("Cano 3/4'");
        QTest::newRow("same description, other unit") << 1 << cano << "UN" << 1 << "2" << cano << "CX"
                                                      << "";
        QTest::newRow("same description and unit")
            << 1 << cano << "UN" << 1 << "2" << cano << "UN" << descricaoUnidadeRepetida;
        // Blanks around description and unit are trimmed before comparing, so this still clashes
        // with the stored item.
        QTest::newRow("blanks around do not make another") << 1 << cano << "UN" << 1 << "2"
                                                           << " Cano 3/4' "
                                                           << " UN " << descricaoUnidadeRepetida;
        // A deleted item's description and unit may be used again.
        QTest::newRow("same description and unit of a deleted item")
            << 1 << cano << "UN" << 0 << "2" << cano << "UN"
            << "";
        // The code clash message names the description of the item already holding the code.
        QTest::newRow("code of an active item")
            << 1 << cano << "UN" << 1 << "1"
            << "Luva"
            << "UN"
            << "ATENÇÃO: já existe um item (Cano 3/4') cadastrado anteriormente com este mesmo código!";
        QTest::newRow("code of a deleted item") << 1 << cano << "UN" << 0 << "1"
                                                << "Luva"
                                                << "UN"
                                                << "";
        // A code of 0 counts as no code at all.
        QTest::newRow("no code") << 1 << cano << "UN" << 1 << "0"
                                 << "Luva"
                                 << "UN"
                                 << "Informe o código do item!";
        // A description of blanks only counts as missing.
        QTest::newRow("no description") << 1 << cano << "UN" << 1 << "2"
                                        << "  "
                                        << "UN"
                                        << "Informe a descrição do item!";
        QTest::newRow("no unit") << 1 << cano << "UN" << 1 << "2"
                                 << "Luva"
                                 << ""
                                 << "Informe a unidade/medida do item!";
    }
    void uniquenessOverActiveItems() {
        QFETCH(int, codigoExistente);
        QFETCH(QString, descricaoExistente);
        QFETCH(QString, unidadeExistente);
        QFETCH(int, statusExistente);
        QFETCH(QString, codigo);
        QFETCH(QString, descricao);
        QFETCH(QString, unidade);
        QFETCH(QString, mensagem);
        // The existing item is stored first, active or deleted as the row says.
        insere(codigoExistente, descricaoExistente, unidadeExistente, statusExistente);
        // Counts every row, deleted ones included, so any insert shows in the difference.
        const int antes = scalar(QStringLiteral("select count(*) from itens")).toInt();
        digitaNovo(codigo, descricao, unidade);
        // Only a successful save asks the pictures question; queuing the answer on a refused save
        // would leave it pending and fail cleanup.
        if (mensagem.isEmpty())
            ui_->answer(UiService::Resposta::Nao);
        cad().Button1Click();
        const int depois = scalar(QStringLiteral("select count(*) from itens")).toInt();
        if (mensagem.isEmpty()) {
            QCOMPARE(depois, antes + 1);
            QVERIFY(!cad().isVisible());
            // The editor holds the new row's id after the save, and the stored values are the
            // trimmed ones: " Cano 3/4' " would be kept as "Cano 3/4'".
            QCOMPARE(scalar(QStringLiteral("select descricao || '|' || unidade from itens where id = ?"),
                            {cad().editor().id()})
                         .toString(),
                     descricao.trimmed() + QLatin1Char('|') + unidade.trimmed());
        } else {
            QCOMPARE(ui_->texts(), QStringList{mensagem});
            QCOMPARE(depois, antes);
            QVERIFY(cad().isVisible());
        }
    }

    // A stored item saved again does not clash with itself.
    void anItemChangedKeepsItsOwnCodeAndDescription() {
        // Stored with code 3 and opened for edit through the list.
        const qint64 id = insere(3, QStringLiteral("Cano 3/4'"), QStringLiteral("UN"));
        lista().show();
        ui_->onModal(checked([this](QDialog&) {
            QCOMPARE(cad().DBEdit1->text(), QStringLiteral("3"));
            // Typed with a thousands dot and a decimal comma; it is stored as 1250.5 with four
            // decimal places.
            cad().DBEdit5->setText(QStringLiteral("1.250,5"));
            cad().Button1Click();
        }));
        // Opens the edit window on the list's current row, the only item.
        lista().ToolButton2Click();
        // No message at all: the item's own code and description are not reported as clashes.
        QCOMPARE(ui_->texts(), QStringList());
        QCOMPARE(scalar(QStringLiteral("select estoquemax from itens where id = ?"), {id}).toString(),
                 QStringLiteral("1250.5000"));
        // The grid writes the stock limits as the system writes decimals.
        const int linha = lista().list().locate(QStringLiteral("id"), id);
        const QVariant maximo = lista().list().value(linha, QStringLiteral("estoquemax"));
        QCOMPARE(lista().grid()->itemDelegate()->metaObject()->className(), "DelegateValor");
        // Even with the C locale passed in, the text uses a decimal comma and four places, so the
        // delegate's format does not follow the locale argument.
        QCOMPARE(static_cast<QStyledItemDelegate*>(lista().grid()->itemDelegate())
                     ->displayText(maximo, QLocale::c()),
                 QStringLiteral("1250,5000"));
    }

    // Columns are the keys typed, the text the box then shows and the part left selected as the
    // proposal.
    void theUnitBoxProposesTheUnitsInUse_data() {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("selecionado");
        // "c" matches only CX, so the box shows CX with the proposed X selected.
        QTest::newRow("c proposes CX") << "c"
                                       << "CX"
                                       << "X";
        // PCT comes before Pacote in the unit list, so "p" proposes PCT with CT selected.
        QTest::newRow("p proposes the first P unit") << "p"
                                                     << "PCT"
                                                     << "CT";
        // Matching ignores case: "pa" skips PCT and proposes Pacote, completing it with "cote".
        QTest::newRow("pa goes on to Pacote") << "pa"
                                              << "Pacote"
                                              << "cote";
        // Once the whole unit is typed nothing is left to select, and the box shows the unit as
        // stored, UN.
        QTest::newRow("u then n: the whole unit") << "un"
                                                  << "UN"
                                                  << "";
        // KG belongs only to a deleted item, so "k" finds nothing and stays as typed.
        QTest::newRow("a deleted item's unit is not proposed") << "k"
                                                               << "k"
                                                               << "";
        QTest::newRow("nothing begins so") << "z"
                                           << "z"
                                           << "";
    }
    void theUnitBoxProposesTheUnitsInUse() {
        QFETCH(QString, digitado);
        QFETCH(QString, texto);
        QFETCH(QString, selecionado);
        insere(1, QStringLiteral("Parafuso"), QStringLiteral("UN"));
        insere(2, QStringLiteral("Prego"), QStringLiteral("CX"));
        insere(3, QStringLiteral("Porca"), QStringLiteral("PCT"));
        insere(4, QStringLiteral("Arruela"), QStringLiteral("Pacote"));
        insere(5, QStringLiteral("Cimento"), QStringLiteral("KG"), 0);
        // The unit box starts empty so the typed keys alone decide its text.
        digitaNovo(QStringLiteral("6"), QStringLiteral("Bucha"), QString());
        QLineEdit* unidade = cad().DBEdit3;
        // A focus-in event is sent so the box loads the units before typing; the list holds each
        // unit of active items once, in order, without KG.
        QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(unidade, &entra);
        QCOMPARE(cad().completaUnidade().valores(),
                 (QStringList{QStringLiteral("CX"), QStringLiteral("PCT"), QStringLiteral("Pacote"),
                              QStringLiteral("UN")}));
        QTest::keyClicks(unidade, digitado);
        QCOMPARE(unidade->text(), texto);
        QCOMPARE(unidade->selectedText(), selecionado);
        // The proposal is what is saved.
        ui_->answer(UiService::Resposta::Nao);
        // The box text, proposal included, is what gets stored: "Pacote" after "pa", "z" when
        // nothing matched.
        cad().Button1Click();
        QCOMPARE(
            scalar(QStringLiteral("select unidade from itens where codigo = 6 and status = 1")).toString(),
            texto);
    }

    void leavingTheGroupPickListWithoutAChoiceTakesTheGroupAway() {
        // A single group, attached to the item directly in SQL.
        const qint64 grupo =
            scalar(
                QStringLiteral("insert into tipo_grupo_itens (descricao) values ('Hidráulica') returning id"))
                .toLongLong();
        const qint64 id = insere(1, QStringLiteral("Cano 3/4'"), QStringLiteral("UN"));
        db().exec(QStringLiteral("update itens set idtipogrupoitens = ? where id = ?"), {grupo, id});
        lista().show();
        ui_->onModal(checked([this](QDialog&) {
            QCOMPARE(cad().EditGrupo->text(), QStringLiteral("Hidráulica"));
            // A letter opens the pick list; it is left with Cancela.
            ui_->onModal(ScriptedUiService::reject);
            QTest::keyClick(cad().EditGrupo, 'h');
            // Leaving the pick list without a choice empties the group box instead of keeping the
            // old group.
            QCOMPARE(cad().EditGrupo->text(), QString());
            cad().Button1Click();
        }));
        lista().ToolButton2Click();
        // The save stores no group at all.
        QVERIFY(scalar(QStringLiteral("select idtipogrupoitens from itens where id = ?"), {id}).isNull());

        // A pick sets it again.
        ui_->onModal(checked([this](QDialog&) {
            // The group button opens the pick list searching the Grupo column; confirming takes
            // its only row.
            ui_->onModal(checked([](QDialog& dialog) {
                auto& loc = static_cast<TFrmLoc&>(dialog);
                QCOMPARE(loc.Campo, QStringLiteral("Grupo"));
                loc.confirma();
            }));
            cad().SpeedButton1->click();
            QCOMPARE(cad().EditGrupo->text(), QStringLiteral("Hidráulica"));
            cad().Button1Click();
        }));
        lista().ToolButton2Click();
        QCOMPARE(scalar(QStringLiteral("select idtipogrupoitens from itens where id = ?"), {id}).toLongLong(),
                 grupo);
    }

    // The key that opens the group pick list is no search text: the list opens whole.
    void theGroupPickListOpensWithoutTheKeyTyped_data() {
        // The key is kept as an int column and cast back to Qt::Key when pressed.
        QTest::addColumn<int>("tecla");
        QTest::newRow("letra") << int(Qt::Key_H);
        QTest::newRow("algarismo") << int(Qt::Key_5);
        // Backspace opens the list too, not only printable keys.
        QTest::newRow("retrocesso") << int(Qt::Key_Backspace);
    }
    void theGroupPickListOpensWithoutTheKeyTyped() {
        QFETCH(int, tecla);
        db().exec(QStringLiteral("insert into tipo_grupo_itens (descricao) values ('Hidráulica')"));
        digitaNovo(QStringLiteral("1"), QStringLiteral("Cano"), QStringLiteral("UN"));
        // Set inside the handler, it shows the key really opened the pick list.
        bool aberta = false;
        ui_->onModal(checked([&aberta](QDialog& dialog) {
            auto& loc = static_cast<TFrmLoc&>(dialog);
            aberta = true;
            // The pressed key reaches neither the initial text nor the search box.
            QCOMPARE(loc.TextoInicial, QString());
            QCOMPARE(loc.Edit1->text(), QString());
            QCOMPARE(loc.Campo, QStringLiteral("Grupo"));
            loc.confirma();
        }));
        QTest::keyClick(cad().EditGrupo, Qt::Key(tecla));
        QVERIFY(aberta);
        // With no search text the only group is on the current row and is taken.
        QCOMPARE(cad().EditGrupo->text(), QStringLiteral("Hidráulica"));
    }

    void theTypeIsChosenFromItsListOnly() {
        digitaNovo(QStringLiteral("1"), QStringLiteral("Manutenção predial"), QStringLiteral("H"));
        // Typing into the type box leaves the first entry chosen; text cannot select a type.
        QTest::keyClicks(cad().ComboBox1, QStringLiteral("Serv"));
        QCOMPARE(cad().ComboBox1->currentIndex(), 0);
        // setCurrentIndex alone does not emit activated, so the signal is emitted as a user's pick
        // would; the editor's idtipo follows activated.
        cad().ComboBox1->setCurrentIndex(2);
        Q_EMIT cad().ComboBox1->activated(2);
        QCOMPARE(cad().editor().value(QStringLiteral("idtipo")).toInt(), 2);
        ui_->answer(UiService::Resposta::Nao);
        cad().Button1Click();
        // The citens view shows the type's name, and index 2 is the Serviço type.
        QCOMPARE(scalar(QStringLiteral("select tipo from citens where codigo = 1")).toString(),
                 QStringLiteral("Serviço"));
    }

    // Yes to the pictures question keeps the saved item open on its pictures page; the next Confirma
    // saves it again as a stored item. A quick add gets the item even when the window is then cancelled.
    void aNewItemMayStayOpenForItsPictures() {
        lista().show();
        ui_->onModal(checked([this](QDialog&) {
            cad().DBEdit2->setText(QStringLiteral("Luva 3/4'"));
            cad().DBEdit3->setText(QStringLiteral("UN"));
            // Yes to the pictures question keeps the window open after the save.
            ui_->answer(UiService::Resposta::Sim);
            cad().Button1Click();
            QCOMPARE(ui_->lastMessage().text, QStringLiteral("Adicionar imagens ao item \"Luva 3/4'\"?"));
            // No is the default button, so a plain Enter would not keep the window open.
            QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Nao);
            QVERIFY(cad().isVisible());
            QCOMPARE(cad().PageControl1->currentWidget(), cad().TabImagens);
            // The saved item is now in edit mode, so a further Confirma updates it rather than
            // inserting again.
            QVERIFY(cad().editor().isEdit());
            QCOMPARE(ativos(QStringLiteral("Luva 3/4'")), 1);
            // Cancelling now keeps the item already saved.
            cad().Button2Click();
        }));
        // The quick add still returns the stored item's id although the window was cancelled.
        const std::optional<qint64> id = lista().quickAdd();
        QVERIFY(id.has_value());
        QCOMPARE(scalar(QStringLiteral("select descricao from itens where id = ?"), {*id}).toString(),
                 QStringLiteral("Luva 3/4'"));

        ui_->clear();
        ui_->onModal(checked([this](QDialog&) {
            cad().DBEdit2->setText(QStringLiteral("Luva 1\""));
            cad().DBEdit3->setText(QStringLiteral("UN"));
            ui_->answer(UiService::Resposta::Sim);
            cad().Button1Click();
            // A change made on the open window after the first save, stored by the second
            // Confirma.
            cad().DBEdit8->setText(QStringLiteral("Prateleira 2"));
            cad().Button1Click();
            QVERIFY(!cad().isVisible());
        }));
        lista().ToolButton1Click();
        // One message across both Confirma clicks: the second save neither asks again nor reports
        // a clash with the item itself.
        QCOMPARE(ui_->texts().size(), 1);
        // One active row: the second Confirma updated the item instead of inserting a copy.
        QCOMPARE(ativos(QStringLiteral("Luva 1\"")), 1);
        QCOMPARE(
            scalar(QStringLiteral("select localizacao from itens where descricao = 'Luva 1\"'")).toString(),
            QStringLiteral("Prateleira 2"));
        QVERIFY(!DM1::Cancelou);
    }

    // Yes marks the item deleted with status 0; No leaves it active with status 1.
    void deleteAsksAndMarksTheItemDeleted_data() {
        QTest::addColumn<UiService::Resposta>("resposta");
        QTest::addColumn<int>("status");
        QTest::newRow("yes") << UiService::Resposta::Sim << 0;
        QTest::newRow("no") << UiService::Resposta::Nao << 1;
    }
    void deleteAsksAndMarksTheItemDeleted() {
        QFETCH(UiService::Resposta, resposta);
        QFETCH(int, status);
        const qint64 id = insere(1, QStringLiteral("Cano 3/4'"), QStringLiteral("UN"));
        lista().show();
        // Showing the list sets DM1::IDItem to the current row's id.
        QCOMPARE(DM1::IDItem, id);
        ui_->answer(resposta);
        lista().ToolButton3Click();
        QCOMPARE(ui_->lastMessage().text, QStringLiteral("Confirma a exclusão do item \"Cano 3/4'\"?"));
        QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Nao);
        // Deleting keeps the row and only changes its status.
        QCOMPARE(scalar(QStringLiteral("select status from itens where id = ?"), {id}).toInt(), status);
        if (status == 0) {
            QCOMPARE(lastAudit(), QStringLiteral("Excluiu item \"Cano 3/4'\""));
            // The list shows active items only, so it is now empty and DM1::IDItem is back to 0.
            QVERIFY(!lista().hasRows());
            QCOMPARE(DM1::IDItem, 0);
        }
    }

    // Known settings choose the matching column; an unknown name such as Descrição, or an empty
    // one, falls back to Item.
    void thePickListSearchesTheColumnOfTheSetting_data() {
        QTest::addColumn<QString>("campoPadrao");
        QTest::addColumn<QString>("campo");
        QTest::newRow("Código") << "Código"
                                << "Código";
        QTest::newRow("Código de barras") << "Código de barras"
                                          << "Código de barras";
        QTest::newRow("Item") << "Item"
                              << "Item";
        QTest::newRow("unknown") << "Descrição"
                                 << "Item";
        QTest::newRow("empty") << ""
                               << "Item";
    }
    void thePickListSearchesTheColumnOfTheSetting() {
        QFETCH(QString, campoPadrao);
        QFETCH(QString, campo);
        DM1::CampoPadrao = campoPadrao;
        insere(1, QStringLiteral("Cano 3/4'"), QStringLiteral("UN"));
        ui_->onModal(checked([campo](QDialog& dialog) {
            auto& loc = static_cast<TFrmLoc&>(dialog);
            QCOMPARE(loc.Campo, campo);
            // The text given to executa reaches the pick list's search box.
            QCOMPARE(loc.Edit1->text(), QStringLiteral("7"));
            QCOMPARE(DM1::ColunasLoc[2].largura, 250);
            loc.reject();
        }));
        // Rejecting gives no id and leaves DM1::Cancelou set.
        QVERIFY(!LocalizaItem::executa(QStringLiteral("7")).has_value());
        QVERIFY(DM1::Cancelou);
    }

    // "Cadastrar grupo de itens" adds a group through the code-table window and the item takes it.
    void aGroupQuickAddedLandsOnThisItem() {
        digitaNovo(QStringLiteral("1"), QStringLiteral("Cano 3/4'"), QStringLiteral("UN"));
        // A second connection adds another group while the code-table dialog is open; the item
        // must still end with the group typed in that dialog.
        Database outro(QStringLiteral("terminalB"));
        outro.open(base_.embedded());
        ui_->onModal(checked([&outro](QDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Cadastro de Grupos de itens"));
            outro.exec(QStringLiteral("insert into tipo_grupo_itens (descricao) values ('Terminal B')"));
            // The generic code-table window is reached by its widget's object name.
            dialog.findChild<QLineEdit*>(QStringLiteral("DBEdit1"))->setText(QStringLiteral("Hidráulica"));
            // Saves the new group through the code-table window's Confirma, which closes it.
            static_cast<EditWindow&>(dialog).Button1Click();
        }));
        // The add-group button opens the code-table window for item groups.
        cad().SpeedButton2->click();
        QCOMPARE(cad().EditGrupo->text(), QStringLiteral("Hidráulica"));
        ui_->answer(UiService::Resposta::Nao);
        cad().Button1Click();
        QCOMPARE(scalar(QStringLiteral("select grupo from citens where codigo = 1")).toString(),
                 QStringLiteral("Hidráulica"));
        // Closed here since the connection is a local of this test.
        outro.close();
    }

private:
    // The database is opened through its embedded path in initTestCase and by the second
    // connection above.
    TestDatabase base_;
    // Temporary folder used as DM1::Caminho; it is removed with the test object.
    QTemporaryDir folder_;
    // Constructed with the test object, before any slot runs.
    TDM dm_;
    // Set anew by init before each test.
    ScriptedUiService* ui_ = nullptr;
};

// Creates the application and runs initTestCase, then init, each test and each data row, cleanup,
// and finally cleanupTestCase.
QTEST_MAIN(TestItens)
#include "tst_Itens.moc"
