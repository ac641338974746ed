#include "transfer/ListaExportacao.h"

#include "core/app/Form1.h"
#include "core/app/Pacotes.h"
#include "core/base/DM1.h"
#include "core/data/RecordEditor.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"
#include "core/windows/EditWindow.h"
#include "transfer/FuncExportacao.h"
#include "transfer/MenusExportacao.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

ListaExportacao::ListaExportacao(const QString& name, const QString& caption, Arquivos arquivos,
                                 QWidget* parent)
    : ListWindow(name, caption, QString(), parent), arquivos_(std::move(arquivos)) {
    setRefusal(Acesso::SemSuporteNivel);
    ToolButton4 = addButton(
        QStringLiteral("ToolButton4"), QStringLiteral("Executar [F4]"), Qt::Key_F4,
        [this] { ToolButton4Click(); }, Icones::Icone::Selecionar);
    ToolButton8 = addButton(
        QStringLiteral("ToolButton8"), QStringLiteral("Abrir [F5]"), Qt::Key_F5,
        [this] { ToolButton8Click(); }, Icones::Icone::Importar);
    ToolButton9 = addButton(
        QStringLiteral("ToolButton9"), QStringLiteral("Salvar [F6]"), Qt::Key_F6,
        [this] { ToolButton9Click(); }, Icones::Icone::Gravar);
    QMenu* ferramentas = MainMenu1->addMenu(QStringLiteral("Ferramentas"));
    Importar1 = ferramentas->addAction(arquivos_.tituloAbrir, this, [this] { ToolButton8Click(); });
    Importar1->setObjectName(QStringLiteral("Importar1"));
    Exportar1 = ferramentas->addAction(arquivos_.tituloSalvar, this, [this] { ToolButton9Click(); });
    Exportar1->setObjectName(QStringLiteral("Exportar1"));
}

void ListaExportacao::newRowDefaults() {
    editWindow().editor().setValue(QStringLiteral("modulo"), DM1::Modulo);
}

void ListaExportacao::ToolButton4Click() {
    if (!hasRows())
        return;
    UiService& ui = UiService::instance();
    const QString descricao = currentValue(QStringLiteral("descricao")).toString();
    if (ui.confirmacao(arquivos_.execucao + QLatin1Char('"') + descricao + QStringLiteral("\"?"),
                       UiService::Resposta::Sim) != UiService::Resposta::Sim)
        return;
    const auto pasta = ui.selecionarPasta(arquivos_.pasta, DM1::Caminho);
    if (!pasta || pasta->isEmpty())
        return;
    // A refusal (-1) was shown by the run itself.
    const int falhas = FuncExportacao::ExecutaExportacao(arquivos_.grupo, currentId(), *pasta);
    if (falhas >= 0)
        ui.informacao(arquivos_.resultado(falhas));
}

void ListaExportacao::ToolButton8Click() {
    UiService& ui = UiService::instance();
    const auto pacote = ui.abrirArquivo(arquivos_.tituloAbrir, arquivos_.filtroAbrir, DM1::Caminho);
    if (!pacote || pacote->isEmpty())
        return;
    if (!Pacotes::PrimeiroArquivoZip(*pacote).endsWith(arquivos_.extensao)) {
        ui.informacao(arquivos_.outroArquivo);
        return;
    }
    if (!arquivos_.importa(*pacote)) {
        ui.informacao(QStringLiteral("Houve uma falha ao importar o arquivo!"));
        return;
    }
    refresh(currentId());
    ui.informacao(QStringLiteral("Arquivo importado com sucesso."));
}

void ListaExportacao::ToolButton9Click() {
    if (!hasRows())
        return;
    UiService& ui = UiService::instance();
    // A "/" would name a folder.
    const QString nome =
        currentValue(QStringLiteral("descricao")).toString().remove(QLatin1Char('/')) + arquivos_.extensao;
    const auto arquivo = ui.salvarArquivo(arquivos_.tituloSalvar, arquivos_.filtroSalvar, DM1::Caminho, nome);
    if (!arquivo || arquivo->isEmpty())
        return;
    ui.informacao(arquivos_.exporta(currentId(), *arquivo)
                      ? QStringLiteral("Arquivo salvo com sucesso.")
                      : QStringLiteral("Houve uma falha ao salvar o arquivo de exportação de dados!"));
}

void ListaExportacao::done(int result) {
    ListWindow::done(result);
    // The main window's menus follow the definitions; a failure there does not keep this one open.
    try {
        WindowRegistry& janelas = WindowRegistry::instance();
        if (janelas.existe(QStringLiteral("Form1")))
            MenusExportacao::CarregaMenusExportacao(janelas.get<TForm1>(QStringLiteral("Form1")));
    } catch (const AppError&) {
    }
}
