#pragma once

#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QStringList>
#include <QVariantList>

#include <functional>

// The rows of a list opened on a row deep in its order, as the result of a QSqlQuery for the grid's model:
// the rows from that row on come from one statement, read as the grid scrolls; the rows before it, once
// counted, are known to be there and read when the grid shows them. A grid opened on the row reads one
// screen, wherever the row stands: until the rows before it are counted, the row is the list's first.
//
// The rows before the key row are read by the values of a row already read, never by their place: going
// up from the key row (the order reversed) and down from the list's first row, each step starting after
// the last row its side read and stopping at the other side's. Another terminal's insert or delete above
// the key row then neither hides a row nor shows one twice; the count only places them, and once the two
// sides meet the exact number is known (miscounted() tells when it differs from the count).
class ResultadoJanela : public QSqlResult {
public:
    // Reads the first `count` rows strictly between two key rows (no `after`: from the list's first row),
    // in the list's order or reversed.
    using Between = std::function<QSqlQuery(const QVariantList* after, const QVariantList& before,
                                            bool reversed, int count)>;

    // fromRow: the statement of the rows from the key row on, active, its first row the key row with this
    // id unless the id is not in the list (before() is -1 then); keyColumns: the key row's id and columns
    // of the order in the statement's record; scales: the decimal places of the record's columns (-1 for
    // the others), read as text; between: reads the rows before it. The key row stands first.
    ResultadoJanela(const QSqlDriver* driver, QSqlQuery fromRow, qint64 id, const QStringList& keyColumns,
                    const QList<int>& scales, Between between);
    // The same rows with `before` rows before the key row in front of them: takes over what `first` read
    // (it is left empty, for its query to go).
    ResultadoJanela(ResultadoJanela& first, int before);

    // The number of rows placed before the key row; -1 when the key row is not in the list (no longer).
    int before() const { return before_; }
    // The key row's id and values of the order, as keyColumns named them.
    const QVariantList& key() const { return key_; }
    // The exact number of rows before the key row when the rows read show that the count placed was
    // wrong; -1 otherwise.
    int miscounted() const { return met_ && exact() != before_ ? exact() : -1; }
    // The first row that moves when the rows before are placed anew: the rows read down from the list's
    // first row keep their places, the others move with the key row.
    int firstMoved() const { return int(top_.size()); }
    // Called once a wrong count is known (from reading a row: the model is told later, not in the read).
    void onMiscounted(std::function<void()> told) { told_ = std::move(told); }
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
    // Reads rows before the key row until the one at `index` is read or none is left there.
    void readBefore(int index);
    // Reads up to `count` more rows on one side (up from the key row, or down from the list's first row).
    void step(bool up, int count);
    QVariantList keyOf(const QVariantList& row) const;
    int exact() const { return int(up_.size() + top_.size()); }

    QSqlQuery fromRow_;
    QVariantList key_;
    QList<int> keyIndexes_;
    QList<int> keyScales_;
    Between between_;
    QSqlRecord record_;
    int before_ = -1;
    QList<QVariantList> after_;
    // Rows read up from the key row (the nearest first) and down from the list's first row.
    QList<QVariantList> up_;
    QList<QVariantList> top_;
    // The two sides met: no row lies between them.
    bool met_ = false;
    bool toldOnce_ = false;
    std::function<void()> told_;
    bool end_ = false;
};
