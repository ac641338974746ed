/*
 * Drives the institutions registry through its own windows against an embedded test database, then
 * checks what reached the tables, the session values in DM1 and the messages a user would have
 * seen. initTestCase opens the database, seeds a settings row and a user holding every access
 * level of the module, and registers each window by name so tests fetch them from WindowRegistry.
 * Before each test init installs a fresh ScriptedUiService, which records messages and serves
 * queued answers and modal handlers; cleanup fails any test that leaves it with something pending.
 * Qt Test runs the slots in declaration order on one shared database, so later tests rely on rows
 * and session values left by earlier ones.
 */
#include "core/app/DM.h"
#include "core/app/FrmCadUsuario.h"
#include "core/app/FrmUsuarios.h"
#include "core/base/DM1.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/dialogs/FrmLoc.h"
#include "core/dialogs/FrmLocReg.h"
#include "core/ui/WindowRegistry.h"
#include "core/windows/EditWindow.h"
#include "core/windows/LookupEdit.h"
#include "registries/FrmCadInstituicao.h"
#include "registries/FrmInstituicoes.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// An edit window of another registry that refers to an institution, as the stockroom window does: a
// look-up with its search button and a quick add that runs the institutions' New.
class JanelaComInstituicao : public EditWindow {
public:
    // Builds a text field, a search button and a quick-add button inside body(), then binds the
    // field to the idinstituicao column through addLookup. The quick add opens the window
    // registered as FrmInstituicoes, which is what aQuickAddTakesTheSavedInstitutionOnly drives.
    JanelaComInstituicao()
        : EditWindow(QStringLiteral("FrmTeste"), QStringLiteral("Cadastro de testes"),
                     QStringLiteral("usuarios")) {
        Edit1 = new QLineEdit(body());
        // The search button is only handed to addLookup, so it needs no member; tests reach the
        // field and the quick-add button through the public members below.
        auto* localizar = new QToolButton(body());
        localizar->setToolTip(QStringLiteral("Localizar instituição"));
        SpeedButton2 = new QToolButton(body());
        SpeedButton2->setToolTip(QStringLiteral("Cadastrar instituições"));
        auto* layout = new QVBoxLayout(body());
        layout->addWidget(Edit1);
        layout->addWidget(localizar);
        layout->addWidget(SpeedButton2);
        // read takes the stored id as its one parameter. aQuickAddTakesTheSavedInstitutionOnly
        // expects Edit1 to show the razao it returns.
        LookupEdit::Definition instituicao;
        instituicao.column = QStringLiteral("idinstituicao");
        instituicao.pickList = QStringLiteral("select id, razao as \"Instituição\" from cinstituicoes");
        instituicao.read = QStringLiteral("select id, razao from instituicoes where id = ?");
        addLookup(Edit1, localizar, instituicao).setQuickAdd(SpeedButton2, QStringLiteral("FrmInstituicoes"));
    }
    // Public, so tests can read the shown text and click the quick add without a findChild lookup.
    QLineEdit* Edit1;
    QToolButton* SpeedButton2;

protected:
    // Accepts every record and gives an empty audit text, so saving this window depends on nothing
    // but the look-up.
    bool validate() override { return true; }
    QString auditText() const override { return {}; }
};

// The settings' name keeps what was typed there; the institution's name never holds a single quote.
const QString configuracaoNome = QStringLiteral("Prefeitura Municipal de Pau D'Alho");
// U+00B4 replaces the apostrophe of configuracaoNome. The first test expects the settings' name to
// be prefilled into both name fields in this form, and later duplicate messages quote it the same
// way.
const QString primeiraNome = QStringLiteral("Prefeitura Municipal de Pau D\u00B4Alho");
// checks types these same digits unformatted. Leaving the field formats them, and the duplicate
// message then names the first institution.
const QString configuracaoCnpj = QStringLiteral("11.222.333/0001-81");

} // namespace

// The fields at the bottom are built with the object, in declaration order, before initTestCase
// runs. The temporary folder and the test database therefore exist by the time the first slot uses
// them.
class TestInstituicoes : public QObject {
    Q_OBJECT

private:
    // Every helper query and seed statement goes through this one connection, the one opened in
    // initTestCase.
    Database& db() { return DM->ZConnection1; }
    WindowRegistry& windows() { return WindowRegistry::instance(); }
    // The names passed to get must match those given to registra in initTestCase.
    TFrmInstituicoes& lista() { return windows().get<TFrmInstituicoes>(QStringLiteral("FrmInstituicoes")); }
    // Shown and drawn as a user sees it: the list opens on the current institution and, once its first
    // screen is drawn, puts the institutions before it in front.
    void mostra() {
        lista().show();
        lista().grab();
        // QTRY_VERIFY keeps processing events until the flag clears and fails after its default
        // timeout. Callers can then count or locate rows right after mostra returns.
        QTRY_VERIFY(!lista().list().rowsBeforePending());
    }
    TFrmCadInstituicao& cad() {
        return windows().get<TFrmCadInstituicao>(QStringLiteral("FrmCadInstituicao"));
    }
    // Finds the widget by object name among all descendants, so the DBEditN/EditN names used by
    // the tests must match the windows' object names.
    QLineEdit* edit(QWidget& window, const QString& name) { return window.findChild<QLineEdit*>(name); }
    // checks calls isValid() on the result to learn whether a row exists, so a query with no row
    // has to come back as an invalid QVariant.
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    QString lastAudit() {
        // The entry with the highest id is taken as the newest, so tests read it right after the
        // action they expect to be audited.
        return scalar(QStringLiteral("select first 1 descricao from acessos order by id desc")).toString();
    }
    // status defaults to 1, the value the tests treat as active; the window's delete leaves 0. The
    // generated id is returned through the returning clause.
    qint64 insere(int codigo, const QString& razao, const QString& nome, int status = 1) {
        return scalar(QStringLiteral(
                          "insert into instituicoes (codigo, razao, nome, status) values (?, ?, ?, ?) "
                          "returning id"),
                      {codigo, razao, nome, status})
            .toLongLong();
    }
    // Removes the rows outright, unlike the window's delete, which only sets status to 0. The list
    // then holds exactly what the next inserts put there.
    void semInstituicoes() { db().exec(QStringLiteral("delete from instituicoes")); }
    // A field left: its text trimmed and formatted as it is when the focus goes elsewhere.
    void leave(QLineEdit* field) { Q_EMIT field->editingFinished(); }
    // Opens the edit window on a new institution, as New does, and types its main fields.
    void typeNew(const QString& codigo, const QString& razao, const QString& cnpj) {
        // openEmpty comes before show, so the window opens on a fresh record the way New opens it.
        cad().editor().openEmpty();
        cad().show();
        edit(cad(), QStringLiteral("DBEdit0"))->setText(codigo);
        edit(cad(), QStringLiteral("DBEdit1"))->setText(razao);
        // The short name gets the legal name too, so the duplicate checks only vary the legal
        // name.
        edit(cad(), QStringLiteral("DBEdit2"))->setText(razao);
        QLineEdit* documento = edit(cad(), QStringLiteral("DBEdit3"));
        // The document is cleared and typed key by key rather than set, so it goes through the
        // field's key handling; the "letters are not typed" row relies on this.
        documento->clear();
        QTest::keyClicks(documento, cnpj);
        leave(documento);
    }
    // locate returns -1 when the id is not among the loaded rows, as the delete test expects once
    // a row is gone.
    int rowOf(qint64 id) { return lista().list().locate(QStringLiteral("id"), id); }
    // Reads codigo from every loaded row in display order, so a sort check is a single list
    // comparison.
    QList<int> codes() {
        QList<int> list;
        for (int row = 0; row < lista().list().rowCount(); ++row)
            list << lista().list().value(row, QStringLiteral("codigo")).toInt();
        return list;
    }
    // Clicks 5 pixels into the column's header section, at mid-height. fieldIndex gives the
    // logical index, and sectionViewportPosition takes a logical index, so moved columns are still
    // hit.
    void clickTitle(const QString& field) {
        QHeaderView* header = lista().grid()->horizontalHeader();
        const int logical = lista().list().fieldIndex(field);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(logical) + 5, header->height() / 2));
    }

    // A modal window's handler that may fail the test (QCOMPARE returns from a void function); the
    // window is closed with the result it has when the handler ends.
    static ScriptedUiService::ModalHandler checked(std::function<void(QDialog&)> body) {
        // A failing QCOMPARE only returns from body. The result is still returned, so the modal
        // still closes and the test reports the failure instead of hanging.
        return [body](QDialog& dialog) {
            body(dialog);
            return dialog.result();
        };
    }

private Q_SLOTS:
    void initTestCase() {
        // The trailing separator is added here, so Caminho ends with a slash into the temporary
        // folder removed with the test object.
        DM1::Caminho = folder_.path() + QLatin1Char('/');
        // Matches the 'MIREL' module written into the settings, user and access rows below.
        DM1::Modulo = QStringLiteral("MIREL");
        db().open(base_.embedded());
        // The id is kept only to open the settings editor on this exact row.
        const qint64 configuracao =
            scalar(QStringLiteral(
                       "insert into configuracoes (modulo, nome, cnpj) values ('MIREL', ?, ?) returning id"),
                   {configuracaoNome, configuracaoCnpj})
                .toLongLong();
        // The first test expects New to copy this editor's name and CNPJ into a new institution.
        DM->TConfiguracoes = std::make_unique<RecordEditor>(db(), QStringLiteral("configuracoes"));
        QVERIFY(DM->TConfiguracoes->openById(configuracao));
        // A user holding every function of the program, bound to no institution.
        DM1::IDUsuario =
            scalar(QStringLiteral("insert into usuarios (modulo, usuario, nome, idinstituicao) values "
                                  "('MIREL', 'admin', 'Administrador', 0) returning id"))
                .toInt();
        DM1::NomeUsuario = QStringLiteral("admin");
        // Grants the user one access row for each access level type of the module.
        db().exec(
            QStringLiteral("insert into niveis_acesso (modulo, idusuario, idnivelacesso) select 'MIREL', ?, "
                           "id from tipo_nivel_acesso where modulo = 'MIREL'"),
            {DM1::IDUsuario});
        windows().registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
        windows().registra<TFrmLoc>(QStringLiteral("FrmLoc"));
        windows().registra<TFrmLocReg>(QStringLiteral("FrmLocReg"));
        windows().registra<TFrmInstituicoes>(QStringLiteral("FrmInstituicoes"));
        windows().registra<TFrmCadInstituicao>(QStringLiteral("FrmCadInstituicao"));
        windows().registra<TFrmUsuarios>(QStringLiteral("FrmUsuarios"));
        windows().registra<TFrmCadUsuario>(QStringLiteral("FrmCadUsuario"));
        // Registered as a ready instance instead of a type, and later fetched through janela and
        // cast back to JanelaComInstituicao.
        windows().registra(QStringLiteral("FrmTeste"), std::make_unique<JanelaComInstituicao>());
    }
    void init() {
        // A new scripted service for each test, so answers, handlers and recorded messages never
        // carry over.
        ui_ = &ScriptedUiService::install();
        // Off by default, so deleting asks no password unless a test turns it on, as the delete
        // test does.
        DM1::ConfirmaAcao = false;
        // Undoes the user binding made by f4IsRefusedToAUserBoundToAnotherInstitution, so no later
        // test sees a bound user.
        db().exec(QStringLiteral("update usuarios set idinstituicao = 0"));
    }
    void cleanup() {
        for (const QString& name : {QStringLiteral("FrmCadInstituicao"), QStringLiteral("FrmInstituicoes"),
                                    QStringLiteral("FrmTeste"), QStringLiteral("FrmUsuarios")})
            windows().janela(name).hide();
        // Fails any test whose answers or handlers were queued but never consumed.
        QCOMPARE(ui_->pending(), 0);
    }
    void cleanupTestCase() {
        // The windows are destroyed first, then the settings editor created in initTestCase is
        // released.
        windows().destroiTodas();
        DM->TConfiguracoes.reset();
    }

    void theFirstInstitutionIsPrefilledAndMadeCurrent() {
        DM1::IDInstituicao = 0;
        mostra();
        // With no institution in the list, New prefills code 1 and takes the name and CNPJ from
        // the settings.
        QVERIFY(!lista().hasRows());
        // The Edit1 check confirms the city starts blank, so the later Curitiba comes only from
        // the pick list.
        ui_->onModal(checked([this](QDialog& dialog) {
            QCOMPARE(edit(dialog, QStringLiteral("DBEdit0"))->text(), QStringLiteral("1"));
            QCOMPARE(edit(dialog, QStringLiteral("DBEdit1"))->text(), primeiraNome);
            QCOMPARE(edit(dialog, QStringLiteral("DBEdit2"))->text(), primeiraNome);
            QCOMPARE(edit(dialog, QStringLiteral("DBEdit3"))->text(), configuracaoCnpj);
            QCOMPARE(edit(dialog, QStringLiteral("Edit1"))->text(), QString());
            // A letter typed in the city opens the pick list with it.
            QTest::keyClick(edit(dialog, QStringLiteral("Edit1")), 'C');
            QCOMPARE(edit(dialog, QStringLiteral("Edit1"))->text(), QStringLiteral("Curitiba"));
            QCOMPARE(edit(dialog, QStringLiteral("Edit2"))->text(), QStringLiteral("PR"));
            // Saving from inside the handler; the modal then closes with whatever result the save
            // left on the window.
            cad().Button1Click();
        }));
        // Queued second, but consumed while the first handler is still running, because the key
        // typed into the city opens FrmLoc.
        ui_->onModal(checked([](QDialog& dialog) {
            auto& loc = static_cast<TFrmLoc&>(dialog);
            QCOMPARE(loc.Edit1->text(), QStringLiteral("C"));
            QCOMPARE(
                loc.SQL,
                QStringLiteral("select codigo as id, Nome as \"Cidade\", UF from cidades order by nome, uf"));
            QCOMPARE(loc.Campo, QStringLiteral("Cidade"));
            QCOMPARE(DM1::ColunasLoc[0].largura, 0);
            QCOMPARE(DM1::ColunasLoc[1].largura, 400);
            QCOMPARE(DM1::ColunasLoc[2].largura, 40);
            loc.Edit1->setText(QStringLiteral("Curitiba"));
            // The window's handler then expects Curitiba and PR in the city fields, taken from
            // this choice.
            loc.confirma();
        }));
        // Preset to true, so the check that follows proves the save itself cleared it.
        DM1::Cancelou = true;
        lista().ToolButton1Click();
        QVERIFY(!DM1::Cancelou);

        // After this save the first institution is the only active row, so this query finds
        // exactly one id.
        const qint64 id = scalar(QStringLiteral("select id from instituicoes where status = 1")).toLongLong();
        QCOMPARE(DM1::IDInstituicao, int(id));
        // The saved institution becoming current is announced once, with this message.
        QCOMPARE(ui_->texts(),
                 QStringList{"A instituição atual será definida como instituição padrão para os "
                             "demais cadastros."});
        QSqlQuery row = db().exec(
            QStringLiteral("select codigo, razao, nome, cnpj, codcidade, cep from instituicoes where id = ?"),
            {id});
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toInt(), 1);
        QCOMPARE(row.value(1).toString(), primeiraNome);
        QCOMPARE(row.value(2).toString(), primeiraNome);
        QCOMPARE(row.value(3).toString(), configuracaoCnpj);
        // The city code stored for the Curitiba chosen in the pick list;
        // changingKeepsItsOwnCodeAndDocumentAndShowsItsCities writes it back and expects Curitiba
        // shown.
        QCOMPARE(row.value(4).toInt(), 4106902);
        QVERIFY(row.value(5).isNull()); // an untouched postal code is no code, not its separators
        QCOMPARE(lastAudit(),
                 QStringLiteral("Cadastrou registro na tabela \"instituicoes\" [Instituições - ") +
                     primeiraNome + QLatin1Char(']'));
        // The list shows it as its current row, and the session value follows.
        QCOMPARE(lista().currentId(), id);
        QCOMPARE(DM1::IDRef, id);
    }

    // Needs the current institution left by the first test. A second active institution must
    // neither replace it nor trigger the message.
    void aSecondInstitutionIsNotMadeCurrent() {
        const int atual = DM1::IDInstituicao;
        QVERIFY(atual > 0);
        typeNew(QStringLiteral("2"), QStringLiteral("Câmara Municipal"), QString());
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList());
        QCOMPARE(DM1::IDInstituicao, atual);
        // And without a current institution, two active ones make none current either.
        DM1::IDInstituicao = 0;
        typeNew(QStringLiteral("3"), QStringLiteral("Autarquia"), QString());
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList());
        QCOMPARE(DM1::IDInstituicao, 0);
        // Restores the current institution for the tests that follow.
        DM1::IDInstituicao = atual;
    }

    // The rows run in order against the same database. An empty message and focus mean the save
    // must succeed: codes 43 and 44 are then stored, while the failing rows leave nothing behind.
    void checks_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("razao");
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no code") << ""
                                 << "X"
                                 << ""
                                 << "Informe o código da instituição!"
                                 << "DBEdit0";
        // Zero counts as no code, with the same message as an empty field.
        QTest::newRow("code 0") << "0"
                                << "X"
                                << ""
                                << "Informe o código da instituição!"
                                << "DBEdit0";
        // A legal name made only of spaces counts as empty, so the text is judged after trimming.
        QTest::newRow("no legal name") << "40"
                                       << "   "
                                       << ""
                                       << "Informe o nome da instituição!"
                                       << "DBEdit1";
        // Code 70 belongs to the deleted row that checks inserts, so inactive institutions still
        // hold their codes.
        QTest::newRow("code of a deleted institution")
            << "70"
            << "X"
            << ""
            << "Já existe uma instituição (Antiga) cadastrada com este mesmo código!"
            << "DBEdit0";
        QTest::newRow("code of an active institution")
            << "1"
            << "X"
            << ""
            << "Já existe uma instituição (" + primeiraNome + ") cadastrada com este mesmo código!"
            << "DBEdit0";
        // The digits typed here are formatted on leaving the field. They then clash with the
        // deleted row's formatted document, so inactive institutions hold their documents too.
        QTest::newRow("document of a deleted institution")
            << "41"
            << "X"
            << "11444777000161"
            << "Já existe uma instituição (Antiga) cadastrada com este mesmo CNPJ!"
            << "DBEdit3";
        QTest::newRow("document of an active institution")
            << "42"
            << "X"
            << "11222333000181"
            << "Já existe uma instituição (" + primeiraNome + ") cadastrada com este mesmo CNPJ!"
            << "DBEdit3";
        // Institutions without a document never clash (two saved here, one more above).
        QTest::newRow("no document") << "43"
                                     << "Sem documento 1"
                                     << ""
                                     << ""
                                     << "";
        QTest::newRow("no document again") << "44"
                                           << "Sem documento 2"
                                           << ""
                                           << ""
                                           << "";
    }
    void checks() {
        QFETCH(QString, codigo);
        QFETCH(QString, razao);
        QFETCH(QString, cnpj);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // The deleted institution with code 70 is inserted only once, on the first data row; later
        // rows find it through isValid().
        if (!scalar(QStringLiteral("select id from instituicoes where codigo = 70")).isValid())
            db().exec(
                QStringLiteral("insert into instituicoes (codigo, razao, nome, cnpj, status) values (70, "
                               "'Antiga', 'Antiga', '11.444.777/0001-61', 0)"));
        // The row count before saving proves a failed check stored nothing and a passed one stored
        // exactly one row.
        const int before = scalar(QStringLiteral("select count(*) from instituicoes")).toInt();
        typeNew(codigo, razao, cnpj);
        // Preset to true: a failed check must leave it set and a successful save must clear it.
        DM1::Cancelou = true;
        cad().Button1Click();
        if (message.isEmpty()) {
            QCOMPARE(ui_->texts(), QStringList());
            QVERIFY(!DM1::Cancelou);
            QCOMPARE(scalar(QStringLiteral("select count(*) from instituicoes")).toInt(), before + 1);
            return;
        }
        QCOMPARE(ui_->texts(), QStringList{message});
        QVERIFY(DM1::Cancelou);
        // On a failed check the window stays open, with focus on the field the message is about.
        QVERIFY(cad().isVisible());
        QCOMPARE(cad().focusWidget()->objectName(), focus);
        QCOMPARE(scalar(QStringLiteral("select count(*) from instituicoes")).toInt(), before);
    }

    // After a failed check the editor holds what was typed: the code typed back as it was loaded is
    // a change like any other, and the save goes through.
    void theCodeTypedAgainAfterAFailedCheckIsSaved() {
        // One above the highest code is always free, whatever earlier tests stored.
        const qint64 codigo = scalar(QStringLiteral("select max(codigo) + 1 from instituicoes")).toLongLong();
        cad().editor().openEmpty();
        // Set on the editor rather than typed, so the code is in the record as if it had been
        // loaded.
        cad().editor().setValue(QStringLiteral("codigo"), codigo);
        cad().editor().setValue(QStringLiteral("razao"), QStringLiteral("Código de novo"));
        cad().show();
        QLineEdit* campo = edit(cad(), QStringLiteral("DBEdit0"));
        QCOMPARE(campo->text(), QString::number(codigo));
        // Emptying the field fails the code check first, leaving the editor holding the emptied
        // code.
        campo->clear();
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList{"Informe o código da instituição!"});
        QTest::keyClicks(campo, QString::number(codigo));
        // Forgets the first failure, so the next comparison sees only the second save's messages.
        ui_->clear();
        DM1::Cancelou = true;
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList());
        QVERIFY(!DM1::Cancelou);
        QCOMPARE(
            scalar(QStringLiteral("select razao from instituicoes where codigo = ?"), {codigo}).toString(),
            QStringLiteral("Código de novo"));
    }

    void changingKeepsItsOwnCodeAndDocumentAndShowsItsCities() {
        // Code 1 and the nearby city codes are written straight to the table, so the edit window
        // must load both city names from them.
        const qint64 id = scalar(QStringLiteral("select id from instituicoes where codigo = 1")).toLongLong();
        db().exec(
            QStringLiteral("update instituicoes set codcidade = 4106902, codcomarca = 3550308 where id = ?"),
            {id});
        mostra();
        lista().grid()->selectRow(rowOf(id));
        ui_->onModal(checked([this](QDialog& dialog) {
            QCOMPARE(edit(dialog, QStringLiteral("Edit1"))->text(), QStringLiteral("Curitiba"));
            QCOMPARE(edit(dialog, QStringLiteral("Edit2"))->text(), QStringLiteral("PR"));
            QCOMPARE(edit(dialog, QStringLiteral("Edit3"))->text(), QStringLiteral("São Paulo"));
            QCOMPARE(edit(dialog, QStringLiteral("Edit4"))->text(), QStringLiteral("SP"));
            // DBEdit6 holds complemento, the column read back after the save.
            edit(dialog, QStringLiteral("DBEdit6"))->setText(QStringLiteral("Sala 2"));
            cad().Button1Click();
        }));
        // F2 in the grid is Change: the window sees the key first.
        QTest::keyClick(lista().grid(), Qt::Key_F2);
        QCOMPARE(ui_->texts(), QStringList());
        QCOMPARE(scalar(QStringLiteral("select complemento from instituicoes where id = ?"), {id}).toString(),
                 QStringLiteral("Sala 2"));
        // Only the prefix is compared; the rest of the audit text is not checked here.
        QVERIFY(lastAudit().startsWith(QStringLiteral("Alterou registro da tabela \"instituicoes\"")));
    }

    void theDocumentIsFormattedWhenLeft_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Eleven digits get the 000.000.000-00 mask and fourteen get 00.000.000/0000-00. Any other
        // count is left as typed, and letters never reach the field.
        QTest::newRow("CPF") << "52998224725"
                             << "529.982.247-25";
        QTest::newRow("CNPJ") << "11444777000242"
                              << "11.444.777/0002-42";
        QTest::newRow("neither") << "12345678"
                                 << "12345678";
        QTest::newRow("letters are not typed") << "1a2b3"
                                               << "123";
    }
    void theDocumentIsFormattedWhenLeft() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        const int codigo = scalar(QStringLiteral("select max(codigo) + 1 from instituicoes")).toInt();
        // The typed text goes into the legal name as well, so each data row saves a distinct name.
        typeNew(QString::number(codigo), QStringLiteral("Documento ") + typed, typed);
        QCOMPARE(edit(cad(), QStringLiteral("DBEdit3"))->text(), shown);
        // The formatted text is what gets stored, as the query below checks.
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList());
        QCOMPARE(
            scalar(QStringLiteral("select cnpj from instituicoes where codigo = ?"), {codigo}).toString(),
            shown);
    }

    void contactFieldsAreFormatted_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // Ten digits become (41) 3322 1100. The mobile row shows that a dash and spaces typed
        // among eleven digits are dropped before formatting.
        QTest::newRow("phone") << "DBEdit9"
                               << "telefone"
                               << "4133221100"
                               << "(41) 3322 1100";
        QTest::newRow("mobile fax") << "DBEdit10"
                                    << "fax"
                                    << "41 99876-5432"
                                    << "(41) 99876 5432";
        // FormataTelefone leaves other lengths as digits: no more are taken than the column holds.
        QTest::newRow("too many digits") << "DBEdit9"
                                         << "telefone"
                                         << "1234567890123456789012345"
                                         << "123 (45) 67890 1234";
        // Only the leading digits of "12-A" survive in the number field.
        QTest::newRow("number") << "DBEdit5"
                                << "numero"
                                << "12-A"
                                << "12";
        QTest::newRow("postal code") << "DBEdit8"
                                     << "cep"
                                     << "80010000"
                                     << "80.010-000";
    }
    void contactFieldsAreFormatted() {
        QFETCH(QString, field);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const int codigo = scalar(QStringLiteral("select max(codigo) + 1 from instituicoes")).toInt();
        typeNew(QString::number(codigo), QStringLiteral("Contatos"), QString());
        QLineEdit* campo = edit(cad(), field);
        // The cursor goes to the start, so typing fills the field from its first position. The
        // postal code field shows its separators before anything is typed, so this matters there.
        campo->home(false);
        QTest::keyClicks(campo, typed);
        // Only leaving the field applies the format; until then the text stays as typed.
        leave(campo);
        QCOMPARE(campo->text(), stored);
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList());
        QCOMPARE(
            scalar(QStringLiteral("select ") + column + QStringLiteral(" from instituicoes where codigo = ?"),
                   {codigo})
                .toString(),
            stored);
    }

    // The apostrophe is replaced both while typing and on paste, and the replaced text is what
    // gets stored.
    void anApostropheInTheNamesBecomesTheAcuteAccent() {
        // Empty legal name and document, so the name fields are filled only by the typing and
        // pasting below.
        typeNew(QStringLiteral("50"), QString(), QString());
        QLineEdit* razao = edit(cad(), QStringLiteral("DBEdit1"));
        razao->clear();
        QTest::keyClicks(razao, QStringLiteral("Escola D'Ávila"));
        QCOMPARE(razao->text(), QStringLiteral("Escola D´Ávila"));
        QLineEdit* nome = edit(cad(), QStringLiteral("DBEdit2"));
        nome->clear();
        // Puts the text on the system clipboard, so paste() goes through the same path as a user's
        // paste.
        QGuiApplication::clipboard()->setText(QStringLiteral("Sant'Ana"));
        nome->paste();
        QCOMPARE(nome->text(), QStringLiteral("Sant´Ana"));
        cad().Button1Click();
        QSqlQuery row = db().exec(QStringLiteral("select razao, nome from instituicoes where codigo = 50"));
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), QStringLiteral("Escola D\u00B4\u00C1vila"));
        QCOMPARE(row.value(1).toString(), QStringLiteral("Sant\u00B4Ana"));
    }

    void theListSortsByTheLastClickedTitleFirst() {
        // Leaves only these three rows, so every order below is fully determined.
        semInstituicoes();
        insere(3, QStringLiteral("Beta"), QStringLiteral("A"));
        insere(1, QStringLiteral("Beta"), QStringLiteral("C"));
        insere(2, QStringLiteral("Alfa"), QStringLiteral("B"));
        mostra();
        // The default order is by nome (A, B, C), giving codes 3, 2, 1.
        QCOMPARE(codes(), QList<int>({3, 2, 1})); // by nome
        clickTitle(QStringLiteral("codigo"));
        QCOMPARE(codes(), QList<int>({1, 2, 3}));
        clickTitle(QStringLiteral("razao"));
        // The last clicked title leads and the earlier one breaks ties. Alfa has code 2; the two
        // Betas follow by code, 1 then 3.
        QCOMPARE(lista().sortFields(), QStringList({"razao", "codigo"}));
        QCOMPARE(codes(), QList<int>({2, 1, 3}));
        // Closing forgets the sort.
        lista().close();
        mostra();
        QCOMPARE(lista().sortFields(), QStringList());
        QCOMPARE(codes(), QList<int>({3, 2, 1}));
    }

    void theReportsMenuIsFilledOnShow() {
        QStringList filled;
        // The hook is static, so it is reset right after the show below. Otherwise a later show
        // would call a lambda holding a reference to this test's local list.
        ListWindow::loadReportsMenu = [&filled](QMenu& menu, const QString& registry) {
            menu.clear();
            menu.addAction(registry);
            filled << menu.objectName();
        };
        mostra();
        ListWindow::loadReportsMenu = nullptr;
        // Called once for this show, with the list's own menu, whose object name is
        // MenuInstituicoes.
        QCOMPARE(filled, QStringList{"MenuInstituicoes"});
        QCOMPARE(lista().reportsMenu()->title(), QStringLiteral("Relatórios"));
        QCOMPARE(lista().reportsMenu()->actions().size(), 1);
    }

    void aDigitTypedInTheGridLocatesAndEscClosesTheBoxFirst() {
        mostra();
        // The digit opens FrmLocReg holding it and moves the list to the row whose codigo is 2.
        QTest::keyClick(lista().grid(), Qt::Key_2);
        auto& box = windows().get<TFrmLocReg>(QStringLiteral("FrmLocReg"));
        QVERIFY(box.isVisible());
        QCOMPARE(box.Edit1->text(), QStringLiteral("2"));
        QCOMPARE(lista().currentValue(QStringLiteral("codigo")).toInt(), 2);
        // The first Esc closes only the search box and the second closes the list. The box is left
        // without a parent widget.
        QTest::keyClick(lista().grid(), Qt::Key_Escape);
        QVERIFY(!box.isVisible());
        QVERIFY(lista().isVisible());
        QTest::keyClick(lista().grid(), Qt::Key_Escape);
        QVERIFY(!lista().isVisible());
        QVERIFY(box.parentWidget() == nullptr);
    }

    // Code 1 is the row stored by the sort test with razao Beta and nome C. The question quotes
    // the nome, and the panel signal carries the razao.
    void f4SelectsTheCurrentRowsInstitution() {
        mostra();
        const qint64 id = scalar(QStringLiteral("select id from instituicoes where codigo = 1")).toLongLong();
        lista().grid()->selectRow(rowOf(id));
        QSignalSpy painel(&lista(), &TFrmInstituicoes::instituicaoSelecionada);
        DM1::IDInstituicao = 0;
        // Answering No leaves the current institution unchanged and emits no signal.
        ui_->answer(UiService::Resposta::Nao);
        QTest::keyClick(lista().grid(), Qt::Key_F4);
        QCOMPARE(DM1::IDInstituicao, 0);
        QCOMPARE(painel.count(), 0);
        ui_->answer(UiService::Resposta::Sim);
        QTest::keyClick(lista().grid(), Qt::Key_F4);
        QCOMPARE(ui_->lastMessage().text, QStringLiteral("Confirma a seleção da instituição \"C\"?"));
        QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Confirmação"));
        QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Sim);
        QCOMPARE(DM1::IDInstituicao, int(id));
        QCOMPARE(painel.count(), 1);
        QCOMPARE(painel.first().first().toString(), QStringLiteral("Instituição: Beta"));
    }

    // Binds the user to code 1. Choosing code 2 is refused with a message and no question, while
    // its own institution can still be chosen.
    void f4IsRefusedToAUserBoundToAnotherInstitution() {
        const qint64 propria =
            scalar(QStringLiteral("select id from instituicoes where codigo = 1")).toLongLong();
        const qint64 outra =
            scalar(QStringLiteral("select id from instituicoes where codigo = 2")).toLongLong();
        db().exec(QStringLiteral("update usuarios set idinstituicao = ? where id = ?"),
                  {propria, DM1::IDUsuario});
        DM1::IDInstituicao = int(propria);
        mostra();
        lista().grid()->selectRow(rowOf(outra));
        lista().ToolButton4Click();
        QCOMPARE(ui_->texts(), QStringList{TFrmInstituicoes::InstituicaoNaoPermitida});
        QCOMPARE(DM1::IDInstituicao, int(propria));
        // Its own institution can still be chosen.
        lista().grid()->selectRow(rowOf(propria));
        ui_->answer(UiService::Resposta::Sim);
        lista().ToolButton4Click();
        QCOMPARE(DM1::IDInstituicao, int(propria));
        // One refusal plus one confirmation question: choosing the user's own institution still
        // asks.
        QCOMPARE(ui_->messages().size(), 2);
    }

    void deletingTheCurrentInstitutionLeavesNoneCurrent() {
        // Turns on the password confirmation, so a delete asks the question and then opens
        // FrmConfirmaSenha.
        DM1::ConfirmaAcao = true;
        const qint64 id = scalar(QStringLiteral("select id from instituicoes where codigo = 1")).toLongLong();
        DM1::IDInstituicao = int(id);
        mostra();
        lista().grid()->selectRow(rowOf(id));
        QSignalSpy painel(&lista(), &TFrmInstituicoes::instituicaoSelecionada);
        ui_->answer(UiService::Resposta::Sim);
        // This handler only checks the window's name and leaves its result as it is. The delete
        // does not go through, and the row stays active and current.
        ui_->onModal(checked(
            [](QDialog& dialog) { QCOMPARE(dialog.objectName(), QStringLiteral("FrmConfirmaSenha")); }));
        lista().ToolButton3Click();
        QCOMPARE(scalar(QStringLiteral("select status from instituicoes where id = ?"), {id}).toInt(), 1);
        QCOMPARE(DM1::IDInstituicao, int(id));

        ui_->clear();
        ui_->answer(UiService::Resposta::Sim);
        ui_->onModal([](QDialog&) -> int {
            DM1::Cancelou = false; // the password was confirmed
            return 1;
        });
        lista().ToolButton3Click();
        // The question comes first, then the password.
        QCOMPARE(ui_->messages().size(), 2);
        QCOMPARE(ui_->messages().at(0).text, QStringLiteral("Confirma a exclusão da instituição \"C\"?"));
        QCOMPARE(ui_->messages().at(0).defaultButton, UiService::Resposta::Sim);
        // The second recorded entry is the password window, opened as a modal.
        QCOMPARE(ui_->messages().at(1).kind, ScriptedUiService::Kind::Modal);
        QCOMPARE(scalar(QStringLiteral("select status from instituicoes where id = ?"), {id}).toInt(), 0);
        QCOMPARE(lastAudit(), QStringLiteral("Excluiu instituição [C]"));
        // Deleting the current institution clears it and emits the signal with empty text, and the
        // row leaves the list.
        QCOMPARE(DM1::IDInstituicao, 0);
        QCOMPARE(painel.count(), 1);
        QCOMPARE(painel.first().first().toString(), QString());
        QCOMPARE(rowOf(id), -1);
        // Institution-bound windows refuse new rows until another institution is selected.
        ui_->clear();
        auto& usuarios = windows().get<TFrmUsuarios>(QStringLiteral("FrmUsuarios"));
        usuarios.show();
        usuarios.ToolButton1Click();
        QCOMPARE(ui_->texts(),
                 QStringList{"É necessário definir uma instituição ativa antes de fazer novos cadastros!"});
    }

    void f4OnAnEmptyListDoesNothing() {
        // Deactivates every institution, so the list opens empty. Both the F4 key and the button
        // then do nothing.
        db().exec(QStringLiteral("update instituicoes set status = 0"));
        DM1::IDInstituicao = 0;
        mostra();
        QVERIFY(!lista().hasRows());
        QSignalSpy painel(&lista(), &TFrmInstituicoes::instituicaoSelecionada);
        QTest::keyClick(lista().grid(), Qt::Key_F4);
        lista().ToolButton4Click();
        QCOMPARE(ui_->messages().size(), 0);
        QCOMPARE(painel.count(), 0);
        QCOMPARE(DM1::IDInstituicao, 0);
        QCOMPARE(DM1::IDRef, qint64(0));
    }

    void aQuickAddTakesTheSavedInstitutionOnly() {
        // janela returns the registered instance, which initTestCase created as a
        // JanelaComInstituicao.
        auto& janela = static_cast<JanelaComInstituicao&>(windows().janela(QStringLiteral("FrmTeste")));
        const qint64 antes = insere(80, QStringLiteral("Instituição anterior"), QStringLiteral("Anterior"));
        DM1::IDInstituicao = int(antes);
        janela.editor().openEmpty();
        // Set on the editor, so Edit1 shows the name that the look-up reads for this id.
        janela.editor().setValue(QStringLiteral("idinstituicao"), antes);
        janela.show();
        QCOMPARE(janela.Edit1->text(), QStringLiteral("Instituição anterior"));

        const int total = scalar(QStringLiteral("select count(*) from instituicoes")).toInt();
        ui_->onModal(checked([this](QDialog& dialog) {
            edit(dialog, QStringLiteral("DBEdit1"))->setText(QStringLiteral("Desistida"));
            // Button2Click leaves without saving. The look-up must keep its earlier value and no
            // row may be added.
            cad().Button2Click();
        }));
        janela.SpeedButton2->click();
        QVERIFY(DM1::Cancelou);
        QCOMPARE(janela.editor().value(QStringLiteral("idinstituicao")).toLongLong(), antes);
        QCOMPARE(janela.Edit1->text(), QStringLiteral("Instituição anterior"));
        QCOMPARE(scalar(QStringLiteral("select count(*) from instituicoes")).toInt(), total);

        ui_->onModal(checked([this](QDialog& dialog) {
            edit(dialog, QStringLiteral("DBEdit1"))->setText(QStringLiteral("Nova escola"));
            // Saving puts the new row's id into idinstituicao and its razao into Edit1.
            cad().Button1Click();
        }));
        janela.SpeedButton2->click();
        QVERIFY(!DM1::Cancelou);
        const qint64 nova =
            scalar(QStringLiteral("select id from instituicoes where razao = 'Nova escola'")).toLongLong();
        QCOMPARE(janela.editor().value(QStringLiteral("idinstituicao")).toLongLong(), nova);
        QCOMPARE(janela.Edit1->text(), QStringLiteral("Nova escola"));
    }

    void twoTerminalsSavingAtOnceEachKeepTheirOwnRow() {
        DM1::IDInstituicao =
            int(scalar(QStringLiteral("select first 1 id from instituicoes where status = 1")).toLongLong());
        // Terminal B has written its institution and not committed yet when terminal A saves.
        Database outro(QStringLiteral("terminalB"));
        outro.open(base_.embedded());
        RecordEditor terminalB(outro, QStringLiteral("instituicoes"));
        terminalB.openEmpty();
        terminalB.setValue(QStringLiteral("codigo"), 900);
        terminalB.setValue(QStringLiteral("razao"), QStringLiteral("Terminal B"));
        outro.beginTransaction();
        // The insert stays uncommitted until after terminal A saves, so A's save runs while B's
        // row is still pending.
        const qint64 idB = terminalB.post();

        ui_->onModal(checked([this](QDialog& dialog) {
            edit(dialog, QStringLiteral("DBEdit1"))->setText(QStringLiteral("Terminal A"));
            cad().Button1Click();
        }));
        mostra();
        // New on the list opens the edit window, and the queued handler saves it from inside. The
        // commit comes only afterwards.
        lista().ToolButton1Click();
        outro.commit();
        const qint64 idA = cad().editor().id();

        QVERIFY(idA != idB);
        QCOMPARE(cad().editor().value(QStringLiteral("razao")).toString(), QStringLiteral("Terminal A"));
        QCOMPARE(terminalB.value(QStringLiteral("razao")).toString(), QStringLiteral("Terminal B"));
        QCOMPARE(scalar(QStringLiteral("select razao from instituicoes where id = ?"), {idA}).toString(),
                 QStringLiteral("Terminal A"));
        QCOMPARE(scalar(QStringLiteral("select razao from instituicoes where id = ?"), {idB}).toString(),
                 QStringLiteral("Terminal B"));
        // After saving, the list ends on A's row, not B's.
        QCOMPARE(lista().currentId(), idA);

        // Another terminal's row already holds a higher id than the one this save gets (as when it was
        // committed between this insert and a read-back): the window still ends on its own row.
        outro.exec(QStringLiteral(
            "insert into instituicoes (id, codigo, razao) values (1000000, 901, 'Terminal C')"));
        ui_->onModal(checked([this](QDialog& dialog) {
            edit(dialog, QStringLiteral("DBEdit1"))->setText(QStringLiteral("Terminal A de novo"));
            cad().Button1Click();
        }));
        lista().ToolButton1Click();
        // The assertion rules out the save landing on Terminal C's higher id; the editor and the
        // list keep the row this save created.
        QVERIFY(cad().editor().id() < 1000000);
        QCOMPARE(cad().editor().value(QStringLiteral("razao")).toString(),
                 QStringLiteral("Terminal A de novo"));
        QCOMPARE(lista().currentValue(QStringLiteral("razao")).toString(),
                 QStringLiteral("Terminal A de novo"));
    }

private:
    // Removed with its contents when the test object is destroyed; initTestCase points Caminho at
    // it.
    QTemporaryDir folder_;
    // Gives initTestCase the embedded database, and gives the two-terminal test the same database
    // for its second connection.
    TestDatabase base_;
    TDM dm_;
    // Replaced in init before every test.
    ScriptedUiService* ui_ = nullptr;
};

// Creates the application object the widgets need and runs the private slots in declaration order.
// The .moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestInstituicoes)
#include "tst_Instituicoes.moc"
