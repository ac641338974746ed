/*
 * Checks that a window's reports menu lists only the reports of the relatorios table whose modulo
 * matches DM1::Modulo. One MIREL report and one TAVON report are inserted, and the main window
 * shows just the MIREL title. Everything is set up once in initTestCase: the settings folder in a
 * temporary directory, the module, the connection on the embedded database, the committed report
 * rows, the scripted UI, and the MIREL program's services and windows. Windows are built through
 * the registry and destroyed together at the end.
 */
#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/base/Programa.h"
#include "core/data/Transaction.h"
#include "core/ui/WindowRegistry.h"
#include "registries/FrmInstituicoes.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"
#include "warehouse/Form1Mirel.h"
#include "warehouse/ProgramaMirel.h"

#include <QMenu>
#include <QtTest>

// The "Relatórios" menus of the program's windows list the reports of the report tables.
class TestMenusRelatorios : public QObject {
    Q_OBJECT

private:
    WindowRegistry& windows() { return WindowRegistry::instance(); }

    static QStringList titulos(const QMenu& menu) {
        QStringList lista;
        for (const QAction* item : menu.actions())
            lista << item->text();
        return lista;
    }

private Q_SLOTS:
    void initTestCase() {
        // The trailing slash lets code append file names directly to DM1::Caminho.
        DM1::Caminho = pasta_.path() + QLatin1Char('/');
        DM1::Modulo = QStringLiteral("MIREL");
        dm_.ZConnection1.open(base_.embedded());
        // The report rows are committed before any window is made, so windows reading the table
        // see them.
        Transaction transacao(dm_.ZConnection1);
        dm_.ZConnection1.exec(QStringLiteral("insert into relatorios (titulo, menu, modulo) values ('Resumo "
                                             "geral', 'MenuPrincipal', 'MIREL')"));
        dm_.ZConnection1.exec(
            QStringLiteral("insert into relatorios (titulo, menu, modulo) values ('Da frota', "
                           "'MenuPrincipal', 'TAVON')"));
        transacao.commit();
        ScriptedUiService::install();
        const Programa mirel = ProgramaMirel();
        mirel.registraServicos();
        mirel.registraJanelas(windows());
    }

    // Destroys every registered window before the members (database, DM) are torn down.
    void cleanupTestCase() { windows().destroiTodas(); }

    void theMainWindowListsItsProgramsReports() {
        auto& form = windows().get<TForm1Mirel>(QStringLiteral("Form1"));
        QCOMPARE(titulos(*form.MenuPrincipal), QStringList{"Resumo geral"});
        QVERIFY(form.MenuPrincipal->menuAction()->isVisible());
    }

    // Whatever windows were made: the reports' own window is never made here.
    void aListWindowFillsItsMenuWhenItShows() {
        auto& lista = windows().get<TFrmInstituicoes>(QStringLiteral("FrmInstituicoes"));
        lista.show();
        // The menu is read only after show, since this list window fills it then.
        QCOMPARE(titulos(*lista.reportsMenu()), QStringList{"Relação de instituições"});
        lista.close();
    }

private:
    // Members are built in declaration order (folder, database, DM) and destroyed in reverse.
    QTemporaryDir pasta_;
    TestDatabase base_;
    TDM dm_;
};

QTEST_MAIN(TestMenusRelatorios)
#include "tst_MenusRelatorios.moc"
