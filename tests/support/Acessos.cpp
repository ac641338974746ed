/*
 * Test helpers for access rights: one rewrites a user's access rows from the module's catalogue,
 * and the other builds a modal handler that answers the password confirmation dialog.
 */
#include "tests/support/Acessos.h"

#include "core/data/Database.h"
#include "core/dialogs/FrmConfirmaSenha.h"

#include <QLineEdit>

void ConcedeTudo(Database& db, int idUsuario, const QString& modulo, bool concede) {
    // Removes the user's rows for every module, not only this one, so granting one module drops
    // rights to the others.
    db.exec(QStringLiteral("delete from niveis_acesso where idusuario = ?"), {idUsuario});
    if (concede)
        db.exec(QStringLiteral("insert into niveis_acesso (modulo, idusuario, idnivelacesso) select ?, ?, id "
                               "from tipo_nivel_acesso where modulo = ?"),
                {modulo, idUsuario, modulo});
}

ScriptedUiService::ModalHandler DigitaSenha(const QString& senha) {
    // Fills the dialog's Edit2 field and presses its confirm button directly; the dialog's own
    // result is what the scripted UI receives.
    return [senha](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(senha);
        static_cast<TFrmConfirmaSenha&>(dialog).Button1Click();
        return dialog.result();
    };
}
