#pragma once

#include <QString>
#include <QStringList>

// The export engine: writes the files of export definitions (table exportacoes, sources in
// itens_exportacao) into a folder: TXT and CSV lines in Windows-1252, one XML data packet or one XML rows
// file (UTF-8) per source; CR LF line ends. Files appear only when written whole. It shows its own
// progress, questions and messages.
namespace FuncExportacao {

// Runs one export (grupo false: id of exportacoes) or every export of a group (grupo true: id of
// grupo_exportacao, in the order of their descriptions) into pasta. Returns the number of exports that
// failed, or -1 when the user may not run exports (the refusal was shown: callers add no message).
// A cancelled placeholder question ends the run; the export it belonged to counts as failed.
int ExecutaExportacao(bool grupo, qint64 id, const QString& pasta);

// The error log of the last run, as its lines.
const QStringList& LogExportacao();

// A name taken from a definition as a plain file name: "/", "\" and control characters removed.
QString NomeArquivoLimpo(const QString& nome);

} // namespace FuncExportacao
