#include "fleet/ProgramaTavon.h"
#include "tests/support/BotoesSemIcone.h"
#include "tests/support/CatalogoFuncoes.h"

#include <QtTest>

// Every control of Tavon's windows that asks for an access level has its row in the catalogue of
// functions: without it no user could be granted the function.
class TestCatalogoTavon : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyProtectedControlCanBeGranted() { QCOMPARE(FuncoesSemCadastro(ProgramaTavon()), QStringList()); }
    // Every button of the windows' tool bars shows its picture from the icon theme.
    void everyToolButtonShowsAnIcon() {
        const QStringList semIcone = BotoesSemIcone(ProgramaTavon());
        QVERIFY2(semIcone.isEmpty(), qPrintable(semIcone.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(TestCatalogoTavon)
#include "tst_CatalogoTavon.moc"
