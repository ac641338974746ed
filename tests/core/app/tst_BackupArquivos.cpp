/*
 * Checks the backup helpers through their outputs alone: the manual backup name built from a date,
 * the automatic one built from a date, time and number, which entries of a folder
 * ApagaBackupsAntigos deletes relative to a given day, whether NoServidor takes a server name or
 * address for this computer, and how CaminhoNoServidor places a backup name beside a database
 * path. Every date-dependent row is measured from the fixed day hoje, so results never depend on
 * the clock. Each _data function feeds its rows to the same-named test through QFETCH.
 */
#include "core/app/Backup.h"

#include <QHostInfo>
#include <QtTest>

// The names of backup files, which of them the automatic backup deletes, and where a backup goes
// from a terminal of the network; whether this computer is the database server.
class TestBackupArquivos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The manual name is VORN_dd_MM_yyyy.fbk. The automatic name adds hours and minutes,
    // zero-padded, and drops the seconds, so 10:05:59 gives _10_05_. The number then follows as
    // given, without padding (7, 1234).
    void namesCarryTheDateAndMoment() {
        QCOMPARE(Backup::NomeBackupManual(QDate(2020, 1, 1)), QStringLiteral("VORN_01_01_2020.fbk"));
        QCOMPARE(Backup::NomeBackupAutomatico(QDateTime(QDate(2020, 1, 1), QTime(10, 5, 59)), 7),
                 QStringLiteral("VORN_01_01_2020_10_05_7.fbk"));
        QCOMPARE(Backup::NomeBackupAutomatico(QDateTime(QDate(2021, 12, 31), QTime(23, 0)), 1234),
                 QStringLiteral("VORN_31_12_2021_23_00_1234.fbk"));
    }

    void pruningDeletesOnlyOurOldBackups_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("pasta");
        QTest::addColumn<bool>("apagado");
        // Builds an automatic name dated dias days from hoje at 10:00 with number 12. A negative
        // dias lies in the past, so -31 from 15 March 2020 is 13 February 2020, counting 29
        // February.
        const auto automatico = [](int dias) {
            return Backup::NomeBackupAutomatico(QDateTime(hoje.addDays(dias), QTime(10, 0)), 12);
        };
        // Deletion starts beyond 30 days: at -31 the backup is deleted and at -30 it is kept, for
        // automatic and manual names alike.
        QTest::newRow("automatic, 31 days old") << automatico(-31) << false << true;
        QTest::newRow("automatic, a year old") << automatico(-365) << false << true;
        QTest::newRow("automatic, 30 days old") << automatico(-30) << false << false;
        QTest::newRow("automatic, today's (the newest)") << automatico(0) << false << false;
        // A name in the automatic form but without its trailing number still counts as dated, so
        // its age alone decides.
        QTest::newRow("automatic without its number, 31 days old")
            << "VORN_" + hoje.addDays(-31).toString(QStringLiteral("dd_MM_yyyy")) + "_10_00.fbk" << false
            << true;
        QTest::newRow("manual, 31 days old") << Backup::NomeBackupManual(hoje.addDays(-31)) << false << true;
        QTest::newRow("manual, 30 days old") << Backup::NomeBackupManual(hoje.addDays(-30)) << false << false;
        // Future dates are kept, however far ahead they lie.
        QTest::newRow("dated tomorrow") << automatico(1) << false << false;
        QTest::newRow("dated 40 days ahead") << automatico(40) << false << false;
        // Each row from here is a name that breaks the pattern in one way (not a date, an
        // impossible day or hour, another prefix or extension, extra text) or is a directory, and
        // none of them may be deleted.
        QTest::newRow("no date") << "VORN_xx_yy_zzzz.fbk" << false << false;
        QTest::newRow("no such day") << "VORN_31_02_2019.fbk" << false << false;
        QTest::newRow("no such time") << "VORN_01_01_2019_25_00.fbk" << false << false;
        QTest::newRow("another prefix") << "XORN_01_01_2019.fbk" << false << false;
        QTest::newRow("another extension") << "VORN_01_01_2019.txt" << false << false;
        QTest::newRow("more after the date") << "VORN_01_01_2019_copia.fbk" << false << false;
        QTest::newRow("a folder") << "VORN_01_01_2019.fbk" << true << false;
    }
    void pruningDeletesOnlyOurOldBackups() {
        QFETCH(QString, nome);
        QFETCH(bool, pasta);
        QFETCH(bool, apagado);
        // Each row gets a fresh temporary folder, so the only entry the pruning can see is the one
        // this row creates.
        QTemporaryDir dir;
        const QString caminho = dir.filePath(nome);
        if (pasta) {
            QVERIFY(QDir().mkdir(caminho));
        } else {
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The returned list must hold exactly the deleted entry, by its bare name rather than its
        // path, or be empty when nothing went.
        const QStringList apagados = Backup::ApagaBackupsAntigos(dir.path(), hoje);
        QCOMPARE(QFileInfo::exists(caminho), !apagado);
        QCOMPARE(apagados, apagado ? QStringList{nome} : QStringList{});
    }

    void onTheServer_data() {
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<bool>("noServidor");
        // An empty or blanks-only server means the engine runs on this computer, so the answer is
        // true.
        QTest::newRow("no server: the engine runs here") << "" << true;
        QTest::newRow("blanks only") << "  " << true;
        QTest::newRow("localhost") << "localhost" << true;
        QTest::newRow("LOCALHOST") << "LOCALHOST" << true;
        QTest::newRow("127.0.0.1") << "127.0.0.1" << true;
        QTest::newRow("::1") << "::1" << true;
        QTest::newRow("Debian's loopback for the host name") << "127.0.1.1" << true;
        QTest::newRow("own name") << "servidor-vorn" << true;
        // Case and surrounding blanks are ignored when the name is compared with the host name.
        QTest::newRow("own name, other case, blanks") << " SERVIDOR-Vorn " << true;
        QTest::newRow("own address") << "10.0.0.1" << true;
        QTest::newRow("own second address") << "192.168.0.7" << true;
        QTest::newRow("own IPv6 address") << "fd00::7" << true;
        // Matches must be whole: a name or address that merely contains, or lies inside, the host
        // name, an own address or localhost is rejected.
        QTest::newRow("a name containing ours") << "servidor-vorn2" << false;
        QTest::newRow("a name inside ours") << "servidor" << false;
        QTest::newRow("an address starting with ours") << "10.0.0.10" << false;
        QTest::newRow("an address inside ours") << "0.0.1" << false;
        QTest::newRow("a name containing localhost") << "localhost2" << false;
        QTest::newRow("another computer") << "outro-pc" << false;
        QTest::newRow("another address") << "10.0.0.2" << false;
    }
    void onTheServer() {
        QFETCH(QString, servidor);
        QFETCH(bool, noServidor);
        // The three-argument overload takes the host name and the address list as arguments, so
        // these rows do not depend on the machine running the test.
        const QList<QHostAddress> enderecos{QHostAddress(QStringLiteral("10.0.0.1")),
                                            QHostAddress(QStringLiteral("192.168.0.7")),
                                            QHostAddress(QStringLiteral("fd00::7"))};
        QCOMPARE(Backup::NoServidor(servidor, QStringLiteral("servidor-vorn"), enderecos), noServidor);
    }

    // The one-argument overload checks against the machine actually running the test.
    void onTheServerKnowsThisComputer() {
        QVERIFY(Backup::NoServidor(QHostInfo::localHostName()));
        QVERIFY(Backup::NoServidor(QStringLiteral("localhost")));
        // An address reserved for documentation is nobody's.
        QVERIFY(!Backup::NoServidor(QStringLiteral("192.0.2.1")));
    }

    void terminalBackupGoesToTheDatabaseFolder_data() {
        QTest::addColumn<QString>("pathBanco");
        QTest::addColumn<QString>("caminho");
        // The backup name replaces the last path component, whichever separator comes last.
        QTest::newRow("Windows server") << "C:\\VORN\\BD\\VORN.FDB"
                                        << "C:\\VORN\\BD\\VORN_01_01_2020.fbk";
        QTest::newRow("Linux server") << "/srv/vorn/BD/VORN.FDB"
                                      << "/srv/vorn/BD/VORN_01_01_2020.fbk";
        QTest::newRow("both separators") << "D:/dados\\BD\\VORN.FDB"
                                         << "D:/dados\\BD\\VORN_01_01_2020.fbk";
        // Here the slash is the last separator, so the split happens there and the backslash
        // before it stays in the folder part.
        QTest::newRow("both separators, slash last") << "D:\\dados/VORN.FDB"
                                                     << "D:\\dados/VORN_01_01_2020.fbk";
        // When the path has no separator, the result is the bare backup name.
        QTest::newRow("an alias: the server's own folder") << "VORN"
                                                           << "VORN_01_01_2020.fbk";
    }
    void terminalBackupGoesToTheDatabaseFolder() {
        QFETCH(QString, pathBanco);
        QFETCH(QString, caminho);
        QCOMPARE(Backup::CaminhoNoServidor(pathBanco, Backup::NomeBackupManual(QDate(2020, 1, 1))), caminho);
    }

private:
    // A static member, so the data lambda can use it without capturing anything.
    static inline const QDate hoje{2020, 3, 15};
};

QTEST_GUILESS_MAIN(TestBackupArquivos)
#include "tst_BackupArquivos.moc"
