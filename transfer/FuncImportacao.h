#pragma once

#include "transfer/DadosConexao.h"

#include <QDateTime>
#include <QStringList>

#include <memory>

class OrigemImportacao;

// The import engine: runs the import definitions of table importacoes, which read a source (another
// database or a file) and write into this database with statements of their own, and lets the
// definition window try them. It shows its own progress, questions and messages.
namespace FuncImportacao {

// Splits a connection descriptor (see DadosConexao); the engine keeps the last one.
const DadosConexao& LeDadosConexao(const QString& descritor);

// The source the descriptor names, not yet read; none for an unknown kind (or a dBase folder that is not
// there, after its message). A file that is not where the descriptor says is looked for in PastaOrigem
// by its name, then in a folder the user picks.
std::unique_ptr<OrigemImportacao> AbreOrigem(const QString& descritor);

// The statement with the values of the current operation's check row and source record merged in.
QString SubstituiParametrosImportacao(const QString& comando);

// Runs the definition: the records imported (inserts), changed and deleted (the rows the updates and
// deletes touched); 1 when no statement has a kind; -1 when the run could not start (no access, source
// not read). Per-record statements commit every 1,000 records and at the end; a failing one is undone
// alone and logged, and the run goes on. A once-only statement that fails ends the run with its AppError.
int ExecutaImportacao(qint64 id);

// Runs one statement (a check query first, when given) with the first source record, inside a
// transaction that is undone; copia puts the merged statement on the clipboard. True when it ran.
bool ValidaConsultaImportacao(int tipo, const QString& descritor, const QString& consultaOrigem, bool copia,
                              const QString& comando, const QString& conferencia);

// Reaches the source; erro stays empty on success.
void TestaConexaoOrigem(const QString& descritor, const QString& consulta, QString& erro);

// Writes the statement with the values of every source record of the definition, each value in the form
// its place's type reads as meant and each statement followed by COMMIT, into descricao + ".sql" in a
// folder the user picks. A record whose statement cannot be built (a date that is no date) is left out
// and named in the closing message. True when the file was written.
bool GeraScriptImportacao(qint64 id, const QStringList& linhas);

// The folder the user last picked for a source file that was not found (with its "/").
QString& PastaOrigem();

// The error log's file name for a run at that moment ("Erros_importacao_dd_mm_yyyy_hh_mn.txt", where m and
// n both write the minute without a leading zero).
QString NomeLogErros(const QDateTime& momento);

// The error log of the last run, as its lines.
const QStringList& LogImportacao();

} // namespace FuncImportacao
