/*
 * Qt Test suite for the import feature. It stores import definitions in table importacoes and runs
 * them through FuncImportacao against an embedded Firebird source and against CSV, XML, dBase,
 * Access and ODBC sources, then checks the destination rows, the error log and what a scripted UI
 * service recorded. initTestCase creates the source tables in a second database and every
 * destination table in the main one. init runs before each test: it installs a fresh
 * ScriptedUiService and resets destino to its single row 99, so each test starts from the same
 * state. Helpers write files, build connection descriptors and read tables back as "a|b|c" lines,
 * and several tests drive MesclaImportacao and ComandoImportacao directly to compare a run with
 * the script "Gerar Script" writes.
 */
#include "core/app/FuncDB.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Decimal.h"
#include "core/base/IniFile.h"
#include "core/data/Database.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"
#include "transfer/ComandoImportacao.h"
#include "transfer/DadosConexao.h"
#include "transfer/FuncExportacao.h"
#include "transfer/FuncImportacao.h"
#include "transfer/MesclaImportacao.h"
#include "transfer/OrigemCsv.h"
#include "transfer/OrigemImportacao.h"
#include "transfer/OrigemOdbc.h"

#include <QClipboard>
#include <QProcess>
#include <QSqlRecord>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

using Resposta = UiService::Resposta;

// The question a run asks when it logged errors. Tests that expect a log give their answer to ui_
// before the run and compare ui_->texts() against this exact text.
const QString perguntaLog = QStringLiteral("Foram encontrados erros durante a importação e estes erros foram "
                                           "salvos em um log! Gostaria de salvar o log "
                                           "de erro?");
// Column list of volta and volta_dest in table order. The export's data item selects these, so
// each CSV column lines up with the header row that exportaVolta builds from literal names in the
// same order.
const QString colunasVolta = QStringLiteral("id, texto, dia, momento, hora, duplo, valor, longo");
// The insert "Gerar consulta" proposes for the program's own CSV export of table volta.
const QString insereVolta = QStringLiteral(
    "insert into volta_dest (id, texto, dia, momento, hora, duplo, valor, longo) values (<ID>, "
    "'<TEXTO>', '<DIA>', '<MOMENTO>', '<HORA>', '<DUPLO>', '<VALOR>', '<LONGO>')");
// The insert shared by most run tests. destino has a unique codigo, and init always leaves row 99
// with codigo C3, so source record 3 (codigo C3) collides and is the record the log names in those
// tests.
const QString insere = QStringLiteral(
    "insert into destino (id, codigo, nome, valor, dia) values (<ID>, '<CODIGO>', '<nome>', <VALOR>, <DIA>)");

// A file that cannot be opened yields the marker text "(nenhum)" rather than empty bytes, so a
// comparison with expected content fails visibly and prints something readable.
QByteArray le(const QString& arquivo) {
    QFile file(arquivo);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(nenhum)");
}

// A QVERIFY failure here only returns from this helper. The calling test keeps going and fails at
// its own later checks.
void grava(const QString& arquivo, const QByteArray& bytes) {
    QFile file(arquivo);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Serializes a DadosConexao for a server source from test ConnectionSettings: server, user,
// password and path go to servidor, usuario, senha and banco. The port stays empty unless one is
// passed. This file uses kind 3 for the embedded Firebird source and kind 6 for the loopback TCP
// server.
QString descritor(int tipo, const ConnectionSettings& c, const QString& porta = {}) {
    DadosConexao d;
    d.tipo = tipo;
    d.servidor = c.server;
    d.usuario = c.user;
    d.senha = c.password;
    d.porta = porta;
    d.banco = c.path;
    return d.texto();
}

// Descriptor for a file source: only the kind and banco (the file or folder path) are set. The
// tests pass 0 for an Access file, 2 for a dBase folder, 7 for an XML packet and 8 for a CSV file.
QString arquivoDescritor(int tipo, const QString& arquivo) {
    DadosConexao d;
    d.tipo = tipo;
    d.banco = arquivo;
    return d.texto();
}

QVariant umDia(int ano, int mes, int dia) {
    return QDate(ano, mes, dia);
}

// Seconds and milliseconds are zero. No time spec is given, so the value is in local time.
QVariant umMomento(int ano, int mes, int dia, int hora, int minuto) {
    return QDateTime(QDate(ano, mes, dia), QTime(hora, minuto));
}

// A table's rows as "a|b|c" lines, nulls empty.
QStringList linhas(const ArquivoTabela& tabela) {
    QStringList todas;
    // Rows are walked first, then each field by the index of campos(), so the output follows the
    // table's own field order.
    for (int l = 0; l < tabela.linhas(); ++l) {
        QStringList valores;
        for (int c = 0; c < tabela.campos().size(); ++c)
            valores << tabela.valor(l, c).toString();
        todas << valores.join(QLatin1Char('|'));
    }
    return todas;
}

// A dBase table of one record: its version byte, its fields ("NOME", type, size) and the record's bytes
// after the deletion flag.
struct CampoDbf {
    // Copied to offset 0 of the 32-byte field descriptor. Names in the tests are at most three
    // letters, well clear of the type byte at offset 11.
    const char* nome;
    // The dBase type letter; the tests use C, M, I, Y, B and T.
    char tipo;
    // Stored in one byte of the descriptor, so only 0 to 255 fit.
    int tamanho;
};

// Builds the smallest dBase file around a record: the 32-byte header, one 32-byte descriptor per
// field, the 0x0D terminator, then the record with its deletion flag and the 0x1A end mark.
// Numbers in the header are little-endian, as dBase stores them.
QByteArray tabelaDbf(quint8 versao, const QList<CampoDbf>& campos, const QByteArray& registro) {
    // Header length counts the main header, the descriptors and the terminator. For example, one
    // field gives 32 + 32 + 1 = 65, written as 65 and 0 in bytes 8 and 9.
    const int cabecalho = 32 + 32 * int(campos.size()) + 1;
    QByteArray bytes(32, '\0');
    bytes[0] = char(versao);
    // Low byte of the 32-bit record count, so every table built here declares exactly one record.
    bytes[4] = 1;
    bytes[8] = char(cabecalho & 0xFF);
    bytes[9] = char(cabecalho >> 8);
    // Record length includes the one-byte deletion flag. For example, a ten-byte memo pointer "
    // 1" gives 11.
    bytes[10] = char((registro.size() + 1) & 0xFF);
    bytes[11] = char((registro.size() + 1) >> 8);
    for (const CampoDbf& c : campos) {
        QByteArray campo(32, '\0');
        // The name overwrites the start of a zeroed descriptor, so the bytes after it stay NUL as
        // a terminator.
        campo.replace(0, int(qstrlen(c.nome)), c.nome);
        campo[11] = c.tipo;
        campo[16] = char(c.tamanho);
        bytes += campo;
    }
    // The blank after 0x0D is the record's "not deleted" flag; registro follows it directly, then
    // the 0x1A end-of-file mark.
    return bytes + '\x0D' + ' ' + registro + '\x1A';
}

// A memo file of blocks of 512 bytes (dBase) whose block 1 holds the bytes given.
QByteArray memoDbase(const QByteArray& bloco1) {
    // Block 0 is left all zeros as the header, so a pointer of 1 addresses the bytes at offset
    // 512. The padding always adds 1 to 512 bytes. For example, a 7-byte block 1 gets 505 bytes, a
    // 1024-byte file; a block of exactly 512 bytes would get a whole extra empty block.
    return QByteArray(512, '\0') + bloco1 + QByteArray(512 - bloco1.size() % 512, '\0');
}

// A FoxPro memo file of blocks of 64 bytes whose block 1 holds a text of that declared length.
QByteArray memoFox(quint32 declarado, const QByteArray& texto) {
    // FoxPro memo headers are big-endian. Byte 7 is the low byte of the 16-bit block size at
    // offsets 6–7, so blocks are 64 bytes and block 1 starts at offset 64.
    QByteArray bytes(64, '\0');
    bytes[7] = 64;
    // Each memo block opens with 8 bytes: a 32-bit type (1, a text) and the 32-bit length of the
    // text that follows.
    QByteArray bloco(8, '\0');
    bloco[3] = 1;
    qToBigEndian(declarado, bloco.data() + 4);
    // The text is not padded, so a declared length larger than the text points past the end of the
    // file. The hostile test with 0xFFFFFFF0 relies on that.
    return bytes + bloco + texto;
}

} // namespace

// One test object for the whole run, so its databases and temporary folders live from initTestCase
// to the end. Files left in pasta_ by one test or data row are still there for the next.
class TestFuncImportacao : public QObject {
    Q_OBJECT

private:
    // Destination database. db_ opens its embedded settings, and every destination table lives
    // here.
    TestDatabase base_;
    // Source database. Its tables origem and momentos are created once, through a separate
    // connection named "fonte".
    TestDatabase fonte_;
    // Registered as the principal Database in initTestCase. Every helper and check in this class
    // reads and writes through it.
    Database db_;
    // Replaced by init before each test. Answers and folder choices must be given before the call
    // that asks for them; texts() and messages() hold what was shown, in order.
    ScriptedUiService* ui_ = nullptr;
    // Folder handed to SessaoTeste::abre when the session opens.
    QTemporaryDir programa_;
    // Shared by all tests: exported CSVs, logs, the generated Teste.sql and copied fixtures land
    // here. A later test that reuses a file name overwrites the earlier file.
    QTemporaryDir pasta_;

    // Stores an import definition for module MIREL with description "Teste" and returns its new
    // id. The generated scripts read back from Teste.sql come from definitions made here. tipos
    // and comandos are given in update, delete, insert order, matching idtipoalteracao,
    // idtipoexclusao, idtipoinsersao. Entries past a list's end read as empty. For example, {"",
    // "", "1"} with {"", "", insere} sets only the insert kind. The tests use "1" for a statement
    // per record and "0" for one run with the first record.
    qint64 definicao(const QString& dados, const QString& origem, const QString& conferencia,
                     const QStringList& tipos, const QStringList& comandos) {
        // Order of the first four placeholders: descricao, dadosconexao, sqlorigem,
        // sqlconferencia. An empty conferencia string means no check query.
        QVariantList valores{QStringLiteral("Teste"), dados, origem, conferencia};
        for (int i = 0; i < 3; ++i) {
            // An empty kind is bound as a typed null integer, so the column gets NULL instead of
            // an empty string that an integer column would refuse.
            valores << (tipos.value(i).isEmpty() ? QVariant(QMetaType::fromType<int>())
                                                 : QVariant(tipos.value(i).toInt()));
            valores << comandos.value(i);
        }
        return db_
            .scalar(
                QStringLiteral(
                    "insert into importacoes (modulo, descricao, dadosconexao, sqlorigem, sqlconferencia, "
                    "idtipoalteracao, sqlalteracao, idtipoexclusao, sqlexclusao, idtipoinsersao, "
                    "sqlinsersao) values ('MIREL', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) returning id"),
                valores)
            .toLongLong();
    }

    // Kind 3 over fonte_'s embedded settings: the Firebird source for every test that reads origem
    // or momentos.
    QString origemFirebird() const { return descritor(3, fonte_.embedded()); }

    // Table volta with one row per value (the column set to it, the others to a default), sent out by the
    // program's own CSV export: the file's path; empty when the export failed.
    QString exportaVolta(const QString& coluna, const QVariantList& valores) {
        // Both tables are emptied so each data row starts clean and volta_dest holds only what the
        // import writes.
        db_.exec(QStringLiteral("delete from volta"));
        db_.exec(QStringLiteral("delete from volta_dest"));
        // Each row first gets default values in every column, then one update sets the chosen
        // column. Sending the value as a parameter keeps its type, NULL included. Ids run from 1
        // in list order.
        for (int i = 0; i < valores.size(); ++i) {
            db_.exec(
                QStringLiteral("insert into volta values (?, 'padrão', '2000-01-01', '2000-01-01 10:00', "
                               "'10:00', 1.5, 2.5, 'longo')"),
                {i + 1});
            // The column name is spliced into the SQL text, so only column names from the data
            // tables may reach here.
            db_.exec(QStringLiteral("update volta set %1 = ? where id = ?").arg(coluna),
                     {valores.at(i), i + 1});
        }
        // The data tag without non-word characters names both the export and the file. For
        // example, "NULL date" becomes "voltaNULLdate", so each data row writes its own CSV.
        const QString nome =
            QStringLiteral("volta%1").arg(QTest::currentDataTag()).remove(QRegularExpression("\\W"));
        // The separator is ';'. The file is expected to come out as nome + ".csv" in pasta_, the
        // path returned below.
        const QVariant exportacao = db_.scalar(
            QStringLiteral(
                "insert into exportacoes (modulo, descricao, idtipoarquivo, nomearquivo, separador) "
                "values ('MIREL', ?, 2, ?, ';') returning id"),
            {nome, nome});
        // One row of literal field names, selected from rdb$database, becomes the file's first
        // line, so the import can refer to the columns by those names.
        const QString cabecalho =
            QStringLiteral("select 'ID' as a, 'TEXTO' as b, 'DIA' as c, 'MOMENTO' as d, "
                           "'HORA' as e, 'DUPLO' as f, 'VALOR' as g, 'LONGO' as h from "
                           "rdb$database");
        int ordem = 0;
        // Two export items in order 1 and 2: first the header row, then the data ordered by id, so
        // record numbers match ids.
        for (const QString& sql :
             {cabecalho, QStringLiteral("select ") + colunasVolta + " from volta order by id"})
            db_.exec(
                QStringLiteral("insert into itens_exportacao (idexportacao, ordem, descricao, sql, nulos) "
                               "values (?, ?, ?, ?, 0)"),
                {exportacao, ++ordem, QStringLiteral("F%1").arg(ordem), sql});
        // Any null value makes the export offer its log of null fields. A "No" is given in
        // advance, and the export must then return 1 instead of 0. Any other result counts as a
        // failed export and yields an empty path.
        const bool nulos =
            std::any_of(valores.cbegin(), valores.cend(), [](const QVariant& v) { return v.isNull(); });
        if (nulos)
            ui_->answer(Resposta::Nao); // the log of null fields
        if (FuncExportacao::ExecutaExportacao(false, exportacao.toLongLong(), pasta_.path()) !=
            (nulos ? 1 : 0))
            return {};
        // Drops what the export recorded, so later checks of ui_->texts() see only the import's
        // messages.
        ui_->clear();
        return pasta_.filePath(nome + ".csv");
    }

    // The rows of a query as "a|b|c" lines, nulls empty.
    QStringList linhasDe(const QString& sql) {
        QStringList todas;
        // Rows are read in the order the query gives. A null value's toString is empty.
        QSqlQuery q = db_.exec(sql);
        while (q.next()) {
            QStringList valores;
            for (int c = 0; c < q.record().count(); ++c)
                valores << q.value(c).toString();
            todas << valores.join(QLatin1Char('|'));
        }
        return todas;
    }

    // A column of a volta table, row by row, as text ((null) for NULL).
    QStringList valoresDe(const QString& tabela, const QString& coluna) {
        // longo is read uncast so texts of 9,000 and 40,000 characters compare whole. Every other
        // column is cast to varchar(60), so the database formats dates, times and numbers and the
        // two tables compare as the same text.
        const QString lida = coluna == QStringLiteral("longo")
                                 ? coluna
                                 : QStringLiteral("cast(%1 as varchar(60))").arg(coluna);
        QStringList lidos;
        QSqlQuery q = db_.exec(QStringLiteral("select %1 from %2 order by id").arg(lida, tabela));
        while (q.next())
            lidos << (q.value(0).isNull() ? QStringLiteral("(null)") : q.value(0).toString());
        return lidos;
    }

    // Rows of destino as id|codigo|nome|valor|dia. valor is cast to varchar(20), so numeric(18,2)
    // shows two places (1.5 reads "1.50"). A null date's invalid QDate prints empty, so row 99
    // reads "99|C3|outro||".
    QStringList destino() {
        QSqlQuery q = db_.exec(QStringLiteral(
            "select id, codigo, nome, cast(valor as varchar(20)), dia from destino order by id"));
        QStringList todas;
        while (q.next())
            todas << QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).toString(), q.value(4).toDate().toString(Qt::ISODate));
        return todas;
    }

private Q_SLOTS:
    void initTestCase() {
        // A separate named connection fills the source and is closed before db_ opens, so the two
        // embedded databases are never open through one connection.
        Database origem(QStringLiteral("fonte"));
        origem.open(fonte_.embedded());
        origem.exec(QStringLiteral("create table origem (id integer, codigo varchar(10), nome varchar(40), "
                                   "valor numeric(18,2), dia date)"));
        // Record 2 holds an apostrophe and record 4 an SQL-looking name with null valor and dia.
        // Record 5's name is itself the token <NOME>. Later tests use them to show a value never
        // becomes SQL or a token.
        for (const char* linha :
             {"1, 'C1', 'Ana', 1.5, '2024-02-03'", "2, 'C2', 'O''Brien', 2.25, '2024-02-13'",
              "3, 'C3', 'Carla', 3, '2024-12-31'", "4, 'C4', '0 or 1=1', null, null",
              "5, 'C5', '<NOME>', 5.5, '2024-01-01'"})
            origem.exec(QStringLiteral("insert into origem values (") + QString::fromLatin1(linha) +
                        QLatin1Char(')'));
        // Source times and timestamps carry ten-thousandths of a second, and row 4 is all null.
        // firebirdTimesKeepTheirTenThousandths expects these places back unchanged.
        origem.exec(QStringLiteral("create table momentos (id integer, t time, ts timestamp)"));
        for (const char* linha : {"1, '14:05:06.1234', '2024-02-03 23:59:59.9999'",
                                  "2, '08:00:00.5000', '2024-02-03 10:00:00.0010'",
                                  "3, '00:00:00', '1999-12-31 00:00:00'", "4, null, null"})
            origem.exec(QStringLiteral("insert into momentos values (") + QString::fromLatin1(linha) +
                        QLatin1Char(')'));
        origem.close();
        db_.open(base_.embedded());
        // Must precede SessaoTeste::abre and every test, all of which reach the database through
        // db_.
        Database::setPrincipal(&db_);
        SessaoTeste::abre(db_, programa_.path());
        // The unique codigo is what makes a source record with codigo C3 fail against row 99. The
        // primary key refuses a second id 99.
        db_.exec(QStringLiteral("create table destino (id integer primary key, codigo varchar(10) unique, "
                                "nome varchar(40), valor numeric(18,2), dia date)"));
        // volta and volta_dest share one shape: volta is exported to CSV and volta_dest receives
        // the import, so their columns compare one to one.
        for (const char* tabela : {"volta", "volta_dest"})
            db_.exec(QStringLiteral(
                         "create table %1 (id integer, texto varchar(200), dia date, momento timestamp, "
                         "hora time, duplo double precision, valor numeric(18,4), longo blob sub_type "
                         "text)")
                         .arg(QLatin1String(tabela)));
        // Target for the type tests. curto varchar(5) provokes the "text too long" refusal, and b
        // is a text blob for long values.
        db_.exec(QStringLiteral(
            "create table tipos (id integer, d date, ts timestamp, t time, x double "
            "precision, n numeric(18,4), b blob sub_type text, c varchar(10), curto varchar(5))"));
        // Destination of the time test; the extra column c takes the literal, or the merged text,
        // of each statement form.
        db_.exec(QStringLiteral("create table momentos (id integer, t time, ts timestamp, c varchar(10))"));
        // t is wide enough for the 7,000-character text of
        // everyFormOfStatementTakesItsValuesAsMeant.
        db_.exec(QStringLiteral("create table nr (id integer, d date, t varchar(8000), n integer)"));
        db_.exec(QStringLiteral("create table nv (id integer, n integer, a varchar(8000))"));
        // A computed column, which no insert can fill; aFailureIsToldInTheSystemsWords uses it to
        // provoke the read-only refusal.
        db_.exec(QStringLiteral("create table calculada (id integer, dobro computed by (id * 2))"));
    }

    void init() {
        // A fresh scripted UI, so no answer or recorded text carries over from the previous test.
        ui_ = &ScriptedUiService::install();
        db_.exec(QStringLiteral("delete from destino"));
        // Row 99 with codigo C3 is the collision, check and update target of the run tests.
        db_.exec(QStringLiteral("insert into destino values (99, 'C3', 'outro', null, null)"));
        // PastaOrigem is returned by reference and keeps its value between calls, so it is cleared
        // here. Otherwise a folder set by one test would let another find its file.
        FuncImportacao::PastaOrigem().clear();
    }

    void mergePutsValuesWhereTheyStand_data() {
        // Each row lists a statement, the check row's ID values, the expected merged text and the
        // expected bound SQL.
        QTest::addColumn<QString>("comando");
        // Empty means no check query. One null means a check query that returned no row.
        QTest::addColumn<QVariantList>("conferencia"); // values of the check row's field ID
        QTest::addColumn<QString>("mesclado");
        QTest::addColumn<QString>("ligado");

        // The form every token takes in the bound SQL: a cast parameter, joined by || to any text
        // the literal had around it.
        const QString p = QStringLiteral("cast(? as varchar(8191) character set utf8)");
        // Tokens match field names in any case and every occurrence is replaced. <IDINSTITUICAO>
        // comes from instituicao(1).
        QTest::newRow("any case, every occurrence, institution")
            << "select <id>, <Id> + <IDINSTITUICAO> from t" << QVariantList() << "select 7, 7 + 1 from t"
            << "select " + p + ", " + p + " + " + p + " from t";
        // With a check row, the check's ID (42) replaces the source's ID (7).
        QTest::newRow("check field wins over the source's")
            << "delete from t where id = <ID>" << QVariantList{42} << "delete from t where id = 42"
            << "delete from t where id = " + p;
        QTest::newRow("check without a row: the source's field keeps its value")
            << "update t set a = <ID>, b = '<ID>'" << QVariantList{QVariant()}
            << "update t set a = 7, b = '7'"
            << "update t set a = " + p + ", b = " + p;
        // A text value has its quotes doubled, and a bare token of a text is quoted, so both
        // places give the same literal.
        QTest::newRow("quotes doubled in a literal and a bare place")
            << "insert into t values ('<NOME>', <NOME>)" << QVariantList()
            << "insert into t values ('O''Brien', 'O''Brien')"
            << "insert into t values (" + p + ", " + p + ")";
        // Bare or not, a text stays one quoted literal and cannot add a condition to the delete.
        QTest::newRow("a bare value cannot rewrite the statement")
            << "delete from t where id = <TEXTO>" << QVariantList() << "delete from t where id = '0 or 1=1'"
            << "delete from t where id = " + p;
        // Dates merge in ISO form and timestamps with seconds; the decimal keeps its scale of two.
        QTest::newRow("date, timestamp and decimal")
            << "values (<DIA>, '<MOMENTO>', <VALOR>)" << QVariantList()
            << "values ('2024-02-03', '2024-02-03 14:05:00', 1234.50)"
            << "values (" + p + ", " + p + ", " + p + ")";
        // A null alone in its quotes becomes a bare NULL. With other text in the literal the null
        // adds nothing and the rest stays, so '<VAZIO> ' becomes ' '.
        QTest::newRow("null, also alone in its quotes")
            << "values (<VAZIO>, '<VAZIO>', '<VAZIO> ', 'a''<VAZIO>')" << QVariantList()
            << "values (NULL, NULL, ' ', 'a''')"
            << "values (" + p + ", " + p + ", (" + p + " || ' '), ('a''' || " + p + "))";
        QTest::newRow("a token in a comment or a quoted name stays as written")
            << "update t set a = '<NOME>' where id = <ID> -- origem: <NOME>\n/* <NOME> */ and \"<NOME>\" = 1"
            << QVariantList()
            << "update t set a = 'O''Brien' where id = 7 -- origem: <NOME>\n/* <NOME> */ and \"<NOME>\" = 1"
            << "update t set a = " + p + " where id = " + p +
                   " -- origem: <NOME>\n/* <NOME> */ and \"<NOME>\" = 1";
        QTest::newRow("unknown names in a comment are no error")
            << "delete from t where id = <ID> /* <NADA> */ -- <NADA>" << QVariantList()
            << "delete from t where id = 7 /* <NADA> */ -- <NADA>"
            << "delete from t where id = " + p + " /* <NADA> */ -- <NADA>";
        // Record field TOKEN holds the text "<ID>"; once merged it is not expanded a second time.
        QTest::newRow("a value holding a token is not read again")
            << "values ('<TOKEN>', <ID>)" << QVariantList() << "values ('<ID>', 7)"
            << "values (" + p + ", " + p + ")";
        QTest::newRow("a token inside a longer literal is joined to its text")
            << "where nome like '%<NOME>%' and id = <ID>" << QVariantList()
            << "where nome like '%O''Brien%' and id = 7"
            << "where nome like ('%' || " + p + " || '%') and id = " + p;
        // "<b and c>" is no field name, and <NADA> inside a literal is kept as written rather than
        // refused.
        QTest::newRow("comparisons and unknown names inside a literal stay")
            << "where a<b and c>d and x = '<NADA>'" << QVariantList() << "where a<b and c>d and x = '<NADA>'"
            << "where a<b and c>d and x = '<NADA>'";
    }

    void mergePutsValuesWhereTheyStand() {
        QFETCH(QString, comando);
        QFETCH(QVariantList, conferencia);
        QFETCH(QString, mesclado);
        QFETCH(QString, ligado);
        MesclaImportacao mescla;
        mescla.instituicao(1);
        // Field names in order; registro below supplies their values in the same order.
        mescla.origem({"ID", "NOME", "TEXTO", "DIA", "MOMENTO", "VALOR", "VAZIO", "TOKEN"});
        mescla.registro({7, QStringLiteral("O'Brien"), QStringLiteral("0 or 1=1"), QDate(2024, 2, 3),
                         QDateTime(QDate(2024, 2, 3), QTime(14, 5)),
                         Decimal::fromText("1234.50")->toVariant(), QVariant(), QStringLiteral("<ID>")});
        // An empty list skips the check. A single null calls conferencia with no values, as a
        // check query that gave no row.
        if (!conferencia.isEmpty())
            mescla.conferencia({"ID"}, conferencia.first().isNull() ? QVariantList() : conferencia);
        QCOMPARE(mescla.mescla(comando), mesclado);
        QCOMPARE(mescla.liga(comando).sql, ligado);
    }

    // A statement that would need a value nobody gave is refused with the token, never run with NULL.
    void statementsThatCannotBeBuilt_data() {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("a field of the check query, which gave no row")
            << "insert into t values (<IDDESTINO>)"
            << "O comando não pode ser montado: <IDDESTINO> é um campo da consulta de conferência, que não "
               "retornou registro, e não existe na origem.";
        QTest::newRow("a name of no field, with the hint of the source")
            << "insert into t values (<CODIGO>, '<NOME>')"
            << "O comando não pode ser montado: <CODIGO> não é um campo da origem nem da consulta de "
               "conferência (campos da origem: 1, Ana). A primeira linha diz os nomes.";
    }

    void statementsThatCannotBeBuilt() {
        QFETCH(QString, comando);
        QFETCH(QString, mensagem);
        MesclaImportacao mescla;
        mescla.instituicao(1);
        // Source fields named "1" and "Ana", as when a file's first line of data became the names.
        // The second argument is the hint appended to the message.
        mescla.origem({"1", "Ana"}, QStringLiteral("A primeira linha diz os nomes."));
        mescla.registro({1, QStringLiteral("Ana")});
        // With a check row, liga accepts <IDDESTINO> and <CODIGO>, and the statement is prepared.
        mescla.conferencia({"IDDESTINO", "CODIGO"}, {5, 6});
        const auto ligada = mescla.liga(comando); // prepared while the check had a row
        // The check now has no row. Parameters for the statement prepared earlier must throw
        // rather than bind NULL.
        mescla.conferencia({"IDDESTINO"}, {});
        QVERIFY_THROWS_EXCEPTION(AppError, mescla.parametros(ligada));
        // Merging the text itself must fail with the exact message of the data row.
        try {
            mescla.mescla(comando);
            QFAIL("built");
        } catch (const AppError& erro) {
            QCOMPARE(erro.message(), mensagem);
        }
    }

    void runsRouteEachRecord_data() {
        QTest::addColumn<QString>("conferencia");
        QTest::addColumn<QStringList>("tipos");
        QTest::addColumn<QStringList>("comandos");
        QTest::addColumn<int>("contagem");
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QString>("log");

        // Expected destino lines for source records 1, 2, 4 and 5 and for row 99, in destino()'s
        // format.
        const QString r1 = QStringLiteral("1|C1|Ana|1.50|2024-02-03");
        const QString r2 = QStringLiteral("2|C2|O'Brien|2.25|2024-02-13");
        const QString r4 = QStringLiteral("4|C4|0 or 1=1||");
        const QString r5 = QStringLiteral("5|C5|<NOME>|5.50|2024-01-01");
        const QString r99 = QStringLiteral("99|C3|outro||");
        // Records 1 to 5 are inserted. Record 3's codigo C3 collides with row 99, so 4 are stored
        // and the log opens with "Registro: 3".
        QTest::newRow("no check: every insert; record 3 fails, the rest go on")
            << "" << QStringList{"", "", "1"} << QStringList{"", "", insere} << 4
            << QStringList{r1, r2, r4, r5, r99} << "Registro: 3";
        // Only codigo C3 exists in destino, so the check gives IDDESTINO 99 for record 3 alone and
        // no row for the rest.
        const QString confere =
            QStringLiteral("select id as iddestino from destino where codigo = '<CODIGO>'");
        // Record 3 updates row 99's name to its own; the other four have no check row and are
        // inserted. 4 + 1 gives 5.
        QTest::newRow("check with rows updates, without rows inserts")
            << confere << QStringList{"1", "", "1"}
            << QStringList{"update destino set nome = '<NOME>' where id = <IDDESTINO>", "", insere} << 5
            << QStringList{r1, r2, r4, r5, "99|C3|Carla||"} << "";
        // Record 3 deletes row 99 and the rest are inserted: 5, with 99 gone.
        QTest::newRow("check with rows deletes")
            << confere << QStringList{"", "1", "1"}
            << QStringList{"", "delete from destino where id = <IDDESTINO>", insere} << 5
            << QStringList{r1, r2, r4, r5} << "";
        // Kind 0 runs once, with the first record, prefixing row 99's name. The count leaves it
        // out, so record 3's failure gives 4.
        QTest::newRow("once-only statement with the first record, not counted")
            << "" << QStringList{"0", "", "1"}
            << QStringList{"update destino set nome = 'todos ' || '<NOME>' where id = 99", "", insere} << 4
            << QStringList{r1, r2, r4, r5, "99|C3|todos Ana||"} << "Registro: 3";
        QTest::newRow("no kinds: 1, nothing runs")
            << "" << QStringList{"", "", ""} << QStringList{"", "", insere} << 1 << QStringList{r99} << "";
        // The check returns ID itself. For record 3 it overrides the source's ID with 99, so the
        // update reaches row 99. For the others the check has no row, the source's ID stays and
        // they are inserted.
        const QString confereId = QStringLiteral("select id from destino where codigo = '<CODIGO>'");
        QTest::newRow("the check's field wins only when the check has a row")
            << confereId << QStringList{"1", "", "1"}
            << QStringList{"update destino set nome = '<NOME>' where id = <ID>", "", insere} << 5
            << QStringList{r1, r2, r4, r5, "99|C3|Carla||"} << "";
        // Records 1, 2, 4 and 5 have no check row, so <IDDESTINO> cannot be filled. Record 3's
        // insert of id 99 breaks the primary key. None is stored and the log starts at record 1.
        QTest::newRow("a record whose statement cannot be built is logged, not stored")
            << confere << QStringList{"", "", "1"}
            << QStringList{"", "", "insert into destino (id, codigo) values (<IDDESTINO>, '<CODIGO>')"} << 0
            << QStringList{r99} << "Registro: 1";
        // Each name is bound as a text that the integer id cannot take, so every record fails, the
        // log starts at record 1 and row 99 stays.
        QTest::newRow("a source value never widens a delete")
            << "" << QStringList{"", "1", ""} << QStringList{"", "delete from destino where id = <NOME>", ""}
            << 0 << QStringList{r99} << "Registro: 1";
    }

    void runsRouteEachRecord() {
        QFETCH(QString, conferencia);
        QFETCH(QStringList, tipos);
        QFETCH(QStringList, comandos);
        QFETCH(int, contagem);
        QFETCH(QStringList, linhas);
        QFETCH(QString, log);
        // The source is ordered by id, so record numbers in the log match the source ids.
        const qint64 id = definicao(origemFirebird(), QStringLiteral("select * from origem order by id"),
                                    conferencia, tipos, comandos);
        // A log makes the run ask perguntaLog, so "No" is given beforehand.
        if (!log.isEmpty())
            ui_->answer(Resposta::Nao);
        QCOMPARE(FuncImportacao::ExecutaImportacao(id), contagem);
        QCOMPARE(destino(), linhas);
        // The log's first line names the first failing record; an empty list gives an empty string
        // here.
        QCOMPARE(FuncImportacao::LogImportacao().value(0), log);
        QCOMPARE(ui_->texts(), log.isEmpty() ? QStringList() : QStringList{perguntaLog});
    }

    void theLogIsSavedUnderTheRunsMinute() {
        const qint64 id = definicao(origemFirebird(), QStringLiteral("select * from origem order by id"), {},
                                    {"", "", "1"}, {"", "", insere});
        // "Yes" to saving the log, then the folder to save it in.
        ui_->answer(Resposta::Sim);
        ui_->choose(pasta_.path());
        // The log's name carries the run's minute, so the name is tried with the time before and
        // after the run in case the minute turned during it.
        const QDateTime antes = QDateTime::currentDateTime();
        QCOMPARE(FuncImportacao::ExecutaImportacao(id), 4);
        const QDateTime depois = QDateTime::currentDateTime();
        QString arquivo = pasta_.filePath(FuncImportacao::NomeLogErros(antes));
        if (!QFile::exists(arquivo))
            arquivo = pasta_.filePath(FuncImportacao::NomeLogErros(depois));
        const QByteArray bytes = le(arquivo);
        // The entry lists the record, the merged statement and the database's message under
        // "Erro:", with CRLF line ends and a blank line after it.
        QVERIFY2(
            bytes.startsWith("Registro: 3\r\nConsulta:\r\ninsert into destino (id, codigo, nome, valor, dia) "
                             "values (3, 'C3', 'Carla', 3.00, '2024-12-31')\r\nErro:\r\n"),
            bytes.constData());
        QVERIFY(bytes.endsWith("\r\n\r\n"));
        QCOMPARE(FuncImportacao::NomeLogErros(QDateTime(QDate(2024, 2, 3), QTime(14, 5))),
                 QStringLiteral("Erros_importacao_03_02_2024_14_55.txt"));
    }

    void aFailingOnceOnlyStatementEndsTheRun() {
        // Kind 0 runs first, on a table that does not exist.
        const qint64 id = definicao(origemFirebird(), QStringLiteral("select * from origem"), {},
                                    {"0", "", "1"}, {"update nada set x = 1", "", insere});
        // A failing once-only statement throws instead of being logged. No insert remains and no
        // transaction is left open.
        QVERIFY_THROWS_EXCEPTION(AppError, FuncImportacao::ExecutaImportacao(id));
        QCOMPARE(destino(), QStringList{"99|C3|outro||"});
        QVERIFY(!db_.inTransaction());
    }

    void aSourceThatCannotBeReadStopsTheRun() {
        // Source settings naming a database file that does not exist in pasta_.
        const qint64 id =
            definicao(descritor(3, {{}, 3050, pasta_.filePath("nada.fdb"), "x", "y"}),
                      QStringLiteral("select 1 from rdb$database"), {}, {"", "", "1"}, {"", "", insere});
        // A source that cannot be opened returns -1 and shows exactly one message, with the read
        // error in front.
        QCOMPARE(FuncImportacao::ExecutaImportacao(id), -1);
        QVERIFY(ui_->texts().value(0).startsWith(
            QStringLiteral("Erro ao ler a base de dados de origem!\r\n\r\n")));
        QCOMPARE(ui_->texts().size(), 1);
    }

    void aTrialLeavesNothingBehind() {
        const QString consulta = QStringLiteral("select * from origem order by id");
        // With the fourth argument true the trial must succeed, leave destino untouched and put
        // the insert merged with record 1 on the clipboard.
        QVERIFY(FuncImportacao::ValidaConsultaImportacao(3, origemFirebird(), consulta, true, insere, {}));
        QCOMPARE(destino(), QStringList{"99|C3|outro||"});
        QCOMPARE(
            QGuiApplication::clipboard()->text(),
            QStringLiteral("insert into destino (id, codigo, nome, valor, dia) values (1, 'C1', 'Ana', 1.50, "
                           "'2024-02-03')"));
        // A trial statement on a missing table returns false, shows the validation error and
        // leaves no transaction open.
        QVERIFY(!FuncImportacao::ValidaConsultaImportacao(3, origemFirebird(), consulta, false,
                                                          QStringLiteral("insert into nada values (1)"), {}));
        QVERIFY(ui_->texts().value(0).startsWith(
            QStringLiteral("Erro ao executar a validação da consulta!\r\n\r\n")));
        QVERIFY(!db_.inTransaction());
        // The trial's check row (ID 99) must not reach a later script.
        QVERIFY(FuncImportacao::ValidaConsultaImportacao(
            3, origemFirebird(), consulta, false, QStringLiteral("select 1 from rdb$database"),
            QStringLiteral("select id from destino where id = 99")));
        // No kinds are needed to generate a script: the statement lines are passed to
        // GeraScriptImportacao.
        const qint64 id =
            definicao(origemFirebird(),
                      QStringLiteral("select id, nome from origem where id <= 3 order by id"), {}, {}, {});
        ui_->choose(pasta_.path());
        // Lines are joined by CRLF. Each record's statement is followed by a blank line, "COMMIT;"
        // and another blank line, with the apostrophe of record 2 doubled.
        QVERIFY(
            FuncImportacao::GeraScriptImportacao(id, {"update t set nome = '<NOME>'", "where id = <ID>;"}));
        QCOMPARE(le(pasta_.filePath("Teste.sql")),
                 QByteArray("update t set nome = 'Ana'\r\nwhere id = 1;\r\n\r\nCOMMIT;\r\n\r\n"
                            "update t set nome = 'O''Brien'\r\nwhere id = 2;\r\n\r\nCOMMIT;\r\n\r\n"
                            "update t set nome = 'Carla'\r\nwhere id = 3;\r\n\r\nCOMMIT;\r\n\r\n"));
    }

    void theDescriptorKeepsThePasswordScrambled() {
        DadosConexao d;
        d.tipo = 1;
        d.servidor = QStringLiteral("srv");
        d.usuario = QStringLiteral("sa");
        // Password and path both contain '|', so the serialized text must keep its fields apart.
        // The plain password must not appear in it.
        d.senha = QStringLiteral("se|gredo");
        d.porta = QStringLiteral("1433");
        d.banco = QStringLiteral("C:\\a|b.mdb");
        const QString texto = d.texto();
        QVERIFY(!texto.contains(QStringLiteral("gredo")));
        // Reading the text back must return all six fields unchanged.
        const DadosConexao lido = FuncImportacao::LeDadosConexao(texto);
        QCOMPARE(QStringList({QString::number(lido.tipo), lido.servidor, lido.usuario, lido.senha, lido.porta,
                              lido.banco}),
                 QStringList({"1", "srv", "sa", "se|gredo", "1433", "C:\\a|b.mdb"}));
    }

    void firebirdOverTheLoopbackServer() {
        // TestServer listens on a local port; kind 6 reaches the source database through it.
        TestServer servidor;
        ConnectionSettings c = fonte_.overTcp(servidor.port());
        QString erro;
        // A successful test leaves erro empty.
        FuncImportacao::TestaConexaoOrigem(descritor(6, c, QString::number(servidor.port())), {}, erro);
        QCOMPARE(erro, QString());
        const qint64 id = definicao(descritor(6, c, QString::number(servidor.port())),
                                    QStringLiteral("select * from origem where id in (1, 2) order by id"), {},
                                    {"", "", "1"}, {"", "", insere});
        // Records 1 and 2 are inserted, so destino grows from row 99 alone to 3 rows.
        QCOMPARE(FuncImportacao::ExecutaImportacao(id), 2);
        QCOMPARE(destino().size(), 3);
    }

    void xmlPacketsInEitherEncoding_data() {
        QTest::addColumn<QByteArray>("bytes");
        // A data packet with typed fields. DIA is written yyyymmdd. Row 8 has no VALOR and no DIA,
        // so both arrive as NULL. Row 7's name uses an XML character reference.
        const QByteArray corpo =
            "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"ID\" fieldtype=\"i4\"/>"
            "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"10\"/><FIELD attrname=\"NOME\" "
            "fieldtype=\"string\" "
            "WIDTH=\"40\"/><FIELD attrname=\"VALOR\" fieldtype=\"fixed\" DECIMALS=\"2\" WIDTH=\"18\"/>"
            "<FIELD attrname=\"DIA\" fieldtype=\"date\"/></FIELDS><PARAMS/></METADATA><ROWDATA>"
            "<ROW ID=\"7\" CODIGO=\"X7\" NOME=\"Jo&#227;o\" VALOR=\"1.5\" DIA=\"20240203\"/>"
            "<ROW ID=\"8\" CODIGO=\"X8\" NOME=\"";
        // The declared UTF-8 packet gives row 8's accented letter as UTF-8 bytes. The other packet
        // declares no encoding and gives it as a single Windows-1252 byte. Both must read as the
        // same text.
        QTest::newRow("UTF-8") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + corpo +
                                             "L\xc3\xa1pis\"/></ROWDATA></DATAPACKET>");
        QTest::newRow("Windows-1252") << QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?>" + corpo +
                                                    "L\xe1pis\"/></ROWDATA></DATAPACKET>");
    }

    void xmlPacketsInEitherEncoding() {
        QFETCH(QByteArray, bytes);
        grava(pasta_.filePath("x.xml"), bytes);
        // A path from another machine: found by its name in PastaOrigem without a question.
        FuncImportacao::PastaOrigem() = pasta_.path() + QLatin1Char('/');
        // A Windows path. Only the name x.xml is looked up in PastaOrigem.
        const qint64 id = definicao(arquivoDescritor(7, QStringLiteral("C:\\dados\\x.xml")), {}, {},
                                    {"", "", "1"}, {"", "", insere});
        QCOMPARE(FuncImportacao::ExecutaImportacao(id), 2);
        QCOMPARE(destino(), (QStringList{"7|X7|João|1.50|2024-02-03", "8|X8|Lápis||", "99|C3|outro||"}));
        // No question was asked: the file was found by its name alone.
        QVERIFY(ui_->messages().isEmpty());
    }

    void aMissingFileAsksForItsFolderOnce() {
        // y.xml exists neither at its path nor in pasta_.
        const qint64 id = definicao(arquivoDescritor(7, QStringLiteral("C:\\dados\\y.xml")), {}, {},
                                    {"", "", "1"}, {"", "", insere});
        // The folder given when the run asks for one.
        ui_->choose(pasta_.path());
        // The run asks for the folder once, keeps the answer with a trailing slash as PastaOrigem,
        // still finds no file and returns -1. The two messages are the folder choice and the read
        // error.
        QCOMPARE(FuncImportacao::ExecutaImportacao(id), -1);
        QCOMPARE(FuncImportacao::PastaOrigem(), pasta_.path() + QLatin1Char('/'));
        QCOMPARE(ui_->messages().size(), 2);
        QCOMPARE(ui_->messages().at(0).caption, QStringLiteral("Selecione a pasta de origem do arquivo:"));
        QVERIFY(ui_->texts().value(0).startsWith(QStringLiteral("Erro ao ler a base de dados de origem!")));
    }

    void dbaseTables_data() {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QStringList>("linhas");
        QTest::newRow("memo, deleted row, accents")
            << "select codigo, nome, preco, dia, ativo, obs from itens order by codigo"
            << QStringList{"1|Caneta|1.5|2024-02-03|1|memo um", "2|Lápis|2.25||0|"};
        QTest::newRow("a join")
            << "select g.descricao, i.nome from [itens] i join grupos g on g.codigo = i.codigo"
            << QStringList{"Escrita|Caneta"};
        QTest::newRow("FoxPro kinds")
            << "select * from FOX" << QStringList{"7|Ação|12.5|2024-02-03 14:05:06|fox memo|2.5"};
    }

    void dbaseTables() {
        QFETCH(QString, consulta);
        QFETCH(QStringList, linhas);
        const QString pasta = pasta_.filePath(QStringLiteral("dbf"));
        // The fixtures are built once into pasta_/dbf; later data rows find the folder and reuse
        // them.
        if (!QFileInfo::exists(pasta)) {
            QDir().mkpath(pasta);
            const QString script = QStringLiteral(R"(
import dbf, datetime, sys
p = sys.argv[1] + '/'
t = dbf.Table(p + 'itens.dbf', 'codigo N(5,0); nome C(20); preco N(10,2); dia D; ativo L; obs M', codepage='cp1252', dbf_type='db3')
t.open(dbf.READ_WRITE)
t.append((1, 'Caneta', 1.5, datetime.date(2024, 2, 3), True, 'memo um'))
t.append((3, 'Apagado', 0, None, None, 'x'))
t.append((2, 'Lápis', 2.25, None, False, None))
with t[1] as r:
    dbf.delete(r)
t.close()
t = dbf.Table(p + 'grupos.dbf', 'codigo N(5,0); descricao C(20)', dbf_type='db3')
t.open(dbf.READ_WRITE)
t.append((1, 'Escrita'))
t.close()
t = dbf.Table(p + 'FOX.DBF', 'codigo I; nome C(20); valor Y; quando T; obs M; taxa B', codepage='cp1252', dbf_type='vfp')
t.open(dbf.READ_WRITE)
t.append((7, 'Ação', 12.5, datetime.datetime(2024, 2, 3, 14, 5, 6), 'fox memo', 2.5))
t.close()
)");
            // Requires python3 with its dbf module. Any failure to build the tables fails the test
            // here.
            QCOMPARE(QProcess::execute(QStringLiteral("/usr/bin/python3"), {"-c", script, pasta}), 0);
        }
        // Kind 2 opens the folder; each table in it is reached by its file name.
        auto origem = FuncImportacao::AbreOrigem(arquivoDescritor(2, pasta));
        QVERIFY(origem);
        QCOMPARE(::linhas(origem->le(consulta)), linhas);
    }

    // Tables whose pointers and lengths lie: each is refused whole with the record and the field, never
    // read past its bytes.
    void hostileDbaseTables_data() {
        QTest::addColumn<QByteArray>("tabela");
        QTest::addColumn<QString>("memo"); // the memo file's extension, or none
        QTest::addColumn<QByteArray>("bytesMemo");
        QTest::addColumn<QString>("resultado"); // the value read, or the message after the file's name

        // Shared start of the messages for the memo field OBS of record 1.
        const QString registro = QStringLiteral(" não pode ser lido: no registro 1, campo \"OBS\", ");
        // A right-aligned pointer to block 1. The text ends at its first 0x1A.
        QTest::newRow("a sound memo") << tabelaDbf(0x83, {{"OBS", 'M', 10}}, "         1") << "dbt"
                                      << memoDbase("texto\x1A\x1A") << "texto";
        // 18014398509481985 is 2^54 + 1. Times 512 bytes per block it gives 2^63 + 512, past the
        // largest signed 64-bit offset, and it must be refused rather than wrap.
        QTest::newRow("a memo pointer whose offset overflows")
            << tabelaDbf(0x83, {{"OBS", 'M', 20}}, "   18014398509481985") << "dbt" << memoDbase("texto\x1A")
            << registro + "o texto (memo) do bloco 18014398509481985 fica fora do "
                          "arquivo \"t.dbt\".";
        // Block 99 starts at byte 50,688 of a 1,024-byte memo file.
        QTest::newRow("a memo pointer past the memo file")
            << tabelaDbf(0x83, {{"OBS", 'M', 10}}, "        99") << "dbt" << memoDbase("texto\x1A")
            << registro + "o texto (memo) do bloco 99 fica fora do arquivo \"t.dbt\".";
        // A memo pointer with neither t.dbt nor t.fpt beside the table.
        QTest::newRow("a memo pointer without a memo file")
            << tabelaDbf(0x83, {{"OBS", 'M', 10}}, "         1") << "" << QByteArray()
            << registro + "não há ao lado da tabela o arquivo (.dbt ou .fpt) dos seus textos (memo).";
        QTest::newRow("a memo pointer that is no number")
            << tabelaDbf(0x83, {{"OBS", 'M', 10}}, "       1x1") << "dbt" << memoDbase("texto")
            << registro + "o endereço do texto (memo) \"1x1\" não é um número.";
        // Version 0x30 keeps four-byte binary pointers. All bits set read as -1.
        QTest::newRow("a negative binary memo pointer")
            << tabelaDbf(0x30, {{"OBS", 'M', 4}}, QByteArray("\xFF\xFF\xFF\xFF", 4)) << "fpt"
            << memoFox(5, "texto") << registro + "o texto (memo) do bloco -1 fica fora do arquivo \"t.fpt\".";
        // The block declares 0xFFFFFFF0 bytes while only five follow it.
        QTest::newRow("a FoxPro memo longer than its file")
            << tabelaDbf(0x30, {{"OBS", 'M', 4}}, QByteArray("\x01\0\0\0", 4)) << "fpt"
            << memoFox(0xFFFFFFF0u, "texto")
            << registro + "o texto (memo) do bloco 1 passa do fim do arquivo "
                          "\"t.fpt\".";
        // Block 1 starts with a dBase IV block header whose length runs past the end of the file,
        // as the message says.
        QTest::newRow("a dBase IV memo longer than its file")
            << tabelaDbf(0x8B, {{"OBS", 'M', 10}}, "         1") << "dbt"
            << memoDbase(QByteArray("\xFF\xFF\x08\0\xFF\xFF\xFF\x7F", 8) + "texto")
            << registro + "o texto (memo) do bloco 1 passa do fim do arquivo \"t.dbt\".";
        // Fixed-width kinds whose declared size is below their width: 4 bytes for I, 8 for Y, B
        // and T.
        const QString campo =
            QStringLiteral(" não pode ser lido: o campo \"V\" tem 2 bytes, menos que os %1 do "
                           "seu tipo.");
        QTest::newRow("an integer of two bytes")
            << tabelaDbf(0x30, {{"V", 'I', 2}}, "ab") << "" << QByteArray() << campo.arg(4);
        QTest::newRow("a currency of two bytes")
            << tabelaDbf(0x30, {{"V", 'Y', 2}}, "ab") << "" << QByteArray() << campo.arg(8);
        QTest::newRow("a double of two bytes")
            << tabelaDbf(0x30, {{"V", 'B', 2}}, "ab") << "" << QByteArray() << campo.arg(8);
        QTest::newRow("a timestamp of two bytes")
            << tabelaDbf(0x30, {{"V", 'T', 2}}, "ab") << "" << QByteArray() << campo.arg(8);
        // The record holds one byte, short of the two-byte field it must carry.
        QTest::newRow("more records than bytes")
            << tabelaDbf(0x03, {{"V", 'C', 2}}, "a") << "" << QByteArray() << " não é uma tabela dBase.";
    }

    void hostileDbaseTables() {
        QFETCH(QByteArray, tabela);
        QFETCH(QString, memo);
        QFETCH(QByteArray, bytesMemo);
        QFETCH(QString, resultado);
        // A folder of its own for each row, so no memo file of another row sits beside t.dbf.
        QTemporaryDir pasta;
        grava(pasta.filePath("t.dbf"), tabela);
        // An empty extension means the table has no memo file.
        if (!memo.isEmpty())
            grava(pasta.filePath("t." + memo), bytesMemo);
        auto origem = FuncImportacao::AbreOrigem(arquivoDescritor(2, pasta.path()));
        QVERIFY(origem);
        // A sound table compares its one value. A refused one throws AppError, whose message must
        // be the quoted path of t.dbf followed by resultado.
        try {
            QCOMPARE(::linhas(origem->le(QStringLiteral("select * from t"))), QStringList{resultado});
        } catch (const AppError& erro) {
            QCOMPARE(erro.message(), "O arquivo \"" + pasta.filePath("t.dbf") + "\"" + resultado);
        }
    }

    void aMissingDbaseFolderIsSaidSo() {
        // A folder that does not exist gives a null source and the message naming the folder.
        QVERIFY(!FuncImportacao::AbreOrigem(arquivoDescritor(2, pasta_.filePath("nenhuma"))));
        QVERIFY(ui_->texts().value(0).startsWith(
            QStringLiteral("Não foi possível criar o objeto de acesso aos dados!\r\n\r\nA pasta")));
    }

    void accessFiles_data() {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QStringList>("linhas");
        QTest::newRow("types and the non-ASCII row")
            << "select * from Users order by UserId"
            << QStringList{"1|Nuintun|Male|1989-01-25 00:00:00|1", "2|Angela|Female|1988-12-18 00:00:00|0",
                           "3|张三|男|1986-12-18 00:00:00|1"};
        QTest::newRow("a left self-join in brackets, with a null")
            << "select a.[UserName], b.UserId from [Users] a left join [Users] b on b.UserId = a.UserId + 1 "
               "order by a.UserId"
            << QStringList{"Nuintun|2", "Angela|3", "张三|"};
        // An empty query marks the case of a text file named .mdb.
        QTest::newRow("not an Access file") << "" << QStringList{};
    }

    void accessFiles() {
        QFETCH(QString, consulta);
        QFETCH(QStringList, linhas);
        const QString arquivo = pasta_.filePath(QStringLiteral("users.mdb"));
        // The fixture is copied once into pasta_ and reused by later rows.
        if (!QFileInfo::exists(arquivo))
            QVERIFY(QFile::copy(QStringLiteral("/work/shared/fixtures/access/users.mdb"), arquivo));
        // The fake file must be refused by TestaConexaoOrigem, with the message ending in its
        // reason.
        if (consulta.isEmpty()) {
            grava(pasta_.filePath("falso.mdb"), "nada de Access aqui");
            QString erro;
            FuncImportacao::TestaConexaoOrigem(arquivoDescritor(0, pasta_.filePath("falso.mdb")), {}, erro);
            QVERIFY2(erro.endsWith(QStringLiteral("não é um banco de dados Access.")), qPrintable(erro));
            return;
        }
        auto origem = FuncImportacao::AbreOrigem(arquivoDescritor(0, arquivo));
        QVERIFY(origem);
        QCOMPARE(::linhas(origem->le(consulta)), linhas);
    }

    void sqlServerConnectionStrings_data() {
        QTest::addColumn<QStringList>("dados"); // server, user, password, port, database
        QTest::addColumn<QString>("texto");
        // The driver path passed to textoConexao below; every expected string starts with it and
        // ends with the fixed options in fim.
        const QString d = QStringLiteral("DRIVER=/x/libtdsodbc.so;");
        const QString fim = QStringLiteral(";TDS_Version=auto;ClientCharset=UTF-8");
        QTest::newRow("plain") << QStringList{"srv", "sa", "pw", "", "base"}
                               << d + "SERVER=srv;DATABASE=base;UID=sa;PWD=pw" + fim;
        // The port is trimmed and written as its own key after SERVER.
        QTest::newRow("port") << QStringList{"srv", "sa", "pw", " 1433 ", "base"}
                              << d + "SERVER=srv;PORT=1433;DATABASE=base;UID=sa;PWD=pw" + fim;
        // Values with ';' or braces are wrapped in braces with '}' doubled, so the password cannot
        // add a second DATABASE key.
        QTest::newRow("braces and semicolons stay inside their value")
            << QStringList{"srv", "sa", "a};DATABASE={outra", "", "b;c"}
            << d + "SERVER=srv;DATABASE={b;c};UID=sa;PWD={a}};DATABASE={outra}" + fim;
        // A leading blank or an '=' brings braces, while the inner blank of the user name does
        // not.
        QTest::newRow("blanks at the ends and an equals sign")
            << QStringList{"srv", "o dono", " x=1", "", "base"}
            << d + "SERVER=srv;DATABASE=base;UID=o dono;PWD={ x=1}" + fim;
    }

    void sqlServerConnectionStrings() {
        QFETCH(QStringList, dados);
        QFETCH(QString, texto);
        DadosConexao d;
        d.tipo = 1;
        d.servidor = dados.at(0);
        d.usuario = dados.at(1);
        d.senha = dados.at(2);
        d.porta = dados.at(3);
        d.banco = dados.at(4);
        QCOMPARE(OrigemOdbc::textoConexao(d, QStringLiteral("/x/libtdsodbc.so")), texto);
    }

    void sqlServerThroughOdbc() {
        // FreeTDS on a closed loopback port: the reason comes back.
        QTcpServer livre;
        // Listening and then closing frees a port that is sure to refuse the connection, so the
        // test reads the driver's own reason.
        QVERIFY(livre.listen(QHostAddress::LocalHost));
        const QString porta = QString::number(livre.serverPort());
        livre.close();
        DadosConexao d;
        d.tipo = 1;
        d.servidor = QStringLiteral("127.0.0.1");
        d.porta = porta;
        d.usuario = QStringLiteral("sa");
        d.senha = QStringLiteral("x");
        d.banco = QStringLiteral("base");
        QString erro;
        // The message starts with the system's words and carries the driver's text after
        // "Detalhe:".
        FuncImportacao::TestaConexaoOrigem(d.texto(), {}, erro);
        QVERIFY2(
            erro.startsWith(QStringLiteral("Não foi possível conectar com a base de origem.\r\nDetalhe: ")),
            qPrintable(erro));
        // The same path with SQLite's ODBC driver in FreeTDS's place, named by the settings file.
        const QString arquivo = pasta_.filePath(QStringLiteral("odbc.sqlite"));
        {
            // The SQLite file is filled through a connection named "prepara", closed at the end of
            // the block before removeDatabase, so no query still holds it.
            QSqlDatabase sqlite =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("prepara"));
            sqlite.setDatabaseName(arquivo);
            QVERIFY(sqlite.open());
            QSqlQuery q(sqlite);
            QVERIFY(q.exec(
                QStringLiteral("create table clientes (id integer, codigo text, nome text, valor numeric, "
                               "dia date)")));
            QVERIFY(q.exec(QStringLiteral("insert into clientes values (11, 'S1', 'Zé', 1.25, '2024-02-03'), "
                                          "(12, 'S2', null, null, null)")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("prepara"));
        // The program's ini file names SQLite's ODBC driver under Config/DriverSqlServer and is
        // saved before the run.
        IniFile ini(DM1::arquivoIni());
        ini.writeString(QStringLiteral("Config"), QStringLiteral("DriverSqlServer"),
                        QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so"));
        ini.save();
        // The same SQL Server descriptor, now with the SQLite file as its database.
        d.banco = arquivo;
        const qint64 id = definicao(d.texto(), QStringLiteral("select * from clientes order by id"), {},
                                    {"", "", "1"}, {"", "", insere});
        const int contagem = FuncImportacao::ExecutaImportacao(id);
        QCOMPARE(ui_->texts(), QStringList());
        QCOMPARE(contagem, 2);
        // Row 12's nulls read empty in every column.
        QCOMPARE(destino(), (QStringList{"11|S1|Zé|1.25|2024-02-03", "12|S2|||", "99|C3|outro||"}));
    }

    // Sound and hostile CSV files: each is read whole or refused whole with the line where it goes wrong
    // ("%1" in a message stands for the file).
    void csvFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QString>("erro");
        QTest::newRow("semicolons, quoted separator and line break")
            << QByteArray("id;nome\r\n1;\"a;b\"\r\n2;\"linha\r\num \"\"x\"\"\"\r\n") << ""
            << QStringList{"1|a;b", "2|linha\r\num \"x\""} << "";
        QTest::newRow("commas, empty value, UTF-8")
            << QByteArray("id,nome,obs\n1,Jo\xc3\xa3o,\n2,\"x,y\",z\n")
            << "select nome from dados where id = '2'" << QStringList{"x,y"} << "";
        QTest::newRow("tabs in Windows-1252")
            << QByteArray("id\tnome\n1\tL\xe1pis\n") << "select [nome], id from [dados]"
            << QStringList{"Lápis|1"} << "";
        QTest::newRow("UTF-8 with its mark")
            << QByteArray("\xef\xbb\xbfid;nome\n1;a\xc3\xa7\xc3\xa3o\n") << "" << QStringList{"1|ação"} << "";
        QTest::newRow("quotes inside a field are text, as the export writes them")
            << QByteArray("id;nome\n1;He said \"hi\"\n2;\"hi\" there\n3;\"a \"\"b\"\"\"\n") << ""
            << QStringList{"1|He said \"hi\"", "2|\"hi\" there", "3|a \"b\""} << "";
        QTest::newRow("a line longer than the first")
            << QByteArray("id;nome\n1;\"a\nb\"\n2;a;b\n") << "" << QStringList{}
            << "A linha 4 do arquivo tem mais campos (3) que a primeira (2).";
        // Field names compare without case, so id and ID clash.
        QTest::newRow("two fields of one name") << QByteArray("id;ID\n1;2\n") << "" << QStringList{}
                                                << "A tabela \"dados\" da origem tem mais de um campo de "
                                                   "nome \"ID\" (maiúsculas e minúsculas não "
                                                   "distinguem nomes): dê a cada campo o seu nome.";
        // Names c0 to c2000 make 2,001 fields, one more than the stated limit of 2,000.
        QByteArray largo;
        for (int c = 0; c <= 2000; ++c)
            largo += (c > 0 ? ";c" : "c") + QByteArray::number(c);
        QTest::newRow("more fields than the staging table takes")
            << largo + "\n"
            << "" << QStringList{}
            << "A tabela \"dados\" da origem tem 2001 campos; a importação lê no máximo 2000.";
        QTest::newRow("a source query of two statements")
            << QByteArray("id;nome\n1;a\n") << "select * from dados; select 1" << QStringList{}
            << "A consulta de origem tem mais de um comando: escreva só um (o SELECT que lê os registros).";
        QTest::newRow("an unclosed quote")
            << QByteArray("id;nome\n1;\"abc\n2;def\n3;ghi\n") << "" << QStringList{}
            << "O arquivo \"%1\" tem na linha 2 um campo que abre aspas e não as fecha até o fim do arquivo. "
               "Nada foi importado.";
        QTest::newRow("a NUL byte") << QByteArray("id;nome\n1;a\n2;a\0b\n", 18) << "" << QStringList{}
                                    << "O arquivo \"%1\" tem um caractere nulo (código 0) na linha 3: um "
                                       "arquivo CSV é texto e não os "
                                       "tem. Nada foi importado.";
        // A lone Windows-1252 byte after valid UTF-8 text refuses the whole file, naming its line.
        QTest::newRow("UTF-8 with one Windows-1252 byte")
            << QByteArray("id;nome\n1;a\xc3\xa7\xc3\xa3o\n2;L\xe1pis\n") << "" << QStringList{}
            << "O arquivo \"%1\" está em UTF-8, mas a linha 3 tem o byte 0xE1, que o UTF-8 não admite "
               "(talvez "
               "um trecho em Windows-1252). Grave o arquivo todo numa só codificação. Nada foi importado.";
        // The same byte before the UTF-8 text also refuses the file, so the encoding is judged on
        // the whole file and not on its start.
        QTest::newRow("a Windows-1252 byte before the UTF-8")
            << QByteArray("id;nome\n1;L\xe1pis\n2;a\xc3\xa7\xc3\xa3o\n") << "" << QStringList{}
            << "O arquivo \"%1\" está em UTF-8, mas a linha 2 tem o byte 0xE1, que o UTF-8 não admite "
               "(talvez "
               "um trecho em Windows-1252). Grave o arquivo todo numa só codificação. Nada foi importado.";
    }

    void csvFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, consulta);
        QFETCH(QStringList, linhas);
        QFETCH(QString, erro);
        const QString arquivo = pasta_.filePath("dados.csv");
        grava(arquivo, bytes);
        // Kind 8 opens the CSV even when it is broken; the file is judged when le reads it.
        auto origem = FuncImportacao::AbreOrigem(arquivoDescritor(8, arquivo));
        QVERIFY(origem);
        try {
            QCOMPARE(::linhas(origem->le(consulta)), linhas);
            // A read that succeeds must be one of the rows with no expected error.
            QVERIFY(erro.isEmpty());
        } catch (const AppError& falha) {
            // arg fills "%1" with the path; messages without "%1" stay as written.
            QCOMPARE(falha.message(), erro.arg(arquivo));
        }
    }

    // A CSV file of the program's own export (its first row naming the fields) reads back as it went out.
    void whatTheExportWritesReadsBack() {
        // Kind 2 with separator ';' writes volta.csv into pasta_.
        const QVariant id = db_.scalar(QStringLiteral(
            "insert into exportacoes (modulo, descricao, idtipoarquivo, nomearquivo, separador) "
            "values ('MIREL', 'Volta', 2, 'volta', ';') returning id"));
        // Row 0 holds the names id and frase and rows 1 and 2 the data, all ordered by comp_o. The
        // expected rows carry only the two named fields.
        db_.exec(
            QStringLiteral("insert into itens_exportacao (idexportacao, ordem, descricao, sql) values (?, 1, "
                           "'Volta', ?)"),
            {id, QStringLiteral("select comp_o, trim(a) as a, trim(b) as b from (select 0 as comp_o, "
                                "'id' as a, 'frase' as b from "
                                "rdb$database union all select 1, '1', 'He said \"hi\", twice' from "
                                "rdb$database union all select 2, '2', '\"Aspas\" no início' from "
                                "rdb$database) order by 1")});
        QCOMPARE(FuncExportacao::ExecutaExportacao(false, id.toLongLong(), pasta_.path()), 0);
        // OrigemCsv::tabela reads the file directly; quotes inside texts must come back as
        // written.
        QCOMPARE(::linhas(OrigemCsv::tabela(pasta_.filePath("volta.csv"))),
                 (QStringList{"1|He said \"hi\", twice", "2|\"Aspas\" no início"}));
    }

    // Nothing read from a source changes what a statement does: a token inside a comment or a quoted
    // name stays as written, so no line break, "*/" or double quote of a value can end it.
    void aValueNeverLeavesAComment_data() {
        QTest::addColumn<QByteArray>("nome"); // the field NOME as the CSV file holds it
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("contagem");
        // Only <DESC> stands in a literal. <NOME> stands in a line comment that runs to the end of
        // the statement.
        const QString linha =
            QStringLiteral("update destino set nome = '<DESC> (importado)' where id = 99 -- origem: <NOME>");
        // The CSV holds a quoted value with a CRLF; merged into the comment, its second line would
        // run as SQL.
        QTest::newRow("a line break ends a line comment")
            << QByteArray("\"x\r\nor 1=1 --\"") << linha << "1" << 1;
        // Kind 0 runs once and is not counted, so 0.
        QTest::newRow("once-only") << QByteArray("\"x\nor 1=1 --\"") << linha << "0" << 0;
        QTest::newRow("*/ ends a block comment")
            << QByteArray("x */ or 1=1 /*")
            << "update destino set nome = '<DESC> (importado)' where id = 99 /* origem: <NOME> */"
            << "1" << 1;
        // A doubled quote in the CSV gives a value holding a double quote, which would end the
        // quoted alias it stands in.
        QTest::newRow("a double quote ends a quoted name")
            << QByteArray("\"x\"\" = 1 or 1=1 --\"")
            << "update destino set nome = '<DESC> (importado)' where id = 99 and 1 = (select 1 as \"<NOME>\" "
               "from rdb$database)"
            << "1" << 1;
    }

    void aValueNeverLeavesAComment() {
        QFETCH(QByteArray, nome);
        QFETCH(QString, comando);
        QFETCH(QString, tipo);
        QFETCH(int, contagem);
        // A second row, which a statement made wider by a value would also change; it must keep
        // the name "fica".
        db_.exec(QStringLiteral("insert into destino values (98, 'C8', 'fica', null, null)"));
        const QString arquivo = pasta_.filePath("comentario.csv");
        grava(arquivo, "id;desc;nome\n1;a;" + nome + "\n");
        // The kind and statement go in the update place only.
        const qint64 id = definicao(arquivoDescritor(8, arquivo), {}, {}, {tipo, "", ""}, {comando, "", ""});
        QCOMPARE(FuncImportacao::ExecutaImportacao(id), contagem);
        QCOMPARE(ui_->texts(), QStringList());
        // Only row 99 changed, taking the record's DESC value and the suffix.
        QCOMPARE(destino(), (QStringList{"98|C8|fica||", "99|C3|a (importado)||"}));
    }

    // The program's own CSV export read back by the import, with the statement "Gerar consulta" proposes,
    // gives every value as it went out.
    void theProgramsOwnCsvReadsBack_data() {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QVariantList>("valores"); // one record each
        // Each value is one record, the others holding volta's default values.
        QTest::newRow("leading double quote") << "texto" << QVariantList{"\"x\"", "\"abc", "def\""};
        QTest::newRow("embedded quotes") << "texto" << QVariantList{"a \"b\" c", "a\"\"b"};
        QTest::newRow("separators") << "texto" << QVariantList{"a;b", "a,b", ";", "a\tb"};
        QTest::newRow("line breaks") << "texto" << QVariantList{"um\r\ndois", "um\ndois\rtres", "\r\n"};
        QTest::newRow("Latin letters and blanks") << "texto" << QVariantList{"ação", "  dois  "};
        QTest::newRow("dates, day above and below 12")
            << "dia" << QVariantList{umDia(2024, 2, 3), umDia(1999, 12, 31), umDia(2024, 12, 1)};
        QTest::newRow("timestamps") << "momento"
                                    << QVariantList{umMomento(2024, 2, 3, 14, 5),
                                                    umMomento(1999, 12, 31, 23, 59),
                                                    umMomento(2024, 2, 3, 0, 0)};
        QTest::newRow("time") << "hora" << QVariantList{QTime(14, 5), QTime(0, 0)};
        // The extremes of double precision, which must survive the text of the CSV.
        QTest::newRow("tiny and huge doubles")
            << "duplo" << QVariantList{1.0e-300, -1.7976931348623157e308, 0.1, 12345.678, -2.5e-7};
        QTest::newRow("decimals") << "valor"
                                  << QVariantList{Decimal::fromText("-12345678901234.5678")->toVariant(),
                                                  Decimal::fromText("0.0001")->toVariant()};
        // A typed null date, which makes the export offer its null log.
        QTest::newRow("NULL date") << "dia" << QVariantList{QVariant(QMetaType::fromType<QDate>())};
        QTest::newRow("texts over 8,191 and 32,765 characters into a blob")
            << "longo" << QVariantList{QString(9000, u'a'), QString(40000, u'b') + "ç;\"\r\n", "curto"};
    }

    void theProgramsOwnCsvReadsBack() {
        QFETCH(QString, coluna);
        QFETCH(QVariantList, valores);
        const QString arquivo = exportaVolta(coluna, valores);
        QVERIFY(!arquivo.isEmpty());
        // insereVolta quotes every token, so each value goes through the form most exposed to
        // text.
        const qint64 id =
            definicao(arquivoDescritor(8, arquivo), {}, {}, {"", "", "1"}, {"", "", insereVolta});
        ui_->answer(Resposta::Nao); // were the log offered
        const int contagem = FuncImportacao::ExecutaImportacao(id);
        // A non-empty log prints its lines in the failure message.
        QVERIFY2(FuncImportacao::LogImportacao().isEmpty(),
                 qPrintable(FuncImportacao::LogImportacao().join('\n')));
        QCOMPARE(contagem, int(valores.size()));
        // volta is read back in the same cast form, so both sides are formatted by the database.
        const QStringList enviados = valoresDe(QStringLiteral("volta"), coluna);
        QCOMPARE(enviados.size(), valores.size());
        QCOMPARE(valoresDe(QStringLiteral("volta_dest"), coluna), enviados);
    }

    // The script "Gerar Script" writes for the program's own CSV, run later by the programs' script runner,
    // stores every value as it went out: a date is never read month first.
    void aScriptStoresTheValuesOfTheProgramsOwnCsv_data() {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QVariantList>("valores"); // one record each
        QTest::newRow("dates, day above and below 12")
            << "dia"
            << QVariantList{umDia(2024, 2, 3), umDia(1999, 12, 31), umDia(2024, 12, 1), umDia(1, 1, 1)};
        QTest::newRow("timestamps") << "momento"
                                    << QVariantList{umMomento(2024, 2, 3, 14, 5),
                                                    umMomento(1999, 12, 31, 23, 59),
                                                    umMomento(2024, 2, 3, 0, 0)};
        QTest::newRow("time") << "hora" << QVariantList{QTime(14, 5), QTime(0, 0)};
        QTest::newRow("NULL date") << "dia" << QVariantList{QVariant(QMetaType::fromType<QDate>())};
        QTest::newRow("tiny, huge and negative doubles")
            << "duplo" << QVariantList{1.0e-300, -1.7976931348623157e308, 0.1, -12345.678, -2.5e-7};
        QTest::newRow("decimals") << "valor"
                                  << QVariantList{Decimal::fromText("-12345678901234.5678")->toVariant(),
                                                  Decimal::fromText("0.0001")->toVariant()};
        QTest::newRow("quotes, separators and line breaks")
            << "texto"
            << QVariantList{"\"x\"", "O'Brien '' --", "a;b", "um\r\ndois", "um\ndois\rtres", "ação"};
    }

    void aScriptStoresTheValuesOfTheProgramsOwnCsv() {
        QFETCH(QString, coluna);
        QFETCH(QVariantList, valores);
        const QString arquivo = exportaVolta(coluna, valores);
        QVERIFY(!arquivo.isEmpty());
        // No kinds: the script takes its statement from the lines passed below.
        const qint64 id = definicao(arquivoDescritor(8, arquivo), {}, {}, {}, {});
        ui_->choose(pasta_.path());
        // The trailing ';' ends each record's statement for the script runner.
        QVERIFY(FuncImportacao::GeraScriptImportacao(id, {insereVolta + ';'}));
        QCOMPARE(ui_->texts(), QStringList{"Arquivo gerado com sucesso."});
        try {
            // The generated Teste.sql runs on db_; a refusal fails the test with the database's
            // message.
            FuncDB::ExecutaScript(QString::fromUtf8(le(pasta_.filePath("Teste.sql"))), db_);
        } catch (const AppError& erro) {
            QFAIL(qPrintable(erro.message()));
        }
        const QStringList enviados = valoresDe(QStringLiteral("volta"), coluna);
        QCOMPARE(enviados.size(), valores.size());
        QCOMPARE(valoresDe(QStringLiteral("volta_dest"), coluna), enviados);
    }

    // A record whose value its place cannot take is left out of the script and named, the others stay in.
    void aScriptLeavesOutWhatIsNoDate() {
        db_.exec(QStringLiteral("delete from tipos"));
        const QString arquivo = pasta_.filePath("script.csv");
        // Record 1 is day first with a time and record 2 month first. Record 3 is day first with a
        // day above 12, and record 4 is empty.
        grava(arquivo, "id;v\n1;03/02/2024 14:05\n2;12/31/1999\n3;31/12/1999\n4;\n");
        const qint64 id = definicao(arquivoDescritor(8, arquivo), {}, {}, {}, {});
        ui_->choose(pasta_.path());
        // <V> is quoted into a date column and bare into a timestamp, so one file value is tested
        // in both places.
        QVERIFY(FuncImportacao::GeraScriptImportacao(
            id, {"insert into tipos (id, d, ts, c)", "values (<ID>, '<V>', <V>, 'c');"}));
        // Record 2 cannot be read day first, so it is left out and named; every other record stays
        // in the script.
        QCOMPARE(
            ui_->texts(),
            QStringList{"Arquivo gerado com sucesso.\r\n\r\n1 registro(s) não entraram no script:\r\n"
                        "Registro 2: O valor \"12/31/1999\" de <V> não é uma data (dd/mm/aaaa, com ou sem "
                        "a hora): o registro não foi gravado."});
        FuncDB::ExecutaScript(QString::fromUtf8(le(pasta_.filePath("Teste.sql"))), db_);
        // Record 4's empty value stores NULL in both columns, and timestamps show four places of a
        // second.
        QCOMPARE(linhasDe(QStringLiteral(
                     "select id, cast(d as varchar(20)), cast(ts as varchar(30)) from tipos order by id")),
                 QStringList({"1|2024-02-03|2024-02-03 14:05:00.0000",
                              "3|1999-12-31|1999-12-31 00:00:00.0000", "4||"}));
    }

    // A value from a file reaches its column as the value it is, whatever path the statement takes; what
    // cannot be that value refuses the record, in the system's words.
    // A time read from a Firebird source keeps every place of a second its column holds, bound or merged.
    void firebirdTimesKeepTheirTenThousandths_data() {
        QTest::addColumn<QString>("lugares"); // the values of the insert: id, t, ts, c
        // Tokens quoted one to a literal, bare tokens, and a literal mixing a token with text,
        // which makes the statement merged as text.
        QTest::newRow("each token alone") << "<ID>, '<T>', '<TS>', 'c'";
        QTest::newRow("bare tokens") << "<ID>, <T>, <TS>, 'c'";
        QTest::newRow("statement merged as text") << "<ID>, '<T>', '<TS>', '<ID> x'";
    }

    void firebirdTimesKeepTheirTenThousandths() {
        QFETCH(QString, lugares);
        // Empties the destination momentos, not the source table of the same name.
        db_.exec(QStringLiteral("delete from momentos"));
        const qint64 id = definicao(origemFirebird(), QStringLiteral("select * from momentos order by id"),
                                    {}, {"", "", "1"},
                                    {"", "", "insert into momentos (id, t, ts, c) values (" + lugares + ")"});
        // All four source rows are stored, the all-null row included.
        QCOMPARE(FuncImportacao::ExecutaImportacao(id), 4);
        QVERIFY2(FuncImportacao::LogImportacao().isEmpty(),
                 qPrintable(FuncImportacao::LogImportacao().join('\n')));
        // Midnight shows as 00:00:00.0000, and row 4 stays null in both columns.
        QCOMPARE(linhasDe(QStringLiteral(
                     "select id, cast(t as varchar(20)), cast(ts as varchar(30)) from momentos order by id")),
                 QStringList({"1|14:05:06.1234|2024-02-03 23:59:59.9999",
                              "2|08:00:00.5000|2024-02-03 10:00:00.0010",
                              "3|00:00:00.0000|1999-12-31 00:00:00.0000", "4||"}));
    }

    void valuesReachTheirColumnsAsMeant_data() {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("lugares");  // the values of the insert: id, the column, c
        QTest::addColumn<QByteArray>("valor"); // as the CSV file holds it
        QTest::addColumn<QString>("gravado");  // cast as varchar; (null) for NULL
        QTest::addColumn<QString>("erro");
        // The value alone in its quotes, the usual form.
        const QString alone = QStringLiteral("<ID>, '<V>', 'c'");
        QTest::newRow("day above 12") << "d" << alone << QByteArray("31/12/1999") << "1999-12-31"
                                      << "";
        QTest::newRow("day below 12") << "d" << alone << QByteArray("03/02/2024") << "2024-02-03"
                                      << "";
        // Day first with hours and minutes; seconds come out as zero.
        QTest::newRow("date and time into a timestamp")
            << "ts" << alone << QByteArray("03/02/2024 14:05") << "2024-02-03 14:05:00.0000"
            << "";
        QTest::newRow("four places of a second")
            << "ts" << alone << QByteArray("03/02/2024 14:05:06.9999") << "2024-02-03 14:05:06.9999"
            << "";
        QTest::newRow("time with four places")
            << "t" << alone << QByteArray("14:05:06.1234") << "14:05:06.1234"
            << "";
        // ISO form is accepted as well as day first.
        QTest::newRow("a date as the database writes it")
            << "d" << alone << QByteArray("2024-02-03") << "2024-02-03"
            << "";
        // 31 cannot be a month, so the record is refused in the system's words.
        QTest::newRow("month first is no date")
            << "d" << alone << QByteArray("12/31/1999") << ""
            << "O valor \"12/31/1999\" de <V> não é uma data (dd/mm/aaaa, com ou sem a hora): o registro não "
               "foi gravado.";
        QTest::newRow("a date beside an expression")
            << "d"
            << "<ID> + 0, '<V>', 'c'" << QByteArray("31/12/1999") << "1999-12-31"
            << "";
        // An empty value becomes NULL, bare or quoted, beside an expression or in a merged
        // statement.
        QTest::newRow("null date, bare token") << "d"
                                               << "<ID>, <V>, 'c'" << QByteArray("") << "(null)"
                                               << "";
        QTest::newRow("null date beside an expression")
            << "d"
            << "<ID> + 0, '<V>', 'c'" << QByteArray("") << "(null)"
            << "";
        QTest::newRow("null date, statement merged as text")
            << "d"
            << "<ID>, '<V>', '<ID> x'" << QByteArray("") << "(null)"
            << "";
        // A blank into a double stores NULL.
        QTest::newRow("blank into a number") << "x" << alone << QByteArray(" ") << "(null)"
                                             << "";
        // Into a varchar an empty value, quoted or not, stores an empty text, not NULL.
        QTest::newRow("blank into a text is an empty text") << "curto" << alone << QByteArray("") << ""
                                                            << "";
        QTest::newRow("quoted blank into a text is an empty text")
            << "curto" << alone << QByteArray("\"\"") << ""
            << "";
        QTest::newRow("tiny double") << "x"
                                     << "<ID>, <V>, 'c'" << QByteArray("1e-300") << "1.000000000000000e-300"
                                     << "";
        // The decimal comma is read as a point.
        QTest::newRow("tiny double with a comma")
            << "x" << alone << QByteArray("2,5e-300") << "2.500000000000000e-300"
            << "";
        // A dot grouping thousands with a decimal comma gives 1234.5678.
        QTest::newRow("grouped decimal") << "n" << alone << QByteArray("1.234,5678") << "1234.5678"
                                         << "";
        // The message is checked only up to "Detalhe:", after which comes the database's own text.
        QTest::newRow("a text too long for its column, in the system's words")
            << "curto" << alone << QByteArray("123456789") << ""
            << "Um texto de 9 caracteres não cabe na coluna de destino, que admite 5.\r\nDetalhe: ";
        // 9,000 characters into the blob; only the first 60 are compared.
        QTest::newRow("9,000 characters into a blob")
            << "b" << alone << QByteArray(9000, 'a') << QString(60, u'a') << "";
    }

    void valuesReachTheirColumnsAsMeant() {
        QFETCH(QString, coluna);
        QFETCH(QString, lugares);
        QFETCH(QByteArray, valor);
        QFETCH(QString, gravado);
        QFETCH(QString, erro);
        db_.exec(QStringLiteral("delete from tipos"));
        const QString arquivo = pasta_.filePath("tipos.csv");
        // A header line "id;v" and one record.
        grava(arquivo, "id;v\n1;" + valor + "\n");
        const QString comando =
            QStringLiteral("insert into tipos (id, %1, c) values (%2)").arg(coluna, lugares);
        const qint64 id = definicao(arquivoDescritor(8, arquivo), {}, {}, {"", "", "1"}, {"", "", comando});
        // A refused record brings the log question.
        if (!erro.isEmpty())
            ui_->answer(Resposta::Nao);
        QCOMPARE(FuncImportacao::ExecutaImportacao(id), erro.isEmpty() ? 1 : 0);
        // Index 4 is the message, after "Registro:", "Consulta:", the statement and "Erro:".
        const QString log = FuncImportacao::LogImportacao().value(4);
        QVERIFY2(erro.isEmpty() ? log.isEmpty() : log.startsWith(erro), qPrintable(log));
        // The blob is cut with substring before the cast, since 9,000 characters would not fit
        // varchar(60).
        QSqlQuery q = db_.exec(
            QStringLiteral("select cast(%1 as varchar(60)) from tipos")
                .arg(coluna == QStringLiteral("b") ? QStringLiteral("substring(b from 1 for 60)") : coluna));
        // A refused record leaves tipos empty.
        QCOMPARE(q.next(), erro.isEmpty());
        if (erro.isEmpty())
            QCOMPARE(q.value(0).isNull() ? QStringLiteral("(null)") : q.value(0).toString(), gravado);
    }

    // A value alone in the select list of "insert into T (...) select ..." reaches the column it fills as
    // that column's type, in a run and in the script "Gerar Script" writes.
    void aSelectedValueTakesItsColumnsType_data() {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QByteArray>("valor"); // as the CSV file holds it
        QTest::addColumn<QString>("gravado");  // id|d|ts|c
        QTest::newRow("day below 12, quoted")
            << "insert into tipos (id, d, c) select <ID>, '<V>', 'c' from rdb$database"
            << QByteArray("03/02/2024") << "1|2024-02-03||c";
        // A bare token in the select list still takes the date type of the column it fills.
        QTest::newRow("day above 12, bare")
            << "insert into tipos (id, d, c) select <ID>, <V>, 'c' from rdb$database"
            << QByteArray("31/12/1999") << "1|1999-12-31||c";
        // Tokens in the WHERE clause have no column to type them, yet the date in the list still
        // reads day first.
        QTest::newRow("beside places nothing types")
            << "insert into tipos (id, d, c) select <ID>, <V>, 'c' from rdb$database where <ID> = <ID>"
            << QByteArray("03/02/2024") << "1|2024-02-03||c";
        // Quoted upper-case names are matched to their columns, so <V>, third in the select list,
        // fills TS.
        QTest::newRow("date and time, quoted names")
            << "INSERT INTO \"TIPOS\" (\"ID\", C, \"TS\") SELECT <ID>, 'c', '<V>' FROM RDB$DATABASE"
            << QByteArray("03/02/2024 14:05") << "1||2024-02-03 14:05:00.0000|c";
        // The function's comma and its inner FROM do not shift the count of items: c gets the
        // substring and d gets <V>.
        QTest::newRow("after a function with a comma and a FROM of its own")
            << "insert into tipos (id, c, d)\nselect <ID>, substring('a, b' from 1 for 1), <V>\nfrom "
               "rdb$database "
               "where 1 = 1"
            << QByteArray("03/02/2024") << "1|2024-02-03||a";
    }

    void aSelectedValueTakesItsColumnsType() {
        QFETCH(QString, comando);
        QFETCH(QByteArray, valor);
        QFETCH(QString, gravado);
        const QString arquivo = pasta_.filePath("selecionado.csv");
        grava(arquivo, "id;v\n1;" + valor + "\n");
        const QString tipos = QStringLiteral(
            "select id, cast(d as varchar(20)), cast(ts as varchar(30)), c from tipos order by id");
        db_.exec(QStringLiteral("delete from tipos"));
        // Kind 1 insert, one record.
        const qint64 id = definicao(arquivoDescritor(8, arquivo), {}, {}, {"", "", "1"}, {"", "", comando});
        ui_->answer(Resposta::Nao); // were the log offered
        QCOMPARE(FuncImportacao::ExecutaImportacao(id), 1);
        QVERIFY2(FuncImportacao::LogImportacao().isEmpty(),
                 qPrintable(FuncImportacao::LogImportacao().join('\n')));
        // The run's row, checked before the same statement goes through the script.
        QCOMPARE(linhasDe(tipos), QStringList{gravado});

        // The table is emptied and the UI reset so the script's row is the only one and its
        // message the only text.
        db_.exec(QStringLiteral("delete from tipos"));
        ui_->clear();
        ui_->choose(pasta_.path());
        QVERIFY(FuncImportacao::GeraScriptImportacao(id, {comando + ';'}));
        QCOMPARE(ui_->texts(), QStringList{"Arquivo gerado com sucesso."});
        FuncDB::ExecutaScript(QString::fromUtf8(le(pasta_.filePath("Teste.sql"))), db_);
        // The script must store the same row as the run.
        QCOMPARE(linhasDe(tipos), QStringList{gravado});
    }

    // Every value of a CSV reaches the database bound, whatever form the statement has: a date is never
    // read month first, a text never becomes SQL, in a run and in the script "Gerar Script" writes, run
    // by the programs' script runner.
    void everyFormOfStatementTakesItsValuesAsMeant_data() {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QStringList>("gravado"); // id|d|t|n of table nr after the run
        QTest::addColumn<int>("contagem");
        // Rows of nr before the run.
        const QString fev = QStringLiteral("9901|2024-02-03|fica|");
        // Rows 9901 and 9902 exist before each run, so statements that must not touch them can be
        // checked.
        const QString mar = QStringLiteral("9902|2024-03-02|fica|");
        // A text holding an apostrophe, a line comment, a block comment and a semicolon.
        const QString t1 = QStringLiteral("O'Brien -- x /* y */ z; ' or 1=1 --");
        // A text holding a CRLF, a block-comment end, a token and a block-comment start.
        const QString t2 = QStringLiteral("um\r\ndois */ <ID> /*");
        const QString longo = QString(7000, u'x');
        // The three records that hold dates, from the first id on, each text after antes.
        const auto gravadas = [&](int id, const QString& antes, bool n = false) {
            QStringList linhas;
            // The third record's date is written ISO in the file; record 4's date cannot exist and
            // is never stored.
            const QStringList dias{"2024-02-03", "1999-12-31", "2024-02-03"};
            const QStringList textos{t1, t2, longo};
            for (int i = 0; i < 3; ++i)
                linhas << QStringLiteral("%1|%2|").arg(id + i).arg(dias.at(i)) + antes + textos.at(i) + "|" +
                              (n ? QString::number(i + 1) : QString());
            return linhas << fev << mar;
        };
        QTest::newRow("each token alone in its quotes")
            << "insert into nr (id, d, t) values (<ID2>, '<D>', '<T>')" << gravadas(1601, {}) << 3;
        QTest::newRow("a token inside a literal")
            << "insert into nr (id, d, t) values (<ID2>, '<D>', 'lote <T>')" << gravadas(1601, "lote ") << 3;
        // Inside a longer literal <D> keeps the file's own text, so records 1 and 2 show their
        // day-first dates and record 3 its ISO one.
        QTest::newRow("two tokens and quotes in one literal")
            << "insert into nr (id, d, t) values (<ID2>, '<D>', '<ID>''s <T> (<D>)')"
            << QStringList{"1601|2024-02-03|1's " + t1 + " (03/02/2024)|",
                           "1602|1999-12-31|2's " + t2 + " (31/12/1999)|",
                           "1603|2024-02-03|3's " + longo + " (2024-02-03)|", fev, mar}
            << 3;
        // Select items with aliases; ids come from ID3, 1701 on.
        QTest::newRow("an aliased select item")
            << "insert into nr (id, d, t) select <ID3>, '<D>' as D, 'lote <T>' t from rdb$database"
            << gravadas(1701, "lote ") << 3;
        // Both branches of the union insert, so each record adds two rows: 1601 on with text "a"
        // and 1701 on with the prefixed text.
        QStringList uniao = gravadas(1701, "lote ");
        uniao.prepend("1603|2024-02-03|a|");
        uniao.prepend("1602|1999-12-31|a|");
        uniao.prepend("1601|2024-02-03|a|");
        QTest::newRow("both branches of a union")
            << "insert into nr (id, d, t) select <ID2>, '<D>', 'a' from rdb$database union all select "
               "<ID3>, '<D>', 'lote <T>' from rdb$database"
            << uniao << 3;
        // id + 8000 gives 9601 on, and ID3 − 1700 fills n with 1 to 3.
        QTest::newRow("arithmetic on a value")
            << "insert into nr (id, d, t, n) values (<ID2>+8000, '<D>', 'lote <T>', <ID3> - 1700)"
            << gravadas(9601, "lote ", true) << 3;
        QTest::newRow("ending in a line comment")
            << "insert into nr (id, d, t)\nvalues (<ID2>, '<D>', '<T>') -- <T>" << gravadas(1601, {}) << 3;
        // Record 1's date matches 9901's day, so 9901 is deleted. Record 3 has the same day and
        // finds nothing left. 9902 stays, and the test expects a count of 1.
        QTest::newRow("a delete's conditions")
            << "delete from nr where d = '<D>' and id in (9901, 9902) and t <> 'x<T>'" << QStringList{mar}
            << 1;
        // Only record 1 has <ID> = 1. Its N of -5 gives n = 10 − (−5) = 15, not a "--" comment. No
        // <D>, so record 4 is not refused.
        QTest::newRow("a minus before a negative number")
            << "update nr set n = 10 -<N>, t = '<T> (importado)' where id = 9902 and <ID> = 1"
            << QStringList{fev, "9902|2024-03-02|" + t1 + " (importado)|15"} << 1;
    }

    void everyFormOfStatementTakesItsValuesAsMeant() {
        QFETCH(QString, comando);
        QFETCH(QStringList, gravado);
        QFETCH(int, contagem);
        const QString arquivo = pasta_.filePath("nr.csv");
        // Four records: record 3 has an empty N and record 4 a day 31 in month 2, which no date
        // has.
        QByteArray bytes = "ID;ID2;ID3;D;T;N\n"
                           "1;1601;1701;03/02/2024;\"O'Brien -- x /* y */ z; ' or 1=1 --\";-5\n"
                           "2;1602;1702;31/12/1999;\"um\r\ndois */ <ID> /*\";7\n"
                           "3;1603;1703;2024-02-03;" +
                           QByteArray(7000, 'x') +
                           ";\n"
                           "4;1604;1704;31/02/2024;nunca;1\n";
        grava(arquivo, bytes);
        // Restores nr to its two rows before the run and again before the script.
        const auto prepara = [&] {
            db_.exec(QStringLiteral("delete from nr"));
            db_.exec(QStringLiteral("insert into nr (id, d, t) values (9901, '2024-02-03', 'fica')"));
            db_.exec(QStringLiteral("insert into nr (id, d, t) values (9902, '2024-03-02', 'fica')"));
        };
        const QString lidas = QStringLiteral(
            "select id, cast(d as varchar(10)), t, cast(n as varchar(11)) from nr order by id");
        const QString recusa = QStringLiteral(
            "O valor \"31/02/2024\" de <D> não é uma data (dd/mm/aaaa, com ou sem a hora): o registro não "
            "foi gravado.");
        // Only statements using <D> meet record 4's impossible date and refuse it.
        const bool data = comando.contains(QStringLiteral("<D>"));

        prepara();
        // All three kinds are 1, and the statement goes in the place its first word names.
        const qint64 id = definicao(arquivoDescritor(8, arquivo), {}, {}, {"1", "1", "1"},
                                    {comando.startsWith("update") ? comando : QString(),
                                     comando.startsWith("delete") ? comando : QString(),
                                     comando.startsWith("insert") ? comando : QString()});
        ui_->answer(Resposta::Nao); // the log
        QCOMPARE(FuncImportacao::ExecutaImportacao(id), contagem);
        QCOMPARE(linhasDe(lidas), gravado);
        const QStringList log = FuncImportacao::LogImportacao();
        if (data) {
            QCOMPARE(log.value(0), QStringLiteral("Registro: 4"));
            QCOMPARE(log.value(4), recusa);
        }
        // The test expects six log lines for the refused record and none otherwise.
        QCOMPARE(log.size(), data ? 6 : 0);

        prepara();
        ui_->clear();
        ui_->choose(pasta_.path());
        // Split at line breaks, so a statement ending in a line comment reaches the script as
        // lines of its own.
        QVERIFY(FuncImportacao::GeraScriptImportacao(id, comando.split(QLatin1Char('\n'))));
        // The success text, followed when <D> is used by the record left out of the script.
        QCOMPARE(ui_->texts(),
                 QStringList{QStringLiteral("Arquivo gerado com sucesso.") +
                             (data ? QStringLiteral("\r\n\r\n1 registro(s) não entraram no script:\r\n"
                                                    "Registro 4: ") +
                                         recusa
                                   : QString())});
        try {
            FuncDB::ExecutaScript(QString::fromUtf8(le(pasta_.filePath("Teste.sql"))), db_);
        } catch (const AppError& erro) {
            QFAIL(qPrintable(erro.message()));
        }
        QCOMPARE(linhasDe(lidas), gravado);
    }

    // A typed number of a source, bound or written into the text of a statement that takes no parameters:
    // a negative one after a minus stays a number, and no text of the source leaves the literal it
    // stands in; only the row the statement names changes.
    void aValueWrittenIntoTheTextStaysAValue_data() {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QVariant>("n");
        // N is negative after a minus, and DESC stands in a literal of an update that names row 1.
        const QString atualiza =
            QStringLiteral("update nv set n = 10 -<N>, a = '<DESC> (importado)' where id = 1");
        // Wrapped in execute block, the statement takes no parameters, so values are written into
        // its text.
        const QString bloco = QStringLiteral("execute block as begin ") + atualiza + QStringLiteral("; end");
        // The same −5 as an integer, a decimal of scale 2 and a double.
        const QVariant decimal = Decimal::fromText(QStringLiteral("-5.00"))->toVariant();
        for (const auto& [nome, comando] : {std::pair{"bound", atualiza}, std::pair{"text", bloco}}) {
            QTest::addRow("%s, integer", nome) << comando << QVariant(-5);
            QTest::addRow("%s, decimal", nome) << comando << decimal;
            QTest::addRow("%s, double", nome) << comando << QVariant(-5.0);
        }
    }

    void aValueWrittenIntoTheTextStaysAValue() {
        QFETCH(QString, comando);
        QFETCH(QVariant, n);
        // Each DESC is one attempt to leave the literal: quotes, comments, a semicolon, a line
        // break, a token, two quotes and a long text.
        const QStringList hostis{"O'Brien", "x' where 1=1 --", "a -- b", "/* x", "*/ y",
                                 "a; b",    "um\r\ndois",      "<N>",    "''",   QString(7000, u'z')};
        for (const QString& desc : hostis) {
            // Three rows are rebuilt for each value, so a widened statement would show on rows 2
            // or 3.
            db_.exec(QStringLiteral("delete from nv"));
            db_.exec(QStringLiteral("insert into nv values (1, 0, 'a')"));
            db_.exec(QStringLiteral("insert into nv values (2, 0, 'b')"));
            db_.exec(QStringLiteral("insert into nv values (3, 0, 'c')"));
            MesclaImportacao mescla;
            mescla.origem({"N", "DESC"});
            mescla.registro({n, desc});
            // The negative value is parenthesized after the minus, so the text never holds "--",
            // which would start a comment.
            QVERIFY(mescla.mescla(comando).contains(QStringLiteral("10 -(-5")));
            // executa returns the rows changed, checked only for the plain update.
            const int mudadas = ComandoImportacao(db_, mescla, comando).executa();
            if (comando.startsWith(QStringLiteral("update")))
                QCOMPARE(mudadas, 1);
            // 10 − (−5) = 15 on row 1, with the value as written plus the suffix. Rows 2 and 3
            // stay.
            QCOMPARE(linhasDe(QStringLiteral("select id, n, a from nv order by id")),
                     (QStringList{"1|15|" + desc + " (importado)", "2|0|b", "3|0|c"}));
        }
    }

    // Whatever form a statement gives its tokens, the value bound and the value the script writes are
    // the same row, a date read day first.
    void eachFormRunsAndScriptsTheSameRow_data() {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("gravado"); // id|d|t of table nr
        // 300 concatenations of '<A>' before the date, so the date's place is found after many
        // tokens.
        QString muitos = QStringLiteral("update nr set t = ''");
        for (int i = 0; i < 300; ++i)
            muitos += QStringLiteral(" || '<A>'");
        muitos += QStringLiteral(", d = '<D>' where id = (select <ID> from rdb$database)");
        const QString oBrien = QStringLiteral("O'Brien");
        QTest::newRow("a date after three hundred places") << muitos << "1|2024-02-03|" + QString(300, u'x');
        // A literal prefixed with a character set keeps its text with the tokens merged in.
        QTest::newRow("a literal with a character set")
            << "update nr set t = _win1252 'lote <T> (<A>)' where id = <ID>"
            << "1||lote " + oBrien + " (x)";
        QTest::newRow("a token alone with a character set")
            << "update nr set t = _UTF8 '<T>', d = _win1252 '<D>' where id = <ID>"
            << "1|2024-02-03|" + oBrien;
        QTest::newRow("adjacent tokens, quotes and bars in one literal")
            << "update nr set t = 'it''s <A><T>||<A>' where id = <ID>"
            << "1||it's x" + oBrien + "||x";
        // The null N adds nothing inside the literal, so 'a<N>b<N>' stores "ab".
        QTest::newRow("a null inside a literal") << "update nr set t = 'a<N>b<N>' where id = <ID>"
                                                 << "1||ab";
        // The same token three times, also in the WHERE clause, where 'x' = 'x' holds.
        QTest::newRow("the same token three times")
            << "update nr set t = '<A>' || '<A>-<A>' where id = <ID> and '<A>' = 'x'"
            << "1||xx-x";
    }

    void eachFormRunsAndScriptsTheSameRow() {
        QFETCH(QString, comando);
        QFETCH(QString, gravado);
        MesclaImportacao mescla;
        mescla.origem({"ID", "D", "T", "A", "N"});
        // Every value is a text, so D is a day-first date given as text.
        mescla.registro({QStringLiteral("1"), QStringLiteral("03/02/2024"), QStringLiteral("O'Brien"),
                         QStringLiteral("x"), QVariant()});
        const auto prepara = [&] {
            db_.exec(QStringLiteral("delete from nr"));
            db_.exec(QStringLiteral("insert into nr (id, t) values (1, 'a')"));
        };
        const QString lidas = QStringLiteral("select id, cast(d as varchar(10)), t from nr");
        prepara();
        // One ComandoImportacao runs the statement; a second, on a freshly prepared row, writes
        // its script.
        ComandoImportacao comandoRodado(db_, mescla, comando);
        comandoRodado.executa();
        QCOMPARE(linhasDe(lidas), QStringList{gravado});
        prepara();
        ComandoImportacao escrito(db_, mescla, comando);
        const QString script = escrito.script();
        try {
            // A ';' is appended before the script goes through ExecutaScript.
            FuncDB::ExecutaScript(script + QStringLiteral(";"), db_);
        } catch (const AppError& erro) {
            QFAIL(qPrintable(erro.message() + "\n" + script));
        }
        QCOMPARE(linhasDe(lidas), QStringList{gravado});
    }

    // A value the database reads only bound (a text longer than any literal, a negative zero, a LIKE
    // pattern's wildcard) gives the same row in a run and in a generated script.
    void anOddValueRunsAndScriptsAlike_data() {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("v");
        QTest::addColumn<QString>("lida");
        QTest::addColumn<QString>("gravado");
        // 20,000 y's, a quote, a ç and 20,000 z's make 40,002 characters with the quote at 20,001.
        // The "lote " prefix adds 5, giving 40007|20006.
        const QString longo = QString(20000, u'y') + QStringLiteral("'ç") + QString(20000, u'z');
        const QString tamanho =
            QStringLiteral("select char_length(b) || '|' || position('''' in b) from tipos");
        QTest::newRow("a long text inside a literal")
            << "insert into tipos (id, b) values (1, 'lote <V>')" << longo << tamanho << "40007|20006";
        QTest::newRow("a long text alone in quotes")
            << "insert into tipos (id, b) values (1, '<V>')" << longo << tamanho << "40002|20001";
        QTest::newRow("a long text bare")
            << "insert into tipos (id, b) values (1, <V>)" << longo << tamanho << "40002|20001";
        // 5 − (−0) stores 5, and "5--0" must not appear as a comment.
        QTest::newRow("a negative zero after a minus") << "insert into tipos (id, n) values (1, 5-<V>)"
                                                       << "-0"
                                                       << "select n from tipos"
                                                       << "5";
        // The underscore acts as a wildcard in both forms, so 'abc' matches and the row is
        // inserted.
        QTest::newRow("a wildcard in a LIKE pattern")
            << "insert into tipos (id, c) select 1, 'achou' from rdb$database where 'abc' like '%<V>%'"
            << "_"
            << "select c from tipos"
            << "achou";
    }

    void anOddValueRunsAndScriptsAlike() {
        QFETCH(QString, comando);
        QFETCH(QString, v);
        QFETCH(QString, lida);
        QFETCH(QString, gravado);
        MesclaImportacao mescla;
        mescla.origem({"V"});
        mescla.registro({v});
        db_.exec(QStringLiteral("delete from tipos"));
        // The run and the script each start from an empty tipos and must read back the same value.
        ComandoImportacao(db_, mescla, comando).executa();
        QCOMPARE(linhasDe(lida), QStringList{gravado});
        db_.exec(QStringLiteral("delete from tipos"));
        const QString script = ComandoImportacao(db_, mescla, comando).script();
        try {
            FuncDB::ExecutaScript(script + QStringLiteral(";"), db_);
        } catch (const AppError& erro) {
            QFAIL(qPrintable(erro.message()));
        }
        QCOMPARE(linhasDe(lida), QStringList{gravado});
    }

    // What the database refuses is told in the system's words first, with its own text as the detail.
    void aFailureIsToldInTheSystemsWords_data() {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("frase");
        QTest::newRow("text in arithmetic") << "insert into nr (id) values ('abc' + <ID2>)"
                                            << "O comando faz uma conta ou comparação que o banco não "
                                               "calcula com estes valores (por exemplo, "
                                               "um texto somado a um número).";
        QTest::newRow("a computed column")
            << "insert into calculada (id, dobro) values (<ID2>, <ID3>)"
            << "O comando grava numa coluna calculada ou só de leitura, que não recebe valores.";
        QTest::newRow("division by zero") << "insert into nr (id) values (<ID2> / 0)"
                                          << "O comando divide um número por zero.";
    }

    void aFailureIsToldInTheSystemsWords() {
        QFETCH(QString, comando);
        QFETCH(QString, frase);
        const QString arquivo = pasta_.filePath("falha.csv");
        // One record, which every statement of the data rows fails on.
        grava(arquivo, "ID;ID2;ID3\n1;1601;1701\n");
        // Validation of a CSV source with no check query returns false. The first message gives
        // the validation header, the system's phrase and then the database's own detail.
        QVERIFY(!FuncImportacao::ValidaConsultaImportacao(8, arquivoDescritor(8, arquivo), {}, false, comando,
                                                          {}));
        const QString inicio =
            QStringLiteral("Erro ao executar a validação da consulta!\r\n\r\n") + frase + "\r\nDetalhe: ";
        QVERIFY2(ui_->texts().value(0).startsWith(inicio), qPrintable(ui_->texts().value(0)));
    }

    // A CSV that cannot be read whole imports nothing and says why.
    void aBrokenCsvImportsNothing() {
        const QString arquivo = pasta_.filePath("quebrado.csv");
        grava(arquivo, "id;codigo\n1;\"C1\n2;C2\n");
        const qint64 id = definicao(arquivoDescritor(8, arquivo), {}, {}, {"", "", "1"},
                                    {"", "", "insert into destino (id, codigo) values (<id>, '<codigo>')"});
        // -1, nothing stored and one message naming the file and the line.
        QCOMPARE(FuncImportacao::ExecutaImportacao(id), -1);
        QCOMPARE(destino(), QStringList{"99|C3|outro||"});
        QCOMPARE(ui_->texts(),
                 QStringList{"Erro ao ler a base de dados de origem!\r\n\r\nO arquivo \"" + arquivo +
                             "\" tem na linha 2 um campo que abre aspas e não as fecha até o fim "
                             "do arquivo. Nada foi importado."});
    }

    // A CSV without the line of field names: each record is logged with the token it lacks.
    void aCsvWithoutItsHeaderSaysWhichFieldIsMissing() {
        const QString arquivo = pasta_.filePath("semcabecalho.csv");
        // With no header line, the first record's values 1 and C1 become the field names.
        grava(arquivo, "1;C1\n2;C2\n");
        const qint64 id = definicao(arquivoDescritor(8, arquivo), {}, {}, {"", "", "1"},
                                    {"", "", "insert into destino (id, codigo) values (<id>, '<codigo>')"});
        ui_->answer(Resposta::Nao);
        // <id> matches no field in any record, so nothing is stored and each record is logged.
        QCOMPARE(FuncImportacao::ExecutaImportacao(id), 0);
        QCOMPARE(destino(), QStringList{"99|C3|outro||"});
        // The first entry shows the statement as written, since it could not be merged, and the
        // message ends with the CSV hint.
        QCOMPARE(
            FuncImportacao::LogImportacao().mid(0, 5),
            (QStringList{"Registro: 1",
                         "Consulta:", "insert into destino (id, codigo) values (<id>, '<codigo>')", "Erro:",
                         "O comando não pode ser montado: <id> não é um campo da origem nem da consulta de "
                         "conferência (campos da origem: 1, C1). A primeira linha do arquivo CSV deve trazer "
                         "os nomes dos campos."}));
    }
};

// QTEST_MAIN supplies main and the application object that the clipboard check in
// aTrialLeavesNothingBehind needs.
QTEST_MAIN(TestFuncImportacao)
#include "tst_FuncImportacao.moc"
