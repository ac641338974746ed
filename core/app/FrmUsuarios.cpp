/*
 * Lists the users of the running module with their institution and edits them in the FrmCadUsuario
 * window. The constructor sets the columns, the deletion steps and the audit text; query supplies
 * the rows, filtered by DM1::Modulo; newRowDefaults seeds each new user.
 */
#include "core/app/FrmUsuarios.h"

#include "core/base/DM1.h"
#include "core/data/RecordEditor.h"
#include "core/windows/EditWindow.h"

TFrmUsuarios::TFrmUsuarios(QWidget* parent)
    : ListWindow(QStringLiteral("FrmUsuarios"), QStringLiteral("Usuários"), QStringLiteral("Usuarios"),
                 parent) {
    setEditWindow(QStringLiteral("FrmCadUsuario"));
    setColumns({{QStringLiteral("Nome"), QStringLiteral("NOME"), 250},
                {QStringLiteral("Login"), QStringLiteral("USUARIO"), 150},
                {QStringLiteral("Instituição"), QStringLiteral("INSTITUICAO"), 250}});
    setInstitutionBound(
        QStringLiteral("É necessário definir uma instituição ativa antes de fazer novos cadastros!"));
    Deletion deletion;
    deletion.question = QStringLiteral("Confirma a exclusão do usuário ");
    deletion.nameField = QStringLiteral("NOME");
    // The question's default answer is No, so a stray Enter keeps the user.
    deletion.yesIsDefault = false;
    deletion.steps = Deletion::Steps::PasswordThenQuestion;
    deletion.removal = Deletion::Removal::Delete;
    deletion.auditText = [](const QString& name) {
        return QStringLiteral("Excluiu usuário - Módulo: ") + DM1::Modulo + QStringLiteral(" - Usuário: ") +
               name;
    };
    deletion.auditBefore = true;
    setDeletion(deletion);
}

ListWindow::Query TFrmUsuarios::query() const {
    // The left join keeps users whose idinstituicao matches no institution, such as 0, which the
    // case turns into 'Todas'.
    return {QStringLiteral("select usuarios.id, usuarios.nome, usuarios.usuario, usuarios.idinstituicao, "
                           "(case when usuarios.idinstituicao = 0 then 'Todas' else instituicoes.razao end) "
                           "as instituicao from usuarios left join instituicoes on instituicoes.id = "
                           "usuarios.idinstituicao where usuarios.modulo = ?"),
            {DM1::Modulo},
            QStringLiteral("2")};
}

void TFrmUsuarios::newRowDefaults() {
    // A new user starts with institution 0, which the list shows as 'Todas'.
    editWindow().editor().setValue(QStringLiteral("idinstituicao"), 0);
}
