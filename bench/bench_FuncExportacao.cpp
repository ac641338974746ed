// A CSV export of 1,000,000 rows of ten columns (integers, money, dates, texts holding the separator),
// against a plain loop over the Firebird client library that runs the same select in the same kind of
// transaction on the same attachment and writes the same bytes (the two files are compared); isql-fb
// writing the select into a file is timed beside them. Also the memory the export adds to the started
// program against isql-fb's whole process.

#include "core/base/DM1.h"
#include "core/base/Win1252.h"
#include "core/data/Database.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"
#include "transfer/FuncExportacao.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDriver>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <ibase.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// The one select shared by the export's definition, the baseline and isql-fb, so all three read
// the same ten columns.
const QByteArray consulta =
    "select id, codigo, quantidade, valor, total, emissao, registro, nome, obs, situacao "
    "from grande";

// Filled by isql-fb in its own process, so that this one carries no cache of the filling.
bool fill(const TestDatabase& base) {
    // Every name and obs holds a ';', so both writers must quote them. The value column i * 0.25
    // exercises the decimal comma: for i = 3 it must come out as 0,75.
    const QByteArray script =
        "create table grande (id integer, codigo bigint, quantidade integer, valor numeric(18,2), "
        "total numeric(18,2), emissao date, registro timestamp, nome varchar(60), obs varchar(80), "
        "situacao varchar(10));\ncommit;\nset term ^;\nexecute block as declare i integer = 0; begin "
        "while (i < " +
        QByteArray::number(BenchSupport::rows(1000000)) +
        ") do begin insert into grande values (:i, :i * 1000, mod(:i, 97), :i * 0.25, "
        ":i * 1.5, dateadd(mod(:i, 3650) day to date '2015-01-01'), dateadd(:i second to timestamp "
        "'2020-01-01 08:00'), 'Registro ' || :i || ';parte', 'Obs;' || :i || ';fim', 'Ativo'); i = i + 1; "
        "end end^\nset term ;^\ncommit;\n";
    return BenchSupport::runIsql(base, script).seconds >= 0;
}

// The baseline: the select's rows fetched with the client library and written as the export writes a
// CSV line (";" between fields, a blank for an empty one, numbers with a decimal comma, "dd/mm/yyyy" and
// " hh:mm" when the time is not midnight, text in Windows-1252, quoted when it holds ";", a quote or a
// line break, or starts with a quote), for the column kinds of this select.
class CsvCliente {
public:
    // Keeps the attachment handle without owning it; the Database that opened it closes it.
    explicit CsvCliente(isc_db_handle banco) : banco_(banco) {}

    // Starts a read-only transaction, prepares the select, binds a buffer to each column, then
    // fetches rows into linha_, writing it to the file whenever it passes 1 MiB. It then checks
    // how the fetch loop ended and writes the rest.
    void grava(const QString& arquivo) {
        // The deleter closes the file even when a client-library error throws part way through.
        std::unique_ptr<FILE, int (*)(FILE*)> saida(fopen(QFile::encodeName(arquivo).constData(), "wb"),
                                                    fclose);
        if (!saida)
            throw std::runtime_error("cannot write the baseline's file");
        ISC_STATUS_ARRAY status{};
        isc_tr_handle transacao = 0;
        isc_stmt_handle comando = 0;
        // A read-only snapshot (concurrency) transaction that waits on conflicts.
        static const char leitura[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_wait};
        // Room for 16 column descriptions; the prepare fills sqld with the ten this select has.
        std::vector<char> descricao(XSQLDA_LENGTH(16));
        auto* da = reinterpret_cast<XSQLDA*>(descricao.data());
        da->version = SQLDA_VERSION1;
        da->sqln = 16;
        confere(status,
                isc_start_transaction(status, &transacao, 1, &banco_, short(sizeof leitura), leitura));
        confere(status, isc_dsql_allocate_statement(status, &banco_, &comando));
        confere(status,
                isc_dsql_prepare(status, &transacao, &comando, 0, consulta.constData(), SQL_DIALECT_V6, da));
        std::vector<std::vector<char>> dados(size_t(da->sqld));
        std::vector<short> nulos(size_t(da->sqld));
        for (short i = 0; i < da->sqld; ++i) {
            XSQLVAR& v = da->sqlvar[i];
            // The two extra bytes hold the length prefix of VARYING columns, which sqllen does not
            // count.
            dados[size_t(i)].resize(size_t(v.sqllen) + 2);
            v.sqldata = dados[size_t(i)].data();
            v.sqlind = &nulos[size_t(i)];
        }
        confere(status, isc_dsql_execute(status, &transacao, &comando, SQLDA_VERSION1, nullptr));
        linha_.reserve(1 << 21);
        while (isc_dsql_fetch(status, &comando, SQLDA_VERSION1, da) == 0) {
            for (short i = 0; i < da->sqld; ++i) {
                const size_t antes = linha_.size();
                // A negative indicator means NULL, which writes nothing.
                if (nulos[size_t(i)] >= 0)
                    valor(da->sqlvar[i]);
                // A NULL or an empty text adds no bytes, and this check turns it into the blank
                // the export writes.
                if (linha_.size() == antes)
                    linha_.push_back(' ');
                if (i + 1 < da->sqld)
                    linha_.push_back(';');
            }
            linha_.append("\r\n");
            if (linha_.size() >= (1 << 20)) {
                fwrite(linha_.data(), 1, linha_.size(), saida.get());
                linha_.clear();
            }
        }
        // After the loop, a nonzero error code in the status vector means the fetch stopped on a
        // failure and not at the end of the rows.
        confere(status, status[1]);
        fwrite(linha_.data(), 1, linha_.size(), saida.get());
        linha_.clear();
        // The statement is dropped and the read-only transaction committed; their statuses are not
        // checked.
        isc_dsql_free_statement(status, &comando, DSQL_drop);
        isc_commit_transaction(status, &transacao);
    }

private:
    // Reports the error code from the second slot of the status vector.
    static void confere(const ISC_STATUS* status, ISC_STATUS falha) {
        if (falha)
            throw std::runtime_error("the client library failed: " + std::to_string(status[1]));
    }

    // Builds the digits backwards and puts the comma after `escala` of them, carrying on until
    // there is a digit before it. Example: 75 with scale 2 gives '5', '7', ',', '0', reversed to
    // "0,75". With scale 0, the number 0 still gives "0".
    void numero(ISC_INT64 unidades, int escala) {
        char digitos[32];
        int n = 0;
        // The magnitude is taken in unsigned arithmetic, so the most negative 64-bit value does
        // not overflow.
        ISC_UINT64 resto = unidades < 0 ? ISC_UINT64(0) - ISC_UINT64(unidades) : ISC_UINT64(unidades);
        do {
            digitos[n++] = char('0' + resto % 10);
            resto /= 10;
            if (n == escala)
                digitos[n++] = ',';
        } while (resto > 0 || (escala > 0 && n <= escala + 1));
        if (unidades < 0)
            linha_.push_back('-');
        while (n > 0)
            linha_.push_back(digitos[--n]);
    }

    void doisDigitos(int valor) {
        linha_.push_back(char('0' + valor / 10));
        linha_.push_back(char('0' + valor % 10));
    }

    // isc_decode_sql_date fills a tm whose month counts from 0 and whose year counts from 1900, so
    // 2015 is printed as the pairs "20" and "15".
    void dia(ISC_DATE data) {
        tm partes{};
        isc_decode_sql_date(&data, &partes);
        doisDigitos(partes.tm_mday);
        linha_.push_back('/');
        doisDigitos(partes.tm_mon + 1);
        linha_.push_back('/');
        const int ano = partes.tm_year + 1900;
        doisDigitos(ano / 100);
        doisDigitos(ano % 100);
    }

    // The quoting test runs on the original bytes; ';', '"', CR and LF are ASCII and so unchanged
    // by the conversion.
    void texto(const char* bytes, size_t tamanho) {
        bool aspas = tamanho > 0 && bytes[0] == '"';
        bool ascii = true;
        for (size_t i = 0; i < tamanho; ++i) {
            const char c = bytes[i];
            aspas = aspas || c == ';' || c == '"' || c == '\r' || c == '\n';
            ascii = ascii && (c & 0x80) == 0;
        }
        // Pure ASCII text is written as it stands. Otherwise the bytes are read as UTF-8 and
        // converted to Windows-1252; convertido lives outside the if so that `bytes` stays valid
        // after it.
        const QByteArray convertido =
            ascii ? QByteArray() : Win1252::fromUnicode(QString::fromUtf8(bytes, qsizetype(tamanho)));
        if (!ascii) {
            bytes = convertido.constData();
            tamanho = size_t(convertido.size());
        }
        if (!aspas) {
            linha_.append(bytes, tamanho);
            return;
        }
        linha_.push_back('"');
        // Inner quotes are doubled, so a"b becomes "a""b".
        for (size_t i = 0; i < tamanho; ++i) {
            if (bytes[i] == '"')
                linha_.push_back('"');
            linha_.push_back(bytes[i]);
        }
        linha_.push_back('"');
    }

    void valor(const XSQLVAR& v) {
        const char* d = v.sqldata;
        // Clearing the low bit drops the nullable flag from the column kind.
        switch (v.sqltype & ~1) {
        case SQL_LONG: {
            ISC_LONG x;
            memcpy(&x, d, sizeof x);
            // Firebird scales are negative, so numeric(18,2), with sqlscale -2, prints two digits
            // after the comma; the integer columns have scale 0.
            return numero(x, -v.sqlscale);
        }
        case SQL_INT64: {
            ISC_INT64 x;
            memcpy(&x, d, sizeof x);
            return numero(x, -v.sqlscale);
        }
        case SQL_TYPE_DATE: {
            ISC_DATE x;
            memcpy(&x, d, sizeof x);
            return dia(x);
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP x;
            memcpy(&x, d, sizeof x);
            dia(x.timestamp_date);
            // A time under a millisecond is midnight, as the program keeps milliseconds.
            if (x.timestamp_time >= 10) {
                // Minutes since midnight, with the seconds dropped: 08:00:05 is 288,050,000 units,
                // which divided by 600,000 gives 480, written "08:00".
                const int minutos = int(x.timestamp_time / (ISC_TIME_SECONDS_PRECISION * 60));
                linha_.push_back(' ');
                doisDigitos(minutos / 60);
                linha_.push_back(':');
                doisDigitos(minutos % 60);
            }
            return;
        }
        case SQL_VARYING: {
            unsigned short tamanho;
            memcpy(&tamanho, d, sizeof tamanho);
            // The first two bytes of a VARYING buffer hold its length, and the text follows them.
            return texto(d + 2, tamanho);
        }
        default:
            // Only the column kinds of this select are handled.
            throw std::runtime_error("a column kind the baseline does not write");
        }
    }

    isc_db_handle banco_;
    // The output waiting to be written, spread over many rows and cleared at each flush.
    std::string linha_;
};

// Whether the two files hold the same bytes; when not, the first line that differs is printed.
bool mesmosBytes(const QString& a, const QString& b) {
    QFile um(a), outro(b);
    if (!um.open(QIODevice::ReadOnly) || !outro.open(QIODevice::ReadOnly))
        return false;
    // At the end of a file readLine returns an empty array, so a file with extra lines differs
    // from the other's empty read.
    for (qint64 numero = 1; !um.atEnd() || !outro.atEnd(); ++numero) {
        const QByteArray linha = um.readLine(), outra = outro.readLine();
        if (linha != outra) {
            qWarning("line %lld differs: \"%s\" against \"%s\"", numero, linha.constData(),
                     outra.constData());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    BenchSupport::prepareEnvironment();
    QApplication app(argc, argv);
    TestDatabase base;
    if (!fill(base))
        return 1;
    QTemporaryDir pasta;
    ScriptedUiService& ui = ScriptedUiService::install();

    // Read before the database is opened, so ourMemory is the growth from opening, the session and
    // the first export.
    const double started = BenchSupport::peakMemoryMiB();
    QElapsedTimer timer;
    timer.start();
    Database db;
    db.open(base.embedded());
    Database::setPrincipal(&db);
    SessaoTeste::abre(db, pasta.path());
    const QVariant id = db.scalar(QStringLiteral("insert into exportacoes (modulo, descricao, idtipoarquivo, "
                                                 "nomearquivo, separador) values ('MIREL', 'Grande', 2, "
                                                 "'grande', ';') returning id"));
    db.exec(QStringLiteral("insert into itens_exportacao (idexportacao, ordem, descricao, sql) values (?, 1, "
                           "'Grande', ?)"),
            {id, QString::fromLatin1(consulta)});
    // Restarted so that only the first, cold export is timed; that figure is compared with isql-fb
    // below.
    timer.restart();
    // The failures of every run add up here and decide the exit code.
    int falhas = FuncExportacao::ExecutaExportacao(false, id.toLongLong(), pasta.path());
    const double primeira = timer.nsecsElapsed() / 1e9;
    const double ourMemory = BenchSupport::peakMemoryMiB() - started;

    const QString nossa = pasta.filePath(QStringLiteral("grande.csv"));
    const QString cliente = pasta.filePath(QStringLiteral("cliente.csv"));
    // The raw client-library handle of the database's reading connection, so the baseline runs on
    // the same attachment as the export.
    const isc_db_handle leitura = db.leitura().handle().driver()->handle().toUInt();
    const auto exporta = [&] {
        timer.restart();
        falhas += FuncExportacao::ExecutaExportacao(false, id.toLongLong(), pasta.path());
        return timer.nsecsElapsed() / 1e9;
    };
    const auto baseline = [&] {
        timer.restart();
        CsvCliente(leitura).grava(cliente);
        return timer.nsecsElapsed() / 1e9;
    };
    const std::vector<double> medianas = BenchSupport::inTurns({exporta, baseline});
    // Compares the files left after the turns, byte for byte.
    const bool iguais = mesmosBytes(nossa, cliente);
    if (!iguais)
        qWarning("the export and the baseline wrote different bytes");
    const QString carga = BenchSupport::load();
    // Shifting the size right by 20 gives whole MiB, rounded down.
    BenchSupport::report(
        QStringLiteral("CSV export of 1,000,000 rows of ten columns against a plain loop over "
                       "the client library writing the same %1 MB (median of %2 runs each, in "
                       "turns; %3)")
            .arg(QFileInfo(nossa).size() >> 20)
            .arg(BenchSupport::turns(3))
            .arg(carga),
        medianas[0], medianas[1], 1.5);
    // Closed before isql-fb's run, so that run is timed with no attachment of this process open.
    db.close();

    const QString saida = pasta.filePath(QStringLiteral("isql.txt"));
    // The output command sends the select's rows to a file, and the bare output command switches
    // it back afterwards.
    const QByteArray input = "output " + QFile::encodeName(saida) + ";\n" + consulta + ";\noutput;\n";
    const BenchSupport::Run isql = BenchSupport::runIsql(base, input);
    BenchSupport::report(
        QStringLiteral("The first CSV export against isql-fb writing the same select to a file "
                       "(%1 MB against %2 MB; %3)")
            .arg(QFileInfo(nossa).size() >> 20)
            .arg(QFileInfo(saida).size() >> 20)
            .arg(BenchSupport::load()),
        primeira, isql.seconds, 0);
    BenchSupport::reportMemory(QStringLiteral("memory the export added to the started program, against "
                                              "isql-fb's whole process"),
                               ourMemory, isql.peakMiB, 2.0);
    // Prints the messages that the scripted UI service collected during the exports.
    for (const QString& texto : ui.texts())
        qWarning("%s", qPrintable(texto));
    return BenchSupport::exitCode(falhas == 0 && iguais);
}
