/*
 * Lists the running module's export definitions and supplies the export-specific parts to
 * ListaExportacao: the package file texts and filters, the result message, and two static
 * functions that write and read packages through ArquivosExportacao. Rows come from exportacoes
 * with a computed tipoarquivo label, and new rows start as type 0. Deletion asks a single
 * question, with Sim as the default.
 */
#include "transfer/FrmExportacao.h"

#include "core/base/DM1.h"
#include "core/data/RecordEditor.h"
#include "core/windows/EditWindow.h"
#include "transfer/ArquivosExportacao.h"

namespace {

ListaExportacao::Arquivos arquivos() {
    ListaExportacao::Arquivos a;
    // grupo false marks single-export packages, as opposed to group packages.
    a.grupo = false;
    a.extensao = QStringLiteral(".exp");
    a.tituloAbrir = QStringLiteral("Abrir arquivo de exportação de dados");
    a.filtroAbrir = QStringLiteral("Arquivos de Exportação de Dados|*.zip");
    a.tituloSalvar = QStringLiteral("Salvar arquivo de exportação de dados");
    a.filtroSalvar = QStringLiteral("Arquivos de Exportação de Dados|*.exp;*.zip");
    a.outroArquivo = QStringLiteral("O arquivo selecionado não se refere a um arquivo de exportações!");
    a.execucao = QStringLiteral("Confirma a execução da exportação ");
    a.pasta = QStringLiteral("Selecione a pasta de destino do arquivo:");
    // Any failure count above 0 gives the error text; 0 gives the success text.
    a.resultado = [](int falhas) {
        return falhas > 0 ? QStringLiteral("Houve um erro ao gerar o(s) arquivo(s)!")
                          : QStringLiteral("Arquivo(s) gerado(s) com sucesso.");
    };
    a.exporta = TFrmExportacao::ExportaExportacao;
    a.importa = TFrmExportacao::ImportarExportacao;
    return a;
}

} // namespace

TFrmExportacao::TFrmExportacao(QWidget* parent)
    : ListaExportacao(QStringLiteral("FrmExportacao"), QStringLiteral("Exportação de dados"), arquivos(),
                      parent) {
    setEditWindow(QStringLiteral("FrmCadExportacao"));
    setColumns({{QStringLiteral("Descrição"), QStringLiteral("descricao"), 350},
                {QStringLiteral("Arquivo"), QStringLiteral("nomearquivo"), 150},
                {QStringLiteral("Tipo"), QStringLiteral("tipoarquivo"), 60}});
    setTitleSort(false);
    Deletion deletion;
    deletion.question = QStringLiteral("Confirma a exclusão da exportação de dados ");
    deletion.nameField = QStringLiteral("descricao");
    deletion.yesIsDefault = true;
    deletion.steps = Deletion::Steps::QuestionOnly;
    deletion.accessFirst = true;
    // Receives the value of nameField; a description "Vendas" gives "Excluiu exportação de dados
    // [Vendas]".
    deletion.auditText = [](const QString& descricao) {
        return QStringLiteral("Excluiu exportação de dados [") + descricao + QLatin1Char(']');
    };
    setDeletion(deletion);
}

bool TFrmExportacao::ExportaExportacao(qint64 id, const QString& arquivo) {
    return ArquivosExportacao::ExportaExportacao(id, arquivo);
}

bool TFrmExportacao::ImportarExportacao(const QString& pacote) {
    return ArquivosExportacao::ImportarExportacao(pacote);
}

ListWindow::Query TFrmExportacao::query() const {
    // The XML data packet shows as "XML", the XML rows file (3) by the editor's label.
    return {QStringLiteral(
                "select exportacoes.*, cast((case idtipoarquivo when 0 then 'XML' when 1 then 'TXT' when 2 "
                "then 'CSV' when 3 then 'XML (UTF-8)' end) as varchar(11)) as tipoarquivo from exportacoes "
                "where modulo = ?"),
            {DM1::Modulo},
            QStringLiteral("descricao")};
}

void TFrmExportacao::newRowDefaults() {
    // Base defaults first, then the file type is set to 0, the XML data packet.
    ListaExportacao::newRowDefaults();
    editWindow().editor().setValue(QStringLiteral("idtipoarquivo"), 0);
}
