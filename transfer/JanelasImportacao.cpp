#include "transfer/JanelasImportacao.h"

#include "core/ui/WindowRegistry.h"
#include "transfer/FrmCadGrupoImportacao.h"
#include "transfer/FrmCadImportacao.h"
#include "transfer/FrmGruposImportacao.h"
#include "transfer/FrmImportacoes.h"

namespace JanelasImportacao {

void registra(WindowRegistry& janelas) {
    janelas.registra<TFrmCadImportacao>(QStringLiteral("FrmCadImportacao"));
    janelas.registra<TFrmImportacoes>(QStringLiteral("FrmImportacoes"));
    janelas.registra<TFrmGruposImportacao>(QStringLiteral("FrmGruposImportacao"));
    janelas.registra<TFrmCadGrupoImportacao>(QStringLiteral("FrmCadGrupoImportacao"));
}

} // namespace JanelasImportacao
