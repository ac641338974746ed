#include "core/DM.h"
#include "core/DM1.h"
#include "core/WindowRegistry.h"
#include "tests/support/CatalogoFuncoes.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"
#include "warehouse/ProgramaMirel.h"

#include <QtTest>

// Every control of Mirel's windows that asks for an access level has its row in the catalogue of
// functions: without it no user could be granted the function.
class TestCatalogoMirel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyProtectedControlCanBeGranted() {
        ScriptedUiService::install();
        QTemporaryDir folder;
        DM1::Caminho = folder.path() + QLatin1Char('/');
        DM1::Modulo = QStringLiteral("MIREL");
        TestDatabase base;
        TDM dm;
        dm.ZConnection1.open(base.embedded());
        WindowRegistry& janelas = WindowRegistry::instance();
        ProgramaMirel().registraJanelas(janelas);
        janelas.criaTodas();
        const QStringList faltando = FuncoesSemCadastro(dm.ZConnection1, DM1::Modulo, janelas);
        janelas.destroiTodas();
        QCOMPARE(faltando, QStringList());
    }
};

QTEST_MAIN(TestCatalogoMirel)
#include "tst_CatalogoMirel.moc"
