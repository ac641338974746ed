#pragma once

#include "core/data/Database.h"

#include <QVariant>

struct ConnectionSettings;

// The records another attachment has read so far (by index or in sequence), as the database's
// monitoring counts them: a test takes the figure before and after a step and compares the difference
// with the rows there are. It watches through an attachment of its own, each reading in a transaction
// of its own, which sees the counts of that moment.
class RegistrosLidos {
public:
    RegistrosLidos(Database& observada, const ConnectionSettings& settings);
    qint64 agora();

private:
    QVariant conexao_;
    Database monitor_;
};
