#pragma once

#include <memory>
#include <optional>
#include <utility>

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

class Database;

// Edits one row of one table: opened empty for a new row or by id for a change, it keeps the original
// and the current values, and its post writes only the columns the program assigned (new row) or
// changed (existing row), with bound parameters. A new row's id comes back from its own insert.
// NUMERIC columns with decimal places hold Decimals, read and written exactly; the database rounds a
// value with more places than its column half away from zero.
class RecordEditor {
public:
    enum class State { Inactive, Browse, Insert, Edit };

    // Only the columns named are read and written (all of them when none are named): a row that keeps
    // a large file in one column need not carry it around. ID must be among them.
    RecordEditor(Database& db, QString table, QStringList columns = {});

    const QString& table() const { return table_; }
    // Points the editor at another table (a window that edits whichever table its caller names); it
    // then holds no row.
    void setTable(const QString& table);
    State state() const { return state_; }
    bool isInsert() const { return state_ == State::Insert; }
    bool isEdit() const { return state_ == State::Edit; }

    // A new row: every column null until assigned.
    void openEmpty();
    // The row with this id in browse state; false when it does not exist.
    bool openById(qint64 id);
    // Browse -> edit (assigning a value does it too).
    void edit();
    void cancel();
    // Deletes the stored row the editor is on; afterwards it holds no row.
    void remove();
    // Writes the row and takes it back as stored (defaults and triggers fill columns); returns its id.
    // Inside a transaction that is under way the row stands as stored for the rest of it (rows that go
    // with it take its id), and a rollback puts the editor back as it was before the post, with every
    // value assigned and no id of an insert that is gone.
    // A text longer than its column is refused with the system's message (AppError), before the
    // database is asked.
    qint64 post();
    // What a text longer than its column is told.
    static QString tooLong(qsizetype length, int most);

    qint64 id() const;
    bool hasColumn(const QString& column) const;
    QStringList columns() const;
    QVariant value(const QString& column) const;
    QVariant originalValue(const QString& column) const;
    // A NUMERIC column with decimal places takes a Decimal, an integer, a double (the number it was
    // written as: 1.005) or text in the database's form ("1.005"); anything else raises AppError.
    void setValue(const QString& column, const QVariant& value);
    // The most characters a text column holds, -1 for other columns.
    int length(const QString& column) const;
    // The least and the most a whole-number column (SMALLINT, INTEGER, BIGINT) holds; none for others.
    std::optional<std::pair<qint64, qint64>> integerRange(const QString& column) const;
    // Decimal places of a NUMERIC column, -1 for other columns (also for a NUMERIC without places,
    // which holds whole numbers).
    int scale(const QString& column) const;
    // Columns whose value differs from the one read (edit) or that were assigned (insert), in table order.
    QStringList changedColumns() const;

private:
    static QString checkedName(const QString& table);
    int indexOf(const QString& column) const;
    int scaleAt(int index) const;
    bool differs(int index) const;
    void checkLengths() const;
    void load(const QSqlQuery& row);
    void ensureLayout();
    QString returningAll() const;
    // The insert or update that writes the columns marked in the shape and returns the stored row.
    QString statementText(const QByteArray& shape, bool kept) const;
    int idIndex() const;
    [[noreturn]] void missingColumn(const QString& column) const;
    // Inside a transaction under way, what the post is about to change, to be put back on its rollback.
    void keepForRollback();
    QSqlQuery& statement(const QString& sql);

    Database& db_;
    QString table_;
    QStringList onlyColumns_;
    QSqlRecord layout_;
    // Learnt with the layout: what each save asks for per column, without copying its field each time.
    QStringList names_;
    QList<int> scales_;
    QHash<QString, int> positions_;
    QString selectList_;
    QVariantList original_;
    QVariantList current_;
    QSet<int> assigned_;
    State state_ = State::Inactive;
    // Prepared once, run again for every row that writes the same columns.
    QHash<QString, QSqlQuery> statements_;
    // The statement's text by the columns written (one byte a column, the path and kind last).
    QHash<QByteArray, QString> texts_;
    int generation_ = -1;
    // Gone with the editor: a transaction that ends after it leaves it alone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
