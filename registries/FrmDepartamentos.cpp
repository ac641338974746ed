/*
 * Lists the departments of the current institution from cdepartamentos and warns on show when none
 * is selected. It fills the institution and the next code into each new row. Deletion asks for the
 * password first, with No as the default answer.
 */
#include "registries/FrmDepartamentos.h"

#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/ui/UiService.h"
#include "core/windows/EditWindow.h"

#include <QShowEvent>

TFrmDepartamentos::TFrmDepartamentos(QWidget* parent)
    : ListWindow(QStringLiteral("FrmDepartamentos"), QStringLiteral("Departamentos"),
                 QStringLiteral("Departamentos"), parent) {
    setEditWindow(QStringLiteral("FrmCadDepartamento"));
    setColumns({{QStringLiteral("Código"), QStringLiteral("codigo"), 55},
                {QStringLiteral("Descrição"), QStringLiteral("descricao"), 250},
                {QStringLiteral("Responsável"), QStringLiteral("responsavel"), 200}});
    // The user's sort column is kept under OrdemDepartamentos, starting from codigo. query() gives
    // no sort of its own.
    setRememberedSort(QStringLiteral("OrdemDepartamentos"), QStringLiteral("codigo"));
    setCurrentIdTarget(DM1::IDDepartamento);
    setInstitutionBound(
        QStringLiteral("É necessário definir uma instituição ativa antes de fazer novos cadastros!"));
    Deletion deletion;
    deletion.question = QStringLiteral("Confirma a exclusão do departamento ");
    deletion.nameField = QStringLiteral("descricao");
    deletion.yesIsDefault = false;
    deletion.steps = Deletion::Steps::PasswordThenQuestion;
    deletion.removal = Deletion::Removal::Status;
    deletion.auditText = [](const QString& descricao) {
        return QStringLiteral("Excluiu departamento \"") + descricao + QLatin1Char('"');
    };
    deletion.auditBefore = false;
    setDeletion(deletion);
}

void TFrmDepartamentos::showEvent(QShowEvent* event) {
    // Only non-spontaneous shows raise the warning, so a restore does not repeat it. The warning
    // does not stop the window from opening.
    if (!event->spontaneous() && DM1::IDInstituicao == 0)
        UiService::instance().informacao(QStringLiteral(
            "ATENÇÃO: não foi selecionada uma instituição! Para exibição, cadastro, alteração ou "
            "exclusão de departamentos uma instituição deve ser selecionada!"));
    ListWindow::showEvent(event);
}

ListWindow::Query TFrmDepartamentos::query() const {
    return {
        QStringLiteral("select id, codigo, descricao, cnpj, idresponsavel, responsavel from cdepartamentos "
                       "where idinstituicao = ?"),
        {DM1::IDInstituicao},
        QString()};
}

// The new row is tied to the institution that is current when New runs.
void TFrmDepartamentos::newRowDefaults() {
    RecordEditor& editor = editWindow().editor();
    editor.setValue(QStringLiteral("idinstituicao"), DM1::IDInstituicao);
    // Codes of deleted departments may be handed out again.
    editor.setValue(QStringLiteral("codigo"),
                    Database::principal()
                        .scalar(QStringLiteral("select coalesce(max(codigo), 0) + 1 from departamentos where "
                                               "status = 1 and idinstituicao = ?"),
                                {DM1::IDInstituicao})
                        .toLongLong());
}
