/*
 * Edits one row of a table by its ID: the column layout is read once per table, and its names are
 * the only ones put into SQL text. The layout gives each column a position used by original_ and
 * current_, and a scale. Decimal columns are read through a cast to text. The states move
 * Inactive, Insert or Browse, then Edit, then back to Browse on post(). post() builds an insert or
 * update of just the changed columns, caches its text by shape, and runs it either through
 * KeptStatement in a ClientTransaction or through the driver in a Transaction. Both paths read the
 * written row back.
 */
#include "core/data/RecordEditor.h"

#include <limits>

#include "core/base/AppError.h"
#include "core/base/Decimal.h"
#include "core/data/ClientTransaction.h"
#include "core/data/Database.h"
#include "core/data/KeptReadTransaction.h"
#include "core/data/KeptStatement.h"
#include "core/data/RollbackUndo.h"
#include "core/data/TableLayouts.h"
#include "core/data/Transaction.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>

namespace {

const QString idColumn = QStringLiteral("ID");

// Nulls are equal only to nulls. Values of different types are compared after converting the
// second to the first's type; when that fails, they are compared by their text.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.typeId() == b.typeId())
        return a == b;
    QVariant converted = b;
    if (converted.convert(a.metaType()))
        return a == converted;
    return a.toString() == b.toString();
}

bool wholeNumbers(const QSqlField& field) {
    switch (field.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return true;
    default:
        return false;
    }
}

// A row read by a kept statement as the editor holds it: its decimals come exact already, and the
// columns cast to text become exact here.
QVariantList exactRow(const QVariantList& read, const QList<int>& scales) {
    // Positions follow the layout, so the scale for each value is taken by index. A missing scale
    // counts as -1, not a decimal column.
    QVariantList row = read;
    for (qsizetype i = 0; i < row.size(); ++i)
        if (!Decimal::holds(row.at(i)))
            row[i] = Database::exactValue(row.at(i), scales.value(i, -1));
    return row;
}

} // namespace

RecordEditor::RecordEditor(Database& db, QString table, QStringList columns)
    : db_(db), table_(checkedName(table)), onlyColumns_(std::move(columns)) {
}

// The name is upper-cased and must be a plain identifier, so quotes, spaces or dots raise before
// the name can reach any SQL text.
QString RecordEditor::checkedName(const QString& table) {
    static const QRegularExpression identifier(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    const QString name = table.toUpper();
    if (!identifier.match(name).hasMatch())
        throw AppError(QStringLiteral("Nome de tabela inválido: ") + name);
    return name;
}

// Setting the same table keeps the open row. Any other table drops the layout, caches and row, so
// that the next open reads the new table's layout.
void RecordEditor::setTable(const QString& table) {
    const QString name = checkedName(table);
    if (name == table_)
        return;
    table_ = name;
    layout_.clear();
    names_.clear();
    scales_.clear();
    positions_.clear();
    texts_.clear();
    selectList_.clear();
    original_.clear();
    current_.clear();
    assigned_.clear();
    statements_.clear();
    state_ = State::Inactive;
}

void RecordEditor::ensureLayout() {
    if (!layout_.isEmpty())
        return;
    // The table's own column list: the only names that ever reach the SQL text.
    layout_ = TableLayouts::of(db_, table_);
    if (layout_.isEmpty())
        throw AppError(QStringLiteral("Tabela ") + table_ + QStringLiteral(" não encontrada."));
    // Given columns restrict and order the layout. A name the table lacks raises through
    // missingColumn().
    if (!onlyColumns_.isEmpty()) {
        QSqlRecord chosen;
        for (const QString& column : onlyColumns_) {
            const int index = layout_.indexOf(column.toUpper());
            if (index < 0)
                missingColumn(column);
            chosen.append(layout_.field(index));
        }
        layout_ = chosen;
    }
    for (int i = 0; i < layout_.count(); ++i) {
        const QSqlField field = layout_.field(i);
        names_ << field.name();
        // The layout reports a NUMERIC with decimal places as Double with its places as precision.
        // For example, NUMERIC(15,2) gets scale 2, every other column gets -1.
        scales_ << (field.metaType().id() == QMetaType::Double && field.precision() > 0 ? field.precision()
                                                                                        : -1);
        positions_.insert(field.name(), i);
    }
    // NUMERIC columns with decimal places are read as text, exactly: the driver would hand them over
    // as binary doubles.
    QStringList list;
    for (int i = 0; i < layout_.count(); ++i)
        list << (scaleAt(i) > 0 ? QStringLiteral("cast(") + names_.at(i) + QStringLiteral(" as varchar(64))")
                                : names_.at(i));
    selectList_ = list.join(u',');
}

int RecordEditor::scaleAt(int index) const {
    return scales_.at(index);
}

// Every value starts null. In Insert, differs() counts only assigned columns, so unassigned ones
// are left out of the insert.
void RecordEditor::openEmpty() {
    ensureLayout();
    original_ = QVariantList(layout_.count());
    current_ = original_;
    assigned_.clear();
    state_ = State::Insert;
}

// Three ways to read: in the driver's transaction through the driver, when no ClientTransaction is
// current; in the current ClientTransaction through a kept statement; otherwise through the kept
// read transaction. An absent row leaves the editor Inactive and answers false.
bool RecordEditor::openById(qint64 id) {
    ensureLayout();
    const QString sql = QStringLiteral("select ") + returningAll() + QStringLiteral(" from ") + table_ +
                        QStringLiteral(" where ID = ?");
    // Inside a transaction of the driver the row is read in it, with what it wrote.
    if (ClientTransaction::current(db_) == nullptr && db_.inTransaction()) {
        QSqlQuery query = db_.exec(sql, {id});
        if (!query.next()) {
            state_ = State::Inactive;
            return false;
        }
        load(query);
        return true;
    }
    // Inside a save held by its own handle (the audit reads the stored row) the row is read in it;
    // outside any, as committed, through the statement and the read transaction kept on the connection:
    // one exchange with the server, where the driver also starts, prepares and commits.
    const std::optional<QVariantList> row =
        ClientTransaction::current(db_) != nullptr
            ? KeptStatement::of(db_, sql).single(*ClientTransaction::current(db_), {id})
            : KeptReadTransaction::row(db_, sql, {id});
    if (!row) {
        state_ = State::Inactive;
        return false;
    }
    QList<int> scales;
    for (int i = 0; i < layout_.count(); ++i)
        scales << scaleAt(i);
    original_ = exactRow(*row, scales);
    current_ = original_;
    assigned_.clear();
    state_ = State::Browse;
    return true;
}

// The query's columns are in selectList_ order, the same as the layout, so position i is column i.
void RecordEditor::load(const QSqlQuery& row) {
    // Values by position: asking the driver for the row's record reads the catalogue every time.
    original_ = QVariantList(layout_.count());
    for (int i = 0; i < layout_.count(); ++i)
        original_[i] = Database::exactValue(row.value(i), scaleAt(i));
    current_ = original_;
    assigned_.clear();
    state_ = State::Browse;
}

// Insert stays Insert: only Browse moves to Edit.
void RecordEditor::edit() {
    if (state_ == State::Inactive)
        throw AppError(QStringLiteral("Nenhum registro aberto na tabela ") + table_ + QStringLiteral("."));
    if (state_ == State::Browse)
        state_ = State::Edit;
}

void RecordEditor::cancel() {
    if (state_ == State::Insert) {
        state_ = State::Inactive;
        current_ = original_;
    } else if (state_ == State::Edit) {
        current_ = original_;
        state_ = State::Browse;
    }
    assigned_.clear();
}

// The delete runs through the driver with the current ID. In Insert nothing is deleted, but the
// editor still becomes Inactive.
void RecordEditor::remove() {
    if (state_ == State::Browse || state_ == State::Edit)
        db_.exec(QStringLiteral("delete from ") + table_ + QStringLiteral(" where ID = ?"), {id()});
    state_ = State::Inactive;
    assigned_.clear();
}

QString RecordEditor::returningAll() const {
    return selectList_;
}

// Prepared statements are kept per SQL text and dropped whenever the Database's generation
// changes. finish() closes any result left from the last run before reuse.
QSqlQuery& RecordEditor::statement(const QString& sql) {
    if (generation_ != db_.generation()) {
        statements_.clear();
        generation_ = db_.generation();
    }
    auto found = statements_.find(sql);
    if (found == statements_.end())
        found = statements_.insert(sql, db_.prepare(sql));
    found->finish();
    return *found;
}

// The snapshot for rollback is taken before anything changes.
qint64 RecordEditor::post() {
    if (state_ != State::Insert && state_ != State::Edit)
        throw AppError(QStringLiteral("O registro da tabela ") + table_ +
                       QStringLiteral(" não está em edição."));
    keepForRollback();
    // A save of its own, or one inside a save held by its own handle, runs a statement kept on the
    // connection, which takes and gives decimals exactly; inside a transaction of the driver the driver
    // runs it, and decimals travel as text.
    const bool kept = ClientTransaction::current(db_) != nullptr || !db_.inTransaction();
    QVariantList params;
    // The shape has one byte per column, marking the changed ones, then the path flag, then the
    // insert flag. It is the key of the cached statement text. For example, three columns in Edit
    // with only the third changed, on the kept path, give 0,0,1,1,0 and "update T set C = ? where
    // ID = ? returning A,B,C".
    QByteArray shape(layout_.count() + 2, '\0');
    for (int i = 0; i < layout_.count(); ++i) {
        if (differs(i)) {
            params << current_.at(i);
            shape[i] = 1;
        }
    }
    // An edit that changed nothing returns to Browse without writing.
    if (state_ == State::Edit && params.isEmpty()) {
        state_ = State::Browse;
        return id();
    }
    checkLengths();
    shape[layout_.count()] = kept ? 1 : 0;
    shape[layout_.count() + 1] = state_ == State::Insert ? 1 : 0;
    // The ID is bound last, matching the final "where ID = ?".
    if (state_ == State::Edit)
        params << id();
    auto text = texts_.find(shape);
    if (text == texts_.end())
        text = texts_.insert(shape, statementText(shape, kept));
    const QString& sql = *text;
    if (kept) {
        ClientTransaction transaction(db_);
        const std::optional<QVariantList> row = KeptStatement::of(db_, sql).run(transaction, params);
        if (!row || row->value(idIndex()).isNull())
            throw AppError(QStringLiteral("O registro foi excluído por outro usuário."));
        // Committed first: a refused commit leaves the editor with the row still to be written.
        transaction.commit();
        original_ = *row;
        current_ = original_;
        assigned_.clear();
        state_ = State::Browse;
        return id();
    }
    // On the driver's path the returned row is loaded from the query before its result is finished
    // and the transaction committed.
    Transaction transaction(db_);
    QSqlQuery& query = statement(sql);
    Database::run(query, params);
    // An update of a row that another terminal deleted returns no row, or one of nulls.
    if (!query.next() || query.value(idIndex()).isNull())
        throw AppError(QStringLiteral("O registro foi excluído por outro usuário."));
    load(query);
    query.finish();
    transaction.commit();
    return id();
}

// Only inside an enclosing transaction, whose rollback would undo the write. The undo restores the
// editor's state from before post(). The weak pointer keeps it from touching an editor already
// destroyed, and the table check skips an editor moved to another table.
void RecordEditor::keepForRollback() {
    if (ClientTransaction::current(db_) == nullptr && !db_.inTransaction())
        return;
    RollbackUndo::keep(db_, [alive = std::weak_ptr<bool>(alive_), this, table = table_, original = original_,
                             current = current_, assigned = assigned_, state = state_] {
        if (alive.expired() || table_ != table)
            return;
        original_ = original;
        current_ = current;
        assigned_ = assigned;
        state_ = state;
    });
}

QString RecordEditor::tooLong(qsizetype length, int most) {
    return QStringLiteral("O texto informado tem %1 caracteres, mas o campo comporta no máximo %2!")
        .arg(length)
        .arg(most);
}

// Only changed text columns with a declared length are checked, and only when the value is itself
// a QString. The length is counted in QString characters.
void RecordEditor::checkLengths() const {
    for (int i = 0; i < layout_.count(); ++i) {
        const QSqlField field = layout_.field(i);
        const QVariant& value = current_.at(i);
        if (!differs(i) || field.metaType().id() != QMetaType::QString || field.length() <= 0 ||
            value.typeId() != QMetaType::QString)
            continue;
        if (const qsizetype length = value.toString().size(); length > field.length())
            throw AppError(QStringLiteral("Campo ") + names_.at(i) + QStringLiteral(": ") +
                           tooLong(length, int(field.length())));
    }
}

// On the driver's path a decimal parameter is cast from text and the returning list uses
// selectList_ with its casts. On the kept path both are plain. An insert with no assigned column
// becomes "default values".
QString RecordEditor::statementText(const QByteArray& shape, bool kept) const {
    QStringList names;
    QStringList places;
    for (int i = 0; i < layout_.count(); ++i) {
        if (shape.at(i)) {
            names << names_.at(i);
            places << (!kept && scaleAt(i) > 0 ? QStringLiteral("cast(? as varchar(64))")
                                               : QStringLiteral("?"));
        }
    }
    QString sql;
    if (state_ == State::Insert) {
        sql = names.isEmpty()
                  ? QStringLiteral("insert into ") + table_ + QStringLiteral(" default values")
                  : QStringLiteral("insert into ") + table_ + QStringLiteral(" (") + names.join(u',') +
                        QStringLiteral(") values (") + places.join(u',') + QStringLiteral(")");
    } else {
        QStringList assignments;
        for (qsizetype i = 0; i < names.size(); ++i)
            assignments << names.at(i) + QStringLiteral(" = ") + places.at(i);
        sql = QStringLiteral("update ") + table_ + QStringLiteral(" set ") +
              assignments.join(QStringLiteral(", ")) + QStringLiteral(" where ID = ?");
    }
    return sql + QStringLiteral(" returning ") + (kept ? names_.join(u',') : returningAll());
}

// -1 when the layout has no ID column, for example one narrowed by the chosen columns. id() then
// answers 0.
int RecordEditor::idIndex() const {
    return positions_.value(idColumn, -1);
}

qint64 RecordEditor::id() const {
    const int index = idIndex();
    return index < 0 ? 0 : current_.value(index).toLongLong();
}

bool RecordEditor::hasColumn(const QString& column) const {
    return positions_.contains(column.toUpper());
}

QStringList RecordEditor::columns() const {
    return names_;
}

// Names are looked up upper-cased. An unknown one raises rather than answering -1.
int RecordEditor::indexOf(const QString& column) const {
    const int index = positions_.value(column.toUpper(), -1);
    if (index < 0)
        missingColumn(column);
    return index;
}

void RecordEditor::missingColumn(const QString& column) const {
    throw AppError(QStringLiteral("Campo ") + column + QStringLiteral(" não encontrado na tabela ") + table_ +
                   QStringLiteral("."));
}

QVariant RecordEditor::value(const QString& column) const {
    return current_.at(indexOf(column));
}

QVariant RecordEditor::originalValue(const QString& column) const {
    return original_.at(indexOf(column));
}

// A decimal column stores a Decimal and raises on a value that spells none. A Decimal put into a
// floating-point column becomes a double, and one put into a whole-number column is rounded to no
// places ("12.00" becomes 12). edit() raises when no row is open, before anything is stored.
void RecordEditor::setValue(const QString& column, const QVariant& value) {
    const int index = indexOf(column);
    QVariant stored = value;
    if (scaleAt(index) > 0 && !value.isNull()) {
        // Doubles, integers and text in the database's form become the decimal number they spell.
        const std::optional<Decimal> number = Decimal::fromVariant(value);
        if (!number)
            throw AppError(QStringLiteral("O valor \"") + value.toString() +
                           QStringLiteral("\" não é um número válido para o campo ") + names_.at(index) +
                           QLatin1Char('.'));
        stored = number->toVariant();
    } else if (Decimal::holds(value) && !value.isNull()) {
        // A whole-number or floating-point column takes its own kind, rounded as the database rounds.
        const Decimal number = value.value<Decimal>();
        if (layout_.field(index).metaType().id() == QMetaType::Double)
            stored = number.toDouble();
        else if (wholeNumbers(layout_.field(index)))
            stored = number.rounded(0).toText().toLongLong();
    }
    edit();
    current_[index] = stored;
    assigned_.insert(index);
}

int RecordEditor::length(const QString& column) const {
    const QSqlField field = layout_.field(indexOf(column));
    return field.metaType().id() == QMetaType::QString ? field.length() : -1;
}

// SMALLINT, INTEGER and BIGINT answer their signed ranges. Every other column type answers
// nullopt.
std::optional<std::pair<qint64, qint64>> RecordEditor::integerRange(const QString& column) const {
    const QSqlField field = layout_.field(indexOf(column));
    // The driver reads SMALLINT as Int; the column's length (2 bytes) tells it apart.
    const int bytes = field.metaType().id() == QMetaType::Short ? 2 : int(field.length());
    switch (field.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::Int:
        if (bytes == 2)
            return std::pair<qint64, qint64>{std::numeric_limits<qint16>::min(),
                                             std::numeric_limits<qint16>::max()};
        return std::pair<qint64, qint64>{std::numeric_limits<qint32>::min(),
                                         std::numeric_limits<qint32>::max()};
    case QMetaType::LongLong:
        return std::pair<qint64, qint64>{std::numeric_limits<qint64>::min(),
                                         std::numeric_limits<qint64>::max()};
    default:
        return std::nullopt;
    }
}

int RecordEditor::scale(const QString& column) const {
    return scaleAt(indexOf(column));
}

// In Insert, any assignment counts, even of null. Otherwise only a value that differs from the one
// read counts, so setting a value back to the original drops it from the update.
bool RecordEditor::differs(int index) const {
    if (state_ == State::Insert)
        return assigned_.contains(index);
    return !sameValue(original_.at(index), current_.at(index));
}

QStringList RecordEditor::changedColumns() const {
    QStringList names;
    for (int i = 0; i < layout_.count(); ++i)
        if (differs(i))
            names << names_.at(i);
    return names;
}
