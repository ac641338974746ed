#pragma once

#include "core/data/CampoTabela.h"

#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class Database;
class QSqlDatabase;

// A query that only reads: it runs in a read-only transaction of its own on the program's connection,
// so that a statement that would write fails instead: a procedure or block that writes as it gives its
// rows, one that writes in an autonomous transaction, a definition. SQL that users write (reports, the
// query editors, exports) runs through it. Its rows are fetched one at a time, for sources
// far larger than memory. Values come typed: text and memos as QString, integers as qint64, NUMERIC and
// DECIMAL with decimal places as Decimal, reals as double, QDate, QTime, QDateTime, bool, other blobs as
// QByteArray; null as a null QVariant.
class ConsultaLeitura {
public:
    // Which statements run: every kind (an EXECUTE PROCEDURE gives its one row), or only those that the
    // server reports as a query (SELECT, a CTE, a block that returns rows), the others refused unrun.
    enum class Comandos { Todos, SoConsultas };

    // Prepares and opens the statement; raises AppError with the database's message, or with
    // naoConsulta when only queries may run and the statement is none.
    ConsultaLeitura(Database& database, const QString& sql, Comandos comandos = Comandos::Todos);
    // The same on the connection of a Qt handle, with the values of the statement's "?" placeholders in
    // their order: each goes as text that the database converts to the placeholder's type (null as
    // NULL); placeholders beyond the values are null.
    ConsultaLeitura(const QSqlDatabase& conexao, const QString& sql, Comandos comandos,
                    const QVariantList& parametros);

    static inline const QString naoConsulta = QStringLiteral("Apenas consultas (SELECT) podem ser abertas.");
    ~ConsultaLeitura();
    ConsultaLeitura(const ConsultaLeitura&) = delete;
    ConsultaLeitura& operator=(const ConsultaLeitura&) = delete;

    // The columns of a statement as it would give them, read from the prepared statement: nothing runs.
    static QList<CampoTabela> descreve(Database& database, const QString& sql);
    // Ends the statement that another thread runs on that connection now: it fails with the database's
    // "operation was cancelled".
    static void cancela(const QSqlDatabase& conexao);

    // The columns as the statement names them, with their kind and size.
    const QList<CampoTabela>& campos() const { return campos_; }
    // Moves to the next row; false after the last. Raises AppError when the database fails.
    bool proxima();
    QVariant valor(int coluna) const;
    bool nulo(int coluna) const;
    QVariantList linha() const;
    // A value as the database holds it, for readers that write many rows as text: what valor() would
    // build costs more than the writing (a QDateTime's time-zone work, a Decimal's own allocation).
    struct Bruto {
        enum class Tipo { Nulo, Inteiro, Momento, Texto, Outro };
        Tipo tipo = Tipo::Outro;
        qint64 unidades = 0;    // Inteiro: the value in units of 10^-escala (NUMERIC and DECIMAL too)
        int escala = 0;         // Inteiro: decimal places
        QDate dia;              // Momento: a DATE, or a TIMESTAMP's date
        int milissegundos = -1; // Momento: a TIMESTAMP's time of day as valor() keeps it; -1 for a DATE
        QByteArrayView utf8;    // Texto: a VARCHAR's bytes, valid until the next row
    };
    // The current row's value; Outro for the kinds only valor() reads.
    Bruto bruto(int coluna) const;
    // A TIME or TIMESTAMP value whose fourth place of a second valor() drops (QTime holds milliseconds,
    // the database ten-thousandths), as the text the database reads back as the same value
    // ("yyyy-MM-dd hh:mm:ss.zzzz", "hh:mm:ss.zzzz"); empty when valor() holds it whole.
    QString momentoExato(int coluna) const;

private:
    struct Preparo {};
    ConsultaLeitura(const QSqlDatabase& conexao, const QString& sql, Preparo);
    void prepara(const QSqlDatabase& conexao, const QString& sql);

    struct Estado;
    std::unique_ptr<Estado> estado_;
    QList<CampoTabela> campos_;
};
