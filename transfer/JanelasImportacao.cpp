/*
 * Registers the import definition and import group windows under their names, and gives the
 * start-up intake one reader for single-definition packages (.imp) and one for group packages
 * (.gim).
 */
#include "transfer/JanelasImportacao.h"

#include "core/app/EntradaPacotes.h"
#include "core/ui/WindowRegistry.h"
#include "transfer/ArquivosImportacao.h"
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
    EntradaPacotes::registraLeitor(QStringLiteral(".imp"), ArquivosImportacao::ImportarImportacao);
    // A group taken in at start-up replaces the group and its definitions without a question.
    EntradaPacotes::registraLeitor(QStringLiteral(".gim"), [](const QString& pacote) {
        // The answer is set on every call, just before the group is read, so each package starts
        // with it.
        ArquivosImportacao::RespostaGrupo = UiService::Resposta::SimParaTodos;
        return ArquivosImportacao::ImportarGrupo(pacote);
    });
}

} // namespace JanelasImportacao
