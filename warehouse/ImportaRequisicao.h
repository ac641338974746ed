#pragma once

#include <QtGlobal>

class Database;

// Posts the lines of a requisition on an outgoing note, each as its own posting: a service in full; a
// stock item up to what the stockroom has plus what the note already holds of it (the line is replaced),
// after a warning when that falls short of the quantity asked, and not at all when nothing is available.
// The value recorded is the requisition's presumed unit value (the item's average when it has none).
// A posting the database refuses shows its message and ends the import there; the lines posted before
// it stay. The requisition itself is not changed.
namespace ImportaRequisicao {

// False when a posting was refused.
bool executa(Database& db, qint64 idNota, qint64 idAlmoxarifado, qint64 idRequisicao);

} // namespace ImportaRequisicao
