/*
 * Exercises IniFile against files whose exact bytes the tests write, and whose saved bytes they
 * read back, with QFile in a temporary folder owned by the test object. The reading tests cover
 * CRLF and bare LF endings, case-insensitive section and key lookup, trimming and quotes, comment
 * lines, and defaults for missing keys or files. The writing tests call the write or delete
 * methods and then save(). They then compare the whole file byte for byte, or its permissions. A
 * save into a folder that does not exist must throw AppError.
 */
#include "core/base/AppError.h"
#include "core/base/IniFile.h"

#include <QtTest>

namespace {

// Writes the bytes unchanged, so each test fixes the line endings and single-byte characters the
// parser sees. WriteOnly truncates, so reusing a name replaces the old content.
void writeBytes(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readBytes(const QString& name) {
    QFile file(name);
    // A missing or unreadable file yields an empty array, which then fails the byte comparison
    // instead of stopping the run.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestIniFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Every file lives in dir_, which is created with the test object and removed with it. Names
    // are reused across data rows, so tests that need a clean start rewrite or remove the file
    // first.
    QString name(const char* file) const { return dir_.filePath(QString::fromLatin1(file)); }

private Q_SLOTS:
    void readsWhatWindowsWrote() {
        const QString file = name("leitura.ini");
        // CRLF endings, a leading comment line, blanks around a key and its value, and a quoted
        // value whose inner blanks must survive.
        writeBytes(file, "; configuracao\r\n[Config]\r\nPathBanco=C:\\BD\\VORN.FDB\r\nFiltrar=1\r\n"
                         "LoginPadrao=0\r\n  Usuario = Jo\xe3o  \r\nSenha=\"  com espa\xe7os \"\r\n"
                         "[Confir]\r\nOrdemDepartamentos=descricao\r\n");
        const IniFile ini(file);
        QCOMPARE(ini.readString(QStringLiteral("Config"), QStringLiteral("PathBanco")),
                 QStringLiteral("C:\\BD\\VORN.FDB"));
        // Section and key names match regardless of case: CONFIG/pathbanco finds Config/PathBanco.
        QCOMPARE(ini.readString(QStringLiteral("CONFIG"), QStringLiteral("pathbanco")),
                 QStringLiteral("C:\\BD\\VORN.FDB"));
        QCOMPARE(ini.readBool(QStringLiteral("config"), QStringLiteral("Filtrar"), false), true);
        QCOMPARE(ini.readBool(QStringLiteral("Config"), QStringLiteral("LoginPadrao"), true), false);
        // The blanks around both Usuario and its value are dropped, and the single byte after Jo
        // reads as ã.
        QCOMPARE(ini.readString(QStringLiteral("Config"), QStringLiteral("Usuario")), QStringLiteral("João"));
        // The quotes are stripped, but the blanks inside them are kept, leading and trailing
        // alike.
        QCOMPARE(ini.readString(QStringLiteral("Config"), QStringLiteral("Senha")),
                 QStringLiteral("  com espaços "));
        QCOMPARE(ini.readString(QStringLiteral("Confir"), QStringLiteral("OrdemDepartamentos")),
                 QStringLiteral("descricao"));
        // A key of another section is not found here.
        QCOMPARE(ini.readString(QStringLiteral("Confir"), QStringLiteral("PathBanco"), QStringLiteral("x")),
                 QStringLiteral("x"));
        // The text of the ; line does not become a key.
        QVERIFY(!ini.valueExists(QStringLiteral("Config"), QStringLiteral("configuracao")));
    }

    void readsLinesEndedByLineFeedAlone() {
        const QString file = name("lf.ini");
        // Bare LF endings, with no CR.
        writeBytes(file, "[Config]\nServidor=localhost\nPorta=3056\n");
        const IniFile ini(file);
        QCOMPARE(ini.readString(QStringLiteral("Config"), QStringLiteral("Servidor")),
                 QStringLiteral("localhost"));
        QCOMPARE(ini.readInteger(QStringLiteral("Config"), QStringLiteral("Porta"), 0), 3056);
    }

    void missingFileGivesTheDefaults() {
        // A missing file is no error at construction; every read falls back to its default.
        const IniFile ini(name("nao-existe.ini"));
        QCOMPARE(
            ini.readString(QStringLiteral("Config"), QStringLiteral("Servidor"), QStringLiteral("localhost")),
            QStringLiteral("localhost"));
        QCOMPARE(ini.readInteger(QStringLiteral("Config"), QStringLiteral("Porta"), 3056), 3056);
        QCOMPARE(ini.readBool(QStringLiteral("Config"), QStringLiteral("Filtrar"), true), true);
    }

    // readBool and readInteger run on the same value. Because -7 is the integer default, a row
    // expecting -7 marks a value that is not a number, such as True or the empty string. Any
    // nonzero number reads as true, e.g. 30 or -5.
    void readBoolAndInteger_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("defaultBool");
        QTest::addColumn<bool>("expectedBool");
        QTest::addColumn<int>("expectedInteger");
        QTest::newRow("1") << QByteArray("1") << false << true << 1;
        QTest::newRow("0") << QByteArray("0") << true << false << 0;
        QTest::newRow("true") << QByteArray("True") << false << true << -7;
        QTest::newRow("false") << QByteArray("false") << true << false << -7;
        QTest::newRow("other number") << QByteArray("30") << false << true << 30;
        QTest::newRow("negative") << QByteArray("-5") << false << true << -5;
        // An empty value gives each default back, not false or 0.
        QTest::newRow("empty, default true") << QByteArray("") << true << true << -7;
        QTest::newRow("empty, default false") << QByteArray("") << false << false << -7;
        // sim is not taken as a number, so the integer read gives the default -7.
        QTest::newRow("text") << QByteArray("sim") << true << true << -7;
    }
    void readBoolAndInteger() {
        QFETCH(QByteArray, value);
        QFETCH(bool, defaultBool);
        QFETCH(bool, expectedBool);
        QFETCH(int, expectedInteger);
        const QString file = name("valores.ini");
        // Every row writes the same file name. WriteOnly truncates, so each row sees only its own
        // value.
        writeBytes(file, "[Config]\r\nValor=" + value + "\r\n");
        const IniFile ini(file);
        QCOMPARE(ini.readBool(QStringLiteral("Config"), QStringLiteral("Valor"), defaultBool), expectedBool);
        QCOMPARE(ini.readInteger(QStringLiteral("Config"), QStringLiteral("Valor"), -7), expectedInteger);
    }

    void rewritingKeepsEverythingElse() {
        const QString file = name("regravar.ini");
        // A comment before the first section, a comment between keys and a blank line closing the
        // section must all come back untouched.
        writeBytes(file, "; topo\r\n[Config]\r\nServidor=localhost\r\nPathBanco=C:\\BD\\VORN.FDB\r\n"
                         "; comentario\r\nFiltrar=0\r\n\r\n[Confir]\r\nOrdemPneus=codigo\r\n");
        IniFile ini(file);
        // The key is written with other casing, yet the file keeps the existing name PathBanco,
        // and only its value changes.
        ini.writeString(QStringLiteral("CONFIG"), QStringLiteral("pathbanco"),
                        QStringLiteral("D:\\Dados\\VORN.FDB"));
        ini.writeBool(QStringLiteral("Config"), QStringLiteral("Filtrar"), true);
        // Two new keys go into an existing section. The expected bytes put them after its last
        // key, Filtrar, and before the blank line.
        ini.writeInteger(QStringLiteral("Config"), QStringLiteral("DiasPeriodoEntrada"), 45);
        ini.writeString(QStringLiteral("Config"), QStringLiteral("Usuario"), QStringLiteral("Sebastião ´€"));
        // A section that does not exist is appended at the end of the file, with its key. Booleans
        // are written as 1 and 0.
        ini.writeBool(QStringLiteral("Novo"), QStringLiteral("Ativo"), false);
        ini.save();
        // Line endings stay CRLF, and each of ã, ´ and € in Usuario is stored as one byte.
        QCOMPARE(readBytes(file), QByteArray("; topo\r\n[Config]\r\nServidor=localhost\r\n"
                                             "PathBanco=D:\\Dados\\VORN.FDB\r\n; comentario\r\nFiltrar=1\r\n"
                                             "DiasPeriodoEntrada=45\r\nUsuario=Sebasti\xe3o \xb4\x80\r\n\r\n"
                                             "[Confir]\r\nOrdemPneus=codigo\r\n[Novo]\r\nAtivo=0\r\n"));
    }

    // Values that parsing could alter: a trailing backslash, outer blanks that trimming would
    // drop, outer quotes that would be stripped, = and ; inside the value, characters above ASCII,
    // and the empty string.
    void valuesComeBackAsWritten_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("backslashes") << QStringLiteral("\\\\servidor\\bd\\");
        QTest::newRow("blanks around") << QStringLiteral("  a b  ");
        QTest::newRow("quoted") << QStringLiteral("\"entre aspas\"");
        QTest::newRow("equals sign") << QStringLiteral("a=b;c");
        QTest::newRow("high bytes") << QStringLiteral("\u00e2\u20ac\u0081\u00ff");
        // Must come back empty rather than as the default x, so an empty value still counts as
        // present.
        QTest::newRow("empty") << QString();
    }
    void valuesComeBackAsWritten() {
        QFETCH(QString, value);
        const QString file = name("ida-e-volta.ini");
        // Removed so that each row starts from a file that does not exist yet, and the section
        // gets created.
        QFile::remove(file);
        IniFile ini(file);
        ini.writeString(QStringLiteral("Config"), QStringLiteral("Valor"), value);
        ini.save();
        // A second IniFile reads the file from disk, so the value passes through save and parsing.
        QCOMPARE(
            IniFile(file).readString(QStringLiteral("Config"), QStringLiteral("Valor"), QStringLiteral("x")),
            value);
    }

    void deleteKeyRemovesOnlyThatKey() {
        const QString file = name("apagar.ini");
        writeBytes(file, "[Config]\r\nUser=ana\r\nPass=xyz\r\n");
        IniFile ini(file);
        // Lookup ignores case here too. The whole Pass line goes, and the rest stays byte for
        // byte.
        ini.deleteKey(QStringLiteral("config"), QStringLiteral("PASS"));
        ini.save();
        QCOMPARE(readBytes(file), QByteArray("[Config]\r\nUser=ana\r\n"));
    }

    // A new file, and one that was readable by group and others, must both end up with read and
    // write for the owner only after save().
    void ownerOnlyFileHasMode0600() {
        const QString created = name("novo-secreto.ini");
        const QString existing = name("velho-secreto.ini");
        writeBytes(existing, "[Config]\r\nPass=x\r\n");
        // The group and other read bits are set beforehand, so the test sees save() remove them.
        QVERIFY(QFile::setPermissions(existing, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther));
        for (const QString& file : {created, existing}) {
            IniFile ini(file);
            ini.setOwnerOnly(true);
            ini.writeString(QStringLiteral("Config"), QStringLiteral("Pass"), QStringLiteral("segredo"));
            ini.save();
            // ReadUser and WriteUser refer to the running user, who owns the file, so this set is
            // mode 0600.
            QCOMPARE(QFile::permissions(file), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadUser | QFileDevice::WriteUser);
        }
    }

    // Without setOwnerOnly, a save keeps the file's existing mode, group and other bits included.
    void plainFileKeepsItsPermissions() {
        const QString file = name("publico.ini");
        writeBytes(file, "[Config]\r\n");
        const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                          QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        QVERIFY(QFile::setPermissions(file, mode));
        IniFile ini(file);
        ini.writeBool(QStringLiteral("Config"), QStringLiteral("Filtrar"), true);
        ini.save();
        QCOMPARE(QFile::permissions(file), mode);
    }

    void saveThatCannotWriteRaisesAndLeavesTheFile() {
        // The parent folder sem-pasta does not exist.
        IniFile missingFolder(name("sem-pasta/config.ini"));
        missingFolder.writeBool(QStringLiteral("Config"), QStringLiteral("Filtrar"), true);
        QVERIFY_THROWS_EXCEPTION(AppError, missingFolder.save());
        // The failed save must not create the missing folder.
        QVERIFY(!QFileInfo::exists(name("sem-pasta")));
    }
};

// Runs the slots in a QCoreApplication without a GUI. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_IniFile.moc"
