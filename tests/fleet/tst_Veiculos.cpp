/*
 * Exercises the vehicle edit window (wrapped in GravacaoConcorrente so a hook can run between its
 * checks and its save) and the vehicle list, using an embedded test database that is opened once
 * per run. initTestCase creates two institutions with one department each, gives the session user
 * a known password for deletes, and registers the windows the tests open, including the pick and
 * password dialogs. Each test inserts its own vehicles through the helpers, fills the window with
 * novo and preenche as a user would, and reads the results back through the cveiculos view and the
 * audit table. A ScriptedUiService per test records the messages and answers the questions, file
 * choices and modal dialogs; ListWindow::runReport and DM1::IDInstituicao are statics that the
 * tests change and then put back.
 */
#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/dialogs/FrmLoc.h"
#include "core/security/SenhaUsuario.h"
#include "core/ui/WindowRegistry.h"
#include "core/windows/LookupCombo.h"
#include "fleet/FrmCadVeiculos.h"
#include "fleet/FrmVeiculos.h"
#include "registries/Imagens.h"
#include "tests/support/Acessos.h"
#include "tests/support/ArquivoImagem.h"
#include "tests/support/GravacaoConcorrente.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using CadVeiculoConcorrente = GravacaoConcorrente<TFrmCadVeiculos>;

namespace {

// Shared by several tests, which compare with these exact texts.
const QString informeCodigo = QStringLiteral("Informe o código do veículo ou equipamento!");
const QString mesmaDescricao = QStringLiteral(
    "Já existe um outro veículo ou equipamento com esta mesma descrição! A descrição deve ser exclusiva e "
    "individual de forma a identificar o veículo!");
const QString mesmoCodigo = QStringLiteral("Já existe um outro veículo ou equipamento com este mesmo código! "
                                           "O código deve ser exclusivo e individual "
                                           "de forma a identificar o veículo!");

} // namespace

// Vehicles: the checks of the save, the next code, two terminals at once, the delete, the columns the
// database keeps, the department text and the pictures.
class TestVeiculos : public QObject {
    Q_OBJECT

private:
    Database& db() { return DM->ZConnection1; }
    WindowRegistry& windows() { return WindowRegistry::instance(); }
    // The cast holds because this name is registered with the wrapper type; it gives access to
    // entreChecagemEGravacao.
    CadVeiculoConcorrente& cad() {
        return static_cast<CadVeiculoConcorrente&>(windows().janela(QStringLiteral("FrmCadVeiculos")));
    }
    TFrmVeiculos& lista() { return windows().get<TFrmVeiculos>(QStringLiteral("FrmVeiculos")); }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    // The code is per institution: Obras and Saúde both use code 1.
    qint64 departamento(qint64 inst, int codigo, const QString& descricao, int status = 1) {
        return scalar(QStringLiteral("insert into departamentos (idinstituicao, codigo, descricao, status) "
                                     "values (?, ?, ?, ?) returning id"),
                      {inst, codigo, descricao, status})
            .toLongLong();
    }
    // Every vehicle gets idtipo 1 and idtipomarcacao 1; a status of 0 makes it a deleted vehicle.
    qint64 veiculo(qint64 dep, int codigo, const QString& descricao, int status = 1) {
        return scalar(QStringLiteral("insert into veiculos (iddepartamento, codigo, descricao, idtipo, "
                                     "idtipomarcacao, status) values (?, ?, ?, 1, 1, ?) returning id"),
                      {dep, codigo, descricao, status})
            .toLongLong();
    }
    // Counts deleted vehicles and the other institution's vehicles too, so the tests compare it
    // with a count taken before.
    int veiculos() { return scalar(QStringLiteral("select count(*) from veiculos")).toInt(); }
    // The edit window on a new vehicle as the list's New leaves it.
    void novo() {
        cad().editor().openEmpty();
        cad().show();
    }
    // Fills the window as a user does: everything the checks ask for.
    void preenche(const QString& codigo, const QString& descricao) {
        cad().DBEdit1->setText(codigo);
        cad().DBEdit3->setText(descricao);
        // The department is set in the record, and display() then writes its text into Edit1, as a
        // pick would.
        cad().editor().setValue(QStringLiteral("iddepartamento"), obras_);
        cad().departamento().display();
        // The vehicle type is chosen by its text, so the test does not depend on the item's
        // position; gravar then expects "Caminhão" in the view's tipo.
        cad().DBLookupCombo1->setCurrentIndex(cad().DBLookupCombo1->findText(QStringLiteral("Caminhão")));
        // Index 0 is the empty item the marking check refuses; index 1 is stored as idtipomarcacao
        // 1.
        cad().ComboBox1->setCurrentIndex(1);
    }
    QString arquivoGrande() {
        // At 300 KB the file is above the 200kb the window warns about.
        return ArquivoImagem::jpeg(arquivos_.filePath(QStringLiteral("frente.jpg")), 300 * 1024);
    }

private Q_SLOTS:
    void initTestCase() {
        db().open(base_.embedded());
        inst_ = SessaoTeste::abre(db(), folder_.path(), QStringLiteral("TAVON"));
        outra_ = SessaoTeste::instituicao(db(), 2, QStringLiteral("Câmara"));
        // Stores the hash of "segredo" for the session user, so deleting can compare the typed
        // password against it.
        db().exec(QStringLiteral("update usuarios set senha = ? where id = ?"),
                  {SenhaUsuario::Gera(QStringLiteral("segredo")), DM1::IDUsuario});
        windows().registra<TFrmLoc>(QStringLiteral("FrmLoc"));
        windows().registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
        windows().registra<CadVeiculoConcorrente>(QStringLiteral("FrmCadVeiculos"));
        windows().registra<TFrmVeiculos>(QStringLiteral("FrmVeiculos"));
        obras_ = departamento(inst_, 1, QStringLiteral("Obras"));
        saude_ = departamento(outra_, 1, QStringLiteral("Saúde"));
    }
    void init() {
        ui_ = &ScriptedUiService::install();
        // Reset because theNextCode switches it to a new institution.
        DM1::IDInstituicao = inst_;
        DM1::ConfirmaAcao = true;
        // Departments stay from initTestCase; only images and vehicles are cleared.
        db().exec(QStringLiteral("delete from imagens_veiculo"));
        db().exec(QStringLiteral("delete from veiculos"));
    }
    void cleanup() {
        cad().hide();
        lista().hide();
        // The stub set in picturesOfAVehicle captures a local list by reference, so it must not
        // outlive that test.
        ListWindow::runReport = nullptr;
        QCOMPARE(ui_->pending(), 0);
    }
    void cleanupTestCase() { windows().destroiTodas(); }

    // Each check in its order, with its message and field; deleted vehicles and other institutions do
    // not count, a change keeps its own values, and an apostrophe is text like any other.
    void gravar_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QStringList>("deixa"); // what the user leaves out: departamento, tipo, marcacao
        QTest::addColumn<bool>("alterar");      // a change of the active "Gol" (code 5)
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // "0" counts as no code at all.
        QTest::newRow("no code") << "0"
                                 << "Scania" << QStringList() << false << informeCodigo << "DBEdit1";
        QTest::newRow("no department")
            << "8"
            << "Scania" << QStringList{"departamento"} << false
            << "Informe o departamento (centro de custos) do veículo ou equipamento!"
            << "Edit1";
        QTest::newRow("blank description")
            << "8"
            << "   " << QStringList() << false << "Informe a descrição do veículo ou equipamento!"
            << "DBEdit3";
        QTest::newRow("no type") << "8"
                                 << "Scania" << QStringList{"tipo"} << false
                                 << "Informe o tipo de veículo ou equipamento!"
                                 << "DBLookupCombo1";
        QTest::newRow("marking type on its empty item")
            << "8"
            << "Scania" << QStringList{"marcacao"} << false
            << "Informe o tipo de marcação do veículo ou equipamento!"
            << "ComboBox1";
        // The spaces are trimmed before comparing, so " Gol " clashes with the active Gol.
        QTest::newRow("description of an active vehicle")
            << "8"
            << " Gol " << QStringList() << false << mesmaDescricao << "DBEdit3";
        QTest::newRow("code of an active vehicle")
            << "5"
            << "Scania" << QStringList() << false << mesmoCodigo << "DBEdit1";
        // The Uno with code 6 has status 0, so both its code and its description are free again.
        QTest::newRow("description and code of a deleted vehicle") << "6"
                                                                   << "Uno" << QStringList() << false << ""
                                                                   << "";
        // The Hilux with code 9 belongs to Saúde, the other institution.
        QTest::newRow("description and code of another institution's vehicle")
            << "9"
            << "Hilux" << QStringList() << false << ""
            << "";
        QTest::newRow("an apostrophe") << "8"
                                       << "Caminhão D'Ávila" << QStringList() << false << ""
                                       << "";
        // Gol keeps its own code 5 and its description, which must not be taken as a clash with
        // itself.
        QTest::newRow("a change keeping its own values") << "5"
                                                         << "Gol" << QStringList() << true << ""
                                                         << "";
        // Code 7 belongs to Fusca, so the change is refused.
        QTest::newRow("a change to another's code")
            << "7"
            << "Gol" << QStringList() << true << mesmoCodigo << "DBEdit1";
    }
    void gravar() {
        QFETCH(QString, codigo);
        QFETCH(QString, descricao);
        QFETCH(QStringList, deixa);
        QFETCH(bool, alterar);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // Fixtures for every row: active Gol 5 and Fusca 7, deleted Uno 6, and Hilux 9 in the
        // other institution.
        const qint64 gol = veiculo(obras_, 5, QStringLiteral("Gol"));
        veiculo(obras_, 7, QStringLiteral("Fusca"));
        veiculo(obras_, 6, QStringLiteral("Uno"), 0);
        veiculo(saude_, 9, QStringLiteral("Hilux"));
        if (alterar) {
            QVERIFY(cad().editor().openById(gol));
            cad().editor().edit();
            cad().show();
        } else {
            novo();
        }
        preenche(codigo, descricao);
        if (deixa.contains(QStringLiteral("departamento")))
            cad().editor().setValue(QStringLiteral("iddepartamento"), QVariant());
        if (deixa.contains(QStringLiteral("tipo")))
            cad().DBLookupCombo1->setCurrentIndex(0);
        if (deixa.contains(QStringLiteral("marcacao")))
            cad().ComboBox1->setCurrentIndex(0);
        // Starts on the second page, so a refusal must bring the window back to page 0.
        cad().PageControl1->setCurrentIndex(1);
        const int antes = veiculos();
        // Set to true, so a save that works must clear it and a refusal must leave it.
        DM1::Cancelou = true;
        cad().Button1Click();
        if (!message.isEmpty()) {
            QCOMPARE(ui_->texts(), QStringList{message});
            QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Informação"));
            QVERIFY(cad().isVisible());
            QCOMPARE(cad().PageControl1->currentIndex(), 0);
            QVERIFY(cad().focusWidget() != nullptr);
            QCOMPARE(cad().focusWidget()->objectName(), focus);
            QVERIFY(DM1::Cancelou);
            return;
        }
        QCOMPARE(ui_->texts(), QStringList());
        QVERIFY(!DM1::Cancelou);
        QCOMPARE(veiculos(), antes + (alterar ? 0 : 1));
        // The view is filtered by code and institution; it gives the type as text and includes
        // idinstituicao.
        QSqlQuery row = db().exec(
            QStringLiteral(
                "select codigo, descricao, idinstituicao, status, tipo, idtipomarcacao from cveiculos "
                "where codigo = ? and idinstituicao = ?"),
            {codigo.toInt(), inst_});
        QVERIFY(row.next());
        QCOMPARE(row.value(1).toString(), descricao.trimmed());
        QCOMPARE(row.value(3).toInt(), 1);
        QCOMPARE(row.value(4).toString(), QStringLiteral("Caminhão"));
        QCOMPARE(row.value(5).toInt(), 1);
        // The audit row names the trimmed description.
        QVERIFY(SessaoTeste::ultimoAcesso(db()).contains(descricao.trimmed()));
    }

    // A year of manufacture or of model must be one a vehicle can have, from 1900 to the next year;
    // left empty it is not asked for.
    void years_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("ano");
        QTest::addColumn<QString>("message");
        const QString fabricacao = QStringLiteral("Informe um ano de fabricação válido!");
        const QString modelo = QStringLiteral("Informe um ano de modelo válido!");
        // Taken from the clock, so the boundary rows stay right in any year.
        const int proximo = QDate::currentDate().year() + 1;
        QTest::newRow("manufacture 9999") << "DBEdit7"
                                          << "9999" << fabricacao;
        QTest::newRow("manufacture 1899") << "DBEdit7"
                                          << "1899" << fabricacao;
        // Next year is the last one allowed for manufacture; the model row shows that the year
        // after it is refused.
        QTest::newRow("manufacture next year") << "DBEdit7" << QString::number(proximo) << QString();
        QTest::newRow("model two years ahead") << "DBEdit8" << QString::number(proximo + 1) << modelo;
        QTest::newRow("model 1900") << "DBEdit8"
                                    << "1900" << QString();
        // An empty year is not checked, so the save goes through.
        QTest::newRow("left empty") << "DBEdit7"
                                    << "" << QString();
        QTest::newRow("manufacture 0") << "DBEdit7"
                                       << "0" << fabricacao;
        QTest::newRow("model -1") << "DBEdit8"
                                  << "-1" << modelo;
        // The field holds four characters: " 202" is what is left, and refused.
        QTest::newRow("manufacture with a space before") << "DBEdit7"
                                                         << " 2020" << fabricacao;
    }
    void years() {
        QFETCH(QString, campo);
        QFETCH(QString, ano);
        QFETCH(QString, message);
        novo();
        preenche(QStringLiteral("8"), QStringLiteral("Volvo"));
        // The field is found by its object name, which the row also gives as the expected focus.
        cad().findChild<QLineEdit*>(campo)->setText(ano);
        const int antes = veiculos();
        cad().Button1Click();
        QCOMPARE(ui_->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(veiculos(), antes + (message.isEmpty() ? 1 : 0));
        if (message.isEmpty())
            return;
        QCOMPARE(cad().PageControl1->currentIndex(), 0);
        QCOMPARE(cad().focusWidget()->objectName(), campo);
    }

    // The highest code of the institution's vehicles, deleted ones included, plus one; other
    // institutions' vehicles do not count.
    void theNextCode_data() {
        QTest::addColumn<bool>("vazia");
        QTest::addColumn<QString>("codigo");
        // The highest code of inst_ is the deleted 7, so the next one is 8; Saúde's 20 is left
        // out.
        QTest::newRow("codes 1 to 3 and a deleted 7") << false << "8";
        // An institution with no vehicles starts at 1.
        QTest::newRow("an institution without vehicles") << true << "1";
    }
    void theNextCode() {
        QFETCH(bool, vazia);
        QFETCH(QString, codigo);
        for (int c : {1, 2, 3})
            veiculo(obras_, c, QStringLiteral("Veículo %1").arg(c));
        veiculo(obras_, 7, QStringLiteral("Baixado"), 0);
        veiculo(saude_, 20, QStringLiteral("Ambulância"));
        if (vazia)
            DM1::IDInstituicao = SessaoTeste::instituicao(db(), 3, QStringLiteral("Fundação"));
        QString mostrado;
        // The New button opens the edit window as a modal; the handler reads the proposed code and
        // rejects the window, so nothing is saved.
        ui_->onModal(ScriptedUiService::checked([&mostrado](QDialog& janela) {
            mostrado = janela.findChild<QLineEdit*>(QStringLiteral("DBEdit1"))->text();
            janela.reject();
        }));
        lista().ToolButton1Click();
        QCOMPARE(mostrado, codigo);
    }

    // Another terminal takes the code or the description between the checks and the save: the check's
    // message, nothing saved.
    void anotherTerminalBetweenTheChecksAndTheSave_data() {
        QTest::addColumn<int>("codigoDoOutro");
        QTest::addColumn<QString>("descricaoDoOutro");
        QTest::addColumn<QString>("message");
        QTest::newRow("code") << 8 << "Outro terminal" << mesmoCodigo;
        QTest::newRow("description") << 9 << "Scania" << mesmaDescricao;
    }
    void anotherTerminalBetweenTheChecksAndTheSave() {
        QFETCH(int, codigoDoOutro);
        QFETCH(QString, descricaoDoOutro);
        QFETCH(QString, message);
        // A second named connection to the same database stands for the other terminal.
        Database outro(QStringLiteral("terminalB"));
        outro.open(base_.embedded());
        novo();
        preenche(QStringLiteral("8"), QStringLiteral("Scania"));
        // Runs after the window's checks have passed, so only the save itself can catch the clash.
        cad().entreChecagemEGravacao = [&] {
            outro.exec(
                QStringLiteral("insert into veiculos (iddepartamento, codigo, descricao) values (?, ?, ?)"),
                {obras_, codigoDoOutro, descricaoDoOutro});
        };
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList{message});
        QVERIFY(cad().isVisible());
        // The single row is the other terminal's.
        QCOMPARE(veiculos(), 1);
        // A refused save leaves no audit row for the vehicle.
        QCOMPARE(scalar(QStringLiteral("select count(*) from acessos where descricao containing 'Scania'"))
                     .toInt(),
                 0);
    }

    // A wrong password changes nothing; a confirmed delete sets status 0 with its audit row, and the
    // vehicle leaves the list and the pick lists (the view), its code still counting.
    void deleting() {
        const qint64 gol = veiculo(obras_, 5, QStringLiteral("Gol"));
        lista().show();
        // The list opens on Gol, the only vehicle.
        QCOMPARE(lista().currentId(), gol);
        // Sim answers the confirmation; the modal handler then types the password into the
        // confirmation dialog.
        ui_->answer(UiService::Resposta::Sim);
        ui_->onModal(DigitaSenha(QStringLiteral("errada")));
        lista().ToolButton3Click();
        QCOMPARE(ui_->messages().at(0).text, QStringLiteral("Confirma a exclusão do veículo \"Gol\"?"));
        QCOMPARE(ui_->messages().at(0).defaultButton, UiService::Resposta::Sim);
        // The password refusal is the last message, after the question.
        QCOMPARE(ui_->texts().last(), QStringLiteral("A senha do usuário não confere!"));
        QCOMPARE(scalar(QStringLiteral("select status from veiculos where id = ?"), {gol}).toInt(), 1);
        ui_->clear();
        ui_->answer(UiService::Resposta::Sim);
        ui_->onModal(DigitaSenha(QStringLiteral("segredo")));
        lista().ToolButton3Click();
        QCOMPARE(scalar(QStringLiteral("select status from veiculos where id = ?"), {gol}).toInt(), 0);
        QCOMPARE(SessaoTeste::ultimoAcesso(db()), QStringLiteral("Excluiu veículo [Gol]"));
        QVERIFY(!lista().hasRows());
        // The view leaves out vehicles with status 0, so the deleted Gol no longer appears in
        // lists that read it.
        QCOMPARE(scalar(QStringLiteral("select count(*) from cveiculos")).toInt(), 0);
    }

    // The marking is the history's: a second terminal's new marking survives a save of the make.
    void aSaveLeavesTheKeptColumns() {
        const qint64 gol = veiculo(obras_, 5, QStringLiteral("Gol"));
        QVERIFY(cad().editor().openById(gol));
        cad().editor().edit();
        cad().show();
        Database outro(QStringLiteral("terminalB"));
        outro.open(base_.embedded());
        // The change is made after the window read the row, so saving the make must not write back
        // the old marking or average.
        outro.exec(QStringLiteral("update veiculos set marcacao = 12345, media = 8.523 where id = ?"), {gol});
        cad().DBEdit4->setText(QStringLiteral("Volkswagen"));
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList());
        // The view formats 12345 as "12.345 Km" and 8.523 as "8,52 Km/l", showing that the other
        // terminal's values survived.
        QCOMPARE(
            scalar(QStringLiteral("select marca || ' ' || dmarcacao || ' ' || mediaconsumo from cveiculos"))
                .toString(),
            QStringLiteral("Volkswagen 12.345 Km 8,52 Km/l"));
    }

    // Letters and Backspace open the department and supplier pick lists, digits too the invoice's;
    // the department's starts on the current one, the invoices are those of the supplier chosen.
    void thePickListsOpenFromTheirKeys_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("tecla");
        // The format is the dialog's initial text, a bar, then its parameters joined by commas;
        // INST and FORN are replaced with real ids before the comparison.
        QTest::addColumn<QString>("aberta"); // initial text | values; empty: none opens
        QTest::newRow("department, a letter") << "Edit1" << int(Qt::Key_O) << "o|INST";
        QTest::newRow("department, Backspace") << "Edit1" << int(Qt::Key_Backspace) << "|INST";
        QTest::newRow("department, a digit") << "Edit1" << int(Qt::Key_5) << "";
        QTest::newRow("supplier, a digit") << "Edit2" << int(Qt::Key_5) << "";
        QTest::newRow("supplier, a letter") << "Edit2" << int(Qt::Key_A) << "a|";
        // The invoice list takes a digit and receives the vehicle's supplier id as its parameter.
        QTest::newRow("invoice, a digit") << "Edit3" << int(Qt::Key_5) << "5|FORN";
    }
    void thePickListsOpenFromTheirKeys() {
        QFETCH(QString, edit);
        QFETCH(int, tecla);
        QFETCH(QString, aberta);
        const qint64 fornecedor =
            scalar(QStringLiteral("insert into fornecedores (codigo, razao) values (?, ?) returning id"),
                   {++fornecedores_, QStringLiteral("Fornecedor ") + QTest::currentDataTag()})
                .toLongLong();
        const qint64 gol = veiculo(obras_, 5, QStringLiteral("Gol"));
        db().exec(QStringLiteral("update veiculos set idfornecedor = ? where id = ?"), {fornecedor, gol});
        QVERIFY(cad().editor().openById(gol));
        cad().editor().edit();
        cad().show();
        QString vista;
        qint64 inicio = 0;
        if (!aberta.isEmpty())
            ui_->onModal([&vista, &inicio](QDialog& janela) {
                auto& loc = static_cast<TFrmLoc&>(janela);
                QStringList valores;
                for (const QVariant& valor : loc.Parametros)
                    valores << valor.toString();
                vista = loc.TextoInicial + QLatin1Char('|') + valores.join(QLatin1Char(','));
                inicio = loc.IDSelecionado;
                return 0;
            });
        QTest::keyClick(cad().findChild<QLineEdit*>(edit), Qt::Key(tecla));
        // The placeholders are replaced only now, when the ids are known.
        aberta.replace(QStringLiteral("INST"), QString::number(inst_));
        aberta.replace(QStringLiteral("FORN"), QString::number(fornecedor));
        QCOMPARE(vista, aberta);
        // Only the department list is checked for a starting row, which is Gol's department,
        // Obras.
        if (edit == QStringLiteral("Edit1") && !aberta.isEmpty())
            QCOMPARE(inicio, obras_);
    }

    // A vehicle of a deleted department still shows it, marked so.
    void aDeletedDepartmentIsMarked() {
        const qint64 antigo = departamento(inst_, 9, QStringLiteral("Almoxarifado velho"));
        const qint64 gol = veiculo(antigo, 5, QStringLiteral("Gol"));
        // The department is deleted after the vehicle is created, so the vehicle keeps a link to
        // it.
        db().exec(QStringLiteral("update departamentos set status = 0 where id = ?"), {antigo});
        QVERIFY(cad().editor().openById(gol));
        cad().editor().edit();
        cad().show();
        // The text is written as "excluido", without the accent.
        QCOMPARE(cad().Edit1->text(), QStringLiteral("Departamento excluido [Almoxarifado velho]"));
    }

    // "Adicionar" saves the vehicle first (a failed check adds nothing); the vehicle's own texts in
    // every message; "Imprimir" runs its report on the picture shown.
    void picturesOfAVehicle() {
        novo();
        // Code "0" makes the first add fail the code check.
        cad().DBEdit1->setText(QStringLiteral("0"));
        cad().PageControl1->setCurrentWidget(&cad().imagens());
        QCOMPARE(cad().imagens().Label1->text(), QStringLiteral("Imagem 0 de 0"));
        // Adding saves the vehicle first. Because that save is refused, the window goes back to
        // page 0 and no vehicle is created.
        cad().imagens().ButtonAdicionar->click();
        QCOMPARE(ui_->texts(), QStringList{informeCodigo});
        QCOMPARE(cad().PageControl1->currentIndex(), 0);
        QCOMPARE(veiculos(), 0);

        ui_->clear();
        preenche(QStringLiteral("3"), QStringLiteral("Gol"));
        const QString caminho = arquivoGrande();
        // The queued file path answers the file choice, and Sim answers the size warning.
        ui_->choose(caminho);
        ui_->answer(UiService::Resposta::Sim);
        cad().imagens().ButtonAdicionar->click();
        QCOMPARE(
            ui_->texts(),
            QStringList{QStringLiteral("ATENÇÃO: um arquivo de imagem de um veículo não deve ter um tamanho "
                                       "que comprometa o desempenho do banco de dados! Um tamanho adequado "
                                       "seria de no máximo 200kb, no entanto, o arquivo \"") +
                        caminho +
                        QStringLiteral("\" tem 300kb! Opte por arquivos compactados como dos tipos JPG ou "
                                       "JPEG!\r\n\r\nContinuar com o arquivo de imagem selecionado?")});
        const qint64 id = scalar(QStringLiteral("select id from veiculos")).toLongLong();
        // After the save that the add forced, the editor is in edit on the new vehicle's id, which
        // is why the later confirm adds nothing.
        QVERIFY(cad().editor().isEdit());
        QCOMPARE(cad().editor().id(), id);
        const qint64 imagem =
            scalar(QStringLiteral("select id from imagens_veiculo where idveiculo = ? and ext = '.jpg'"),
                   {id})
                .toLongLong();
        QVERIFY(imagem > 0);
        QCOMPARE(SessaoTeste::ultimoAcesso(db()), QStringLiteral("Cadastrou imagem para o veiculo \"Gol\""));
        QCOMPARE(cad().imagens().Label1->text(), QStringLiteral("Imagem 1 de 1"));

        QStringList pedidos;
        // The stub records the report title together with DM1::IDRef as the window sets it.
        ListWindow::runReport = [&pedidos](const QString& titulo) {
            pedidos << titulo + QLatin1Char('/') + QString::number(DM1::IDRef);
            return true;
        };
        cad().imagens().ButtonImprimir->click();
        // IDRef is the shown picture's id, not the vehicle's.
        QCOMPARE(pedidos, QStringList{QStringLiteral("Imagem veículo/") + QString::number(imagem)});

        ui_->clear();
        ui_->answer(UiService::Resposta::Sim);
        cad().imagens().ButtonExcluir->click();
        QCOMPARE(ui_->lastMessage().text, QStringLiteral("Confirma a exclusão da imagem do veículo?"));
        QCOMPARE(SessaoTeste::ultimoAcesso(db()), QStringLiteral("Excluiu imagem do veículo \"Gol\""));
        QCOMPARE(scalar(QStringLiteral("select count(*) from imagens_veiculo")).toInt(), 0);
        // The window stays on the saved vehicle: confirming changes it, adding none.
        cad().Button1Click();
        QCOMPARE(veiculos(), 1);
    }

    // The list's texts of the marking and the average, as the database writes them; fuel types added
    // later never take the ids the history treats apart.
    void markingsAveragesAndFuelIds_data() {
        QTest::addColumn<QString>("marcacao"); // empty: none yet
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("media");
        QTest::addColumn<QString>("dmarcacao");
        QTest::addColumn<QString>("mediaconsumo");
        // The odometer, type 1, shows in Km with a dot for thousands; the average 8.5234 is shown
        // with two decimals and a comma, as 8,52 Km/l.
        QTest::newRow("odometer") << "12345" << 1 << "8.5234"
                                  << "12.345 Km"
                                  << "8,52 Km/l";
        // The hour meter, type 2, shows in Horas, and its average 3.1 shows as 3,10 l/h.
        QTest::newRow("hour meter") << "1234567" << 2 << "3.1"
                                    << "1.234.567 Horas"
                                    << "3,10 l/h";
        // Below a thousand there is no separator, and a null average gives empty text.
        QTest::newRow("below a thousand, no average yet") << "999" << 1 << ""
                                                          << "999 Km"
                                                          << "";
        QTest::newRow("no marking yet") << "" << 2 << ""
                                        << ""
                                        << "";
    }
    void markingsAveragesAndFuelIds() {
        QFETCH(QString, marcacao);
        QFETCH(int, tipo);
        QFETCH(QString, media);
        QFETCH(QString, dmarcacao);
        QFETCH(QString, mediaconsumo);
        const qint64 gol = veiculo(obras_, 5, QStringLiteral("Gol"));
        // nullif turns the rows' empty strings into nulls, which is what "none yet" means here.
        db().exec(QStringLiteral("update veiculos set marcacao = nullif(?, ''), media = nullif(?, ''), "
                                 "idtipomarcacao = ? where id = ?"),
                  {marcacao, media, tipo, gol});
        lista().show();
        QCOMPARE(lista().currentValue(QStringLiteral("dmarcacao")).toString(), dmarcacao);
        QCOMPARE(lista().currentValue(QStringLiteral("mediaconsumo")).toString(), mediaconsumo);
        const qint64 combustivel =
            scalar(QStringLiteral("insert into tipo_combustivel (descricao) values (?) returning id"),
                   {QStringLiteral("Biodiesel ") + dmarcacao})
                .toLongLong();
        // The failure message shows which id the insert gave.
        QVERIFY2(combustivel >= 100, qPrintable(QString::number(combustivel)));
    }

private:
    QTemporaryDir folder_;
    // Holds the large picture made by arquivoGrande.
    QTemporaryDir arquivos_;
    TestDatabase base_;
    TDM dm_;
    ScriptedUiService* ui_ = nullptr;
    qint64 inst_ = 0;
    qint64 outra_ = 0;
    // Obras in inst_ and Saúde in the other institution, created once and kept across tests.
    qint64 obras_ = 0;
    qint64 saude_ = 0;
    // Increases across rows, so each supplier gets a new code.
    int fornecedores_ = 0;
};

QTEST_MAIN(TestVeiculos)
#include "tst_Veiculos.moc"
