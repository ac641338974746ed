/*
 * Tests the on-demand loader for optional system libraries in two ways. A missing library and a
 * missing function are asked of BibliotecaSobDemanda, and the AppError message must begin with the
 * expected text. Each built program is dumped with objdump -p, and none of the three optional
 * sonames may appear in its header. The sonames come from build definitions, and the build
 * directory comes from VORN_BUILD_DIR.
 */
#include "core/base/AppError.h"
#include "core/platform/BibliotecaSobDemanda.h"

#include <QProcess>
#include <QtTest>

// The libraries that only some commands use are loaded when first needed: a library or a function that is
// not there is told in the system's words, and the programs do not load them at start-up.
class TestBibliotecaSobDemanda : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void whatIsMissingIsTold_data() {
        QTest::addColumn<QByteArray>("biblioteca");
        QTest::addColumn<QByteArray>("funcao");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("no library")
            << QByteArray("libvorn-inexistente.so.1") << QByteArray("zip_open")
            << QStringLiteral("A biblioteca do sistema \"libvorn-inexistente.so.1\" não pôde ser "
                              "carregada");
        // This library loads, but it has no function by this name.
        QTest::newRow("no function") << QByteArray(VORN_SONAME_LIBZIP) << QByteArray("zip_inexistente")
                                     << QStringLiteral("A biblioteca do sistema \"%1\" não tem a função "
                                                       "\"zip_inexistente\".")
                                            .arg(QStringLiteral(VORN_SONAME_LIBZIP));
    }
    void whatIsMissingIsTold() {
        QFETCH(QByteArray, biblioteca);
        QFETCH(QByteArray, funcao);
        QFETCH(QString, mensagem);
        try {
            BibliotecaSobDemanda carregada(biblioteca.constData());
            // Either the loading or the lookup must throw; reaching QFAIL means neither did.
            carregada.funcao<void (*)()>(funcao.constData());
            QFAIL("nothing was missing");
        } catch (const AppError& erro) {
            // Only the start of the message is compared, so text the system adds after it does not
            // fail the check.
            QVERIFY2(erro.message().startsWith(mensagem), qPrintable(erro.message()));
        }
    }

    void theProgramsDoNotLoadThemAtStartUp_data() {
        QTest::addColumn<QString>("programa");
        QTest::newRow("Mirel") << QStringLiteral("warehouse/Mirel");
        QTest::newRow("Tavon") << QStringLiteral("fleet/Tavon");
        QTest::newRow("Varudevuvu") << QStringLiteral("assets/Varudevuvu");
    }
    void theProgramsDoNotLoadThemAtStartUp() {
        QFETCH(QString, programa);
        QProcess objdump;
        objdump.start(QStringLiteral("objdump"),
                      {QStringLiteral("-p"), qEnvironmentVariable("VORN_BUILD_DIR") + u'/' + programa});
        // Allows objdump up to 60 seconds.
        QVERIFY(objdump.waitForFinished(60000));
        QCOMPARE(objdump.exitCode(), 0);
        const QByteArray cabecalho = objdump.readAllStandardOutput();
        // Requiring some NEEDED entry keeps an empty or failed dump from passing the checks below.
        QVERIFY(cabecalho.contains("NEEDED"));
        // Each soname is searched as plain bytes anywhere in the dump.
        for (const char* nome : {VORN_SONAME_LIBZIP, VORN_SONAME_LIBCRYPTO, VORN_SONAME_LIBXLSXWRITER})
            QVERIFY2(!cabecalho.contains(nome), nome);
    }
};

QTEST_GUILESS_MAIN(TestBibliotecaSobDemanda)
#include "tst_BibliotecaSobDemanda.moc"
