/*
 * Registers the seven windows shared by the programs in the window registry, each under its own
 * name. nomes and registra must list the same names. A name that is only in nomes is skipped when
 * registering, and registra returns false for any name it does not know.
 */
#include "core/JanelasComuns.h"

#include "core/FrmData.h"
#include "core/FrmEvolucao.h"
#include "core/FrmExibeDados.h"
#include "core/FrmLoc.h"
#include "core/FrmLocReg.h"
#include "core/FrmPeriodo.h"
#include "core/FrmSobre.h"
#include "core/WindowRegistry.h"

namespace JanelasComuns {

QStringList nomes() {
    return {QStringLiteral("FrmEvolucao"), QStringLiteral("FrmPeriodo"),    QStringLiteral("FrmData"),
            QStringLiteral("FrmLoc"),      QStringLiteral("FrmExibeDados"), QStringLiteral("FrmSobre"),
            QStringLiteral("FrmLocReg")};
}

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

// The result of registra is ignored, so each name in nomes must be one that registra knows, or
// that window is silently left out.
void registraTodas(WindowRegistry& registro) {
    for (const QString& nome : nomes())
        registra(nome, registro);
}

} // namespace JanelasComuns

void registraJanelasComuns() {
    JanelasComuns::registraTodas(WindowRegistry::instance());
}
