/*
 * Tests the vehicle entry window FrmCadHistorico and its list FrmHistorico against one
 * ProgramaEmTeste kept for the whole case. initTestCase creates the session, the institution, the
 * user's password, a department and five history types defined by their flag columns. init
 * rebuilds the vehicles Gol and Uno before every test, each with one history entry at marking
 * 1000, so no test sees another's entries. novo opens a new entry in cad().editor() and shows the
 * window. Tests then call Gravar or the list's buttons directly, while ScriptedUiService answers
 * the questions in the order they were queued and records every message for comparison.
 */
#include "core/app/Form1.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/security/SenhaUsuario.h"
#include "core/ui/WindowRegistry.h"
#include "fleet/FrmCadHistorico.h"
#include "fleet/FrmHistorico.h"
#include "fleet/FrmVeiculos.h"
#include "fleet/ProgramaTavon.h"
#include "tests/support/Acessos.h"
#include "tests/support/ProgramaEmTeste.h"
#include "tests/support/SessaoTeste.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

namespace {

// Script codes for the respostas column of gravar. Sim, Nao and Cancelar become UiService answers,
// while SenhaErrada and SenhaCerta install a handler that types a password into the modal window.
enum Resposta { Sim = 1, Nao, Cancelar, SenhaErrada, SenhaCerta };

// Asked when the final marking, 900, is below the vehicle's 1,000. muitoAcima is asked when it is
// more than 5000 above: 6001 − 1000 = 5001 asks, while 6000 passes in the "+5000 silent" row.
const QString virada = QStringLiteral(
    "ATENÇÃO: a marcação atual do veículo (1.000 Km) é superior à marcação final informada (900)!"
    "\r\n\r\nHouve virada de velocimetro ou troca do equipamento?");
const QString muitoAcima = QStringLiteral(
    "ATENÇÃO: a marcação atual do veículo (1.000 Km) é muito inferior à marcação final informada "
    "para o novo histórico (6001)!\r\n\r\nConfirma o lançamento com marcação informada?");

} // namespace

// The vehicle entry window: its layout by the type's flags, the checks and questions of its save, and
// the list's conversion of a schedule and delete.
class TestHistoricoVeiculo : public QObject {
    Q_OBJECT

private:
    Database& db() { return programa_->db(); }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    TFrmCadHistorico& cad() {
        return WindowRegistry::instance().get<TFrmCadHistorico>(QStringLiteral("FrmCadHistorico"));
    }
    TFrmHistorico& lista() {
        return WindowRegistry::instance().get<TFrmHistorico>(QStringLiteral("FrmHistorico"));
    }
    // Inserts the type for inst_ with its description and idtipodata, then sets each named flag to
    // the string 'True' with one update per flag. The flag is placed into the SQL through arg, so
    // it must be a column name of tipo_historico_veiculo.
    qint64 tipo(const QString& descricao, const QStringList& flags, int tipoData = 0) {
        const qint64 id =
            scalar(QStringLiteral("insert into tipo_historico_veiculo (idinstituicao, descricao, "
                                  "idtipodata) values (?, ?, ?) returning id"),
                   {inst_, descricao, tipoData})
                .toLongLong();
        for (const QString& flag : flags)
            db().exec(QStringLiteral("update tipo_historico_veiculo set %1 = 'True' where id = ?").arg(flag),
                      {id});
        return id;
    }
    // The code comes from codigo_, which keeps counting across the whole case, so no two vehicles
    // of the department share a code.
    qint64 veiculo(const QString& descricao, int tanque) {
        return scalar(
                   QStringLiteral("insert into veiculos (iddepartamento, codigo, descricao, idtipo, "
                                  "idtipomarcacao, tanque, idtipocombustivel) values (?, ?, ?, 1, 1, ?, 1) "
                                  "returning id"),
                   {departamento_, ++codigo_, descricao, tanque})
            .toLongLong();
    }
    // The entry is dated today plus dias, with no time given. status 1 is a history entry and 2 a
    // schedule, as converting bears out when Converter turns 2 into 1.
    qint64 entrada(qint64 idVeiculo, qint64 idTipo, int status, const QVariant& marcacao, int dias = 0) {
        return scalar(
                   QStringLiteral("insert into historico_veiculo (status, idtipohistorico, data, idveiculo, "
                                  "marcacao) values (?, ?, ?, ?, ?) returning id"),
                   {status, idTipo, QDateTime(QDate::currentDate().addDays(dias), {}), idVeiculo, marcacao})
            .toLongLong();
    }
    // The entry window on a new entry as the list's New leaves it, the type chosen.
    void novo(int status, qint64 idVeiculo, const QString& tipoDescricao) {
        // The fields are filled as a new entry from the list would have them. The type is chosen
        // by its text only after show: findText gives -1 for an unknown description, leaving no
        // type chosen, and montar reads the layout that this choice leaves.
        RecordEditor& editor = cad().editor();
        editor.openEmpty();
        editor.setValue(QStringLiteral("status"), status);
        editor.setValue(QStringLiteral("data"), QDate::currentDate());
        editor.setValue(QStringLiteral("idveiculo"), idVeiculo);
        cad().show();
        cad().DBLookupComboBox1->setCurrentIndex(cad().DBLookupComboBox1->findText(tipoDescricao));
    }
    // Counts every entry in the table, so the tests compare it before and after a save.
    int entradas() { return scalar(QStringLiteral("select count(*) from historico_veiculo")).toInt(); }

private Q_SLOTS:
    void initTestCase() {
        programa_ = std::make_unique<ProgramaEmTeste>(ProgramaTavon());
        SessaoTeste::entra(db(), DM1::Caminho, QStringLiteral("TAVON"));
        inst_ = SessaoTeste::instituicao(db(), 1, QStringLiteral("Prefeitura"));
        // The test's own types in place of those the database gives every institution.
        db().exec(QStringLiteral("delete from tipo_historico_veiculo where idinstituicao = ?"), {inst_});
        DM1::IDInstituicao = int(inst_);
        ConcedeTudo(db(), DM1::IDUsuario, DM1::Modulo);
        // The password is stored through SenhaUsuario::Gera so that the SenhaCerta answer, which
        // types "segredo", matches it.
        db().exec(QStringLiteral("update usuarios set senha = ? where id = ?"),
                  {SenhaUsuario::Gera(QStringLiteral("segredo")), DM1::IDUsuario});
        departamento_ =
            scalar(QStringLiteral("insert into departamentos (idinstituicao, codigo, descricao) values "
                                  "(?, 1, 'Obras') returning id"),
                   {inst_})
                .toLongLong();
        // Revisão has a vehicle, a marking and a value. Abastecimento adds quantity and fuel, and
        // Viagem has initial and final markings. "Revisão com hora" has idtipodata 1 and takes a
        // time of day, and Licença has only the final date, with no vehicle.
        revisao_ = tipo(QStringLiteral("Revisão"), {"veiculo", "marcacao", "valor"});
        tipo(QStringLiteral("Abastecimento"),
             {"veiculo", "marcacao", "quantidade", "valor", "tipocombustivel"});
        tipo(QStringLiteral("Viagem"), {"veiculo", "marcacaoinicial", "marcacao"});
        tipo(QStringLiteral("Revisão com hora"), {"veiculo"}, 1);
        licenca_ = tipo(QStringLiteral("Licença"), {"data2"});
    }
    // DM1::IDInstituicao and DM1::ConfirmaAcao are set again on each test. Vehicle ids change
    // every time, so the tests read gol_, uno_ and base_ rather than fixed ids.
    void init() {
        ui_ = &ScriptedUiService::install();
        DM1::ConfirmaAcao = true;
        DM1::IDInstituicao = int(inst_);
        db().exec(QStringLiteral("delete from historico_veiculo"));
        db().exec(QStringLiteral("delete from veiculos"));
        gol_ = veiculo(QStringLiteral("Gol"), 50);
        uno_ = veiculo(QStringLiteral("Uno"), 0);
        // Gol (tank 50) and Uno (tank 0) each start with one Revisão history entry at marking
        // 1000. base_ keeps Gol's entry for the tests that reopen it.
        base_ = entrada(gol_, revisao_, 1, 1000);
        entrada(uno_, revisao_, 1, 1000);
    }
    void cleanup() {
        // Hiding both windows lets the next test's show start from a closed window. The pending
        // check fails a test that queued an answer no question used.
        cad().hide();
        lista().hide();
        QCOMPARE(ui_->pending(), 0);
    }
    void cleanupTestCase() { programa_.reset(); }

    // The visible labels of the page and where they stand, for sets of flags.
    void montar_data() {
        // Each label reads "name x,y". Rows are 48 pixels apart from y 8 (8, 56, 104), and cells
        // are 112 apart from x 8 (8, 120, 232, 344, 456). The description label, Label17, always
        // takes the row after the last one used.
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QStringList>("rotulos");
        QTest::addColumn<bool>("itens");
        QTest::newRow("numbers only: row 8, description 56")
            << QStringList{"marcacaoinicial", "marcacao"}
            << QStringList{"Label3 128,0", "Label10 8,8", "Label11 120,8", "Label12 232,8", "Label17 8,56"}
            << false;
        QTest::newRow("nothing") << QStringList{} << QStringList{"Label3 128,0", "Label17 8,56"} << false;
        QTest::newRow("names and route, passengers beside the route")
            << QStringList{"veiculo", "funcionario", "fornecedor", "cliente", "rota", "passageiros", "data2"}
            << QStringList{"Label2 128,0", "Label3 240,0", "Label4 8,8",     "Label5 8,56",  "Label6 8,104",
                           "Label7 8,152", "Label8 8,200", "Label9 456,200", "Label17 8,248"}
            << false;
        QTest::newRow("a full row of numbers")
            << QStringList{"veiculo",    "passageiros", "marcacaoinicial", "marcacao",
                           "quantidade", "valor",       "tipocombustivel"}
            << QStringList{"Label3 128,0",    "Label4 8,8",      "Label9 8,56",    "Label10 120,56",
                           "Label11 232,56",  "Label12 344,56",  "Label13 456,56", "Label14 8,104",
                           "Label15 120,104", "Label16 232,104", "Label17 8,152"}
            << false;
        // Without passengers and an initial marking, the numbers move up: Label11 at 8, Label13 to
        // 15 at 120, 232 and 344. The fuel box would start at 456 but, being two cells wide, would
        // pass the edge, so Label16 opens the row at 8,104.
        QTest::newRow("the fuel box, two cells wide, starts a row rather than pass the edge")
            << QStringList{"veiculo", "marcacao", "quantidade", "valor", "tipocombustivel"}
            << QStringList{"Label3 128,0",   "Label4 8,8",     "Label11 8,56",  "Label13 120,56",
                           "Label14 232,56", "Label15 344,56", "Label16 8,104", "Label17 8,152"}
            << false;
        // With the items flag, the quantity and value labels are hidden and tab 1 of PageControl1
        // shows.
        QTest::newRow("items leave out quantity and values")
            << QStringList{"veiculo", "quantidade", "valor", "itens", "tipocombustivel"}
            << QStringList{"Label3 128,0", "Label4 8,8", "Label16 8,56", "Label17 8,104"} << true;
    }
    void montar() {
        QFETCH(QStringList, flags);
        QFETCH(QStringList, rotulos);
        QFETCH(bool, itens);
        // Types are never deleted between rows, so each row's type gets a unique name from codigo_
        // to keep findText on the new one.
        const QString nome = QStringLiteral("Montar ") + QString::number(++codigo_);
        tipo(nome, flags);
        novo(1, gol_, nome);
        QStringList vistos;
        for (int i = 2; i <= 17; ++i) {
            auto* label = cad().findChild<QLabel*>(QStringLiteral("Label") + QString::number(i));
            // isHidden is used so that only labels the layout hid are left out, whatever the
            // window's own visibility.
            if (!label->isHidden())
                vistos << QStringLiteral("%1 %2,%3").arg(label->objectName()).arg(label->x()).arg(label->y());
        }
        QCOMPARE(vistos, rotulos);
        QCOMPARE(cad().PageControl1->isTabVisible(1), itens);
    }

    // Enter in the type box takes the type and goes on to the first field it shows, past the page's tab.
    void enterInTheTypeGoesToItsFirstField_data() {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QString>("campo");
        QTest::newRow("the vehicle") << QStringList{"veiculo", "marcacao", "valor"} << "Edit1";
        QTest::newRow("a driver, no vehicle") << QStringList{"funcionario", "marcacao"} << "Edit2";
        QTest::newRow("markings only") << QStringList{"marcacaoinicial", "marcacao"} << "DBEdit4";
        QTest::newRow("the description alone") << QStringList{"data2"} << "DBMemo1";
    }
    void enterInTheTypeGoesToItsFirstField() {
        QFETCH(QStringList, flags);
        QFETCH(QString, campo);
        const QString nome = QStringLiteral("Enter ") + QString::number(++codigo_);
        tipo(nome, flags);
        novo(1, gol_, nome);
        // Focus moves by key only in the active window, so the test waits for activation and then
        // for the focus to reach the type box before pressing Return.
        QApplication::setActiveWindow(&cad());
        QVERIFY(QTest::qWaitForWindowActive(&cad()));
        cad().DBLookupComboBox1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), cad().DBLookupComboBox1);
        QTest::keyClick(cad().DBLookupComboBox1, Qt::Key_Return);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), campo);
        QCOMPARE(cad().DBLookupComboBox1->currentText(), nome);
    }

    // The unit value shows as money, with the places a value has beyond it; an entry saved untouched
    // keeps its value, and the total is that of the value saved.
    void unitValueShownAsMoney_data() {
        // Values are kept with four places and shown with at least two, keeping the places beyond.
        // For example, 5.6790 shows as 5,679, and its total for two units is 11.358, shown as
        // 11,36; 0.1234 gives 0,25.
        QTest::addColumn<QString>("valor"); // as the database keeps it
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("total"); // of two units
        QTest::newRow("whole") << "80.0000"
                               << "80,00"
                               << "160,00";
        QTest::newRow("grouped") << "1234.5000"
                                 << "1.234,50"
                                 << "2.469,00";
        QTest::newRow("a price per litre") << "5.6790"
                                           << "5,679"
                                           << "11,36";
        QTest::newRow("all four places") << "0.1234"
                                         << "0,1234"
                                         << "0,25";
    }
    void unitValueShownAsMoney() {
        QFETCH(QString, valor);
        QFETCH(QString, mostrado);
        QFETCH(QString, total);
        // Casting to numeric(18,4) stores the text exactly as given, four places included.
        db().exec(
            QStringLiteral("update historico_veiculo set quantidade = 2, valor = cast(? as numeric(18,4)) "
                           "where id = ?"),
            {valor, base_});
        cad().editor().openById(base_);
        cad().editor().edit();
        cad().show();
        QCOMPARE(cad().DBEdit7->text(), mostrado);
        QCOMPARE(cad().Edit7->text(), total);
        // Gravar(false) saves the entry untouched. Reading the value back as varchar must return
        // the text stored, so the shorter text shown never replaces the stored value.
        QVERIFY(cad().Gravar(false));
        QCOMPARE(
            scalar(QStringLiteral("select cast(valor as varchar(30)) from historico_veiculo where id = ?"),
                   {base_})
                .toString(),
            valor);
    }

    // The save's checks and questions, with the answers given; the vehicle Gol stands at 1,000 Km with a
    // 50-litre tank, Uno has no tank given.
    void gravar_data() {
        // campos maps a widget name to its text, and the key "combustivel" sets idtipocombustivel
        // through the editor. Answers are used in order. marcacaoVeiculo is the vehicle's marking
        // after the save, Gol's when no vehicle is given.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("veiculo");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QVariantMap>("campos"); // widget name -> text; "combustivel" -> fuel id
        QTest::addColumn<QList<int>>("respostas");
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<bool>("gravou");
        QTest::addColumn<int>("marcacaoVeiculo");
        const QString tanque = QStringLiteral("A quantidade em litros informada para este abastecimento "
                                              "(60,5) é superior à capacidade do tanque "
                                              "deste veículo (50)!\r\rContinuar com o lançamento?");
        const QString combustivel =
            QStringLiteral("ATENÇÃO: o combustível informado para o histórico atual é diferente do tipo de "
                           "combustível utilizado "
                           "pelo veículo (Gasolina)!\r\rContinuar com o combustível informado?");
        const QString agendamento = QStringLiteral("A data do agendamento deve ser superior a data atual!");
        const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        const QString amanha = QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy"));
        // 60,5 litres is over Gol's 50-litre tank, which asks the tank question. Uno's tank of 0
        // is never compared.
        const QVariantMap abastece{
            {"DBEdit5", "1100"}, {"DBEdit6", "60,5"}, {"DBEdit7", "5"}, {"combustivel", 1}};
        auto com = [](QVariantMap base, const QString& campo, const QVariant& valor) {
            base.insert(campo, valor);
            return base;
        };
        QTest::newRow("final not above initial")
            << 1 << "Gol"
            << "Viagem" << QVariantMap{{"DBEdit4", "1200"}, {"DBEdit5", "1200"}} << QList<int>{}
            << QStringList{"A marcação final deve ser superior à marcação inicial!"} << false << 1000;
        QTest::newRow("+5000 silent") << 1 << "Gol"
                                      << "Revisão" << QVariantMap{{"DBEdit5", "6000"}, {"DBEdit7", "10"}}
                                      << QList<int>{} << QStringList{} << true << 6000;
        QTest::newRow("+5001 No") << 1 << "Gol"
                                  << "Revisão" << QVariantMap{{"DBEdit5", "6001"}, {"DBEdit7", "10"}}
                                  << QList<int>{Nao} << QStringList{muitoAcima} << false << 1000;
        QTest::newRow("+5001 Yes") << 1 << "Gol"
                                   << "Revisão" << QVariantMap{{"DBEdit5", "6001"}, {"DBEdit7", "10"}}
                                   << QList<int>{Sim} << QStringList{muitoAcima} << true << 6001;
        // 900 is below Gol's 1000. Yes takes it as a restart and moves the vehicle to 900. No asks
        // for the password: the right one saves while the vehicle stays at 1000, and the wrong one
        // refuses the save.
        const QVariantMap abaixo{{"DBEdit5", "900"}, {"DBEdit7", "10"}};
        QTest::newRow("lower, Cancel")
            << 1 << "Gol"
            << "Revisão" << abaixo << QList<int>{Cancelar} << QStringList{virada} << false << 1000;
        QTest::newRow("lower, Yes: a restart")
            << 1 << "Gol"
            << "Revisão" << abaixo << QList<int>{Sim} << QStringList{virada} << true << 900;
        QTest::newRow("lower, No, wrong password")
            << 1 << "Gol"
            << "Revisão" << abaixo << QList<int>{Nao, SenhaErrada}
            << QStringList{virada, "A senha do usuário não confere!"} << false << 1000;
        QTest::newRow("lower, No, the password")
            << 1 << "Gol"
            << "Revisão" << abaixo << QList<int>{Nao, SenhaCerta} << QStringList{virada} << true << 1000;
        // As a schedule dated today, the save is refused by the date rule after Yes to the
        // restart, and the vehicle keeps its 1000.
        QTest::newRow("lower, Yes, then refused: the vehicle as it was")
            << 2 << "Gol"
            << "Revisão" << com(abaixo, "DBEdit1", hoje) << QList<int>{Sim}
            << QStringList{virada, agendamento} << false << 1000;
        QTest::newRow("over the tank, No")
            << 1 << "Gol"
            << "Abastecimento" << abastece << QList<int>{Nao} << QStringList{tanque} << false << 1000;
        QTest::newRow("over the tank, Yes")
            << 1 << "Gol"
            << "Abastecimento" << abastece << QList<int>{Sim} << QStringList{tanque} << true << 1100;
        QTest::newRow("tank 0 never compared")
            << 1 << "Uno"
            << "Abastecimento" << abastece << QList<int>{} << QStringList{} << true << 1100;
        // Fuel id 2 differs from the vehicle's, so it asks. The rows for fuel ids 98 and 99 save
        // with no fuel question at all.
        QTest::newRow("another fuel, No")
            << 1 << "Gol"
            << "Abastecimento" << com(com(abastece, "DBEdit6", "40"), "combustivel", 2) << QList<int>{Nao}
            << QStringList{combustivel} << false << 1000;
        for (int flex : {98, 99})
            QTest::addRow("fuel %d never asked", flex)
                << 1 << "Gol"
                << "Abastecimento" << com(com(abastece, "DBEdit6", "40"), "combustivel", flex) << QList<int>{}
                << QStringList{} << true << 1100;
        // A date-only schedule for today is refused. For "Revisão com hora", today at 00:01 is
        // accepted and at 00:00 refused, so the schedule must be strictly later than the start of
        // today.
        QTest::newRow("schedule today, date only")
            << 2 << "Gol"
            << "Revisão" << QVariantMap{{"DBEdit1", hoje}, {"DBEdit5", "1500"}} << QList<int>{}
            << QStringList{agendamento} << false << 1000;
        QTest::newRow("schedule today 00:01")
            << 2 << "Gol"
            << "Revisão com hora" << QVariantMap{{"DBEdit1", hoje + " 00:01"}} << QList<int>{}
            << QStringList{} << true << 1000;
        QTest::newRow("schedule today 00:00")
            << 2 << "Gol"
            << "Revisão com hora" << QVariantMap{{"DBEdit1", hoje + " 00:00"}} << QList<int>{}
            << QStringList{agendamento} << false << 1000;
        // A value is required for a history entry but not for a schedule.
        QTest::newRow("history without a value")
            << 1 << "Gol"
            << "Revisão" << QVariantMap{{"DBEdit5", "1500"}} << QList<int>{}
            << QStringList{"Informe o valor!"} << false << 1000;
        QTest::newRow("schedule without a value")
            << 2 << "Gol"
            << "Revisão" << QVariantMap{{"DBEdit1", amanha}, {"DBEdit5", "1500"}} << QList<int>{}
            << QStringList{} << true << 1000;
        QTest::newRow("final date before the date")
            << 1 << "Gol"
            << "Licença" << QVariantMap{{"DBEdit1", amanha}, {"DBEdit2", hoje}} << QList<int>{}
            << QStringList{"A data final/validade não pode ser anterior à data do histórico!"} << false
            << 1000;
        // No vehicle is accepted only for a type without the veiculo flag.
        QTest::newRow("no vehicle, type without one")
            << 1 << ""
            << "Licença" << QVariantMap{{"DBEdit2", amanha}} << QList<int>{} << QStringList{} << true << 1000;
        QTest::newRow("no vehicle, type with one")
            << 1 << ""
            << "Revisão" << QVariantMap{{"DBEdit5", "1500"}} << QList<int>{}
            << QStringList{"Informe o veículo!"} << false << 1000;
    }
    void gravar() {
        QFETCH(int, status);
        QFETCH(QString, veiculo);
        QFETCH(QString, tipo);
        QFETCH(QVariantMap, campos);
        QFETCH(QList<int>, respostas);
        QFETCH(QStringList, mensagens);
        QFETCH(bool, gravou);
        QFETCH(int, marcacaoVeiculo);
        // An empty name gives id 0, which saves the entry with no vehicle.
        const qint64 idVeiculo = veiculo.isEmpty() ? 0 : veiculo == QStringLiteral("Gol") ? gol_ : uno_;
        novo(status, idVeiculo, tipo);
        for (auto it = campos.cbegin(); it != campos.cend(); ++it) {
            if (it.key() == QStringLiteral("combustivel"))
                cad().editor().setValue(QStringLiteral("idtipocombustivel"), it.value());
            else
                cad().findChild<QLineEdit*>(it.key())->setText(it.value().toString());
        }
        // Answers are queued before Gravar because each question is modal and takes the next
        // answer from the queue. Password answers type "segredo" or "errada" through DigitaSenha.
        for (int resposta : respostas) {
            if (resposta == SenhaErrada || resposta == SenhaCerta)
                ui_->onModal(DigitaSenha(resposta == SenhaCerta ? QStringLiteral("segredo")
                                                                : QStringLiteral("errada")));
            else
                ui_->answer(resposta == Sim   ? UiService::Resposta::Sim
                            : resposta == Nao ? UiService::Resposta::Nao
                                              : UiService::Resposta::Cancelar);
        }
        const int antes = entradas();
        QCOMPARE(cad().Gravar(true), gravou);
        // The texts must match exactly, so an extra or missing question fails the row.
        QCOMPARE(ui_->texts(), mensagens);
        QCOMPARE(entradas(), antes + (gravou ? 1 : 0));
        // With no vehicle, Gol's marking is checked, to show it was left unchanged.
        QCOMPARE(scalar(QStringLiteral("select marcacao from veiculos where id = ?"),
                        {idVeiculo ? idVeiculo : gol_})
                     .toInt(),
                 marcacaoVeiculo);
    }

    // A lower marking on an entry that is changed asks nothing; the vehicle follows it.
    void aChangedEntryIsNotQuestioned() {
        // Editing base_ down to 900 asks no restart question, yet the vehicle's marking follows
        // the entry to 900, and the editor stays in edit after the save.
        cad().editor().openById(base_);
        cad().editor().edit();
        cad().show();
        cad().DBEdit5->setText(QStringLiteral("900"));
        cad().DBEdit7->setText(QStringLiteral("10"));
        QVERIFY(cad().Gravar(false));
        QCOMPARE(ui_->texts(), QStringList{});
        QVERIFY(cad().editor().isEdit());
        QCOMPARE(scalar(QStringLiteral("select marcacao from veiculos where id = ?"), {gol_}).toInt(), 900);
    }

    // The history and the schedules show their dates whole, a time of day included, whatever the font.
    void theDateColumnShowsTheWholeDate_data() {
        QTest::addColumn<int>("modo");
        QTest::newRow("history") << 1;
        QTest::newRow("schedules") << 2;
    }
    void theDateColumnShowsTheWholeDate() {
        QFETCH(int, modo);
        // The entry is moved to a date with a time of day, so the column's text includes the time.
        const qint64 id = entrada(gol_, revisao_, modo, 1500, 1);
        db().exec(QStringLiteral("update historico_veiculo set data = ? where id = ?"),
                  {QDateTime(QDate(2026, 12, 15), QTime(14, 30)), id});
        DM1::IDVeiculo = gol_;
        lista().Modo = modo;
        lista().show();
        const int coluna = lista().list().fieldIndex(QStringLiteral("data"));
        // The grid's own measure of the texts the column holds.
        const QAbstractItemView* grade = lista().grid();
        // A positive size hint shows that the column has text to measure. The width must then be
        // at least that hint, or the date would be cut.
        QVERIFY(grade->sizeHintForColumn(coluna) > 0);
        QVERIFY2(lista().grid()->columnWidth(coluna) >= grade->sizeHintForColumn(coluna),
                 qPrintable(QStringLiteral("%1 < %2")
                                .arg(lista().grid()->columnWidth(coluna))
                                .arg(grade->sizeHintForColumn(coluna))));
    }

    // "Histórico [F4]" and "Agenda [F5]" of the vehicle list open the entries of the vehicle last chosen
    // there; with none chosen yet, of the vehicle the user stands on.
    void fromTheVehicleList_data() {
        QTest::addColumn<bool>("agenda");
        QTest::addColumn<bool>("golAntes"); // Gol chosen in the entries window before
        QTest::addColumn<QString>("mostrado");
        QTest::newRow("history, none chosen") << false << false << "Uno";
        QTest::newRow("schedules, none chosen") << true << false << "Uno";
        QTest::newRow("history, Gol chosen before") << false << true << "Gol";
    }
    void fromTheVehicleList() {
        QFETCH(bool, agenda);
        QFETCH(bool, golAntes);
        QFETCH(QString, mostrado);
        // Uno's extra schedule, ten days ahead, gives each mode exactly one Uno row: the base
        // history entry in history, this one in schedules. That is why one row is expected.
        entrada(uno_, revisao_, 2, 1500, 10);
        // 0 stands for no vehicle chosen before. With golAntes, Gol is taken as the last choice,
        // even though Uno is the row selected in the vehicle list.
        DM1::IDVeiculo = golAntes ? gol_ : 0;
        // The commands run through the main window's menu, enabled as after a login.
        WindowRegistry::instance().get<TForm1>(QStringLiteral("Form1")).HabilitaTudo();
        auto& veiculos = WindowRegistry::instance().get<TFrmVeiculos>(QStringLiteral("FrmVeiculos"));
        veiculos.show();
        veiculos.grid()->selectRow(veiculos.list().locate(QStringLiteral("id"), uno_));
        QCOMPARE(veiculos.currentId(), uno_);
        QString escolhido;
        int linhas = -1;
        // The list's vehicle box and row count are read while the list is open as a modal window,
        // since it is hidden once the command returns.
        ui_->onModal(ScriptedUiService::checked([&](QDialog&) {
            escolhido = lista().DBLookupComboBox1->currentText();
            linhas = lista().list().rowCount();
        }));
        if (agenda)
            veiculos.ToolButton7Click();
        else
            veiculos.ToolButton4Click();
        veiculos.hide();
        QCOMPARE(escolhido, mostrado);
        QCOMPARE(linhas, 1);
    }

    // "Converter [F4]": confirmed, the schedule becomes a history entry and leaves the schedules;
    // cancelled, it stays a schedule.
    void converting() {
        // The first run of Converter rejects the entry window, so the entry stays a schedule. The
        // second types value 80, which a history entry requires, and clicks Button1, returning the
        // window's result. The schedule becomes history, leaves the list, and moves Gol's marking
        // to its 1500.
        const qint64 agendada = entrada(gol_, revisao_, 2, 1500, 10);
        DM1::IDVeiculo = gol_;
        lista().Modo = 2;
        lista().show();
        QCOMPARE(lista().windowTitle(), QStringLiteral("Agendamentos de veículos"));
        QCOMPARE(lista().currentId(), agendada);
        ui_->onModal(ScriptedUiService::reject);
        lista().ToolButton4Click();
        QCOMPARE(
            scalar(QStringLiteral("select status from historico_veiculo where id = ?"), {agendada}).toInt(),
            2);
        ui_->onModal([this](QDialog&) {
            cad().DBEdit7->setText(QStringLiteral("80"));
            cad().findChild<QPushButton*>(QStringLiteral("Button1"))->click();
            return cad().result();
        });
        lista().ToolButton4Click();
        QCOMPARE(
            scalar(QStringLiteral("select status from historico_veiculo where id = ?"), {agendada}).toInt(),
            1);
        QVERIFY(!lista().hasRows());
        QCOMPARE(scalar(QStringLiteral("select marcacao from veiculos where id = ?"), {gol_}).toInt(), 1500);
    }

    // "Agenda" opens with the focus in the vehicle box: F4 there is "Converter [F4]", not the box's
    // list; Esc with the box's list open closes only the list, and one more Esc the window.
    void theWindowsKeysActInTheVehicleBox() {
        entrada(gol_, revisao_, 2, 1500, 10);
        DM1::IDVeiculo = gol_;
        lista().Modo = 2;
        lista().show();
        QVERIFY(QTest::qWaitForWindowActive(&lista()));
        QComboBox* veiculos = lista().DBLookupComboBox1;
        QCOMPARE(QApplication::focusWidget(), veiculos);
        QString aberta;
        ui_->onModal([&aberta](QDialog& janela) {
            aberta = janela.objectName();
            return 0;
        });
        // Keys go to the window handle, as a user's would. F4 must open the entry window through
        // Converter and not the vehicle box's popup.
        QTest::keyClick(lista().windowHandle(), Qt::Key_F4);
        QCOMPARE(aberta, QStringLiteral("FrmCadHistorico"));
        QVERIFY(!veiculos->view()->isVisible());
        QVERIFY(lista().isVisible());
        veiculos->setFocus();
        veiculos->showPopup();
        QTRY_VERIFY(veiculos->view()->isVisible());
        // The first Esc closes only the open popup, and the window stays. The second Esc closes
        // the window.
        QTest::keyClick(lista().windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!veiculos->view()->isVisible());
        QVERIFY(lista().isVisible());
        QTest::keyClick(lista().windowHandle(), Qt::Key_Escape);
        QVERIFY(!lista().isVisible());
    }

    // "Outros" lists the entries without a vehicle; the delete asks and writes its audit row.
    void othersAndDelete() {
        // An entry with vehicle 0 and no marking, of the Licença type. With DM1::IDVeiculo 0, the
        // box starts with nothing chosen and the list is empty until "Outros" is chosen.
        const qint64 licenca = entrada(0, licenca_, 1, {});
        DM1::IDVeiculo = 0;
        lista().Modo = 1;
        lista().show();
        QVERIFY(!lista().hasRows());
        QCOMPARE(lista().DBLookupComboBox1->currentIndex(), -1);
        lista().DBLookupComboBox1->setCurrentIndex(
            lista().DBLookupComboBox1->findText(QStringLiteral("Outros")));
        QCOMPARE(lista().currentId(), licenca);
        ui_->answer(UiService::Resposta::Sim);
        lista().ToolButton3Click();
        // The delete question has Sim as its default button. The audit row names the vehicle as
        // "Outros" and the type as "Licença".
        QCOMPARE(ui_->messages().at(0).text, QStringLiteral("Confirma a exclusão do histórico selecionado?"));
        QCOMPARE(ui_->messages().at(0).defaultButton, UiService::Resposta::Sim);
        QCOMPARE(SessaoTeste::ultimoAcesso(db()),
                 QStringLiteral("Excluiu histórico de veículo [Outros - Licença]"));
        QVERIFY(!lista().hasRows());
    }

private:
    std::unique_ptr<ProgramaEmTeste> programa_;
    ScriptedUiService* ui_ = nullptr;
    // inst_, departamento_, revisao_ and licenca_ are set once per case, while gol_, uno_ and
    // base_ are rebuilt by each init.
    qint64 inst_ = 0, departamento_ = 0, revisao_ = 0, licenca_ = 0, gol_ = 0, uno_ = 0, base_ = 0;
    // One counter for both vehicle codes and type names, so neither repeats within the case.
    int codigo_ = 0;
};

QTEST_MAIN(TestHistoricoVeiculo)
#include "tst_HistoricoVeiculo.moc"
