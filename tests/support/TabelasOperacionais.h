#pragma once

#include <QList>
#include <QStringList>

struct Programa;

// One command of the main window's "Tabelas operacionais" menu, as the program must carry it.
struct ComandoTabela {
    QString item;             // the menu item's name ("Gruposdeitens1")
    QString texto;            // its caption
    bool verificaAcesso;      // asks for the user's access level first
    QString janela;           // the window it shows ("FrmCoringa", "FrmCargos")
    QString titulo;           // that window's caption once shown
    QString tabela;           // the code table the list shows; empty for other windows
    QString exigeInstituicao; // the refusal while no institution is current; empty when none is needed
    QString pergunta;         // a question (No preselected) before the window opens; empty when none

    // The two commands every program carries first.
    static ComandoTabela cargos();
    static ComandoTabela gruposItens();
};

// Builds the program's windows on a fresh database with a logged-in user and runs each command with and
// without the user's access level (and without a current institution where one is needed); a command
// whose window the program does not have yet must stay off. Answers how
// the commands differ from what they must do, one line each, empty when they do it all; the commands
// must be the submenu's items, in order.
QStringList ProblemasTabelasOperacionais(const Programa& programa, const QList<ComandoTabela>& comandos);
