/*
 * Configures the list window for import definitions and runs one of them. The constructor gives
 * the transfer base class its package settings, names the editor window and the refusal message,
 * shows one description column, and sets a deletion rule that asks once, checks access first and
 * writes an audit line. The list shows only definitions of the running module, sorted by
 * description. Running a definition asks for confirmation, calls FuncImportacao::ExecutaImportacao
 * on the current id and reports either an error or the number of records.
 */
#include "transfer/FrmImportacoes.h"

#include "core/base/DM1.h"
#include "core/ui/UiService.h"
#include "transfer/ArquivosImportacao.h"
#include "transfer/FuncImportacao.h"

namespace {

// The package settings handed to ListaTransferencia; its export and import callbacks are this
// class's static wrappers, which forward to ArquivosImportacao.
ListaTransferencia::Arquivos arquivos() {
    ListaTransferencia::Arquivos a;
    a.extensao = QStringLiteral(".imp");
    a.tituloAbrir = QStringLiteral("Abrir arquivo de importação de dados");
    a.filtroAbrir = QStringLiteral("Arquivos de Importação de Dados|*.zip");
    a.tituloSalvar = QStringLiteral("Salvar arquivo de importação de dados");
    a.filtroSalvar = QStringLiteral("Arquivos de Importação de Dados|*.imp;*.zip");
    a.outroArquivo = QStringLiteral("O arquivo selecionado não se refere a um arquivo de importações!");
    a.falhaSalvar = QStringLiteral("Houve uma falha ao salvar o arquivo de importação de dados!");
    a.itemAbrir = QStringLiteral("Abrirarquivodeimportaodedados1");
    a.itemSalvar = QStringLiteral("Salvar1");
    a.exporta = TFrmImportacoes::Exportaimportacao;
    a.importa = TFrmImportacoes::ImportarImportacao;
    return a;
}

} // namespace

TFrmImportacoes::TFrmImportacoes(QWidget* parent)
    : ListaTransferencia(QStringLiteral("FrmImportacoes"), QStringLiteral("Importação de dados"), arquivos(),
                         parent) {
    setEditWindow(QStringLiteral("FrmCadImportacao"));
    setRefusal(Acesso::SemAcessoNivel);
    setColumns({{QStringLiteral("Descrição"), QStringLiteral("descricao"), 500}});
    setTitleSort(false);
    // Deletion asks only the question, with Yes as the default, and checks access before asking;
    // the audit line is built from the row's descricao field.
    Deletion deletion;
    deletion.question = QStringLiteral("Confirma a exclusão da importação ");
    deletion.nameField = QStringLiteral("descricao");
    deletion.yesIsDefault = true;
    deletion.steps = Deletion::Steps::QuestionOnly;
    deletion.accessFirst = true;
    deletion.auditText = [](const QString& descricao) {
        return QStringLiteral("Excluiu importação de dados [") + descricao + QLatin1Char(']');
    };
    setDeletion(deletion);
}

bool TFrmImportacoes::Exportaimportacao(qint64 id, const QString& arquivo) {
    return ArquivosImportacao::ExportaImportacao(id, arquivo);
}

bool TFrmImportacoes::ImportarImportacao(const QString& pacote) {
    return ArquivosImportacao::ImportarImportacao(pacote);
}

// The module is bound as a parameter rather than pasted into the text; the third element names the
// field the list is ordered by.
ListWindow::Query TFrmImportacoes::query() const {
    return {QStringLiteral("select id, descricao, modulo from importacoes where modulo = ?"),
            {DM1::Modulo},
            QStringLiteral("descricao")};
}

// Returns without a message on an empty list or on any answer other than Yes.
void TFrmImportacoes::ToolButton4Click() {
    if (!hasRows())
        return;
    UiService& ui = UiService::instance();
    if (ui.confirmacao(QStringLiteral("Confirma a execução da importação \"") +
                           currentValue(QStringLiteral("descricao")).toString() + QStringLiteral("\"?"),
                       UiService::Resposta::Sim) != UiService::Resposta::Sim)
        return;
    const int registros = FuncImportacao::ExecutaImportacao(currentId());
    // Only a negative count is treated as failure; a run that touched nothing is still reported as
    // a success with 0 records.
    if (registros < 0) {
        ui.informacao(QStringLiteral("Erro ao executa a importação"));
        return;
    }
    ui.informacao(QStringLiteral("Importação executada com sucesso.\r\n\r\n") + QString::number(registros) +
                  QStringLiteral(" registros foram importados, alterados ou excluídos."));
}
