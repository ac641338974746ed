/*
 * Builds a new installation of one of three programs, chosen at build time by the VORN_PROGRAMA_*
 * macros, and drives it as a user would in a Qt test. Scripted dialog handlers fill in the
 * settings, first user, login and first institution. The test then triggers each main-menu command
 * and compares the "Relatórios" menu of each window it opens with the rows of the relatorios
 * table. initTestCase must run first: every later test uses the logged-in main window "Form1", the
 * seeded database and the ui_ service it sets up.
 */
#include "core/app/Inicializacao.h"
#include "core/base/DM1.h"
#include "core/base/Programa.h"
#include "core/data/Database.h"
#include "core/data/Transaction.h"
#include "core/ui/WindowRegistry.h"
#include "core/windows/ListWindow.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"

#if defined(VORN_PROGRAMA_TAVON)
#include "fleet/ProgramaTavon.h"
#elif defined(VORN_PROGRAMA_VARUDEVUVU)
#include "assets/ProgramaVarudevuvu.h"
#else
#include "warehouse/ProgramaMirel.h"
#endif

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSqlQuery>
#include <QtTest>

namespace {

// A command of the main window's menus and the window it opens; the window's "Relatórios" menu (empty:
// it has none); whether the command asks first.
struct Comando {
    // Object name of the QAction, looked up anywhere under MainMenu1; it also names the data row.
    const char* acao;
    const char* janela;
    // Expected object name of the list window's reports menu; instala seeds reports only for the
    // non-empty ones.
    const char* menu;
    // When true, a "Sim" answer is queued before the command is triggered.
    bool pergunta = false;
};

// What the three programs share under "Ferramentas" and "Ajuda".
const QList<Comando> ferramentas{{"Geradordeexportaes1", "FrmExportacao", ""},
                                 {"Listasdegrupos1", "FrmGruposExportacao", ""},
                                 {"Gerador1", "FrmImportacoes", ""},
                                 {"Grupos1", "FrmGruposImportacao", ""},
                                 {"Geradorderelatrios1", "FrmListaRelatorios", ""},
                                 {"Setup1", "FrmSetup", ""},
                                 {"Sobre1", "FrmSobre", ""}};

// The commands that open no window: backups, maintenance, the version check.
const QStringList semJanela{"Gerarbackup1", "Restaurarbackup1", "Manutenodabasededados1",
                            "Verificarnovasverses1"};

#if defined(VORN_PROGRAMA_TAVON)
// The rest of the test knows the chosen program only through this Programa value.
Programa programa() {
    return ProgramaTavon();
}
// The program's own commands come first and the shared tools are appended. Window names may
// repeat: Agenda1 and Histricos1 both open FrmHistorico.
const QList<Comando> comandos =
    QList<Comando>{
        {"Agenda1", "FrmHistorico", "MenuHistorico"},
        {"Clientes1", "FrmClientes", "MenuClientes"},
        {"Funcionrios1", "FrmFuncionarios", "MenuFuncionarios"},
        {"Departamentos1", "FrmDepartamentos", "MenuDepartamentos"},
        {"Fornecedores1", "FrmFornecedores", "MenuFornecedores"},
        {"Histricos1", "FrmHistorico", "MenuHistorico"},
        {"Instituies1", "FrmInstituicoes", "MenuInstituicoes"},
        {"Itens1", "FrmItens", "MenuItens"},
        {"Pneus1", "FrmPneus", "MenuPneus"},
        {"Rotas1", "FrmRotas", ""},
        {"Usuarios1", "FrmUsuarios", "MenuUsuarios"},
        {"Veculos1", "FrmVeiculos", "MenuVeiculos"},
        {"Cargos1", "FrmCargos", "MenuCargos"},
        {"Gruposdeitens1", "FrmCoringa", ""},
        {"iposdecombustvel1", "FrmCoringa", "", true},
        {"iposdefornecedorcliente1", "FrmCoringa", ""},
        {"iposdehistrico1", "FrmTiposHistorico", ""},
    } +
    ferramentas;
// Titles passed to ListWindow::runReport in theFixedReportsAreFound.
const QStringList relatoriosFixos{"Imagem funcionário", "Imagem veículo", "Ocorrências"};
#elif defined(VORN_PROGRAMA_VARUDEVUVU)
// Same shape as the other two branches: the program, its commands and its fixed report titles.
Programa programa() {
    return ProgramaVarudevuvu();
}
const QList<Comando> comandos =
    QList<Comando>{
        {"Departamentos1", "FrmDepartamentos", "MenuDepartamentos"},
        {"Fornecedores1", "FrmFornecedores", "MenuFornecedores"},
        {"Funcionrios1", "FrmFuncionarios", "MenuFuncionarios"},
        {"Histrico1", "FrmHistorico", "MenuHistorico"},
        {"Instituies1", "FrmInstituicoes", "MenuInstituicoes"},
        {"Itens1", "FrmItens", "MenuItens"},
        {"Patrimnio1", "FrmListaVarudevuvu", "MenuVarudevuvu"},
        {"Usuarios1", "FrmUsuarios", "MenuUsuarios"},
        {"Cargos1", "FrmCargos", "MenuCargos"},
        {"Gruposdeitens1", "FrmCoringa", ""},
        {"Grupospatrimoniais1", "FrmCoringa", ""},
        {"iposdefornecedor1", "FrmCoringa", ""},
        {"iposdehistricodepatrimnio1", "FrmTipoHistoricoVarudevuvu", ""},
    } +
    ferramentas;
const QStringList relatoriosFixos{"Imagem funcionário", "Imagem Histórico Roduvidiro"};
#else
// Default branch, used when neither macro is defined.
Programa programa() {
    return ProgramaMirel();
}
const QList<Comando> comandos =
    QList<Comando>{
        {"Almoxarifados1", "FrmAlmoxarifados", "MenuAlmoxarifados"},
        {"Departamentos1", "FrmDepartamentos", "MenuDepartamentos"},
        {"Fornecedores1", "FrmFornecedores", "MenuFornecedores"},
        {"Funcionrios1", "FrmFuncionarios", "MenuFuncionarios"},
        {"Instituies1", "FrmInstituicoes", "MenuInstituicoes"},
        {"Notasdeentrada1", "FrmNotasEntrada", "MenuNotasEntrada"},
        {"Notasdesada1", "FrmNotasSaida", "MenuNotasSaida"},
        {"Ordensdecompra1", "FrmCompras", "MenuCompras"},
        {"Requisies1", "FrmRequisicoes", "MenuRequisicoes"},
        {"Itens1", "FrmItens", "MenuItens"},
        {"Usuarios1", "FrmUsuarios", "MenuUsuarios"},
        {"Cargos1", "FrmCargos", "MenuCargos"},
        {"Gruposdeitens1", "FrmCoringa", ""},
        {"iposdefornecedor1", "FrmCoringa", ""},
    } +
    ferramentas;
const QStringList relatoriosFixos{"Imagem funcionário"};
#endif

// The reports listed under a menu, those of its groups included.
QStringList titulos(const QMenu& menu) {
    // Submenus are flattened depth-first in action order and separators are skipped; a submenu's
    // own title is not listed. The order matters because the list is compared with the ordered
    // query in relatoriosDoMenu.
    QStringList lista;
    for (const QAction* item : menu.actions())
        if (item->menu())
            lista << titulos(*item->menu());
        else if (!item->isSeparator())
            lista << item->text();
    return lista;
}

// QVERIFY2 returns only from this helper, so the caller carries on after a missing field; the
// failure is still recorded.
void digita(QDialog& janela, const QString& campo, const QString& texto) {
    auto* edit = janela.findChild<QLineEdit*>(campo);
    QVERIFY2(edit, qPrintable(janela.objectName() + QStringLiteral(" has no ") + campo));
    edit->setFocus();
    // Keys are sent one by one to the focused edit, so the widget's own key handling runs as it
    // would for typing.
    QTest::keyClicks(edit, texto);
}

// Button1 is the confirm button of every dialog scripted here.
void confirma(QDialog& janela) {
    auto* botao = janela.findChild<QAbstractButton*>(QStringLiteral("Button1"));
    QVERIFY2(botao, qPrintable(janela.objectName() + QStringLiteral(" has no Button1")));
    botao->click();
}

} // namespace

// The program as a newcomer meets it: its own start-up on a new installation (the settings and the first
// user made in its windows, then the login and the first institution), every window of its menus opened
// through the main window's commands, each list's "Relatórios" menu filled from the report tables, and
// the fixed reports that the windows print by title found.
class TestProgramas : public QObject {
    Q_OBJECT

private:
    // The main window is fetched from the registry each time rather than kept, and is returned by
    // reference.
    QWidget& form() { return WindowRegistry::instance().janela(QStringLiteral("Form1")); }

    // The reports of a menu of the running program, as the report tables list them.
    QStringList relatoriosDoMenu(const QString& menu) {
        QStringList lista;
        // Rows of another module, such as the "De outro programa" ones seeded by instala, are
        // excluded. They are sorted by submenu and then title, the order the windows are expected
        // to show.
        QSqlQuery q = Database::principal().exec(
            QStringLiteral("select titulo from relatorios where menu = ? and modulo = ? order by submenu, "
                           "titulo"),
            {menu, DM1::Modulo});
        while (q.next())
            lista << q.value(0).toString();
        return lista;
    }

    // A new installation's tree, as the run command lays it out: PASTA/BD/VORN.FDB, the secrets file at
    // the root and the program folder with the settings file it writes. Every list menu of the Parts gets
    // a report of its own besides those the database comes with, and another program's report that must
    // not show.
    QString instala(const QString& modulo) {
        // Returns an empty string on any failure; initTestCase treats that as a failed setup.
        QDir raiz(base_.folder());
        raiz.mkpath(QStringLiteral("BD"));
        const QString banco = raiz.filePath(QStringLiteral("BD/VORN.FDB"));
        // Moves the TestDatabase file instead of copying it. The embedded connection settings are
        // still taken from base_, with only the path overwritten.
        if (!QFile::rename(base_.path(), banco))
            return {};
        {
            // The inner scope ends this seeding connection and its transaction before the folder
            // is handed to the program.
            Database db(QStringLiteral("semeia"));
            ConnectionSettings conexao = base_.embedded();
            conexao.path = banco;
            db.open(conexao);
            Transaction transacao(db);
            // The main window's own menu is seeded too, although no command names it.
            QStringList menus{QStringLiteral("MenuPrincipal")};
            for (const Comando& comando : comandos)
                if (*comando.menu)
                    menus << QString::fromUtf8(comando.menu);
            // Each menu is seeded once, even when several commands share it; in one program
            // Agenda1 and Histricos1 both name MenuHistorico.
            menus.removeDuplicates();
            for (const QString& menu : menus) {
                const QString insere = QStringLiteral(
                    "insert into relatorios (titulo, menu, submenu, modulo) values (?, ?, ?, ?)");
                // Three rows per menu: a top-level report, one under the submenu "Grupo", and one
                // from module OUTRO that must stay hidden. For MenuItens these are "Relatório
                // MenuItens", "Agrupado MenuItens" and "De outro programa".
                db.exec(insere, {QStringLiteral("Relatório ") + menu, menu, QString(), modulo});
                db.exec(insere, {QStringLiteral("Agrupado ") + menu, menu, QStringLiteral("Grupo"), modulo});
                db.exec(insere,
                        {QStringLiteral("De outro programa"), menu, QString(), QStringLiteral("OUTRO")});
            }
            transacao.commit();
        }
        // The trailing slash is kept because the path becomes Programa::caminho.
        const QString pasta = raiz.filePath(modulo) + QLatin1Char('/');
        raiz.mkpath(modulo);
        QFile ini(pasta + modulo + QStringLiteral(".ini"));
        if (!ini.open(QIODevice::WriteOnly))
            return {};
        // A [Config] section with an empty Servidor key, with CRLF line ends.
        ini.write("[Config]\r\nServidor=\r\n");
        return pasta;
    }

private Q_SLOTS:
    void initTestCase() {
        // The single-instance lock lives in the user's runtime folder: one of the test's own.
        QVERIFY(
            QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // Set before the program starts, so its single-instance lock goes under the test's
        // temporary folder. That folder is made owner-only first.
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
        Programa p = programa();
        // The module name sets the program folder's name and the settings file's name.
        p.caminho = instala(p.modulo);
        QVERIFY(!p.caminho.isEmpty());
        ui_ = &ScriptedUiService::install();

        // Not configured yet: the settings window, where the newcomer names the organisation.
        ui_->onModal(ScriptedUiService::checked([](QDialog& setup) {
            QCOMPARE(setup.objectName(), QStringLiteral("FrmSetup"));
            digita(setup, QStringLiteral("DBEdit1"), QStringLiteral("Prefeitura Municipal"));
            digita(setup, QStringLiteral("DBEdit2"), QStringLiteral("11.222.333/0001-81"));
            confirma(setup);
            // A hidden dialog after the click shows that it accepted the input and closed.
            QVERIFY(!setup.isVisible());
        }));
        QVERIFY(Inicializacao::inicia(p));
        QCOMPARE(ui_->pending(), 0);
        // The "not configured" notice must be the only message shown during start-up.
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("O sistema ainda não foi configurado!")});
        form().show();

        // The login asks for the first user, then logs in, then offers the first institution.
        ui_->clear();
        ui_->onModal(ScriptedUiService::checked([](QDialog& usuario) {
            QCOMPARE(usuario.objectName(), QStringLiteral("FrmCadUsuario"));
            digita(usuario, QStringLiteral("DBEdit1"), QStringLiteral("Administrador"));
            digita(usuario, QStringLiteral("DBEdit2"), QStringLiteral("admin"));
            digita(usuario, QStringLiteral("Edit1"), QStringLiteral("segredo"));
            digita(usuario, QStringLiteral("Edit2"), QStringLiteral("segredo"));
            confirma(usuario);
            QVERIFY(!usuario.isVisible());
        }));
        ui_->onModal(ScriptedUiService::checked([](QDialog& senha) {
            QCOMPARE(senha.objectName(), QStringLiteral("FrmSenha"));
            digita(senha, QStringLiteral("Edit1"), QStringLiteral("admin"));
            digita(senha, QStringLiteral("Edit2"), QStringLiteral("segredo"));
            confirma(senha);
        }));
        // This answer is consumed between the login and the institution dialog: it accepts the
        // offer of a first institution.
        ui_->answer(UiService::Resposta::Sim);
        ui_->onModal(ScriptedUiService::checked([](QDialog& instituicao) {
            QCOMPARE(instituicao.objectName(), QStringLiteral("FrmCadInstituicao"));
            digita(instituicao, QStringLiteral("DBEdit1"), QStringLiteral("Prefeitura Municipal de Teste"));
            digita(instituicao, QStringLiteral("DBEdit2"), QStringLiteral("Prefeitura"));
            confirma(instituicao);
            QVERIFY(!instituicao.isVisible());
        }));
        // One click on the login button runs the whole queued sequence of user, login, answer and
        // institution.
        form().findChild<QAbstractButton*>(QStringLiteral("ToolButton1"))->click();
        QCOMPARE(ui_->pending(), 0);
        // The button's caption changing to logoff shows that the session is open.
        QCOMPARE(form().findChild<QAbstractButton*>(QStringLiteral("ToolButton1"))->text(),
                 QStringLiteral("Logoff [F1]"));
        QVERIFY(DM1::IDUsuario > 0);
        QVERIFY(DM1::IDInstituicao > 0);
    }

    void cleanupTestCase() { Inicializacao::encerra(); }

    // Runs before every test function and every data row, so no handler or answer from an earlier
    // row is left over.
    void init() { ui_->clear(); }

    void theMainWindowListsItsReports() {
        auto* menu = form().findChild<QMenu*>(QStringLiteral("MenuPrincipal"));
        QVERIFY(menu);
        QCOMPARE(titulos(*menu), relatoriosDoMenu(QStringLiteral("MenuPrincipal")));
        // Also checked for being non-empty, so two empty lists cannot pass the comparison.
        QVERIFY(!titulos(*menu).isEmpty());
    }

    void eachCommandOpensItsWindowWithItsReports_data() {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("janela");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<bool>("pergunta");
        for (const Comando& c : comandos)
            QTest::newRow(c.acao) << QString::fromUtf8(c.acao) << QString::fromUtf8(c.janela)
                                  << QString::fromUtf8(c.menu) << c.pergunta;
    }
    void eachCommandOpensItsWindowWithItsReports() {
        QFETCH(QString, acao);
        QFETCH(QString, janela);
        QFETCH(QString, menu);
        QFETCH(bool, pergunta);
        // findChild searches recursively, so actions inside submenus of the menu bar are found.
        auto* item = form().findChild<QMenuBar*>(QStringLiteral("MainMenu1"))->findChild<QAction*>(acao);
        QVERIFY(item);
        QVERIFY(item->isEnabled());
        // The queued answer goes to the question this command asks before opening its window.
        if (pergunta)
            ui_->answer(UiService::Resposta::Sim);
        QString aberta;
        QString menuAberto;
        QStringList relatorios;
        // Records the window and its reports menu, then returns 0 as the dialog's result so that
        // trigger() returns without user input.
        ui_->onModal([&](QDialog& dialogo) {
            aberta = dialogo.objectName();
            auto* lista = qobject_cast<ListWindow*>(&dialogo);
            // A window that is not a ListWindow, or has no reports menu, leaves menuAberto empty.
            // That matches the rows with an empty menu.
            if (lista && lista->reportsMenu()) {
                menuAberto = lista->reportsMenu()->objectName();
                relatorios = titulos(*lista->reportsMenu());
            }
            return 0;
        });
        item->trigger();
        QCOMPARE(ui_->pending(), 0);
        QCOMPARE(aberta, janela);
        QCOMPARE(menuAberto, menu);
        if (!menu.isEmpty()) {
            const QStringList esperados = relatoriosDoMenu(menu);
            // The seeded report must be among the expected titles, so the comparison below cannot
            // pass on two empty lists.
            QVERIFY(esperados.contains(QStringLiteral("Relatório ") + menu));
            QCOMPARE(relatorios, esperados);
        }
    }

    // Every command of the menus that opens a window is in the table above.
    void everyWindowCommandIsOpened() {
        // Collects every named leaf action of the menu bar, apart from the commands that open no
        // window. A new command must therefore be added either to comandos or to semJanela.
        QStringList nomes;
        for (const QAction* item :
             form().findChild<QMenuBar*>(QStringLiteral("MainMenu1"))->findChildren<QAction*>())
            if (!item->objectName().isEmpty() && !item->menu() && !semJanela.contains(item->objectName()))
                nomes << item->objectName();
        QStringList tabela;
        for (const Comando& c : comandos)
            tabela << QString::fromUtf8(c.acao);
        // Both lists are sorted, so only membership and counts are compared, not menu order.
        nomes.sort();
        tabela.sort();
        QCOMPARE(nomes, tabela);
    }

    // The reports the windows print by title (a picture's print, the alerts) are found and shown.
    void theFixedReportsAreFound_data() {
        QTest::addColumn<QString>("titulo");
        for (const QString& titulo : relatoriosFixos)
            QTest::newRow(qPrintable(titulo)) << titulo;
    }
    void theFixedReportsAreFound() {
        QFETCH(QString, titulo);
        // runReport must be set before it is called.
        QVERIFY(ListWindow::runReport);
        QString mostrado;
        // The preview is expected to come up as a modal dialog; returning 0 closes it.
        ui_->onModal([&mostrado](QDialog& dialogo) {
            mostrado = dialogo.objectName();
            return 0;
        });
        // The title must be found and its preview shown as FrmPreview.
        QVERIFY(ListWindow::runReport(titulo));
        QCOMPARE(mostrado, QStringLiteral("FrmPreview"));
    }

private:
    // Holds the runtime folder set in XDG_RUNTIME_DIR and removes it with the test object.
    QTemporaryDir runtime_;
    // The database file it made is moved by instala into the installation tree.
    TestDatabase base_;
    // Not owned; set in initTestCase and used by every later test.
    ScriptedUiService* ui_ = nullptr;
};

// Creates the application and runs the test functions in declaration order, between initTestCase
// and cleanupTestCase.
QTEST_MAIN(TestProgramas)
#include "tst_Programas.moc"
