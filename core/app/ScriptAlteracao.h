#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A database alteration script as it travels in a package: an optional first line "PRIORIDADE n;" that
// says whether to wait for the other users, then blocks of SQL, each closed by a COMMIT statement. Empty
// lines and lines that begin with "/" are skipped; the rest is read by the SQL's own rules (quoted text,
// quoted names, comments, SET TERM), so COMMIT closes a block only as a statement of its own, never as a
// word inside text or a comment. What follows the last COMMIT never runs.
class ScriptAlteracao {
public:
    // "2": wait, and the user may not stop waiting; "1" or no such line: wait, and the user may stop;
    // any other value: do not wait.
    enum class Espera { Obrigatoria, Opcional, Nenhuma };

    struct Bloco {
        // Its text as the script has it, without the COMMIT that closes it: for the status line and to
        // tell a protected block.
        QString texto;
        // Its statements in order, each as the database takes it: a resumed block goes on after those
        // that committed.
        QStringList comandos;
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
    // Why the script cannot be read (a quoted text or a comment never closed); empty when it was.
    QString erro;
};
