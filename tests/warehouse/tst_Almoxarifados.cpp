/*
 * Exercises the stockroom list and edit windows and the main window's warehouse commands against
 * an embedded test database, with every dialog and question answered through a scripted UI
 * service. initTestCase opens the shared connection, creates an admin user holding every MIREL
 * access level and registers each window by name in the WindowRegistry singleton, so the same
 * window instances carry over from test to test. Before each test, init installs a fresh
 * ScriptedUiService, clears the warehouse tables and seeds one institution, department and
 * employee, whose ids go into inst_, dep_ and func_. After each test, cleanup hides the windows
 * and requires the scripted UI to have nothing left pending. OutroTerminal holds a posting open on
 * a second attachment so that a removal has to wait for it.
 */
#include "core/app/DM.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Funcoes.h"
#include "core/data/ListModel.h"
#include "core/data/LockingTransaction.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/dialogs/FrmLoc.h"
#include "core/dialogs/FrmLocReg.h"
#include "core/ui/WindowRegistry.h"
#include "registries/FrmCadInstituicao.h"
#include "registries/FrmInstituicoes.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"
#include "warehouse/Form1Mirel.h"
#include "warehouse/FrmAlmoxarifados.h"
#include "warehouse/FrmCadAlmoxarifado.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSemaphore>
#include <QThread>
#include <QToolButton>
#include <QtTest>

namespace {

// Another terminal on its own attachment, in a thread of its own: it posts one unit into a stockroom that
// holds none, keeps its transaction open until this process's removal of the stockroom waits for it, and
// then commits or rolls back.
class OutroTerminal : public QThread {
public:
    // Takes the connection settings by value and moves them in; nota and item are the ids of the
    // note and item whose line it inserts, and confirma decides whether commit is called at the
    // end.
    OutroTerminal(ConnectionSettings conexao, qint64 nota, qint64 item, bool confirma)
        : conexao_(std::move(conexao)), nota_(nota), item_(item), confirma_(confirma) {}
    // Released after the insert, or in the error path, so the test thread's tryAcquire returns
    // even when the insert itself fails.
    QSemaphore postou;
    // Stays empty on success; otherwise it holds the caught error's message or the timeout text,
    // and the test compares it with an empty string.
    QString falha;

protected:
    // The order is the point of the test: insert, signal the main thread, then poll until the
    // removal is seen blocked, and only then end the transaction. Committing before the removal
    // reached the database would test nothing about waiting.
    void run() override {
        try {
            // A Database of its own gives an attachment separate from DM->ZConnection1, so its
            // uncommitted row stays invisible to the main connection and can block it.
            Database db(QStringLiteral("outro terminal"));
            db.open(conexao_);
            LockingTransaction transacao(db);
            transacao.exec(
                QStringLiteral("insert into itens_nota_entrada (idnotaentrada, iditem, quantidade, "
                               "valor) values (?, ?, 1, 1)"),
                {nota_, item_});
            // Released only after exec returns, so the removal started by the test thread always
            // meets an uncommitted row.
            postou.release();
            // Even when the removal is never seen waiting, the transaction still ends as confirma
            // says, so the blocked connection is not left hanging.
            if (!removalWaits(db))
                falha = QStringLiteral("the removal never waited for the posting");
            if (confirma_)
                transacao.commit();
        } catch (const AppError& erro) {
            // Release here as well, so a failing open or insert ends the test's wait at once and
            // shows up as the failure text.
            falha = erro.message();
            postou.release();
        }
    }

private:
    // The other attachment's statement on the stockrooms is running: it waits for this transaction.
    static bool removalWaits(Database& db) {
        QDeadlineTimer prazo(10000);
        while (!prazo.hasExpired()) {
            if (db.scalar(QStringLiteral("select count(*) from mon$statements where mon$attachment_id <> "
                                         "current_connection and mon$state = 1 and mon$sql_text containing "
                                         "'almoxarifados set status'"))
                    .toInt() > 0)
                return true;
            QThread::msleep(20);
        }
        return false;
    }

    ConnectionSettings conexao_;
    qint64 nota_;
    qint64 item_;
    bool confirma_;
};

} // namespace

// The stockroom list and edit windows, and the warehouse commands of the main window.
class TestAlmoxarifados : public QObject {
    Q_OBJECT

private:
    // The data module's connection, which the windows also use, so rows seeded here are the rows
    // they read.
    Database& db() { return DM->ZConnection1; }
    WindowRegistry& windows() { return WindowRegistry::instance(); }
    // Windows are looked up by the name they were registered under in initTestCase, so each call
    // returns the same instance.
    TFrmAlmoxarifados& lista() {
        return windows().get<TFrmAlmoxarifados>(QStringLiteral("FrmAlmoxarifados"));
    }
    TFrmCadAlmoxarifado& cad() {
        return windows().get<TFrmCadAlmoxarifado>(QStringLiteral("FrmCadAlmoxarifado"));
    }
    // findChild returns nullptr when no child has that name; callers dereference the result
    // directly.
    QLineEdit* edit(const QString& name) { return cad().findChild<QLineEdit*>(name); }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    // Meant for "insert ... returning id" statements: their single returned value is the new row's
    // id.
    qint64 insere(const QString& sql, const QVariantList& params) { return scalar(sql, params).toLongLong(); }
    // The company name is the short name with " S/A" appended; a status of 1 marks the row active
    // and 0 inactive, as presets and the deletion checks use them.
    qint64 instituicao(int codigo, const QString& nome, int status = 1) {
        return insere(
            QStringLiteral("insert into instituicoes (codigo, razao, nome, status) values (?, ?, ?, ?) "
                           "returning id"),
            {codigo, nome + QStringLiteral(" S/A"), nome, status});
    }
    qint64 departamento(qint64 inst, const QString& descricao, int status = 1) {
        return insere(
            QStringLiteral("insert into departamentos (idinstituicao, descricao, status) values (?, ?, ?) "
                           "returning id"),
            {inst, descricao, status});
    }
    qint64 funcionario(qint64 inst, const QString& nome, int status = 1) {
        return insere(
            QStringLiteral("insert into funcionarios (idinstituicao, nome, status) values (?, ?, ?) "
                           "returning id"),
            {inst, nome, status});
    }
    // Each stockroom is linked to dep_ and func_, so this must run after base() has filled them.
    qint64 almoxarifado(qint64 inst, const QString& descricao) {
        return insere(QStringLiteral("insert into almoxarifados (idinstituicao, descricao, iddepartamento, "
                                     "idresponsavel) values (?, ?, ?, ?) returning id"),
                      {inst, descricao, dep_, func_});
    }
    // Rows that point at others go first (note lines before notes, stockrooms before departments
    // and employees, departments before institutions). Neither acessos nor usuarios is cleared, so
    // audit rows pile up across tests and audit checks read the latest row by id.
    void limpa() {
        for (const char* tabela : {"itens_nota_entrada", "notas_entrada", "saldo_item", "itens",
                                   "almoxarifados", "funcionarios", "departamentos", "instituicoes"})
            db().exec(QStringLiteral("delete from ") + QLatin1String(tabela));
    }
    // A plain institution with one department and one employee, current.
    void base() {
        limpa();
        inst_ = instituicao(1, QStringLiteral("Prefeitura"));
        dep_ = departamento(inst_, QStringLiteral("Obras"));
        func_ = funcionario(inst_, QStringLiteral("Ana"));
        // The new institution becomes the current one, which the windows use for presets,
        // filtering and their checks.
        DM1::IDInstituicao = int(inst_);
    }
    // The edit window on a new stockroom with its name typed.
    void novo(const QString& descricao) {
        // The editor is opened empty before the window is shown, and the name is typed into
        // DBEdit1 afterwards, as a user would type it.
        cad().editor().openEmpty();
        cad().show();
        edit(QStringLiteral("DBEdit1"))->setText(descricao);
    }
    // Wraps a handler body so that the modal's return value is whatever result the body left on
    // the dialog, for example after confirma, accept or reject.
    static ScriptedUiService::ModalHandler checked(std::function<void(QDialog&)> body) {
        return [body](QDialog& dialog) {
            body(dialog);
            return dialog.result();
        };
    }

private Q_SLOTS:
    void initTestCase() {
        // The temporary folder with a trailing slash, so paths can be built by appending file
        // names.
        DM1::Caminho = folder_.path() + QLatin1Char('/');
        DM1::Modulo = QStringLiteral("MIREL");
        db().open(base_.embedded());
        // The user is tied to institution 0 and, by the next statement, granted every MIREL access
        // level. Access checks therefore pass until a test deletes rows from niveis_acesso.
        DM1::IDUsuario =
            scalar(QStringLiteral("insert into usuarios (modulo, usuario, nome, idinstituicao) values "
                                  "('MIREL', 'admin', 'Administrador', 0) returning id"))
                .toInt();
        DM1::NomeUsuario = QStringLiteral("admin");
        db().exec(
            QStringLiteral("insert into niveis_acesso (modulo, idusuario, idnivelacesso) select 'MIREL', ?, "
                           "id from tipo_nivel_acesso where modulo = 'MIREL'"),
            {DM1::IDUsuario});
        windows().registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
        windows().registra<TFrmLoc>(QStringLiteral("FrmLoc"));
        windows().registra<TFrmLocReg>(QStringLiteral("FrmLocReg"));
        windows().registra<TFrmInstituicoes>(QStringLiteral("FrmInstituicoes"));
        windows().registra<TFrmCadInstituicao>(QStringLiteral("FrmCadInstituicao"));
        windows().registra<TFrmAlmoxarifados>(QStringLiteral("FrmAlmoxarifados"));
        windows().registra<TFrmCadAlmoxarifado>(QStringLiteral("FrmCadAlmoxarifado"));
        // A stand-in for the requisitions' window, which comes with its own issue.
        auto requisicoes = std::make_unique<QDialog>();
        // mainWindowCommands expects the first recorded message text to be this object name when
        // the window is opened modally.
        requisicoes->setObjectName(QStringLiteral("FrmRequisicoes"));
        windows().registra(QStringLiteral("FrmRequisicoes"), std::move(requisicoes));
        windows().registra<TForm1Mirel>(QStringLiteral("Form1"));
    }
    void init() {
        // A new scripted UI for each test, so answers and handlers left over from one test cannot
        // be consumed by the next.
        ui_ = &ScriptedUiService::install();
        // Off by default, so deletions ask no password unless a test turns it on.
        DM1::ConfirmaAcao = false;
        base();
    }
    void cleanup() {
        cad().hide();
        lista().hide();
        // Fails the test if a scripted answer or modal handler was set up but never consumed.
        QCOMPARE(ui_->pending(), 0);
    }
    void cleanupTestCase() { windows().destroiTodas(); }

    // With one active institution, department and employee in the whole database and no current
    // institution, a new stockroom starts with the three; with two departments, none is chosen.
    void presets() {
        instituicao(2, QStringLiteral("Antiga"), 0);
        departamento(inst_, QStringLiteral("Fechado"), 0);
        funcionario(inst_, QStringLiteral("Ex-funcionário"), 0);
        DM1::IDInstituicao = 0;
        novo(QString());
        QCOMPARE(cad().editor().value(QStringLiteral("idinstituicao")).toLongLong(), inst_);
        QCOMPARE(edit(QStringLiteral("Edit1"))->text(), QStringLiteral("Prefeitura"));
        QCOMPARE(edit(QStringLiteral("Edit2"))->text(), QStringLiteral("Obras"));
        QCOMPARE(edit(QStringLiteral("Edit3"))->text(), QStringLiteral("Ana"));
        QCOMPARE(cad().focusWidget(), edit(QStringLiteral("DBEdit1")));
        cad().hide();

        departamento(inst_, QStringLiteral("Saúde"));
        novo(QString());
        QVERIFY(cad().editor().value(QStringLiteral("iddepartamento")).isNull());
        QCOMPARE(edit(QStringLiteral("Edit2"))->text(), QString());
        QCOMPARE(edit(QStringLiteral("Edit3"))->text(), QStringLiteral("Ana"));
    }

    // The "no institution" row types the already taken name Central yet expects the institution
    // message, so that check runs before the duplicate check. The department and responsible rows
    // use Novo so the name checks pass. "saved" pads the name with spaces, and checks() then finds
    // 'Novo' stored, so the name is trimmed.
    void checks_data() {
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("vazio"); // column left empty after the presets
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no name") << "   "
                                 << ""
                                 << "Informe o nome / descrição do almoxarifado!"
                                 << "DBEdit1";
        QTest::newRow("no institution") << "Central"
                                        << "idinstituicao"
                                        << "Informe a instituição à qual esta ligada o almoxarifado!"
                                        << "Edit1";
        QTest::newRow("name taken")
            << "Central"
            << ""
            << "Já existe um outro almoxarifado cadastrado com este mesmo nome / descrição "
               "para esta instituição!"
            << "DBEdit1";
        QTest::newRow("no department") << "Novo"
                                       << "iddepartamento"
                                       << "Informe o departamento ao qual pertence o almoxarifado!"
                                       << "Edit2";
        QTest::newRow("no responsible") << "Novo"
                                        << "idresponsavel"
                                        << "Informe o responsável pelo almoxarifado!"
                                        << "Edit3";
        QTest::newRow("saved") << " Novo "
                               << ""
                               << ""
                               << "";
    }
    // Cancelou is set to true before the click, so only a save that succeeds can turn it false. On
    // a refusal the count of stockrooms must stay unchanged and focus must land on the field named
    // in the data row.
    void checks() {
        QFETCH(QString, descricao);
        QFETCH(QString, vazio);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // Always present, so that the "name taken" row has a clash in the same institution.
        almoxarifado(inst_, QStringLiteral("Central"));
        const int antes = scalar(QStringLiteral("select count(*) from almoxarifados")).toInt();
        novo(descricao);
        if (!vazio.isEmpty())
            cad().editor().setValue(vazio, QVariant());
        DM1::Cancelou = true;
        cad().Button1Click();
        if (message.isEmpty()) {
            QCOMPARE(ui_->texts(), QStringList());
            QVERIFY(!DM1::Cancelou);
            QCOMPARE(scalar(QStringLiteral(
                                "select count(*) from almoxarifados where descricao = 'Novo' and status = 1 "
                                "and iddepartamento = ? and idresponsavel = ?"),
                            {dep_, func_})
                         .toInt(),
                     1);
            // The audit row of a new stockroom names it as stored, after trimming.
            QCOMPARE(
                scalar(QStringLiteral("select first 1 descricao from acessos order by id desc")).toString(),
                QStringLiteral("Almoxarifado \"Novo\""));
            return;
        }
        QCOMPARE(ui_->texts(), QStringList{message});
        QVERIFY(DM1::Cancelou);
        QCOMPARE(cad().focusWidget()->objectName(), focus);
        QCOMPARE(scalar(QStringLiteral("select count(*) from almoxarifados")).toInt(), antes);
    }

    // Alike names: accepted in another institution, and in the same one once the first was deleted.
    void namesPerInstitution() {
        const qint64 outra = instituicao(2, QStringLiteral("Câmara"));
        almoxarifado(outra, QStringLiteral("Central"));
        novo(QStringLiteral("Central"));
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList());
        // Setting status to 0 is how a stockroom is deleted (see listAndDelete), so the duplicate
        // check ignores such rows.
        db().exec(QStringLiteral("update almoxarifados set status = 0 where idinstituicao = ?"), {inst_});
        novo(QStringLiteral("Central"));
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList());
        QCOMPARE(
            scalar(QStringLiteral("select count(*) from almoxarifados where descricao = 'Central'")).toInt(),
            3);

        // A name with an apostrophe is a name like another.
        novo(QStringLiteral("D'Ávila"));
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList());
        novo(QStringLiteral("D'Ávila"));
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList{TFrmCadAlmoxarifado::NomeEmUso});
        QVERIFY(cad().isVisible());
    }

    // The department and the responsible are chosen among the institution's, and not before it.
    void lookupsNeedTheInstitution() {
        const qint64 outra = instituicao(2, QStringLiteral("Câmara"));
        departamento(outra, QStringLiteral("Plenário"));
        novo(QStringLiteral("Central"));
        cad().editor().setValue(QStringLiteral("idinstituicao"), QVariant());
        cad().departamento().pick();
        cad().responsavel().pick(QStringLiteral("A"));
        QCOMPARE(
            ui_->texts(),
            (QStringList{"Informe a instituição à qual esta vinculada o almoxarifado antes de definir uma "
                         "departamento!",
                         "Informe a instituição à qual esta vinculada o almoxarifado antes de definir um "
                         "responsável!"}));
        QCOMPARE(cad().focusWidget(), edit(QStringLiteral("Edit1")));

        cad().editor().setValue(QStringLiteral("idinstituicao"), outra);
        ui_->onModal(checked([&](QDialog& dialog) {
            auto& loc = static_cast<TFrmLoc&>(dialog);
            QCOMPARE(loc.Parametros.value(0).toLongLong(), outra);
            QCOMPARE(loc.lista()->rowCount(), 1);
            loc.confirma();
        }));
        QVERIFY(cad().departamento().pick());
        QCOMPARE(edit(QStringLiteral("Edit2"))->text(), QStringLiteral("Plenário"));
    }

    // A change is audited as a new stockroom is: by its name as stored, not field by field.
    void aChangeIsAuditedByName() {
        const qint64 id = almoxarifado(inst_, QStringLiteral("Central"));
        // openById loads the row; edit() switches the editor into editing before the window is
        // shown.
        QVERIFY(cad().editor().openById(id));
        cad().editor().edit();
        cad().show();
        edit(QStringLiteral("DBEdit1"))->setText(QStringLiteral("Central Norte"));
        cad().Button1Click();
        QCOMPARE(scalar(QStringLiteral("select descricao from almoxarifados where id = ?"), {id}).toString(),
                 QStringLiteral("Central Norte"));
        QCOMPARE(scalar(QStringLiteral("select first 1 descricao from acessos order by id desc")).toString(),
                 QStringLiteral("Almoxarifado \"Central Norte\""));
    }

    // An institution without departments: the pick list says one must be registered first, the save
    // asking for it.
    void noDepartmentToPick() {
        const qint64 outra = instituicao(2, QStringLiteral("Câmara"));
        novo(QStringLiteral("Central"));
        cad().editor().setValue(QStringLiteral("idinstituicao"), outra);
        ui_->onModal(checked([](QDialog& dialog) { dialog.reject(); }));
        QVERIFY(!cad().departamento().pick());
        QCOMPARE(
            ui_->texts(),
            QStringList{"Não existem departamentos cadastrados para a instituição selecionada! Clique no "
                        "botão \"cadastrar departamento\" na tela de cadastro de almoxarifados antes de "
                        "definir o departamento"});
    }

    void listAndDelete() {
        const qint64 central = almoxarifado(inst_, QStringLiteral("Central"));
        const qint64 outra = instituicao(2, QStringLiteral("Câmara"));
        almoxarifado(outra, QStringLiteral("Plenário"));
        // Without a current institution the list shows every institution's stockrooms; New refuses.
        DM1::IDInstituicao = 0;
        // With no current institution, the list shows both institutions' stockrooms, and New
        // (ToolButton1) refuses.
        lista().show();
        QCOMPARE(lista().list().rowCount(), 2);
        lista().ToolButton1Click();
        QCOMPARE(
            ui_->texts(),
            QStringList{"Você deve selecionar uma instituição antes de cadastrar um novo almoxarifado!"});
        lista().hide();
        ui_->clear();
        DM1::IDInstituicao = int(inst_);
        // Showing the list again with inst_ current leaves only Central, which becomes the current
        // row and so DM1::IDAlmoxarifado.
        lista().show();
        QCOMPARE(lista().list().rowCount(), 1);
        QCOMPARE(DM1::IDAlmoxarifado, central);

        // Holding stock: refused before the password and the question.
        DM1::ConfirmaAcao = true;
        // A note and one line of 1 unit give Central stock. The delete (ToolButton3) is then
        // refused before any password modal, which is why no modal handler is scripted for it.
        const qint64 nota =
            insere(QStringLiteral("insert into notas_entrada (idtipo, idalmoxarifado, idorigem, "
                                  "numero, data) values (0, ?, 0, 1, current_date) returning id"),
                   {central});
        const qint64 item =
            insere(QStringLiteral("insert into itens (codigo, descricao, unidade) values (1, 'Cola', "
                                  "'UN') returning id"),
                   {});
        db().exec(
            QStringLiteral("insert into itens_nota_entrada (idnotaentrada, iditem, quantidade, valor) values "
                           "(?, ?, 1, 1)"),
            {nota, item});
        lista().ToolButton3Click();
        QCOMPARE(ui_->texts(),
                 QStringList{"O almoxarifado \"Central\" possui itens em estoque e não pode ser "
                             "excluído!"});
        for (const char* tabela : {"notas_entrada", "saldo_item", "itens"})
            db().exec(QStringLiteral("delete from ") + QLatin1String(tabela));

        // Password first, then the question with No preselected; the audit row after the delete.
        ui_->clear();
        // Rejecting the password modal ends the delete with no question and no message.
        ui_->onModal(ScriptedUiService::reject);
        lista().ToolButton3Click();
        QCOMPARE(ui_->texts(), QStringList());
        // Stands in for a password accepted: the handler clears Cancelou and reports result 1.
        ui_->onModal([](QDialog& dialog) {
            Q_UNUSED(dialog);
            DM1::Cancelou = false;
            return 1;
        });
        // No is answered to the question, so the status stays 1; the question must also have No as
        // its default button.
        ui_->answer(UiService::Resposta::Nao);
        lista().ToolButton3Click();
        QCOMPARE(ui_->lastMessage().text, QStringLiteral("Confirma a exclusão do almoxarifado \"Central\"?"));
        QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Nao);
        QCOMPARE(scalar(QStringLiteral("select status from almoxarifados where id = ?"), {central}).toInt(),
                 1);
        // With ConfirmaAcao off, no password modal comes and only the question is answered Yes.
        // The row's status goes to 0 rather than the row being deleted, an audit row is written,
        // the list empties and the current stockroom id drops to 0.
        DM1::ConfirmaAcao = false;
        ui_->answer(UiService::Resposta::Sim);
        lista().ToolButton3Click();
        QCOMPARE(scalar(QStringLiteral("select status from almoxarifados where id = ?"), {central}).toInt(),
                 0);
        QCOMPARE(scalar(QStringLiteral("select first 1 descricao from acessos order by id desc")).toString(),
                 QStringLiteral("Excluiu almoxarifado \"Central\""));
        QVERIFY(!lista().hasRows());
        QCOMPARE(DM1::IDAlmoxarifado, 0);
    }

    // A removal that waits for another terminal posting into the stockroom ends as the database decides
    // once that posting ends: refused in the system's words when the unit came in, done when it did not.
    void aRemovalWaitsForAnotherTerminalsPosting_data() {
        QTest::addColumn<bool>("confirma");
        QTest::addColumn<QString>("recusa");
        QTest::addColumn<int>("status");
        QTest::newRow("the posting commits")
            << true << "O almoxarifado \"Depósito\" possui itens em estoque e não pode ser excluído!" << 1;
        QTest::newRow("the posting is rolled back") << false << "" << 0;
    }
    // The stockroom has a note but no lines, so only the other terminal's uncommitted line can
    // give it stock. The click on delete blocks in the database until that thread, having seen the
    // statement waiting, commits or leaves its transaction. A refusal arrives as an AppError
    // flagged to warn the user, and its text is taken out with ExtraiMensagem. ConfirmaAcao is off
    // from init, so only the Yes answer is needed.
    void aRemovalWaitsForAnotherTerminalsPosting() {
        QFETCH(bool, confirma);
        QFETCH(QString, recusa);
        QFETCH(int, status);
        const qint64 deposito = almoxarifado(inst_, QStringLiteral("Depósito"));
        const qint64 nota =
            insere(QStringLiteral("insert into notas_entrada (idtipo, idalmoxarifado, idorigem, "
                                  "numero, data) values (0, ?, 0, 1, current_date) returning id"),
                   {deposito});
        const qint64 item = insere(QStringLiteral("insert into itens (codigo, descricao, unidade) values (1, "
                                                  "'Cola', 'UN') returning id"),
                                   {});
        lista().show();
        QCOMPARE(DM1::IDAlmoxarifado, deposito);
        OutroTerminal outro(base_.embedded(), nota, item, confirma);
        outro.start();
        // Up to 30 s for the posting, then its failure text is checked before the removal starts.
        QVERIFY(outro.postou.tryAcquire(1, 30000));
        QCOMPARE(outro.falha, QString());
        ui_->answer(UiService::Resposta::Sim);
        QString recusada;
        try {
            lista().ToolButton3Click();
        } catch (const AppError& erro) {
            QVERIFY(erro.avisaUsuario());
            recusada = Funcoes::ExtraiMensagem(erro.message());
        }
        // The removal has returned by now; waiting for the thread makes sure its transaction has
        // ended before the database state is read.
        QVERIFY(outro.wait(30000));
        QCOMPARE(outro.falha, QString());
        QCOMPARE(recusada, recusa);
        QCOMPARE(scalar(QStringLiteral("select status from almoxarifados where id = ?"), {deposito}).toInt(),
                 status);
        QCOMPARE(scalar(QStringLiteral("select count(*) from acessos where descricao = ?"),
                        {QStringLiteral("Excluiu almoxarifado \"Depósito\"")})
                     .toInt(),
                 1 - status);
    }

    // The warehouse commands: the institution test before the access check, one access level for the
    // menu item, its tool button and its pop-up item, and commands whose windows the program does not
    // have yet stay off.
    void mainWindowCommands() {
        auto& form = windows().get<TForm1Mirel>(QStringLiteral("Form1"));
        form.HabilitaTudo();
        QVERIFY(form.Almoxarifados1->isEnabled());
        QVERIFY(form.ToolButton4->isEnabled());
        QVERIFY(form.Requisies1->isEnabled());
        QVERIFY(form.ToolButton10->isEnabled());
        for (QAction* semJanela : {form.Notasdeentrada1, form.Notasdesada1, form.Ordensdecompra1})
            QVERIFY(!semJanela->isEnabled());
        QVERIFY(!form.ToolButton7->isEnabled());
        QVERIFY(!form.ToolButton8->isEnabled());
        QMenu* cadastro = form.MainMenu1->actions().constFirst()->menu();
        QStringList ordem;
        for (QAction* item : cadastro->actions())
            ordem << item->objectName();
        QCOMPARE(ordem.mid(0, 11),
                 (QStringList{"Almoxarifados1", "Departamentos1", "Fornecedores1", "Funcionrios1",
                              "Instituies1", "Notasdeentrada1", "Notasdesada1", "Ordensdecompra1",
                              "Requisies1", "Itens1", "Usuarios1"}));

        // No current institution and no access rows at all: the pop-up item is refused for the
        // institution, not for access, so the institution test comes first.
        DM1::IDInstituicao = 0;
        db().exec(QStringLiteral("delete from niveis_acesso"));
        form.Requisies2->trigger();
        QCOMPARE(ui_->texts(),
                 QStringList{"É necessário definir uma instituição no momento do \"log-in\" para "
                             "cadastrar requisições!"});
        ui_->clear();
        // With an institution, both the pop-up item and the menu item are refused for access, one
        // message each.
        DM1::IDInstituicao = int(inst_);
        form.Requisies2->trigger();
        form.Requisies1->trigger();
        QCOMPARE(ui_->texts(),
                 (QStringList{"Você não tem acesso a esta função!", "Você não tem acesso a esta função!"}));
        ui_->clear();
        // Only the Form1 levels of Requisies1 and Almoxarifados1 are granted, yet the pop-up item
        // and ToolButton4 both open their windows. They therefore share the level of their menu
        // item, and each opening is recorded under the window's name.
        db().exec(QStringLiteral(
                      "insert into niveis_acesso (modulo, idusuario, idnivelacesso) select 'MIREL', ?, id "
                      "from tipo_nivel_acesso where modulo = 'MIREL' and formulario = 'Form1' and controle "
                      "in ('Requisies1', 'Almoxarifados1')"),
                  {DM1::IDUsuario});
        ui_->onModal(ScriptedUiService::accept);
        form.Requisies2->trigger();
        ui_->onModal(ScriptedUiService::accept);
        form.ToolButton4->click();
        QCOMPARE(ui_->texts(), QStringList());
        QCOMPARE(ui_->messages().at(0).text, QStringLiteral("FrmRequisicoes"));
        QCOMPARE(ui_->messages().at(1).text, QStringLiteral("FrmAlmoxarifados"));
        // Grants again the levels of the other forms that were deleted above; the Form1 levels
        // other than the two granted here are not restored.
        db().exec(QStringLiteral(
                      "insert into niveis_acesso (modulo, idusuario, idnivelacesso) select 'MIREL', ?, id "
                      "from tipo_nivel_acesso where modulo = 'MIREL' and formulario <> 'Form1'"),
                  {DM1::IDUsuario});
    }

private:
    QTemporaryDir folder_;
    TestDatabase base_;
    // Declared after base_, so it is constructed after the test database exists and destroyed
    // before it.
    TDM dm_;
    ScriptedUiService* ui_ = nullptr;
    // Reset by base() before every test.
    qint64 inst_ = 0;
    qint64 dep_ = 0;
    qint64 func_ = 0;
};

// Creates the application and runs the private slots in the order they are declared, each test
// between init and cleanup.
QTEST_MAIN(TestAlmoxarifados)
#include "tst_Almoxarifados.moc"
