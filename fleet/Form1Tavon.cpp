/*
 * Builds the fleet program's main window on top of TForm1: after the common menus it renames and
 * adds menu items, reorders the first menu, ties toolbar buttons and function keys to items, and
 * loads the report and export menus. The steps after menusComuns look actions up by object name
 * and use the result directly, so the actions they name must already exist when they run. Each
 * window opened from a menu is shown modally through UiService; FrmHistorico serves both Agenda
 * and Históricos, told apart by its "Modo" property.
 */
#include "fleet/Form1Tavon.h"

#include "core/base/DM1.h"
#include "core/security/Acesso.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"
#include "registries/FrmCoringa.h"
#include "reports/builder/FrmRelatorios.h"
#include "transfer/MenusExportacao.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace {

QString exigeInstituicao(const QString& para) {
    return QStringLiteral("É necessário definir uma instituição no momento do \"log-in\" para cadastrar ") +
           para + QLatin1Char('!');
}

// Shows the registered window modally; FrmHistorico first gets its mode (1 histories, 2 schedules)
// through its property "Modo".
void mostra(const QString& janela, int modo = 0) {
    QDialog& dialogo = WindowRegistry::instance().get<QDialog>(janela);
    // Mode 0 sets nothing, so the window keeps any "Modo" it already had.
    if (modo != 0)
        dialogo.setProperty("Modo", modo);
    UiService::instance().executaModal(dialogo);
}

} // namespace

TForm1Tavon::TForm1Tavon(QWidget* parent) : TForm1(parent) {
    menusComuns();
    // The fleet program's employees are its drivers.
    findChild<QAction*>(QStringLiteral("Funcionrios1"))->setText(QStringLiteral("Condutores (funcionários)"));
    // The menu of MainMenu1's first action is the one comandosFrota fills and orders.
    comandosFrota(MainMenu1->actions().constFirst()->menu());
    adicionaItem(Tabelasoperacionais1, QStringLiteral("Gruposdeitens1"), QStringLiteral("Grupos de itens"),
                 [] { TFrmCoringa::Mostra(TFrmCoringa::GruposItens); }, {});
    adicionaItem(
        Tabelasoperacionais1, QStringLiteral("iposdecombustvel1"), QStringLiteral("Tipos de combustível"),
        [] { iposdecombustvel1Click(); }, Acesso::SemAcessoFuncao);
    adicionaItem(
        Tabelasoperacionais1, QStringLiteral("iposdefornecedorcliente1"),
        QStringLiteral("Tipos de fornecedor / cliente"),
        [] { TFrmCoringa::Mostra(TFrmCoringa::TiposFornecedorCliente); }, Acesso::SemAcessoFuncao);
    // Unlike "Rotas", the access level is asked before the institution.
    itemFrota(Tabelasoperacionais1, QStringLiteral("iposdehistrico1"), QStringLiteral("Tipos de histórico"),
              QStringLiteral("FrmTiposHistorico"), [] {
                  // An id of 0 or less stops here with a message, and the window never opens.
                  if (DM1::IDInstituicao <= 0) {
                      UiService::instance().informacao(
                          exigeInstituicao(QStringLiteral("tipos de histórico")));
                      return;
                  }
                  mostra(QStringLiteral("FrmTiposHistorico"));
              });
    botoesFrota();
    TFrmRelatorios::carregaMenuPrincipal(*MenuPrincipal);
    MenusExportacao::Liga(*this);
    DesabilitaTudo();
}

QAction* TForm1Tavon::itemFrota(QMenu* menu, const QString& nome, const QString& texto, const QString& janela,
                                std::function<void()> acao) {
    // The same as adicionaItem with SemAcessoFuncao, plus the window's registry name kept on the
    // action as its "janela" property.
    QAction* item = adicionaItem(menu, nome, texto, std::move(acao), Acesso::SemAcessoFuncao);
    item->setProperty("janela", janela);
    return item;
}

void TForm1Tavon::comandosFrota(QMenu* cadastro) {
    const QString historico = QStringLiteral("FrmHistorico");
    // Agenda and Históricos open the same window, in mode 2 and mode 1.
    itemFrota(cadastro, QStringLiteral("Agenda1"), QStringLiteral("Agenda"), historico,
              [historico] { mostra(historico, 2); });
    itemProprio(cadastro, QStringLiteral("Clientes1"), QStringLiteral("Clientes"),
                QStringLiteral("FrmClientes"), Acesso::SemAcessoFuncao);
    itemFrota(cadastro, QStringLiteral("Histricos1"), QStringLiteral("Históricos"), historico,
              [historico] { mostra(historico, 1); });
    itemProprio(cadastro, QStringLiteral("Pneus1"), QStringLiteral("Pneus"), QStringLiteral("FrmPneus"),
                Acesso::SemAcessoFuncao);
    // Rotas hands its institution message to itemProprio rather than checking it in a lambda.
    itemProprio(cadastro, QStringLiteral("Rotas1"), QStringLiteral("Rotas"), QStringLiteral("FrmRotas"),
                Acesso::SemAcessoFuncao, exigeInstituicao(QStringLiteral("rotas")));
    itemProprio(cadastro, QStringLiteral("Veculos1"), QStringLiteral("Veículos"),
                QStringLiteral("FrmVeiculos"), Acesso::SemAcessoFuncao);
    // "Cadastro" in alphabetical order, then the separator and "Tabelas operacionais".
    const QStringList ordem{"Agenda1",       "Clientes1",  "Funcionrios1", "Departamentos1",
                            "Fornecedores1", "Histricos1", "Instituies1",  "Itens1",
                            "Pneus1",        "Rotas1",     "Usuarios1",    "Veculos1"};
    QAction* separador = nullptr;
    // The last separator found wins; with none, insertAction gets null and appends at the menu's
    // end.
    for (QAction* item : cadastro->actions())
        if (item->isSeparator())
            separador = item;
    // Each item goes just before the separator, and so after the items moved before it: Agenda1
    // comes first, then Clientes1 after it, ending with Veculos1 next to the separator.
    for (const QString& nome : ordem) {
        QAction* item = cadastro->findChild<QAction*>(nome);
        cadastro->removeAction(item);
        cadastro->insertAction(separador, item);
    }
}

void TForm1Tavon::botoesFrota() {
    const auto item = [this](const char* nome) {
        // findChild searches recursively, so actions in MainMenu1's submenus are found.
        return MainMenu1->findChild<QAction*>(QLatin1String(nome));
    };
    botaoDoItem(QStringLiteral("ToolButton4"), QStringLiteral("Fornecedores [F2]"), Qt::Key_F2,
                item("Fornecedores1"), Icones::Icone::Fornecedores);
    botaoDoItem(QStringLiteral("ToolButton2"), QStringLiteral(" Departamentos [F3] "), Qt::Key_F3,
                item("Departamentos1"), Icones::Icone::Departamentos);
    botaoDoItem(QStringLiteral("ToolButton3"), QStringLiteral("Condutores [F4]"), Qt::Key_F4,
                item("Funcionrios1"), Icones::Icone::Condutores);
    // Without an icon argument, as for Veículos, Agenda, Históricos and Pneus, botaoDoItem uses
    // its default.
    botaoDoItem(QStringLiteral("ToolButton10"), QStringLiteral("Veículos [F5]"), Qt::Key_F5,
                item("Veculos1"));
    botaoDoItem(QStringLiteral("ToolButton7"), QStringLiteral("Agenda [F6]"), Qt::Key_F6, item("Agenda1"));
    botaoDoItem(QStringLiteral("ToolButton8"), QStringLiteral("Históricos [F7]"), Qt::Key_F7,
                item("Histricos1"));
    botaoDoItem(QStringLiteral("ToolButton11"), QStringLiteral("Pneus [F8]"), Qt::Key_F8, item("Pneus1"));
}

void TForm1Tavon::iposdecombustvel1Click() {
    const auto resposta = UiService::instance().confirmacao(
        QStringLiteral(
            "ATENÇÃO: a alteração ou exclusão de tipos de combustível previamente cadastrados pode "
            "comprometer o bom funcionamento do sistema!\r\rContinuar?"),
        UiService::Resposta::Nao);
    // The default answer is Não; only an explicit Sim opens the fuel types.
    if (resposta == UiService::Resposta::Sim)
        TFrmCoringa::Mostra(TFrmCoringa::TiposCombustivel);
}
