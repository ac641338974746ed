/*
 * Tests the fleet program's main window. Each slot builds its own ProgramaEmTeste from
 * ProgramaTavon, sometimes completed through JanelaSubstituta::completa with pairs of window name
 * and title, and reaches the window by the name "Form1" in WindowRegistry. entra creates the
 * logged-in session, and HabilitaTudo then turns the commands on as a login would.
 * ScriptedUiService records the messages shown and runs a handler for each modal dialog. registra
 * turns an opened dialog into a string, so each command's result is compared either as the name of
 * the window it opened or as its messages joined by '|'.
 */
#include "core/app/Form1.h"
#include "core/base/DM1.h"
#include "core/base/Programa.h"
#include "core/data/Database.h"
#include "core/security/Acesso.h"
#include "core/ui/WindowRegistry.h"
#include "fleet/Form1Tavon.h"
#include "fleet/ProgramaTavon.h"
#include "tests/support/Acessos.h"
#include "tests/support/JanelaSubstituta.h"
#include "tests/support/ProgramaEmTeste.h"
#include "tests/support/SessaoTeste.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

// Pairs of object name and title handed to JanelaSubstituta::completa, so that the commands under
// test find a registered window for each name. registra reports these same names back, e.g.
// "FrmRotas".
const QList<std::pair<QString, QString>> janelasFrota{
    {"FrmVeiculos", "Veículos"}, {"FrmHistorico", "Históricos"}, {"FrmPneus", "Pneus"},
    {"FrmClientes", "Clientes"}, {"FrmRotas", "Rotas"},          {"FrmTiposHistorico", "Tipos de histórico"}};

// Builds the information text a command shows when it needs an institution and DM1::IDInstituicao
// is 0. For example, exige("rotas") ends in "para cadastrar rotas!".
QString exige(const QString& para) {
    return QStringLiteral("É necessário definir uma instituição no momento do \"log-in\" para cadastrar ") +
           para + QLatin1Char('!');
}

} // namespace

// Tavon's main window: its buttons, keys and "Cadastro", and the fleet commands, each on only once the
// program has its window.
class TestForm1Tavon : public QObject {
    Q_OBJECT

private:
    // The window comes from the registry that the live ProgramaEmTeste fills, so each slot below
    // builds its program before its first call to this.
    TForm1& form() { return WindowRegistry::instance().get<TForm1>(QStringLiteral("Form1")); }
    // The session of a logged-in user of the institution, with every function or none.
    void entra(ProgramaEmTeste& programa, bool acesso) {
        // The session is opened for module TAVON, then the institution with code 1 is created and
        // its id stored in DM1::IDInstituicao. Only then is access granted to DM1::IDUsuario.
        SessaoTeste::entra(programa.db(), DM1::Caminho, QStringLiteral("TAVON"));
        DM1::IDInstituicao = int(SessaoTeste::instituicao(programa.db(), 1, QStringLiteral("Prefeitura")));
        // With acesso false, no function is granted. This is how the no-access rows end in the
        // Acesso::SemAcessoFuncao text.
        ConcedeTudo(programa.db(), DM1::IDUsuario, DM1::Modulo, acesso);
    }
    // What a command opened: the window's name and, for FrmHistorico, its mode; empty for nothing.
    static ScriptedUiService::ModalHandler registra(QString* aberta) {
        // The handler records the dialog's object name and returns 0 as its result. A FrmHistorico
        // also gets its Modo property appended, so one opened in mode 2 reads "FrmHistorico modo
        // 2".
        return [aberta](QDialog& janela) {
            *aberta = janela.objectName();
            if (janela.objectName() == QStringLiteral("FrmHistorico"))
                *aberta += QStringLiteral(" modo ") + janela.property("Modo").toString();
            return 0;
        };
    }

private Q_SLOTS:
    // Reads the toolbar in action order, keeping only the actions whose widget is a QToolButton.
    // Each kept button is paired with its object name, and the texts are compared with their
    // spaces as they are, as in " Departamentos [F3] ".
    void toolbarAndCadastroInOrder() {
        ProgramaEmTeste programa(ProgramaTavon());
        QStringList botoes;
        for (QAction* acao : form().findChild<QToolBar*>(QStringLiteral("ToolBar1"))->actions())
            if (auto* botao = qobject_cast<QToolButton*>(
                    form().findChild<QToolBar*>(QStringLiteral("ToolBar1"))->widgetForAction(acao)))
                botoes << botao->objectName() + QLatin1Char(' ') + botao->text();
        QCOMPARE(botoes, (QStringList{"ToolButton1 Login [F1]", "ToolButton4 Fornecedores [F2]",
                                      "ToolButton2  Departamentos [F3] ", "ToolButton3 Condutores [F4]",
                                      "ToolButton10 Veículos [F5]", "ToolButton7 Agenda [F6]",
                                      "ToolButton8 Históricos [F7]", "ToolButton11 Pneus [F8]",
                                      "ToolButton5 Sair [ESC]"}));
        QStringList cadastro;
        // The main menu's first action is taken as "Cadastro", and each separator is listed as
        // "-".
        for (QAction* item : form().MainMenu1->actions().constFirst()->menu()->actions())
            cadastro << (item->isSeparator() ? QStringLiteral("-") : item->text());
        QCOMPARE(cadastro, (QStringList{"Agenda", "Clientes", "Condutores (funcionários)", "Departamentos",
                                        "Fornecedores", "Históricos", "Instituições", "Itens", "Pneus",
                                        "Rotas", "Usuarios", "Veículos", "-", "Tabelas operacionais"}));
    }

    // "Ferramentas" > "Exportações" lists the fleet's own exports and groups.
    void theExportMenusListTheFleetsDefinitions() {
        ProgramaEmTeste programa(ProgramaTavon());
        // Each module gets one export and one group. Only TAVON's may be listed, so this shows
        // that the menus keep to the program's module.
        for (const char* modulo : {"TAVON", "MIREL"}) {
            programa.db().exec(
                QStringLiteral("insert into exportacoes (modulo, descricao, idtipoarquivo, "
                               "nomearquivo) values (?, ?, 2, 'x')"),
                {QString::fromLatin1(modulo), QStringLiteral("Exportação ") + QLatin1String(modulo)});
            programa.db().exec(
                QStringLiteral("insert into grupo_exportacao (descricao, modulo) values (?, ?)"),
                {QStringLiteral("Grupo ") + QLatin1String(modulo), QString::fromLatin1(modulo)});
        }
        // The menus are filled when Exportaes1 is about to show, so the signal is emitted directly
        // instead of opening the menu. Exportar1 is read before Exportar2, which gives the export
        // before the group.
        Q_EMIT form().Exportaes1->aboutToShow();
        QStringList listados;
        for (const QMenu* menu : {form().Exportar1, form().Exportar2})
            for (const QAction* item : menu->actions())
                listados << item->text();
        QCOMPARE(listados, (QStringList{"Exportação TAVON", "Grupo TAVON"}));
    }

    // In a main window 1024 pixels wide every button of the bar shows, none behind the overflow mark.
    void everyButtonShowsAt1024() {
        ProgramaEmTeste programa(ProgramaTavon());
        // The window is taken out of any maximised state so that the resize to 1024 wide takes
        // effect. qWaitForWindowExposed lets the layout settle before the button geometries are
        // read.
        form().setWindowState(Qt::WindowNoState);
        form().resize(1024, 700);
        form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form()));
        auto* barra = form().findChild<QToolBar*>(QStringLiteral("ToolBar1"));
        int botoes = 0;
        for (QAction* acao : barra->actions())
            if (auto* botao = qobject_cast<QToolButton*>(barra->widgetForAction(acao))) {
                ++botoes;
                // A button pushed into the bar's overflow is hidden or lies outside the bar's
                // rect. The message names the button that failed.
                QVERIFY2(botao->isVisible() && barra->rect().contains(botao->geometry()),
                         qPrintable(botao->text()));
            }
        // Nine is the count of buttons listed in toolbarAndCadastroInOrder, so a button missing
        // from the bar fails here as well.
        QCOMPARE(botoes, 9);
    }

    // Only the windows the program registers turn their commands on; the buttons follow their items.
    void commandsStayOffUntilTheirWindowIsRegistered() {
        // Only Form1 is registered by the program itself, and completa adds just FrmPneus. The
        // expected list shows Pneus1 and ToolButton11 on, together with Fornecedores1 and
        // ToolButton4, while every other item and button checked stays off.
        Programa tavon = ProgramaTavon();
        tavon.registraJanelas = [](WindowRegistry& janelas) {
            janelas.registra<TForm1Tavon>(QStringLiteral("Form1"));
        };
        ProgramaEmTeste programa(JanelaSubstituta::completa(tavon, {{"FrmPneus", "Pneus"}}));
        entra(programa, true);
        form().HabilitaTudo();
        QStringList ligados;
        for (const QString nome : {"Agenda1", "Clientes1", "Histricos1", "Pneus1", "Rotas1", "Veculos1",
                                   "iposdehistrico1", "Fornecedores1"})
            if (form().findChild<QAction*>(nome)->isEnabled())
                ligados << nome;
        for (const QString nome :
             {"ToolButton4", "ToolButton10", "ToolButton7", "ToolButton8", "ToolButton11"})
            if (form().findChild<QToolButton*>(nome)->isEnabled())
                ligados << nome;
        QCOMPARE(ligados, (QStringList{"Pneus1", "Fornecedores1", "ToolButton4", "ToolButton11"}));
    }

    // "Ajuda" > "Sobre" shows the application title, not the module's name.
    void aboutShowsTheApplicationTitle() {
        ProgramaEmTeste programa(ProgramaTavon());
        entra(programa, true);
        form().HabilitaTudo();
        ScriptedUiService& ui = ScriptedUiService::install();
        QString titulo;
        ui.onModal([&titulo](QDialog& janela) {
            titulo = janela.findChild<QLabel*>(QStringLiteral("Label1"))->text();
            return 0;
        });
        form().findChild<QAction*>(QStringLiteral("Sobre1"))->trigger();
        QCOMPARE(titulo, QStringLiteral("TAVON - Controle de Frota"));
        QCOMPARE(ui.pending(), 0);
    }

    void functionKeys_data() {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<QString>("janela");
        QTest::newRow("F2") << int(Qt::Key_F2) << "FrmFornecedores";
        QTest::newRow("F3") << int(Qt::Key_F3) << "FrmDepartamentos";
        QTest::newRow("F4") << int(Qt::Key_F4) << "FrmFuncionarios";
        QTest::newRow("F5") << int(Qt::Key_F5) << "FrmVeiculos";
        QTest::newRow("F6") << int(Qt::Key_F6) << "FrmHistorico modo 2";
        QTest::newRow("F7") << int(Qt::Key_F7) << "FrmHistorico modo 1";
        QTest::newRow("F8") << int(Qt::Key_F8) << "FrmPneus";
    }
    // Each row maps a key on the main window to the window it opens. F6 and F7 both open
    // FrmHistorico, told apart by mode 2 and mode 1.
    void functionKeys() {
        QFETCH(int, tecla);
        QFETCH(QString, janela);
        ProgramaEmTeste programa(JanelaSubstituta::completa(ProgramaTavon(), janelasFrota));
        entra(programa, true);
        ScriptedUiService& ui = ScriptedUiService::install();
        QTest::keyClick(&form(), Qt::Key(tecla)); // before login: nothing
        QCOMPARE(ui.messages().size(), 0);
        form().HabilitaTudo();
        QString aberta;
        ui.onModal(registra(&aberta));
        QTest::keyClick(&form(), Qt::Key(tecla));
        QCOMPARE(aberta, janela);
        QCOMPARE(ui.pending(), 0);
    }

    // The vehicle list's "Histórico [F4]" and "Agenda [F5]" run the main window's commands, under the
    // main menu's access levels.
    void theVehicleListRunsTheMainCommands_data() {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<bool>("acesso");
        QTest::addColumn<QString>("resultado");
        // In the vehicle list, F4 and F5 open FrmHistorico in modes 1 and 2, while on the main
        // window F4 opens FrmFuncionarios.
        QTest::newRow("F4") << int(Qt::Key_F4) << true << "FrmHistorico modo 1";
        QTest::newRow("F5") << int(Qt::Key_F5) << true << "FrmHistorico modo 2";
        QTest::newRow("F5, no access") << int(Qt::Key_F5) << false << Acesso::SemAcessoFuncao;
    }
    void theVehicleListRunsTheMainCommands() {
        QFETCH(int, tecla);
        QFETCH(bool, acesso);
        QFETCH(QString, resultado);
        ProgramaEmTeste programa(JanelaSubstituta::completa(ProgramaTavon(), janelasFrota));
        entra(programa, acesso);
        form().HabilitaTudo();
        ScriptedUiService& ui = ScriptedUiService::install();
        QString aberta;
        // With no access, no handler is set, so aberta stays empty and the check below falls back
        // to the joined message texts.
        if (acesso)
            ui.onModal(registra(&aberta));
        QTest::keyClick(&WindowRegistry::instance().get<QDialog>(QStringLiteral("FrmVeiculos")),
                        Qt::Key(tecla));
        // The result is either the window opened or, when nothing opened, every message text
        // joined by '|'.
        QCOMPARE(aberta.isEmpty() ? ui.texts().join(u'|') : aberta, resultado);
        QCOMPARE(ui.pending(), 0);
    }

    // "Rotas" asks for the institution first, "Tipos de histórico" for the access level first.
    void orderOfTheChecks_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("acesso");
        QTest::addColumn<bool>("instituicao");
        QTest::addColumn<QString>("resultado");
        const QString rotas = exige(QStringLiteral("rotas"));
        const QString tipos = exige(QStringLiteral("tipos de histórico"));
        // "Rotas" checks the institution before the access level: its "neither" row shows the
        // institution text. "Tipos de histórico" checks the access level first: its "neither" row
        // gives Acesso::SemAcessoFuncao.
        QTest::newRow("Rotas, both") << "Rotas1" << true << true << "FrmRotas";
        QTest::newRow("Rotas, no access") << "Rotas1" << false << true << Acesso::SemAcessoFuncao;
        QTest::newRow("Rotas, no institution") << "Rotas1" << true << false << rotas;
        QTest::newRow("Rotas, neither") << "Rotas1" << false << false << rotas;
        QTest::newRow("Tipos, both") << "iposdehistrico1" << true << true << "FrmTiposHistorico";
        QTest::newRow("Tipos, no access") << "iposdehistrico1" << false << true << Acesso::SemAcessoFuncao;
        QTest::newRow("Tipos, no institution") << "iposdehistrico1" << true << false << tipos;
        QTest::newRow("Tipos, neither") << "iposdehistrico1" << false << false << Acesso::SemAcessoFuncao;
    }
    void orderOfTheChecks() {
        QFETCH(QString, item);
        QFETCH(bool, acesso);
        QFETCH(bool, instituicao);
        QFETCH(QString, resultado);
        ProgramaEmTeste programa(JanelaSubstituta::completa(ProgramaTavon(), janelasFrota));
        entra(programa, acesso);
        form().HabilitaTudo();
        // The institution is cleared after entra has granted access, so the command sees an
        // allowed user with no institution.
        if (!instituicao)
            DM1::IDInstituicao = 0;
        ScriptedUiService& ui = ScriptedUiService::install();
        QString aberta;
        ui.onModal(registra(&aberta));
        form().findChild<QAction*>(item)->trigger();
        QCOMPARE(aberta.isEmpty() ? ui.texts().join(u'|') : aberta, resultado);
        // Each refusal in these rows is shown with the caption "Informação".
        if (aberta.isEmpty())
            QCOMPARE(ui.lastMessage().caption, QStringLiteral("Informação"));
    }
};

QTEST_MAIN(TestForm1Tavon)
#include "tst_Form1Tavon.moc"
