#include "core/app/JanelasManutencao.h"

#include "core/app/EntradaPacotes.h"
#include "core/app/FrmAlteraBanco.h"
#include "core/app/FrmBackupRestaura.h"
#include "core/ui/WindowRegistry.h"

namespace JanelasManutencao {

void registra(WindowRegistry& janelas) {
    janelas.registra<TFrmBackupRestaura>(QStringLiteral("FrmBackupRestaura"));
    // A script that did not run to its end (the database out of reach) leaves its package for the next
    // start.
    EntradaPacotes::registraLeitor(QStringLiteral(".sql"), &TFrmAlteraBanco::AplicaPacote);
}

} // namespace JanelasManutencao
