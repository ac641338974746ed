/*
 * Lists the current institution's routes with status 1, ordered by description, and edits them in
 * "FrmCadRota". Deletion asks one question with a default of Yes and then changes the route's
 * status instead of deleting its row. The status change takes the route out of this list, since
 * query() keeps only status 1.
 */
#include "fleet/FrmRotas.h"

#include "core/base/DM1.h"
#include "core/data/RecordEditor.h"
#include "core/windows/EditWindow.h"

TFrmRotas::TFrmRotas(QWidget* parent)
    : ListWindow(QStringLiteral("FrmRotas"), QStringLiteral("Rotas"), QString(), parent) {
    setEditWindow(QStringLiteral("FrmCadRota"));
    setColumns({{QStringLiteral("Descrição"), QStringLiteral("descricao"), 300},
                {QStringLiteral("Distância total (Km)"), QStringLiteral("distancia"), 120}});
    setInstitutionBound(
        QStringLiteral("É necessário definir uma instituição ativa antes de fazer novos cadastros!"));
    // With title sorting off, the order on "descricao" that query() fixes stays in place.
    setTitleSort(false);
    Deletion deletion;
    deletion.question = QStringLiteral("Confirma a exclusão da rota ");
    deletion.nameField = QStringLiteral("descricao");
    deletion.yesIsDefault = true;
    deletion.steps = Deletion::Steps::QuestionOnly;
    deletion.removal = Deletion::Removal::Status;
    deletion.auditText = [](const QString& descricao) {
        return QStringLiteral("Excluiu rota [") + descricao + QLatin1Char(']');
    };
    setDeletion(deletion);
}

ListWindow::Query TFrmRotas::query() const {
    return {
        QStringLiteral("select id, descricao, distancia from rotas where idinstituicao = ? and status = 1"),
        {DM1::IDInstituicao},
        QStringLiteral("descricao")};
}

void TFrmRotas::newRowDefaults() {
    // A new route belongs to the active institution, the same one that query() filters on.
    editWindow().editor().setValue(QStringLiteral("idinstituicao"), DM1::IDInstituicao);
}
