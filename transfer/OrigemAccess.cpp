/*
 * Opens the Access file with mdbtools, reads its catalog, and copies each user table that the
 * query names into a temporary SQLite base, where the query then runs. Each table's columns are
 * bound to buffers, and each fetched row is turned from the library's text into values of the
 * column's kind. Every call to conecta or le opens the file again.
 */
#include "transfer/OrigemAccess.h"

#include "core/base/AppError.h"
#include "core/base/Decimal.h"
#include "transfer/BaseTemporaria.h"

#include <QDateTime>
#include <QFileInfo>

#include <functional>
#include <mdbtools.h>
#include <memory>
#include <vector>

namespace {

// The per-column buffers in copiaTabela are one byte larger than this, the limit handed to the
// library by mdb_set_bind_size.
constexpr size_t tamanhoValor = 256 * 1024;

// Deleter for unique_ptr: each overload frees its own library object, the handle or a table
// definition.
struct Fecha {
    void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
    void operator()(MdbTableDef* tabela) const { mdb_free_tabledef(tabela); }
};

std::unique_ptr<MdbHandle, Fecha> abre(const QString& arquivo) {
    if (!QFileInfo(arquivo).isFile())
        throw AppError(QStringLiteral("O arquivo \"") + arquivo + QStringLiteral("\" não existe."));
    std::unique_ptr<MdbHandle, Fecha> mdb(mdb_open(QFile::encodeName(arquivo).constData(), MDB_NOFLAGS));
    // A null handle or a catalog that cannot be read both count as a file that is not Access.
    if (!mdb || !mdb_read_catalog(mdb.get(), MDB_TABLE))
        throw AppError(QStringLiteral("O arquivo \"") + arquivo +
                       QStringLiteral("\" não é um banco de dados Access."));
    // Must match the format that valor parses for DataHora; if only one changes, every date
    // becomes an invalid QDateTime.
    mdb_set_date_fmt(mdb.get(), "%Y-%m-%d %H:%M:%S");
    // Booleans come as numbers, so valor reads "0" as false and any other text as true.
    mdb_set_boolean_fmt_numbers(mdb.get());
    mdb_set_bind_size(mdb.get(), tamanhoValor);
    return mdb;
}

// Column kinds not listed here fall to Texto.
CampoTabela::Tipo tipoDe(int tipo) {
    using Tipo = CampoTabela::Tipo;
    switch (tipo) {
    case MDB_BOOL:
        return Tipo::Booleano;
    case MDB_BYTE:
    case MDB_INT:
        return Tipo::Inteiro16;
    case MDB_LONGINT:
        return Tipo::Inteiro32;
    case MDB_MONEY:
    case MDB_NUMERIC:
        return Tipo::Decimal;
    case MDB_FLOAT:
    case MDB_DOUBLE:
        return Tipo::Real;
    case MDB_DATETIME:
        return Tipo::DataHora;
    case MDB_MEMO:
        return Tipo::Memo;
    case MDB_OLE:
    case MDB_BINARY:
        return Tipo::Blob;
    default:
        return Tipo::Texto;
    }
}

// A value as the library writes it (text in UTF-8) as a value of its column's kind; empty is null.
QVariant valor(CampoTabela::Tipo tipo, const char* texto, int tamanho) {
    using Tipo = CampoTabela::Tipo;
    // Zero length is null, so an empty text cell also comes in as null.
    if (tamanho <= 0)
        return {};
    const QString t = QString::fromUtf8(texto, tamanho);
    switch (tipo) {
    case Tipo::Booleano:
        return t != QStringLiteral("0");
    case Tipo::Inteiro16:
    case Tipo::Inteiro32:
        // Text that is not a number gives toLongLong's 0.
        return t.toLongLong();
    case Tipo::Decimal: {
        const auto numero = Decimal::fromText(t);
        // A value Decimal cannot read becomes null rather than zero.
        return numero ? numero->toVariant() : QVariant();
    }
    case Tipo::Real:
        return t.toDouble();
    case Tipo::DataHora:
        return QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case Tipo::Blob:
        return QByteArray(texto, tamanho);
    default:
        return t;
    }
}

ArquivoTabela copiaTabela(MdbCatalogEntry* entrada) {
    std::unique_ptr<MdbTableDef, Fecha> tabela(mdb_read_table(entrada));
    if (!tabela || !mdb_read_columns(tabela.get()))
        throw AppError(QStringLiteral("Não foi possível ler a tabela \"") +
                       QString::fromUtf8(entrada->object_name) + QStringLiteral("\"."));
    // Rewinds so that fetching starts at the first row.
    mdb_rewind_table(tabela.get());
    const unsigned colunas = tabela->num_cols;
    QList<CampoTabela> campos;
    std::vector<std::vector<char>> valores(colunas, std::vector<char>(tamanhoValor + 1));
    std::vector<int> tamanhos(colunas, 0);
    for (unsigned c = 0; c < colunas; ++c) {
        const auto* coluna = static_cast<MdbColumn*>(g_ptr_array_index(tabela->columns, c));
        CampoTabela campo;
        campo.nome = QString::fromUtf8(coluna->name);
        campo.tipo = tipoDe(coluna->col_type);
        campo.tamanho = coluna->col_size;
        campos << campo;
        // Column numbers start at 1 for the library, so column c binds as c + 1; each fetch writes
        // into valores[c] and tamanhos[c].
        mdb_bind_column(tabela.get(), int(c + 1), valores[c].data(), &tamanhos[c]);
    }
    ArquivoTabela copia(campos);
    // Each fetch overwrites the buffers, so the row is converted before the next fetch.
    while (mdb_fetch_row(tabela.get())) {
        QVariantList linha;
        for (unsigned c = 0; c < colunas; ++c)
            linha << valor(campos.at(int(c)).tipo, valores[c].data(), tamanhos[c]);
        copia.adiciona(std::move(linha));
    }
    return copia;
}

} // namespace

void OrigemAccess::conecta(const QString&) {
    // Only proves that the file opens as Access; the handle closes at once.
    abre(arquivo_);
}

ArquivoTabela OrigemAccess::le(const QString& consulta) {
    const auto mdb = abre(arquivo_);
    BaseTemporaria base;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entrada = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        const QString nome = QString::fromUtf8(entrada->object_name);
        // System tables are skipped, and only tables that nomeia finds named in the query are
        // copied.
        if (entrada->object_type == MDB_TABLE && !mdb_is_system_table(entrada) &&
            BaseTemporaria::nomeia(consulta, nome))
            base.copia(nome, copiaTabela(entrada));
    }
    return base.consulta(consulta);
}
