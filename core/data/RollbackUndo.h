#pragma once

#include <functional>

class Database;

// What the program took as stored inside the transaction under way on a connection (the driver's or one
// held by its own handle), put back as it was when that transaction is rolled back, forgotten when it
// commits. The transactions tell it when they end.
class RollbackUndo {
public:
    static void keep(const Database& db, std::function<void()> undo);
    // A rollback (or a refused commit) runs what was kept, the latest first.
    static void ended(const Database& db, bool committed);
};
