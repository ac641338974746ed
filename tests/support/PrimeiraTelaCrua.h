#pragma once

#include <QString>
#include <QVariantList>

struct ConnectionSettings;

// The limit of what a window can do with a first screen, for the benchmarks to hold our windows against:
// attaching through the client library in this process (as the windows' figures include connecting),
// the same statement prepared with its values, its first `linhas` rows fetched as text, and, when
// `mostra`, shown in a bare QTableView over a plain model, drawn once. Nothing of ours runs. Answers
// the seconds it took, negative when a step fails (the reason on stderr); `lidas` gets the rows read.
double PrimeiraTelaCrua(const ConnectionSettings& settings, const QString& sql, const QVariantList& valores,
                        int linhas, bool mostra, int* lidas = nullptr);
