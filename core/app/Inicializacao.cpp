#include "core/app/Inicializacao.h"

#include "core/app/Aplicacao.h"
#include "core/app/DM.h"
#include "core/app/FrmInicial.h"
#include "core/app/FuncDB.h"
#include "core/app/TraducaoQt.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Programa.h"
#include "core/data/EsperaAnexo.h"
#include "core/platform/InstanciaUnica.h"
#include "core/ui/WindowRegistry.h"

#include <QLabel>
#include <QMainWindow>
#include <QTextStream>
#include <QTimer>

#include <memory>

namespace Inicializacao {

namespace {

std::unique_ptr<TFrmInicial> splash;
// How long an attachment of the start keeps the splash waiting before it says what for.
constexpr std::chrono::milliseconds esperaSemAviso{2000};
std::unique_ptr<TDM> dataModule;
std::unique_ptr<QMainWindow> provisoria;

// Stands in for the main window until the program has one.
QWidget& janelaPrincipal(const Programa& programa) {
    WindowRegistry& janelas = WindowRegistry::instance();
    if (janelas.existe(QStringLiteral("Form1")))
        return janelas.janela(QStringLiteral("Form1"));
    provisoria = std::make_unique<QMainWindow>();
    provisoria->setWindowTitle(programa.titulo);
    auto* texto = new QLabel(DM->ZConnection1.isOpen() ? QStringLiteral("Banco de dados: ") + DM1::PathBanco
                                                       : QStringLiteral("Sem conexão com o banco de dados."));
    texto->setMargin(24);
    provisoria->setCentralWidget(texto);
    return *provisoria;
}

bool pedido(int argc, char** argv, const char* opcao) {
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], opcao) == 0)
            return true;
    return false;
}

// Reads the settings and connects, without any window (nor a display): what "--check" prints.
int verifica(int argc, char** argv, const Programa& programa) {
    QCoreApplication app(argc, argv);
    Database::prepareEngine(programa.pasta());
    TDM dm(programa);
    if (!dm.IniciaSessao()) {
        QTextStream(stdout) << DM1::Modulo << ": " << TDM::MensagemSemSegredos() << "\n";
        return 1;
    }
    QString texto;
    bool conectado = false;
    try {
        dm.Conecta(FuncDB::ConexaoSessao());
        const QString quantas =
            dm.ZConnection1.scalar(QStringLiteral("select count(*) from configuracoes")).toString();
        texto = DM1::Modulo + QStringLiteral(": banco de dados conectado (") + DM1::PathBanco +
                QStringLiteral("), ") + quantas + QStringLiteral(" configurações.");
        conectado = true;
    } catch (const AppError& erro) {
        texto = DM1::Modulo + QStringLiteral(": falha ao conectar ao banco de dados: ") + erro.message();
    }
    QTextStream(stdout) << texto << "\n";
    return conectado ? 0 : 1;
}

} // namespace

bool inicia(const Programa& programa) {
    // Every dialog the user meets speaks the system's language, Qt's own among them.
    TraducaoQt::instala(*QCoreApplication::instance());
    WindowRegistry& janelas = WindowRegistry::instance();
    if (programa.registraServicos)
        programa.registraServicos();
    // Registered before the data module: a failed connection opens the settings window among them.
    if (programa.registraJanelas)
        programa.registraJanelas(janelas);
    splash = std::make_unique<TFrmInicial>(programa);
    splash->show();
    splash->CriaForm([&] {
        // An attachment that does not answer at once (the engine waits for a program that died) is told
        // on the splash, which keeps painting meanwhile.
        const EsperaAnexo espera(esperaSemAviso, [](bool esperando, const ConnectionSettings& conexao) {
            splash->EsperaBanco(esperando, conexao);
        });
        dataModule = std::make_unique<TDM>(programa);
        dataModule->DataModuleCreate();
    });
    // Only the windows start-up shows are made now; every other window is made the first time it is
    // opened and lives on until the program ends, so the main window does not wait for sixty others.
    for (const QString& nome : {QStringLiteral("FrmEvolucao"), QStringLiteral("Form1")})
        if (janelas.existe(nome))
            splash->CriaForm([&] { janelas.janela(nome); });
    splash->hide();
    return !DM1::Terminando;
}

void encerra() {
    WindowRegistry::instance().destroiTodas();
    provisoria.reset();
    dataModule.reset();
    splash.reset();
    InstanciaUnica::libera();
}

int executa(int argc, char** argv, const Programa& programa) {
    if (pedido(argc, argv, "--check"))
        return verifica(argc, argv, programa);
    TAplicacao app(argc, argv);
    TAplicacao::setTitulo(programa.titulo);
    Database::prepareEngine(programa.pasta());
    int resultado = 0;
    try {
        if (inicia(programa)) {
            janelaPrincipal(programa).show();
            if (pedido(argc, argv, "--encerra-apos-iniciar"))
                QTimer::singleShot(0, &app, &TAplicacao::pedeEncerramento);
            resultado = app.exec();
        }
    } catch (const std::exception& erro) {
        TAplicacao::trataErro(nullptr, erro);
        resultado = 1;
    }
    encerra();
    return resultado;
}

} // namespace Inicializacao
