// An import of 100,000 rows of a second Firebird database into the shared one by a definition with one
// per-record insert, against a plain loop reading the same rows and running one prepared insert each,
// committing as often. Then the same from a CSV file, and with a check query per record (against a loop
// that also runs a prepared select per row).

#include "core/data/ConsultaLeitura.h"
#include "core/data/Database.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"
#include "transfer/DadosConexao.h"
#include "transfer/FuncImportacao.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Row count used both to fill the source table and to check the import's returned count in
// importa.
const int linhas = BenchSupport::rows(100000, 100);
const QString consulta = QStringLiteral("select id, codigo, nome, valor, dia from grande");
// Per-record insert of the import definitions; the plain loop does not use it and prepares its own
// statement with bound values.
const QString insere = QStringLiteral(
    "insert into destino (id, codigo, nome, valor, dia) values (<ID>, '<CODIGO>', '<NOME>', <VALOR>, <DIA>)");
// Named apart from the source's ID: a check field stands before the source field of its name, and an
// empty check row would give the insert a null id.
const QString confere = QStringLiteral("select id as achado from destino where id = <ID>");

// Creates and fills table grande in the source database through isql. The block body holds
// semicolons, so set term switches the terminator to ^ around it. Returns false when runIsql
// reports negative seconds.
bool enche(const TestDatabase& fonte) {
    const QByteArray script =
        "create table grande (id integer, codigo varchar(10), nome varchar(60), valor numeric(18,2), dia "
        "date);\n"
        "commit;\nset term ^;\nexecute block as declare i integer = 0; begin while (i < " +
        QByteArray::number(linhas) +
        ") do begin insert into grande values (:i, 'C' || :i, 'Registro ' || :i || ' de O''Brien', :i * "
        "0.25, "
        "dateadd(mod(:i, 3650) day to date '2015-01-01')); i = i + 1; end end^\nset term ;^\ncommit;\n";
    return BenchSupport::runIsql(fonte, script).seconds >= 0;
}

// Builds the connection text stored in an import definition from the given settings; main passes 3
// as the type for the Firebird source.
QString descritor(int tipo, const ConnectionSettings& c) {
    DadosConexao d;
    d.tipo = tipo;
    d.servidor = c.server;
    d.usuario = c.user;
    d.senha = c.password;
    d.banco = c.path;
    return d.texto();
}

// The plain loop: the rows read from the source, one prepared insert each (and a prepared select first
// with check), committed every 1,000 rows.
double laco(Database& db, const TestDatabase& fonte, bool comConferencia) {
    // Emptying destino first matters because id is its primary key: a second run over the same ids
    // would otherwise fail on duplicates.
    db.exec(QStringLiteral("delete from destino"));
    QElapsedTimer timer;
    timer.start();
    Database origem(QStringLiteral("laco"));
    origem.open(fonte.embedded());
    ConsultaLeitura leitura(origem, consulta);
    // All rows are read into memory before any insert, and that reading falls inside the timed
    // span.
    QList<QVariantList> todas;
    while (leitura.proxima())
        todas << leitura.linha();
    db.beginTransaction();
    QSqlQuery insercao, selecao;
    int geracao = -1;
    for (qsizetype n = 0; n < todas.size(); ++n) {
        // Both statements are prepared again whenever the database's generation differs from the
        // one they were prepared under; starting at -1 forces the first preparation.
        if (geracao != db.generation()) {
            insercao =
                db.prepare(QStringLiteral("insert into destino (id, codigo, nome, valor, dia) values (?, ?, "
                                          "?, cast(? as varchar(40)), ?)"));
            selecao = db.prepare(QStringLiteral("select id from destino where id = ?"));
            geracao = db.generation();
        }
        const QVariantList& l = todas.at(n);
        if (comConferencia) {
            // With the check, a row whose id is already in destino is skipped. Since destino was
            // emptied and the source ids are distinct, no row is ever skipped, but every select is
            // still paid for.
            Database::run(selecao, {l.at(0)});
            int achadas = 0;
            while (selecao.next())
                ++achadas;
            if (achadas > 0)
                continue;
        }
        Database::run(insercao, l);
        // n counts skipped rows too, so with 100,000 rows the commit comes after n = 999, 1999 and
        // so on, 100 commits in all.
        if ((n + 1) % 1000 == 0) {
            db.commit();
            db.beginTransaction();
        }
    }
    // Commits whatever follows the last multiple of 1,000; with an exact multiple this commits an
    // empty transaction.
    db.commit();
    return timer.nsecsElapsed() / 1e9;
}

double importa(Database& db, qint64 id) {
    db.exec(QStringLiteral("delete from destino"));
    QElapsedTimer timer;
    timer.start();
    // A count that differs from linhas only raises a warning, and the time is reported anyway.
    const int contagem = FuncImportacao::ExecutaImportacao(id);
    const double segundos = timer.nsecsElapsed() / 1e9;
    if (contagem != linhas)
        qWarning("imported %d of %d", contagem, linhas);
    return segundos;
}

// Stores an import definition and returns its new id. An empty check query means no check, and the
// CSV definition passes an empty source query.
qint64 definicao(Database& db, const QString& dados, const QString& origem, const QString& conferencia) {
    return db
        .scalar(QStringLiteral(
                    "insert into importacoes (modulo, descricao, dadosconexao, sqlorigem, sqlconferencia, "
                    "idtipoinsersao, sqlinsersao) values ('MIREL', 'Grande', ?, ?, ?, 1, ?) returning id"),
                {dados, origem, conferencia, insere})
        .toLongLong();
}

// The source rows as a CSV file with the same fields.
bool gravaCsv(Database& db, const TestDatabase& fonte, const QString& arquivo) {
    // Reads the source directly through its own connection, so the file holds the same rows the
    // other runs import.
    Database origem(QStringLiteral("csv"));
    origem.open(fonte.embedded());
    ConsultaLeitura leitura(origem, QStringLiteral("select id, codigo, nome, valor, dia from grande"));
    QFile file(arquivo);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Header names match the destination fields, and the date field is written as ISO text.
    file.write("ID;CODIGO;NOME;VALOR;DIA\r\n");
    while (leitura.proxima())
        file.write(QStringLiteral("%1;%2;%3;%4;%5\r\n")
                       .arg(leitura.valor(0).toString(), leitura.valor(1).toString(),
                            leitura.valor(2).toString(), leitura.valor(3).toString(),
                            leitura.valor(4).toDate().toString(Qt::ISODate))
                       .toUtf8());
    Q_UNUSED(db);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    BenchSupport::prepareEnvironment();
    QApplication app(argc, argv);
    // base is the shared database the program works in, and fonte is the second database rows are
    // imported from; only base gets asynchronous writes.
    TestDatabase base;
    TestDatabase fonte;
    base.asyncWrites();
    if (!enche(fonte))
        return 1;
    QTemporaryDir pasta;
    ScriptedUiService::install();
    Database db;
    db.open(base.embedded());
    Database::setPrincipal(&db);
    SessaoTeste::abre(db, pasta.path());
    // destino is created once; each run empties it before timing.
    db.exec(
        QStringLiteral("create table destino (id integer primary key, codigo varchar(10), nome varchar(60), "
                       "valor numeric(18,2), dia date)"));

    const qint64 firebird = definicao(db, descritor(3, fonte.embedded()), consulta, {});
    BenchSupport::reportAlternating(
        QStringLiteral(
            "import of 100,000 rows of a second Firebird database, one insert per record, against a "
            "plain loop with one prepared insert each"),
        [&] { return importa(db, firebird); }, [&] { return laco(db, fonte, false); }, 1.5);

    const QString csv = pasta.filePath(QStringLiteral("grande.csv"));
    if (!gravaCsv(db, fonte, csv))
        return 1;
    DadosConexao dadosCsv;
    dadosCsv.tipo = DadosConexao::Csv;
    dadosCsv.banco = csv;
    const qint64 deCsv = definicao(db, dadosCsv.texto(), {}, {});
    // The two arguments are evaluated in an unspecified order, which is harmless here because both
    // functions empty destino before they start timing.
    BenchSupport::report(QStringLiteral("the same 100,000 rows from a CSV file, against the plain loop"),
                         importa(db, deCsv), laco(db, fonte, false), 2.0);

    // Same source as the first definition, now with confere as the per-record check query.
    const qint64 conferida = definicao(db, descritor(3, fonte.embedded()), consulta, confere);
    BenchSupport::report(
        QStringLiteral("the same with a check query per record, against the plain loop with a "
                       "prepared select per row"),
        importa(db, conferida), laco(db, fonte, true), 2.0);
    return BenchSupport::exitCode(true);
}
