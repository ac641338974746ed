/*
 * Builds the asset program's main window on the shared TForm1. The constructor adds the common
 * menus and three operational-table items that open TFrmCoringa windows. It then adds the asset
 * commands and their tool buttons, loads the report menu and binds the export menus.
 * comandosRoduvidiro places its items next to actions already on the first menu, found by object
 * name, so the common menus are built before it runs.
 */
#include "assets/Form1Varudevuvu.h"

#include "core/security/Acesso.h"
#include "registries/FrmCoringa.h"
#include "reports/builder/FrmRelatorios.h"
#include "transfer/MenusExportacao.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

TForm1Varudevuvu::TForm1Varudevuvu(QWidget* parent) : TForm1(parent) {
    menusComuns();
    adicionaItem(Tabelasoperacionais1, QStringLiteral("Gruposdeitens1"), QStringLiteral("Grupos de itens"),
                 [] { TFrmCoringa::Mostra(TFrmCoringa::GruposItens); }, {});
    adicionaItem(Tabelasoperacionais1, QStringLiteral("Grupospatrimoniais1"),
                 QStringLiteral("Grupos patrimoniais"),
                 [] { TFrmCoringa::Mostra(TFrmCoringa::GruposPatrimoniais); }, {});
    // Unlike the two items above, this one passes Acesso::SemAcessoFuncao instead of an empty last
    // argument.
    adicionaItem(
        Tabelasoperacionais1, QStringLiteral("iposdefornecedor1"), QStringLiteral("Tipos de fornecedor"),
        [] { TFrmCoringa::Mostra(TFrmCoringa::TiposFornecedor); }, Acesso::SemAcessoFuncao);
    comandosRoduvidiro();
    // MenuPrincipal is dereferenced, so it must already be set when the constructor gets here.
    TFrmRelatorios::carregaMenuPrincipal(*MenuPrincipal);
    MenusExportacao::Liga(*this);
}

void TForm1Varudevuvu::comandosRoduvidiro() {
    // The asset commands need no current institution: their windows check it where they need one.
    QMenu* cadastro = MainMenu1->actions().constFirst()->menu();
    Histrico1 = itemProprio(cadastro, QStringLiteral("Histrico1"), QStringLiteral("Histórico"),
                            QStringLiteral("FrmHistorico"), Acesso::SemAcessoFuncao);
    Patrimnio1 = itemProprio(cadastro, QStringLiteral("Patrimnio1"), QStringLiteral("Roduvidiro"),
                             QStringLiteral("FrmListaVarudevuvu"), Acesso::SemAcessoFuncao);
    // Histórico goes just before Instituições and Roduvidiro just before Usuários. When a name is
    // not found, findChild gives a null action and Qt then appends the item at the end of the
    // menu.
    cadastro->insertAction(cadastro->findChild<QAction*>(QStringLiteral("Instituies1")), Histrico1);
    cadastro->insertAction(cadastro->findChild<QAction*>(QStringLiteral("Usuarios1")), Patrimnio1);
    iposdehistricodepatrimnio1 =
        itemProprio(Tabelasoperacionais1, QStringLiteral("iposdehistricodepatrimnio1"),
                    QStringLiteral("Tipos de histórico de roduvidiro"),
                    QStringLiteral("FrmTipoHistoricoVarudevuvu"), Acesso::SemAcessoFuncao);

    // The buttons run the menu commands, whose items the access levels name.
    ToolButton4 = botaoDoItem(QStringLiteral("ToolButton4"), QStringLiteral("Instituições [F2]"), Qt::Key_F2,
                              cadastro->findChild<QAction*>(QStringLiteral("Instituies1")));
    // Each button is tied to an item already placed, so F3 and F4 act as the Departamentos and
    // Fornecedores commands.
    ToolButton10 = botaoDoItem(QStringLiteral("ToolButton10"), QStringLiteral("Departamentos [F3]"),
                               Qt::Key_F3, cadastro->findChild<QAction*>(QStringLiteral("Departamentos1")),
                               Icones::Icone::Departamentos);
    ToolButton2 = botaoDoItem(QStringLiteral("ToolButton2"), QStringLiteral("    Fornecedores [F4]    "),
                              Qt::Key_F4, cadastro->findChild<QAction*>(QStringLiteral("Fornecedores1")),
                              Icones::Icone::Fornecedores);
    // The label is padded with spaces to widen the button; the tip gives the bare name.
    ToolButton2->setToolTip(QStringLiteral("Fornecedores"));
    ToolButton7 =
        botaoDoItem(QStringLiteral("ToolButton7"), QStringLiteral("Roduvidiro [F5]"), Qt::Key_F5, Patrimnio1);
    ToolButton8 =
        botaoDoItem(QStringLiteral("ToolButton8"), QStringLiteral("Histórico [F6]"), Qt::Key_F6, Histrico1);
    // Runs last, once every item and button above exists.
    DesabilitaTudo();
}
