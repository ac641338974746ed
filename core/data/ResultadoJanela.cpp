#include "core/data/ResultadoJanela.h"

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

ResultadoJanela::ResultadoJanela(const QSqlDriver* driver, QSqlQuery fromRow, Page page)
    : QSqlResult(driver), fromRow_(std::move(fromRow)), page_(std::move(page)) {
    record_ = fromRow_.record();
    if (fromRow_.next()) {
        before_ = 0;
        after_ << values(fromRow_, record_.count());
    } else {
        end_ = true;
    }
    start();
}

ResultadoJanela::ResultadoJanela(ResultadoJanela& first, int before)
    : QSqlResult(first.driver()), fromRow_(std::move(first.fromRow_)), page_(std::move(first.page_)),
      record_(first.record_), before_(first.before_ < 0 ? -1 : before), after_(std::move(first.after_)),
      end_(first.end_) {
    first.after_.clear();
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

const QVariantList& ResultadoJanela::row(int index) {
    if (index >= before_)
        return after_.at(index - before_);
    auto found = beforeRows_.constFind(index);
    if (found == beforeRows_.constEnd()) {
        const int first = index / pageRows * pageRows;
        QSqlQuery rows = page_(first, std::min(pageRows, before_ - first));
        for (int i = first; rows.next(); ++i)
            beforeRows_.insert(i, values(rows, record_.count()));
        found = beforeRows_.constFind(index);
        // The list changed under it (a row deleted since): the row reads empty.
        if (found == beforeRows_.constEnd())
            found = beforeRows_.insert(index, QVariantList());
    }
    return *found;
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
