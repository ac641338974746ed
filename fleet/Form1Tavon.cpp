#include "fleet/Form1Tavon.h"

#include "core/security/Acesso.h"
#include "core/ui/UiService.h"
#include "registries/FrmCoringa.h"
#include "reports/builder/FrmRelatorios.h"
#include "transfer/MenusExportacao.h"

#include <QAction>

TForm1Tavon::TForm1Tavon(QWidget* parent) : TForm1(parent) {
    menusComuns();
    // The fleet program's employees are its drivers.
    QAction* condutores = findChild<QAction*>(QStringLiteral("Funcionrios1"));
    condutores->setText(QStringLiteral("Condutores (funcionários)"));
    // The buttons run the menu commands, whose items the access levels name.
    QAction* departamentos = findChild<QAction*>(QStringLiteral("Departamentos1"));
    adicionaBotao(QStringLiteral("ToolButton2"), QStringLiteral(" Departamentos [F3] "), Qt::Key_F3,
                  [departamentos] { departamentos->trigger(); });
    adicionaBotao(QStringLiteral("ToolButton3"), QStringLiteral("Condutores [F4]"), Qt::Key_F4,
                  [condutores] { condutores->trigger(); });
    adicionaItem(Tabelasoperacionais1, QStringLiteral("Gruposdeitens1"), QStringLiteral("Grupos de itens"),
                 [] { TFrmCoringa::Mostra(TFrmCoringa::GruposItens); }, {});
    adicionaItem(
        Tabelasoperacionais1, QStringLiteral("iposdecombustvel1"), QStringLiteral("Tipos de combustível"),
        [] { iposdecombustvel1Click(); }, Acesso::SemAcessoFuncao);
    adicionaItem(
        Tabelasoperacionais1, QStringLiteral("iposdefornecedorcliente1"),
        QStringLiteral("Tipos de fornecedor / cliente"),
        [] { TFrmCoringa::Mostra(TFrmCoringa::TiposFornecedorCliente); }, Acesso::SemAcessoFuncao);
    TFrmRelatorios::carregaMenuPrincipal(*MenuPrincipal);
    MenusExportacao::CarregaMenusExportacao(*this);
}

void TForm1Tavon::iposdecombustvel1Click() {
    const auto resposta = UiService::instance().confirmacao(
        QStringLiteral(
            "ATENÇÃO: a alteração ou exclusão de tipos de combustível previamente cadastrados pode "
            "comprometer o bom funcionamento do sistema!\r\rContinuar?"),
        UiService::Resposta::Nao);
    if (resposta == UiService::Resposta::Sim)
        TFrmCoringa::Mostra(TFrmCoringa::TiposCombustivel);
}
