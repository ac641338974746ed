#pragma once

#include "core/data/ConnectionSettings.h"

#include <QByteArrayList>
#include <QString>

#include <ibase.h>

// An attachment made through the client library itself, with what the test chooses to send: the process
// name (any client over TCP may send an empty one, which our own connections never do), the role, and
// whether the database's triggers run (only the owner may switch them off).
class AnexoDireto {
public:
    explicit AnexoDireto(const ConnectionSettings& conexao,
                         const QByteArray& processo = QByteArrayLiteral("Vorn"),
                         const QByteArray& papel = QByteArrayLiteral("PROGRAMAS"), bool semGatilhos = false);
    ~AnexoDireto();
    AnexoDireto(const AnexoDireto&) = delete;
    AnexoDireto& operator=(const AnexoDireto&) = delete;

    // The database's message when the attachment failed, empty when it is open.
    const QString& falha() const { return falha_; }
    // Runs the statement in a transaction of its own and commits it: the database's message when the
    // commit is refused, empty when it went through.
    QString confirma(const QByteArray& sql);
    // Runs the statements in one transaction, going on past those that fail, as a script tool does, and
    // commits it: the messages of the failed statements and of a refused commit, empty when all passed.
    QString confirma(const QByteArrayList& sqls);

private:
    QString erro() const;

    ISC_STATUS_ARRAY status_{};
    isc_db_handle db_ = 0;
    QString falha_;
};
