/*
 * Runs a statement through the Firebird client library in a read-only transaction of its own and
 * turns each fetched column into a Qt value. Estado owns the transaction, statement and buffers.
 * The steps run in a fixed order: prepara() starts the transaction and prepares and describes the
 * statement, reservaDados() gives each output column its buffer, liga() binds the placeholders as
 * text, and then the statement runs. Each proxima() fetches into the same buffers, which valor(),
 * bruto() and momentoExato() decode from the current row.
 */
#include "core/data/ConsultaLeitura.h"

#include "core/base/AppError.h"
#include "core/base/Decimal.h"
#include "core/base/Win1252.h"
#include "core/data/ConjuntoCaracteres.h"
#include "core/data/Database.h"
#include "core/data/StatusFirebird.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>

#include <cstring>
#include <ibase.h>
#include <vector>

namespace {

// The error class that each AppError raised here carries.
const QString classeErro = QStringLiteral("EDatabaseError");

// The character set is the low byte of the subtype: sets 3 and 4 are decoded as UTF-8, every other
// set as Windows-1252.
QString texto(const char* dados, int tamanho, short subtipo) {
    const int conjunto = subtipo & 0xff;
    if (conjunto == 4 || conjunto == 3)
        return QString::fromUtf8(dados, tamanho);
    return Win1252::toUnicode(QByteArray(dados, tamanho));
}

// An ISC_DATE counts days from this day, so data() only adds them.
const QDate diaZero(1858, 11, 17);

QDate data(ISC_DATE dias) {
    return diaZero.addDays(dias);
}

// Ten-thousandths over 10 give milliseconds; the fourth place is dropped here and recovered only
// by momentoExato().
QTime hora(ISC_TIME decimosDeMilesimo) {
    return QTime::fromMSecsSinceStartOfDay(int(decimosDeMilesimo / 10));
}

// A placeholder's value as the text the database converts to the placeholder's type.
QString textoParametro(const QVariant& valor) {
    // Null gives empty text; liga() marks the placeholder null through its own indicator.
    if (valor.isNull())
        return {};
    if (Decimal::holds(valor))
        return valor.value<Decimal>().toText();
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // 17 significant digits are enough for the text to convert back to the same double.
        return QString::number(valor.toDouble(), 'g', 17);
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    case QMetaType::QTime:
        return valor.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    case QMetaType::Bool:
        return valor.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default:
        return valor.toString();
    }
}

// Called for each output column at preparation, so a column of an unreadable kind makes the whole
// statement fail before it runs.
CampoTabela campoDe(const XSQLVAR& coluna) {
    using Tipo = CampoTabela::Tipo;
    CampoTabela campo;
    campo.nome = QString::fromUtf8(coluna.aliasname, coluna.aliasname_length);
    // The low bit of sqltype only marks a nullable column.
    const int tipo = coluna.sqltype & ~1;
    const bool escalado = coluna.sqlscale < 0;
    switch (tipo) {
    case SQL_TEXT:
    case SQL_VARYING:
        campo.tipo = Tipo::Texto;
        // sqllen is in bytes, the field's size in characters.
        campo.tamanho = coluna.sqllen / ConjuntoCaracteres::bytesPorCaractere(coluna.sqlsubtype);
        break;
    case SQL_SHORT:
        campo.tipo = escalado ? Tipo::Decimal : Tipo::Inteiro16;
        // For a scaled integer the size is the count of decimal digits that every value of that
        // width holds: 4 for 16 bits, 9 for 32, 18 for 64.
        campo.tamanho = escalado ? 4 : 0;
        break;
    case SQL_LONG:
        campo.tipo = escalado ? Tipo::Decimal : Tipo::Inteiro32;
        campo.tamanho = escalado ? 9 : 0;
        break;
    case SQL_INT64:
        campo.tipo = escalado ? Tipo::Decimal : Tipo::Inteiro64;
        campo.tamanho = escalado ? 18 : 0;
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        campo.tipo = Tipo::Real;
        break;
    case SQL_TYPE_DATE:
        campo.tipo = Tipo::Data;
        break;
    case SQL_TYPE_TIME:
        campo.tipo = Tipo::Hora;
        break;
    case SQL_TIMESTAMP:
        campo.tipo = Tipo::DataHora;
        break;
    case SQL_BOOLEAN:
        campo.tipo = Tipo::Booleano;
        break;
    case SQL_BLOB:
        campo.tipo = coluna.sqlsubtype == 1 ? Tipo::Memo : Tipo::Blob;
        break;
    default:
        throw AppError(QStringLiteral("O campo \"") + campo.nome +
                           QStringLiteral("\" tem um tipo que não pode ser lido."),
                       classeErro);
    }
    campo.decimais = escalado ? -coluna.sqlscale : 0;
    return campo;
}

} // namespace

// The handles are released by the destructor, and descricao holds the raw XSQLDA whose sqlvar
// entries point into dados and nulos. Those vectors must not be resized after reservaDados(), or
// the pointers the library writes through would dangle.
struct ConsultaLeitura::Estado {
    isc_db_handle conexao = 0;
    isc_tr_handle transacao = 0;
    isc_stmt_handle comando = 0;
    std::vector<char> descricao;
    std::vector<std::vector<char>> dados;
    std::vector<short> nulos;
    // The values of the placeholders, as text.
    std::vector<char> descricaoEntrada;
    std::vector<QByteArray> textosEntrada;
    std::vector<short> nulosEntrada;
    bool selecao = true;
    bool unica = false; // a statement that is no select gives at most its one row of results

    // Statuses are ignored here; the transaction only read, so it is rolled back rather than
    // committed.
    ~Estado() {
        ISC_STATUS_ARRAY status{};
        if (comando)
            isc_dsql_free_statement(status, &comando, DSQL_drop);
        if (transacao)
            isc_rollback_transaction(status, &transacao);
    }

    XSQLDA* colunas() { return reinterpret_cast<XSQLDA*>(descricao.data()); }
    const XSQLDA* colunas() const { return reinterpret_cast<const XSQLDA*>(descricao.data()); }

    [[noreturn]] static void falha(const ISC_STATUS* status) {
        throw AppError(StatusFirebird::texto(status), classeErro);
    }

    // The buffer is sized for the given number of columns, and sqln tells the library how many it
    // may fill.
    void descreve(int quantidade) {
        descricao.assign(XSQLDA_LENGTH(quantidade), 0);
        colunas()->version = SQLDA_VERSION1;
        colunas()->sqln = short(quantidade);
    }

    void reservaDados() {
        XSQLDA* da = colunas();
        dados.resize(size_t(da->sqld));
        nulos.assign(size_t(da->sqld), 0);
        for (short i = 0; i < da->sqld; ++i) {
            XSQLVAR& coluna = da->sqlvar[i];
            const int tipo = coluna.sqltype & ~1;
            // A VARYING also gets its 2-byte length prefix.
            dados[size_t(i)].assign(size_t(coluna.sqllen) + (tipo == SQL_VARYING ? 2 : 0) + 8, 0);
            coluna.sqldata = dados[size_t(i)].data();
            // The nullable bit is set on every column, so the library always writes the indicator
            // and valor() can read nulos for any column.
            coluna.sqltype = short(coluna.sqltype | 1);
            coluna.sqlind = &nulos[size_t(i)];
        }
    }

    XSQLDA* entrada() {
        return descricaoEntrada.empty() ? nullptr : reinterpret_cast<XSQLDA*>(descricaoEntrada.data());
    }

    void descreveEntrada(int quantidade) {
        descricaoEntrada.assign(XSQLDA_LENGTH(quantidade), 0);
        entrada()->version = SQLDA_VERSION1;
        entrada()->sqln = short(quantidade);
    }

    // With no values the statement runs with no input descriptor, so a statement that has
    // placeholders would then fail at execution.
    void liga(const QVariantList& parametros) {
        if (parametros.isEmpty())
            return;
        ISC_STATUS_ARRAY status{};
        descreveEntrada(int(parametros.size()));
        if (isc_dsql_describe_bind(status, &comando, SQLDA_VERSION1, entrada()))
            falha(status);
        // The first describe is sized to the values given; when the statement has more
        // placeholders it is described again at the full count, and the extra ones are bound as
        // null.
        if (entrada()->sqld > entrada()->sqln) {
            const int quantidade = entrada()->sqld;
            descreveEntrada(quantidade);
            if (isc_dsql_describe_bind(status, &comando, SQLDA_VERSION1, entrada()))
                falha(status);
        }
        const short quantidade = entrada()->sqld;
        // The texts are kept in Estado because sqldata points into them until the statement has
        // run.
        textosEntrada.assign(size_t(quantidade), QByteArray());
        nulosEntrada.assign(size_t(quantidade), 0);
        for (short i = 0; i < quantidade; ++i) {
            const QVariant valor = i < parametros.size() ? parametros.at(i) : QVariant();
            textosEntrada[size_t(i)] = textoParametro(valor).toUtf8();
            nulosEntrada[size_t(i)] = valor.isNull() ? -1 : 0;
            XSQLVAR& var = entrada()->sqlvar[i];
            // Every placeholder is sent as nullable text whatever its declared type, and the
            // server converts it.
            var.sqltype = SQL_TEXT | 1;
            var.sqlsubtype = 4; // UTF8, the connection's
            var.sqlscale = 0;
            var.sqllen = short(textosEntrada[size_t(i)].size());
            var.sqldata = textosEntrada[size_t(i)].data();
            var.sqlind = &nulosEntrada[size_t(i)];
        }
    }

    // A memo or blob is read in segments of up to 32 KiB. isc_segment means the segment was larger
    // than the buffer, so reading goes on; isc_segstr_eof ends the loop after its bytes are
    // appended.
    QByteArray blobBytes(ISC_QUAD id) {
        ISC_STATUS_ARRAY status{};
        isc_blob_handle handle = 0;
        if (isc_open_blob2(status, &conexao, &transacao, &handle, &id, 0, nullptr))
            falha(status);
        QByteArray bytes;
        char bloco[32768];
        for (;;) {
            unsigned short lidos = 0;
            const ISC_STATUS r = isc_get_segment(status, &handle, &lidos, sizeof bloco, bloco);
            // The blob is closed before the exception, with a status of its own so the failure's
            // message is kept.
            if (r != 0 && r != isc_segment && r != isc_segstr_eof) {
                ISC_STATUS_ARRAY ignorado{};
                isc_close_blob(ignorado, &handle);
                falha(status);
            }
            bytes.append(bloco, lidos);
            if (r == isc_segstr_eof)
                break;
        }
        isc_close_blob(status, &handle);
        return bytes;
    }
};

ConsultaLeitura::ConsultaLeitura(Database& database, const QString& sql, Comandos comandos)
    : ConsultaLeitura(database.handle(), sql, comandos, {}) {
}

ConsultaLeitura::ConsultaLeitura(const QSqlDatabase& conexao, const QString& sql, Comandos comandos,
                                 const QVariantList& parametros)
    : estado_(std::make_unique<Estado>()) {
    prepara(conexao, sql);
    Estado& e = *estado_;
    // The kind is known only after preparation, so a refused statement is never executed.
    if (!e.selecao && comandos == Comandos::SoConsultas)
        throw AppError(naoConsulta, classeErro);
    // Buffers are reserved before binding and running, since execute2 writes the one row straight
    // into them.
    e.reservaDados();
    e.liga(parametros);
    ISC_STATUS_ARRAY status{};
    if (e.selecao) {
        if (isc_dsql_execute(status, &e.transacao, &e.comando, SQLDA_VERSION1, e.entrada()))
            Estado::falha(status);
    } else {
        // A statement that is no select and has outputs gives its row at once; unica lets
        // proxima() hand it out once.
        XSQLDA* saida = e.colunas()->sqld > 0 ? e.colunas() : nullptr;
        if (isc_dsql_execute2(status, &e.transacao, &e.comando, SQLDA_VERSION1, e.entrada(), saida))
            Estado::falha(status);
        e.unica = saida != nullptr;
    }
}

// Prepares only, without running, for descreve().
ConsultaLeitura::ConsultaLeitura(const QSqlDatabase& conexao, const QString& sql, Preparo)
    : estado_(std::make_unique<Estado>()) {
    prepara(conexao, sql);
}

QList<CampoTabela> ConsultaLeitura::descreve(Database& database, const QString& sql) {
    return ConsultaLeitura(database.handle(), sql, Preparo{}).campos();
}

void ConsultaLeitura::prepara(const QSqlDatabase& conexao, const QString& sql) {
    const QVariant handle = conexao.isOpen() ? conexao.driver()->handle() : QVariant();
    // Only a driver handle held as an unsigned int is taken as the client library's attachment; a
    // closed connection gives a null QVariant and is refused.
    if (handle.typeId() != QMetaType::UInt)
        throw AppError(QStringLiteral("Sem conexão com o banco de dados."), classeErro);
    Estado& e = *estado_;
    e.conexao = handle.toUInt();
    ISC_STATUS_ARRAY status{};
    static const char leitura[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_wait};
    if (isc_start_transaction(status, &e.transacao, 1, &e.conexao, short(sizeof leitura), leitura))
        Estado::falha(status);
    if (isc_dsql_allocate_statement(status, &e.conexao, &e.comando))
        Estado::falha(status);
    // The statement is first prepared with room for 32 columns; when it has more, it is described
    // again with its real count.
    e.descreve(32);
    const QByteArray texto = sql.toUtf8();
    if (isc_dsql_prepare(status, &e.transacao, &e.comando, 0, texto.constData(), SQL_DIALECT_V6, e.colunas()))
        Estado::falha(status);
    if (e.colunas()->sqld > e.colunas()->sqln) {
        const int quantidade = e.colunas()->sqld;
        e.descreve(quantidade);
        if (isc_dsql_describe(status, &e.comando, SQLDA_VERSION1, e.colunas()))
            Estado::falha(status);
    }
    const char pedido[] = {isc_info_sql_stmt_type};
    char resposta[16]{};
    if (isc_dsql_sql_info(status, &e.comando, sizeof pedido, pedido, sizeof resposta, resposta))
        Estado::falha(status);
    // The info reply is the item byte, a 2-byte length, then the value; any other first byte
    // counts as no select.
    const int tipoComando = resposta[0] == isc_info_sql_stmt_type ? isc_vax_integer(resposta + 3, 2) : 0;
    e.selecao = tipoComando == isc_info_sql_stmt_select || tipoComando == isc_info_sql_stmt_select_for_upd;
    for (short i = 0; i < e.colunas()->sqld; ++i)
        campos_.append(campoDe(e.colunas()->sqlvar[i]));
}

void ConsultaLeitura::cancela(const QSqlDatabase& conexao) {
    const QVariant handle = conexao.isOpen() ? conexao.driver()->handle() : QVariant();
    if (handle.typeId() != QMetaType::UInt)
        return;
    isc_db_handle banco = handle.toUInt();
    ISC_STATUS_ARRAY status{};
    // The status is ignored; when nothing runs on the attachment, nothing is cancelled.
    fb_cancel_operation(status, &banco, fb_cancel_raise);
}

// The statement and its read-only transaction end with the query.
ConsultaLeitura::~ConsultaLeitura() = default;

bool ConsultaLeitura::proxima() {
    Estado& e = *estado_;
    if (!e.selecao) {
        const bool tem = e.unica;
        e.unica = false;
        return tem;
    }
    ISC_STATUS_ARRAY status{};
    const ISC_STATUS r = isc_dsql_fetch(status, &e.comando, SQLDA_VERSION1, e.colunas());
    // 100 is the fetch's end of rows.
    if (r == 100)
        return false;
    if (r != 0)
        Estado::falha(status);
    return true;
}

QVariant ConsultaLeitura::valor(int i) const {
    Estado& e = *estado_;
    // The column index is not checked; it must be below campos().size().
    const XSQLVAR& coluna = e.colunas()->sqlvar[i];
    if (e.nulos[size_t(i)] < 0)
        return {};
    const char* dados = coluna.sqldata;
    const int escala = -coluna.sqlscale;
    switch (coluna.sqltype & ~1) {
    case SQL_TEXT: {
        // A CHAR keeps its blanks up to its size, in characters.
        const QString valor = texto(dados, coluna.sqllen, coluna.sqlsubtype);
        // The decoded CHAR can be longer than the column because of its padding, so it is cut to
        // the size in characters. For example, with 4 bytes a character, a CHAR(10) holding "abc"
        // has 40 bytes and decodes to 40 characters; the cut keeps "abc" and 7 blanks.
        return valor.left(coluna.sqllen / ConjuntoCaracteres::bytesPorCaractere(coluna.sqlsubtype));
    }
    case SQL_VARYING: {
        short tamanho = 0;
        memcpy(&tamanho, dados, sizeof tamanho);
        return texto(dados + 2, tamanho, coluna.sqlsubtype);
    }
    case SQL_SHORT: {
        short v = 0;
        memcpy(&v, dados, sizeof v);
        // A scaled integer becomes a Decimal; for example, 12345 at sqlscale -2 gives 123.45.
        return escala > 0 ? Decimal(v, escala).toVariant() : QVariant(qint64(v));
    }
    case SQL_LONG: {
        ISC_LONG v = 0;
        memcpy(&v, dados, sizeof v);
        return escala > 0 ? Decimal(v, escala).toVariant() : QVariant(qint64(v));
    }
    case SQL_INT64: {
        ISC_INT64 v = 0;
        memcpy(&v, dados, sizeof v);
        return escala > 0 ? Decimal(v, escala).toVariant() : QVariant(qint64(v));
    }
    case SQL_FLOAT: {
        float v = 0;
        memcpy(&v, dados, sizeof v);
        return double(v);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v = 0;
        memcpy(&v, dados, sizeof v);
        return v;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE v = 0;
        memcpy(&v, dados, sizeof v);
        return data(v);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME v = 0;
        memcpy(&v, dados, sizeof v);
        return hora(v);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP v{};
        memcpy(&v, dados, sizeof v);
        return QDateTime(data(v.timestamp_date), hora(v.timestamp_time));
    }
    case SQL_BOOLEAN:
        return *dados != 0;
    case SQL_BLOB: {
        ISC_QUAD id{};
        memcpy(&id, dados, sizeof id);
        // The blob is read again from the server on each call.
        const QByteArray bytes = e.blobBytes(id);
        // Subtype 1 is read as UTF-8 text whatever its character set.
        return coluna.sqlsubtype == 1 ? QVariant(QString::fromUtf8(bytes)) : QVariant(bytes);
    }
    default:
        return {};
    }
}

bool ConsultaLeitura::nulo(int i) const {
    return estado_->nulos[size_t(i)] < 0;
}

ConsultaLeitura::Bruto ConsultaLeitura::bruto(int i) const {
    const Estado& e = *estado_;
    const XSQLVAR& coluna = e.colunas()->sqlvar[i];
    Bruto b;
    if (e.nulos[size_t(i)] < 0) {
        b.tipo = Bruto::Tipo::Nulo;
        return b;
    }
    const char* dados = coluna.sqldata;
    switch (coluna.sqltype & ~1) {
    case SQL_SHORT: {
        short v = 0;
        memcpy(&v, dados, sizeof v);
        b.unidades = v;
        break;
    }
    case SQL_LONG: {
        ISC_LONG v = 0;
        memcpy(&v, dados, sizeof v);
        b.unidades = v;
        break;
    }
    case SQL_INT64:
        memcpy(&b.unidades, dados, sizeof b.unidades);
        break;
    case SQL_TYPE_DATE: {
        ISC_DATE v = 0;
        memcpy(&v, dados, sizeof v);
        b.tipo = Bruto::Tipo::Momento;
        b.dia = data(v);
        return b;
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP v{};
        memcpy(&v, dados, sizeof v);
        b.tipo = Bruto::Tipo::Momento;
        b.dia = data(v.timestamp_date);
        b.milissegundos = int(v.timestamp_time / 10);
        return b;
    }
    case SQL_VARYING: {
        // Only text in sets 3 and 4 is handed out raw, since readers take it as UTF-8; other sets
        // and CHAR stay Outro.
        const int conjunto = coluna.sqlsubtype & 0xff;
        if (conjunto != 4 && conjunto != 3)
            return b;
        short tamanho = 0;
        memcpy(&tamanho, dados, sizeof tamanho);
        b.tipo = Bruto::Tipo::Texto;
        // The view points into the column's buffer, which the next fetch overwrites.
        b.utf8 = QByteArrayView(dados + 2, tamanho);
        return b;
    }
    default:
        return b;
    }
    // The integer kinds fall through to here; a scale of 0 means a plain integer.
    b.tipo = Bruto::Tipo::Inteiro;
    b.escala = -coluna.sqlscale;
    return b;
}

QString ConsultaLeitura::momentoExato(int i) const {
    const Estado& e = *estado_;
    const XSQLVAR& coluna = e.colunas()->sqlvar[i];
    if (e.nulos[size_t(i)] < 0)
        return {};
    const int tipo = coluna.sqltype & ~1;
    ISC_TIMESTAMP v{};
    if (tipo == SQL_TIMESTAMP)
        memcpy(&v, coluna.sqldata, sizeof v);
    else if (tipo == SQL_TYPE_TIME)
        memcpy(&v.timestamp_time, coluna.sqldata, sizeof v.timestamp_time);
    else
        return {};
    // When the fourth place is zero, valor() already holds the value whole. For example, 450001234
    // ten-thousandths give 12:30:00.123 in valor() and "12:30:00.1234" here.
    if (v.timestamp_time % 10 == 0)
        return {};
    const QString quarto = QString::number(v.timestamp_time % 10);
    const QString horas = hora(v.timestamp_time).toString(QStringLiteral("hh:mm:ss.zzz")) + quarto;
    return tipo == SQL_TYPE_TIME
               ? horas
               : data(v.timestamp_date).toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + horas;
}

// Reads every column through valor(), so each blob in the row is fetched from the server.
QVariantList ConsultaLeitura::linha() const {
    QVariantList valores;
    valores.reserve(campos_.size());
    for (int i = 0; i < campos_.size(); ++i)
        valores.append(valor(i));
    return valores;
}
