#pragma once

#include "core/data/CampoTabela.h"

#include <QList>
#include <QVariant>

#include <memory>

class Database;

// A query that only reads: it runs in a read-only transaction of its own on the program's connection,
// so that a statement that would write fails instead. Its rows are fetched one at a time, for sources
// far larger than memory. Values come typed: text and memos as QString, integers as qint64, NUMERIC and
// DECIMAL with decimal places as Decimal, reals as double, QDate, QTime, QDateTime, bool, other blobs as
// QByteArray; null as a null QVariant.
class ConsultaLeitura {
public:
    // Prepares and opens the statement; raises AppError with the database's message.
    ConsultaLeitura(Database& database, const QString& sql);
    ~ConsultaLeitura();
    ConsultaLeitura(const ConsultaLeitura&) = delete;
    ConsultaLeitura& operator=(const ConsultaLeitura&) = delete;

    // The columns as the statement names them, with their kind and size.
    const QList<CampoTabela>& campos() const { return campos_; }
    // Moves to the next row; false after the last. Raises AppError when the database fails.
    bool proxima();
    QVariant valor(int coluna) const;
    QVariantList linha() const;

private:
    struct Estado;
    std::unique_ptr<Estado> estado_;
    QList<CampoTabela> campos_;
};
