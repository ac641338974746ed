/*
 * Tests the Funcoes helpers with Qt Test: digit extraction, date and Brazilian document validation
 * and formatting, phone formatting, case-insensitive replacement, the self-inverting Criptografa,
 * error-message extraction, version information, file size and copy, local IP, HTTP download and
 * menu copying. Files are written into one QTemporaryDir that lives as long as the test object, so
 * every slot and data row shares it and rewrites the files it needs. Download tests run against
 * TinyHttpServer, a local server in the same thread that answers only while events are processed,
 * so the downloads depend on BaixaArquivo letting events run while it waits. One slot opens an
 * embedded test database to get a real error message.
 */
#include "core/base/AppError.h"
#include "core/base/BuildInfo.h"
#include "core/base/Funcoes.h"
#include "core/base/Win1252.h"
#include "core/data/Database.h"
#include "tests/support/TestDatabase.h"

#include <QMenu>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace Funcoes;

namespace {

// Opening WriteOnly truncates, so the file ends up holding exactly these bytes; a failed open or
// short write is recorded as a test failure.
void writeBytes(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Returns an empty array when the file cannot be opened, so a missing file never matches nonempty
// expected content.
QByteArray readBytes(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds 256 × repeat bytes cycling from 0 to 255, so every byte value occurs; repeat 20 gives the
// 5120 bytes the size test expects.
QByteArray allBytes(int repeat) {
    QByteArray bytes;
    for (int i = 0; i < 256 * repeat; ++i)
        bytes.append(char(i % 256));
    return bytes;
}

// A web server on 127.0.0.1 that knows three paths: /arquivo answers the body, /mudo never answers,
// anything else is not found.
class TinyHttpServer : public QTcpServer {
public:
    // Listens on the loopback address at a port the system picks, which url reads back; each
    // accepted socket calls answer on every readyRead, possibly several times per request.
    explicit TinyHttpServer(QByteArray body) : body_(std::move(body)) {
        QVERIFY(listen(QHostAddress::LocalHost));
        connect(this, &QTcpServer::newConnection, this, [this] {
            // Loops because a single newConnection signal may stand for several pending
            // connections.
            while (QTcpSocket* socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
    }
    // With an empty path the URL is only scheme, host and port.
    QString url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(QLatin1String(path));
    }

private:
    // Request bytes can arrive in pieces, so they pile up per socket in requests_ until the blank
    // line that ends the headers arrives; only then is the path read as the second space-separated
    // word of the request line.
    void answer(QTcpSocket* socket) {
        QByteArray& request = requests_[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QByteArray path = request.split(' ').value(1);
        // Returning without writing leaves the client waiting forever, which the silent-server row
        // uses to make the download give up.
        if (path == "/mudo")
            return;
        const bool found = path == "/arquivo";
        const QByteArray body = found ? body_ : QByteArray("nada aqui");
        const QByteArray status = found ? "200 OK" : "404 Not Found";
        // Content-Length and Connection: close tell the client where the body ends;
        // disconnectFromHost closes only after the written bytes have gone out.
        socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QByteArray body_;
    // Partial request bytes, keyed by the socket they came from.
    QHash<QTcpSocket*, QByteArray> requests_;
};

} // namespace

// dir_ is created with the test object and removed with it, so files stay from one slot to the
// next within a run.
class TestFuncoes : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Path of a file inside the shared temporary directory.
    QString name(const char* file) const { return dir_.filePath(QString::fromLatin1(file)); }

private Q_SLOTS:
    void soNumeros() {
        // Only plain digits are kept: the superscript ² is dropped while the 9 after it stays,
        // giving 61323456789.
        QCOMPARE(SoNumeros(QStringLiteral("(61) 3234-5678 ramal ²9")), QStringLiteral("61323456789"));
        QCOMPARE(SoNumeros(QStringLiteral("sem números")), QString());
    }

    // Accepted forms are day/month/four-digit year, optionally followed by hh:mm or hh:mm:ss;
    // blanks around are trimmed and one-digit day and month are allowed.
    void validaData_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("date") << QStringLiteral("31/12/2020") << true;
        QTest::newRow("date and time") << QStringLiteral("31/12/2020 10:00") << true;
        QTest::newRow("with seconds") << QStringLiteral("31/12/2020 23:59:59") << true;
        QTest::newRow("short day and month, blanks") << QStringLiteral("  1/2/2020 ") << true;
        QTest::newRow("leap day") << QStringLiteral("29/02/2024") << true;
        // The calendar is checked, not just ranges: 29 February passes only in a leap year.
        QTest::newRow("no leap day") << QStringLiteral("29/02/2023") << false;
        QTest::newRow("day 32") << QStringLiteral("32/01/2020") << false;
        QTest::newRow("month 13") << QStringLiteral("01/13/2020") << false;
        // Unfilled underscores left by an input mask make the date invalid.
        QTest::newRow("empty mask") << QStringLiteral("12/__/____") << false;
        QTest::newRow("blank") << QStringLiteral("   ") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("two-digit year") << QStringLiteral("31/12/20") << false;
        QTest::newRow("hour 24") << QStringLiteral("31/12/2020 24:00") << false;
        QTest::newRow("minute 60") << QStringLiteral("31/12/2020 10:60") << false;
        // Another field order and trailing text are both refused, so the whole string must match.
        QTest::newRow("other order") << QStringLiteral("2020-12-31") << false;
        QTest::newRow("trailing text") << QStringLiteral("31/12/2020 x") << false;
    }
    void validaData() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(ValidaData(text), valid);
    }

    // Non-digits are stripped before the check-digit test; only the first 14 digits count, so
    // extra trailing digits are ignored while 13 are too few.
    void validaCNPJ_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("formatted") << QStringLiteral("11.222.333/0001-81") << true;
        QTest::newRow("digits") << QStringLiteral("11222333000181") << true;
        QTest::newRow("leading zeros") << QStringLiteral("00.000.000/0001-91") << true;
        // A second check digit of 0 must be accepted.
        QTest::newRow("second check digit 0") << QStringLiteral("04.597.042/0001-02") << true;
        QTest::newRow("extra digits ignored") << QStringLiteral("11222333000181999") << true;
        // All-zero numbers are refused, even with a fifteenth zero.
        QTest::newRow("fourteen zeros") << QStringLiteral("00.000.000/0000-00") << false;
        QTest::newRow("zeros and more") << QStringLiteral("000000000000000") << false;
        QTest::newRow("wrong first check") << QStringLiteral("11.222.333/0001-91") << false;
        QTest::newRow("wrong second check") << QStringLiteral("11.222.333/0001-82") << false;
        QTest::newRow("thirteen digits") << QStringLiteral("1122233300018") << false;
        QTest::newRow("all ones") << QStringLiteral("11111111111111") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void validaCNPJ() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(ValidaCNPJ(text), valid);
    }

    // Unlike the CNPJ, a CPF needs exactly 11 digits: ten and twelve are both refused.
    void validaCPF_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("formatted") << QStringLiteral("529.982.247-25") << true;
        QTest::newRow("digits") << QStringLiteral("52998224725") << true;
        QTest::newRow("leading zeros") << QStringLiteral("000.000.019-10") << true;
        QTest::newRow("check digit 0") << QStringLiteral("123.456.789-09") << true;
        // Eleven equal digits fit the check-digit arithmetic but are still refused.
        QTest::newRow("repeated digits fit") << QStringLiteral("111.111.111-11") << false;
        QTest::newRow("zeros") << QStringLiteral("000.000.000-00") << false;
        QTest::newRow("wrong first check") << QStringLiteral("529.982.247-35") << false;
        QTest::newRow("wrong second check") << QStringLiteral("529.982.247-24") << false;
        QTest::newRow("ten digits") << QStringLiteral("5299822472") << false;
        QTest::newRow("twelve digits") << QStringLiteral("529982247250") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void validaCPF() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(ValidaCPF(text), valid);
    }

    // Formatting works from the digits alone, so already formatted input comes back the same.
    void formataDocumentos() {
        QCOMPARE(FormataCNPJ(QStringLiteral("11222333000181")), QStringLiteral("11.222.333/0001-81"));
        QCOMPARE(FormataCNPJ(QStringLiteral("11.222.333/0001-81")), QStringLiteral("11.222.333/0001-81"));
        QCOMPARE(FormataCPF(QStringLiteral("52998224725")), QStringLiteral("529.982.247-25"));
        QCOMPARE(FormataCPF(QStringLiteral("529.982.247-25")), QStringLiteral("529.982.247-25"));
        // With a wrong digit count, FormataCPF returns the mask with blanks where the digits go.
        QCOMPARE(FormataCPF(QStringLiteral("5299822472")), QStringLiteral("   .   .   -  "));
        QCOMPARE(FormataCPF(QString()), QStringLiteral("   .   .   -  "));
    }

    // Layout depends on the digit count after stripping: 8 becomes 4+4 and 9 becomes 5+4; 10 and
    // 11 add a two-digit area code in parentheses; 13 and 14 add a three-digit prefix before that.
    // Other counts come back as bare digits.
    void formataTelefone_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("formatted");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("7") << QStringLiteral("1234567") << QStringLiteral("1234567");
        QTest::newRow("8") << QStringLiteral("32345678") << QStringLiteral("3234 5678");
        QTest::newRow("9") << QStringLiteral("987654321") << QStringLiteral("98765 4321");
        QTest::newRow("10") << QStringLiteral("6132345678") << QStringLiteral("(61) 3234 5678");
        QTest::newRow("10 formatted") << QStringLiteral("(61) 3234-5678") << QStringLiteral("(61) 3234 5678");
        QTest::newRow("11") << QStringLiteral("61987654321") << QStringLiteral("(61) 98765 4321");
        QTest::newRow("12") << QStringLiteral("055613234567") << QStringLiteral("055613234567");
        QTest::newRow("13") << QStringLiteral("0556132345678") << QStringLiteral("055 (61) 3234 5678");
        QTest::newRow("14") << QStringLiteral("05561987654321") << QStringLiteral("055 (61) 98765 4321");
        QTest::newRow("15") << QStringLiteral("055619876543210") << QStringLiteral("055619876543210");
        // Text without digits gives an empty string.
        QTest::newRow("no digits") << QStringLiteral("ramal") << QString();
    }
    void formataTelefone() {
        QFETCH(QString, text);
        QFETCH(QString, formatted);
        QCOMPARE(FormataTelefone(text), formatted);
    }

    // Matching ignores case, accented letters included. The expected results show replacement
    // continuing while new occurrences form: "aaab" with "ab" → "b" goes aaab → aab → ab → b.
    void substituiTexto_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("result");
        QTest::newRow("ignores case")
            << QStringLiteral("aBc") << QStringLiteral("b") << QStringLiteral("x") << QStringLiteral("axc");
        // Four blanks become one, because replacing two blanks by one keeps going until no pair is
        // left.
        QTest::newRow("collapses blanks") << QStringLiteral("a    b     c") << QStringLiteral("  ")
                                          << QStringLiteral(" ") << QStringLiteral("a b c");
        QTest::newRow("occurrence formed with neighbours")
            << QStringLiteral("aaab") << QStringLiteral("ab") << QStringLiteral("b") << QStringLiteral("b");
        QTest::newRow("every occurrence") << QStringLiteral("<IDREF> e <idref>") << QStringLiteral("<IDREF>")
                                          << QStringLiteral("12") << QStringLiteral("12 e 12");
        QTest::newRow("accented letters") << QStringLiteral("Ação e AÇÃO") << QStringLiteral("ação")
                                          << QStringLiteral("x") << QStringLiteral("x e x");
        // When the replacement contains the pattern, each original occurrence is replaced once and
        // the call still ends: every blank simply doubles.
        QTest::newRow("replacement holds the pattern") << QStringLiteral("a b  c") << QStringLiteral(" ")
                                                       << QStringLiteral("  ") << QStringLiteral("a  b    c");
        // The same holds when the replacement contains the pattern in another case.
        QTest::newRow("replacement holds the pattern in other case")
            << QStringLiteral("x<clipboard>y") << QStringLiteral("<CLIPBOARD>")
            << QStringLiteral("[<Clipboard>]") << QStringLiteral("x[<Clipboard>]y");
        // An empty pattern leaves the text unchanged.
        QTest::newRow("empty pattern")
            << QStringLiteral("abc") << QString() << QStringLiteral("x") << QStringLiteral("abc");
        QTest::newRow("not found") << QStringLiteral("abc") << QStringLiteral("d") << QStringLiteral("x")
                                   << QStringLiteral("abc");
    }
    void substituiTexto() {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QString, replacement);
        QFETCH(QString, result);
        QCOMPARE(SubstituiTexto(text, pattern, replacement), result);
    }

    // The check after each row applies Criptografa again with the same key and must give back the
    // text. The expected pairs agree with an exclusive or of each character's Windows-1252 byte
    // with the key characters combined: é 0xE9 with key 0x01 gives è 0xE8, and A 0x41 with 0x61
    // and 0x62 gives B 0x42.
    void criptografa_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("scrambled");
        QTest::newRow("one key character")
            << QStringLiteral("é") << QStringLiteral("\u0001") << QStringLiteral("è");
        QTest::newRow("key characters combine")
            << QStringLiteral("A") << QStringLiteral("ab") << QStringLiteral("B");
        // ¤ 0xA4 with a blank 0x20 lands on byte 0x84, which must come back as its Windows-1252
        // character „ (U+201E), not as U+0084.
        QTest::newRow("into the 0x80 row")
            << QStringLiteral("¤") << QStringLiteral(" ") << QStringLiteral("\u201e");
        // An empty key or empty text leaves the input unchanged.
        QTest::newRow("empty key") << QStringLiteral("Ação") << QString() << QStringLiteral("Ação");
        QTest::newRow("empty text") << QString() << QStringLiteral("chave") << QString();
    }
    void criptografa() {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, scrambled);
        QCOMPARE(Criptografa(text, key), scrambled);
        QCOMPARE(Criptografa(scrambled, key), text);
    }

    void criptografaRoundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("accented") << QStringLiteral("Sebastião Ñandú ´€ çãé ÿ");
        // Every one of the 256 Windows-1252 byte values as text, so each must survive the round
        // trip.
        QTest::newRow("all 256 bytes") << Win1252::toUnicode(allBytes(1));
    }
    void criptografaRoundTrip() {
        QFETCH(QString, text);
        // Both keys, one holding characters above 0x7F, must change the text and then give it
        // back.
        for (const QString& key : {QStringLiteral("q9#\u00eb"), QStringLiteral("Chave-ÁÉÍ")}) {
            const QString scrambled = Criptografa(text, key);
            QVERIFY(scrambled != text);
            QCOMPARE(Criptografa(scrambled, key), text);
        }
    }

    // The message is the text between the first <| and the next |>. With only an opening mark it
    // runs to the end; with only a closing mark it is what comes before; with no marks the whole
    // text is returned.
    void extraiMensagem_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("extracted");
        QTest::newRow("both marks") << QStringLiteral(
                                           "exception 1\nE_DEFAULT\n<|Saldo insuficiente!|>\nAt trigger")
                                    << QStringLiteral("Saldo insuficiente!");
        QTest::newRow("no marks") << QStringLiteral("lock conflict on no wait transaction")
                                  << QStringLiteral("lock conflict on no wait transaction");
        QTest::newRow("opening mark only")
            << QStringLiteral("erro <|Mensagem até o fim") << QStringLiteral("Mensagem até o fim");
        QTest::newRow("closing mark only") << QStringLiteral("antes|>depois") << QStringLiteral("antes");
        QTest::newRow("first pair") << QStringLiteral("<|um|> <|dois|>") << QStringLiteral("um");
        QTest::newRow("empty") << QString() << QString();
    }
    void extraiMensagem() {
        QFETCH(QString, message);
        QFETCH(QString, extracted);
        QCOMPARE(ExtraiMensagem(message), extracted);
    }

    // A real database error wraps the raised text with other lines, so extraction is checked on
    // the message the thrown AppError actually carries.
    void extraiMensagemOfADatabaseException() {
        TestDatabase base;
        Database db;
        db.open(base.embedded());
        try {
            db.exec(QStringLiteral(
                "execute block as begin exception e_default '<|Mensagem para o usuário|>'; end"));
            // Reaching this point means exec did not throw.
            QFAIL("the block should have raised");
        } catch (const AppError& error) {
            QCOMPARE(ExtraiMensagem(error.message()), QStringLiteral("Mensagem para o usuário"));
        }
    }

    // The running test program's own file must carry version information built from BuildInfo.
    void infoVersaoOfTheProgram() {
        // A line already in the list must be gone afterwards, since the first line checked is the
        // company.
        QStringList lines{QStringLiteral("left over")};
        QStringList warnings;
        QVERIFY(InfoVersao(QCoreApplication::applicationFilePath(), lines,
                           [&](const QString& w) { warnings.append(w); }));
        QVERIFY(warnings.isEmpty());
        QVERIFY(lines.size() > 3);
        QCOMPARE(lines.at(0), QStringLiteral("Empresa..........................: ") +
                                  QString::fromUtf8(BuildInfo::companyName));
        QCOMPARE(lines.at(2), QStringLiteral("Versão : ") + QString::fromUtf8(BuildInfo::fileVersion));
        // The last two lines name the platform and the file type.
        QCOMPARE(lines.mid(lines.size() - 2), QStringList({QStringLiteral("Plataforma (OS): Linux"),
                                                           QStringLiteral("Tipo de Arquivo: Aplicacao")}));
        // NumeroVersao joins the digits of the version line into one integer.
        QCOMPARE(NumeroVersao(lines.at(2)), SoNumeros(QString::fromUtf8(BuildInfo::fileVersion)).toInt());
    }

    // A file that only begins like an executable fails without a warning. A missing file fails
    // with one and leaves lines empty. The warning callback may be left out.
    void infoVersaoOfOtherFiles() {
        QStringList lines;
        QStringList warnings;
        const auto warn = [&](const QString& w) { warnings.append(w); };
        writeBytes(name("outro.exe"), "MZ");
        QVERIFY(!InfoVersao(name("outro.exe"), lines, warn));
        QVERIFY(warnings.isEmpty());
        QVERIFY(!InfoVersao(name("faltando.exe"), lines, warn));
        QCOMPARE(warnings, QStringList{QStringLiteral("Arquivo não encontrado")});
        QVERIFY(lines.isEmpty());
        QVERIFY(!InfoVersao(name("faltando.exe"), lines));
    }

    void numeroVersao_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("number");
        QTest::newRow("2.0.1.9") << QStringLiteral("Versão : 2.0.1.9") << 2019;
        QTest::newRow("1.0.0.35") << QStringLiteral("Versão : 1.0.0.35") << 10035;
        QTest::newRow("plain") << QStringLiteral("2.0.0.1") << 2001;
    }
    void numeroVersao() {
        QFETCH(QString, version);
        QFETCH(int, number);
        QCOMPARE(NumeroVersao(version), number);
    }

    // allBytes(20) writes 20 × 256 = 5120 bytes; a missing path and a directory both throw
    // AppError instead of returning a size.
    void tamanhoArquivo() {
        writeBytes(name("tamanho.bin"), allBytes(20));
        QCOMPARE(TamanhoArquivo(name("tamanho.bin")), qint64(5120));
        QVERIFY_THROWS_EXCEPTION(AppError, TamanhoArquivo(name("nao-existe.bin")));
        QVERIFY_THROWS_EXCEPTION(AppError, TamanhoArquivo(dir_.path()));
    }

    // CopiaArquivo must replace an existing target with the source's bytes and keep the source's
    // modification time and permission bits.
    void copiaArquivoKeepsContentTimeAndPermissions() {
        const QString source = name("origem.dat");
        const QString target = name("destino.dat");
        const QByteArray content = allBytes(300);
        writeBytes(source, content);
        const QDateTime when(QDate(2001, 2, 3), QTime(4, 5, 6));
        {
            QFile file(source);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
        }
        const auto mode = QFileDevice::ReadOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(source, mode));
        // An existing target must be overwritten, not kept or appended to.
        writeBytes(target, "um destino antigo e mais longo que nada");

        QVERIFY(CopiaArquivo(source, target));
        QCOMPARE(readBytes(target), content);
        QCOMPARE(QFileInfo(target).lastModified(), when);
        // Only the mode bits; the "user" flags depend on who runs the test.
        const auto userFlags = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
        QCOMPARE(QFile::permissions(target) & ~userFlags, mode);
    }

    // Each row names files inside the shared directory; every copy must be refused, leave
    // mesmo.txt as it was and create no folder.
    void copiaArquivoRefuses_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::newRow("same name") << QStringLiteral("mesmo.txt") << QStringLiteral("mesmo.txt");
        // ./mesmo.txt is the same file under another name, so CopiaArquivo must recognise it as
        // the source and refuse.
        QTest::newRow("same file, other name")
            << QStringLiteral("mesmo.txt") << QStringLiteral("./mesmo.txt");
        QTest::newRow("missing source") << QStringLiteral("nao-existe.txt") << QStringLiteral("mesmo.txt");
        QTest::newRow("target folder missing")
            << QStringLiteral("mesmo.txt") << QStringLiteral("sem-pasta/x.txt");
    }
    void copiaArquivoRefuses() {
        QFETCH(QString, source);
        QFETCH(QString, target);
        const QString kept = name("mesmo.txt");
        // mesmo.txt is rewritten on every row, so no row depends on the one before.
        writeBytes(kept, "conteúdo que fica");
        QVERIFY(!CopiaArquivo(dir_.filePath(source), dir_.filePath(target)));
        QCOMPARE(readBytes(kept), QByteArray("conteúdo que fica"));
        QVERIFY(!QFileInfo::exists(name("sem-pasta")));
    }

    // IPLocal must return text that parses as an IPv4 address and prints back unchanged.
    void ipLocalIsAnIPv4Address() {
        QHostAddress address;
        QVERIFY(address.setAddress(IPLocal()));
        QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
        QCOMPARE(address.toString(), IPLocal());
    }

    // 400 × 256 bytes with every byte value, so the file must be written as binary and in full.
    void baixaArquivoWritesTheBody() {
        const QByteArray body = allBytes(400);
        TinyHttpServer server(body);
        QVERIFY(BaixaArquivo(server.url("/arquivo"), name("baixado.bin")));
        QCOMPARE(readBytes(name("baixado.bin")), body);
    }

    // Every way of failing must leave an existing target untouched.
    void baixaArquivoFailsAndKeepsTheFile_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("not found") << QStringLiteral("/falta");
        QTest::newRow("server silent") << QStringLiteral("/mudo");
        // Empty path: the server is closed before the call, so no one accepts the connection.
        QTest::newRow("nobody listening") << QString();
        QTest::newRow("not a url") << QStringLiteral("::");
    }
    void baixaArquivoFailsAndKeepsTheFile() {
        QFETCH(QString, path);
        TinyHttpServer server("corpo");
        QString url = server.url(path.toLatin1().constData());
        // The URL is still built before closing, giving a port that no longer listens.
        if (path.isEmpty()) {
            server.close();
        } else if (path == QStringLiteral("::")) {
            url = path;
        }
        const QString file = name("existente.bin");
        writeBytes(file, "versão anterior");
        QElapsedTimer clock;
        clock.start();
        // The silent row can end only by giving up, so returning within 5000 ms relies on the 300
        // passed here.
        QVERIFY(!BaixaArquivo(url, file, 300));
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(readBytes(file), QByteArray("versão anterior"));
    }

    // A target inside a folder that does not exist fails even though the server answers.
    void baixaArquivoIntoAMissingFolder() {
        TinyHttpServer server("corpo");
        QVERIFY(!BaixaArquivo(server.url("/arquivo"), name("sem-pasta/baixado.bin")));
    }

    // The copy must hold new actions mirroring the source's texts, separators and submenus, and
    // triggering a copy must trigger the matching source action.
    void copiaMenuPopup() {
        QMenu source;
        QAction* first = source.addAction(QStringLiteral("&Relação de compras"));
        source.addSeparator();
        QMenu* more = source.addMenu(QStringLiteral("Mais relatórios"));
        QAction* nested = more->addAction(QStringLiteral("Compras por fornecedor"));
        QSignalSpy firstSpy(first, &QAction::triggered);
        QSignalSpy nestedSpy(nested, &QAction::triggered);

        QMenu popup;
        // A leftover action that rebuilding must remove.
        popup.addAction(QStringLiteral("antigo"));
        CopiaMenuPopup(&source, &popup);
        CopiaMenuPopup(&source, &popup); // rebuilding replaces, it does not add up

        const QList<QAction*> copies = popup.actions();
        QCOMPARE(copies.size(), 3);
        QCOMPARE(copies.at(0)->text(), QStringLiteral("&Relação de compras"));
        QVERIFY(copies.at(1)->isSeparator());
        QCOMPARE(copies.at(2)->text(), QStringLiteral("Mais relatórios"));
        QMenu* copiedMore = copies.at(2)->menu();
        // The submenu must be a new menu, not the source's own.
        QVERIFY(copiedMore && copiedMore != more);
        QCOMPARE(copiedMore->actions().size(), 1);
        QCOMPARE(copiedMore->actions().at(0)->text(), QStringLiteral("Compras por fornecedor"));
        // After two rebuilds the popup owns only one copied submenu, so the first rebuild's copies
        // were not left behind as children.
        QCOMPARE(popup.findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size(), 1);

        // Only the nested action's source fires, not the first action's.
        copiedMore->actions().at(0)->trigger();
        QCOMPARE(nestedSpy.count(), 1);
        QCOMPARE(firstSpy.count(), 0);
        copies.at(0)->trigger();
        QCOMPARE(firstSpy.count(), 1);
    }
};

// QTEST_MAIN creates a full QApplication here, which the QMenu widgets need.
QTEST_MAIN(TestFuncoes)
#include "tst_Funcoes.moc"
