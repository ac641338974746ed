/*
 * Registers the report list and the designer window by name, and adds a reader for ".rel" packages
 * to the start-up intake.
 */
#include "reports/designer/JanelasRelatorios.h"

#include "core/app/EntradaPacotes.h"
#include "core/ui/WindowRegistry.h"
#include "reports/designer/ArquivosRelatorio.h"
#include "reports/designer/FrmCadRelatorio.h"
#include "reports/designer/FrmListaRelatorios.h"

namespace JanelasRelatorios {

void registra(WindowRegistry& janelas) {
    janelas.registra<TFrmListaRelatorios>(QStringLiteral("FrmListaRelatorios"));
    janelas.registra<TFrmCadRelatorio>(TFrmListaRelatorios::JanelaDesenho);
    // Each package of the intake asks its own replace question.
    EntradaPacotes::registraLeitor(QStringLiteral(".rel"), [](const QString& pacote) -> bool {
        ArquivosRelatorio::RespostaRelatorio = UiService::Resposta::Nao;
        // The import's result is what the intake gets back from the reader.
        return ArquivosRelatorio::ImportarRelatorio(pacote);
    });
}

} // namespace JanelasRelatorios
