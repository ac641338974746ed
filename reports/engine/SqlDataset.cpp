#include "reports/engine/SqlDataset.h"

#include "core/base/AppError.h"
#include "core/base/Decimal.h"
#include "core/data/ConsultaLeitura.h"
#include "core/data/NomesDistintos.h"

namespace {

ReportDataset::FieldKind kindOf(CampoTabela::Tipo tipo) {
    using Kind = ReportDataset::FieldKind;
    using Tipo = CampoTabela::Tipo;
    switch (tipo) {
    case Tipo::Memo:
        return Kind::Memo;
    case Tipo::Blob:
        return Kind::Blob;
    case Tipo::Inteiro16:
    case Tipo::Inteiro32:
    case Tipo::Inteiro64:
        return Kind::Integer;
    case Tipo::Real:
        return Kind::Float;
    case Tipo::Decimal:
        return Kind::Decimal;
    case Tipo::Data:
        return Kind::Date;
    case Tipo::Hora:
        return Kind::Time;
    case Tipo::DataHora:
        return Kind::DateTime;
    case Tipo::Booleano:
        return Kind::Boolean;
    default:
        return Kind::Text;
    }
}

} // namespace

SqlDataset::SqlDataset(QSqlDatabase database, QString sql)
    : database_(std::move(database)), sql_(std::move(sql)), parameters_(parameterNames(sql_)) {
}

// The statement runs read-only and only when it is a query: a report's SQL cannot change the database.
void SqlDataset::open(const QVariantMap& values) {
    reset({});
    QStringList names;
    const QString statement = positional(sql_, &names);
    QVariantList bound;
    for (const QString& name : names) {
        QVariant value;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                value = it.value();
        }
        bound.append(value);
    }
    ConsultaLeitura query(database_, statement, ConsultaLeitura::Comandos::SoConsultas, bound);
    // A column named like an earlier one ("NOME" of two tables) is its own field under a name of its own.
    QList<CampoTabela> campos = query.campos();
    NomesDistintos::distingue(campos);
    QList<Field> fields;
    for (const CampoTabela& campo : campos)
        fields.append(
            {campo.nome, kindOf(campo.tipo), campo.tipo == CampoTabela::Tipo::Decimal ? campo.decimais : -1});
    reset(fields);
    try {
        while (query.proxima()) {
            QVariantList row = query.linha();
            // The engine computes with doubles, as the rows of a Qt query gave them.
            for (QVariant& value : row)
                if (Decimal::holds(value))
                    value = value.value<Decimal>().toDouble();
            addRow(std::move(row));
        }
    } catch (const AppError&) {
        // An error while fetching (a division by zero in a row, say) ends the rows early.
        reset(fields);
        throw;
    }
}

QStringList SqlDataset::parameterNames(const QString& sql) {
    QStringList names;
    positional(sql, &names);
    names.removeDuplicates();
    return names;
}

QString SqlDataset::positional(const QString& sql, QStringList* names) {
    QString result;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto isNameChar = [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
    };
    // Quotes and comments are copied as they are.
    auto copyTo = [&](qsizetype end) {
        result += sql.mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = sql.indexOf(c, i + 1);
            copyTo(end < 0 ? n : end + 1);
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            copyTo(end < 0 ? n : end + 1);
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            copyTo(end < 0 ? n : end + 2);
        } else if (c == QLatin1Char(':') && i + 1 < n &&
                   (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            qsizetype end = i + 1;
            while (end < n && isNameChar(sql[end]))
                ++end;
            names->append(sql.mid(i + 1, end - i - 1));
            result += QLatin1Char('?');
            i = end;
        } else {
            result += c;
            ++i;
        }
    }
    return result;
}
