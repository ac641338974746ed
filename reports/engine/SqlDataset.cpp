#include "reports/engine/SqlDataset.h"

#include "core/base/AppError.h"
#include "core/data/CampoLista.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

ReportDataset::Field fieldOf(const QSqlField& field) {
    using Kind = ReportDataset::FieldKind;
    ReportDataset::Field result{field.name(), Kind::Text, -1};
    const int type = field.metaType().id();
    if (type == QMetaType::QByteArray) {
        result.kind = CampoLista::memo(field) ? Kind::Memo : Kind::Blob;
    } else if (type == QMetaType::Double || type == QMetaType::Float) {
        // The driver gives a NUMERIC column's decimal places as its precision.
        result.kind = field.precision() > 0 ? Kind::Decimal : Kind::Float;
        result.scale = field.precision() > 0 ? field.precision() : -1;
    } else if (CampoLista::numerico(field)) {
        result.kind = Kind::Integer;
    } else if (type == QMetaType::QDate) {
        result.kind = Kind::Date;
    } else if (type == QMetaType::QTime) {
        result.kind = Kind::Time;
    } else if (type == QMetaType::QDateTime) {
        result.kind = Kind::DateTime;
    } else if (type == QMetaType::Bool) {
        result.kind = Kind::Boolean;
    }
    return result;
}

} // namespace

SqlDataset::SqlDataset(QSqlDatabase database, QString sql)
    : database_(std::move(database)), sql_(std::move(sql)), parameters_(parameterNames(sql_)) {
}

void SqlDataset::open(const QVariantMap& values) {
    reset({});
    QSqlQuery query(database_);
    query.setForwardOnly(true);
    if (!query.prepare(sql_))
        throw AppError(query.lastError().text());
    for (const QString& name : parameters_) {
        QVariant value;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                value = it.value();
        }
        query.bindValue(QLatin1Char(':') + name, value);
    }
    if (!query.exec())
        throw AppError(query.lastError().text());
    const QSqlRecord record = query.record();
    QList<Field> fields;
    QList<bool> memo;
    for (int i = 0; i < record.count(); ++i) {
        fields.append(fieldOf(record.field(i)));
        memo.append(fields.last().kind == FieldKind::Memo);
    }
    reset(fields);
    while (query.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i) {
            QVariant value = query.value(i);
            if (memo[i] && !value.isNull())
                value = QString::fromUtf8(value.toByteArray());
            row.append(value);
        }
        addRow(std::move(row));
    }
    // An error while fetching (a division by zero in a row, say) ends the rows early.
    if (query.lastError().isValid()) {
        const QString message = query.lastError().text();
        reset(fields);
        throw AppError(message);
    }
}

QStringList SqlDataset::parameterNames(const QString& sql) {
    QStringList names;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto isNameChar = [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = sql.indexOf(c, i + 1);
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char(':') && i + 1 < n &&
                   (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            qsizetype end = i + 1;
            while (end < n && isNameChar(sql[end]))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            if (!names.contains(name))
                names.append(name);
            i = end;
        } else {
            ++i;
        }
    }
    return names;
}
