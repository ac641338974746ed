#include "assets/ProgramaVarudevuvu.h"
#include "tests/support/BotoesSemIcone.h"
#include "tests/support/CatalogoFuncoes.h"

#include <QtTest>

// Every control of Varudevuvu's windows that asks for an access level has its row in the catalogue of
// functions: without it no user could be granted the function.
class TestCatalogoVarudevuvu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyProtectedControlCanBeGranted() {
        QCOMPARE(FuncoesSemCadastro(ProgramaVarudevuvu()), QStringList());
    }
    // Every button of the windows' tool bars shows its picture from the icon theme.
    void everyToolButtonShowsAnIcon() {
        const QStringList semIcone = BotoesSemIcone(ProgramaVarudevuvu());
        QVERIFY2(semIcone.isEmpty(), qPrintable(semIcone.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(TestCatalogoVarudevuvu)
#include "tst_CatalogoVarudevuvu.moc"
