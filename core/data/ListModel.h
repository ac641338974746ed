#pragma once

#include <QList>
#include <QSqlField>
#include <QSqlQueryModel>
#include <QVariant>

#include <optional>

class Database;
class ResultadoJanela;

// The rows behind a grid. Rows arrive lazily as the grid scrolls, so "has rows", count and locate
// never assume that everything has been read. NUMERIC columns with decimal places are read exactly:
// their values are Decimals, shown with the column's places in the user's form ("1234,50").
class ListModel : public QSqlQueryModel {
    Q_OBJECT

public:
    explicit ListModel(QObject* parent = nullptr);

    // Runs the statement with bound values; raises AppError when it fails.
    void open(Database& db, const QString& sql, const QVariantList& params = {});
    // Opens the list on the row with this id, the select's rows in this order (the list's statement is
    // select + " order by " + order): it reads the rows from that row on, and the rows before it only
    // when they are shown, so that a row deep in a long list opens as fast as the first. The row stands
    // first until placeRowsBefore() puts the rows before it in front. False when the order cannot be read
    // so or the row is not in the list (nothing is open then).
    bool openOn(Database& db, const QString& select, const QString& order, const QVariantList& params,
                qint64 id);
    // The rows before the row the list opened on are still to be counted.
    bool rowsBeforePending() const { return pending_.has_value(); }
    // Counts the rows before the row the list opened on and puts them in front of it (the model is
    // reset, knowing its rows as far as it knew them): answers how many. 0 when none are pending.
    int placeRowsBefore();
    // Rows at `from` and after move `by` places; nothing when the count was right.
    struct Moved {
        int from;
        int by;
    };
    std::optional<Moved> placeRowsAgain();
    // Runs the last statement again.
    void refresh();
    void close();
    bool isOpen() const { return db_ != nullptr; }

    // The query, read as the grid asks for rows; a read error so far is forgotten.
    void setQuery(QSqlQuery&& query);
    // Reads the next rows. A row the database could not give ends the rows: its message stays as
    // readError() and readFailed says it once, for a result read part-way is no shorter result.
    void fetchMore(const QModelIndex& parent = QModelIndex()) override;
    const QString& readError() const { return readError_; }

    bool hasRows() const;
    // The number of rows of the whole result, asking the database when not all are read yet.
    int count();
    // A column's name as the statement wrote it (accents included).
    QString fieldName(int column) const;
    // A column as its values come: a NUMERIC column with decimal places is of type Decimal with its
    // places as precision.
    QSqlField field(int column) const;
    // Decimal places of a NUMERIC column, -1 for the other columns.
    int scale(int column) const { return scales_.value(column, -1); }
    // Index of a column by name, without regard to case; -1 when absent.
    int fieldIndex(const QString& name) const;
    QVariant value(int row, const QString& column) const;
    // The first row whose column holds the value (text compared without regard to case, whole or as a
    // prefix), reading further rows as needed; -1 when none.
    enum class Match { Exact, StartsWith };
    int locate(const QString& column, const QVariant& value, Match match = Match::Exact, int fromRow = 0);
    const QString& sql() const { return sql_; }
    const QVariantList& params() const { return params_; }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    void readFailed(const QString& message);
    // The rows before the row the list opened on turned out more or fewer than counted (another terminal
    // inserted or deleted some since): placeRowsAgain() puts them where they belong.
    void rowsMiscounted();

private:
    void setStatement(Database& db, QSqlQuery query, const QList<int>& scales, const QString& sql,
                      const QVariantList& params);
    bool matches(const QVariant& cell, const QVariant& value, Match match) const;
    void placeRows(ResultadoJanela& rows, int before, int known);

    Database* db_ = nullptr;
    QString sql_;
    QVariantList params_;
    QList<int> scales_;
    QString readError_;
    // The rows before the row openOn() opened the list on: how to count them, and the rows read so far.
    struct Pending {
        QString sql;
        QVariantList params;
        ResultadoJanela* rows;
    };
    std::optional<Pending> pending_;
    // The rows of a list opened on a row, once the rows before it are placed.
    ResultadoJanela* janela_ = nullptr;
};
