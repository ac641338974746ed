#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// A list's statement read from one of its rows on, so that a list opened on a row deep in its order
// reads one screen instead of every row before it. The statement's select (without order) stands as a
// derived table; its order, followed by the id, decides which rows come before a row. Only orders of the
// select's own columns by name (ascending or descending) can be read so; for others valid() is false.
class ConsultaJanela {
public:
    ConsultaJanela(const QString& select, const QString& order, const QVariantList& params);

    bool valid() const { return valid_; }
    // The rows from the row with this id (the key row) on, in the list's order, in one statement that
    // reads the key row's values of the order itself: its first row is the key row, unless the id is not
    // in the list.
    QString fromId() const;
    QVariantList fromIdParams(qint64 id) const;
    // One row: the number of rows before the key row, given by its id and its values of the order's
    // columns as keyColumns() names them (their nulls shape the statement).
    QString before(const QVariantList& keyRow) const;
    QVariantList beforeParams(const QVariantList& keyRow) const;
    // The first `count` rows strictly between two rows, each given as key() reads a row (no `after`: from
    // the list's first row), in the list's order or reversed: rows are read by the values of a row held,
    // never by their place, which another terminal's insert or delete moves.
    QString between(const QVariantList* after, const QVariantList& before, bool reversed) const;
    QVariantList betweenParams(const QVariantList* after, const QVariantList& before, int count) const;
    // The columns of a key row, in key()'s order: the id, then the order's columns.
    QStringList keyColumns() const;

private:
    struct Item {
        QString column;
        bool descending;
    };
    struct Writing;

    // Writes the condition that the row of alias `t` comes before the key row (before) or not, the key
    // row's values (in keyColumns()'s order) bound.
    // `strict`: the key row itself is not among the rows after it.
    void condition(Writing& w, bool before, const QVariantList& keyRow, bool strict = false) const;
    static void bound(Writing& w, const QString& value, const QVariant& key, bool smaller);
    // The condition that the row of alias `t` is the key row or comes after it, the key row read by its id.
    void fromIdCondition(Writing& w, qint64 id) const;
    Writing fromIdWriting(qint64 id) const;
    Writing beforeWriting(const QVariantList& keyRow) const;
    Writing betweenWriting(const QVariantList* after, const QVariantList& before, bool reversed) const;
    QString orderBy(const QString& t, bool reversed = false) const;

    QString select_;
    QVariantList params_;
    QList<Item> items_;
    bool valid_ = false;
};
