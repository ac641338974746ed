/*
 * Qt Test suite that drives the shared code-table list window and its edit dialog against an
 * embedded test database. initTestCase opens the database, inserts an admin user and registers
 * every window by name, including five JanelaComTipo callers that reach the list only through a
 * quick-add button. Before each test, init installs a fresh scripted UI service and grants all
 * rights. Tests then point the list at a table with define, queue dialog handlers and answers,
 * press its keys or toolbar buttons, and check rows, the acessos audit table and shown messages.
 * cleanup hides every window and fails if a queued handler or answer was never used.
 */
#include "core/app/DM.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/dialogs/FrmLoc.h"
#include "core/dialogs/FrmLocReg.h"
#include "core/security/SenhaUsuario.h"
#include "core/ui/HeadingPanel.h"
#include "core/ui/WindowRegistry.h"
#include "core/windows/EditWindow.h"
#include "core/windows/LookupEdit.h"
#include "registries/FrmCadCoringa.h"
#include "registries/FrmCoringa.h"
#include "tests/support/Acessos.h"
#include "tests/support/ErroParaUsuario.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// An edit window as far as one code table goes: the table's look-up with its quick add, which adds a row
// through the code-table list without showing it. The supplier's type column only holds the id taken.
class JanelaComTipo : public EditWindow {
public:
    // Builds a line edit and a button inside the window body, then a look-up on idtipofornecedor
    // whose pick list and read queries both use the code table named in uso. The object addLookup
    // returns goes to QuickAdd with the button. A row added through the button therefore lands in
    // this look-up, as the quick-add test checks on both the id and Edit1's text.
    JanelaComTipo(const QString& nome, const TFrmCoringa::Uso& uso)
        : EditWindow(nome, QStringLiteral("Cadastro de testes"), QStringLiteral("fornecedores")) {
        Edit1 = new QLineEdit(body());
        SpeedButton2 = new QToolButton(body());
        auto* layout = new QVBoxLayout(body());
        layout->addWidget(Edit1);
        layout->addWidget(SpeedButton2);
        LookupEdit::Definition tipo;
        tipo.column = QStringLiteral("idtipofornecedor");
        // The table name is pasted into the SQL text, while the read query's one parameter is the
        // id.
        tipo.pickList = QStringLiteral("select id, descricao as \"Descrição\" from ") + uso.tabela;
        tipo.read =
            QStringLiteral("select id, descricao from ") + uso.tabela + QStringLiteral(" where id = ?");
        TFrmCoringa::QuickAdd(addLookup(Edit1, nullptr, tipo), SpeedButton2, uso);
    }
    QLineEdit* Edit1;
    QToolButton* SpeedButton2;

protected:
    // Accepting every record and giving no audit text keeps this window out of the way; only its
    // look-up is under test.
    bool validate() override { return true; }
    QString auditText() const override { return {}; }
};

// The windows that add a code-table row from their own look-up.
struct Chamador {
    const char* janela;
    // A reference to one of TFrmCoringa's static Uso objects, so the array carries no copies of
    // table names or titles.
    const TFrmCoringa::Uso& uso;
};
// These five names are registered in initTestCase, hidden in cleanup, and used as the row names of
// the quick-add data test.
const Chamador chamadores[] = {
    {"FrmTesteItem", TFrmCoringa::GruposItens},     {"FrmTesteFornecedor", TFrmCoringa::TiposFornecedor},
    {"FrmTesteCliente", TFrmCoringa::TiposCliente}, {"FrmTesteVeiculo", TFrmCoringa::TiposCombustivel},
    {"FrmTesteBem", TFrmCoringa::GruposRoduvidiro},
};

} // namespace

class TestCoringa : public QObject {
    Q_OBJECT

private:
    Database& db() { return DM->ZConnection1; }
    WindowRegistry& windows() { return WindowRegistry::instance(); }
    TFrmCoringa& lista() { return TFrmCoringa::instancia(); }
    // Looked up by name on every call, so it only works after initTestCase has registered
    // FrmCadCoringa.
    TFrmCadCoringa& cad() { return windows().get<TFrmCadCoringa>(QStringLiteral("FrmCadCoringa")); }
    // The description field is found by its object name inside the edit dialog.
    QLineEdit* descricao() { return cad().findChild<QLineEdit*>(QStringLiteral("DBEdit1")); }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    // Tests take this count before an action and compare it afterwards to prove that no audit row
    // was written.
    int audits() { return scalar(QStringLiteral("select count(*) from acessos")).toInt(); }
    QString lastAudit() {
        // Returns the description of the audit row with the highest id, the one the last action
        // wrote.
        return scalar(QStringLiteral("select first 1 descricao from acessos order by id desc")).toString();
    }
    // Returns 0 when no row matches, because a null scalar converts to 0; the delete checks rely
    // on this.
    qint64 idOf(const QString& tabela, const QString& texto) {
        return scalar(QStringLiteral("select id from ") + tabela + QStringLiteral(" where descricao = ?"),
                      {texto})
            .toLongLong();
    }
    int rows(const QString& tabela) {
        return scalar(QStringLiteral("select count(*) from ") + tabela).toInt();
    }
    // The edit window, opened by New or Change, gets this description and is confirmed.
    void typeAndConfirm(const QString& texto) {
        // The handler runs when the next modal dialog opens and returns the result the dialog
        // holds after the confirm click.
        ui_->onModal([this, texto](QDialog& dialog) {
            descricao()->setText(texto);
            cad().Button1Click();
            return dialog.result();
        });
    }
    // With false, New, Change and Delete are all refused, as
    // aUserWithoutTheGrantIsRefusedEverything checks.
    void grantAll(bool granted) { ConcedeTudo(db(), DM1::IDUsuario, DM1::Modulo, granted); }
    void selectRow(const QString& texto) {
        // locate gives the row index of the matching description; selecting it makes that row
        // current for Change.
        lista().grid()->selectRow(lista().list().locate(QStringLiteral("descricao"), texto));
    }
    // Builds a Uso with any table name, so tests can also hand the list names it must reject.
    static TFrmCoringa::Uso uso(const QString& tabela, const QString& titulo) { return {tabela, titulo}; }
    JanelaComTipo& chamador(const QString& nome) {
        // The static_cast holds only because every name in chamadores was registered with a
        // JanelaComTipo.
        return static_cast<JanelaComTipo&>(windows().janela(nome));
    }

private Q_SLOTS:
    void initTestCase() {
        // The trailing slash lets code join file names straight onto the path.
        DM1::Caminho = folder_.path() + QLatin1Char('/');
        DM1::Modulo = QStringLiteral("MIREL");
        db().open(base_.embedded());
        // The admin's password is stored hashed from "segredo", the text the delete-password test
        // types; the returned id becomes the current user.
        DM1::IDUsuario =
            scalar(QStringLiteral("insert into usuarios (modulo, usuario, nome, senha, idinstituicao) values "
                                  "('MIREL', 'admin', 'Administrador', ?, 0) returning id"),
                   {SenhaUsuario::Gera(QStringLiteral("segredo"))})
                .toInt();
        DM1::NomeUsuario = QStringLiteral("admin");
        // Windows are registered before any test fetches them by name with get or janela.
        windows().registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
        windows().registra<TFrmLoc>(QStringLiteral("FrmLoc"));
        windows().registra<TFrmLocReg>(QStringLiteral("FrmLocReg"));
        windows().registra<TFrmCadCoringa>(QStringLiteral("FrmCadCoringa"));
        windows().registra<TFrmCoringa>(QStringLiteral("FrmCoringa"));
        // Each caller gets its own JanelaComTipo, named after its entry and bound to that entry's
        // code table.
        for (const Chamador& chamador : chamadores)
            windows().registra(
                QString::fromLatin1(chamador.janela),
                std::make_unique<JanelaComTipo>(QString::fromLatin1(chamador.janela), chamador.uso));
    }
    void init() {
        // A new scripted service per test stops messages and queued answers from carrying over
        // between tests.
        ui_ = &ScriptedUiService::install();
        // With this flag off, Delete asks no password; deletingAsksThePasswordBeforeTheQuestion
        // turns it on.
        DM1::ConfirmaAcao = false;
        grantAll(true);
    }
    void cleanup() {
        // Windows are only hidden here, so they persist across tests; cleanupTestCase destroys
        // them.
        for (const QString& name : {QStringLiteral("FrmCadCoringa"), QStringLiteral("FrmCoringa")})
            windows().janela(name).hide();
        for (const Chamador& chamador : chamadores)
            windows().janela(QString::fromLatin1(chamador.janela)).hide();
        // A leftover handler or answer means a dialog or question the test expected never
        // appeared.
        QCOMPARE(ui_->pending(), 0);
    }
    void cleanupTestCase() { windows().destroiTodas(); }

    void eachTableIsAddedRenamedAndDeleted_data() {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("item groups") << "tipo_grupo_itens"
                                     << "Grupos de itens";
        QTest::newRow("supplier types") << "tipo_fornecedor"
                                        << "Tipos de fornecedor";
        QTest::newRow("fuel types") << "tipo_combustivel"
                                    << "Tipos de combustível";
        QTest::newRow("asset groups") << "tipo_grupo_varudevuvu"
                                      << "Grupos patrimoniais";
    }
    void eachTableIsAddedRenamedAndDeleted() {
        QFETCH(QString, tabela);
        QFETCH(QString, titulo);
        // Emptying the table first makes the later row count of 1 and the id lookups exact.
        db().exec(QStringLiteral("delete from ") + tabela);
        const int auditsBefore = audits();
        lista().define(uso(tabela, titulo));
        lista().show();
        QCOMPARE(lista().windowTitle(), titulo);
        QVERIFY(lista().reportsMenu() == nullptr);

        // The handler accepts only a New dialog captioned and headed for this title with an empty
        // description; any other dialog gets -1 and is not confirmed. The padded text is later
        // found as "Limpeza", so the dialog trims it before saving.
        ui_->onModal([this, titulo](QDialog& dialog) {
            if (dialog.windowTitle() != QStringLiteral("Cadastro de ") + titulo ||
                cad().findChild<HeadingPanel*>()->text() != QStringLiteral("Cadastro de ") + titulo + "..." ||
                !descricao()->text().isEmpty())
                return -1;
            descricao()->setText(QStringLiteral("  Limpeza "));
            cad().Button1Click();
            return dialog.result();
        });
        // Preset to true so that the next check proves the save cleared it.
        DM1::Cancelou = true;
        QTest::keyClick(lista().grid(), Qt::Key_F1);
        QVERIFY(!DM1::Cancelou);
        const qint64 id = idOf(tabela, QStringLiteral("Limpeza"));
        QVERIFY(id > 0);
        QCOMPARE(lista().currentId(), id);

        // The same description again is refused, whatever institution is current: the table has no scope.
        const int instituicao = DM1::IDInstituicao;
        DM1::IDInstituicao = 99;
        // The confirm click is refused with a message and the dialog stays open, so Button2Click
        // closes it; the table still has one row.
        ui_->onModal([this](QDialog& dialog) {
            descricao()->setText(QStringLiteral("Limpeza"));
            cad().Button1Click();
            cad().Button2Click();
            return dialog.result();
        });
        QTest::keyClick(lista().grid(), Qt::Key_F1);
        // Restored so that later tests see the institution they started with.
        DM1::IDInstituicao = instituicao;
        QCOMPARE(ui_->texts(), QStringList{"Já existe um cadastro anterior com esta mesma descrição!"});
        QCOMPARE(rows(tabela), 1);
        ui_->clear();

        // F2 opens Change on the current row; the id check below shows the row keeps its id under
        // the new text.
        typeAndConfirm(QStringLiteral("Limpeza d'água"));
        QTest::keyClick(lista().grid(), Qt::Key_F2);
        QCOMPARE(idOf(tabela, QStringLiteral("Limpeza d'água")), id);
        QCOMPARE(lista().currentValue(QStringLiteral("descricao")).toString(),
                 QStringLiteral("Limpeza d'água"));
        // Saving a code-table row leaves no audit row.
        QCOMPARE(audits(), auditsBefore);
        QCOMPARE(ui_->texts(), QStringList());

        // Delete: the password first (here not asked), then the question with No preselected.
        ui_->answer(UiService::Resposta::Sim);
        QTest::keyClick(lista().grid(), Qt::Key_F3);
        QCOMPARE(ui_->lastMessage().text, QStringLiteral("Confirma a exclusão do(a) ") + titulo +
                                              QStringLiteral(" \"Limpeza d'água\"?"));
        QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Nao);
        QCOMPARE(idOf(tabela, QStringLiteral("Limpeza d'água")), 0);
        // Delete, unlike save, writes an audit row naming the title and the description.
        QCOMPARE(lastAudit(), QStringLiteral("Excluiu ") + titulo + QStringLiteral(" \"Limpeza d'água\""));
        QVERIFY(!lista().hasRows());
    }

    void checks_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("change"); // renames "Limpeza" instead of adding a row
        QTest::addColumn<QString>("message");
        QTest::newRow("blank") << "   " << false << "Informe a descrição!";
        QTest::newRow("taken") << "Limpeza" << false
                               << "Já existe um cadastro anterior com esta mesma descrição!";
        QTest::newRow("taken with blanks around")
            << " Limpeza  " << false << "Já existe um cadastro anterior com esta mesma descrição!";
        QTest::newRow("renamed to another's")
            << "Copo d'água" << true << "Já existe um cadastro anterior com esta mesma descrição!";
        // Keeping the description it already has is accepted, so the duplicate check leaves out
        // the row being changed.
        QTest::newRow("renamed to its own") << "Limpeza" << true << "";
        // The database compares the texts: small letters make another description.
        QTest::newRow("small letters") << "limpeza" << false << "";
        QTest::newRow("apostrophe") << "Pano d'algodão" << false << "";
    }
    void checks() {
        QFETCH(QString, typed);
        QFETCH(bool, change);
        QFETCH(QString, message);
        // Every row starts from the same two rows, "Limpeza" and "Copo d'água"; the doubled quote
        // in the SQL stores a single apostrophe.
        const QString tabela = QStringLiteral("tipo_grupo_itens");
        db().exec(QStringLiteral("delete from tipo_grupo_itens"));
        db().exec(QStringLiteral("insert into tipo_grupo_itens (descricao) values ('Limpeza')"));
        db().exec(QStringLiteral("insert into tipo_grupo_itens (descricao) values ('Copo d''água')"));
        lista().define(TFrmCoringa::GruposItens);
        lista().show();
        const int before = rows(tabela);
        ui_->onModal([this, typed](QDialog& dialog) {
            descricao()->setText(typed);
            // Set to true just before the confirm click so that the flag shows only what that
            // click did.
            DM1::Cancelou = true;
            cad().Button1Click();
            return dialog.result();
        });
        DM1::Cancelou = true;
        if (change) {
            selectRow(QStringLiteral("Limpeza"));
            lista().ToolButton2Click();
        } else {
            lista().ToolButton1Click();
        }
        // A refused description must leave the flag set, put focus back on the description field,
        // and leave the table as it was.
        if (!message.isEmpty()) {
            QCOMPARE(ui_->texts(), QStringList{message});
            QVERIFY(DM1::Cancelou);
            QCOMPARE(cad().focusWidget(), descricao());
            QCOMPARE(rows(tabela), before);
            QVERIFY(idOf(tabela, QStringLiteral("Limpeza")) > 0);
            return;
        }
        QCOMPARE(ui_->texts(), QStringList());
        QVERIFY(!DM1::Cancelou);
        // Change keeps the row count and New adds exactly one row; either way the saved text
        // becomes the list's current value.
        QCOMPARE(rows(tabela), change ? before : before + 1);
        QVERIFY(idOf(tabela, typed) > 0);
        QCOMPARE(lista().currentValue(QStringLiteral("descricao")).toString(), typed);
    }

    // Sorting by id is then dropped on close, together with the table, title and entity, so the
    // next caller starts empty.
    void theSortFollowsTheTitleClicksAndClosingForgetsEverything() {
        lista().define(TFrmCoringa::GruposItens);
        lista().show();
        lista().sortBy(QStringLiteral("id"));
        QCOMPARE(lista().sortFields(), QStringList{"id"});
        lista().close();
        QCOMPARE(lista().sortFields(), QStringList());
        QCOMPARE(lista().Tabela, QString());
        QCOMPARE(lista().Titulo, QString());
        QCOMPARE(lista().Entidade, QString());
    }

    void withoutATableNothingRuns() {
        db().exec(QStringLiteral("insert into tipo_grupo_itens (descricao) values ('Escritório')"));
        lista().define(TFrmCoringa::GruposItens);
        lista().show();
        QVERIFY(lista().hasRows());
        lista().close();
        // The next caller forgot to name its table: the message, an empty list and nothing else.
        lista().show();
        QCOMPARE(ui_->texts(), QStringList{TFrmCoringa::TabelaNaoDefinida});
        QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Informação"));
        QVERIFY(!lista().hasRows());
        ui_->clear();
        lista().ToolButton1Click();
        lista().ToolButton2Click();
        lista().ToolButton3Click();
        QCOMPARE(ui_->texts(), QStringList{TFrmCoringa::TabelaNaoDefinida});
    }

    void onlyTheCodeTablesAreAccepted_data() {
        QTest::addColumn<QString>("tabela");
        QTest::newRow("another table") << "usuarios";
        // A name carrying a second statement must be refused before any SQL runs; the usuarios row
        // count below proves nothing was deleted.
        QTest::newRow("a statement") << "tipo_fornecedor; delete from usuarios";
        QTest::newRow("a view") << "ctipo_cargo";
    }
    void onlyTheCodeTablesAreAccepted() {
        QFETCH(QString, tabela);
        const int users = rows(QStringLiteral("usuarios"));
        lista().define(uso(tabela, QStringLiteral("Outros")));
        // Both loading and New throw AppError and show no message, so a bad name never reaches the
        // user as a dialog.
        QVERIFY_THROWS_EXCEPTION(AppError, lista().Carregar());
        QVERIFY_THROWS_EXCEPTION(AppError, lista().ToolButton1Click());
        QCOMPARE(ui_->messages().size(), 0);
        QCOMPARE(rows(QStringLiteral("usuarios")), users);
        // Upper case names the same code table.
        lista().define(uso(QStringLiteral("TIPO_GRUPO_ITENS"), QStringLiteral("Grupos de itens")));
        lista().Carregar();
        // The loaded query begins with the lower-case name, so the upper-case name was matched to
        // the known code table.
        QCOMPARE(lista().list().sql().startsWith(QStringLiteral("select * from tipo_grupo_itens")), true);
    }

    void aUserWithoutTheGrantIsRefusedEverything() {
        db().exec(QStringLiteral("delete from tipo_fornecedor"));
        db().exec(QStringLiteral("insert into tipo_fornecedor (descricao) values ('Atacadista')"));
        grantAll(false);
        lista().define(TFrmCoringa::TiposFornecedor);
        // Without the grant the list still loads and shows its rows; only the three actions are
        // refused, one message each.
        lista().show();
        QVERIFY(lista().hasRows());
        lista().ToolButton1Click();
        lista().ToolButton2Click();
        lista().ToolButton3Click();
        QCOMPARE(ui_->texts(), QStringList(3, QStringLiteral("Você não tem acesso a esta função!")));
        QCOMPARE(rows(QStringLiteral("tipo_fornecedor")), 1);
        // The quick add runs New: refused as well, and the supplier keeps its type.
        ui_->clear();
        JanelaComTipo& janela = chamador(QStringLiteral("FrmTesteFornecedor"));
        // openEmpty gives the caller a new blank record, whose type id must still be null after
        // the refused quick add.
        janela.editor().openEmpty();
        janela.show();
        janela.SpeedButton2->click();
        QCOMPARE(ui_->texts(), QStringList{"Você não tem acesso a esta função!"});
        QVERIFY(janela.editor().value(QStringLiteral("idtipofornecedor")).isNull());
    }

    void deletingAsksThePasswordBeforeTheQuestion() {
        db().exec(QStringLiteral("delete from tipo_combustivel"));
        db().exec(QStringLiteral("insert into tipo_combustivel (descricao) values ('Diesel')"));
        DM1::ConfirmaAcao = true;
        lista().define(TFrmCoringa::TiposCombustivel);
        lista().show();
        const int before = audits();
        // A wrong password: no question, nothing deleted.
        ui_->onModal(DigitaSenha(QStringLiteral("errada")));
        lista().ToolButton3Click();
        QCOMPARE(ui_->texts(), QStringList{"A senha do usuário não confere!"});
        // The right password, then No: nothing deleted, no audit row.
        ui_->clear();
        ui_->onModal(DigitaSenha(QStringLiteral("segredo")));
        ui_->answer(UiService::Resposta::Nao);
        lista().ToolButton3Click();
        // The two messages are the password dialog and then the question, in that order, which
        // shows the password comes first.
        QCOMPARE(ui_->messages().size(), 2);
        QCOMPARE(ui_->messages().at(0).kind, ScriptedUiService::Kind::Modal);
        QCOMPARE(ui_->messages().at(1).text,
                 QStringLiteral("Confirma a exclusão do(a) Tipos de combustível \"Diesel\"?"));
        QCOMPARE(rows(QStringLiteral("tipo_combustivel")), 1);
        QCOMPARE(audits(), before);
    }

    void aRowInUseIsNotDeletedAndLeavesNoAuditRow() {
        db().exec(QStringLiteral("delete from tipo_grupo_itens"));
        const qint64 grupo =
            scalar(
                QStringLiteral("insert into tipo_grupo_itens (descricao) values ('Papelaria') returning id"))
                .toLongLong();
        // The item points at the group, so the database refuses to delete the group.
        db().exec(
            QStringLiteral("insert into itens (codigo, descricao, unidade, idtipogrupoitens) values (1, "
                           "'Caneta', 'UN', ?)"),
            {grupo});
        lista().define(TFrmCoringa::GruposItens);
        lista().show();
        const int before = audits();
        ui_->answer(UiService::Resposta::Sim);
        // The database refuses; its error goes to the application's error handler, which shows it even
        // where the program only logs its errors.
        QVERIFY(RecusadoParaUsuario([this] { lista().ToolButton3Click(); }));
        QCOMPARE(idOf(QStringLiteral("tipo_grupo_itens"), QStringLiteral("Papelaria")), grupo);
        QCOMPARE(audits(), before);
        // The item is removed because later tests empty tipo_grupo_itens, which the item's
        // reference would block.
        db().exec(QStringLiteral("delete from itens"));
    }

    void aQuickAddTakesItsOwnRowWhileAnotherTerminalInserts_data() {
        QTest::addColumn<QString>("janela");
        for (const Chamador& chamador : chamadores)
            QTest::newRow(chamador.janela) << QString::fromLatin1(chamador.janela);
    }
    void aQuickAddTakesItsOwnRowWhileAnotherTerminalInserts() {
        QFETCH(QString, janela);
        // The data rows come from the same array, so the loop always finds this caller's Uso.
        const TFrmCoringa::Uso* uso = nullptr;
        for (const Chamador& item : chamadores)
            if (QLatin1String(item.janela) == janela)
                uso = &item.uso;
        const QString tabela = uso->tabela;
        db().exec(QStringLiteral("delete from ") + tabela);
        JanelaComTipo& chamadora = chamador(janela);
        chamadora.editor().openEmpty();
        chamadora.show();
        // Cancelled: the record keeps no type and nothing is added.
        ui_->onModal([this](QDialog& dialog) {
            descricao()->setText(QStringLiteral("Desistido"));
            cad().Button2Click();
            return dialog.result();
        });
        // Cancelling the edit dialog leaves the record's type null and adds no row.
        chamadora.SpeedButton2->click();
        QVERIFY(chamadora.editor().value(QStringLiteral("idtipofornecedor")).isNull());
        QCOMPARE(rows(tabela), 0);

        // Another terminal has a row with a higher id than this one's insert gets, and adds one more
        // while this terminal's edit window is open.
        Database outro(QStringLiteral("terminalB"));
        outro.open(base_.embedded());
        outro.exec(QStringLiteral("insert into ") + tabela +
                   QStringLiteral(" (id, descricao) values (1000000, 'Terminal B')"));
        const QString caption = QStringLiteral("Cadastro de ") + uso->titulo;
        // outro is captured by reference, which holds because the handler runs inside the click
        // below, before outro leaves scope. The extra insert happens while this terminal's dialog
        // is open.
        ui_->onModal([this, &outro, tabela, caption](QDialog& dialog) {
            if (dialog.windowTitle() != caption)
                return -1;
            outro.exec(QStringLiteral("insert into ") + tabela +
                       QStringLiteral(" (descricao) values ('Terminal B de novo')"));
            descricao()->setText(QStringLiteral("Distribuidor d'água"));
            cad().Button1Click();
            return dialog.result();
        });
        chamadora.SpeedButton2->click();
        const qint64 proprio = idOf(tabela, QStringLiteral("Distribuidor d'água"));
        // The quick add's row must get an id below 1000000, so taking the highest id plus one
        // would fail this check.
        QVERIFY(proprio > 0 && proprio < 1000000);
        QVERIFY(idOf(tabela, QStringLiteral("Terminal B de novo")) > 0);
        // The caller's record gets the new id and Edit1 shows the description read back for it.
        QCOMPARE(chamadora.editor().value(QStringLiteral("idtipofornecedor")).toLongLong(), proprio);
        QCOMPARE(chamadora.Edit1->text(), QStringLiteral("Distribuidor d'água"));
        // The list was never shown, and the quick add leaves its texts for the next caller to replace.
        QVERIFY(!lista().isVisible());
        QCOMPARE(lista().Tabela, tabela);
        QCOMPARE(lista().Titulo, uso->titulo);
    }

private:
    QTemporaryDir folder_;
    TestDatabase base_;
    // The test object owns the temporary folder and the test database for the whole run; ui_ is
    // set again in each init.
    TDM dm_;
    ScriptedUiService* ui_ = nullptr;
};

// QTEST_MAIN creates the application and runs the private slots in the order they are declared.
QTEST_MAIN(TestCoringa)
#include "tst_Coringa.moc"
