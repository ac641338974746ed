/*
 * Tests Seguranca: where the secrets file sits, what geraSegredos produces, the write and read of
 * that file, which missing keys make leSegredos fail, and the reversible scrambling of passwords
 * kept in settings files. Files go in a temporary folder owned by the test object. Some tests use
 * IniFile to delete keys from a written file, which builds incomplete files. One test scans built
 * program binaries for the test database's secrets. defineSegredos changes what temContaDono
 * reports, so the test that sets a partial set restores a full one afterwards.
 */
#include "core/base/IniFile.h"
#include "core/base/Seguranca.h"
#include "tests/support/TestDatabase.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// Only the owner may read or write the file.
bool soDoDono(const QString& arquivo) {
    // Exact equality: any group or other bit, or a missing owner bit, makes this false.
    return QFile::permissions(arquivo) ==
           (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

// Empty when the file cannot be read; the binary test then fails on isEmpty.
QByteArray conteudo(const QString& arquivo) {
    QFile file(arquivo);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSeguranca : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The secrets file is segredos.ini in the parent of the program folder. A trailing slash does
    // not change which folder counts as that parent.
    void theSecretsFileLiesAtTheRootOfTheInstallTree_data() {
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<QString>("arquivo");
        QTest::newRow("program folder") << "/opt/vorn/MIREL/"
                                        << "/opt/vorn/segredos.ini";
        QTest::newRow("without the last slash") << "/opt/vorn/TAVON"
                                                << "/opt/vorn/segredos.ini";
    }
    void theSecretsFileLiesAtTheRootOfTheInstallTree() {
        QFETCH(QString, pasta);
        QFETCH(QString, arquivo);
        QCOMPARE(Seguranca::arquivoSegredos(pasta), arquivo);
    }

    void newSecretsAreRandomLettersAndDigits() {
        // Two calls, so the test can tell the random fields, which must differ, from the fixed
        // ones, which must match.
        const Segredos um = Seguranca::geraSegredos();
        const Segredos outro = Seguranca::geraSegredos();
        QVERIFY(um.completos());
        // Both user names are fixed strings; only the passwords and keys vary.
        QCOMPARE(um.usuarioBanco, QStringLiteral("#NCPT_EYEG#"));
        QCOMPARE(um.chaveSessao.size(), 18);
        QCOMPARE(um.usuarioDono, QStringLiteral("VORN_DONO"));
        // Passwords have at least 20 characters and the session key exactly 18. The loop below
        // allows only letters and digits in these and in chaveIni.
        QVERIFY(um.senhaBanco.size() >= 20);
        QVERIFY(um.senhaDono.size() >= 20);
        const QRegularExpression letrasEDigitos(QStringLiteral("^[A-Za-z0-9]+$"));
        for (const QString& segredo : {um.senhaBanco, um.senhaDono, um.chaveSessao, um.chaveIni})
            QVERIFY2(letrasEDigitos.match(segredo).hasMatch(), qPrintable(segredo));
        QVERIFY(um.senhaBanco != outro.senhaBanco);
        // The owner password must also differ from the database password of the same set.
        QVERIFY(um.senhaDono != outro.senhaDono && um.senhaDono != um.senhaBanco);
        QVERIFY(um.chaveSessao != outro.chaveSessao);
        QVERIFY(um.chaveIni != outro.chaveIni);
        // The package password is common to every installation.
        QCOMPARE(um.senhaPacote.size(), 14);
        QCOMPARE(um.senhaPacote, outro.senhaPacote);
        // The script password is the installation's own.
        QVERIFY(!um.senhaScript.isEmpty());
        QVERIFY(um.senhaScript != outro.senhaScript);
    }

    void theSecretsFileIsTheOwnersOnlyAndReadsBack() {
        // The written file must be owner-only, and each of the eight fields must read back equal.
        const QString arquivo = pasta_.filePath(QStringLiteral("segredos.ini"));
        const Segredos gravados = Seguranca::geraSegredos();
        Seguranca::gravaSegredos(gravados, arquivo);
        QVERIFY(soDoDono(arquivo));
        const auto lidos = Seguranca::leSegredos(arquivo);
        QVERIFY(lidos);
        QCOMPARE(lidos->usuarioBanco, gravados.usuarioBanco);
        QCOMPARE(lidos->senhaBanco, gravados.senhaBanco);
        QCOMPARE(lidos->usuarioDono, gravados.usuarioDono);
        QCOMPARE(lidos->senhaDono, gravados.senhaDono);
        QCOMPARE(lidos->chaveSessao, gravados.chaveSessao);
        QCOMPARE(lidos->chaveIni, gravados.chaveIni);
        QCOMPARE(lidos->senhaPacote, gravados.senhaPacote);
        QCOMPARE(lidos->senhaScript, gravados.senhaScript);
    }

    // Without the package password a program still starts; only its packages refuse (tst_Pacotes).
    void aFileWithoutThePackagePasswordStillServes() {
        // Writes a full set, then deletes SenhaPacote from the Segredos section. Reading still
        // succeeds, with an empty senhaPacote.
        const QString arquivo = pasta_.filePath(QStringLiteral("sem_pacote.ini"));
        Seguranca::gravaSegredos(Seguranca::geraSegredos(), arquivo);
        IniFile ini(arquivo);
        ini.deleteKey(QStringLiteral("Segredos"), QStringLiteral("SenhaPacote"));
        ini.save();
        const auto lidos = Seguranca::leSegredos(arquivo);
        QVERIFY(lidos);
        QVERIFY(lidos->senhaPacote.isEmpty());
    }

    void aMissingOrIncompleteFileGivesNoSecrets_data() {
        QTest::addColumn<QString>("falta");
        // An empty name means no file is written, so leSegredos meets a missing file.
        QTest::newRow("no file") << "";
        // Each other row deletes one key that leSegredos requires.
        QTest::newRow("no password") << "SenhaBanco";
        QTest::newRow("no session key") << "ChaveSessao";
        QTest::newRow("no settings-file key") << "ChaveIni";
        QTest::newRow("no user") << "UsuarioBanco";
    }
    // A terminal's file may lack the owner account: the programs start, and know they lack it.
    void theOwnerAccountMayBeMissing_data() {
        QTest::addColumn<QString>("falta");
        QTest::newRow("no owner") << "UsuarioDono";
        QTest::newRow("no owner's password") << "SenhaDono";
    }
    // Dropping the owner user or its password still yields secrets, but with temDono false.
    void theOwnerAccountMayBeMissing() {
        QFETCH(QString, falta);
        const QString arquivo = pasta_.filePath(QStringLiteral("terminal.ini"));
        // Removed so that each row starts from a freshly written file, since pasta_ is shared by
        // every test.
        QFile::remove(arquivo);
        Seguranca::gravaSegredos(Seguranca::geraSegredos(), arquivo);
        IniFile ini(arquivo);
        ini.deleteKey(QStringLiteral("Segredos"), falta);
        ini.save();
        const auto lidos = Seguranca::leSegredos(arquivo);
        QVERIFY(lidos);
        QVERIFY(!lidos->temDono());
        // defineSegredos sets the secrets that temContaDono reports on.
        Seguranca::defineSegredos(*lidos);
        QVERIFY(!Seguranca::temContaDono());
        // Restores a full set that has an owner account, and checks that it reports one.
        Seguranca::defineSegredos(Seguranca::geraSegredos());
        QVERIFY(Seguranca::temContaDono());
    }

    void aMissingOrIncompleteFileGivesNoSecrets() {
        QFETCH(QString, falta);
        const QString arquivo = pasta_.filePath(QStringLiteral("incompleto.ini"));
        // Removed first, so the no file row really has no file.
        QFile::remove(arquivo);
        // Only rows that name a key write the file and delete that key.
        if (!falta.isEmpty()) {
            Seguranca::gravaSegredos(Seguranca::geraSegredos(), arquivo);
            IniFile ini(arquivo);
            ini.deleteKey(QStringLiteral("Segredos"), falta);
            ini.save();
        }
        QVERIFY(!Seguranca::leSegredos(arquivo));
    }

    // The installation's database password, session key and settings-file key are nowhere in the
    // program files: holding a program file gives no way into the database.
    void theProgramFilesHoldNoneOfTheInstallationsSecrets_data() {
        QTest::addColumn<QString>("programa");
        QTest::newRow("Mirel") << "/warehouse/Mirel";
        QTest::newRow("Tavon") << "/fleet/Tavon";
        QTest::newRow("Varudevuvu") << "/assets/Varudevuvu";
        QTest::newRow("create tool") << "/db/vorn-criabanco";
    }
    void theProgramFilesHoldNoneOfTheInstallationsSecrets() {
        QFETCH(QString, programa);
        // The program binary is read from the build folder named by VORN_BUILD_DIR. An empty read
        // means it was not found, and the test fails at the next check.
        const QByteArray arquivo = conteudo(qEnvironmentVariable("VORN_BUILD_DIR") + programa);
        QVERIFY(!arquivo.isEmpty());
        // The secrets searched for are those the test database uses.
        const Segredos segredos = TestDatabase::useSecrets();
        for (const QString& segredo :
             {segredos.senhaBanco, segredos.senhaDono, segredos.chaveSessao, segredos.chaveIni}) {
            QVERIFY(!arquivo.contains(segredo.toUtf8()));
            // Each secret is looked for both as UTF-8 bytes and as its raw UTF-16 code units in
            // memory order, so it is found whichever of the two forms a binary holds.
            QVERIFY(!arquivo.contains(
                QByteArray(reinterpret_cast<const char*>(segredo.utf16()), segredo.size() * 2)));
        }
    }

    // Passwords paired with keys: characters outside Windows-1252 (one outside the basic plane),
    // characters with meaning in an INI file, a key longer than the password, an empty key and an
    // empty password.
    void aPasswordComesBackWhateverItsCharacters_data() {
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("chave");
        QTest::newRow("plain") << "s3gr3d0"
                               << "q9Xw";
        QTest::newRow("S caron") << "Š"
                                 << "q9Xw";
        QTest::newRow("outside Windows-1252") << "ł€😀Ωж"
                                              << "q9Xw";
        QTest::newRow("the file's own characters") << " =;\"'\\[x]\r\n\t#" << QStringLiteral("Çhave");
        QTest::newRow("key longer than the password") << "ab"
                                                      << "uma chave bem longa";
        QTest::newRow("no key") << "Šenha"
                                << "";
        QTest::newRow("empty") << ""
                               << "q9Xw";
    }
    void aPasswordComesBackWhateverItsCharacters() {
        QFETCH(QString, senha);
        QFETCH(QString, chave);
        const QString guardada = Seguranca::embaralhaSenha(senha, chave);
        // The kept form uses only the base64 alphabet, so a settings file can hold it without
        // quoting or byte loss, whatever the password contains.
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-Za-z0-9+/=]*$")).match(guardada).hasMatch(),
                 qPrintable(guardada));
        QCOMPARE(Seguranca::desembaralhaSenha(guardada, chave), senha);
        // And through a settings file.
        const QString arquivo = pasta_.filePath(QStringLiteral("MIREL.ini"));
        // Saving and rereading the kept form through a settings file must not change it.
        IniFile ini(arquivo);
        ini.writeString(QStringLiteral("Config"), QStringLiteral("Pass"), guardada);
        ini.save();
        QCOMPARE(Seguranca::desembaralhaSenha(
                     IniFile(arquivo).readString(QStringLiteral("Config"), QStringLiteral("Pass")), chave),
                 senha);
    }

    void theKeptPasswordDoesNotShowThePassword() {
        // The kept form must not show the password in clear, and the same password under another
        // key must give a different kept form.
        const QString guardada = Seguranca::embaralhaSenha(QStringLiteral("segredo"), QStringLiteral("q9Xw"));
        QVERIFY(!guardada.contains(QStringLiteral("segredo")));
        QVERIFY(guardada != Seguranca::embaralhaSenha(QStringLiteral("segredo"), QStringLiteral("outra")));
    }

    void aValueNotWrittenSoReadsAsNoPassword() {
        // Text outside the base64 alphabet gives an empty QString, not an error or garbage.
        QCOMPARE(Seguranca::desembaralhaSenha(QStringLiteral("não é base 64!"), QStringLiteral("q9Xw")),
                 QString());
    }

private:
    // One temporary folder for all tests of the object, removed when the object is destroyed. File
    // names are reused, hence the removals before writing.
    QTemporaryDir pasta_;
};

QTEST_GUILESS_MAIN(TestSeguranca)
#include "tst_Seguranca.moc"
