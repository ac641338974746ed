#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A database alteration script as it travels in a package: an optional first line "PRIORIDADE n;" that
// says whether to wait for the other users, then blocks of SQL lines, each closed by a line that holds
// COMMIT. Empty lines and lines that begin with "/" are skipped; lines after the last COMMIT never run.
class ScriptAlteracao {
public:
    // "2": wait, and the user may not stop waiting; "1" or no such line: wait, and the user may stop;
    // any other value: do not wait.
    enum class Espera { Obrigatoria, Opcional, Nenhuma };

    struct Bloco {
        // Without its COMMIT.
        QString texto;
        // Drops, alters or recreates one of the database's protection triggers: runs only with the
        // installation's script password.
        bool protegido = false;
        // The index of the line that closed it, for the progress bar.
        int linha = 0;
    };

    static ScriptAlteracao le(const QStringList& linhas);

    Espera espera = Espera::Opcional;
    QList<Bloco> blocos;
    int linhas = 0;
};
