/*
 * Edits one row of one table as two value lists, the values as read and the current ones, indexed
 * by the table's column layout, which is read from the database once. openEmpty starts an insert,
 * while openById or load starts a browse, and setValue moves a browsed row into editing. post
 * writes only the changed columns as an insert or an update, then reads the row back, so the
 * editor ends in browse on what the database holds. Column names in the SQL text come only from
 * that layout.
 */
#include "core/RecordEditor.h"

#include "core/AppError.h"
#include "core/Database.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>

namespace {

const QString idColumn = QStringLiteral("ID");

// Nulls equal only nulls. Values of different types are compared after converting the second to
// the first's type, so the number 5 and the text "5" count as equal; when that conversion fails
// they are compared as text.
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

} // namespace

RecordEditor::RecordEditor(Database& db, QString table) : db_(db), table_(std::move(table).toUpper()) {
    static const QRegularExpression identifier(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    // The name is upper-cased first, so varudevuvu passes as VARUDEVUVU. A name with spaces,
    // quotes or dots is refused before any SQL is built.
    if (!identifier.match(table_).hasMatch())
        throw AppError(QStringLiteral("Nome de tabela inválido: ") + table_);
}

void RecordEditor::openEmpty() {
    if (layout_.isEmpty()) {
        // The table's own column list: the only names that ever reach the SQL text.
        layout_ = db_.handle().record(table_);
        // An empty layout means the table does not exist.
        if (layout_.isEmpty())
            throw AppError(QStringLiteral("Tabela ") + table_ + QStringLiteral(" não encontrada."));
    }
    original_ = QVariantList(layout_.count());
    current_ = original_;
    assigned_.clear();
    state_ = State::Insert;
}

bool RecordEditor::openById(qint64 id) {
    QSqlQuery query = db_.exec(QStringLiteral("select * from ") + table_ + QStringLiteral(" where ID = ?"), {id});
    // When no row matches, the editor becomes inactive but keeps its last values.
    if (!query.next()) {
        state_ = State::Inactive;
        return false;
    }
    load(query.record());
    return true;
}

void RecordEditor::load(const QSqlRecord& row) {
    if (layout_.isEmpty())
        layout_ = db_.handle().record(table_);
    original_ = QVariantList(layout_.count());
    // Values are taken by the layout's names, so the order of the row's own columns does not
    // matter.
    for (int i = 0; i < layout_.count(); ++i)
        original_[i] = row.value(layout_.fieldName(i));
    current_ = original_;
    assigned_.clear();
    state_ = State::Browse;
}

// Insert and Edit stay as they are, so setValue can be called any number of times.
void RecordEditor::edit() {
    if (state_ == State::Inactive)
        throw AppError(QStringLiteral("Nenhum registro aberto na tabela ") + table_ + QStringLiteral("."));
    if (state_ == State::Browse)
        state_ = State::Edit;
}

// Cancelling an insert leaves no row open; cancelling an edit goes back to the values as read.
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

qint64 RecordEditor::post() {
    if (state_ != State::Insert && state_ != State::Edit)
        throw AppError(QStringLiteral("O registro da tabela ") + table_ + QStringLiteral(" não está em edição."));
    QVariantList params;
    QStringList names;
    // Columns follow the layout's order, not the order in which they were set.
    for (int i = 0; i < layout_.count(); ++i) {
        if (differs(i)) {
            names << layout_.fieldName(i);
            params << current_.at(i);
        }
    }
    qint64 rowId = 0;
    if (state_ == State::Insert) {
        // With CODIGO and IDITEM set on VARUDEVUVU, this builds insert into VARUDEVUVU
        // (CODIGO,IDITEM) values (?,?) returning ID. With nothing set, the row takes the table's
        // defaults.
        const QString sql = names.isEmpty()
                                ? QStringLiteral("insert into ") + table_ + QStringLiteral(" default values returning ID")
                                : QStringLiteral("insert into ") + table_ + QStringLiteral(" (") + names.join(u',') +
                                      QStringLiteral(") values (") + QStringList(names.size(), QStringLiteral("?")).join(u',') +
                                      QStringLiteral(") returning ID");
        rowId = db_.scalar(sql, params).toLongLong();
    } else {
        rowId = id();
        // An edit with nothing changed sends no update, but the row is still read back.
        if (!names.isEmpty()) {
            params << rowId;
            // With CODIGO and ESTADO changed, the text is update VARUDEVUVU set CODIGO = ?, ESTADO
            // = ? where ID = ?, with the row's id as the last value.
            QSqlQuery query = db_.exec(QStringLiteral("update ") + table_ + QStringLiteral(" set ") +
                                           names.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ? where ID = ?"),
                                       params);
            // No row updated means the row with this id is gone.
            if (query.numRowsAffected() == 0)
                throw AppError(QStringLiteral("O registro foi excluído por outro usuário."));
        }
    }
    // Reading the row back picks up what the database set, such as the new ID, and leaves the
    // editor in browse.
    if (!openById(rowId))
        throw AppError(QStringLiteral("O registro foi excluído por outro usuário."));
    return rowId;
}

qint64 RecordEditor::id() const {
    const int index = layout_.indexOf(idColumn);
    // Gives 0 for a table without an ID column, and for a new row before post, whose ID is still
    // null.
    return index < 0 ? 0 : current_.value(index).toLongLong();
}

bool RecordEditor::hasColumn(const QString& column) const { return layout_.indexOf(column.toUpper()) >= 0; }

QStringList RecordEditor::columns() const {
    QStringList names;
    for (int i = 0; i < layout_.count(); ++i)
        names << layout_.fieldName(i);
    return names;
}

int RecordEditor::indexOf(const QString& column) const {
    const int index = layout_.indexOf(column.toUpper());
    if (index < 0)
        throw AppError(QStringLiteral("Campo ") + column + QStringLiteral(" não encontrado na tabela ") + table_ +
                       QStringLiteral("."));
    return index;
}

QVariant RecordEditor::value(const QString& column) const { return current_.at(indexOf(column)); }

QVariant RecordEditor::originalValue(const QString& column) const { return original_.at(indexOf(column)); }

// Raises an error for an unknown column or when no row is open. The column is marked as assigned
// even when its value is unchanged, which makes it part of an insert.
void RecordEditor::setValue(const QString& column, const QVariant& value) {
    const int index = indexOf(column);
    edit();
    current_[index] = value;
    assigned_.insert(index);
}

int RecordEditor::scale(const QString& column) const {
    const QSqlField field = layout_.field(indexOf(column));
    // Only Double columns have a scale; every other type gives -1.
    return field.metaType().id() == QMetaType::Double ? field.precision() : -1;
}

// An insert writes every column that was set, even to null. An edit writes only columns whose
// value differs from the one read, so setting a value back to the original counts as no change.
bool RecordEditor::differs(int index) const {
    if (state_ == State::Insert)
        return assigned_.contains(index);
    return !sameValue(original_.at(index), current_.at(index));
}

QStringList RecordEditor::changedColumns() const {
    QStringList names;
    for (int i = 0; i < layout_.count(); ++i)
        if (differs(i))
            names << layout_.fieldName(i);
    return names;
}
