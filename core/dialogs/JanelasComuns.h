#pragma once

#include <QString>
#include <QStringList>

class WindowRegistry;

// The shared dialogs every program creates at start-up, each as one instance named after its class
// without the leading T: FrmEvolucao, FrmPeriodo, FrmData, FrmLoc, FrmExibeDados, FrmSobre, FrmLocReg.
// Callers then take them from the registry, e.g. registry.get<TFrmLoc>("FrmLoc").
namespace JanelasComuns {

// The names, in the order the programs create them.
QStringList nomes();
// Registers the dialog of that name; false for a name that is not one of nomes(). For start-up lists
// that put other windows between them.
bool registra(const QString& nome, WindowRegistry& registro);
// Registers them all, in the order of nomes().
void registraTodas(WindowRegistry& registro);

} // namespace JanelasComuns

// Registers them all with the program's registry.
void registraJanelasComuns();
