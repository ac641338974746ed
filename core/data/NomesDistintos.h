#pragma once

#include "core/data/CampoTabela.h"

#include <QList>
#include <QString>
#include <QStringList>

// The columns of a query named apart: a name that an earlier column already bears (without regard to
// case) gets "_1", "_2"... ("NOME", "NOME_1"), skipping any name another column bears, so that every
// column reaches its own field, object and mark.
namespace NomesDistintos {

QStringList distintos(const QStringList& nomes);
void distingue(QList<CampoTabela>& campos);

} // namespace NomesDistintos
