/*
 * Tests how Pacotes packs one file into a password-encrypted zip and unpacks it again.
 * CompactaArquivo writes the package, PrimeiroArquivoZip reads the entry's name, and
 * DescompactaArquivo and DescompactaParaLeitura write that entry into DM1::Caminho. Before each
 * test, init creates a fresh temporary root with a MIREL folder, makes that folder DM1::Caminho,
 * installs the package password through Seguranca::defineSegredos, and installs a
 * ScriptedUiService that records each message instead of showing it. Packages are checked in both
 * directions: against libzip directly and against the external 7zz command. Failure cases check
 * four things: the empty returned name, the kept package, the missing output file and the exact
 * message text.
 */
#include "core/app/Pacotes.h"
#include "core/base/DM1.h"
#include "core/base/Seguranca.h"
#include "tests/support/PacoteComNome.h"
#include "tests/support/ScriptedUiService.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

namespace {

// The one password used to pack, to unpack and to drive 7zz. init installs it before every test,
// so a test that swaps it for another changes only its own run.
const QString senha = QStringLiteral("Vx7#pTq2@Lm9zR");

// Bytes that a text conversion or a line-end translation would change.
const QByteArray conteudo = QByteArray("Relat\xf3rio \xe7\r\nlinha\n\0\x01\xff fim", 27).repeated(500);

// Returns the marker "(ausente)" for a file that does not open. A comparison with the expected
// bytes then fails and shows that marker, instead of matching an empty array.
QByteArray le(const QString& arquivo) {
    QFile file(arquivo);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(ausente)");
}

// A failed open records a test failure and returns from this helper only; the calling test goes on
// to its next check.
void escreve(const QString& arquivo, const QByteArray& bytes) {
    QFile file(arquivo);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Runs Debian's 7-Zip; false when it fails.
bool seteZip(const QStringList& argumentos, const QString& pasta) {
    // The working folder makes relative entry names in the arguments, and any extracted files,
    // resolve inside pasta.
    QProcess processo;
    processo.setWorkingDirectory(pasta);
    processo.start(QStringLiteral("7zz"), argumentos);
    // A timeout after 60 seconds, a crash or a non-zero exit code each count as failure.
    return processo.waitForFinished(60000) && processo.exitStatus() == QProcess::NormalExit &&
           processo.exitCode() == 0;
}

// A package written with libzip itself, its one entry under any name (encrypted with the right password).
void pacoteComNome(const QString& pacote, const QByteArray& nome) {
    // Calls the global helper from the test support code. Because the package is built there
    // rather than by Pacotes, an entry name that Pacotes would never write can still be stored.
    QVERIFY(::pacoteComNome(pacote, nome, conteudo, senha.toUtf8()));
}

} // namespace

// Each private slot is one test. Qt Test runs init before every one, so no test sees another's
// files, password or recorded messages.
class TestPacotes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        raiz_.reset(new QTemporaryDir);
        QDir(raiz_->path()).mkpath(QStringLiteral("MIREL"));
        // The trailing slash matters because the tests build output paths by appending a bare file
        // name to DM1::Caminho.
        DM1::Caminho = raiz_->filePath(QStringLiteral("MIREL")) + QLatin1Char('/');
        Segredos segredos;
        segredos.senhaPacote = senha;
        // Every test starts with the right password. A test that needs a wrong or missing one
        // calls defineSegredos again after this.
        Seguranca::defineSegredos(segredos);
        // ui_ keeps the installed service so each test can read the messages the code under test
        // would have shown.
        ui_ = &ScriptedUiService::install();
    }

    // Round trip. The name "Compras.rel" becomes "Compras.zip" in the same folder, the package is
    // checked with libzip and 7zz, and then Pacotes unpacks it into MIREL.
    void aPackageHoldsOneAesEntryThatSevenZipOpens() {
        const QString origem = raiz_->filePath(QStringLiteral("Compras.rel"));
        escreve(origem, conteudo);
        const QString pacote = Pacotes::NomePacote(origem);
        QCOMPARE(pacote, raiz_->filePath(QStringLiteral("Compras.zip")));

        // The third argument true removes the source once it is packed. The next two checks show
        // that only the zip is left in the root.
        QVERIFY(Pacotes::CompactaArquivo(origem, pacote, true));
        QVERIFY(!QFile::exists(origem));
        QCOMPARE(QDir(raiz_->path()).entryList(QDir::Files), QStringList{QStringLiteral("Compras.zip")});

        int erro = 0;
        // Opens the package read-only through libzip, independently of Pacotes. It must hold
        // exactly one entry, named with no folder part, encrypted with AES-256 and compressed with
        // deflate.
        zip_t* arquivo = zip_open(QFile::encodeName(pacote).constData(), ZIP_RDONLY, &erro);
        QVERIFY(arquivo);
        QCOMPARE(zip_get_num_entries(arquivo, 0), zip_int64_t(1));
        zip_stat_t estado;
        QCOMPARE(zip_stat_index(arquivo, 0, 0, &estado), 0);
        QCOMPARE(QString::fromUtf8(estado.name), QStringLiteral("Compras.rel"));
        QCOMPARE(estado.encryption_method, zip_uint16_t(ZIP_EM_AES_256));
        QCOMPARE(estado.comp_method, zip_uint16_t(ZIP_CM_DEFLATE));
        // zip_discard closes the archive without writing anything back.
        zip_discard(arquivo);

        QCOMPARE(Pacotes::PrimeiroArquivoZip(pacote), QStringLiteral("Compras.rel"));
        const QString fora = raiz_->filePath(QStringLiteral("7z"));
        QDir().mkpath(fora);
        // The "x" command with -p and the password extracts into a separate folder, which shows
        // that a second tool decrypts the package to the same bytes.
        QVERIFY(seteZip({QStringLiteral("x"), QStringLiteral("-p") + senha, pacote}, fora));
        QCOMPARE(le(fora + QStringLiteral("/Compras.rel")), conteudo);

        // false keeps the package. The entry lands in DM1::Caminho, not beside the package in the
        // root.
        QCOMPARE(Pacotes::DescompactaArquivo(pacote, false), QStringLiteral("Compras.rel"));
        QCOMPARE(le(DM1::Caminho + QStringLiteral("Compras.rel")), conteudo);
        QVERIFY(QFile::exists(pacote));
        QVERIFY(ui_->texts().isEmpty());
    }

    // The reverse direction. 7zz writes a zip, using AES-256 through -mem=AES256, from the source
    // in the root folder. Pacotes must unpack it, and the argument true deletes the package after
    // success.
    void aSevenZipAesPackageOpensAndIsDeletedOnRequest() {
        const QString origem = raiz_->filePath(QStringLiteral("Estoque.exp"));
        escreve(origem, conteudo);
        const QString pacote = raiz_->filePath(QStringLiteral("Estoque.zip"));
        QVERIFY(seteZip({QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("-mem=AES256"),
                         QStringLiteral("-p") + senha, pacote, QStringLiteral("Estoque.exp")},
                        raiz_->path()));
        QCOMPARE(Pacotes::PrimeiroArquivoZip(pacote), QStringLiteral("Estoque.exp"));
        const QString nome = Pacotes::DescompactaArquivo(pacote, true);
        // On failure, QVERIFY2 prints every recorded message joined by newlines.
        QVERIFY2(ui_->texts().isEmpty(), qPrintable(ui_->texts().join(QLatin1Char('\n'))));
        QCOMPARE(nome, QStringLiteral("Estoque.exp"));
        QCOMPARE(le(DM1::Caminho + QStringLiteral("Estoque.exp")), conteudo);
        QVERIFY(!QFile::exists(pacote));
    }

    void aForgedSevenZipPackageIsRefused() {
        escreve(raiz_->filePath(QStringLiteral("Estoque.exp")), conteudo);
        const QString pacote = raiz_->filePath(QStringLiteral("Estoque.zip"));
        QVERIFY(seteZip({QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("-mem=AES256"),
                         QStringLiteral("-p") + senha, pacote, QStringLiteral("Estoque.exp")},
                        raiz_->path()));
        QByteArray bytes = le(pacote);
        // A byte of the entry's authentication code, its last 10 bytes: the data still inflates.
        qsizetype fim = bytes.indexOf("PK\x01\x02");
        if (bytes.mid(fim - 16, 4) == "PK\x07\x08")
            fim -= 16;
        // Each AES entry ends its data with a 10-byte authentication code, so fim - 3 falls inside
        // that code. For example, with the header at offset 1000 and no descriptor, the byte at
        // 997 changes. Decompression still works, and only the authentication check can notice.
        const qsizetype dado = fim - 3;
        // XOR with 0x40 flips one bit, so the byte is certain to differ from before.
        bytes[dado] = char(bytes.at(dado) ^ 0x40);
        escreve(pacote, bytes);
        // The refused package yields an empty name, writes no file and names the damage in its
        // message.
        QCOMPARE(Pacotes::DescompactaArquivo(pacote, false), QString());
        QVERIFY(!QFile::exists(DM1::Caminho + QStringLiteral("Estoque.exp")));
        QCOMPARE(ui_->texts(),
                 QStringList{QStringLiteral("Erro ao gerar o arquivo!\r\n\r\nO conteúdo do pacote não "
                                            "confere: o pacote foi danificado ou alterado.")});
    }

    // For a reader that deletes the file at once: the bytes come back and the file is in the program
    // folder; a package that does not open leaves no file, keeps the package and says why.
    void unpackingForReadingGivesTheBytesAndTheFile() {
        const QString pacote = raiz_->filePath(QStringLiteral("Compras.zip"));
        // The package is built with the password init installed, so the first read succeeds.
        pacoteComNome(pacote, "Compras.rel");
        QByteArray bytes;
        // DescompactaParaLeitura hands back the entry's bytes and also leaves the file in
        // DM1::Caminho; the package itself stays.
        QCOMPARE(Pacotes::DescompactaParaLeitura(pacote, bytes), QStringLiteral("Compras.rel"));
        QCOMPARE(bytes, conteudo);
        QCOMPARE(le(DM1::Caminho + QStringLiteral("Compras.rel")), conteudo);
        QVERIFY(QFile::exists(pacote));
        QVERIFY(ui_->texts().isEmpty());

        // The file is removed first, so the next checks show that the failed call creates nothing.
        QFile::remove(DM1::Caminho + QStringLiteral("Compras.rel"));
        Segredos segredos;
        segredos.senhaPacote = QStringLiteral("outra senha");
        // The password changes after packing, so the same package no longer decrypts.
        Seguranca::defineSegredos(segredos);
        bytes.clear();
        QCOMPARE(Pacotes::DescompactaParaLeitura(pacote, bytes), QString());
        // On failure the bytes stay empty rather than partly filled.
        QVERIFY(bytes.isEmpty());
        QVERIFY(!QFile::exists(DM1::Caminho + QStringLiteral("Compras.rel")));
        QVERIFY(QFile::exists(pacote));
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral(
                                   "Erro ao gerar o arquivo!\r\n\r\nA senha do pacote não confere.")});
    }

    // Two ways a package fails to open: a wrong password, and an empty one, which counts as unset.
    // Each gives its own reason after the common message prefix.
    void aPackageThatDoesNotOpenIsKeptAndSaysWhy_data() {
        QTest::addColumn<QString>("senhaPacote");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("wrong password") << "outra senha"
                                        << "A senha do pacote não confere.";
        QTest::newRow("no password set")
            << ""
            << "A senha dos pacotes (SenhaPacote) não foi definida no arquivo de segredos da instalação.";
    }
    void aPackageThatDoesNotOpenIsKeptAndSaysWhy() {
        QFETCH(QString, senhaPacote);
        QFETCH(QString, motivo);
        const QString pacote = raiz_->filePath(QStringLiteral("Aviso.zip"));
        pacoteComNome(pacote, "Aviso.msg");
        Segredos segredos;
        segredos.senhaPacote = senhaPacote;
        Seguranca::defineSegredos(segredos);

        // The argument true asks for the package to be deleted, but a failed unpack keeps it
        // anyway.
        QCOMPARE(Pacotes::DescompactaArquivo(pacote, true), QString());
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Erro ao gerar o arquivo!\r\n\r\n") + motivo});
        // The failure box carries the "Informação" caption.
        QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Informação"));
        QVERIFY(QFile::exists(pacote));
        QVERIFY(!QFile::exists(DM1::Caminho + QStringLiteral("Aviso.msg")));
        // The package's name is read without the password.
        QCOMPARE(Pacotes::PrimeiroArquivoZip(pacote), QStringLiteral("Aviso.msg"));
    }

    void withoutThePasswordNothingIsPackedAndTheSourceStays() {
        // An empty Segredos leaves no package password, so CompactaArquivo must fail before it
        // touches the source.
        Seguranca::defineSegredos(Segredos{});
        const QString origem = raiz_->filePath(QStringLiteral("Compras.rel"));
        escreve(origem, conteudo);
        QVERIFY(!Pacotes::CompactaArquivo(origem, Pacotes::NomePacote(origem), true));
        QCOMPARE(le(origem), conteudo);
        QVERIFY(!QFile::exists(Pacotes::NomePacote(origem)));
        // value(0) gives an empty string when nothing was recorded. startsWith then fails cleanly
        // instead of reading from an empty list.
        QVERIFY(ui_->texts().value(0).startsWith(
            QStringLiteral("Erro ao gerar o arquivo!\r\n\r\nA senha dos pacotes")));
    }

    // Entry names that are more than a plain file name. alvo is the path, relative to the
    // temporary root, that such a name would reach if it were followed.
    void anEntryOutsideThePlainNameIsRefused_data() {
        QTest::addColumn<QByteArray>("nome");
        QTest::addColumn<QString>("alvo"); // where a careless unpacking would have written, from the root
        // Seen from MIREL, "../x.rel" would land in the root itself.
        QTest::newRow("parent") << QByteArray("../x.rel") << "x.rel";
        QTest::newRow("absolute") << QByteArray("/ABS/x.rel") << "ABS/x.rel";
        // A folder in the name would create a subfolder inside MIREL.
        QTest::newRow("folder") << QByteArray("a/b.rel") << "MIREL/a/b.rel";
        // The backslash form of the parent step must be refused like the slash form.
        QTest::newRow("backslash") << QByteArray("..\\x.rel") << "x.rel";
    }
    void anEntryOutsideThePlainNameIsRefused() {
        QFETCH(QByteArray, nome);
        QFETCH(QString, alvo);
        const QString pacote = raiz_->filePath(QStringLiteral("Mau.zip"));
        QByteArray entrada = nome;
        // An absolute entry is made to point into the test's own folder.
        if (entrada.startsWith('/'))
            entrada = QFile::encodeName(raiz_->path()) + entrada;
        // The name is stored exactly as given, including any "..", slash or backslash.
        pacoteComNome(pacote, entrada);

        QCOMPARE(Pacotes::DescompactaArquivo(pacote, true), QString());
        QVERIFY(!QFile::exists(raiz_->filePath(alvo)));
        // MIREL must stay empty: no file written and no folder created.
        QCOMPARE(QDir(DM1::Caminho).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(QFile::exists(pacote));
        QVERIFY2(ui_->texts().value(0).startsWith(QStringLiteral(
                     "Erro ao gerar o arquivo!\r\n\r\nO pacote traz um nome de arquivo inválido")),
                 qPrintable(ui_->texts().value(0)));
    }

private:
    // Recreated in each init. Resetting the pointer destroys the previous QTemporaryDir, which
    // removes its folder by default.
    std::unique_ptr<QTemporaryDir> raiz_;
    ScriptedUiService* ui_ = nullptr;
};

QTEST_MAIN(TestPacotes)
#include "tst_Pacotes.moc"
