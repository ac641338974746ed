#include "assets/Form1Varudevuvu.h"

#include "core/security/Acesso.h"
#include "registries/FrmCoringa.h"
#include "reports/builder/FrmRelatorios.h"
#include "transfer/MenusExportacao.h"

#include <QAction>

TForm1Varudevuvu::TForm1Varudevuvu(QWidget* parent) : TForm1(parent) {
    menusComuns();
    // The buttons run the menu commands, whose items the access levels name.
    QAction* departamentos = findChild<QAction*>(QStringLiteral("Departamentos1"));
    adicionaBotao(QStringLiteral("ToolButton10"), QStringLiteral("Departamentos [F3]"), Qt::Key_F3,
                  [departamentos] { departamentos->trigger(); });
    adicionaItem(Tabelasoperacionais1, QStringLiteral("Gruposdeitens1"), QStringLiteral("Grupos de itens"),
                 [] { TFrmCoringa::Mostra(TFrmCoringa::GruposItens); }, {});
    adicionaItem(Tabelasoperacionais1, QStringLiteral("Grupospatrimoniais1"),
                 QStringLiteral("Grupos patrimoniais"),
                 [] { TFrmCoringa::Mostra(TFrmCoringa::GruposPatrimoniais); }, {});
    adicionaItem(
        Tabelasoperacionais1, QStringLiteral("iposdefornecedor1"), QStringLiteral("Tipos de fornecedor"),
        [] { TFrmCoringa::Mostra(TFrmCoringa::TiposFornecedor); }, Acesso::SemAcessoFuncao);
    TFrmRelatorios::carregaMenuPrincipal(*MenuPrincipal);
    MenusExportacao::CarregaMenusExportacao(*this);
}
