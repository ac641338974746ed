#include "transfer/JanelasExportacao.h"

#include "core/app/EntradaPacotes.h"
#include "core/ui/WindowRegistry.h"
#include "transfer/ArquivosExportacao.h"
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
    EntradaPacotes::registraLeitor(QStringLiteral(".exp"), ArquivosExportacao::ImportarExportacao);
    // The exports and sources of a group taken in at start-up are replaced without a question; the
    // group itself is still asked about.
    EntradaPacotes::registraLeitor(QStringLiteral(".gex"), [](const QString& pacote) {
        ArquivosExportacao::RespostaGrupo = UiService::Resposta::SimParaTodos;
        return ArquivosExportacao::ImportarGrupo(pacote);
    });
}

} // namespace JanelasExportacao
