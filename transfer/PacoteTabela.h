#pragma once

#include "core/data/ArquivoTabela.h"
#include "core/ui/UiService.h"

#include <QVariantMap>

#include <functional>
#include <optional>

// A table file inside a transfer package: the definition files of exports and imports are written as
// one and read back from one.
namespace PacoteTabela {

// Writes the rows (each a value by field name; a field not given is null) as the file and packs it: the
// package is arquivo's name with ".zip" in place of its last four characters, the file inside it the
// same name with extensao (".imp", ".rel"...), whatever arquivo ends in. An existing package is replaced
// only after a Yes or All to "Substituir o arquivo existente?" (or while the remembered answer is All),
// and only once the new one is whole; false when it was kept or anything failed.
bool grava(const QList<QVariantMap>& linhas, const QList<CampoTabela>& campos, const QString& arquivo,
           const QString& extensao, UiService::Resposta& lembrada);

// What is wrong with a file read whole, before anything of it is written; empty when nothing is.
using Conferencia = std::function<QString(const ArquivoTabela&)>;

// The package's file, unpacked into the program folder, read and deleted; it must have the fields
// named, and pass confere. Nothing when it could not be unpacked ("Erro ao descompactar o arquivo!") or
// read, or was refused (falha, two line breaks and the reason; the file stays where it was unpacked,
// unless apagaSeFalhar).
std::optional<ArquivoTabela> abre(const QString& pacote, const QString& falha,
                                  const QList<CampoTabela>& campos, bool apagaSeFalhar = false,
                                  const Conferencia& confere = {});

// A statement as a blob of the file holds it (Windows-1252 bytes), and back.
QVariant blob(const QVariant& texto);
QVariant texto(const QVariant& blob);

} // namespace PacoteTabela
