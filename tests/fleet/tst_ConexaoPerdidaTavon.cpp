#include "core/app/Aplicacao.h"
#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/ui/WindowRegistry.h"
#include "fleet/FrmCadHistorico.h"
#include "fleet/FrmHistorico.h"
#include "fleet/ProgramaTavon.h"
#include "tests/support/Acessos.h"
#include "tests/support/ProgramaEmTeste.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestServer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

const QString perguntaReconexao = QStringLiteral(
    "ATENÇÃO: aparentemente houve uma falha na conexão com o servidor! Verifique se o servidor esta ativo ou "
    "se a rede esta funcional e clique em \"SIM\" para tentar restabelecer a conexão, ou em \"NÃO\" para "
    "finalizar a aplicação.\n\nTentar restabelecer a conexão?");

} // namespace

// A terminal of the fleet program whose connection to the server is lost while a window is open: the
// first click that meets it asks to connect again, as in the main window, and the program goes on.
class TestConexaoPerdidaTavon : public QObject {
    Q_OBJECT

private:
    Database& db() { return programa_->db(); }
    TFrmCadHistorico& cad() {
        return WindowRegistry::instance().get<TFrmCadHistorico>(QStringLiteral("FrmCadHistorico"));
    }
    int entradas() { return db().scalar(QStringLiteral("select count(*) from historico_veiculo")).toInt(); }
    TFrmHistorico& lista() {
        return WindowRegistry::instance().get<TFrmHistorico>(QStringLiteral("FrmHistorico"));
    }
    // The server dies and comes back: the program's attachment is gone.
    void perde() {
        server_->kill();
        server_->start();
    }
    // A click on a button of a window, as the program's event loop hands it over.
    static void clica(QAbstractButton* botao) {
        TAplicacao::protege(botao, [botao] { botao->click(); });
    }
    // "Novo" as a click reaches it: what it throws goes to the program's error handler.
    void novo() { clica(lista().findChild<QToolButton*>(QStringLiteral("ToolButton1"))); }

private Q_SLOTS:
    void initTestCase() {
        server_ = std::make_unique<TestServer>();
        programa_ = std::make_unique<ProgramaEmTeste>(ProgramaTavon(), server_->port());
        SessaoTeste::entra(db(), DM1::Caminho, QStringLiteral("TAVON"));
        const qint64 inst = SessaoTeste::instituicao(db(), 1, QStringLiteral("Prefeitura"));
        DM1::IDInstituicao = int(inst);
        ConcedeTudo(db(), DM1::IDUsuario, DM1::Modulo);
        const qint64 departamento =
            db().scalar(QStringLiteral("insert into departamentos (idinstituicao, codigo, descricao) values "
                                       "(?, 1, 'Obras') returning id"),
                        {inst})
                .toLongLong();
        veiculo_ =
            db().scalar(QStringLiteral("insert into veiculos (iddepartamento, codigo, descricao, idtipo, "
                                       "idtipomarcacao) values (?, 1, 'Gol', 1, 1) returning id"),
                        {departamento})
                .toLongLong();
        db().exec(QStringLiteral("insert into tipo_historico_veiculo (idinstituicao, descricao, veiculo, "
                                 "marcacao, valor) values (?, 'Revisão de teste', 'True', 'True', 'True')"),
                  {inst});
        TAplicacao::setTratadorErros(
            [this](QObject* sender, const std::exception& erro) { programa_->dm().GravaErro(sender, erro); });
    }
    void init() {
        ui_ = &ScriptedUiService::install();
        DM1::Terminando = false;
    }
    void cleanup() {
        cad().hide();
        lista().hide();
        QCOMPARE(ui_->pending(), 0);
    }
    void cleanupTestCase() {
        TAplicacao::setTratadorErros({});
        programa_.reset();
        server_.reset();
    }

    // "Novo" in the vehicle's history list, whether errors are shown or only logged.
    void theFirstClickAsksToConnectAgain_data() {
        QTest::addColumn<bool>("exibeErros");
        QTest::newRow("errors logged") << false;
        QTest::newRow("errors shown") << true;
    }
    void theFirstClickAsksToConnectAgain() {
        QFETCH(bool, exibeErros);
        DM1::ExibeErros = exibeErros;
        DM1::IDVeiculo = veiculo_;
        lista().Modo = 1;
        lista().show();
        perde();
        ui_->answer(UiService::Resposta::Sim);
        novo();

        QVERIFY(!ui_->messages().isEmpty());
        QCOMPARE(ui_->messages().first().caption, QStringLiteral("Conexão perdida"));
        QCOMPARE(ui_->messages().first().text, perguntaReconexao);
        QCOMPARE(ui_->messages().size(), 1);
        QVERIFY(!DM1::Terminando);
        // Connected again: the next click opens the entry window.
        QString aberta;
        ui_->onModal([&aberta](QDialog& janela) {
            aberta = janela.objectName();
            return 0;
        });
        novo();
        QCOMPARE(aberta, QStringLiteral("FrmCadHistorico"));
    }

    // "Confirma" of a new entry whose save meets the lost connection: only the question, and what was
    // typed stays in the window to be saved once connected again.
    void aSaveThatMeetsALostConnectionAsksToConnectAgain() {
        DM1::ExibeErros = false;
        const int antes = entradas();
        cad().editor().openEmpty();
        cad().editor().setValue(QStringLiteral("status"), 1);
        cad().editor().setValue(QStringLiteral("data"), QDate::currentDate());
        cad().editor().setValue(QStringLiteral("idveiculo"), veiculo_);
        cad().show();
        cad().DBLookupComboBox1->setCurrentIndex(
            cad().DBLookupComboBox1->findText(QStringLiteral("Revisão de teste")));
        cad().DBEdit5->setText(QStringLiteral("1100"));
        cad().DBEdit7->setText(QStringLiteral("10"));
        perde();
        ui_->answer(UiService::Resposta::Sim);
        auto* confirma = cad().findChild<QPushButton*>(QStringLiteral("Button1"));
        clica(confirma);

        QCOMPARE(ui_->messages().size(), 1);
        QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Conexão perdida"));
        QVERIFY(cad().isVisible());
        QCOMPARE(cad().DBEdit5->text(), QStringLiteral("1100"));
        clica(confirma);
        QCOMPARE(ui_->messages().size(), 1);
        QVERIFY(!cad().isVisible());
        QCOMPARE(entradas(), antes + 1);
    }

private:
    std::unique_ptr<TestServer> server_;
    std::unique_ptr<ProgramaEmTeste> programa_;
    ScriptedUiService* ui_ = nullptr;
    qint64 veiculo_ = 0;
};

QTEST_MAIN(TestConexaoPerdidaTavon)
#include "tst_ConexaoPerdidaTavon.moc"
