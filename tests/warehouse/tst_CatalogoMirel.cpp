#include "tests/support/CatalogoFuncoes.h"
#include "warehouse/ProgramaMirel.h"

#include <QtTest>

// Every control of Mirel's windows that asks for an access level has its row in the catalogue of
// functions: without it no user could be granted the function.
class TestCatalogoMirel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyProtectedControlCanBeGranted() { QCOMPARE(FuncoesSemCadastro(ProgramaMirel()), QStringList()); }
};

QTEST_MAIN(TestCatalogoMirel)
#include "tst_CatalogoMirel.moc"
