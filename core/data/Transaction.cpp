#include "core/data/Transaction.h"

#include "core/data/Database.h"

Transaction::Transaction(Database& db) : db_(db), owner_(!db.inTransaction()) {
    if (owner_)
        db_.beginTransaction();
}

Transaction::~Transaction() {
    if (owner_ && !done_) {
        try {
            db_.rollback();
        } catch (...) {
            // the connection may be gone; there is nothing left to undo then
        }
    }
}

void Transaction::commit() {
    if (owner_ && !done_)
        db_.commit();
    done_ = true;
}
