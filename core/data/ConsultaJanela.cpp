#include "core/data/ConsultaJanela.h"

#include <QRegularExpression>

namespace {

// The pieces of text separated by `separator` outside parentheses and quotes.
QStringList topLevel(const QString& text, QChar separator) {
    QStringList pieces;
    int depth = 0;
    QChar quote;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == separator && depth == 0) {
            pieces << text.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    pieces << text.mid(start).trimmed();
    return pieces;
}

// The select list of "select ... from ...", its words outside parentheses and quotes taken as they come;
// empty for another shape (first, skip, distinct, a union, several selects at the top).
QString selectList(const QString& select) {
    const QStringList words = topLevel(select.simplified(), QLatin1Char(' '));
    if (words.size() < 4 || words.first().compare(QLatin1String("select"), Qt::CaseInsensitive) != 0)
        return {};
    static const QStringList refused = {
        QStringLiteral("first"), QStringLiteral("skip"), QStringLiteral("distinct"), QStringLiteral("union"),
        QStringLiteral("order"), QStringLiteral("rows"), QStringLiteral("group"),    QStringLiteral("plan")};
    qsizetype from = -1;
    for (qsizetype i = 1; i < words.size(); ++i) {
        if (refused.contains(words.at(i), Qt::CaseInsensitive))
            return {};
        if (from < 0 && words.at(i).compare(QLatin1String("from"), Qt::CaseInsensitive) == 0)
            from = i;
    }
    return from > 1 ? words.mid(1, from - 1).join(QLatin1Char(' ')) : QString();
}

const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));

// The names of the select's columns, in lower case; empty when one of them has no plain name.
QStringList columnNames(const QString& select) {
    QStringList names;
    for (const QString& item : topLevel(selectList(select), QLatin1Char(','))) {
        const QStringList words = topLevel(item, QLatin1Char(' '));
        QString name = words.last();
        if (words.size() == 1)
            name = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
        if (!nome.match(name).hasMatch())
            return {};
        names << name.toLower();
    }
    return names;
}

} // namespace

struct ConsultaJanela::Writing {
    QString sql;
    QVariantList params;
};

ConsultaJanela::ConsultaJanela(const QString& select, const QString& order, const QVariantList& params)
    : select_(select), params_(params) {
    const QStringList columns = columnNames(select);
    if (!columns.contains(QLatin1String("id")))
        return;
    bool hasId = false;
    for (const QString& piece : order.isEmpty() ? QStringList() : topLevel(order, QLatin1Char(','))) {
        const QStringList words = topLevel(piece, QLatin1Char(' '));
        const QString column = words.first().toLower();
        if (words.size() > 2 || !nome.match(column).hasMatch() || !columns.contains(column))
            return;
        const QString direction = words.size() == 2 ? words.last().toLower() : QStringLiteral("asc");
        if (direction != QLatin1String("asc") && direction != QLatin1String("desc"))
            return;
        items_.append({column, direction == QLatin1String("desc")});
        // The id is unique: what follows it never decides.
        hasId = column == QLatin1String("id");
        if (hasId)
            break;
    }
    // The id makes the order whole: two rows never tie.
    if (!hasId)
        items_.append({QStringLiteral("id"), false});
    valid_ = true;
}

// Reversed, each item's direction flips: the engine puts nulls first ascending and last descending, so
// the flipped order is the list's order backwards.
QString ConsultaJanela::orderBy(const QString& t, bool reversed) const {
    QStringList pieces;
    for (const Item& item : items_)
        pieces << t + QLatin1Char('.') + item.column +
                      (item.descending != reversed ? QStringLiteral(" desc") : QString());
    return QStringLiteral(" order by ") + pieces.join(QStringLiteral(", "));
}

// The condition of one item whose key value is bound: its null is known here, and a placeholder stands
// only beside the column, which gives it its type. Leaves the item's "equal, and then" open.
void ConsultaJanela::bound(Writing& w, const QString& value, const QVariant& key, bool smaller) {
    if (key.isNull()) {
        // Nothing comes before a null on its smaller side; every value does on the other.
        w.sql += smaller ? QStringLiteral("(") : value + QStringLiteral(" is not null or (");
        w.sql += value + QStringLiteral(" is null and (");
        return;
    }
    w.sql += QStringLiteral("coalesce(") + value +
             (smaller ? QStringLiteral(" < ?") : QStringLiteral(" > ?")) + QStringLiteral(", false) or ");
    if (smaller)
        w.sql += value + QStringLiteral(" is null or ");
    w.sql += QStringLiteral("(") + value + QStringLiteral(" = ? and (");
    w.params << key << key;
}

// Row t comes before the key row when, for the first item where they differ, t's value comes first: in
// ascending order a smaller value or a null (nulls come first), in descending order the mirror. The id
// is the last item and never null: its index bounds the rows read.
void ConsultaJanela::condition(Writing& w, bool before, const QVariantList& keyRow, bool strict) const {
    QString closing;
    int keyColumn = 0;
    for (const Item& item : items_) {
        const QString value = QStringLiteral("t.") + item.column;
        // Smaller first: ascending and before, or descending and after.
        const bool smaller = item.descending != before;
        if (item.column == QLatin1String("id")) {
            w.sql += value + (smaller ? QStringLiteral(" <") : QStringLiteral(" >")) +
                     (before || strict ? QStringLiteral(" ?") : QStringLiteral("= ?"));
            w.params << keyRow.value(0);
            break;
        }
        closing += QStringLiteral("))");
        bound(w, value, keyRow.value(++keyColumn), smaller);
    }
    w.sql += closing;
}

QStringList ConsultaJanela::keyColumns() const {
    QStringList keys{QStringLiteral("id")};
    for (const Item& item : items_) {
        if (item.column == QLatin1String("id"))
            break;
        keys << item.column;
    }
    return keys;
}

// The key row's values come from a select of their own that reads no column of `t`: the engine works it
// out once per execution. A null value reads as such, so the condition is written for both: in ascending
// order a null comes first.
void ConsultaJanela::fromIdCondition(Writing& w, qint64 id) const {
    QString closing;
    for (const Item& item : items_) {
        const QString value = QStringLiteral("t.") + item.column;
        if (item.column == QLatin1String("id")) {
            w.sql += value + (item.descending ? QStringLiteral(" <= ?") : QStringLiteral(" >= ?"));
            w.params << id;
            break;
        }
        const QString key = QStringLiteral("(select x.") + item.column + QStringLiteral(" from (") + select_ +
                            QStringLiteral(") x where x.id = ?)");
        const QVariantList keyParams = QVariantList(params_) << id;
        // After the key row's value: larger ascending, smaller descending.
        w.sql += QStringLiteral("coalesce(") + value +
                 (item.descending ? QStringLiteral(" < ") : QStringLiteral(" > ")) + key +
                 QStringLiteral(", ");
        w.sql += item.descending
                     ? value + QStringLiteral(" is null and ") + key + QStringLiteral(" is not null")
                     : key + QStringLiteral(" is null and ") + value + QStringLiteral(" is not null");
        w.sql += QStringLiteral(") or (") + value + QStringLiteral(" is not distinct from ") + key +
                 QStringLiteral(" and (");
        w.params << keyParams << keyParams << keyParams;
        closing += QStringLiteral("))");
    }
    w.sql += closing;
}

ConsultaJanela::Writing ConsultaJanela::fromIdWriting(qint64 id) const {
    Writing w;
    w.sql = QStringLiteral("select t.* from (") + select_ + QStringLiteral(") t where ");
    w.params += params_;
    fromIdCondition(w, id);
    w.sql += orderBy(QStringLiteral("t"));
    return w;
}

// The number of rows before the key row, its values bound: nothing is computed again per row.
ConsultaJanela::Writing ConsultaJanela::beforeWriting(const QVariantList& keyRow) const {
    Writing w;
    w.sql = QStringLiteral("select count(*) from (") + select_ + QStringLiteral(") t where ");
    w.params += params_;
    condition(w, true, keyRow);
    return w;
}

QString ConsultaJanela::fromId() const {
    return fromIdWriting(0).sql;
}

QVariantList ConsultaJanela::fromIdParams(qint64 id) const {
    return fromIdWriting(id).params;
}

QString ConsultaJanela::before(const QVariantList& keyRow) const {
    return beforeWriting(keyRow).sql;
}

QVariantList ConsultaJanela::beforeParams(const QVariantList& keyRow) const {
    return beforeWriting(keyRow).params;
}

ConsultaJanela::Writing ConsultaJanela::betweenWriting(const QVariantList* after, const QVariantList& before,
                                                       bool reversed) const {
    Writing w;
    w.sql = QStringLiteral("select t.* from (") + select_ + QStringLiteral(") t where (");
    w.params += params_;
    if (after != nullptr) {
        condition(w, false, *after, true);
        w.sql += QStringLiteral(") and (");
    }
    condition(w, true, before);
    w.sql += QStringLiteral(")") + orderBy(QStringLiteral("t"), reversed) + QStringLiteral(" rows ?");
    return w;
}

QString ConsultaJanela::between(const QVariantList* after, const QVariantList& before, bool reversed) const {
    return betweenWriting(after, before, reversed).sql;
}

QVariantList ConsultaJanela::betweenParams(const QVariantList* after, const QVariantList& before,
                                           int count) const {
    return betweenWriting(after, before, false).params << count;
}
