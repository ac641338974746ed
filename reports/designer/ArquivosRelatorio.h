#pragma once

#include "core/ui/UiService.h"

#include <QString>

class ArquivoTabela;

// The report file (.rel): a table file with one row per database row of a report, always inside a
// transfer package (the file's name with ".zip" in place of ".rel"). Fields, in this order: Tipo (0 the
// report, 1 a wizard row, 2 an object, 3 a property), ID, Titulo, Menu, SubMenu, IDPai (the report's id
// for wizard rows and objects, the object's id for properties), IDTipo, Ordem, Valor (the report's SQL,
// the wizard row's value, the object's name or the property's value, as bytes) and Cabecalho. The rows
// come as the report, its wizard rows, its objects and their properties.
//
// A file is read only when it is sound as a whole, and it is taken in within one transaction: a read
// that fails leaves the database as it was. Every row gets a new id (a replaced report keeps its own)
// and the objects their standard names (CorrigeNomes).
namespace ArquivosRelatorio {

// The last answer to the replace questions of one command (Yes, No or All); while it is All nothing is
// asked and existing packages and reports are replaced. Commands set it back to No.
inline UiService::Resposta RespostaRelatorio = UiService::Resposta::Nao;

// The opening failure of a report file; the reason follows after two line breaks.
inline const QString FalhaAbertura = QStringLiteral("Houve um erro ao tentar abrir o arquivo de relatório!");

// The file name of a report: the title, " - menu" and " (submenu)" when they are not blank, and ".rel".
// It is a plain name: "/" becomes "_", and a name of dots alone is "_".
QString NomeArquivo(const QString& titulo, const QString& menu, const QString& submenu);

// Writes the report of that id as a .rel file at arquivo and packs it; false when the user kept an
// existing package or anything failed (shown as "Atenção").
bool ExportaRelatorio(qint64 id, const QString& arquivo);

// Reads the package's report into the running program, replacing the report of the same module, title,
// menu and submenu after a Yes or All; false when it was refused, kept or failed.
bool ImportarRelatorio(const QString& pacote);

// What is wrong with a report file read from disk (empty when nothing): its fields, the order of its
// rows, the kinds of rows and of objects and properties, the ids that tie rows together and the lengths
// of the texts.
QString ConfereArquivo(const ArquivoTabela& tabela);

// Renames every object of a report to its type's name followed by its id, and carries the new names
// into the parent and holder properties that named the objects.
void CorrigeNomes(qint64 idRelatorio);

} // namespace ArquivosRelatorio
