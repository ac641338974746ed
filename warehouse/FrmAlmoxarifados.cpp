/*
 * The stockroom list sets up its edit window, columns, current-id target, institution binding and
 * delete settings in the constructor, and ListWindow does the listing and deleting. query() lists
 * only the current institution's stockrooms when DM1::IDInstituicao is above 0, and all of them
 * otherwise, sorted by description. The delete command first refuses a stockroom that still holds
 * stock and otherwise hands over to ListWindow's delete.
 */
#include "warehouse/FrmAlmoxarifados.h"

#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/ui/UiService.h"

// %1 is filled with the stockroom's description.
const QString TFrmAlmoxarifados::PossuiEstoque =
    QStringLiteral("O almoxarifado \"%1\" possui itens em estoque e não pode ser excluído!");

TFrmAlmoxarifados::TFrmAlmoxarifados(QWidget* parent)
    : ListWindow(QStringLiteral("FrmAlmoxarifados"), QStringLiteral("Almoxarifados"),
                 QStringLiteral("Almoxarifados"), parent) {
    setEditWindow(QStringLiteral("FrmCadAlmoxarifado"));
    setColumns({{QStringLiteral("Almoxarifado"), QStringLiteral("descricao"), 200},
                {QStringLiteral("Departamento"), QStringLiteral("departamento"), 200},
                {QStringLiteral("Responsável"), QStringLiteral("responsavel"), 200},
                {QStringLiteral("Telefone"), QStringLiteral("telefone"), 100}});
    setCurrentIdTarget(DM1::IDAlmoxarifado);
    setInstitutionBound(
        QStringLiteral("Você deve selecionar uma instituição antes de cadastrar um novo almoxarifado!"));
    Deletion deletion;
    deletion.question = QStringLiteral("Confirma a exclusão do almoxarifado ");
    deletion.nameField = QStringLiteral("descricao");
    deletion.yesIsDefault = false;
    deletion.steps = Deletion::Steps::PasswordThenQuestion;
    deletion.removal = Deletion::Removal::Status;
    // The audit text receives the stockroom's description, taken from nameField.
    deletion.auditText = [](const QString& descricao) {
        return QStringLiteral("Excluiu almoxarifado \"") + descricao + QLatin1Char('"');
    };
    deletion.auditBefore = false;
    setDeletion(deletion);
}

ListWindow::Query TFrmAlmoxarifados::query() const {
    const QString select =
        QStringLiteral("select id, idinstituicao, instituicao, descricao, iddepartamento, "
                       "departamento, idresponsavel, responsavel, telefone from calmoxarifados");
    // An institution id of 0 or less lists the stockrooms of every institution.
    if (DM1::IDInstituicao > 0)
        return {select + QStringLiteral(" where idinstituicao = ?"),
                {DM1::IDInstituicao},
                QStringLiteral("descricao")};
    return {select, {}, QStringLiteral("descricao")};
}

// The stock check runs only when there is a row and the user has access. Without access, the base
// class's delete handles the refusal itself.
void TFrmAlmoxarifados::ToolButton3Click() {
    // Asked before the password and the question: the database would refuse the delete anyway.
    if (hasRows() && Acesso::TemAcesso(QStringLiteral("ToolButton3"), objectName()) &&
        Database::principal()
            .scalar(QStringLiteral(
                        "select first 1 1 from saldo_item where idalmoxarifado = ? and quantidade > 0"),
                    {currentId()})
            .isValid()) {
        // A valid result means at least one balance row of this stockroom has a quantity above 0.
        // Balances that are all 0 let the delete go ahead.
        UiService::instance().informacao(
            PossuiEstoque.arg(currentValue(QStringLiteral("descricao")).toString()));
        return;
    }
    ListWindow::ToolButton3Click();
}
