#pragma once

#include "reports/engine/ReportDataset.h"

#include <QSqlDatabase>

// The rows of a statement, read whole in a read-only transaction on a connection: only a query runs, and
// one that would write fails. The statement may hold named
// parameters (":NAME"), which the open binds (null when no value is given); reopening runs it again with
// other values, as a sub-detail does for each row of its master.
class SqlDataset : public ReportDataset {
public:
    SqlDataset(QSqlDatabase database, QString sql);

    // Runs the statement; AppError with the database's message when it fails (the rows are then empty).
    void open(const QVariantMap& values = {});
    QStringList parameters() const override { return parameters_; }
    void reopen(const QVariantMap& values) override { open(values); }

    // The named parameters of a statement in their order, each once, outside quotes and comments.
    static QStringList parameterNames(const QString& sql);
    // The statement with each named parameter made a "?"; names gets them in order, repeats included.
    static QString positional(const QString& sql, QStringList* names);

private:
    QSqlDatabase database_;
    QString sql_;
    QStringList parameters_;
};
