/*
 * Exercises the history-type edit window and its list window, both taken from WindowRegistry,
 * against an embedded test database that is opened once per run. The edit window is registered as
 * GravacaoConcorrente so that a test can run code between its checks and its save. Each test gets
 * a fresh ScriptedUiService that records every message and answers the scripted questions and
 * modals, and cleanup requires that none of them is left unused. The tests and the windows share
 * state through the DM1 statics: IDInstituicao, ConfirmaAcao and Cancelou. init empties
 * tipo_historico_veiculo and plano_contas, so each test sees only the rows it inserts, plus any
 * that the database adds itself.
 */
#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/data/SqlScript.h"
#include "core/dialogs/FrmLoc.h"
#include "core/ui/DelegateSimNao.h"
#include "core/ui/WindowRegistry.h"
#include "fleet/FrmCadTipoHistorico.h"
#include "fleet/FrmTiposHistorico.h"
#include "tests/support/GravacaoConcorrente.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using CadTipoConcorrente = GravacaoConcorrente<TFrmCadTipoHistorico>;

// History types: the checks of the edit window over flags set, unset and never set, the movement's
// side effect, the account pick and the list's delete.
class TestTiposHistorico : public QObject {
    Q_OBJECT

private:
    // All of the test's own SQL goes through this single connection.
    Database& db() { return DM->ZConnection1; }
    // The static_cast holds only because initTestCase registers this name with the wrapper type;
    // through it the tests reach the entreChecagemEGravacao hook.
    CadTipoConcorrente& cad() {
        return static_cast<CadTipoConcorrente&>(
            WindowRegistry::instance().janela(QStringLiteral("FrmCadTipoHistorico")));
    }
    TFrmTiposHistorico& lista() {
        return WindowRegistry::instance().get<TFrmTiposHistorico>(QStringLiteral("FrmTiposHistorico"));
    }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    // Inserts an account with the description "Conta " plus its code and returns its id. tipo is
    // its credit/debit kind, which the window compares with the movement's idtipo. For example, an
    // account of kind 1 against idtipo 2 gives the "mesmo tipo" refusal in confirmaChecks.
    qint64 conta(qint64 inst, const QString& codigo, int tipo) {
        return scalar(QStringLiteral(
                          "insert into plano_contas (idinstituicao, codigo, descricao, idtipo) values "
                          "(?, ?, ?, ?) returning id"),
                      {inst, codigo, QStringLiteral("Conta ") + codigo, tipo})
            .toLongLong();
    }
    // Writes the row directly, so none of the window's checks run. Status 0 makes a deleted type,
    // as uniqueName uses it.
    qint64 tipo(qint64 inst, const QString& descricao, const QString& sistema, int status = 1) {
        return scalar(QStringLiteral("insert into tipo_historico_veiculo (idinstituicao, descricao, sistema, "
                                     "status) values (?, ?, ?, ?) returning id"),
                      {inst, descricao, sistema, status})
            .toLongLong();
    }
    // The edit window on a new type as the list's New leaves it, with these columns set.
    void novo(const QString& descricao, const QVariantMap& valores = {}) {
        // The record is opened empty first, so any values from an earlier test are gone before the
        // defaults and the row's own columns are set.
        RecordEditor& editor = cad().editor();
        editor.openEmpty();
        // The success branch of confirmaChecks looks for exactly this institution and sistema
        // 'False'.
        editor.setValue(QStringLiteral("idinstituicao"), DM1::IDInstituicao);
        editor.setValue(QStringLiteral("sistema"), QStringLiteral("False"));
        // These are written after the defaults, so a data row can override either default.
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            editor.setValue(it.key(), it.value());
        cad().show();
        // The description is typed into the widget after show, so the save reads what a user would
        // have typed. confirmaChecks types " Viagem " and then looks for 'Viagem', so the save
        // must trim it.
        cad().DBEdit1->setText(descricao);
    }
    QWidget* foco() { return cad().focusWidget(); }
    // Counts the rows of every institution; a result of 0 after a refusal shows that nothing was
    // written.
    int tipos() { return scalar(QStringLiteral("select count(*) from tipo_historico_veiculo")).toInt(); }

private Q_SLOTS:
    void initTestCase() {
        db().open(base_.embedded());
        // The success checks compare idinstituicao with inst_, while novo writes
        // DM1::IDInstituicao, so the session must leave these two equal.
        inst_ = SessaoTeste::abre(db(), folder_.path(), QStringLiteral("TAVON"));
        // A second institution, used to show that accounts, names and listed rows of one
        // institution do not reach the other.
        outra_ = SessaoTeste::instituicao(db(), 2, QStringLiteral("Câmara"));
        // Windows are registered before any test asks for them; cad() and lista() depend on these
        // exact names.
        WindowRegistry& janelas = WindowRegistry::instance();
        janelas.registra<TFrmLoc>(QStringLiteral("FrmLoc"));
        janelas.registra<CadTipoConcorrente>(QStringLiteral("FrmCadTipoHistorico"));
        janelas.registra<TFrmTiposHistorico>(QStringLiteral("FrmTiposHistorico"));
    }
    void init() {
        // Installed anew for each test, so texts() holds only this test's messages.
        ui_ = &ScriptedUiService::install();
        DM1::ConfirmaAcao = true;
        // This also removes the database's own types; theDatabasesOwnTypes depends on that to see
        // the script restore them.
        db().exec(QStringLiteral("delete from tipo_historico_veiculo"));
        db().exec(QStringLiteral("delete from plano_contas"));
    }
    void cleanup() {
        // Hiding the windows lets the next test's novo or show start from a closed window.
        cad().hide();
        lista().hide();
        // Every queued answer and modal handler must have been used, or the test fails here.
        QCOMPARE(ui_->pending(), 0);
    }
    // Runs before the members such as dm_ and base_ are destroyed, so the windows go while the
    // connection they used still exists.
    void cleanupTestCase() { WindowRegistry::instance().destroiTodas(); }

    // Flags "True", "False" or never set (null): the average needs both markings' final one and the
    // quantity set; a movement or a payable is refused only by a value set to "False".
    void confirmaChecks_data() {
        QTest::addColumn<QVariantMap>("valores");
        // This is the plano_contas idtipo given to the account. With 0, no idplanocontas is set at
        // all.
        QTest::addColumn<int>("contaTipo"); // 0: no account
        QTest::addColumn<QString>("message");
        // confirmaChecks first asks caixa() for a checkbox with this column name and falls back to
        // a child widget of that object name, such as "Edit1".
        QTest::addColumn<QString>("focus"); // the flag's column, or a widget's name
        const QString marcacao =
            QStringLiteral("Para alterar a médida de consumo de combustível a marcação é necessária!");
        const QString quantidade =
            QStringLiteral("Para alterar a médida de consumo de combustível a quantidade é necessária!");
        const QString movimento =
            QStringLiteral("Para geração de movimento financeiro é necessário exigir o valor!");
        const QString pagar =
            QStringLiteral("Para geração de conta a pagar/receber é necessário exigir o valor!");
        // A valid average setting; each row below changes one column of it through com.
        const QVariantMap media{{"alteramedia", "True"}, {"marcacao", "True"}, {"quantidade", "True"}};
        // Takes base by value, so each row works on its own copy of media.
        auto com = [](QVariantMap base, const QString& coluna, const QVariant& valor) {
            base.insert(coluna, valor);
            return base;
        };
        // When the final marking is missing, the focus goes to marcacaoinicial, not to marcacao.
        QTest::newRow("average, final marking never set")
            << com(media, "marcacao", QVariant()) << 0 << marcacao << "marcacaoinicial";
        QTest::newRow("average, final marking False")
            << com(media, "marcacao", "False") << 0 << marcacao << "marcacaoinicial";
        QTest::newRow("average, quantity never set")
            << com(media, "quantidade", QVariant()) << 0 << quantidade << "quantidade";
        // alteramedia in upper case, "TRUE", still saves with no message.
        QTest::newRow("average, all set") << com(media, "alteramedia", "TRUE") << 0 << ""
                                          << "";
        QTest::newRow("movement, value False")
            << QVariantMap{{"idtipo", 2}, {"valor", "False"}} << 0 << movimento << "valor";
        // With no value flag at all, the save goes through; only an explicit "False" is refused.
        QTest::newRow("movement, value never set") << QVariantMap{{"idtipo", 2}} << 0 << ""
                                                   << "";
        QTest::newRow("payable, value False")
            << QVariantMap{{"geraconta", "True"}, {"valor", "FALSE"}} << 0 << pagar << "valor";
        // Works like the movement rows: "FALSE" in upper case is refused, and a flag that was
        // never set is not.
        QTest::newRow("payable, value never set") << QVariantMap{{"geraconta", "True"}} << 0 << ""
                                                  << "";
        // The account is of kind 1 and the movement is idtipo 2, so the kinds differ and the focus
        // goes to the account's Edit1.
        QTest::newRow("credit account, debit movement")
            << QVariantMap{{"idtipo", 2}, {"valor", "True"}, {"geraconta", "True"}} << 1
            << "O tipo (crédito/débito) utilizado para o plano de contas definido deve ser do mesmo tipo da "
               "movimentação financeira gerada pelo histórico!"
            << "Edit1";
        // An account with idtipo 0 raises no kind comparison, so the type saves.
        QTest::newRow("account, no movement") << QVariantMap{{"idtipo", 0}} << 1 << ""
                                              << "";
    }
    void confirmaChecks() {
        QFETCH(QVariantMap, valores);
        QFETCH(int, contaTipo);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // The account belongs to inst_, which is also the institution of the type that novo
        // creates.
        if (contaTipo > 0)
            valores.insert(QStringLiteral("idplanocontas"), conta(inst_, QStringLiteral("1.01"), contaTipo));
        novo(QStringLiteral(" Viagem "), valores);
        // Cancelou starts as true, so the success branch proves that the click cleared it.
        DM1::Cancelou = true;
        cad().Button1Click();
        if (message.isEmpty()) {
            QCOMPARE(ui_->texts(), QStringList());
            QVERIFY(!DM1::Cancelou);
            QCOMPARE(scalar(QStringLiteral(
                                "select count(*) from tipo_historico_veiculo where descricao = 'Viagem' "
                                "and idinstituicao = ? and status = 1 and sistema = 'False'"),
                            {inst_})
                         .toInt(),
                     1);
            return;
        }
        QCOMPARE(ui_->texts(), QStringList{message});
        QVERIFY(cad().isVisible());
        // caixa() gives null for a name that is not one of its columns; the comparison then uses
        // the widget found by object name.
        QWidget* esperado = cad().caixa(focus);
        QCOMPARE(foco(), esperado ? esperado : cad().findChild<QWidget*>(focus));
        // A refused save writes nothing, even though the window stays open.
        QCOMPARE(tipos(), 0);
    }

    // Choosing a movement ticks "Exigir valor" and "Gerar conta a pagar/receber"; unticking the value
    // afterwards is refused by the movement's check.
    void aMovementAsksForItsValue() {
        novo(QStringLiteral("Multa"));
        // Combo index 2 is stored as idtipo 2, as the final select shows.
        cad().DBComboBox1->setCurrentIndex(2);
        QVERIFY(cad().caixa(QStringLiteral("valor"))->isChecked());
        QVERIFY(cad().caixa(QStringLiteral("geraconta"))->isChecked());
        // Unticking after the automatic tick is what brings the movement's refusal.
        cad().caixa(QStringLiteral("valor"))->setChecked(false);
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral(
                                   "Para geração de movimento financeiro é necessário exigir o valor!")});
        cad().caixa(QStringLiteral("valor"))->setChecked(true);
        cad().Button1Click();
        // The three columns are concatenated to one string, so the single comparison covers idtipo
        // 2 and both flags stored as "True".
        QCOMPARE(scalar(QStringLiteral("select idtipo || valor || geraconta from tipo_historico_veiculo"))
                     .toString(),
                 QStringLiteral("2TrueTrue"));
    }

    // The account is picked only with a movement, its value asked and a payable or receivable, in that
    // order; the pick list offers the institution's accounts of the movement's kind.
    void theAccountPick() {
        // Two inst_ accounts of kind 1, added out of code order, one inst_ account of kind 2 and
        // one kind 1 account in the other institution; only the first two may be offered.
        conta(inst_, QStringLiteral("3.01"), 1);
        conta(inst_, QStringLiteral("1.01"), 1);
        conta(inst_, QStringLiteral("4.01"), 2);
        conta(outra_, QStringLiteral("2.01"), 1);
        novo(QStringLiteral("Frete"));
        // Each of the three picks is made with one more precondition met than the last one, so
        // each brings the next message in order.
        cad().planoContas().pick();
        cad().DBComboBox1->setCurrentIndex(1);
        cad().caixa(QStringLiteral("valor"))->setChecked(false);
        cad().planoContas().pick();
        cad().caixa(QStringLiteral("valor"))->setChecked(true);
        cad().caixa(QStringLiteral("geraconta"))->setChecked(false);
        cad().planoContas().pick();
        QCOMPARE(
            ui_->texts(),
            QStringList({"Para definir um plano de contas é necessário a geração de movimentação financeira!",
                         "Para definir um plano de contas é necessário que o valor seja exigido!",
                         "Para definir um plano de contas é necessário a geração de uma conta a "
                         "pagar/receber!"}));
        // After the last refusal the focus is on the box that is still missing.
        QCOMPARE(foco(), cad().caixa(QStringLiteral("geraconta")));

        cad().caixa(QStringLiteral("geraconta"))->setChecked(true);
        // The handler runs when the pick dialog opens. It checks that the list is ordered by code
        // and holds only the institution's kind 1 accounts, and that the typed "3" is carried over
        // as the initial text.
        ui_->onModal(ScriptedUiService::checked([](QDialog& dialog) {
            auto& loc = static_cast<TFrmLoc&>(dialog);
            QStringList codigos;
            for (int row = 0; row < loc.lista()->count(); ++row)
                codigos << loc.lista()->value(row, QStringLiteral("Código")).toString();
            QCOMPARE(codigos, QStringList({"1.01", "3.01"}));
            QCOMPARE(loc.Edit1->text(), QStringLiteral("3"));
            loc.confirma();
        }));
        // Typing a digit into the account field opens the pick list; confirming it fills in the
        // chosen code.
        QTest::keyClick(cad().Edit1, Qt::Key_3);
        QCOMPARE(cad().Edit1->text(), QStringLiteral("3.01"));
        cad().Button1Click();
        // The ctipo_historico_veiculo view shows the account through its code, which proves the
        // saved link.
        QCOMPARE(scalar(QStringLiteral("select codigoplanocontas from ctipo_historico_veiculo")).toString(),
                 QStringLiteral("3.01"));

        // No debit account in the other institution: the pick list says so.
        DM1::IDInstituicao = int(outra_);
        ui_->clear();
        novo(QStringLiteral("Multa"));
        cad().DBComboBox1->setCurrentIndex(2);
        // Rejects any modal that opens, so the test cannot hang on one.
        ui_->onModal(ScriptedUiService::reject);
        cad().SpeedButton1->click();
        // Restored before the comparisons: a failing QCOMPARE returns at once and would otherwise
        // leave the institution switched for later tests.
        DM1::IDInstituicao = int(inst_);
        QCOMPARE(ui_->texts(),
                 QStringList{QStringLiteral("Não foi encontrado um plano de contas definido!")});
        QCOMPARE(cad().Edit1->text(), QString());
    }

    void uniqueName_data() {
        QTest::addColumn<bool>("outraInstituicao");
        // In this case nothing exists before the save; the hook inserts the name after the check
        // has passed.
        QTest::addColumn<bool>("outroTerminal"); // takes the name between the check and the save
        QTest::newRow("deleted type, same institution") << false << false;
        QTest::newRow("another institution") << true << false;
        QTest::newRow("another terminal") << false << true;
    }
    void uniqueName() {
        QFETCH(bool, outraInstituicao);
        QFETCH(bool, outroTerminal);
        if (!outroTerminal)
            tipo(outraInstituicao ? outra_ : inst_, QStringLiteral("Lavagem"), QStringLiteral("False"), 0);
        novo(QStringLiteral("Lavagem"));
        // Runs between the check and the save; it inserts only in the other-terminal case.
        cad().entreChecagemEGravacao = [&] {
            if (outroTerminal)
                tipo(inst_, QStringLiteral("Lavagem"), QStringLiteral("False"));
        };
        cad().Button1Click();
        if (outraInstituicao) {
            QCOMPARE(ui_->texts(), QStringList());
            // A type in another institution does not count, so both rows exist.
            QCOMPARE(tipos(), 2);
            return;
        }
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral(
                                   "Já existe um tipo de histórico cadastrado com esta descrição!")});
        QVERIFY(cad().isVisible());
        // The only row is the one that existed before or the other terminal's, so the window saved
        // nothing.
        QCOMPARE(tipos(), 1);
    }

    // The database's own types come with every institution, also one made later; the script that ships
    // them runs again on an existing database (as an alteration) without doubling them, undoing an
    // institution's change or leaving an institution without them.
    void theDatabasesOwnTypes() {
        // Flags in the table's order, from the average to the second date; then the date format.
        const auto tiposDe = [this](qint64 inst) {
            // Each line is descricao, sistema, then idtipo and geraconta joined, then idtipodata,
            // fifteen S/N flags and the status.
            QStringList linhas;
            QSqlQuery rows = db().exec(
                QStringLiteral(
                    "select descricao || ' ' || sistema || ' ' || idtipo || geraconta || ' ' || idtipodata "
                    "|| "
                    "' ' || iif(alteramedia = 'True', 'S', 'N') || iif(veiculo = 'True', 'S', 'N') || "
                    "iif(funcionario = 'True', 'S', 'N') || iif(fornecedor = 'True', 'S', 'N') || "
                    "iif(cliente = 'True', 'S', 'N') || iif(rota = 'True', 'S', 'N') || "
                    "iif(passageiros = 'True', 'S', 'N') || iif(marcacaoinicial = 'True', 'S', 'N') || "
                    "iif(marcacao = 'True', 'S', 'N') || iif(quantidade = 'True', 'S', 'N') || "
                    "iif(valor = 'True', 'S', 'N') || iif(itens = 'True', 'S', 'N') || "
                    "iif(tipocombustivel = 'True', 'S', 'N') || iif(data = 'True', 'S', 'N') || "
                    "iif(data2 = 'True', 'S', 'N') || ' ' || status from tipo_historico_veiculo where "
                    "idinstituicao = ? order by descricao"),
                {inst});
            while (rows.next())
                linhas << rows.value(0).toString();
            return linhas;
        };
        // Listed in description order. In "Serviço" the eleventh flag, valor, is S.
        const QStringList enviados{
            "Abastecimento True 0False 0 SSSNNNNNSSSNSSN 1", "Conserto True 0False 0 NSNSNNNNSNNSNSN 1",
            "Revisão True 0False 0 NSNNNNNNSNNSNSN 1", "Serviço True 0False 0 NSNSNNNNSNSNNSN 1",
            "Viagem True 0False 1 NSSNNSSSSNNNNSS 1"};
        // Created after init emptied the table, so the five types here come with the institution
        // itself.
        const qint64 nova = SessaoTeste::instituicao(db(), 3, QStringLiteral("Nova"));
        QCOMPARE(tiposDe(nova), enviados);
        // The alterations and refuelling checks rely on the flags read as "True", with nothing around it.
        QCOMPARE(scalar(QStringLiteral("select '[' || veiculo || ']' from tipo_historico_veiculo where "
                                       "idinstituicao = ? and descricao = 'Abastecimento'"),
                        {nova})
                     .toString(),
                 QStringLiteral("[True]"));

        // This is the institution's own change, which the script must keep.
        db().exec(
            QStringLiteral("update tipo_historico_veiculo set valor = 'False' where idinstituicao = ? and "
                           "descricao = 'Serviço'"),
            {nova});
        // The path is built from the VORN_SOURCE_DIR environment variable, so the test reads the
        // script kept in the sources.
        QFile arquivo(qEnvironmentVariable("VORN_SOURCE_DIR") +
                      QStringLiteral("/db/schema/0219_tipos_historico_sistema.sql"));
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        // An empty optional means the script could not be split into commands, and the test stops
        // there.
        const std::optional<QStringList> comandos = SqlScript::divide(QString::fromUtf8(arquivo.readAll()));
        QVERIFY(comandos);
        // An alteration script runs as the database's owner, as the run command runs it.
        Database dono(QStringLiteral("dono"));
        // This is a separate connection opened with base_.owner(), so the script runs with other
        // rights than the test's own connection.
        dono.open(base_.owner());
        for (const QString& comando : *comandos)
            dono.exec(comando);
        dono.close();
        QStringList mudado = enviados;
        // Index 3 is Serviço; its eleventh flag, valor, went from S to N with the update above and
        // stays N after the script.
        mudado[3] = QStringLiteral("Serviço True 0False 0 NSNSNNNNSNNNNSN 1");
        QCOMPARE(tiposDe(nova), mudado);
        // The institutions whose types the test removed have them again.
        QCOMPARE(tiposDe(inst_), enviados);
        QCOMPARE(tiposDe(outra_), enviados);
    }

    // The list shows the flags as "Sim" or "Não" in any letter case; a system type asks twice before it
    // goes, another type once, neither the password; F3 deletes nothing.
    void theList() {
        const qint64 sistema = tipo(inst_, QStringLiteral("Abastecimento"), QStringLiteral("True"));
        const qint64 proprio = tipo(inst_, QStringLiteral("Viagem"), QStringLiteral("False"));
        // 'TRUE' in upper case must still show as Sim.
        db().exec(QStringLiteral("update tipo_historico_veiculo set veiculo = 'TRUE', rota = 'True', valor = "
                                 "'False' where id = ?"),
                  {sistema});
        // A type of the other institution, which the list must leave out; hence the count of 2.
        tipo(outra_, QStringLiteral("Outra"), QStringLiteral("False"));
        lista().show();
        ListModel& rows = lista().list();
        QCOMPARE(rows.count(), 2);
        // Uses a column's DelegateSimNao text when it has one, and the raw cell text otherwise.
        // Row 0 is Abastecimento.
        auto texto = [&](const QString& field) {
            const QModelIndex cell = rows.index(0, rows.fieldIndex(field));
            auto* simNao =
                qobject_cast<DelegateSimNao*>(lista().grid()->itemDelegateForColumn(cell.column()));
            return simNao ? simNao->texto(cell) : cell.data().toString();
        };
        QCOMPARE(QStringList({texto("descricao"), texto("tipo"), texto("veiculo"), texto("rota"),
                              texto("valor"), texto("cliente")}),
                 QStringList({"Abastecimento", "Não gerar", "Sim", "Sim", "Não", "Não"}));

        QTest::keyClick(lista().grid(), Qt::Key_F3);
        QCOMPARE(ui_->texts(), QStringList());

        // The double space is part of the window's own text.
        const QString pergunta = QStringLiteral("Confirma a exclusão do tipo de  histórico selecionado?");
        // Two answers are queued, one for each question a system type brings.
        ui_->answer(UiService::Resposta::Sim);
        ui_->answer(UiService::Resposta::Sim);
        lista().ToolButton3Click();
        QCOMPARE(ui_->texts(),
                 QStringList({"ATENÇÃO: este tipo de histórico foi criado pelo sistema e sua exclusão pode "
                              "comprometer o bom funcionamento do mesmo!\r\rConfirma a exclusão?",
                              pergunta}));
        QCOMPARE(ui_->messages().at(0).defaultButton, UiService::Resposta::Sim);
        // The plain question defaults to Não, unlike the system warning.
        QCOMPARE(ui_->messages().at(1).defaultButton, UiService::Resposta::Nao);
        QCOMPARE(SessaoTeste::ultimoAcesso(db()),
                 QStringLiteral("Excluiu tipo de histórico [Abastecimento]"));
        // Deleting sets status 0; the row is kept.
        QCOMPARE(scalar(QStringLiteral("select status from tipo_historico_veiculo where id = ?"), {sistema})
                     .toInt(),
                 0);

        ui_->clear();
        ui_->answer(UiService::Resposta::Sim);
        // The current row is now Viagem, a type that is not sistema, so only one question comes.
        lista().ToolButton3Click();
        QCOMPARE(ui_->texts(), QStringList{pergunta});
        QCOMPARE(scalar(QStringLiteral("select status from tipo_historico_veiculo where id = ?"), {proprio})
                     .toInt(),
                 0);
        QVERIFY(!lista().hasRows());
    }

private:
    // Serves as the session folder given to SessaoTeste::abre.
    QTemporaryDir folder_;
    TestDatabase base_;
    TDM dm_;
    // Set in each init to the service installed for that test.
    ScriptedUiService* ui_ = nullptr;
    qint64 inst_ = 0;
    qint64 outra_ = 0;
};

QTEST_MAIN(TestTiposHistorico)
#include "tst_TiposHistorico.moc"
