/*
 * Prepares the shared FrmLoc pick window for items and runs it modally. The choice comes back
 * through DM1::Cancelou and loc.IDSelecionado.
 */
#include "registries/LocalizaItem.h"

#include "core/base/DM1.h"
#include "core/dialogs/FrmLoc.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"

#include <QStringList>

namespace LocalizaItem {

const QString Consulta = QStringLiteral(
    "select id, codigo as \"Código\", descricao as \"Item\", codigobarras as \"Código de barras\", unidade "
    "as \"Unidade\" from itens where status = 1 order by descricao");

QString campo() {
    static const QStringList campos{QStringLiteral("Código"), QStringLiteral("Código de barras"),
                                    QStringLiteral("Item")};
    // Any other value of CampoPadrao, an empty one included, falls back to "Item".
    return campos.contains(DM1::CampoPadrao) ? DM1::CampoPadrao : QStringLiteral("Item");
}

std::optional<qint64> executa(const QString& textoInicial) {
    auto& loc = WindowRegistry::instance().get<TFrmLoc>(QStringLiteral("FrmLoc"));
    // Set before the window opens, so an id is returned only when the window clears Cancelou on a
    // choice.
    DM1::Cancelou = true;
    loc.SQL = Consulta;
    loc.Campo = campo();
    loc.MensagemVazia = QStringLiteral("Não existem itens cadastrados!");
    loc.TextoInicial = textoInicial;
    // One width per column of Consulta: 0 hides id. Only as many widths are set as ColunasLoc
    // holds.
    const int larguras[] = {0, 80, 250, 120, 120};
    for (std::size_t i = 0; i < std::size(larguras) && i < DM1::ColunasLoc.size(); ++i)
        DM1::ColunasLoc[i].largura = larguras[i];
    UiService::instance().executaModal(loc);
    if (DM1::Cancelou)
        return std::nullopt;
    return loc.IDSelecionado;
}

} // namespace LocalizaItem
