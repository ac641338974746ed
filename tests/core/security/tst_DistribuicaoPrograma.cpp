/*
 * Checks how DistribuicaoPrograma::atualiza moves the program file between the running terminal
 * and its module's row in configuracoes. It compares the running version number with the row's
 * versaoexe. When the row is empty or older, it stores the running file there with its manifest
 * and signature. When the row is newer and its manifest is signed by the release key, it swaps the
 * running file for the row's and keeps the old file as a copy ending in '_'. Each test gets a
 * fresh embedded database holding one MIREL row, and an emptied MIREL folder inside one temporary
 * directory. One Ed25519 pair made in initTestCase acts as the release key. Version numbers,
 * signatures and manifest parsing are also checked on their own.
 */
#include "core/base/VersaoPrograma.h"
#include "core/data/Database.h"
#include "core/security/Assinatura.h"
#include "core/security/DistribuicaoPrograma.h"
#include "core/security/ManifestoPrograma.h"
#include "tests/support/ChavesTeste.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

namespace {

// If the open fails, QVERIFY records the failure and returns from this helper only, so nothing is
// written and the calling test goes on.
void grava(const QString& arquivo, const QByteArray& dados) {
    QFile file(arquivo);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(dados);
}

// A file that cannot be opened reads as an empty array, so a missing file compares equal to empty
// content.
QByteArray le(const QString& arquivo) {
    QFile file(arquivo);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const int v2_0_0_1 = 2000001;

// A manifest as the release writes it.
QByteArray manifesto(const QByteArray& modulo, const QByteArray& versao, const QByteArray& programa) {
    // The hash is written as lowercase hex, and the text ends in a newline. Tests compare stored
    // and written manifests byte for byte against this text.
    return "modulo=" + modulo + "\nversao=" + versao +
           "\nsha256=" + QCryptographicHash::hash(programa, QCryptographicHash::Sha256).toHex() + "\n";
}

} // namespace

class TestDistribuicaoPrograma : public QObject {
    Q_OBJECT

private:
    // The running program always sits in a MIREL folder of the temporary directory, the folder
    // init empties.
    QString programa() const { return pasta_.path() + QStringLiteral("/MIREL/Mirel"); }
    // The running program file, with its manifest signed or not.
    void programaEmExecucao(const QByteArray& conteudo, bool assinado, const QByteArray& versao = "2.0.0.1",
                            const QByteArray& modulo = "MIREL") {
        // init removes the folder, so it is made again before the first file is written.
        QDir().mkpath(pasta_.path() + QStringLiteral("/MIREL"));
        grava(programa(), conteudo);
        // Owner execute permission, so the test of a replaced file can check that the new file is
        // executable too.
        QFile::setPermissions(programa(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray texto = manifesto(modulo, versao, conteudo);
        // The manifest and signature sit beside the program under names DistribuicaoPrograma
        // derives. The shell test writes them as MIREL/Mirel.manifesto and MIREL/Mirel.sig and
        // expects them to be found.
        grava(DistribuicaoPrograma::arquivoManifesto(programa()), texto);
        const QString sig = DistribuicaoPrograma::arquivoAssinatura(programa());
        // Removed first, so that an unsigned case has no signature file at all.
        QFile::remove(sig);
        if (assinado)
            grava(sig, Assinatura::assina(texto, chaves_.privada));
    }
    // Writes the four program columns of the MIREL row. versao is a QVariant so that a null
    // version can be stored, as in the "empty" row.
    void guardaNaLinha(const QByteArray& exe, const QByteArray& manifesto, const QByteArray& assinatura,
                       const QVariant& versao) {
        db_->exec(QStringLiteral("update configuracoes set exe = ?, manifestoexe = ?, assinaturaexe = ?, "
                                 "versaoexe = ? where modulo = 'MIREL'"),
                  {exe, manifesto, assinatura, versao});
    }
    // A program file kept in the row with its manifest, signed by the release key.
    void guardaAssinado(const QByteArray& exe, const QByteArray& versao, int numero) {
        // The manifest always names MIREL. numero goes to versaoexe as given, so callers pass the
        // number that matches versao.
        const QByteArray texto = manifesto("MIREL", versao, exe);
        guardaNaLinha(exe, texto, Assinatura::assina(texto, chaves_.privada), numero);
    }
    // coluna is pasted into the SQL text, and it is only ever given fixed column names.
    QVariant naLinha(const QString& coluna) {
        return db_->scalar(QStringLiteral("select ") + coluna +
                           QStringLiteral(" from configuracoes where modulo = 'MIREL'"));
    }
    // Checks against the test pair's public key. The default is the number of the version the
    // running program claims, 2.0.0.1.
    DistribuicaoPrograma::Resultado atualiza(int versao = v2_0_0_1) {
        return DistribuicaoPrograma::atualiza(*db_, QStringLiteral("MIREL"), programa(), versao,
                                              chaves_.publica);
    }

private Q_SLOTS:
    // Made once for the run, because key generation is slow enough to matter. Every release
    // signature in these tests uses this pair.
    void initTestCase() { chaves_ = novoParDeChaves("ED25519"); }
    // The test object, and so pasta_, lives for the whole run. Removing the folder keeps one
    // test's files from reaching the next, while the database is new each time.
    void init() {
        base_ = std::make_unique<TestDatabase>();
        db_ = std::make_unique<Database>();
        db_->open(base_->embedded());
        db_->exec(QStringLiteral("insert into configuracoes (modulo, nome) values ('MIREL', 'Prefeitura')"));
        QDir(pasta_.path() + QStringLiteral("/MIREL")).removeRecursively();
    }
    // db_ is released before base_ because it was opened on base_'s embedded database.
    void cleanup() {
        db_.reset();
        base_.reset();
    }

    void versionNumbers_data() {
        QTest::addColumn<QString>("versao");
        QTest::addColumn<int>("numero");
        // A "Versão : " prefix is accepted before the numbers: 2*1000000 + 0 + 1*100 + 9 =
        // 2000109.
        QTest::newRow("running version") << "Versão : 2.0.1.9" << 2000109;
        QTest::newRow("two-digit part") << "Versão : 2.0.10.0" << 2001000;
        QTest::newRow("next minor") << "Versão : 2.1.0.0" << 2010000;
        // Missing trailing parts count as zero, so "2.1" equals 2.1.0.0.
        QTest::newRow("fewer parts") << "2.1" << 2010000;
        QTest::newRow("no version") << "" << 0;
        // A part of 100 does not fit its two digits, and the whole number becomes 0 rather than
        // overflowing into the part before it.
        QTest::newRow("part out of range") << "Versão : 2.100.0.0" << 0;
    }
    void versionNumbers() {
        QFETCH(QString, versao);
        QFETCH(int, numero);
        QCOMPARE(VersaoPrograma::numero(versao), numero);
    }

    void aLaterPartNeverOutweighsAnEarlierOne() {
        QVERIFY(VersaoPrograma::numero(QStringLiteral("2.0.10.0")) <
                VersaoPrograma::numero(QStringLiteral("2.1.0.0")));
        QVERIFY(VersaoPrograma::numero(QStringLiteral("2.0.99.99")) <
                VersaoPrograma::numero(QStringLiteral("2.1.0.0")));
        QVERIFY(VersaoPrograma::numero(QStringLiteral("9.99.99.99")) <
                VersaoPrograma::numero(QStringLiteral("10.0.0.0")));
    }

    // Both key kinds must sign and verify through the same Assinatura calls.
    void signatures_data() {
        QTest::addColumn<QByteArray>("tipo");
        QTest::newRow("Ed25519") << QByteArray("ED25519");
        QTest::newRow("RSA") << QByteArray("RSA");
    }
    void signatures() {
        QFETCH(QByteArray, tipo);
        const ParDeChaves par = novoParDeChaves(tipo.constData());
        const QByteArray dados("programa novo");
        const QByteArray assinatura = Assinatura::assina(dados, par.privada);
        QVERIFY(Assinatura::confere(dados, assinatura, par.publica));
        QVERIFY(!Assinatura::confere(QByteArray("programa trocado"), assinatura, par.publica));
        // The run's pair is a different key from par, so the check must fail.
        QVERIFY(!Assinatura::confere(dados, assinatura, chaves_.publica)); // another key
        QVERIFY(!Assinatura::confere(dados, {}, par.publica));
        // A key that cannot be read makes confere return false.
        QVERIFY(!Assinatura::confere(dados, assinatura, QByteArray("não é uma chave")));
    }

    // The release writes the manifest and signs it with the shell's tools, as the README shows.
    void aManifestOfTheShellsToolsIsAccepted() {
        // The test needs the openssl command and the shell tools, and is skipped where openssl is
        // missing.
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
            QSKIP("no openssl tool");
        // The release private key goes into the temporary directory so the shell can read it as
        // -inkey.
        const QString privada = pasta_.filePath(QStringLiteral("release.pem"));
        grava(privada, chaves_.privada);
        programaEmExecucao("programa assinado pela ferramenta", false);
        // Only the program file is left, so the manifest and signature that atualiza reads are the
        // ones the shell writes.
        QFile::remove(DistribuicaoPrograma::arquivoManifesto(programa()));
        QProcess shell;
        shell.setWorkingDirectory(pasta_.path());
        // printf writes the same three lines as manifesto(), with sha256sum's lowercase hex.
        // pkeyutl -rawin signs the manifest bytes as they are, which Ed25519 keys need.
        shell.start(
            QStringLiteral("bash"),
            {QStringLiteral("-c"),
             QStringLiteral("set -e; printf 'modulo=%s\\nversao=%s\\nsha256=%s\\n' MIREL 2.0.0.1 "
                            "\"$(sha256sum MIREL/Mirel | cut -d' ' -f1)\" >MIREL/Mirel.manifesto; "
                            "openssl pkeyutl -sign -inkey release.pem -rawin -in MIREL/Mirel.manifesto "
                            "-out MIREL/Mirel.sig")});
        QVERIFY(shell.waitForFinished());
        // On failure the shell's error output becomes the message.
        QVERIFY2(shell.exitCode() == 0, shell.readAllStandardError().constData());
        // Guardado means the running file went into the empty row, so the tool-made manifest and
        // signature were accepted.
        QCOMPARE(atualiza(), DistribuicaoPrograma::Resultado::Guardado);
    }

    void manifests_data() {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<bool>("valido");
        const QByteArray sha(64, 'a');
        // A manifest with all three lines, each ending in a newline.
        QTest::newRow("as written") << "modulo=MIREL\nversao=2.0.0.1\nsha256=" + sha + "\n" << true;
        // Lines in any order, CRLF line ends and uppercase hex are accepted. manifests() still
        // expects 64 lowercase 'a', so the hash is lowercased when read.
        QTest::newRow("another order, line ends of Windows")
            << "sha256=" + sha.toUpper() + "\r\nmodulo=MIREL\r\nversao=2.0.0.1\r\n"
            << true;
        // A last line without a newline is allowed, so these rows fail only on what they lack.
        QTest::newRow("no module") << "versao=2.0.0.1\nsha256=" + sha << false;
        QTest::newRow("no version") << "modulo=MIREL\nsha256=" + sha << false;
        QTest::newRow("no SHA-256") << QByteArray("modulo=MIREL\nversao=2.0.0.1") << false;
        // A repeated name rejects the manifest even though every line is well formed.
        QTest::newRow("a line twice") << "modulo=MIREL\nmodulo=TAVON\nversao=2.0.0.1\nsha256=" + sha << false;
        // The hash must have exactly 64 hex characters, and 63 are refused.
        QTest::newRow("short SHA-256") << "modulo=MIREL\nversao=2.0.0.1\nsha256=" + sha.left(63) << false;
        QTest::newRow("version not a version") << "modulo=MIREL\nversao=nova\nsha256=" + sha << false;
        // A line without '=' after the valid ones rejects the whole text.
        QTest::newRow("a line without a value's name")
            << "modulo=MIREL\nversao=2.0.0.1\nsha256=" + sha + "\nx" << false;
    }
    void manifests() {
        QFETCH(QByteArray, texto);
        QFETCH(bool, valido);
        const auto lido = ManifestoPrograma::le(texto);
        QCOMPARE(lido.has_value(), valido);
        if (valido) {
            QCOMPARE(lido->modulo, QStringLiteral("MIREL"));
            // The version is read into a number in the same form as VersaoPrograma::numero.
            QCOMPARE(lido->versao, v2_0_0_1);
            QCOMPARE(lido->sha256, QByteArray(64, 'a'));
        }
    }

    void theRunningFileIsStoredOverNothingOrAnOlderVersion_data() {
        QTest::addColumn<QVariant>("guardada");
        // A null versaoexe counts as nothing stored.
        QTest::newRow("empty") << QVariant();
        QTest::newRow("zero") << QVariant(0);
        QTest::newRow("older") << QVariant(2000000);
        QTest::newRow("older, digits joined") << QVariant(2019);
    }
    void theRunningFileIsStoredOverNothingOrAnOlderVersion() {
        QFETCH(QVariant, guardada);
        // The row holds an old file with an empty manifest and signature, which must be
        // overwritten whatever they hold.
        guardaNaLinha(QByteArray("velho"), QByteArray(), QByteArray(), guardada);
        programaEmExecucao("programa 2.0.0.1", true);
        // A copy ending in '_' left from an earlier replacement is removed once the running file
        // is stored.
        grava(programa() + QLatin1Char('_'), "anterior");
        QCOMPARE(atualiza(), DistribuicaoPrograma::Resultado::Guardado);
        QCOMPARE(naLinha(QStringLiteral("versaoexe")).toInt(), v2_0_0_1);
        QCOMPARE(naLinha(QStringLiteral("exe")).toByteArray(), QByteArray("programa 2.0.0.1"));
        const QByteArray texto = naLinha(QStringLiteral("manifestoexe")).toByteArray();
        // The row gets the running file's manifest text exactly as it was on disk.
        QCOMPARE(texto, manifesto("MIREL", "2.0.0.1", "programa 2.0.0.1"));
        // The stored signature must still verify with the release key, so another terminal can
        // trust the row.
        QVERIFY(Assinatura::confere(texto, naLinha(QStringLiteral("assinaturaexe")).toByteArray(),
                                    chaves_.publica));
        QVERIFY(!QFile::exists(programa() + QLatin1Char('_')));
    }

    // The running file goes into the row only signed as itself: this module's program, this version.
    void aRunningFileSignedAsAnotherIsNotStored_data() {
        QTest::addColumn<bool>("assinado");
        QTest::addColumn<QByteArray>("versao");
        QTest::addColumn<QByteArray>("modulo");
        QTest::addColumn<bool>("outroArquivo");
        // Without a signature file the running file is not stored.
        QTest::newRow("not signed") << false << QByteArray("2.0.0.1") << QByteArray("MIREL") << false;
        QTest::newRow("signed as another version")
            << true << QByteArray("9.0.0.0") << QByteArray("MIREL") << false;
        QTest::newRow("signed as another program")
            << true << QByteArray("2.0.0.1") << QByteArray("TAVON") << false;
        // The manifest is signed for the file as first written.
        QTest::newRow("manifest of another file")
            << true << QByteArray("2.0.0.1") << QByteArray("MIREL") << true;
    }
    void aRunningFileSignedAsAnotherIsNotStored() {
        QFETCH(bool, assinado);
        QFETCH(QByteArray, versao);
        QFETCH(QByteArray, modulo);
        QFETCH(bool, outroArquivo);
        programaEmExecucao("programa em execução", assinado, versao, modulo);
        // Overwriting the program after signing makes its SHA-256 differ from the manifest's.
        if (outroArquivo)
            grava(programa(), "programa trocado depois de assinado");
        // Nada, and the row's version and file stay null.
        QCOMPARE(atualiza(), DistribuicaoPrograma::Resultado::Nada);
        QVERIFY(naLinha(QStringLiteral("versaoexe")).isNull());
        QVERIFY(naLinha(QStringLiteral("exe")).isNull());
    }

    // When the row's version equals the running one, nothing is compared or checked. The row's
    // manifest and signature of "x" would never verify, yet the result is Nada, not
    // AssinaturaInvalida.
    void theSameVersionChangesNothing() {
        guardaNaLinha(QByteArray("guardado"), QByteArray("x"), QByteArray("x"), v2_0_0_1);
        programaEmExecucao("programa 2.0.0.1", true);
        QCOMPARE(atualiza(), DistribuicaoPrograma::Resultado::Nada);
        QCOMPARE(le(programa()), QByteArray("programa 2.0.0.1"));
        QCOMPARE(naLinha(QStringLiteral("exe")).toByteArray(), QByteArray("guardado"));
    }

    void aNewerSignedFileTakesThePlaceOfTheRunningOne() {
        const QByteArray novo("programa 2.0.10.0");
        guardaAssinado(novo, "2.0.10.0", 2001000);
        programaEmExecucao("programa 2.0.0.1", true);
        // An older kept copy is already there and must be overwritten by the file that was
        // running.
        grava(programa() + QLatin1Char('_'), "bem antigo");
        // Substituido: the running file now holds the row's bytes and is still executable.
        QCOMPARE(atualiza(), DistribuicaoPrograma::Resultado::Substituido);
        QCOMPARE(le(programa()), novo);
        QVERIFY(QFileInfo(programa()).isExecutable());
        QCOMPARE(le(programa() + QLatin1Char('_')), QByteArray("programa 2.0.0.1"));
        // The new file goes on signed as itself, so this terminal could store it in its turn.
        const QByteArray texto = le(DistribuicaoPrograma::arquivoManifesto(programa()));
        QCOMPARE(texto, manifesto("MIREL", "2.0.10.0", novo));
        QVERIFY(Assinatura::confere(texto, le(DistribuicaoPrograma::arquivoAssinatura(programa())),
                                    chaves_.publica));
        // Nothing but the program, its manifest, its signature and the kept copy: no temporary file.
        QCOMPARE(QDir(pasta_.path() + QStringLiteral("/MIREL")).entryList(QDir::Files).size(), 4);
    }

    void anOlderStoredVersionIsNeverTaken() {
        // 2.1.0.0 runs; 2.0.10.0 is stored: joined digits would call 20100 newer than 2100.
        guardaAssinado("programa 2.0.10.0", "2.0.10.0", 2001000);
        programaEmExecucao("programa 2.1.0.0", true, "2.1.0.0");
        QCOMPARE(atualiza(2010000), DistribuicaoPrograma::Resultado::Guardado);
        QCOMPARE(le(programa()), QByteArray("programa 2.1.0.0"));
    }

    // What the row offers as newer is taken only when its manifest, signed by the release key, names
    // this module, the row's version and the stored file itself.
    void aStoredFileNotSignedAsTheNewVersionReplacesNothing_data() {
        QTest::addColumn<QByteArray>("manifesto");
        QTest::addColumn<QByteArray>("assinatura");
        const QByteArray exe("programa 9.0.0.0");
        // Copies the run's pair so the lambda can capture a local by reference. The run's pair is
        // already made, since initTestCase runs before any data function.
        const ParDeChaves release = chaves_;
        const auto assinado = [&release](const QByteArray& texto) {
            return Assinatura::assina(texto, release.privada);
        };
        const QByteArray certo = manifesto("MIREL", "9.0.0.0", exe);
        QTest::newRow("no signature") << certo << QByteArray();
        QTest::newRow("by another key")
            << certo << Assinatura::assina(certo, novoParDeChaves("ED25519").privada);
        // The signature covers the program bytes, but there is no manifest for it to match.
        QTest::newRow("the file signed alone, without a manifest") << QByteArray() << assinado(exe);
        const QByteArray velho = manifesto("MIREL", "1.0.0.0", exe);
        QTest::newRow("an older version signed as such") << velho << assinado(velho);
        const QByteArray outroPrograma = manifesto("TAVON", "9.0.0.0", exe);
        QTest::newRow("another program") << outroPrograma << assinado(outroPrograma);
        const QByteArray outroArquivo = manifesto("MIREL", "9.0.0.0", "outro programa");
        QTest::newRow("another file") << outroArquivo << assinado(outroArquivo);
    }
    void aStoredFileNotSignedAsTheNewVersionReplacesNothing() {
        QFETCH(QByteArray, manifesto);
        QFETCH(QByteArray, assinatura);
        guardaNaLinha(QByteArray("programa 9.0.0.0"), manifesto, assinatura, 9000000);
        programaEmExecucao("programa 2.0.0.1", true);
        QCOMPARE(atualiza(), DistribuicaoPrograma::Resultado::AssinaturaInvalida);
        QCOMPARE(le(programa()), QByteArray("programa 2.0.0.1"));
        // A refused file leaves no '_' copy.
        QVERIFY(!QFile::exists(programa() + QLatin1Char('_')));
        // Only the program, its manifest and its signature remain: nothing temporary is left
        // behind.
        QCOMPARE(QDir(pasta_.path() + QStringLiteral("/MIREL")).entryList(QDir::Files).size(), 3);
    }

    void withoutAKeyNothingTravels() {
        guardaAssinado("programa 3.0.0.0", "3.0.0.0", 3000000);
        programaEmExecucao("programa 2.0.0.1", true);
        // With an empty public key nothing is stored or replaced, even though the row offers a
        // newer signed file.
        QCOMPARE(DistribuicaoPrograma::atualiza(*db_, QStringLiteral("MIREL"), programa(), v2_0_0_1, {}),
                 DistribuicaoPrograma::Resultado::Nada);
        QCOMPARE(le(programa()), QByteArray("programa 2.0.0.1"));
    }

    void withoutTheModulesRowNothingIsStored() {
        // With no row for the module, atualiza must not insert one.
        db_->exec(QStringLiteral("delete from configuracoes"));
        programaEmExecucao("programa 2.0.0.1", true);
        QCOMPARE(atualiza(), DistribuicaoPrograma::Resultado::Nada);
        QCOMPARE(db_->scalar(QStringLiteral("select count(*) from configuracoes")).toInt(), 0);
    }

private:
    // Created with the test object and removed with it. init only empties its MIREL folder.
    QTemporaryDir pasta_;
    ParDeChaves chaves_;
    std::unique_ptr<TestDatabase> base_;
    std::unique_ptr<Database> db_;
};

// The tests need no widgets, so a core application runs them.
QTEST_GUILESS_MAIN(TestDistribuicaoPrograma)
#include "tst_DistribuicaoPrograma.moc"
