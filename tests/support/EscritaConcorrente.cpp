/*
 * Helpers for concurrency tests: one races a second connection's uncommitted write against a write
 * made here, the other commits one statement under the chosen kind of transaction.
 */
#include "tests/support/EscritaConcorrente.h"

#include "core/base/AppError.h"
#include "core/data/Database.h"
#include "core/data/LockingTransaction.h"
#include "core/data/Transaction.h"

#include <chrono>
#include <future>
#include <thread>

bool recusadaAoMesmoTempo(const ConnectionSettings& base, const QString& sql, const QVariantList& valores,
                          const std::function<void()>& este) {
    // Set once the other terminal's statement has run, or given its exception, so this thread
    // waits until that row is written but not committed.
    std::promise<void> gravou;
    std::future<void> escrita = gravou.get_future();
    std::thread terminal([&] {
        Database outro(QStringLiteral("terminal ao mesmo tempo"));
        outro.open(base);
        {
            LockingTransaction transacao(outro);
            try {
                transacao.exec(sql, valores);
            } catch (...) {
                // Told to this terminal, which then writes nothing.
                gravou.set_exception(std::current_exception());
                return;
            }
            gravou.set_value();
            // Long enough for this terminal's statement to run its checks and wait on the row.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            transacao.commit();
        }
        outro.close();
    });
    try {
        // Rethrows the other terminal's failure only after joining, since destroying a joinable
        // std::thread calls std::terminate.
        escrita.get();
    } catch (...) {
        terminal.join();
        throw;
    }
    bool recusada = false;
    try {
        este();
    } catch (const AppError&) {
        recusada = true;
    }
    // Joined after este, so the other terminal has committed and closed before the answer is
    // returned.
    terminal.join();
    return recusada;
}

void gravaIsolada(Database& db, bool leituraConfirmada, const QString& sql, const QVariantList& valores) {
    if (leituraConfirmada) {
        LockingTransaction transacao(db);
        transacao.exec(sql, valores);
        transacao.commit();
        return;
    }
    Transaction transacao(db);
    db.exec(sql, valores);
    transacao.commit();
}
