/*
 * Lists the positions of the current institution from ctipo_cargo and configures how they are
 * edited and deleted. The ListWindow base does the loading, editing and deletion from these
 * settings.
 */
#include "registries/FrmCargos.h"

#include "core/base/DM1.h"

TFrmCargos::TFrmCargos(QWidget* parent)
    : ListWindow(QStringLiteral("FrmCargos"), QStringLiteral("Cargos"), QStringLiteral("Cargos"), parent) {
    setEditWindow(QStringLiteral("FrmCadCargo"));
    setColumns({{QStringLiteral("Descrição"), QStringLiteral("descricao"), 250},
                {QStringLiteral("Nível salarial"), QStringLiteral("nivelsalarial"), 250}});
    setInstitutionBound(
        QStringLiteral("É necessário definir uma instituição ativa antes de fazer novos cadastros!"));
    // Title clicks do not re-sort, in line with the header's choice to keep the list in name
    // order.
    setTitleSort(false);
    Deletion deletion;
    deletion.question = QStringLiteral("Confirma a exclusão do cargo ");
    deletion.nameField = QStringLiteral("descricao");
    deletion.yesIsDefault = true;
    deletion.steps = Deletion::Steps::QuestionThenPassword;
    deletion.removal = Deletion::Removal::Delete;
    deletion.auditText = [](const QString& descricao) {
        return QStringLiteral("Excluiu tipo de cargo [") + descricao + QLatin1Char(']');
    };
    deletion.auditBefore = true;
    setDeletion(deletion);
}

// The rows follow whatever DM1::IDInstituicao holds when this query is built, ordered by
// descricao.
ListWindow::Query TFrmCargos::query() const {
    return {QStringLiteral("select * from ctipo_cargo where idinstituicao = ?"),
            {DM1::IDInstituicao},
            QStringLiteral("descricao")};
}
