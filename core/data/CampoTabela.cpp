/*
 * Translates field kinds to and from the fieldtype names of table files through one table. Writing
 * takes the first name listed for a kind, while reading accepts every name listed. Memo and Blob
 * share "bin.hex" and differ only by subtype, so reading settles that name before the table and
 * writing gives both the same name.
 */
#include "core/data/CampoTabela.h"

#include <array>
#include <utility>

namespace {

// One pairing of a kind with its name in the file; subtipo is filled only on the "bin.hex"
// entries, and neither lookup here reads it.
struct NomeTipo {
    CampoTabela::Tipo tipo;
    const char* fieldtype;
    const char* subtipo;
};

// Written as the first entry of its kind; the others are read too.
const std::array<NomeTipo, 19> nomes{{
    {CampoTabela::Tipo::Texto, "string", ""},       {CampoTabela::Tipo::Texto, "string.uni", ""},
    {CampoTabela::Tipo::Inteiro16, "i2", ""},       {CampoTabela::Tipo::Inteiro16, "i1", ""},
    {CampoTabela::Tipo::Inteiro16, "ui1", ""},      {CampoTabela::Tipo::Inteiro32, "i4", ""},
    {CampoTabela::Tipo::Inteiro32, "ui2", ""},      {CampoTabela::Tipo::Inteiro64, "i8", ""},
    {CampoTabela::Tipo::Inteiro64, "ui4", ""},      {CampoTabela::Tipo::Real, "r8", ""},
    {CampoTabela::Tipo::Decimal, "fixed", ""},      {CampoTabela::Tipo::Decimal, "fixedFMT", ""},
    {CampoTabela::Tipo::Data, "date", ""},          {CampoTabela::Tipo::Hora, "time", ""},
    {CampoTabela::Tipo::DataHora, "dateTime", ""},  {CampoTabela::Tipo::DataHora, "SQLdateTime", ""},
    {CampoTabela::Tipo::Booleano, "boolean", ""},   {CampoTabela::Tipo::Memo, "bin.hex", "Text"},
    {CampoTabela::Tipo::Blob, "bin.hex", "Binary"},
}};

} // namespace

QString CampoTabela::tipoArquivo() const {
    // The first match wins: Inteiro16 is written as "i2", never "i1" or "ui1", and DataHora as
    // "dateTime". A kind absent from the table gives an empty string.
    for (const NomeTipo& nome : nomes)
        if (nome.tipo == tipo)
            return QString::fromLatin1(nome.fieldtype);
    return {};
}

bool CampoTabela::tipoDeArquivo(const QString& fieldtype, const QString& subtipo, Tipo& tipo) {
    // Handled before the loop because the table holds "bin.hex" twice and the loop would stop at
    // the Memo entry: a subtype of "Binary", an empty one or any unknown one gives Blob.
    if (fieldtype == QStringLiteral("bin.hex")) {
        // Memos of either width are text; any other blob is bytes.
        tipo = subtipo == QStringLiteral("Text") || subtipo == QStringLiteral("WideText") ? Tipo::Memo
                                                                                          : Tipo::Blob;
        return true;
    }
    // The comparison is exact and case-sensitive: "I4" is not found, false comes back and tipo is
    // left as the caller set it.
    for (const NomeTipo& nome : nomes)
        if (fieldtype == QLatin1String(nome.fieldtype)) {
            tipo = nome.tipo;
            return true;
        }
    return false;
}
