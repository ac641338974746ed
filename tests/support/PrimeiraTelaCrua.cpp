/*
 * Runs one query straight through the Firebird C API and times it to a first drawn screen. Sessao
 * owns the attachment, transaction and statement handles and releases them when it goes out of
 * scope; Area owns an XSQLDA and the bytes its variables point into. conecta builds the parameter
 * block, saida turns output columns into text and lays out their buffers, entrada binds the values
 * as UTF-8 text, and celula reads a fetched value back. Any failing step prints its reason and
 * makes the answer -1.
 */
#include "tests/support/PrimeiraTelaCrua.h"

#include "core/data/ConnectionSettings.h"
#include "core/data/StatusFirebird.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextStream>

#include <cstring>
#include <ibase.h>
#include <memory>
#include <vector>

namespace {

// Room for a column converted to text by the database: the longest number or date it gives.
constexpr short larguraTexto = 64;

// The bytes must live as long as the descriptor, since each XSQLVAR's sqlind and sqldata point
// into them.
struct Area {
    std::vector<char> bytes;
    std::unique_ptr<XSQLDA, void (*)(XSQLDA*)> sqlda{nullptr, [](XSQLDA* d) { std::free(d); }};

    XSQLDA* cria(int colunas) {
        // Never fewer than one variable, so a descriptor exists even for no columns or values;
        // calloc leaves sqld and every variable zeroed.
        sqlda.reset(static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(std::max(colunas, 1)))));
        sqlda->version = SQLDA_VERSION1;
        sqlda->sqln = short(std::max(colunas, 1));
        return sqlda.get();
    }
};

struct Sessao {
    ISC_STATUS_ARRAY status{};
    isc_db_handle conexao = 0;
    isc_tr_handle transacao = 0;
    isc_stmt_handle comando = 0;

    // The statement is dropped before the transaction ends, and the transaction is committed
    // before detaching; errors here are ignored.
    ~Sessao() {
        ISC_STATUS_ARRAY ignorado;
        if (comando != 0)
            isc_dsql_free_statement(ignorado, &comando, DSQL_drop);
        if (transacao != 0)
            isc_commit_transaction(ignorado, &transacao);
        if (conexao != 0)
            isc_detach_database(ignorado, &conexao);
    }
    // A nonzero API result is a failure; the status vector that call filled is printed with the
    // step's name.
    bool falhou(ISC_STATUS resultado, const char* passo) const {
        if (resultado == 0)
            return false;
        QTextStream(stderr) << passo << ": " << StatusFirebird::texto(status) << "\n";
        return true;
    }
};

// Each cluster is the item, one length byte, then the bytes, so a value's length must fit in one
// byte.
void acrescenta(std::vector<char>& dpb, char item, const QByteArray& valor) {
    dpb.push_back(item);
    dpb.push_back(char(valor.size()));
    dpb.insert(dpb.end(), valor.begin(), valor.end());
}

bool conecta(Sessao& s, const ConnectionSettings& settings) {
    std::vector<char> dpb{isc_dpb_version1};
    acrescenta(dpb, isc_dpb_user_name, settings.user.toUtf8());
    acrescenta(dpb, isc_dpb_password, settings.password.toUtf8());
    acrescenta(dpb, isc_dpb_lc_ctype, "UTF8");
    // Attaches under the role PROGRAMAS with the UTF8 charset that entrada and celula assume.
    acrescenta(dpb, isc_dpb_sql_role_name, "PROGRAMAS");
    const QByteArray nome = settings.databaseName().toUtf8();
    return !s.falhou(isc_attach_database(s.status, short(nome.size()), nome.constData(), &s.conexao,
                                         short(dpb.size()), dpb.data()),
                     "attach");
}

// Each value goes as text, which the database converts to its placeholder's type.
bool entrada(Sessao& s, const QVariantList& valores, Area& area) {
    XSQLDA* d = area.cria(int(valores.size()));
    if (s.falhou(isc_dsql_describe_bind(s.status, &s.comando, SQLDA_VERSION1, d), "describe bind"))
        return false;
    // With no values cria still makes one variable, and describe bind must then report zero
    // placeholders.
    if (d->sqld != valores.size()) {
        QTextStream(stderr) << "the statement has " << d->sqld << " placeholders for " << valores.size()
                            << " values\n";
        return false;
    }
    std::vector<QByteArray> textos;
    for (const QVariant& valor : valores)
        textos.push_back(valor.toString().toUtf8());
    std::size_t tamanho = 0;
    // Each value's slot is an indicator short, a length short, the text and 8 spare bytes; the
    // next loop walks the same sizes.
    for (const QByteArray& texto : textos)
        tamanho += sizeof(short) * 2 + std::size_t(texto.size()) + 8;
    area.bytes.assign(tamanho, 0);
    char* livre = area.bytes.data();
    for (int i = 0; i < d->sqld; ++i) {
        XSQLVAR& v = d->sqlvar[i];
        // Varying text with the null-flag bit set, so the indicator is read.
        v.sqltype = SQL_VARYING | 1;
        v.sqlsubtype = 4; // UTF8, as the attachment speaks
        v.sqlscale = 0;
        v.sqllen = short(textos[i].size());
        v.sqlind = reinterpret_cast<short*>(livre);
        *v.sqlind = valores[i].isNull() ? -1 : 0;
        livre += sizeof(short);
        v.sqldata = livre;
        // Varying data begins with its own length; for example "P:10" takes 2 + 2 + 4 + 8 = 16
        // bytes.
        const short n = short(textos[i].size());
        std::memcpy(livre, &n, sizeof n);
        std::memcpy(livre + sizeof n, textos[i].constData(), std::size_t(n));
        livre += sizeof n + std::size_t(n) + 8;
    }
    return true;
}

// Every column but blobs comes as text converted by the database.
void saida(XSQLDA* d, Area& area) {
    std::size_t tamanho = 0;
    for (int i = 0; i < d->sqld; ++i) {
        XSQLVAR& v = d->sqlvar[i];
        const int tipo = v.sqltype & ~1;
        // Numbers, dates and other types are asked for as varying text of up to larguraTexto
        // bytes; text columns and blobs keep their own length.
        if (tipo != SQL_BLOB && tipo != SQL_TEXT && tipo != SQL_VARYING) {
            v.sqltype = SQL_VARYING;
            v.sqlsubtype = 0;
            v.sqlscale = 0;
            v.sqllen = larguraTexto;
        }
        // The null-flag bit makes every column report nulls through sqlind.
        v.sqltype |= 1;
        // The same slot as in entrada; a converted integer, for example, takes 2 + 2 + 64 + 8 = 76
        // bytes.
        tamanho += sizeof(short) * 2 + std::size_t(v.sqllen) + 8;
    }
    area.bytes.assign(tamanho, 0);
    char* livre = area.bytes.data();
    for (int i = 0; i < d->sqld; ++i) {
        XSQLVAR& v = d->sqlvar[i];
        v.sqlind = reinterpret_cast<short*>(livre);
        // sqldata starts right after the indicator; for a varying column the database writes the
        // length short there first.
        v.sqldata = livre + sizeof(short);
        livre += sizeof(short) * 2 + std::size_t(v.sqllen) + 8;
    }
}

QString celula(const XSQLVAR& v) {
    if (*v.sqlind < 0)
        return {};
    switch (v.sqltype & ~1) {
    case SQL_VARYING: {
        short n = 0;
        std::memcpy(&n, v.sqldata, sizeof n);
        return QString::fromUtf8(v.sqldata + sizeof n, n);
    }
    case SQL_TEXT:
        // Fixed-length text arrives padded with blanks to the column's full length.
        return QString::fromUtf8(v.sqldata, v.sqllen);
    default:
        return QStringLiteral("(blob)");
    }
}

} // namespace

double PrimeiraTelaCrua(const ConnectionSettings& settings, const QString& sql, const QVariantList& valores,
                        int linhas, bool mostra, int* lidas) {
    QElapsedTimer timer;
    timer.start();
    QStandardItemModel modelo;
    // Detaching comes after the figure, as the windows keep their connection.
    Sessao s;
    {
        if (!conecta(s, settings))
            return -1;
        // A read-only snapshot transaction that waits on locks.
        static const char leitura[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_wait};
        if (s.falhou(
                isc_start_transaction(s.status, &s.transacao, 1, &s.conexao, short(sizeof leitura), leitura),
                "start transaction") ||
            s.falhou(isc_dsql_allocate_statement(s.status, &s.conexao, &s.comando), "allocate"))
            return -1;
        Area colunas;
        // Described first for 32 columns; prepare reports the real count in sqld, and a wider
        // result is described again into a descriptor big enough for it.
        XSQLDA* d = colunas.cria(32);
        const QByteArray texto = sql.toUtf8();
        if (s.falhou(
                isc_dsql_prepare(s.status, &s.transacao, &s.comando, 0, texto.constData(), SQL_DIALECT_V6, d),
                "prepare"))
            return -1;
        if (d->sqld > d->sqln) {
            d = colunas.cria(d->sqld);
            if (s.falhou(isc_dsql_describe(s.status, &s.comando, SQLDA_VERSION1, d), "describe"))
                return -1;
        }
        saida(d, colunas);
        Area parametros;
        // With no values no input descriptor is passed, though entrada has still checked that the
        // statement has no placeholders.
        if (!entrada(s, valores, parametros) ||
            s.falhou(isc_dsql_execute(s.status, &s.transacao, &s.comando, SQLDA_VERSION1,
                                      valores.isEmpty() ? nullptr : parametros.sqlda.get()),
                     "execute"))
            return -1;
        modelo.setColumnCount(d->sqld);
        for (int i = 0; i < d->sqld; ++i)
            modelo.setHeaderData(i, Qt::Horizontal,
                                 QString::fromUtf8(d->sqlvar[i].aliasname, d->sqlvar[i].aliasname_length));
        for (int linha = 0; linha < linhas; ++linha) {
            const ISC_STATUS r = isc_dsql_fetch(s.status, &s.comando, SQLDA_VERSION1, d);
            // Status 100 means there are no more rows, which ends the read before linhas.
            if (r == 100)
                break;
            if (s.falhou(r, "fetch"))
                return -1;
            QList<QStandardItem*> itens;
            for (int i = 0; i < d->sqld; ++i)
                itens << new QStandardItem(celula(d->sqlvar[i]));
            modelo.appendRow(itens);
        }
    }
    if (lidas != nullptr)
        *lidas = modelo.rowCount();
    if (mostra) {
        QTableView grade;
        grade.setModel(&modelo);
        grade.resize(800, 600);
        grade.show();
        QApplication::processEvents();
        grade.grab();
    }
    return timer.nsecsElapsed() / 1e9;
}
