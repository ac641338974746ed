#include "core/data/ListModel.h"

#include "core/base/AppError.h"
#include "core/base/Decimal.h"
#include "core/base/ValueText.h"
#include "core/data/ConsultaJanela.h"
#include "core/data/Database.h"
#include "core/data/KeptReadTransaction.h"
#include "core/data/ResultadoJanela.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

ListModel::ListModel(QObject* parent) : QSqlQueryModel(parent) {
}

void ListModel::open(Database& db, const QString& sql, const QVariantList& params) {
    QList<int> scales;
    QSqlQuery query = db.selectExact(sql, params, scales, false);
    setStatement(db, std::move(query), scales, sql, params);
    // Rows read later would need the transaction the statement ran in: read them all while it lasts.
    if (db.inTransaction())
        while (canFetchMore())
            fetchMore();
}

void ListModel::setStatement(Database& db, QSqlQuery query, const QList<int>& scales, const QString& sql,
                             const QVariantList& params) {
    scales_ = scales;
    db_ = &db;
    sql_ = sql;
    params_ = params;
    setQuery(std::move(query));
    for (int column = 0; column < columnCount(); ++column)
        setHeaderData(column, Qt::Horizontal, fieldName(column));
}

bool ListModel::openOn(Database& db, const QString& select, const QString& order, const QVariantList& params,
                       qint64 id) {
    // Rows read later would need the transaction the statement ran in: a list inside one reads them all.
    const ConsultaJanela janela(select, order, params);
    if (!janela.valid() || db.inTransaction())
        return false;
    QList<int> scales;
    QSqlQuery fromRow;
    try {
        // One statement reads the key row's values and the rows from it on: one exchange with the server.
        fromRow = db.selectExact(janela.fromId(), janela.fromIdParams(id), scales, true);
    } catch (const AppError&) {
        // A select the reading from a row does not fit (a name it took for a column): read from the start.
        return false;
    }
    Database* database = &db;
    auto result = std::make_unique<ResultadoJanela>(
        fromRow.driver(), std::move(fromRow), id, janela.keyColumns(), scales,
        [database, janela](const QVariantList* after, const QVariantList& before, bool reversed, int count) {
            QList<int> ignored;
            return database->selectExact(janela.between(after, before, reversed),
                                         janela.betweenParams(after, before, count), ignored, true);
        });
    if (result->before() < 0)
        return false;
    const QString sql = order.isEmpty() ? select : select + QStringLiteral(" order by ") + order;
    ResultadoJanela* rows = result.get();
    setStatement(db, QSqlQuery(result.release()), scales, sql, params);
    pending_ = Pending{janela.before(rows->key()), janela.beforeParams(rows->key()), rows};
    return true;
}

void ListModel::placeRows(ResultadoJanela& rows, int before, int known) {
    auto* placed = new ResultadoJanela(rows, before);
    janela_ = placed;
    // Read while the grid paints: the model is reset once the read is over.
    placed->onMiscounted(
        [this] { QMetaObject::invokeMethod(this, &ListModel::rowsMiscounted, Qt::QueuedConnection); });
    setQuery(QSqlQuery(placed));
    while (rowCount() < known && canFetchMore())
        fetchMore();
}

std::optional<ListModel::Moved> ListModel::placeRowsAgain() {
    if (janela_ == nullptr || query().result() != janela_ || janela_->miscounted() < 0)
        return std::nullopt;
    const Moved moved{janela_->firstMoved(), janela_->miscounted() - janela_->before()};
    placeRows(*janela_, janela_->miscounted(), rowCount() + moved.by);
    return moved;
}

int ListModel::placeRowsBefore() {
    if (!pending_)
        return 0;
    const Pending pending = *pending_;
    pending_.reset();
    // The list still holds those rows (not cleared since).
    if (query().result() != pending.rows)
        return 0;
    // One exchange with the server: the statement is kept, and its one row comes with its execution.
    const int before =
        KeptReadTransaction::row(*db_, pending.sql, pending.params).value_or(QVariantList()).value(0).toInt();
    if (before <= 0)
        return 0;
    placeRows(*pending.rows, before, before + rowCount());
    return before;
}

void ListModel::setQuery(QSqlQuery&& query) {
    readError_.clear();
    pending_.reset();
    if (query.result() != janela_)
        janela_ = nullptr;
    QSqlQueryModel::setQuery(std::move(query));
}

void ListModel::fetchMore(const QModelIndex& parent) {
    QSqlQueryModel::fetchMore(parent);
    const QSqlError error = query().lastError();
    if (!error.isValid() || !readError_.isEmpty())
        return;
    readError_ =
        error.databaseText().trimmed().isEmpty() ? error.text().trimmed() : error.databaseText().trimmed();
    Q_EMIT readFailed(readError_);
}

void ListModel::refresh() {
    if (db_ != nullptr)
        open(*db_, sql_, params_);
}

void ListModel::close() {
    clear();
    pending_.reset();
    janela_ = nullptr;
    readError_.clear();
    db_ = nullptr;
    scales_.clear();
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    const int places = scale(index.column());
    if (places <= 0 || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QSqlQueryModel::data(index, role);
    const QVariant value = Database::exactValue(QSqlQueryModel::data(index, Qt::EditRole), places);
    return role == Qt::DisplayRole ? QVariant(ValueText::of(value, places)) : value;
}

QSqlField ListModel::field(int column) const {
    QSqlField field = record().field(column);
    if (scale(column) > 0) {
        field.setMetaType(QMetaType::fromType<Decimal>());
        field.setPrecision(scale(column));
    }
    return field;
}

bool ListModel::hasRows() const {
    return rowCount() > 0 || const_cast<ListModel*>(this)->canFetchMore();
}

int ListModel::count() {
    if (!canFetchMore() || db_ == nullptr)
        return rowCount();
    return db_->scalar(QStringLiteral("select count(*) from (") + sql_ + QStringLiteral(")"), params_)
        .toInt();
}

QString ListModel::fieldName(int column) const {
    // The driver reads the names as Latin-1 while the attachment sends UTF-8: "Código" arrives as
    // "CÃ³digo". A name whose bytes are valid UTF-8 is read again as such.
    const QString name = record().fieldName(column);
    const QByteArray bytes = name.toLatin1();
    const QString utf8 = QString::fromUtf8(bytes);
    return utf8.toUtf8() == bytes && QString::fromLatin1(bytes) == name ? utf8 : name;
}

int ListModel::fieldIndex(const QString& name) const {
    for (int i = 0; i < columnCount(); ++i)
        if (fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ListModel::value(int row, const QString& column) const {
    const int field = fieldIndex(column);
    return field < 0 ? QVariant() : data(index(row, field), Qt::EditRole);
}

bool ListModel::matches(const QVariant& cell, const QVariant& value, Match match) const {
    if (cell.isNull())
        return value.isNull();
    if (Decimal::holds(cell) && match == Match::Exact) {
        const std::optional<Decimal> wanted = Decimal::fromVariant(value);
        return wanted && *wanted == cell.value<Decimal>();
    }
    const QString text = cell.toString();
    const QString wanted = value.toString();
    if (match == Match::StartsWith)
        return text.startsWith(wanted, Qt::CaseInsensitive);
    return text.compare(wanted, Qt::CaseInsensitive) == 0;
}

int ListModel::locate(const QString& column, const QVariant& value, Match match, int fromRow) {
    const int field = fieldIndex(column);
    if (field < 0)
        return -1;
    for (int row = qMax(0, fromRow);; ++row) {
        while (row >= rowCount() && canFetchMore())
            fetchMore();
        if (row >= rowCount())
            return -1;
        if (matches(data(index(row, field), Qt::EditRole), value, match))
            return row;
    }
}
