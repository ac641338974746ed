#include "transfer/JanelasExportacao.h"

#include "core/ui/WindowRegistry.h"
#include "transfer/FrmCadExportacao.h"
#include "transfer/FrmCadGrupoExportacao.h"
#include "transfer/FrmCadItemExportacao.h"
#include "transfer/FrmExportacao.h"
#include "transfer/FrmGruposExportacao.h"

namespace JanelasExportacao {

void registra(WindowRegistry& janelas) {
    janelas.registra<TFrmExportacao>(QStringLiteral("FrmExportacao"));
    janelas.registra<TFrmCadExportacao>(QStringLiteral("FrmCadExportacao"));
    janelas.registra<TFrmCadItemExportacao>(QStringLiteral("FrmCadItemExportacao"));
    janelas.registra<TFrmGruposExportacao>(QStringLiteral("FrmGruposExportacao"));
    janelas.registra<TFrmCadGrupoExportacao>(QStringLiteral("FrmCadGrupoExportacao"));
}

} // namespace JanelasExportacao
