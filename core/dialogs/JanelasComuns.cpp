/*
 * Maps each shared dialog's name to its class and registers it in a WindowRegistry. registraTodas
 * walks nomes and ignores registra's result. A name added to nomes without its branch in registra
 * is therefore skipped without notice, so the two lists are kept in step by hand.
 */
#include "core/dialogs/JanelasComuns.h"

#include "core/dialogs/FrmData.h"
#include "core/dialogs/FrmEvolucao.h"
#include "core/dialogs/FrmExibeDados.h"
#include "core/dialogs/FrmLoc.h"
#include "core/dialogs/FrmLocReg.h"
#include "core/dialogs/FrmPeriodo.h"
#include "core/dialogs/FrmSobre.h"
#include "core/ui/WindowRegistry.h"

namespace JanelasComuns {

QStringList nomes() {
    return {QStringLiteral("FrmEvolucao"), QStringLiteral("FrmPeriodo"),    QStringLiteral("FrmData"),
            QStringLiteral("FrmLoc"),      QStringLiteral("FrmExibeDados"), QStringLiteral("FrmSobre"),
            QStringLiteral("FrmLocReg")};
}

// Exact, case-sensitive comparison: "FrmLoc" registers TFrmLoc, while "frmloc" returns false and
// registers nothing.
bool registra(const QString& nome, WindowRegistry& registro) {
    if (nome == QStringLiteral("FrmEvolucao"))
        registro.registra<TFrmEvolucao>(nome);
    else if (nome == QStringLiteral("FrmPeriodo"))
        registro.registra<TFrmPeriodo>(nome);
    else if (nome == QStringLiteral("FrmData"))
        registro.registra<TFrmData>(nome);
    else if (nome == QStringLiteral("FrmLoc"))
        registro.registra<TFrmLoc>(nome);
    else if (nome == QStringLiteral("FrmExibeDados"))
        registro.registra<TFrmExibeDados>(nome);
    else if (nome == QStringLiteral("FrmSobre"))
        registro.registra<TFrmSobre>(nome);
    else if (nome == QStringLiteral("FrmLocReg"))
        registro.registra<TFrmLocReg>(nome);
    else
        return false;
    return true;
}

void registraTodas(WindowRegistry& registro) {
    for (const QString& nome : nomes())
        registra(nome, registro);
}

} // namespace JanelasComuns

// The same as registraTodas, on the program-wide registry instance.
void registraJanelasComuns() {
    JanelasComuns::registraTodas(WindowRegistry::instance());
}
