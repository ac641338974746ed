#pragma once

#include "core/base/AppError.h"

#include <QDateTime>
#include <QString>

class Database;
class LockingTransaction;

// Where a database alteration script stands in the database, by the SHA-256 of its file: the block it
// reached and how many statements of that block committed. The position is written in the transaction of
// each commit of the script's work, so that what committed is known with it, and every transaction of the
// script first takes the row and checks that it is still where this program left it: two programs taking
// the same script at once run each statement once, the one that finds the row moved goes on where the
// other left it. Once the script ran to its end its position goes; the row keeps which package took it
// there and when, so that the same package taken afterwards by another program runs nothing, while the
// script sent again in a new package runs again.
class RegistroScript {
public:
    struct Posicao {
        int bloco = 0;
        // Statements of the block that committed.
        int comandos = 0;
    };

    enum class Inicio { Novo, Retomado, JaExecutado };

    // Another program moved the script on (or ended it) since this one last looked.
    class OutroPrograma : public AppError {
    public:
        using AppError::AppError;
    };

    // digesto: the SHA-256 of the script file, pacote: that of its package (both in hex).
    RegistroScript(QString digesto, QString pacote);

    // Takes the script up, in a transaction of its own: a new run, a run cut off (resumed where it
    // stands), or the run this very package took to its end (concluido() says when).
    Inicio inicia(Database& db);
    Posicao posicao() const { return posicao_; }
    QDateTime concluido() const { return concluido_; }

    // First in each transaction of the script: holds the row, and raises OutroPrograma unless it stands
    // where this program left it.
    void confere(LockingTransaction& transacao) const;
    // Last before that transaction's commit.
    void grava(LockingTransaction& transacao, Posicao posicao) const;
    // Once it committed.
    void gravou(Posicao posicao) { posicao_ = posicao; }
    // After OutroPrograma: takes the position the other program left; false when the run ended.
    bool retoma(Database& db);
    // The script ran to its end; false when another program ended it first.
    bool conclui(Database& db);

private:
    QString digesto_;
    QString pacote_;
    int execucao_ = 0;
    Posicao posicao_;
    QDateTime concluido_;
};
