/*
 * Reads, through a monitor connection of its own, how many records one other attachment has read
 * so far, sequential and indexed reads summed.
 */
#include "tests/support/RegistrosLidos.h"

// The attachment id is taken once, from the observed connection itself, so every later reading
// follows that attachment and not the monitor's own.
RegistrosLidos::RegistrosLidos(Database& observada, const ConnectionSettings& settings)
    : conexao_(observada.scalar(QStringLiteral("select current_connection from rdb$database"))),
      monitor_(QStringLiteral("RegistrosLidos")) {
    monitor_.open(settings);
}

qint64 RegistrosLidos::agora() {
    return monitor_
        .scalar(
            QStringLiteral("select r.mon$record_seq_reads + r.mon$record_idx_reads from mon$attachments a "
                           "join mon$record_stats r on r.mon$stat_id = a.mon$stat_id where "
                           "a.mon$attachment_id = ?"),
            {conexao_})
        .toLongLong();
}
