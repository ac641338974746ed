/*
 * Runs the requisition edit window and its line window end to end against an embedded database.
 * initTestCase seeds an institution, department, employee, stockroom and three items, then
 * registers the windows by name. Each test reaches the one window through the registry, queues
 * modal handlers and message answers on ScriptedUiService, and checks the shown total, the line
 * model and the stored rows. init installs the scripted service before each test and cleanup
 * requires every queued answer to be used. All tests share one database, so each test uses its own
 * requisition number, and moneyPlaces reuses requisition 3 across its rows.
 */
#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/dialogs/FrmLoc.h"
#include "core/security/Acesso.h"
#include "core/ui/DelegateMoeda.h"
#include "core/ui/WindowRegistry.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"
#include "warehouse/FrmCadItemRequisicao.h"
#include "warehouse/FrmCadRequisicao.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// The document window with lines, driven through a requisition: the header saved before its first
// line, lines added, changed and deleted through the line window, the total kept with them.
class TestDocumentoRequisicao : public QObject {
    Q_OBJECT

private:
    Database& db() { return DM->ZConnection1; }
    // Looked up by the name registered in initTestCase, so it must not run before that slot.
    TFrmCadRequisicao& cad() {
        return WindowRegistry::instance().get<TFrmCadRequisicao>(QStringLiteral("FrmCadRequisicao"));
    }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    // Takes the id from an insert ending in "returning id"; a null result becomes 0.
    qint64 insere(const QString& sql, const QVariantList& params) { return scalar(sql, params).toLongLong(); }
    // The code is one above the current maximum, or 1 on an empty table because coalesce turns a
    // missing maximum into 0.
    qint64 item(const QString& descricao) {
        return insere(
            QStringLiteral("insert into itens (codigo, idtipo, descricao, unidade) values "
                           "((select coalesce(max(codigo), 0) + 1 from itens), 0, ?, 'UN') returning id"),
            {descricao});
    }
    // The edit window on a new requisition with its stockroom and requester, as New leaves it.
    void nova(int numero) {
        // The empty record must be opened before any field is set. The fixed date keeps results
        // the same on any day.
        cad().editor().openEmpty();
        cad().editor().setValue(QStringLiteral("numero"), numero);
        cad().editor().setValue(QStringLiteral("data"), QDate(2024, 5, 10));
        cad().editor().setValue(QStringLiteral("idalmoxarifado"), almoxarifado_);
        cad().editor().setValue(QStringLiteral("idrequisitante"), funcionario_);
        cad().show();
    }
    // The line window's answer: the item typed into its item edit and chosen in the pick list, the
    // quantity and the value typed, then Confirma.
    ScriptedUiService::ModalHandler linha(const QString& inicial, const QString& quantidade,
                                          const QString& valor) {
        // Runs when the line window opens modally. The pick-list handler is queued before the
        // first letter is typed, so it is ready if that key opens the list. For example, "P" picks
        // Parafuso. An empty inicial leaves the item as it is, which is how an existing line is
        // changed.
        return ScriptedUiService::checked([this, inicial, quantidade, valor](QDialog& dialog) {
            auto& janela = static_cast<TFrmCadItemRequisicao&>(dialog);
            if (!inicial.isEmpty()) {
                ui_->onModal(
                    ScriptedUiService::checked([](QDialog& loc) { static_cast<TFrmLoc&>(loc).confirma(); }));
                QTest::keyClick(janela.findChild<QLineEdit*>(QStringLiteral("Edit1")),
                                inicial.at(0).toLatin1());
            }
            janela.findChild<QLineEdit*>(QStringLiteral("DBEdit1"))->setText(quantidade);
            janela.findChild<QLineEdit*>(QStringLiteral("DBEdit2"))->setText(valor);
            janela.Button1Click();
        });
    }
    // The lines' total in hundredths, as the database sums them.
    int total(qint64 id) {
        return scalar(
                   QStringLiteral("select cast(sum(quantidade*valor) * 100 as integer) from itens_requisicao "
                                  "where idrequisicao = ?"),
                   {id})
            .toInt();
    }
    // Selecting a row makes it the line that F2 and F3 act on.
    void selecionaLinha(int row) { cad().grid()->selectRow(row); }

private Q_SLOTS:
    void initTestCase() {
        db().open(base_.embedded());
        // Returns the institution id that the seeded rows below belong to.
        const qint64 inst = SessaoTeste::abre(db(), folder_.path());
        const qint64 dep = insere(
            QStringLiteral(
                "insert into departamentos (idinstituicao, descricao) values (?, 'Obras') returning id"),
            {inst});
        funcionario_ = insere(QStringLiteral("insert into funcionarios (idinstituicao, nome, iddepartamento) "
                                             "values (?, 'Ana', ?) returning id"),
                              {inst, dep});
        // Ana is both the requester and the stockroom's responsible person.
        almoxarifado_ =
            insere(QStringLiteral("insert into almoxarifados (idinstituicao, descricao, "
                                  "iddepartamento, idresponsavel) values (?, 'Central', ?, ?) returning id"),
                   {inst, dep, funcionario_});
        parafuso_ = item(QStringLiteral("Parafuso"));
        cimento_ = item(QStringLiteral("Cimento"));
        tinta_ = item(QStringLiteral("Tinta"));
        DM1::CampoPadrao = QStringLiteral("Item");
        WindowRegistry& janelas = WindowRegistry::instance();
        // Registered once for the whole run; cad() and the windows reach each other by these
        // names.
        janelas.registra<TFrmLoc>(QStringLiteral("FrmLoc"));
        janelas.registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
        janelas.registra<TFrmCadRequisicao>(QStringLiteral("FrmCadRequisicao"));
        janelas.registra<TFrmCadItemRequisicao>(QStringLiteral("FrmCadItemRequisicao"));
    }
    void init() {
        ui_ = &ScriptedUiService::install();
        // Reset before every test so a value set by one test does not carry into the next.
        DM1::ConfirmaAcao = false;
    }
    void cleanup() {
        cad().hide();
        // Fails a test that queued a handler or answer it never triggered.
        QCOMPARE(ui_->pending(), 0);
    }
    void cleanupTestCase() { WindowRegistry::instance().destroiTodas(); }

    // A new requisition is saved by its first line; three lines, one changed, one deleted: the grid, the
    // total shown and the rows agree.
    void linesOfANewRequisition() {
        nova(1);
        // With no lines the total shows 0,00, using a comma as the decimal separator.
        QCOMPARE(cad().totalText(), QStringLiteral("0,00"));
        // F1 pressed while typing the header reaches the window.
        ui_->onModal(linha(QStringLiteral("P"), QStringLiteral("2"), QStringLiteral("1,50")));
        // The requisition has not been saved yet, so this first line saves the header before the
        // line. That is why its id is looked up by number afterwards.
        QTest::keyClick(cad().findChild<QLineEdit*>(QStringLiteral("DBEdit1")), Qt::Key_F1);
        const qint64 id = scalar(QStringLiteral("select id from requisicoes where numero = 1")).toLongLong();
        QVERIFY(id > 0);
        QCOMPARE(cad().editor().id(), id);
        QCOMPARE(scalar(QStringLiteral("select iditem from itens_requisicao where idrequisicao = ?"), {id})
                     .toLongLong(),
                 parafuso_);
        // 2 x 1,50 = 3,00.
        QCOMPARE(cad().totalText(), QStringLiteral("3,00"));

        // Total 3 + 10 x 32,9 + 1 x 0,125 = 332,125, shown rounded half up as 332,13.
        ui_->onModal(linha(QStringLiteral("C"), QStringLiteral("10"), QStringLiteral("32,9")));
        cad().Button3Click();
        ui_->onModal(linha(QStringLiteral("T"), QStringLiteral("1"), QStringLiteral("0,125")));
        cad().Button3Click();
        QCOMPARE(cad().lineModel().count(), 3);
        // The new line is the current one.
        QCOMPARE(cad().currentLineValue(QStringLiteral("descricao")).toString(), QStringLiteral("Tinta"));
        QCOMPARE(cad().totalText(), QStringLiteral("332,13"));
        // The first 22 characters are the fixed prefix of the insert log entry.
        QCOMPARE(SessaoTeste::ultimoAcesso(db()).left(22), QStringLiteral("Cadastrou registro na "));
        QVERIFY(SessaoTeste::ultimoAcesso(db()).contains(QStringLiteral("\"Itens_requisicao\"")));

        // Change the cement line: only its quantity.
        selecionaLinha(1);
        // Quantity 5 gives 5 x 32,9 = 164,5, so the total is 3 + 164,5 + 0,125 = 167,625, shown as
        // 167,63.
        ui_->onModal(linha({}, QStringLiteral("5"), QStringLiteral("32,9")));
        QTest::keyClick(cad().grid(), Qt::Key_F2);
        QCOMPARE(scalar(QStringLiteral(
                            "select cast(quantidade as integer) from itens_requisicao where iditem = ?"),
                        {cimento_})
                     .toInt(),
                 5);
        QCOMPARE(cad().totalText(), QStringLiteral("167,63"));

        // Delete the paint line; the question names it, No is its default.
        selecionaLinha(2);
        // The answer is queued before the key, because the question is asked during the delete.
        ui_->answer(UiService::Resposta::Sim);
        QTest::keyClick(&cad(), Qt::Key_F3);
        QCOMPARE(ui_->lastMessage().text, QStringLiteral("Confirma a exclusão do item \"Tinta\"?"));
        QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Nao);
        QCOMPARE(SessaoTeste::ultimoAcesso(db()),
                 QStringLiteral("Excluiu item de requisição \"Tinta\" - Requisição: 1"));
        QCOMPARE(cad().lineModel().count(), 2);
        // The remaining 3 + 164,5 = 167,50 matches both the database sum and the shown total.
        QCOMPARE(total(id), 16750);
        QCOMPARE(cad().totalText(), QStringLiteral("167,50"));

        // A No keeps the line.
        ui_->answer(UiService::Resposta::Nao);
        // A Nao answer leaves both the line count and the stored sum unchanged.
        cad().Button5Click();
        QCOMPARE(cad().lineModel().count(), 2);
        QCOMPARE(total(id), 16750);

        // Without lines the requisition stays, with a total of 0.
        ui_->answer(UiService::Resposta::Sim);
        ui_->answer(UiService::Resposta::Sim);
        // Each delete uses one of the two queued Sim answers.
        cad().Button5Click();
        cad().Button5Click();
        QVERIFY(!cad().lineModel().hasRows());
        QCOMPARE(cad().totalText(), QStringLiteral("0,00"));
        QCOMPARE(scalar(QStringLiteral("select count(*) from requisicoes where id = ?"), {id}).toInt(), 1);
    }

    // Nothing is saved or opened when the header's checks fail, the user lacks the function, or the
    // window is read-only (a key on a disabled command does nothing).
    void commandsThatDoNothing() {
        nova(2);
        // Clearing the requester makes the header check fail before anything is saved. Exactly one
        // message is expected.
        cad().editor().setValue(QStringLiteral("idrequisitante"), QVariant());
        cad().Button3Click();
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Informe o responsável pela requisição")});
        QVERIFY(scalar(QStringLiteral("select id from requisicoes where numero = 2")).isNull());

        ui_->clear();
        cad().editor().setValue(QStringLiteral("idrequisitante"), funcionario_);
        // Removing this access row takes the add-line command away from the current user.
        db().exec(QStringLiteral(
            "delete from niveis_acesso where idnivelacesso = (select id from "
            "tipo_nivel_acesso where formulario = 'FrmCadRequisicao' and controle = 'Button3')"));
        cad().Button3Click();
        QCOMPARE(ui_->texts(), QStringList{Acesso::SemAcessoFuncao});
        QVERIFY(scalar(QStringLiteral("select id from requisicoes where numero = 2")).isNull());

        ui_->clear();
        // After bloqueia, the three keys add no message, so the count stays at the bloqueia text
        // alone.
        cad().bloqueia(QStringLiteral("Somente leitura"));
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Somente leitura")});
        QTest::keyClick(&cad(), Qt::Key_F1);
        QTest::keyClick(&cad(), Qt::Key_F2);
        QTest::keyClick(&cad(), Qt::Key_F3);
        QCOMPARE(ui_->messages().size(), 1);
        QVERIFY(!cad().findChild<QPushButton*>(QStringLiteral("Button1"))->isEnabled());
        // Restores the access row, because moneyPlaces adds a line with Button3 later on the same
        // database.
        db().exec(QStringLiteral(
                      "insert into niveis_acesso (modulo, idusuario, idnivelacesso) select 'MIREL', ?, id "
                      "from tipo_nivel_acesso where formulario = 'FrmCadRequisicao' and controle = "
                      "'Button3'"),
                  {DM1::IDUsuario});
    }

    // The total and the grid's unit values show as many places as the settings give money (2 without
    // settings), rounded as the database rounds.
    void moneyPlaces_data() {
        QTest::addColumn<QVariant>("casas");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("valor");
        // One line of 3 x 0,125 = 0,375, with unit value 0,125. Two places give 0,38 and 0,13,
        // four give 0,3750 and 0,1250, and zero places give 0 and 0.
        QTest::newRow("no settings") << QVariant() << "0,38"
                                     << "0,13";
        QTest::newRow("two") << QVariant(2) << "0,38"
                             << "0,13";
        QTest::newRow("four") << QVariant(4) << "0,3750"
                              << "0,1250";
        QTest::newRow("none") << QVariant(0) << "0"
                              << "0";
    }
    void moneyPlaces() {
        QFETCH(QVariant, casas);
        QFETCH(QString, total);
        QFETCH(QString, valor);
        // Emptied on every row so only that row's setting exists. No row at all stands for "no
        // settings".
        db().exec(QStringLiteral("delete from configuracoes"));
        if (casas.isValid())
            db().exec(
                QStringLiteral("insert into configuracoes (modulo, nome, decimalmonetario) values ('MIREL', "
                               "'Prefeitura', ?)"),
                {casas});
        const qint64 id = scalar(QStringLiteral("select id from requisicoes where numero = 3")).toLongLong();
        // A missing requisition reads as 0, so it is created only on the first data row that runs.
        // Later rows reuse it.
        if (id == 0) {
            nova(3);
            ui_->onModal(linha(QStringLiteral("T"), QStringLiteral("3"), QStringLiteral("0,125")));
            cad().Button3Click();
            cad().hide();
        }
        // Reopened on every row so the total and grid are shown after this row's settings are
        // stored.
        cad().editor().openById(
            scalar(QStringLiteral("select id from requisicoes where numero = 3")).toLongLong());
        cad().show();
        QCOMPARE(cad().totalText(), total);
        const QModelIndex celula =
            cad().lineModel().index(0, cad().lineModel().fieldIndex(QStringLiteral("valor")));
        // The value column must be drawn by DelegateMoeda; its texto gives the formatted cell
        // text.
        auto* delegate = qobject_cast<DelegateMoeda*>(cad().grid()->itemDelegateForColumn(celula.column()));
        QVERIFY(delegate != nullptr);
        QCOMPARE(delegate->texto(celula), valor);
    }

private:
    // Its path is given to SessaoTeste::abre in initTestCase.
    QTemporaryDir folder_;
    TestDatabase base_;
    TDM dm_;
    // Set by init before each test.
    ScriptedUiService* ui_ = nullptr;
    // Ids filled by initTestCase and reused by every test.
    qint64 funcionario_ = 0;
    qint64 almoxarifado_ = 0;
    qint64 parafuso_ = 0;
    qint64 cimento_ = 0;
    qint64 tinta_ = 0;
};

// Runs initTestCase first, init and cleanup around each test and each data row, and
// cleanupTestCase last.
QTEST_MAIN(TestDocumentoRequisicao)
#include "tst_DocumentoRequisicao.moc"
