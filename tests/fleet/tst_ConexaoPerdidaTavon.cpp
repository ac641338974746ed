#include "core/app/Aplicacao.h"
#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/base/Seguranca.h"
#include "core/data/Database.h"
#include "core/ui/WindowRegistry.h"
#include "fleet/FrmHistorico.h"
#include "fleet/ProgramaTavon.h"
#include "tests/support/Acessos.h"
#include "tests/support/ProgramaEmTeste.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestServer.h"

#include <QToolButton>
#include <QtTest>

namespace {

const QString perguntaReconexao = QStringLiteral(
    "ATENÇÃO: aparentemente houve uma falha na conexão com o servidor! Verifique se o servidor esta ativo ou "
    "se a rede esta funcional e clique em \"SIM\" para tentar restabelecer a conexão, ou em \"NÃO\" para "
    "finalizar a aplicação.\n\nTentar restabelecer a conexão?");

enum class Perda { ServidorMorto, AnexoEncerrado };

} // namespace

Q_DECLARE_METATYPE(Perda)

// A terminal of the fleet program whose connection to the server is lost while a window is open: the
// first click that meets it asks to connect again, as in the main window, and the program goes on.
class TestConexaoPerdidaTavon : public QObject {
    Q_OBJECT

private:
    Database& db() { return programa_->db(); }
    TFrmHistorico& lista() {
        return WindowRegistry::instance().get<TFrmHistorico>(QStringLiteral("FrmHistorico"));
    }
    // Ends the program's attachment as the database's owner does from another attachment.
    void encerraAnexo() {
        const qint64 anexo =
            db().scalar(QStringLiteral("select current_connection from rdb$database")).toLongLong();
        ConnectionSettings dono = programa_->base().overTcp(server_->port());
        dono.user = Seguranca::usuarioDono();
        dono.password = Seguranca::senhaDono();
        Database outro(QStringLiteral("dono"));
        outro.open(dono);
        // Its commit passes the commit trigger only with the key, as every commit over the network.
        outro.setSessionKey(Seguranca::chaveSessao());
        outro.exec(QStringLiteral("delete from mon$attachments where mon$attachment_id = ?"), {anexo});
    }

    // "Novo" as a click reaches it: what it throws goes to the program's error handler.
    void novo() {
        auto* botao = lista().findChild<QToolButton*>(QStringLiteral("ToolButton1"));
        TAplicacao::protege(botao, [botao] { botao->click(); });
    }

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
        TAplicacao::setTratadorErros(
            [this](QObject* sender, const std::exception& erro) { programa_->dm().GravaErro(sender, erro); });
    }
    void init() {
        ui_ = &ScriptedUiService::install();
        DM1::Terminando = false;
    }
    void cleanup() {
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
        QTest::addColumn<Perda>("perda");
        QTest::addColumn<bool>("exibeErros");
        QTest::newRow("server killed, errors logged") << Perda::ServidorMorto << false;
        QTest::newRow("server killed, errors shown") << Perda::ServidorMorto << true;
        QTest::newRow("attachment ended, errors logged") << Perda::AnexoEncerrado << false;
        QTest::newRow("attachment ended, errors shown") << Perda::AnexoEncerrado << true;
    }
    void theFirstClickAsksToConnectAgain() {
        QFETCH(Perda, perda);
        QFETCH(bool, exibeErros);
        DM1::ExibeErros = exibeErros;
        DM1::IDVeiculo = veiculo_;
        lista().Modo = 1;
        lista().show();
        if (perda == Perda::ServidorMorto) {
            server_->kill();
            server_->start();
        } else {
            encerraAnexo();
        }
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

private:
    std::unique_ptr<TestServer> server_;
    std::unique_ptr<ProgramaEmTeste> programa_;
    ScriptedUiService* ui_ = nullptr;
    qint64 veiculo_ = 0;
};

QTEST_MAIN(TestConexaoPerdidaTavon)
#include "tst_ConexaoPerdidaTavon.moc"
