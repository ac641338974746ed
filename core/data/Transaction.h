#pragma once

class Database;

// A scope of work that commits all or nothing: rolled back unless commit() is called. Inside a
// transaction that is already open it joins that one, and the outer scope decides.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& db_;
    bool owner_;
    bool done_ = false;
};
