/*
 * Drives the list and edit windows for positions (cargos) against an embedded test database, with
 * a scripted UI service that answers message boxes and runs queued handlers for modal windows.
 * initTestCase opens the database, inserts the logged-in user with a hashed password, two
 * institutions and a salary level, and registers the windows by name. init reinstalls the scripted
 * service and grants every permission before each test. QtTest runs the test slots in declaration
 * order and they share rows: "Motorista" and "Almoxarife" from the first test and "Vigia" from the
 * second are looked up by later ones, so moving or running a test alone changes what it finds.
 * Each test queues answers or modal handlers, then presses a toolbar button and reads tipo_cargo
 * and the acessos audit table back directly.
 */
#include "core/app/DM.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/dialogs/FrmLocReg.h"
#include "core/security/SenhaUsuario.h"
#include "core/ui/WindowRegistry.h"
#include "registries/FrmCadCargo.h"
#include "registries/FrmCargos.h"
#include "tests/support/Acessos.h"
#include "tests/support/ErroParaUsuario.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

class TestCargos : public QObject {
    Q_OBJECT

private:
    // Every helper goes through the data module's connection, so the windows under test and the
    // assertions read and write through one connection.
    Database& db() { return DM->ZConnection1; }
    WindowRegistry& windows() { return WindowRegistry::instance(); }
    // Windows are fetched by the names they were registered under in initTestCase.
    TFrmCargos& lista() { return windows().get<TFrmCargos>(QStringLiteral("FrmCargos")); }
    TFrmCadCargo& cad() { return windows().get<TFrmCadCargo>(QStringLiteral("FrmCadCargo")); }
    QLineEdit* edit(const QString& name) { return cad().findChild<QLineEdit*>(name); }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    int audits() { return scalar(QStringLiteral("select count(*) from acessos")).toInt(); }
    QString lastAudit() {
        // Firebird's "first 1" with a descending id gives the newest audit row.
        return scalar(QStringLiteral("select first 1 descricao from acessos order by id desc")).toString();
    }
    // Creates an institution whose name fields derive from its code, for example 2 gives razao
    // "Instituição 2" and nome "I2", and returns the generated id.
    qint64 instituicao(int codigo) {
        return scalar(
                   QStringLiteral(
                       "insert into instituicoes (codigo, razao, nome) values (?, ?, ?) returning id"),
                   {codigo, QStringLiteral("Instituição %1").arg(codigo), QStringLiteral("I%1").arg(codigo)})
            .toLongLong();
    }
    // With the default empty QVariant the position gets no salary level, as "Almoxarife" does in
    // the first test.
    qint64 cargo(qint64 inst, const QString& descricao, const QVariant& nivel = {}) {
        return scalar(
                   QStringLiteral("insert into tipo_cargo (idinstituicao, descricao, idnivelsalarial) values "
                                  "(?, ?, ?) returning id"),
                   {inst, descricao, nivel})
            .toLongLong();
    }
    // Counts only inside one institution, so a description that also exists elsewhere does not
    // inflate the result.
    int count(qint64 inst, const QString& descricao) {
        return scalar(QStringLiteral(
                          "select count(*) from tipo_cargo where idinstituicao = ? and descricao = ?"),
                      {inst, descricao})
            .toInt();
    }
    // Reads the descriptions in the list model's row order, so comparing against a fixed list also
    // checks the sort order.
    QStringList names() {
        QStringList list;
        for (int row = 0; row < lista().list().rowCount(); ++row)
            list << lista().list().value(row, QStringLiteral("descricao")).toString();
        return list;
    }
    void selectRow(const QString& descricao) {
        lista().grid()->selectRow(lista().list().locate(QStringLiteral("descricao"), descricao));
    }
    // Grants or revokes every permission for the logged-in user in the current module.
    void grantAll(bool granted) { ConcedeTudo(db(), DM1::IDUsuario, DM1::Modulo, granted); }
    // The edit window gets this description and is confirmed.
    void typeAndConfirm(const QString& texto) {
        // The handler runs when the edit window opens modally, and its return value is taken as
        // the modal's result.
        ui_->onModal([this, texto](QDialog& dialog) {
            edit(QStringLiteral("DBEdit1"))->setText(texto);
            cad().Button1Click();
            return dialog.result();
        });
    }

private Q_SLOTS:
    void initTestCase() {
        // The program's working path points at the temporary folder and ends with a slash.
        DM1::Caminho = folder_.path() + QLatin1Char('/');
        DM1::Modulo = QStringLiteral("MIREL");
        db().open(base_.embedded());
        // The password is stored through SenhaUsuario::Gera; the deletion test later types
        // "segredo" as the right password and "errada" as a wrong one.
        DM1::IDUsuario =
            scalar(QStringLiteral("insert into usuarios (modulo, usuario, nome, senha, idinstituicao) values "
                                  "('MIREL', 'admin', 'Administrador', ?, 0) returning id"),
                   {SenhaUsuario::Gera(QStringLiteral("segredo"))})
                .toInt();
        DM1::NomeUsuario = QStringLiteral("admin");
        // propria_ becomes the current institution in init; outra_ only holds a position that the
        // list must leave out.
        propria_ = instituicao(1);
        outra_ = instituicao(2);
        // The salary level belongs to the current institution, and its description "Nível I" is
        // what the list and the edit window are expected to show.
        nivel_ =
            scalar(QStringLiteral("insert into niveis_salariais (idinstituicao, descricao, valor) values "
                                  "(?, 'Nível I', 1500.00) returning id"),
                   {propria_})
                .toLongLong();
        // The password dialog and the locate window are registered as well, since deleting with
        // confirmation and typing in the grid go through them.
        windows().registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
        windows().registra<TFrmLocReg>(QStringLiteral("FrmLocReg"));
        windows().registra<TFrmCadCargo>(QStringLiteral("FrmCadCargo"));
        windows().registra<TFrmCargos>(QStringLiteral("FrmCargos"));
    }
    void init() {
        ui_ = &ScriptedUiService::install();
        // Deleting asks for the password only when ConfirmaAcao is set, so it stays off except in
        // the deletion test.
        DM1::ConfirmaAcao = false;
        // The generated id is narrowed to the int that DM1::IDInstituicao holds.
        DM1::IDInstituicao = int(propria_);
        grantAll(true);
    }
    void cleanup() {
        for (const QString& name : {QStringLiteral("FrmCadCargo"), QStringLiteral("FrmCargos")})
            windows().janela(name).hide();
        // Fails the test when a queued answer or modal handler was never consumed, that is, when
        // the code did not ask what the test expected it to ask.
        QCOMPARE(ui_->pending(), 0);
    }
    void cleanupTestCase() { windows().destroiTodas(); }

    // "Contador" belongs to the other institution, so only two names appear, sorted by
    // description: "Almoxarife" before "Motorista".
    void theListShowsTheCurrentInstitutionsPositionsByName() {
        cargo(propria_, QStringLiteral("Motorista"), nivel_);
        cargo(propria_, QStringLiteral("Almoxarife"));
        cargo(outra_, QStringLiteral("Contador"));
        lista().show();
        QCOMPARE(lista().windowTitle(), QStringLiteral("Cargos"));
        QCOMPARE(lista().reportsMenu()->objectName(), QStringLiteral("MenuCargos"));
        QCOMPARE(names(), QStringList({"Almoxarife", "Motorista"}));
        selectRow(QStringLiteral("Motorista"));
        // The list carries the salary level's description rather than its id, joined from
        // niveis_salariais.
        QCOMPARE(lista().currentValue(QStringLiteral("nivelsalarial")).toString(), QStringLiteral("Nível I"));
        QCOMPARE(lista()
                     .list()
                     .headerData(lista().list().fieldIndex(QStringLiteral("nivelsalarial")), Qt::Horizontal)
                     .toString(),
                 QStringLiteral("Nível salarial"));
        // No sorting by the titles, no type-to-locate box.
        QHeaderView* header = lista().grid()->horizontalHeader();
        const int logical = lista().list().fieldIndex(QStringLiteral("nivelsalarial"));
        // Clicks 5 pixels into the salary-level column's header; the sort field list must stay
        // empty and the row order must not change.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(logical) + 5, header->height() / 2));
        QCOMPARE(lista().sortFields(), QStringList());
        QCOMPARE(names(), QStringList({"Almoxarife", "Motorista"}));
        // Typing a letter on the grid must leave the locate window hidden.
        QTest::keyClick(lista().grid(), Qt::Key_M);
        QVERIFY(!windows().get<TFrmLocReg>(QStringLiteral("FrmLocReg")).isVisible());
    }

    void newNeedsACurrentInstitution() {
        // An institution id of 0 counts as no active institution, so "new" shows only the warning.
        DM1::IDInstituicao = 0;
        lista().show();
        lista().ToolButton1Click();
        QCOMPARE(ui_->texts(),
                 QStringList{"É necessário definir uma instituição ativa antes de fazer novos cadastros!"});
    }

    // The "Vigia" saved here is used by the checks, permission and deletion tests that follow.
    void aNewPositionBelongsToTheCurrentInstitution() {
        lista().show();
        ui_->onModal([this](QDialog& dialog) {
            // The salary level is shown only: its box and buttons are disabled, and empty for a new one.
            if (!edit(QStringLiteral("Edit1"))->text().isEmpty() ||
                edit(QStringLiteral("Edit1"))->isEnabled() ||
                cad().findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->isEnabled() ||
                cad().findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->isEnabled())
                return -1;
            edit(QStringLiteral("DBEdit1"))->setText(QStringLiteral("Vigia"));
            cad().Button1Click();
            return dialog.result();
        });
        // Cancelou is set beforehand so that the assertion proves a successful save clears it.
        DM1::Cancelou = true;
        lista().ToolButton1Click();
        QVERIFY(!DM1::Cancelou);
        // The first recorded message is the modal edit window, identified by its object name.
        QCOMPARE(ui_->messages().at(0).text, QStringLiteral("FrmCadCargo"));
        QCOMPARE(count(propria_, QStringLiteral("Vigia")), 1);
        QCOMPARE(lista().currentValue(QStringLiteral("descricao")).toString(), QStringLiteral("Vigia"));
        QCOMPARE(lastAudit(),
                 QStringLiteral("Cadastrou registro na tabela \"Tipo_Cargo\" [Cadastro de tipos de "
                                "cargo - Vigia]"));
    }

    // Relies on "Motorista" from the first test, which holds nivel_; the rename must keep its
    // salary level.
    void aChangedPositionShowsItsSalaryLevel() {
        lista().show();
        selectRow(QStringLiteral("Motorista"));
        ui_->onModal([this](QDialog& dialog) {
            if (edit(QStringLiteral("Edit1"))->text() != QStringLiteral("Nível I"))
                return -1;
            edit(QStringLiteral("DBEdit1"))->setText(QStringLiteral("Motorista de ônibus"));
            cad().Button1Click();
            return dialog.result();
        });
        lista().ToolButton2Click();
        QCOMPARE(count(propria_, QStringLiteral("Motorista de ônibus")), 1);
        QCOMPARE(scalar(QStringLiteral("select idnivelsalarial from tipo_cargo where descricao = ?"),
                        {QStringLiteral("Motorista de ônibus")})
                     .toLongLong(),
                 nivel_);
        QVERIFY(lastAudit().startsWith(QStringLiteral("Alterou registro da tabela \"Tipo_Cargo\"")));
    }

    // The rows run in order against shared data. "blank" is two spaces, so the description is
    // trimmed before the check. "renamed to its own" passes because the duplicate check leaves out
    // the row being edited. "Contador" exists only in the other institution. The last two rows
    // each add a position that stays for later tests.
    void checks_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("change"); // renames "Almoxarife" instead of adding a position
        QTest::addColumn<QString>("message");
        QTest::newRow("blank") << "  " << false << "Informe a descrição do cargo!";
        QTest::newRow("taken") << "Almoxarife" << false
                               << "Já existe um cargo cadastrado com esta mesma descrição!";
        QTest::newRow("renamed to another's")
            << "Vigia" << true << "Já existe um cargo cadastrado com esta mesma descrição!";
        QTest::newRow("renamed to its own") << "Almoxarife" << true << "";
        QTest::newRow("another institution's") << "Contador" << false << "";
        QTest::newRow("apostrophe") << "Auxiliar d'obras" << false << "";
    }
    void checks() {
        QFETCH(QString, typed);
        QFETCH(bool, change);
        QFETCH(QString, message);
        lista().show();
        // The total covers every institution, so a refused save must not add a row anywhere.
        const int before = scalar(QStringLiteral("select count(*) from tipo_cargo")).toInt();
        const int auditsBefore = audits();
        typeAndConfirm(typed);
        // A refused save is expected to leave Cancelou set to true.
        DM1::Cancelou = true;
        if (change) {
            selectRow(QStringLiteral("Almoxarife"));
            lista().ToolButton2Click();
        } else {
            lista().ToolButton1Click();
        }
        // A refusal shows exactly one message, writes no row and no audit entry, and leaves
        // "Almoxarife" untouched even when it was being renamed.
        if (!message.isEmpty()) {
            QCOMPARE(ui_->texts(), QStringList{message});
            QVERIFY(DM1::Cancelou);
            QCOMPARE(scalar(QStringLiteral("select count(*) from tipo_cargo")).toInt(), before);
            QCOMPARE(count(propria_, QStringLiteral("Almoxarife")), 1);
            QCOMPARE(audits(), auditsBefore);
            return;
        }
        QCOMPARE(ui_->texts(), QStringList());
        QVERIFY(!DM1::Cancelou);
        // For a "change" row the typed text is "Almoxarife" itself, so it still counts once and
        // the total stays the same.
        QCOMPARE(count(propria_, typed), 1);
        QCOMPARE(scalar(QStringLiteral("select count(*) from tipo_cargo")).toInt(),
                 change ? before : before + 1);
    }

    void aUserWithoutTheGrantIsRefusedAllThree() {
        grantAll(false);
        lista().show();
        selectRow(QStringLiteral("Vigia"));
        const int before = audits();
        lista().ToolButton1Click();
        lista().ToolButton2Click();
        lista().ToolButton3Click();
        // Each of the three buttons is refused separately, so the same text appears three times.
        QCOMPARE(ui_->texts(), QStringList(3, QStringLiteral("Você não tem acesso a esta função!")));
        // Three messages in all means neither the edit window nor the deletion question was shown.
        QCOMPARE(ui_->messages().size(), 3); // no edit window, no question
        QCOMPARE(count(propria_, QStringLiteral("Vigia")), 1);
        QCOMPARE(audits(), before);
    }

    void deletingAsksTheQuestionThenThePassword() {
        // With ConfirmaAcao set, a "Sim" to the question is followed by the password window, which
        // DigitaSenha fills in.
        DM1::ConfirmaAcao = true;
        lista().show();
        selectRow(QStringLiteral("Vigia"));
        const int before = audits();
        // No: the password is never asked.
        ui_->answer(UiService::Resposta::Nao);
        lista().ToolButton3Click();
        // Only the question was recorded, with no password window.
        QCOMPARE(ui_->messages().size(), 1);
        QCOMPARE(ui_->lastMessage().text, QStringLiteral("Confirma a exclusão do cargo \"Vigia\"?"));
        QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Sim);
        // A wrong password: the position stays and no audit row is written.
        ui_->answer(UiService::Resposta::Sim);
        ui_->onModal(DigitaSenha(QStringLiteral("errada")));
        lista().ToolButton3Click();
        QCOMPARE(ui_->texts().last(), QStringLiteral("A senha do usuário não confere!"));
        QCOMPARE(count(propria_, QStringLiteral("Vigia")), 1);
        QCOMPARE(audits(), before);
        // The right one: deleted outright, with its audit row.
        ui_->answer(UiService::Resposta::Sim);
        ui_->onModal(DigitaSenha(QStringLiteral("segredo")));
        lista().ToolButton3Click();
        // The accepted deletion removes the row, adds exactly one audit entry and drops the row
        // from the list.
        QCOMPARE(count(propria_, QStringLiteral("Vigia")), 0);
        QCOMPARE(lastAudit(), QStringLiteral("Excluiu tipo de cargo [Vigia]"));
        QCOMPARE(audits(), before + 1);
        QVERIFY(!names().contains(QStringLiteral("Vigia")));
    }

    void aPositionThatEmployeesHoldIsNotDeleted() {
        // The employee's idtipocargo refers to "Porteiro", which is what makes the database refuse
        // the deletion.
        const qint64 id = cargo(propria_, QStringLiteral("Porteiro"));
        db().exec(QStringLiteral("insert into funcionarios (idinstituicao, codigo, nome, idtipocargo) values "
                                 "(?, 1, 'José', ?)"),
                  {propria_, id});
        lista().show();
        selectRow(QStringLiteral("Porteiro"));
        const int before = audits();
        // ConfirmaAcao is off here, so answering "Sim" to the question leads straight to the
        // deletion.
        ui_->answer(UiService::Resposta::Sim);
        // The database refuses; its error goes to the application's error handler, which shows it even
        // where the program only logs its errors, and the audit row that came before the removal goes
        // with it.
        QVERIFY(RecusadoParaUsuario([this] { lista().ToolButton3Click(); }));
        // The refused deletion leaves the position and the audit count as they were.
        QCOMPARE(count(propria_, QStringLiteral("Porteiro")), 1);
        QCOMPARE(audits(), before);
    }

private:
    // Members are constructed in declaration order: the temporary folder, then the test database,
    // then the data module.
    QTemporaryDir folder_;
    TestDatabase base_;
    TDM dm_;
    // Points at the service installed anew in each init.
    ScriptedUiService* ui_ = nullptr;
    qint64 propria_ = 0;
    qint64 outra_ = 0;
    qint64 nivel_ = 0;
};

QTEST_MAIN(TestCargos)
#include "tst_Cargos.moc"
