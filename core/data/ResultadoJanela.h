#pragma once

#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVariantList>

#include <functional>

// The rows of a list opened on a row deep in its order, as the result of a QSqlQuery for the grid's model:
// the rows from that row on come from one statement, read as the grid scrolls; the rows before it, once
// counted, are known to be there and read a page at a time when the grid shows them. A grid opened on the
// row reads one screen, wherever the row stands: until the rows before it are counted, the row is the
// list's first.
class ResultadoJanela : public QSqlResult {
public:
    // Reads `count` rows of the list from the row at `first` (from 0) on.
    using Page = std::function<QSqlQuery(int first, int count)>;

    // fromRow: the statement of the rows from the key row on, active; page: reads the rows before it. The
    // key row stands first.
    ResultadoJanela(const QSqlDriver* driver, QSqlQuery fromRow, Page page);
    // The same rows with the `before` rows before the key row in front of them: takes over what `first`
    // read (it is left empty, for its query to go).
    ResultadoJanela(ResultadoJanela& first, int before);

    // The number of rows before the key row; -1 when the key row is not in the list (no longer).
    int before() const { return before_; }
    QSqlRecord record() const override { return record_; }

protected:
    QVariant data(int column) override;
    bool isNull(int column) override;
    bool reset(const QString& sql) override;
    bool fetch(int row) override;
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override;
    int size() override { return -1; }
    int numRowsAffected() override { return -1; }

private:
    void start();
    // Reads the next row from the key row on; false after the last.
    bool next();
    const QVariantList& row(int index);

    QSqlQuery fromRow_;
    Page page_;
    QSqlRecord record_;
    int before_ = -1;
    QList<QVariantList> after_;
    QHash<int, QVariantList> beforeRows_;
    bool end_ = false;
};
