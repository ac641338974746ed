#pragma once

#include "core/data/ConnectionSettings.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

class ListWindow;
class TDM;

// A list window's first screen (PrimeiraTela) and its limit (PrimeiraTelaCrua: the statement the window
// ran, as many rows, fetched and shown bare in this process), for the benchmarks to run in turns. The
// window runs first: the bare side takes its statement from it.
class ComparaPrimeiraTela {
public:
    ComparaPrimeiraTela(TDM& dm, ConnectionSettings settings,
                        std::function<std::unique_ptr<ListWindow>()> janela);

    double janela();
    double crua();
    int rows() const { return rows_; }
    const QString& sql() const { return sql_; }
    const QVariantList& params() const { return params_; }
    // The window's statement for isql-fb, which binds no values: its values (whole numbers) written in,
    // and only as many rows as the window read.
    QByteArray isqlScript() const;
    // The window's first row's value of this column, as the last run read it.
    const QString& first() const { return first_; }
    void setFirstColumn(const QString& column) { firstColumn_ = column; }

private:
    TDM& dm_;
    ConnectionSettings settings_;
    std::function<std::unique_ptr<ListWindow>()> factory_;
    int rows_ = 0;
    QString sql_;
    QVariantList params_;
    QString firstColumn_;
    QString first_;
};
