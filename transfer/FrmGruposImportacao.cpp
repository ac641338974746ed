/*
 * Lists the running module's import groups on ListaTransferencia, with the group package texts,
 * the toolbar and menu object names, and the ArquivosImportacao functions that write and read .gim
 * packages. Running a group asks for confirmation, checks access, then runs each import of the
 * group in item order through FuncImportacao and adds up the rows they affected. showEvent sets
 * ArquivosImportacao::RespostaGrupo to Nao every time the program shows the window.
 */
#include "transfer/FrmGruposImportacao.h"

#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/ui/UiService.h"
#include "transfer/ArquivosImportacao.h"
#include "transfer/FuncImportacao.h"

#include <QShowEvent>
#include <QSqlQuery>

namespace {

ListaTransferencia::Arquivos arquivos() {
    ListaTransferencia::Arquivos a;
    a.extensao = QStringLiteral(".gim");
    a.tituloAbrir = QStringLiteral("Abrir arquivo de Grupo de importação de dados");
    a.filtroAbrir = QStringLiteral("Arquivos de Grupo de Importação de Dados|*.zip");
    a.tituloSalvar = QStringLiteral("Salvar arquivo de grupo de importação de dados");
    a.filtroSalvar = QStringLiteral("Arquivos de Grupo de Importação de Dados|*.zip;*.gim");
    a.menuAbrir = QStringLiteral("Abrir arquivo de grupo de importação");
    a.menuSalvar = QStringLiteral("Salvar arquivo de grupo de importação");
    a.outroArquivo = QStringLiteral("O arquivo selecionado não se refere a um arquivo de grupo importações!");
    a.falhaSalvar = QStringLiteral("Houve uma falha ao salvar o arquivo de importação de dados!");
    // Object names for the open and save tool buttons and menu items, passed to the base class
    // along with their texts.
    a.botaoAbrir = QStringLiteral("ToolButton7");
    a.botaoSalvar = QStringLiteral("ToolButton8");
    a.itemAbrir = QStringLiteral("Abrirarquivodegrupodeimportao1");
    a.itemSalvar = QStringLiteral("Salvararquivodegrupodeimportao1");
    a.executar = QStringLiteral("  Executar [F4]  ");
    a.exporta = TFrmGruposImportacao::ExportaGrupo;
    a.importa = TFrmGruposImportacao::ImportarGrupo;
    return a;
}

} // namespace

TFrmGruposImportacao::TFrmGruposImportacao(QWidget* parent)
    : ListaTransferencia(QStringLiteral("FrmGruposImportacao"),
                         QStringLiteral("Grupos para importação de dados"), arquivos(), parent) {
    setEditWindow(QStringLiteral("FrmCadGrupoImportacao"));
    setRefusal(Acesso::SemAcessoNivel);
    setColumns({{QStringLiteral("Descrição"), QStringLiteral("descricao"), 500}});
    setTitleSort(false);
    resize(792, 446);
    Deletion deletion;
    deletion.question = QStringLiteral("Confirma a exclusão do grupo de importações ");
    deletion.nameField = QStringLiteral("descricao");
    deletion.yesIsDefault = false;
    deletion.steps = Deletion::Steps::QuestionOnly;
    deletion.accessFirst = true;
    deletion.auditText = [](const QString& descricao) {
        return QStringLiteral("Excluiu grupo de importações [") + descricao + QLatin1Char(']');
    };
    setDeletion(deletion);
}

bool TFrmGruposImportacao::ExportaGrupo(qint64 id, const QString& arquivo) {
    return ArquivosImportacao::ExportaGrupo(id, arquivo);
}

bool TFrmGruposImportacao::ImportarGrupo(const QString& pacote) {
    return ArquivosImportacao::ImportarGrupo(pacote);
}

ListWindow::Query TFrmGruposImportacao::query() const {
    return {QStringLiteral("select id, descricao, modulo from grupo_importacao where modulo = ?"),
            {DM1::Modulo},
            QStringLiteral("descricao")};
}

void TFrmGruposImportacao::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        ArquivosImportacao::RespostaGrupo = UiService::Resposta::Nao;
    ListaTransferencia::showEvent(event);
}

void TFrmGruposImportacao::ToolButton4Click() {
    // With no rows there is no current group, so nothing runs.
    if (!hasRows())
        return;
    UiService& ui = UiService::instance();
    if (ui.confirmacao(QStringLiteral("Confirma a execução do grupo de importações \"") +
                           currentValue(QStringLiteral("descricao")).toString() + QStringLiteral("\"?"),
                       UiService::Resposta::Sim) != UiService::Resposta::Sim)
        return;
    // Access is checked after the confirmation, so a user without access still sees the question
    // before the refusal message.
    if (!Acesso::TemAcesso(QStringLiteral("Form1"), QStringLiteral("Form1_Importacao_Exportacao"))) {
        ui.informacao(Acesso::SemAcessoNivel);
        return;
    }
    QList<std::pair<qint64, QString>> itens;
    // The left join keeps items whose import row is missing; their description comes back null,
    // and their id is still run.
    QSqlQuery q = Database::principal().exec(
        QStringLiteral(
            "select idimportacao, descricao from itens_grupo_importacao left join importacoes on "
            "importacoes.id = itens_grupo_importacao.idimportacao where idgrupo = ? order by ordem"),
        {currentId()});
    // All items are read into a list before any import runs.
    while (q.next())
        itens.append({q.value(0).toLongLong(), q.value(1).toString()});
    int total = 0;
    for (const auto& [id, descricao] : itens) {
        // -1 marks a failed import, which is reported and left out of the total. Example: counts
        // 10, -1 and 5 give one error message and a total of 15.
        const int registros = FuncImportacao::ExecutaImportacao(id);
        if (registros == -1)
            ui.informacao(QStringLiteral("Erro ao importar \"") + descricao + QLatin1Char('!'));
        else
            total += registros;
    }
    // The total is shown even when the group has no items or every import failed; in both cases it
    // is 0.
    ui.informacao(QString::number(total) +
                  QStringLiteral(" registros foram importados, alterados ou excluídos."));
}
