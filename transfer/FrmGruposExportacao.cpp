/*
 * Lists the running module's export groups and supplies ListaExportacao with the group package
 * texts and the ArquivosExportacao functions that write and read .gex packages. Running a group,
 * editing and deleting go through the base class with the texts given here. showEvent sets
 * ArquivosExportacao::RespostaGrupo to Nao every time the program shows the window, so each
 * opening starts from that answer.
 */
#include "transfer/FrmGruposExportacao.h"

#include "core/base/DM1.h"
#include "transfer/ArquivosExportacao.h"

#include <QShowEvent>

namespace {

ListaExportacao::Arquivos arquivos() {
    ListaExportacao::Arquivos a;
    // grupo true marks group packages, which carry the group together with its exports.
    a.grupo = true;
    a.extensao = QStringLiteral(".gex");
    a.tituloAbrir = QStringLiteral("Abrir arquivo de exportação de grupos");
    a.filtroAbrir = QStringLiteral("Arquivos de Exportação de Dados|*.zip");
    a.tituloSalvar = QStringLiteral("Salvar arquivo de exportação de grupos");
    a.filtroSalvar = QStringLiteral("Arquivos de Exportação de Dados|*.zip;*.gex");
    a.outroArquivo =
        QStringLiteral("O arquivo selecionado não se refere a um arquivo de grupo de exportações!");
    a.execucao = QStringLiteral("Confirma a execução do grupo de exportações ");
    a.pasta = QStringLiteral("Selecione a pasta de destino para os arquivos:");
    // Zero failures gives the success text; otherwise the count is shown, so 2 gives "Houveram 2
    // erro(s) ao gerar os arquivos!".
    a.resultado = [](int falhas) {
        return falhas == 0 ? QStringLiteral("Arquivos gerador com sucesso.")
                           : QStringLiteral("Houveram ") + QString::number(falhas) +
                                 QStringLiteral(" erro(s) ao gerar os arquivos!");
    };
    a.exporta = TFrmGruposExportacao::ExportaGrupo;
    a.importa = TFrmGruposExportacao::ImportarGrupo;
    return a;
}

} // namespace

TFrmGruposExportacao::TFrmGruposExportacao(QWidget* parent)
    : ListaExportacao(QStringLiteral("FrmGruposExportacao"), QStringLiteral("Grupos para exportação"),
                      arquivos(), parent) {
    setEditWindow(QStringLiteral("FrmCadGrupoExportacao"));
    setColumns({{QStringLiteral("Descrição"), QStringLiteral("descricao"), 725}});
    setTitleSort(false);
    resize(792, 446);
    Deletion deletion;
    deletion.question = QStringLiteral("Confirma a exclusão do grupo de exportações ");
    deletion.nameField = QStringLiteral("descricao");
    // No is the default answer when deleting a group.
    deletion.yesIsDefault = false;
    deletion.steps = Deletion::Steps::QuestionOnly;
    deletion.accessFirst = true;
    deletion.auditText = [](const QString& descricao) {
        return QStringLiteral("Excluiu grupo de exportações [") + descricao + QLatin1Char(']');
    };
    setDeletion(deletion);
}

bool TFrmGruposExportacao::ExportaGrupo(qint64 id, const QString& arquivo) {
    return ArquivosExportacao::ExportaGrupo(id, arquivo);
}

bool TFrmGruposExportacao::ImportarGrupo(const QString& pacote) {
    return ArquivosExportacao::ImportarGrupo(pacote);
}

ListWindow::Query TFrmGruposExportacao::query() const {
    return {QStringLiteral("select id, descricao, modulo from grupo_exportacao where modulo = ?"),
            {DM1::Modulo},
            QStringLiteral("descricao")};
}

void TFrmGruposExportacao::showEvent(QShowEvent* event) {
    // Spontaneous show events come from the window system, for example on restore; only a show
    // triggered by the program resets the answer.
    if (!event->spontaneous())
        ArquivosExportacao::RespostaGrupo = UiService::Resposta::Nao;
    ListaExportacao::showEvent(event);
}
