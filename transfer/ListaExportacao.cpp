/*
 * Wires the export lists to the export runner. Executar confirms the run, asks for a folder and
 * calls FuncExportacao. Closing the window reloads the main window's export menus.
 */
#include "transfer/ListaExportacao.h"

#include "core/app/Form1.h"
#include "core/base/DM1.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"
#include "transfer/FuncExportacao.h"
#include "transfer/MenusExportacao.h"

namespace {

// Only the base receives this failure text. arquivos_ keeps the caller's own copy.
ListaTransferencia::Arquivos comFalha(ListaTransferencia::Arquivos arquivos) {
    arquivos.falhaSalvar = QStringLiteral("Houve uma falha ao salvar o arquivo de exportação de dados!");
    return arquivos;
}

} // namespace

ListaExportacao::ListaExportacao(const QString& name, const QString& caption, Arquivos arquivos,
                                 QWidget* parent)
    : ListaTransferencia(name, caption, comFalha(arquivos), parent), arquivos_(std::move(arquivos)) {
    setRefusal(Acesso::SemSuporteNivel);
}

void ListaExportacao::ToolButton4Click() {
    if (!hasRows())
        return;
    UiService& ui = UiService::instance();
    const QString descricao = currentValue(QStringLiteral("descricao")).toString();
    if (ui.confirmacao(arquivos_.execucao + QLatin1Char('"') + descricao + QStringLiteral("\"?"),
                       UiService::Resposta::Sim) != UiService::Resposta::Sim)
        return;
    // A cancelled dialog or an empty folder ends the run silently.
    const auto pasta = ui.selecionarPasta(arquivos_.pasta, DM1::Caminho);
    if (!pasta || pasta->isEmpty())
        return;
    // A refusal (-1) was shown by the run itself.
    const int falhas = FuncExportacao::ExecutaExportacao(arquivos_.grupo, currentId(), *pasta);
    // Zero or more failures go to the caller's resultado text.
    if (falhas >= 0)
        ui.informacao(arquivos_.resultado(falhas));
}

void ListaExportacao::done(int result) {
    // The window is closed first, and the menus are rebuilt afterwards.
    ListaTransferencia::done(result);
    // The main window's menus follow the definitions; a failure there does not keep this one open.
    try {
        WindowRegistry& janelas = WindowRegistry::instance();
        if (janelas.existe(QStringLiteral("Form1")))
            MenusExportacao::CarregaMenusExportacao(janelas.get<TForm1>(QStringLiteral("Form1")));
    } catch (const AppError&) {
    }
}
