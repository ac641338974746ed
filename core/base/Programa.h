#pragma once

#include <QString>
#include <functional>

class WindowRegistry;

// What sets one program of the suite apart at start-up; the start-up itself is shared.
struct Programa {
    QString modulo; // "MIREL": names the settings file, the error log and the module's rows
    QString titulo; // the application title, e.g. "MIREL - Controle de Almoxarifado"
    int maximoBarra = 50;
    // Defaults and keys of section Config that differ between the programs.
    bool exibeErros = false;
    bool leAlteraValorSaida = false;
    bool leGeraContaPagar = false;
    bool leDepreciacaoAutomatica = false;
    // Whether a date typed out of the likely range gets the "Valor improvável" warning.
    bool avisaDataImprovavel = true;
    // Registers the services that belong to no window (the report builder's menus, fixed reports and
    // preview), once, before any window is made. Empty for none.
    std::function<void()> registraServicos;
    // Registers the program's windows in the order they are created: "FrmEvolucao", "Form1", then the
    // rest of the form list. Each window joins the list here when it is built.
    std::function<void(WindowRegistry&)> registraJanelas;
    // The package intake at the end of the data module's creation (skipped when the application is
    // ending).
    std::function<void()> processaPacotes;
    // The program's own step after a successful login: run once the login window has closed and the
    // main window is enabled, before Cancelou is cleared. Empty for none.
    std::function<void()> aposLogin;
    // The program folder; empty for the folder of the program file.
    QString caminho;

    // The program folder, ending in "/".
    QString pasta() const;
};
