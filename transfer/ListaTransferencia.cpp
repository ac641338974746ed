/*
 * The shared frame of the transfer lists. It adds the Executar, Abrir and Salvar buttons and the
 * Ferramentas items, and sends Abrir and Salvar to the importa and exporta callbacks that the
 * subclass passes in Arquivos. Executar is left to the subclass.
 */
#include "transfer/ListaTransferencia.h"

#include "core/app/Pacotes.h"
#include "core/base/DM1.h"
#include "core/data/RecordEditor.h"
#include "core/ui/UiService.h"
#include "core/windows/EditWindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

ListaTransferencia::ListaTransferencia(const QString& name, const QString& caption, Arquivos arquivos,
                                       QWidget* parent)
    : ListWindow(name, caption, QString(), parent), arquivos_(std::move(arquivos)) {
    // ToolButton4 keeps a fixed object name with a configurable caption. The Abrir and Salvar
    // buttons are the reverse: the name comes from Arquivos and the caption is fixed.
    ToolButton4 = addButton(
        QStringLiteral("ToolButton4"), arquivos_.executar, Qt::Key_F4, [this] { ToolButton4Click(); },
        Icones::Icone::Selecionar);
    BotaoAbrir = addButton(
        arquivos_.botaoAbrir, QStringLiteral("Abrir [F5]"), Qt::Key_F5, [this] { AbrirClick(); },
        Icones::Icone::Importar);
    BotaoSalvar = addButton(
        arquivos_.botaoSalvar, QStringLiteral("Salvar [F6]"), Qt::Key_F6, [this] { SalvarClick(); },
        Icones::Icone::Gravar);
    QMenu* ferramentas = MainMenu1->addMenu(QStringLiteral("Ferramentas"));
    // The menu text falls back to the dialog title when menuAbrir is empty. The same holds for
    // Salvar below.
    ItemAbrir =
        ferramentas->addAction(arquivos_.menuAbrir.isEmpty() ? arquivos_.tituloAbrir : arquivos_.menuAbrir,
                               this, [this] { AbrirClick(); });
    ItemAbrir->setObjectName(arquivos_.itemAbrir);
    ItemSalvar =
        ferramentas->addAction(arquivos_.menuSalvar.isEmpty() ? arquivos_.tituloSalvar : arquivos_.menuSalvar,
                               this, [this] { SalvarClick(); });
    ItemSalvar->setObjectName(arquivos_.itemSalvar);
}

void ListaTransferencia::newRowDefaults() {
    // New rows belong to the running program's module, which is the value the export menus filter
    // on.
    editWindow().editor().setValue(QStringLiteral("modulo"), DM1::Modulo);
}

void ListaTransferencia::AbrirClick() {
    UiService& ui = UiService::instance();
    const auto pacote = ui.abrirArquivo(arquivos_.tituloAbrir, arquivos_.filtroAbrir, DM1::Caminho);
    if (!pacote || pacote->isEmpty())
        return;
    // Only the first file in the package is checked. It must end with this list's extension, such
    // as ".exp".
    if (!Pacotes::PrimeiroArquivoZip(*pacote).endsWith(arquivos_.extensao)) {
        ui.informacao(arquivos_.outroArquivo);
        return;
    }
    if (!arquivos_.importa(*pacote)) {
        ui.informacao(QStringLiteral("Houve uma falha ao importar o arquivo!"));
        return;
    }
    // The list is reloaded with the current row kept selected.
    refresh(currentId());
    ui.informacao(QStringLiteral("Arquivo importado com sucesso."));
}

void ListaTransferencia::SalvarClick() {
    if (!hasRows())
        return;
    UiService& ui = UiService::instance();
    // A "/" would name a folder.
    const QString nome =
        currentValue(QStringLiteral("descricao")).toString().remove(QLatin1Char('/')) + arquivos_.extensao;
    const auto arquivo = ui.salvarArquivo(arquivos_.tituloSalvar, arquivos_.filtroSalvar, DM1::Caminho, nome);
    if (!arquivo || arquivo->isEmpty())
        return;
    // falhaSalvar is shown when exporta returns false.
    ui.informacao(arquivos_.exporta(currentId(), *arquivo) ? QStringLiteral("Arquivo salvo com sucesso.")
                                                           : arquivos_.falhaSalvar);
}
