/*
 * Tests the version check, the download and install of a signed version package, and the offer
 * after login, against a loopback HTTP server. ServicoVersoes answers the version query with a set
 * reply and serves package bytes by path, or answers endlessly or never. pacote builds
 * AES-encrypted zip packages. The test class opens a test database and session, makes a fresh key
 * pair whose public half is exported through VORN_CHAVE_PUBLICA, and scripts the UI's answers
 * while recording the texts it shows. Before each test, init resets the settings, the server's
 * path lists and the program file to "velho"; the test then calls VerificaVersao, BaixaNovaVersao
 * or OfereceVersao and checks the texts, the files and the DM1 flags.
 */
#include "core/app/AtualizaVersao.h"
#include "core/base/DM1.h"
#include "core/base/IniFile.h"
#include "core/base/Seguranca.h"
#include "core/data/Database.h"
#include "core/dialogs/FrmEvolucao.h"
#include "core/security/Assinatura.h"
#include "core/ui/WindowRegistry.h"
#include "tests/support/ChavesTeste.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <zip.h>

#include <csignal>
#include <sys/resource.h>

using Resposta = UiService::Resposta;

namespace {

// A file that cannot be opened reads as empty bytes, so a missing program fails every comparison
// with "velho".
QByteArray le(const QString& arquivo) {
    QFile file(arquivo);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// If the open fails, QVERIFY records the failure and returns from this helper only; the caller
// goes on.
void grava(const QString& arquivo, const QByteArray& dados) {
    QFile file(arquivo);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(dados);
}

// The version service of the test on 127.0.0.1: the check gets the reply set, a package of /versoes/
// its bytes when there are any. It keeps what it was asked.
class ServicoVersoes : public QTcpServer {
public:
    // Listens on a free loopback port. Each accepted socket has its readyRead wired to responde,
    // so a request that arrives in pieces is gathered before it is answered.
    ServicoVersoes() {
        QVERIFY(listen(QHostAddress::LocalHost));
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { responde(socket); });
        });
    }
    // The port is the one listen picked; init stores this address, with a trailing slash, as
    // EnderecoVersoes.
    QString endereco() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

    // Body sent back for /ws.asmx/VerVersao. init does not reset it, so a reply set by one test
    // stays for the tests after it.
    QByteArray resposta;
    // Package bytes by request path; a path not in the table gets 404 with the body "nada aqui".
    QHash<QByteArray, QByteArray> pacotes;
    // Paths answered with bytes without end (up to 'infinito' bytes, then the connection closes), and
    // paths never answered at all.
    QByteArrayList infinitos;
    // Total bytes an endless path sends before it closes; the last 64 KiB block may go past it.
    qint64 infinito = 0;
    QByteArrayList mudos;
    // Path of every complete request, in order, muted and endless ones included.
    QByteArrayList caminhos;
    // Body of the latest VerVersao request, kept so the test can inspect the form it carried.
    QByteArray corpo;

private:
    // Bytes are gathered per socket until the blank line and Content-Length bytes of body have
    // arrived. Example: with "content-length: 42" the 15 characters of the key are skipped,
    // esperado becomes 42, and the reply waits until the buffer holds fim + 4 + 42 bytes.
    void responde(QTcpSocket* socket) {
        QByteArray& pedido = pedidos_[socket];
        pedido += socket->readAll();
        const qsizetype fim = pedido.indexOf("\r\n\r\n");
        if (fim < 0)
            return;
        // Lower-cased so the header name matches whatever case the client sends.
        const QByteArray cabecalho = pedido.left(fim).toLower();
        const qsizetype tamanho = cabecalho.indexOf("content-length:");
        const int esperado =
            tamanho < 0 ? 0
                        : cabecalho.mid(tamanho + 15, cabecalho.indexOf('\r', tamanho) - tamanho - 15)
                              .trimmed()
                              .toInt();
        if (pedido.size() < fim + 4 + esperado)
            return;
        // Splitting the request line "POST /ws.asmx/VerVersao HTTP/1.1" at spaces puts the path at
        // index 1; a query string would stay part of it.
        const QByteArray caminho = pedido.split(' ').value(1);
        caminhos << caminho;
        // A muted path is recorded but never answered, and its socket stays open, so the client
        // waits until it gives up.
        if (mudos.contains(caminho))
            return;
        if (infinitos.contains(caminho))
            return jorra(socket);
        QByteArray dados;
        bool achado = true;
        if (caminho == "/ws.asmx/VerVersao") {
            // The body starts after the four bytes of the blank line.
            corpo = pedido.mid(fim + 4);
            dados = resposta;
        } else {
            achado = pacotes.contains(caminho);
            dados = pacotes.value(caminho, "nada aqui");
        }
        // Content-Length is always stated here, and the connection is closed once the reply has
        // gone out.
        socket->write("HTTP/1.1 " + QByteArray(achado ? "200 OK" : "404 Not Found") + "\r\nContent-Length: " +
                      QByteArray::number(dados.size()) + "\r\nConnection: close\r\n\r\n" + dados);
        socket->disconnectFromHost();
    }

    // A body of no stated length, sent as fast as the client takes it.
    void jorra(QTcpSocket* socket) {
        // With no Content-Length, the client can find the end of the body only when the connection
        // closes.
        socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        // Shared, so every copy of the lambda run by bytesWritten adds to a single count.
        auto enviado = std::make_shared<qint64>(0);
        const auto mais = [this, socket, enviado] {
            // Back-pressure: another block is queued only while 256 KiB or less is waiting, which
            // keeps the server's memory small however slowly the client reads.
            if (socket->bytesToWrite() > 256 * 1024)
                return;
            if (*enviado >= infinito) {
                socket->disconnectFromHost();
                return;
            }
            const QByteArray bloco(64 * 1024, 'x');
            *enviado += socket->write(bloco);
        };
        // Each chunk the socket writes out queues the next; the direct call sends the first.
        connect(socket, &QTcpSocket::bytesWritten, socket, mais);
        mais();
    }

    // Request bytes gathered so far, one buffer per connection.
    QHash<QTcpSocket*, QByteArray> pedidos_;
};

// A version package: the files under their names, each encrypted as packages are, but those named in
// emClaro.
QByteArray pacote(const QList<std::pair<QByteArray, QByteArray>>& arquivos, const QString& onde,
                  const QByteArrayList& emClaro = {}) {
    int erro = 0;
    // ZIP_TRUNCATE lets every package be rebuilt at the same path, replacing the one before.
    zip_t* zip = zip_open(QFile::encodeName(onde).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    const QByteArray senha = Seguranca::senhaPacote().toUtf8();
    for (const auto& [nome, dados] : arquivos) {
        // With freep 0, libzip neither copies nor frees the buffer and reads it at zip_close; the
        // bytes in arquivos outlive that call.
        zip_source_t* fonte = zip_source_buffer(zip, dados.constData(), zip_uint64_t(dados.size()), 0);
        const zip_int64_t i = zip_file_add(zip, nome.constData(), fonte, 0);
        // Each entry is encrypted with AES-256 under the package password that Seguranca gives,
        // except those named in emClaro.
        if (!emClaro.contains(nome))
            zip_file_set_encryption(zip, zip_uint64_t(i), ZIP_EM_AES_256, senha.constData());
    }
    // The archive is written only at zip_close; its bytes are then read back for serving.
    zip_close(zip);
    return le(onde);
}

} // namespace

// The version check against the service, the signed update it may install, and the offer after login.
class TestAtualizaVersao : public QObject {
    Q_OBJECT

private:
    // The program under test sits in the MIREL folder that initTestCase gives the session.
    QString programa() const { return programa_.filePath(QStringLiteral("MIREL/Mirel")); }
    // Manifest lines: modulo, versao, the program's SHA-256 in hex, then its size, followed by any
    // extra lines. Example: "novo programa" gives tamanho=13.
    QByteArray manifesto(const QByteArray& modulo, const QByteArray& versao, const QByteArray& bytes,
                         const QByteArray& extra = {}) {
        return "modulo=" + modulo + "\nversao=" + versao +
               "\nsha256=" + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() +
               "\ntamanho=" + QByteArray::number(bytes.size()) + "\n" + extra;
    }
    // Line "arquivo=<name> <size> <sha256>". The size is passed separately so that a test can
    // declare one that does not match the bytes.
    static QByteArray listado(const QByteArray& nome, qint64 tamanho, const QByteArray& bytes) {
        return "arquivo=" + nome + " " + QByteArray::number(tamanho) + " " +
               QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + "\n";
    }
    // A package of the next version signed as it should be, with the further files given.
    QByteArray versaoAssinada(const QByteArray& programa,
                              const QList<std::pair<QByteArray, QByteArray>>& outros,
                              const QByteArray& linhas, const QByteArrayList& emClaro = {}) {
        const QByteArray m = manifesto("MIREL", "1.0.0.36", programa, linhas);
        QList<std::pair<QByteArray, QByteArray>> arquivos{
            {"Mirel", programa},
            {"Mirel.manifesto", m},
            {"Mirel.sig", Assinatura::assina(m, chaves_.privada)}};
        arquivos.append(outros);
        // Built in preparo_, outside the program folder, so nadaMudou's scan of that folder sees
        // no package file.
        return pacote(arquivos, preparo_.filePath("p.zip"), emClaro);
    }
    // Writes LimiteVersaoMB to the ini file; init clears it to an empty value before every test.
    void limite(const QString& megabytes) {
        IniFile ini(DM1::arquivoIni());
        ini.writeString(QStringLiteral("Config"), QStringLiteral("LimiteVersaoMB"), megabytes);
        ini.save();
    }
    // Nothing of the version was installed and nothing of it stays in the program folder.
    void nadaMudou() {
        QCOMPARE(le(programa()), QByteArray("velho"));
        QVERIFY(!QFile::exists(programa() + QLatin1Char('_')));
        QVERIFY(!DM1::Terminando);
        // Leftovers named MIREL_* or versao_* in DM1::Caminho, hidden ones included, must be
        // absent.
        const QStringList restos = QDir(DM1::Caminho)
                                       .entryList({QStringLiteral("MIREL_*"), QStringLiteral("versao_*")},
                                                  QDir::AllEntries | QDir::Hidden);
        QCOMPARE(restos, QStringList());
    }

private Q_SLOTS:
    void initTestCase() {
        // Opens the embedded test database and makes it the main one before the session is opened
        // on it.
        db_.open(base_.embedded());
        Database::setPrincipal(&db_);
        QDir(programa_.path()).mkpath(QStringLiteral("MIREL"));
        SessaoTeste::abre(db_, programa_.filePath(QStringLiteral("MIREL")));
        chaves_ = novoParDeChaves();
        grava(chave_.filePath(QStringLiteral("release_pub.pem")), chaves_.publica);
        // Exports the path to the public half of this run's key pair, so a package signed by
        // chaves_.privada can verify.
        qputenv("VORN_CHAVE_PUBLICA", chave_.filePath(QStringLiteral("release_pub.pem")).toLocal8Bit());
        // Running version 10035 in the numbering that the service's replies and messages use.
        DM1::Versao = QStringLiteral("Versão : 1.0.0.35");
        // Registers the progress window so that get<TFrmEvolucao> can return it in the tests.
        WindowRegistry::instance().registra<TFrmEvolucao>(QStringLiteral("FrmEvolucao"));
    }
    void cleanupTestCase() { WindowRegistry::instance().destroiTodas(); }
    void init() {
        // A fresh scripted UI for each test, so answers and texts do not carry over.
        ui_ = &ScriptedUiService::install();
        IniFile ini(DM1::arquivoIni());
        ini.writeString(QStringLiteral("Config"), QStringLiteral("EnderecoVersoes"),
                        servico_.endereco() + "/");
        ini.save();
        servico_.caminhos.clear();
        servico_.pacotes.clear();
        servico_.infinitos.clear();
        servico_.mudos.clear();
        limite(QString());
        DM1::UltimaVersao = 0;
        DM1::Terminando = false;
        // Every test starts with the old program and no backup beside it.
        grava(programa(), "velho");
        QFile::remove(programa() + QLatin1Char('_'));
    }
    // Every scripted answer must have been consumed by the code under test.
    void cleanup() { QCOMPARE(ui_->pending(), 0); }

    // Columns: the service reply, the scripted answer (-1 for none), prefixes of the first and
    // last texts shown, the path expected to be requested (empty for none), and the expected
    // DM1::UltimaVersao.
    void theCheckFollowsTheService_data() {
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<int>("resposta1");
        QTest::addColumn<QString>("primeiro");
        QTest::addColumn<QString>("ultimo");
        QTest::addColumn<QByteArray>("baixado");
        QTest::addColumn<int>("ultima");
        // Yes starts the download, but pacotes is empty, so the 404 ends it with the not-found
        // message and the program stays old.
        QTest::newRow("the next version, Yes")
            << QByteArray(R"({"CodErro":0,"Mensagem":"","Versao":10036})") << int(Resposta::Sim)
            << "ATENÇÃO:\r\n\r\nExiste uma nova versão do sistema disponível no servidor, no entanto, é "
               "extremamente"
            << "A nova versão não foi encontrada no servidor!" << QByteArray("/versoes/MIREL_10036.zip")
            << 10036;
        // With 10038 available, the warning names both versions, yet the download asks for 10036,
        // the one right after 10035. UltimaVersao keeps 10038.
        QTest::newRow("three versions on, Yes")
            << QByteArray(R"({"CodErro":0,"Mensagem":"","Versao":10038})") << int(Resposta::Sim)
            << "ATENÇÃO:\r\n\r\nExiste uma nova versão do sistema disponível no servidor, no entanto, "
               "existem "
               "versões intermediarias entre a sua versão e a versão disponível no servidor! Sua versão "
               "atual é a "
               "\"10035\" e a versão disponível é a \"10038\"!"
            << "A nova versão não foi encontrada no servidor!" << QByteArray("/versoes/MIREL_10036.zip")
            << 10038;
        // No leaves the warning as the only text and requests no package.
        QTest::newRow("the next version, No")
            << QByteArray(R"({"CodErro":0,"Versao":10036})") << int(Resposta::Nao) << "ATENÇÃO:"
            << "ATENÇÃO:" << QByteArray() << 10036;
        QTest::newRow("the running one")
            << QByteArray(R"({"CodErro":0,"Versao":10035})") << -1
            << "Você já está utilizando a versão mais recente do sistema."
            << "Você já está utilizando a versão mais recente do sistema." << QByteArray() << 10035;
        QTest::newRow("an older one")
            << QByteArray(R"({"CodErro":0,"Versao":9000})") << -1
            << "Você já está utilizando a versão mais recente do sistema."
            << "Você já está utilizando a versão mais recente do sistema." << QByteArray() << 9000;
        // The service's own message is shown, and UltimaVersao stays 0 even though the reply names
        // a version.
        QTest::newRow("an error of the service")
            << QByteArray(R"({"CodErro":1,"Mensagem":"Cliente sem contrato.","Versao":10036})") << -1
            << "Cliente sem contrato."
            << "Cliente sem contrato." << QByteArray() << 0;
        const QString estranho = QStringLiteral(
            "Houve um erro não identificado ao consultar a versão mais recente do sistema no site!");
        QTest::newRow("not JSON") << QByteArray("<html>") << -1 << estranho << estranho << QByteArray() << 0;
        QTest::newRow("no server") << QByteArray() << -1 << "Erro ao realizar comunicação!"
                                   << "Erro ao realizar comunicação!" << QByteArray() << 0;
    }
    void theCheckFollowsTheService() {
        QFETCH(QByteArray, resposta);
        QFETCH(int, resposta1);
        QFETCH(QString, primeiro);
        QFETCH(QString, ultimo);
        QFETCH(QByteArray, baixado);
        QFETCH(int, ultima);
        // A port that was just bound and closed refuses connections, which gives the "no server"
        // row a communication failure.
        if (resposta.isEmpty()) {
            QTcpServer fechado;
            QVERIFY(fechado.listen(QHostAddress::LocalHost));
            const quint16 porta = fechado.serverPort();
            fechado.close();
            IniFile ini(DM1::arquivoIni());
            ini.writeString(QStringLiteral("Config"), QStringLiteral("EnderecoVersoes"),
                            QStringLiteral("http://127.0.0.1:%1").arg(porta));
            ini.save();
        }
        servico_.resposta = resposta;
        if (resposta1 >= 0)
            ui_->answer(Resposta(resposta1));
        AtualizaVersao::VerificaVersao();
        const QStringList textos = ui_->texts();
        QVERIFY2(textos.constFirst().startsWith(primeiro), qPrintable(textos.constFirst()));
        QVERIFY2(textos.constLast().startsWith(ultimo), qPrintable(textos.constLast()));
        // The package path must appear among the requests exactly when the row expects a download.
        QCOMPARE(servico_.caminhos.contains(baixado), !baixado.isEmpty());
        QCOMPARE(DM1::UltimaVersao, ultima);
        QCOMPARE(le(programa()), QByteArray("velho"));
        if (!resposta.isEmpty()) {
            // The query goes out as a form field "dados" carrying JSON with the empty CNPJ of the
            // test session and the system name.
            QVERIFY(servico_.corpo.contains("name=\"dados\""));
            QVERIFY(servico_.corpo.contains(R"({"CNPJ":"","Sistema":"MIREL"})"));
        }
    }

    // Only a package that the release key signed as this module's next version replaces the program.
    void onlyASignedVersionIsInstalled_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("instalada");
        QTest::newRow("signed") << "assinado" << true;
        QTest::newRow("with a listed file") << "listado" << true;
        QTest::newRow("unsigned") << "sem" << false;
        QTest::newRow("another module") << "modulo" << false;
        QTest::newRow("another version") << "versao" << false;
        QTest::newRow("a changed byte") << "byte" << false;
        QTest::newRow("an entry ../x") << "caminho" << false;
        QTest::newRow("a file not listed") << "solto" << false;
        QTest::newRow("a listed file in clear") << "claro" << false;
        QTest::newRow("a listed file of another size") << "tamanho" << false;
    }
    void onlyASignedVersionIsInstalled() {
        QFETCH(QString, caso);
        QFETCH(bool, instalada);
        // Each case changes one thing from a valid package: module, version, a program byte after
        // hashing, the signature, an entry escaping with ../, an unlisted file, a listed file left
        // unencrypted, or a listed size off by one.
        const QByteArray novo("novo programa");
        const QByteArray leia("leia-me");
        QByteArray modulo = "MIREL", versao = "1.0.0.36", extra;
        if (caso == QStringLiteral("modulo"))
            modulo = "TAVON";
        if (caso == QStringLiteral("versao"))
            versao = "1.0.0.37";
        if (caso == QStringLiteral("listado") || caso == QStringLiteral("claro"))
            extra = listado("leia.txt", leia.size(), leia);
        if (caso == QStringLiteral("tamanho"))
            extra = listado("leia.txt", leia.size() - 1, leia);
        const QByteArray m = manifesto(modulo, versao, novo, extra);
        QList<std::pair<QByteArray, QByteArray>> arquivos{
            {"Mirel", caso == QStringLiteral("byte") ? QByteArray("novo programA") : novo},
            {"Mirel.manifesto", m}};
        if (caso != QStringLiteral("sem"))
            arquivos.append({QByteArray("Mirel.sig"), Assinatura::assina(m, chaves_.privada)});
        if (caso == QStringLiteral("listado") || caso == QStringLiteral("solto") ||
            caso == QStringLiteral("claro") || caso == QStringLiteral("tamanho"))
            arquivos.append({QByteArray("leia.txt"), leia});
        if (caso == QStringLiteral("caminho"))
            arquivos.append({QByteArray("../x"), QByteArray("fora")});
        const QByteArrayList emClaro =
            caso == QStringLiteral("claro") ? QByteArrayList{"leia.txt"} : QByteArrayList{};
        servico_.pacotes.insert("/versoes/MIREL_10036.zip",
                                pacote(arquivos, preparo_.filePath("p.zip"), emClaro));
        // Called directly, so no question is asked before the download.
        AtualizaVersao::BaixaNovaVersao(10036, programa());
        QCOMPARE(le(programa()), instalada ? novo : QByteArray("velho"));
        // A successful install keeps the old program beside the new one as Mirel_.
        QCOMPARE(QFile::exists(programa() + QLatin1Char('_')), instalada);
        QCOMPARE(DM1::Terminando, instalada);
        QCOMPARE(ui_->texts().constLast(), instalada
                                               ? QStringLiteral("Reinicie o aplicativo.")
                                               : QStringLiteral("Houve uma falha desconhecida na atualização "
                                                                "do sistema!"));
        // The ../x entry must leave no x in the program folder, and the downloaded package must be
        // gone in every case.
        QVERIFY(!QFile::exists(DM1::Caminho + QStringLiteral("x")));
        QVERIFY(!QFile::exists(DM1::Caminho + QStringLiteral("MIREL_10036.zip")));
        // The signature file is installed next to the program only when the install succeeds.
        QCOMPARE(QFile::exists(programa() + QStringLiteral(".sig")), instalada);
        if (instalada) {
            QVERIFY(QFileInfo(programa()).permissions() & QFileDevice::ExeOwner);
            QCOMPARE(le(programa() + QLatin1Char('_')), QByteArray("velho"));
            QCOMPARE(SessaoTeste::ultimoAcesso(db_), QStringLiteral("Atualizou versão"));
            QCOMPARE(QFile::exists(programa_.filePath(QStringLiteral("MIREL/leia.txt"))),
                     caso == QStringLiteral("listado"));
            // Removes what the install added, so the next row starts from the state that init
            // sets.
            QFile::remove(programa() + QStringLiteral(".sig"));
            QFile::remove(programa_.filePath(QStringLiteral("MIREL/leia.txt")));
        }
    }

    // A server streaming without end is cut at the setting's limit, and nothing of it stays.
    void anEndlessDownloadStopsAtTheLimit() {
        limite(QStringLiteral("1"));
        servico_.infinitos << "/versoes/MIREL_10036.zip";
        // 8 MiB streamed against a 1 MB limit, with no Content-Length to reject it early.
        servico_.infinito = 8 * 1024 * 1024;
        AtualizaVersao::BaixaNovaVersao(10036, programa());
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("O pacote da nova versão passou do tamanho "
                                                          "permitido (1,0 MB) e foi descartado!")});
        nadaMudou();
    }

    // An entry far past the size its manifest gives is stopped at that size: it never reaches the disk
    // (here, where no file may pass 16 MB).
    void aHugeEntryStopsAtItsSize() {
        // 32 MiB of zeros compress to a small package, while the manifest allows the entry only 10
        // bytes.
        const QByteArray enorme(32 * 1024 * 1024, '\0');
        servico_.pacotes.insert("/versoes/MIREL_10036.zip",
                                versaoAssinada("novo programa", {{"dados.bin", enorme}},
                                               listado("dados.bin", 10, enorme.left(10))));
        rlimit antes{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &antes), 0);
        rlimit menor = antes;
        // Caps any file this process writes at 16 MiB. Ignoring SIGXFSZ turns a write past the cap
        // into an error instead of killing the test run.
        menor.rlim_cur = 16 * 1024 * 1024;
        signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &menor), 0);
        AtualizaVersao::BaixaNovaVersao(10036, programa());
        // The old limit is restored before any check can end the test early.
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &antes), 0);
        QCOMPARE(ui_->texts(),
                 QStringList{QStringLiteral("Houve uma falha desconhecida na atualização do sistema!")});
        nadaMudou();
    }

    // A server that sends nothing holds the progress window, which keeps the other windows out, only
    // until "Cancelar".
    void aSilentServerIsCancelled() {
        servico_.mudos << "/versoes/MIREL_10036.zip";
        auto& evolucao = WindowRegistry::instance().get<TFrmEvolucao>(QStringLiteral("FrmEvolucao"));
        bool modal = false;
        // After 300 ms, records whether the progress window is the active modal widget, and clicks
        // Cancelar if it is visible.
        QTimer::singleShot(300, &evolucao, [&] {
            modal = QApplication::activeModalWidget() == &evolucao;
            if (auto* botao = evolucao.findChild<QPushButton*>(QStringLiteral("BtnCancelar"));
                botao && botao->isVisible())
                botao->click();
        });
        QElapsedTimer relogio;
        relogio.start();
        AtualizaVersao::BaixaNovaVersao(10036, programa());
        // Well under any network timeout, which shows that the cancel, not a timeout, ended the
        // wait.
        QVERIFY2(relogio.elapsed() < 10000, qPrintable(QString::number(relogio.elapsed())));
        QVERIFY(modal);
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("O download da nova versão foi cancelado.")});
        QVERIFY(!evolucao.isVisible());
        QVERIFY(!evolucao.BtnCancelar->isVisible());
        nadaMudou();
    }

    // After a login the next version is offered only when a manual check of the run found a newer one.
    void theOfferAfterLogin() {
        AtualizaVersao::OfereceVersao();
        // UltimaVersao 0 (no manual check) and 10035 (the running one) both offer nothing; 10037
        // asks, and the answer No stops it there.
        QCOMPARE(ui_->texts(), QStringList());
        DM1::UltimaVersao = 10035;
        AtualizaVersao::OfereceVersao();
        QCOMPARE(ui_->texts(), QStringList());
        DM1::UltimaVersao = 10037;
        ui_->answer(Resposta::Nao);
        AtualizaVersao::OfereceVersao();
        QCOMPARE(ui_->texts(),
                 QStringList{QStringLiteral("ATENÇÃO: existe uma versão mais recente do sistema "
                                            "disponível para download! Gostaria de atualizar a "
                                            "versão agora")});
    }

    // A package that is no longer in the program folder when it is to be unpacked: said, and the program
    // stays as it was.
    void aDownloadGoneFromTheFolderIsTold() {
        servico_.pacotes.insert("/versoes/MIREL_10036.zip", versaoAssinada("novo programa", {}, {}));
        const QString pacote = DM1::Caminho + QStringLiteral("MIREL_10036.zip");
        auto& evolucao = WindowRegistry::instance().get<TFrmEvolucao>(QStringLiteral("FrmEvolucao"));
        QTimer leva;
        // A zero-interval timer runs on each pass of the event loop that BaixaNovaVersao spins,
        // and removes the package once the progress label shows the unpacking step.
        QObject::connect(&leva, &QTimer::timeout, [&] {
            if (evolucao.Label1->text() == QStringLiteral("Descompactando arquivos..."))
                QFile::remove(pacote);
        });
        leva.start(0);
        AtualizaVersao::BaixaNovaVersao(10036, programa());
        leva.stop();
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral(
                                   "Aparentemente houve uma falha ao fazer o download da nova versão!")});
        QCOMPARE(le(programa()), QByteArray("velho"));
        QVERIFY(!QFile::exists(programa() + QLatin1Char('_')));
        QVERIFY(!DM1::Terminando);
    }

    // The size the service announced for the version caps its download below the setting (it holds
    // for the rest of the run: this test comes last).
    void theAnnouncedSizeCapsTheDownload() {
        // Random bytes do not compress, so the package is far over the 1000 bytes announced below.
        QByteArray novo(8000, Qt::Uninitialized);
        for (char& c : novo)
            c = char(QRandomGenerator::global()->bounded(256));
        // The reply announces a size of 1000, below the MB limit set in the ini file.
        servico_.resposta = R"({"CodErro":0,"Mensagem":"","Versao":10036,"Tamanho":1000})";
        servico_.pacotes.insert("/versoes/MIREL_10036.zip", versaoAssinada(novo, {}, {}));
        ui_->answer(Resposta::Sim);
        AtualizaVersao::VerificaVersao();
        // The cap that was hit is given in bytes, in the message's own number format.
        QCOMPARE(ui_->texts().constLast(), QStringLiteral("O pacote da nova versão passou do tamanho "
                                                          "permitido (1.000 bytes) e foi descartado!"));
        nadaMudou();
    }

private:
    TestDatabase base_;
    Database db_;
    QTemporaryDir programa_;
    QTemporaryDir preparo_;
    QTemporaryDir chave_;
    // Key pair made once per run in initTestCase; it signs the packages and its public half checks
    // them.
    ParDeChaves chaves_;
    ServicoVersoes servico_;
    // Set again by init for each test; it records the texts shown and answers the questions.
    ScriptedUiService* ui_ = nullptr;
};

// Runs the test class under a Qt application object, which the progress window needs.
QTEST_MAIN(TestAtualizaVersao)
#include "tst_AtualizaVersao.moc"
