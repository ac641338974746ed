#pragma once

#include "core/data/ArquivoTabela.h"
#include "core/ui/UiService.h"

#include <QVariantMap>

#include <optional>

// A table file inside a transfer package: the definition files of exports and imports are written as
// one and read back from one.
namespace PacoteTabela {

// Writes the rows (each a value by field name; a field not given is null) as the file and packs it.
// An existing package is replaced only after a Yes or All to "Substituir o arquivo existente?" (or while
// the remembered answer is All); false when it was kept or anything failed.
bool grava(const QList<QVariantMap>& linhas, const QList<CampoTabela>& campos, const QString& arquivo,
           UiService::Resposta& lembrada);

// The package's file, unpacked into the program folder, read and deleted; it must have the fields
// named. Nothing when it could not be unpacked ("Erro ao descompactar o arquivo!") or read (falha, two
// line breaks and the reason; the file stays where it was unpacked, unless apagaSeFalhar).
std::optional<ArquivoTabela> abre(const QString& pacote, const QString& falha,
                                  const QList<CampoTabela>& campos, bool apagaSeFalhar = false);

// A statement as a blob of the file holds it (Windows-1252 bytes), and back.
QVariant blob(const QVariant& texto);
QVariant texto(const QVariant& blob);

} // namespace PacoteTabela
