#include "core/data/ResultadoJanela.h"

#include "core/data/Database.h"

namespace {

// Rows read at once before the key row, as the grid scrolls up: a few screens.
constexpr int pageRows = 100;

QVariantList values(const QSqlQuery& query, int columns) {
    QVariantList row;
    for (int i = 0; i < columns; ++i)
        row << query.value(i);
    return row;
}

} // namespace

ResultadoJanela::ResultadoJanela(const QSqlDriver* driver, QSqlQuery fromRow, qint64 id,
                                 const QStringList& keyColumns, const QList<int>& scales, Between between)
    : QSqlResult(driver), fromRow_(std::move(fromRow)), between_(std::move(between)) {
    record_ = fromRow_.record();
    for (const QString& column : keyColumns) {
        keyIndexes_ << record_.indexOf(column);
        keyScales_ << scales.value(keyIndexes_.last(), -1);
    }
    if (fromRow_.next()) {
        after_ << values(fromRow_, record_.count());
        key_ = keyOf(after_.first());
    }
    // Another first row: the id is not in the list (no longer).
    if (key_.isEmpty() || key_.first().toLongLong() != id) {
        after_.clear();
        end_ = true;
    } else {
        before_ = 0;
    }
    start();
}

ResultadoJanela::ResultadoJanela(ResultadoJanela& first, int before)
    : QSqlResult(first.driver()), fromRow_(std::move(first.fromRow_)), key_(first.key_),
      keyIndexes_(first.keyIndexes_), keyScales_(first.keyScales_), between_(std::move(first.between_)),
      record_(first.record_), before_(first.before_ < 0 ? -1 : before), after_(std::move(first.after_)),
      up_(std::move(first.up_)), top_(std::move(first.top_)), met_(first.met_), end_(first.end_) {
    first.after_.clear();
    first.up_.clear();
    first.top_.clear();
    first.before_ = -1;
    first.end_ = true;
    start();
}

void ResultadoJanela::start() {
    setSelect(true);
    setForwardOnly(false);
    setActive(true);
    setAt(QSql::BeforeFirstRow);
}

bool ResultadoJanela::next() {
    if (end_)
        return false;
    if (fromRow_.next()) {
        after_ << values(fromRow_, record_.count());
        return true;
    }
    end_ = true;
    return false;
}

bool ResultadoJanela::fetch(int index) {
    // A row before the key row is there: it is read when its values are asked for.
    if (index < 0 || before_ < 0)
        return false;
    while (index - before_ >= after_.size() && next()) {
    }
    if (index - before_ >= after_.size()) {
        setAt(QSql::AfterLastRow);
        return false;
    }
    setAt(index);
    return true;
}

bool ResultadoJanela::fetchLast() {
    while (next()) {
    }
    return before_ >= 0 && fetch(before_ + int(after_.size()) - 1);
}

// A value with decimal places comes as text: bound as such it would be rounded through a double, and the
// rows beside it misplaced.
QVariantList ResultadoJanela::keyOf(const QVariantList& row) const {
    QVariantList key;
    for (qsizetype i = 0; i < keyIndexes_.size(); ++i) {
        const QVariant value = row.value(keyIndexes_.at(i));
        key << (value.isNull() ? value : Database::exactValue(value, keyScales_.at(i)));
    }
    return key;
}

void ResultadoJanela::step(bool up, int count) {
    // The gap between the two sides: after the last row read down, before the last row read up.
    const QVariantList after = top_.isEmpty() ? QVariantList() : keyOf(top_.last());
    const QVariantList before = up_.isEmpty() ? key_ : keyOf(up_.last());
    QSqlQuery rows = between_(top_.isEmpty() ? nullptr : &after, before, up, count);
    QList<QVariantList>& side = up ? up_ : top_;
    int read = 0;
    for (; rows.next(); ++read)
        side << values(rows, record_.count());
    if (read < count)
        met_ = true;
}

void ResultadoJanela::readBefore(int index) {
    for (;;) {
        const bool known = before_ - 1 - index < up_.size() || index < top_.size();
        // More rows read than counted: the rows left up to the list's first row tell how many there are.
        if (met_ || (known && exact() <= before_))
            break;
        const int upward = before_ - 1 - int(up_.size()) - index;
        const int downward = index - int(top_.size());
        if (known)
            step(true, pageRows);
        else if (upward <= downward)
            step(true, upward + pageRows);
        else
            step(false, downward + pageRows);
    }
    if (miscounted() >= 0 && !toldOnce_ && told_) {
        toldOnce_ = true;
        told_();
    }
}

const QVariantList& ResultadoJanela::row(int index) {
    if (index >= before_)
        return after_.at(index - before_);
    readBefore(index);
    const int up = before_ - 1 - index;
    if (up < up_.size())
        return up_.at(up);
    if (index < top_.size())
        return top_.at(index);
    // Fewer rows than counted: the places left read empty until the rows are placed anew.
    static const QVariantList none;
    return none;
}

QVariant ResultadoJanela::data(int column) {
    return at() >= 0 ? row(at()).value(column) : QVariant();
}

bool ResultadoJanela::isNull(int column) {
    return data(column).isNull();
}

bool ResultadoJanela::reset(const QString&) {
    return false;
}
