#pragma once

#include "core/data/ConnectionSettings.h"

#include <QString>
#include <QVariantList>
#include <functional>

class Database;

// Another terminal writes one statement in a transaction of its own and commits it a moment later, while
// `este` writes in this terminal, so that the two meet: the other's row is written but not committed when
// this one's statement runs. Whether `este` was refused (it raised AppError) is the answer.
bool recusadaAoMesmoTempo(const ConnectionSettings& base, const QString& sql, const QVariantList& valores,
                          const std::function<void()>& este);

// One statement written and committed in a transaction of the isolation a program uses for it: read
// committed with record versions (the postings) or the driver's own snapshot (the edit windows).
void gravaIsolada(Database& db, bool leituraConfirmada, const QString& sql, const QVariantList& valores);
