/*
 * Tests how the database engine finds ICU. One test opens an embedded database in the test
 * process, reads /proc/self/maps to see the engine root's ICU libraries mapped, and runs queries
 * on accented text. Another runs the engine's isql tool with the dynamic loader's library tracing
 * on; it checks that only the expected ICU names are searched and that the query answers are
 * right. The last test checks that preparing a root that holds no ICU leaves LD_LIBRARY_PATH
 * alone. The engine root comes from the FIREBIRD environment variable.
 */
#include "core/data/Database.h"
#include "core/platform/IcuDoMotor.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <unicode/uvernum.h>

// The engine looks for ICU under several hundred names before it reaches the installed one; the engine's
// root holds it under the first name it tries, and the answers that depend on it stay the same.
class TestIcuDoMotor : public QObject {
    Q_OBJECT

    // Text that only ICU folds, compares and counts: case of accented letters, a collation that ignores
    // case and accents, the order of an accented letter.
    static QByteArray consulta() {
        // With 'set list on', isql prints each column as its name padded to a width and then its
        // value, which the expected lines below match.
        return QByteArrayLiteral(
            "set list on;\n"
            "select upper('ção') as maiusculas, char_length('ção') as tamanho,\n"
            "  iif('ção' collate unicode_ci_ai = 'CAO', 'igual', 'diferente') as colacao,\n"
            "  iif('á' collate unicode < 'b' collate unicode, 'antes', 'depois') as ordem\n"
            "from rdb$database;\n");
    }

    static QString raiz() { return qEnvironmentVariable("FIREBIRD"); }

private Q_SLOTS:
    void theProgramLoadsItBeforeItsFirstAttachment() {
        TestDatabase base;
        Database db(QStringLiteral("icu"));
        db.open(base.embedded());
        QFile mapas(QStringLiteral("/proc/self/maps"));
        QVERIFY(mapas.open(QIODevice::ReadOnly));
        const QByteArray carregadas = mapas.readAll();
        // Both libraries must be mapped from the icu directory under the engine root, under the
        // '.so.5' names.
        QVERIFY(carregadas.contains(QFile::encodeName(raiz() + QStringLiteral("/icu/libicuuc.so.5"))));
        QVERIFY(carregadas.contains(QFile::encodeName(raiz() + QStringLiteral("/icu/libicui18n.so.5"))));
        // Cast to UTF8 so the text is handled in that character set; the upper-casing of accented
        // letters and the accent-blind collation are the answers checked.
        QCOMPARE(db.scalar(QStringLiteral("select upper(cast('ção' as varchar(10) character set utf8)) "
                                          "from rdb$database"))
                     .toString(),
                 QStringLiteral("ÇÃO"));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from rdb$database where cast('ção' as varchar(10) "
                                          "character set utf8) collate unicode_ci_ai = 'CAO'"))
                     .toInt(),
                 1);
    }

    void theEnginesToolsFindItAtTheFirstTry() {
        TestDatabase base;
        // Called before systemEnvironment() is read, so the child process inherits whatever
        // environment prepara sets.
        IcuDoMotor::prepara(raiz());
        QProcess isql;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        // LD_DEBUG=libs makes the dynamic loader print each library search to standard error,
        // which is parsed below.
        ambiente.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
        isql.setProcessEnvironment(ambiente);
        // The query goes in on standard input, with UTF8 as the connection's character set.
        isql.start(QStringLiteral("isql-fb"),
                   {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                    QStringLiteral("-user"), base.embedded().user, base.path()});
        QVERIFY(isql.waitForStarted());
        isql.write(consulta());
        // Closing the write channel gives isql the end of its input, so it runs the script and
        // exits.
        isql.closeWriteChannel();
        QVERIFY(isql.waitForFinished(120000));
        const QString saida = QString::fromUtf8(isql.readAllStandardOutput());
        const QString busca = QString::fromUtf8(isql.readAllStandardError());
        // Only the engine's first names and the installed libraries they stand on are looked for.
        const QString instalada = QStringLiteral(".so.%1").arg(U_ICU_VERSION_MAJOR_NUM);
        const QStringList esperadas{QStringLiteral("libicuuc.so.5"), QStringLiteral("libicui18n.so.5"),
                                    QStringLiteral("libicuuc") + instalada,
                                    QStringLiteral("libicui18n") + instalada,
                                    QStringLiteral("libicudata") + instalada};
        // Captures the library name after 'find library=', up to the next space.
        static const QRegularExpression procurada(QStringLiteral("find library=(libicu[^ ]*)"));
        QStringList procuradas;
        for (auto achada = procurada.globalMatch(busca); achada.hasNext();)
            procuradas << achada.next().captured(1);
        // At least one ICU search must be traced, so a run that looked for none does not pass by
        // default.
        QVERIFY(!procuradas.isEmpty());
        for (const QString& nome : procuradas)
            QVERIFY2(esperadas.contains(nome), qPrintable(procuradas.join(QLatin1Char(' '))));
        for (const QString& valor : {QStringLiteral("MAIUSCULAS                      ÇÃO"),
                                     QStringLiteral("TAMANHO                         3"),
                                     QStringLiteral("COLACAO                         igual"),
                                     QStringLiteral("ORDEM                           antes")})
            QVERIFY2(saida.contains(valor), qPrintable(saida));
    }

    void aRootWithoutItChangesNothing() {
        QTemporaryDir semIcu;
        // Kept to compare after preparing a root with no ICU in it.
        const QByteArray antes = qgetenv("LD_LIBRARY_PATH");
        IcuDoMotor::prepara(semIcu.path());
        QCOMPARE(qgetenv("LD_LIBRARY_PATH"), antes);
    }
};

QTEST_GUILESS_MAIN(TestIcuDoMotor)
#include "tst_IcuDoMotor.moc"
