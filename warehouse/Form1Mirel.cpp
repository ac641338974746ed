/*
 * The main window of the warehouse program adds its own menu items and tool buttons on top of the
 * shared main window. The constructor runs, in this order, the shared menus, two items under
 * operational tables, the warehouse commands, the reports menu and the export menus.
 * comandosAlmoxarifado creates the warehouse's items in the first menu and moves them into place.
 * It then builds a pop-up whose entries trigger two of those items, ties the tool buttons to menu
 * items, and ends with everything disabled. HabilitaTudo lets the base class enable the items,
 * then copies their state onto the pop-up and its button.
 */
#include "warehouse/Form1Mirel.h"

#include "core/security/Acesso.h"
#include "registries/FrmCoringa.h"
#include "reports/builder/FrmRelatorios.h"
#include "transfer/MenusExportacao.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace {

// Builds the refusal shown when no institution was chosen at login, with the name of what was to
// be registered.
QString exigeInstituicao(const QString& para) {
    return QStringLiteral("É necessário definir uma instituição no momento do \"log-in\" para cadastrar ") +
           para + QLatin1Char('!');
}

} // namespace

TForm1Mirel::TForm1Mirel(QWidget* parent) : TForm1(parent) {
    menusComuns();
    adicionaItem(Tabelasoperacionais1, QStringLiteral("Gruposdeitens1"), QStringLiteral("Grupos de itens"),
                 [] { TFrmCoringa::Mostra(TFrmCoringa::GruposItens); }, {});
    adicionaItem(
        Tabelasoperacionais1, QStringLiteral("iposdefornecedor1"), QStringLiteral("Tipos de fornecedor"),
        [] { TFrmCoringa::Mostra(TFrmCoringa::TiposFornecedor); }, Acesso::SemAcessoFuncao);
    // comandosAlmoxarifado looks up actions of the first menu by name, so those actions must
    // already exist when it runs.
    comandosAlmoxarifado();
    TFrmRelatorios::carregaMenuPrincipal(*MenuPrincipal);
    MenusExportacao::Liga(*this);
}

void TForm1Mirel::comandosAlmoxarifado() {
    // The warehouse's own commands go into "Cadastro": the stockrooms first, the documents after the
    // institutions.
    QMenu* cadastro = MainMenu1->actions().constFirst()->menu();
    QAction* instituicoes = cadastro->findChild<QAction*>(QStringLiteral("Instituies1"));
    // This is the action after "Instituies1". If that action is last, value() gives null and
    // insertAction() then appends. If it is not found, indexOf() gives -1 and the anchor becomes
    // the first action.
    QAction* depois = cadastro->actions().value(cadastro->actions().indexOf(instituicoes) + 1);
    Almoxarifados1 = itemProprio(cadastro, QStringLiteral("Almoxarifados1"), QStringLiteral("Almoxarifados"),
                                 QStringLiteral("FrmAlmoxarifados"), Acesso::SemAcessoFuncao);
    Notasdeentrada1 =
        itemProprio(cadastro, QStringLiteral("Notasdeentrada1"), QStringLiteral("Notas de entrada"),
                    QStringLiteral("FrmNotasEntrada"), Acesso::SemAcessoFuncao,
                    exigeInstituicao(QStringLiteral("notas de entrada")));
    Notasdesada1 = itemProprio(cadastro, QStringLiteral("Notasdesada1"), QStringLiteral("Notas de saída"),
                               QStringLiteral("FrmNotasSaida"), Acesso::SemAcessoFuncao,
                               exigeInstituicao(QStringLiteral("notas de saída")));
    Ordensdecompra1 =
        itemProprio(cadastro, QStringLiteral("Ordensdecompra1"), QStringLiteral("Ordens de compra"),
                    QStringLiteral("FrmCompras"), Acesso::SemAcessoFuncao,
                    exigeInstituicao(QStringLiteral("ordens de compra")));
    Requisies1 = itemProprio(cadastro, QStringLiteral("Requisies1"), QStringLiteral("Requisições"),
                             QStringLiteral("FrmRequisicoes"), Acesso::SemAcessoFuncao,
                             exigeInstituicao(QStringLiteral("requisições")));
    // Each item is removed and reinserted. Almoxarifados1 goes before the current first action;
    // each of the others goes in front of the same anchor, so they keep this order right after the
    // institutions.
    for (QAction* item : {Almoxarifados1, Notasdeentrada1, Notasdesada1, Ordensdecompra1, Requisies1}) {
        cadastro->removeAction(item);
        cadastro->insertAction(item == Almoxarifados1 ? cadastro->actions().constFirst() : depois, item);
    }

    // The pop-up items and the tool buttons run the menu items, so one access level covers both.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The pop-up entries trigger the menu items themselves, so they run the same windows under the
    // same access checks.
    Ordensdecompra2 =
        PopupMenu1->addAction(QStringLiteral("Ordens de compra"), Ordensdecompra1, &QAction::trigger);
    Ordensdecompra2->setObjectName(QStringLiteral("Ordensdecompra2"));
    Requisies2 = PopupMenu1->addAction(QStringLiteral("Requisições"), Requisies1, &QAction::trigger);
    Requisies2->setObjectName(QStringLiteral("Requisies2"));
    ToolButton4 = botaoDoItem(QStringLiteral("ToolButton4"), QStringLiteral("Almoxarifados [F2]"), Qt::Key_F2,
                              Almoxarifados1, Icones::Icone::Almoxarifados);
    // The shared registries' commands of the "Cadastro" menu.
    QAction* fornecedores = cadastro->findChild<QAction*>(QStringLiteral("Fornecedores1"));
    QAction* itens = cadastro->findChild<QAction*>(QStringLiteral("Itens1"));
    ToolButton2 = botaoDoItem(QStringLiteral("ToolButton2"), QStringLiteral("    Fornecedores [F3]    "),
                              Qt::Key_F3, fornecedores, Icones::Icone::Fornecedores);
    ToolButton3 = botaoDoItem(QStringLiteral("ToolButton3"), QStringLiteral("Itens [F4]"), Qt::Key_F4, itens,
                              Icones::Icone::Itens);
    // This button has a handler of its own instead of a menu item because it opens the pop-up
    // rather than one window.
    ToolButton10 = adicionaBotao(
        QStringLiteral("ToolButton10"), QStringLiteral("Compras [F5]"), Qt::Key_F5,
        [this] { ToolButton10Click(); }, Icones::Icone::Compras);
    ToolButton7 = botaoDoItem(QStringLiteral("ToolButton7"), QStringLiteral("Notas de Entrada [F6]"),
                              Qt::Key_F6, Notasdeentrada1, Icones::Icone::NotasEntrada);
    ToolButton8 = botaoDoItem(QStringLiteral("ToolButton8"), QStringLiteral("Notas de Saída [F7]"),
                              Qt::Key_F7, Notasdesada1, Icones::Icone::NotasSaida);
    // Runs last, once every item, pop-up entry and button exists.
    DesabilitaTudo();
}

void TForm1Mirel::ToolButton10Click() {
    // The pop-up opens at the button's bottom-left corner, mapped to screen coordinates.
    PopupMenu1->popup(ToolButton10->mapToGlobal(ToolButton10->rect().bottomLeft()));
}

void TForm1Mirel::HabilitaTudo() {
    // The base class runs first so the two menu items already have their final state when it is
    // copied.
    TForm1::HabilitaTudo();
    // The pop-up of "Compras [F5]" follows the two menu items it runs.
    Ordensdecompra2->setEnabled(Ordensdecompra1->isEnabled());
    Requisies2->setEnabled(Requisies1->isEnabled());
    // For example, with purchase orders allowed and requisitions not, the button stays enabled and
    // only its orders entry is active.
    ToolButton10->setEnabled(Ordensdecompra1->isEnabled() || Requisies1->isEnabled());
}
