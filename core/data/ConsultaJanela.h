#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// A list's statement read from one of its rows on, so that a list opened on a row deep in its order
// reads one screen instead of every row before it. The statement's select (without order) stands as a
// derived table; its order, followed by the id, decides which rows come before a row. Only orders of the
// select's own columns by name (ascending or descending) can be read so; for others valid() is false.
class ConsultaJanela {
public:
    ConsultaJanela(const QString& select, const QString& order, const QVariantList& params);

    bool valid() const { return valid_; }
    // The rows from the row with this id on, in the list's order, with one more column at the end: the
    // number of rows before that row. No row when the id is not in the list.
    QString fromRow() const;
    QVariantList fromRowParams(qint64 id) const;
    // `count` rows from the row at `first` (from 0) on, in the same order.
    QString page() const;
    QVariantList pageParams(int first, int count) const;

private:
    struct Item {
        QString column;
        bool descending;
    };
    struct Writing;

    // Writes the condition that the row of alias `t` comes before the key row, whose values are the
    // columns of alias `k` (before), or not.
    void condition(Writing& w, const QString& t, const QString& k, bool before, qint64 id) const;
    // The statement from the key row on, with its values.
    Writing writing(qint64 id) const;
    QString orderBy(const QString& t) const;

    QString select_;
    QVariantList params_;
    QList<Item> items_;
    bool valid_ = false;
};
