#pragma once

#include "core/data/ConnectionSettings.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <memory>

class Database;
class QThread;

// Counts the rows of a query that users wrote away from the window that shows them: in a thread of its
// own, over an attachment of its own under the role LEITURA (a count on the window's attachment would
// hold the window, and its scrolling, until the last row was counted). The count starts at once;
// cancela(), and the end of the object, stop it on the server and wait for the thread. The count is
// sent before its attachment goes.
class ContagemLeitura : public QObject {
    Q_OBJECT

public:
    ContagemLeitura(const ConnectionSettings& settings, const QString& sql, QObject* parent = nullptr);
    ~ContagemLeitura() override;
    ContagemLeitura(const ContagemLeitura&) = delete;
    ContagemLeitura& operator=(const ContagemLeitura&) = delete;

    // Stops the count and waits for its thread; contou is not sent after it.
    void cancela();
    // Stops every count of this process and waits until their attachments are gone, those already sent
    // too: a job that needs the database to itself counts this process as one user.
    static void cancelaTodas();
    // For a count already sent: the object goes by itself once its thread has let go of its attachment,
    // without holding the caller meanwhile; until then it is a child of dono, whose end waits for it.
    void terminaSozinha(QObject* dono);

Q_SIGNALS:
    // The number of rows; negative when the database could not count them. Sent from the count's thread.
    void contou(qint64 registros);

private:
    void conta(const ConnectionSettings& settings, const QString& sql);
    // The number of rows, -1 when they cannot be counted or the count was stopped before it began.
    qint64 contaEm(Database& base, const ConnectionSettings& settings, const QString& sql);

    std::unique_ptr<QThread> tarefa_;
    QMutex guarda_;
    bool cancelada_ = false;
    // The client library's handle of the count's attachment while the count runs on it, 0 otherwise.
    unsigned int anexo_ = 0;
};
