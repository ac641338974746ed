// The institutions report that comes with the database, built from the report tables over 100,000
// institutions and written to PDF, against laying out the same report (the model the builder makes, with
// the organisation's header and the page footer) over the same rows held in memory and writing it to
// PDF: what the builder adds (reading the tables, running the query) over the engine.

#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/Transaction.h"
#include "reports/builder/ConstrutorRelatorio.h"
#include "reports/builder/FuncRelatorios.h"
#include "reports/engine/ReportLayout.h"
#include "reports/engine/ReportPainter.h"
#include "reports/engine/SqlDataset.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// The organisation's header, kept as RTF in the settings row: a bold line and a plain line, each
// holding one angle-bracket placeholder.
const QByteArray cabecalho =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n\\pard\\b\\fs16 "
    "<NomeInstituicao>\\b0\r\n\\par <CNPJInstituicao>\r\n\\par }";

// Runs one statement that returns an id inside a transaction of its own, committed before
// returning. The first column of the result comes back as a qint64, so each fixture row is
// committed before the next statement runs.
qint64 insere(Database& db, const QString& sql, const QVariantList& valores = {}) {
    Transaction transacao(db);
    const qint64 id = db.scalar(sql, valores).toLongLong();
    transacao.commit();
    return id;
}

// Sets up, in order, the settings row, a user, that user's access rows, and then rowCount
// institutions.
void preparaBanco(Database& db, int rowCount) {
    insere(db,
           QStringLiteral("insert into configuracoes (modulo, nome, cnpj, cabecalho) values ('MIREL', "
                          "'Prefeitura', '12.345.678/0001-95', ?) returning id"),
           {cabecalho});
    // The new user's id becomes the session user, and it is bound into the access rows inserted
    // next.
    DM1::IDUsuario =
        int(insere(db, QStringLiteral("insert into usuarios (modulo, usuario, idinstituicao) values "
                                      "('MIREL', 'bench', 0) returning id")));
    // Copies every MIREL access type for the FrmRelatorios form and control into niveis_acesso for
    // this user, one select feeding the insert.
    insere(db,
           QStringLiteral("insert into niveis_acesso (modulo, idusuario, idnivelacesso) select t.modulo, ?, "
                          "t.id from tipo_nivel_acesso t where t.modulo = 'MIREL' and t.formulario = "
                          "'FrmRelatorios' and t.controle = 'FrmRelatorios' returning id"),
           {DM1::IDUsuario});
    // All institutions go in through one server-side loop in one transaction, with no round trip
    // per row. For i = 42, the CNPJ is '12.345.678/0000042' (lpad to 7 digits) and the phone is
    // '(11) 5555-42' (i mod 10000).
    Transaction transacao(db);
    db.exec(
        QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin insert into "
                       "instituicoes (codigo, razao, nome, cnpj, telefone) values (:i, 'Instituição número ' "
                       "|| :i, 'Inst ' || :i, '12.345.678/' || lpad(:i, 7, '0'), '(11) 5555-' || mod(:i, "
                       "10000)); i = i + "
                       "1; end end")
            .arg(rowCount));
    transacao.commit();
}

// The rows of the report's query, copied into memory.
std::unique_ptr<ReportDataset> emMemoria(Database& db, const QString& sql) {
    // Opens the query once, copies its field definitions, then copies every row cell by cell into
    // a ReportDataset. The baseline's layout then never touches the database.
    SqlDataset lidos(db.handle(), sql);
    lidos.open();
    QList<ReportDataset::Field> campos;
    for (int i = 0; i < lidos.fieldCount(); ++i)
        campos << lidos.field(i);
    auto dados = std::make_unique<ReportDataset>(campos);
    for (int linha = 0; linha < lidos.rowCount(); ++linha) {
        QVariantList valores;
        for (int campo = 0; campo < lidos.fieldCount(); ++campo)
            valores << lidos.value(linha, campo);
        dados->addRow(valores);
    }
    return dados;
}

} // namespace

int main(int argc, char** argv) {
    BenchSupport::prepareEnvironment();
    QApplication app(argc, argv);
    QTemporaryDir pasta;
    DM1::Caminho = pasta.path() + QLatin1Char('/');
    DM1::Modulo = QStringLiteral("MIREL");
    TestDatabase base;
    TDM dm;
    dm.ZConnection1.open(base.embedded());
    const int rowCount = BenchSupport::rows(100000, 1000);
    preparaBanco(dm.ZConnection1, rowCount);
    const qint64 id =
        dm.ZConnection1
            .scalar(QStringLiteral("select id from relatorios where titulo = 'Relação de instituições' "
                                   "and modulo = 'MIREL'"))
            .toLongLong();
    // The report's own SQL is read from its row, so the in-memory side holds exactly the rows the
    // builder queries.
    const QString sql =
        dm.ZConnection1.scalar(QStringLiteral("select sql from relatorios where id = ?"), {id}).toString();

    // The engine alone: the model the builder makes for printing (its header and footer included) over
    // the rows in memory.
    ConstrutorRelatorio construtor(dm.ZConnection1, false);
    // Built before any timing with an empty second argument. A null model ends the run with exit
    // code 1.
    const std::unique_ptr<ReportRun> modelo = construtor.monta(id, QString());
    if (modelo == nullptr)
        return 1;
    // Copied before the timer starts, so the baseline counts only layout and the PDF write.
    const auto linhas = emMemoria(dm.ZConnection1, sql);
    QElapsedTimer timer;
    std::size_t paginasMemoria = 0;
    double baseline = 0;
    {
        // The scope frees the prepared pages before the builder's run and keeps only the page
        // count for the check at the end.
        timer.start();
        ReportLayout layout(*modelo->report);
        layout.setDataset(*modelo->report, linhas.get());
        const PreparedReport preparado = layout.prepare();
        ReportPainter::writePdf({&preparado}, pasta.filePath(QStringLiteral("memoria.pdf")));
        baseline = timer.nsecsElapsed() / 1e9;
        paginasMemoria = preparado.pages.size();
    }

    // The builder's side is timed from the report's lookup through its query to the written PDF.
    timer.restart();
    auto relatorio = FuncRelatorios::GeraRelatorio(QStringLiteral("Relação de instituições"), id, false);
    // No result, or a result with no prepared report, ends the run with exit code 1.
    if (relatorio == nullptr || relatorio->relatorios.empty())
        return 1;
    ReportPainter::writePdf({&relatorio->relatorios.front()}, pasta.filePath(QStringLiteral("banco.pdf")));
    const double ours = timer.nsecsElapsed() / 1e9;

    BenchSupport::report(
        QStringLiteral("institutions report of %1 rows from the report tables to PDF (%2 pages), "
                       "against the engine over the same rows in memory")
            .arg(rowCount)
            .arg(relatorio->relatorios.front().pages.size()),
        ours, baseline, 1.5);
    const std::size_t paginas = relatorio->relatorios.front().pages.size();
    // Both sides lay out one model over the same rows, so differing page counts mean they laid out
    // different content. That is reported on stderr and fails the exit code.
    if (paginas != paginasMemoria)
        QTextStream(stderr) << "the two sides laid out " << paginas << " and " << paginasMemoria
                            << " pages\n";
    return BenchSupport::exitCode(paginas == paginasMemoria);
}
