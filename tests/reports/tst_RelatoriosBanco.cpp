/*
 * Tests the report builder against an embedded test database. initTestCase seeds configuration
 * rows, users with report access, institutions and a scratch table. Each test then writes report
 * definitions into relatorios, relobjetos and relpropriedades through the private helpers and
 * calls FuncRelatorios::GeraRelatorio. It checks the prepared pages, the PDF text, the menu
 * entries, or the messages recorded by ScriptedUiService. The viewer is replaced by a lambda that
 * appends each shown title or saved file to mostrados_, so "shown" here means an entry in that
 * list. init resets the shared DM1 globals and the header before each test, but rows written by
 * one test stay for the later ones.
 */
#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/Transaction.h"
#include "core/dialogs/FrmEvolucao.h"
#include "core/dialogs/JanelasComuns.h"
#include "core/security/Acesso.h"
#include "core/ui/WindowRegistry.h"
#include "core/windows/ListWindow.h"
#include "reports/builder/FuncRelatorios.h"
#include "reports/builder/ServicosRelatorios.h"
#include "reports/designer/CamposConsulta.h"
#include "reports/engine/ReportChain.h"
#include "reports/engine/ReportLayout.h"
#include "reports/engine/ReportPainter.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// The default RTF header carries both the <NomeInstituicao> and <CNPJInstituicao> marks. The
// header tests replace one mark with plain text to remove it, and init writes this header back
// before every test.
const QByteArray cabecalhoPadrao = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1046{\\fonttbl{"
                                   "\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil MS Sans "
                                   "Serif;}}\r\n\\viewkind4\\uc1\\pard\\b\\fs16 "
                                   "<NomeInstituicao>\\b0\r\n\\par <CNPJInstituicao>\\f1\r\n\\par }";

using Propriedades = QList<std::pair<int, QByteArray>>;

// Builds a solid dark-blue JPEG of the given size in memory for the coat of arms and the seeded
// pictures. The coat-of-arms test expects the printed width to equal the width passed here (60).
QByteArray jpeg(int largura, int altura) {
    QImage imagem(largura, altura, QImage::Format_RGB32);
    imagem.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "JPG");
    return bytes;
}

// Runs pdftotext with -layout and "-" as the output, so the text comes back on standard output. If
// the process does not finish within 30 seconds, or cannot start at all, the result is an empty
// string and the callers' contains checks fail.
QString pdfTexto(const QString& arquivo) {
    QProcess processo;
    processo.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    if (!processo.waitForFinished(30000))
        return {};
    return QString::fromUtf8(processo.readAllStandardOutput());
}

// The texts of every page of the prepared reports.
QStringList textos(const RelatorioPreparado& relatorio) {
    QStringList todos;
    // Pages of every report in the chain are appended in order, so callers search the whole chain
    // at once; a report with no pages adds nothing.
    for (const PreparedReport& r : relatorio.relatorios) {
        for (int pagina = 0; pagina < int(r.pages.size()); ++pagina)
            todos << r.texts(pagina);
    }
    return todos;
}

} // namespace

// Qt Test runs initTestCase once, then init before each private slot in declaration order, then
// cleanupTestCase; each slot ending in _data feeds rows to the slot of the same name without the
// suffix.
class TestRelatoriosBanco : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Everything written to disk goes under this temporary folder: saved reports, the error
        // log, the PDFs and the "__temp.rpt" file.
        QVERIFY(pasta_.isValid());
        // The trailing slash is required because file names are appended directly, as in
        // DM1::Caminho + "__temp.rpt" and the error log path.
        DM1::Caminho = pasta_.path() + QLatin1Char('/');
        dm_.ZConnection1.open(base_.embedded());
        registraJanelasComuns();
        // For each of the three modules this inserts a configuration row with the default header
        // and two monetary decimals, and a user named "relatorios". It also copies that user's
        // FrmRelatorios grant from tipo_nivel_acesso. The user ids are kept by module so init and
        // the per-module tests can switch DM1::IDUsuario.
        for (const char* modulo : {"MIREL", "TAVON", "VARUDEVUVU"}) {
            insere(
                QStringLiteral("insert into configuracoes (modulo, nome, cnpj, cabecalho, decimalmonetario) "
                               "values (?, 'Prefeitura de Teste', '12.345.678/0001-95', ?, 2) returning id"),
                {QString::fromLatin1(modulo), cabecalhoPadrao});
            const qint64 usuario = insere(
                QStringLiteral("insert into usuarios (modulo, usuario, idinstituicao) values (?, ?, 0) "
                               "returning id"),
                {QString::fromLatin1(modulo), QStringLiteral("relatorios")});
            usuarios_[QString::fromLatin1(modulo)] = usuario;
            insere(QStringLiteral(
                       "insert into niveis_acesso (modulo, idusuario, idnivelacesso) select t.modulo, "
                       "?, t.id from tipo_nivel_acesso t where t.modulo = ? and t.formulario = "
                       "'FrmRelatorios' and t.controle = 'FrmRelatorios' returning id"),
                   {usuario, QString::fromLatin1(modulo)});
        }
        // This user gets no niveis_acesso rows, so withoutAccessNothingIsBuilt can check that the
        // access test refuses it.
        semAcesso_ = insere(QStringLiteral("insert into usuarios (modulo, usuario, idinstituicao) values "
                                           "('MIREL', 'semacesso', 0) returning id"));
        // Institutions with codes 1 to 3 have razao "Instituição n" and nome "Inst n". Most
        // reports print razao, while the repeated-name test expects nome.
        for (int codigo = 1; codigo <= 3; ++codigo) {
            insere(QStringLiteral("insert into instituicoes (codigo, razao, nome) values (?, ?, ?) "
                                  "returning id"),
                   {codigo, QStringLiteral("Instituição %1").arg(codigo),
                    QStringLiteral("Inst %1").arg(codigo)});
        }
        // Child rows in this table are matched to institutions by idpai = codigo in the join and
        // sub-detail tests.
        dm_.ZConnection1.exec(QStringLiteral("create table tst_filhos (idpai integer, nome varchar(30))"));
        // The recorder is installed once for the whole run; aFixedReportIsFoundByTitleInItsProgram
        // installs it again after registering the services.
        registraMostrados();
    }

    void cleanupTestCase() {
        // Clearing the viewer drops the lambda that captures this object, and destroying the
        // registered windows runs before the test object and its connection go away.
        FuncRelatorios::defineVisualizador({});
        WindowRegistry::instance().destroiTodas();
    }

    void init() {
        // A fresh scripted UI per test means ui_->texts() and lastMessage() see only the current
        // test's messages.
        ui_ = &ScriptedUiService::install();
        DM1::Modulo = QStringLiteral("MIREL");
        // Each test starts as the MIREL user that has the FrmRelatorios grant.
        DM1::IDUsuario = int(usuarios_.value(DM1::Modulo));
        DM1::IDInstituicao = 0;
        DM1::DataInicial = {};
        mostrados_.clear();
        // Undoes any header a previous row of the header tests left in the configuration.
        defineCabecalho(cabecalhoPadrao);
    }

    void theCataloguesComeWithTheDatabase() {
        Database& db = dm_.ZConnection1;
        // Twenty object types whose names start with RL occupy ids 0 to 19.
        QCOMPARE(
            db.scalar(QStringLiteral("select count(*) from reltipoobjeto where nome starting with 'RL' and "
                                     "id between 0 and 19"))
                .toInt(),
            20);
        // The RLReport type has id 0, which is the type the helpers use for the report object and
        // the one objetoRelatorio looks up.
        QCOMPARE(db.scalar(QStringLiteral("select id from reltipoobjeto where nome starting with 'RLReport'"))
                     .toInt(),
                 0);
        // Each described property type from 1 to 59 has its own ordem value; no two share a
        // position.
        QCOMPARE(
            db.scalar(QStringLiteral("select count(distinct ordem) from reltipopropriedade where id between "
                                     "1 and 59 and descricao > ''"))
                .toInt(),
            59);
        // Place, size, font and text come before the holder and the chained report.
        QCOMPARE(
            db.scalar(QStringLiteral("select count(*) from reltipopropriedade a, reltipopropriedade b where "
                                     "a.id in (7, 9, 15, 16, 17, 18, 19, 20, 22, 27, 28, 31, 37) and b.id in "
                                     "(53, 56) and a.ordem > b.ordem"))
                .toInt(),
            0);
        // No relobjetopropriedade row uses property type 33, even though the helpers store type 33
        // on objects in relpropriedades.
        QCOMPARE(db.scalar(QStringLiteral(
                               "select count(*) from relobjetopropriedade where idtipopropriedade = 33"))
                     .toInt(),
                 0);
        // Object type 4, used by mestreDetalhe for RLSubDetail1, links property types 35, 42 and
        // 57; mestreDetalhe sets 35 and 42 on it.
        QVERIFY(
            db.scalar(QStringLiteral("select count(*) from relobjetopropriedade where idtipoobjeto = 4 and "
                                     "idtipopropriedade in (35, 42, 57)"))
                .toInt() == 3);
    }

    // The rows show that spaces, punctuation and accented letters are dropped rather than
    // transliterated ("Relação" becomes "Relao"). Digits are kept even at the start, and a text of
    // only punctuation gives an empty name.
    void nomeValido_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("nome");
        QTest::newRow("accents and punctuation") << "Relação de itens (2024)"
                                                 << "Relaodeitens2024";
        QTest::newRow("only punctuation") << "(- !)"
                                          << "";
        QTest::newRow("digits first") << "2024 - Itens"
                                      << "2024Itens";
        QTest::newRow("apostrophe and braces") << "D'Ávila {x} \\ y"
                                               << "Dvilaxy";
    }

    void nomeValido() {
        QFETCH(QString, texto);
        QFETCH(QString, nome);
        QCOMPARE(FuncRelatorios::NomeValido(texto), nome);
    }

    void withoutAccessNothingIsBuilt() {
        const qint64 id = relatorioSimples(QStringLiteral("Sem acesso"));
        // The report is created first and the user switched only afterwards, so the refusal comes
        // from the access check and not from a missing report.
        DM1::IDUsuario = int(semAcesso_);
        QVERIFY(FuncRelatorios::GeraRelatorio(QStringLiteral("Sem acesso"), id, false) == nullptr);
        // Exactly one message, the access constant, and no other dialog.
        QCOMPARE(ui_->texts(), QStringList{Acesso::SemAcessoNivel});
    }

    void aHeaderWithoutAMarkGivesItsMessage_data() {
        QTest::addColumn<QByteArray>("cabecalho");
        QTest::addColumn<QString>("comCabecalho");
        QTest::addColumn<QString>("mensagem");
        // The two messages name the missing mark; they differ only in "nome" versus "CNPJ".
        const QString nome = QStringLiteral(
            "A visibilidade do nome da instituição é necessária para impressão de relatórios! Verifique as "
            "configurações no \"Setup\" do sistema, aba \"Relatórios\".");
        const QString cnpj = QStringLiteral(
            "A visibilidade do CNPJ da instituição é necessária para impressão de relatórios! Verifique as "
            "configurações no \"Setup\" do sistema, aba \"Relatórios\".");
        // The copy keeps cabecalhoPadrao intact, because QByteArray::replace changes its receiver
        // in place.
        const QByteArray semNome = QByteArray(cabecalhoPadrao).replace("<NomeInstituicao>", "Nome");
        const QByteArray semCnpj = QByteArray(cabecalhoPadrao).replace("<CNPJInstituicao>", "CNPJ");
        QTest::newRow("no name") << semNome << "True" << nome;
        QTest::newRow("no CNPJ") << semCnpj << "True" << cnpj;
        // The "False" rows show that the marks are required even for a report printed without the
        // header.
        QTest::newRow("no name, report without header") << semNome << "False" << nome;
        QTest::newRow("no CNPJ, report without header") << semCnpj << "False" << cnpj;
        // A null array, which defineCabecalho stores as SQL null; it lacks both marks and gets the
        // name message.
        QTest::newRow("empty header") << QByteArray() << "False" << nome;
    }

    void aHeaderWithoutAMarkGivesItsMessage() {
        QFETCH(QByteArray, cabecalho);
        QFETCH(QString, comCabecalho);
        QFETCH(QString, mensagem);
        const qint64 id = relatorioSimples(QStringLiteral("Marcas"), comCabecalho);
        defineCabecalho(cabecalho);
        // Both the print build (false) and the preview build (true) must fail with the same
        // message, one message per call.
        QVERIFY(FuncRelatorios::GeraRelatorio(QStringLiteral("Marcas"), id, false) == nullptr);
        QVERIFY(FuncRelatorios::GeraRelatorio(QStringLiteral("Marcas"), id, true) == nullptr);
        QCOMPARE(ui_->texts(), QStringList({mensagem, mensagem}));
        // Nothing may reach the viewer when the header check fails.
        QVERIFY(mostrados_.isEmpty());
    }

    void theInstitutionsNameIsPrintedAsItIs() {
        // Braces and the backslash are RTF control characters, so this name checks that the
        // institution name is inserted into the RTF header without breaking it.
        const QString nome = QStringLiteral("Ação {x} \\ y");
        Database& db = dm_.ZConnection1;
        db.exec(QStringLiteral("update configuracoes set nome = ? where modulo = 'MIREL'"), {nome});
        const qint64 id = relatorioSimples(QStringLiteral("Cabeçalho"));
        auto relatorio = FuncRelatorios::GeraRelatorio(QStringLiteral("Cabeçalho"), id, false);
        // The name is restored before any check, because a failing QVERIFY returns from the test
        // at once and would leave the odd name for later tests.
        db.exec(
            QStringLiteral("update configuracoes set nome = 'Prefeitura de Teste' where modulo = 'MIREL'"));
        QVERIFY(relatorio != nullptr);
        // nome is the NomeValido form of the title: the "ç" is dropped, giving "Cabealho".
        QCOMPARE(relatorio->nome, QStringLiteral("Cabealho"));
        QCOMPARE(int(relatorio->relatorios.size()), 1);
        const QString arquivo = pasta_.filePath(QStringLiteral("cabecalho.pdf"));
        // Only the first prepared report is painted; the checks below read the PDF's text back
        // through pdftotext.
        ReportPainter::writePdf({&relatorio->relatorios.front()}, arquivo);
        const QString texto = pdfTexto(arquivo);
        QVERIFY2(texto.contains(nome), qPrintable(texto));
        QVERIFY(texto.contains(QStringLiteral("12.345.678/0001-95")));
        // Three short rows fit on one page, so the footer reads "Página 1 de 1".
        QVERIFY(texto.contains(QStringLiteral("Página 1 de 1")));
        QVERIFY(texto.contains(QStringLiteral("Instituição 2")));
        QVERIFY(ui_->texts().isEmpty());
    }

    void theCoatOfArmsTakesItsPosition_data() {
        QTest::addColumn<int>("posicao");
        QTest::newRow("left") << 0;
        QTest::newRow("centre") << 1;
        QTest::newRow("right") << 2;
    }

    void theCoatOfArmsTakesItsPosition() {
        QFETCH(int, posicao);
        Database& db = dm_.ZConnection1;
        // Turns the coat of arms on with a 60x40 JPEG at the row's position; 0, 1 and 2 are the
        // positions the switch below checks as left, centre and right.
        db.exec(QStringLiteral("update configuracoes set usabrasao = 'True', posicaobrasao = ?, brasao = ? "
                               "where modulo = 'MIREL'"),
                {posicao, jpeg(60, 40)});
        const qint64 id = relatorioSimples(QStringLiteral("Brasão %1").arg(posicao));
        auto relatorio = FuncRelatorios::GeraRelatorio(QStringLiteral("Brasao"), id, false);
        // The configuration is restored before the checks, for the same early-return reason as in
        // the header test.
        db.exec(QStringLiteral("update configuracoes set usabrasao = 'False', brasao = null where modulo = "
                               "'MIREL'"));
        QVERIFY(relatorio != nullptr);
        const PreparedPage& pagina = relatorio->relatorios.front().pages.front();
        const ImageItem* imagem = nullptr;
        const RichTextItem* texto = nullptr;
        // The first image and the first rich text on the first page are taken as the coat of arms
        // and the header text.
        for (const PageItem& item : pagina.items) {
            if (imagem == nullptr)
                imagem = std::get_if<ImageItem>(&item);
            if (texto == nullptr)
                texto = std::get_if<RichTextItem>(&item);
        }
        QVERIFY(imagem != nullptr && texto != nullptr);
        QCOMPARE(qRound(imagem->target.width()), 60);
        // The page margin is 10 layout units converted to pixels, and largura is the printable
        // width between the two margins. The tolerance of 1.5 pixels absorbs rounding.
        const double margem = ReportLayout::pixels(10);
        const double largura = pagina.size.width() - 2 * margem;
        // In every position the image's top sits 8 pixels inside the top margin.
        QVERIFY(qAbs(imagem->target.top() - (margem + 8)) < 1.5);
        switch (posicao) {
        case 0:
            // Left: the image is 8 pixels in from the left margin, and the text starts 12 pixels
            // right of the image, level with its top.
            QVERIFY(qAbs(imagem->target.left() - (margem + 8)) < 1.5);
            QVERIFY(qAbs(texto->rect.left() - (imagem->target.right() + 12)) < 1.5);
            QVERIFY(qAbs(texto->rect.top() - imagem->target.top()) < 1.5);
            break;
        case 1:
            // Centre: the image is centred on the printable width, and the text starts 8 pixels
            // below it, 8 pixels in from the margin.
            QVERIFY(qAbs(imagem->target.center().x() - (margem + largura / 2)) < 1.5);
            QVERIFY(qAbs(texto->rect.top() - (imagem->target.bottom() + 8)) < 1.5);
            QVERIFY(qAbs(texto->rect.left() - (margem + 8)) < 1.5);
            break;
        default:
            // Right: the image's right edge is 8 pixels inside the right margin, and the text
            // starts at the left and ends before the image.
            QVERIFY(qAbs(imagem->target.right() - (margem + largura - 8)) < 1.5);
            QVERIFY(qAbs(texto->rect.left() - (margem + 8)) < 1.5);
            QVERIFY(texto->rect.right() < imagem->target.left());
            break;
        }
    }

    // Two columns of one name (a hand-typed join of two tables' "NOME") print each its own value: the second
    // is the field "NOME_1" of the rows, as the field list names it.
    void aRepeatedColumnNamePrintsItsOwnValue() {
        Database& db = dm_.ZConnection1;
        // Child rows from earlier tests are removed so the join returns this one row.
        db.exec(QStringLiteral("delete from tst_filhos"));
        db.exec(QStringLiteral("insert into tst_filhos values (1, 'Filho de um')"));
        // idpai 1 joins institution code 1, so the row pairs "Filho de um" with "Inst 1".
        const QString sql = QStringLiteral(
            "select f.nome, i.nome from tst_filhos f join instituicoes i on i.codigo = f.idpai");
        // CamposConsulta names the second NOME column "NOME_1"; the second text field reads that
        // name.
        QCOMPARE(CamposConsulta::nomes(db, sql), QStringList({"NOME", "NOME_1"}));
        const qint64 id = novoRelatorio(QStringLiteral("Nomes"), QStringLiteral("MIREL"), QString(),
                                        QString(), sql, QStringLiteral("False"));
        objeto(id, 0, "RLReport1", 0, {});
        objeto(id, 1, "RLBand1", 1, {{7, "btDetail"}, {20, "30"}});
        objeto(id, 7, "RLDBText1", 2, {{33, "RLBand1"}, {10, "NOME"}});
        objeto(id, 7, "RLDBText2", 3, {{33, "RLBand1"}, {10, "NOME_1"}, {22, "300"}});
        auto relatorio = FuncRelatorios::GeraRelatorio(QStringLiteral("Nomes"), id, false);
        QVERIFY(relatorio != nullptr);
        const QStringList t = textos(*relatorio);
        QVERIFY2(t.contains(QStringLiteral("Filho de um")), qPrintable(t.join(QLatin1Char('|'))));
        QVERIFY2(t.contains(QStringLiteral("Inst 1")), qPrintable(t.join(QLatin1Char('|'))));
    }

    // A report shown on the screen prepares under the progress window; "Cancelar" ends its query (tens of
    // seconds of it) at once, shows nothing and leaves the connection serving the next report.
    void cancellingThePreparationEndsTheQuery() {
        // The cross join of the system table with itself and with up to 25 more rows makes
        // count(*) run long enough to be cancelled mid-query.
        const qint64 lento = novoRelatorio(
            QStringLiteral("Lento"), QStringLiteral("MIREL"), QString(), QString(),
            QStringLiteral("select count(*) from rdb$fields a, rdb$fields b, (select first 25 1 as x from "
                           "rdb$fields) c"),
            QStringLiteral("False"));
        objeto(lento, 0, "RLReport1", 0, {});
        objeto(lento, 1, "RLBand1", 1, {{7, "btDetail"}, {20, "30"}});
        objeto(lento, 5, "RLLabel1", 2, {{33, "RLBand1"}, {9, "Contagem"}});
        QString texto;
        // Polls every 10 ms for a visible progress window with a visible cancel button. It records
        // the label and stops the timer before clicking, so only one click is sent.
        QTimer cancela;
        cancela.setInterval(10);
        // The timer can fire only while GeraRelatorio processes events, so this depends on the
        // preparation running an event loop under the progress window.
        connect(&cancela, &QTimer::timeout, this, [&] {
            for (QWidget* janela : QApplication::topLevelWidgets()) {
                auto* evolucao = qobject_cast<TFrmEvolucao*>(janela);
                if (evolucao != nullptr && evolucao->isVisible() && evolucao->BtnCancelar->isVisible()) {
                    texto = evolucao->Label1->text();
                    cancela.stop();
                    evolucao->BtnCancelar->click();
                }
            }
        });
        cancela.start();
        QElapsedTimer tempo;
        tempo.start();
        QVERIFY(FuncRelatorios::GeraRelatorio(QStringLiteral("Lento"), lento, true) == nullptr);
        QCOMPARE(texto, QStringLiteral("Aguarde, preparando o relatório..."));
        // The 10-second bound separates an ended query from one that ran to completion.
        QVERIFY2(tempo.elapsed() < 10000, qPrintable(QString::number(tempo.elapsed())));
        QVERIFY(mostrados_.isEmpty());
        // A cancel shows no message.
        QCOMPARE(ui_->texts(), QStringList());

        // A quick report on the same connection must still build and reach the viewer after the
        // cancel. GeraRelatorio returns null once a report has been shown.
        const qint64 rapido =
            novoRelatorio(QStringLiteral("Rapido"), QStringLiteral("MIREL"), QString(), QString(),
                          QStringLiteral("select 7 as n from rdb$database"), QStringLiteral("False"));
        objeto(rapido, 0, "RLReport1", 0, {});
        objeto(rapido, 1, "RLBand1", 1, {{7, "btDetail"}, {20, "30"}});
        objeto(rapido, 7, "RLDBText1", 2, {{33, "RLBand1"}, {10, "N"}});
        QVERIFY(FuncRelatorios::GeraRelatorio(QStringLiteral("Rapido"), rapido, true) == nullptr);
        QCOMPARE(mostrados_.size(), 1);
        QCOMPARE(ui_->texts(), QStringList());
    }

    void subDetailsPrintForEachOfThreeMasters() {
        Database& db = dm_.ZConnection1;
        db.exec(QStringLiteral("delete from tst_filhos"));
        // Institution n gets n children: 1 + 2 + 3 = 6 child rows.
        for (int pai = 1; pai <= 3; ++pai) {
            for (int filho = 1; filho <= pai; ++filho)
                db.exec(QStringLiteral("insert into tst_filhos values (?, ?)"),
                        {pai, QStringLiteral("filho %1.%2").arg(pai).arg(filho)});
        }
        // The detail query's :CODIGO parameter is matched to the master field CODIGO that
        // mestreDetalhe stores on the sub-detail object.
        const qint64 id = mestreDetalhe(QStringLiteral("Mestres"),
                                        QStringLiteral("select nome from tst_filhos where idpai = :CODIGO "
                                                       "order by nome"));
        auto relatorio = FuncRelatorios::GeraRelatorio(QStringLiteral("Mestres"), id, false);
        QVERIFY(relatorio != nullptr);
        const QStringList t = textos(*relatorio);
        const QStringList esperado{"Instituição 1", "filho 1.1", "Instituição 2", "filho 2.1", "filho 2.2",
                                   "Instituição 3", "filho 3.1", "filho 3.2",     "filho 3.3"};
        // Header and footer texts are filtered out, so only the interleaving of each master with
        // its own children is compared.
        QStringList achados;
        for (const QString& texto : t) {
            if (texto.startsWith(QStringLiteral("Instituição ")) ||
                texto.startsWith(QStringLiteral("filho ")))
                achados << texto;
        }
        QCOMPARE(achados, esperado);
    }

    void aFailingDetailQueryDoesNotAbortTheReport() {
        // The detail query fails on every master, yet the report must still be built.
        const qint64 id = mestreDetalhe(QStringLiteral("Detalhe falho"),
                                        QStringLiteral("select nome from tabela_que_nao_existe"));
        auto relatorio = FuncRelatorios::GeraRelatorio(QStringLiteral("Detalhe falho"), id, false);
        QVERIFY(relatorio != nullptr);
        const QStringList t = textos(*relatorio);
        // The last master still prints, so the detail failure did not stop the master rows.
        QVERIFY(t.contains(QStringLiteral("Instituição 3")));
        QVERIFY(!relatorio->relatorios.front().messages.isEmpty());
        // The detail error goes into the report's messages with the table name, instead of into a
        // dialog.
        QVERIFY(relatorio->relatorios.front().messages.join(' ').contains(
            QStringLiteral("TABELA_QUE_NAO_EXISTE"), Qt::CaseInsensitive));
    }

    // A report whose own query fails, at its start or at a later row, says so about its query and shows
    // nothing: no failure box of the program, no pages of part of the rows.
    void aFailingReportQueryIsSaidAndNothingShows_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("erro");
        QTest::newRow("unknown table") << QStringLiteral("select nome from tabela_que_nao_existe")
                                       << QStringLiteral("TABELA_QUE_NAO_EXISTE");
        // Row 1 gives 1 / (1 - 2) = -1; row 2 divides by zero, so the failure comes after the
        // first row has been fetched.
        QTest::newRow("a later row") << QStringLiteral(
                                            "select razao, 1 / (codigo - 2) as q from instituicoes "
                                            "where codigo between 1 and 3 order by codigo")
                                     << QStringLiteral("divide by zero");
    }
    void aFailingReportQueryIsSaidAndNothingShows() {
        QFETCH(QString, sql);
        QFETCH(QString, erro);
        const qint64 id = novoRelatorio(QStringLiteral("Consulta falha"), QStringLiteral("MIREL"), QString(),
                                        QString(), sql);
        objeto(id, 1, "RLBand1", 1, {{7, "btDetail"}, {20, "20"}});
        objeto(id, 5, "RLLabel1", 2, {{33, "RLBand1"}, {9, "Linha"}});
        // The preview build and the print build must both fail the same way.
        for (const bool visualiza : {true, false}) {
            QVERIFY(FuncRelatorios::GeraRelatorio(QStringLiteral("Consulta falha"), id, visualiza) ==
                    nullptr);
            QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Atenção"));
            // The message text is "Consulta inválida!", two CRLFs, then the database's error text.
            QVERIFY2(ui_->lastMessage().text.startsWith(QStringLiteral("Consulta inválida!\r\n\r\n")) &&
                         ui_->lastMessage().text.contains(erro, Qt::CaseInsensitive),
                     qPrintable(ui_->lastMessage().text));
            // Clearing the messages makes the next pass's lastMessage its own.
            ui_->clear();
        }
        QVERIFY(mostrados_.isEmpty());
    }

    void menusListTheReportsOfTheirMenuAndProgram() {
        Database& db = dm_.ZConnection1;
        // Removes MenuCargos reports left by an earlier run of this test, so only the reports
        // below count.
        db.exec(QStringLiteral("delete from relatorios where menu = 'MenuCargos'"));
        const qint64 apostrofo = novoRelatorio(QStringLiteral("D'Ávila e cargos"), QStringLiteral("MIREL"),
                                               QStringLiteral("MenuCargos"), QStringLiteral("Listas"));
        novoRelatorio(QStringLiteral("2024 - cargos"), QStringLiteral("MIREL"), QStringLiteral("MenuCargos"),
                      QStringLiteral("Listas"));
        novoRelatorio(QStringLiteral("Cargos & salários"), QStringLiteral("MIREL"),
                      QStringLiteral("MenuCargos"), QString());
        novoRelatorio(QStringLiteral("Ativos"), QStringLiteral("MIREL"), QStringLiteral("MenuCargos"),
                      QStringLiteral("Resumos"));
        // This report is for another module; MIREL's menu must not list it.
        novoRelatorio(QStringLiteral("Da frota"), QStringLiteral("TAVON"), QStringLiteral("MenuCargos"),
                      QStringLiteral("Listas"));

        QMenu menu;
        // The menu's objectName is matched against relatorios.menu.
        menu.setObjectName(QStringLiteral("MenuCargos"));
        // A pre-existing action that the expected list lacks, so loading replaces the menu's old
        // entries.
        menu.addAction(QStringLiteral("antigo"));
        FuncRelatorios::CarregaMenuRelatorios(menu);
        QStringList itens;
        for (QAction* item : menu.actions()) {
            QString linha = item->text();
            if (item->menu() != nullptr) {
                QStringList filhos;
                for (QAction* filho : item->menu()->actions())
                    filhos << filho->text();
                linha += QStringLiteral(": ") + filhos.join(QStringLiteral(", "));
            }
            itens << linha;
        }
        // Reports without a submenu become direct entries, and the others are grouped under one
        // child menu per submenu. Inside "Listas" the order is the reverse of insertion, so
        // entries are sorted by title. "&" is doubled so Qt shows it instead of taking it as a
        // mnemonic.
        QCOMPARE(itens, QStringList({"Cargos && salários", "Listas: 2024 - cargos, D'Ávila e cargos",
                                     "Resumos: Ativos"}));
        QVERIFY(menu.menuAction()->isVisible());

        // A non-null start date lets the check after the trigger show that running a report from
        // the menu clears DM1::DataInicial.
        DM1::DataInicial = QDateTime(QDate(2024, 1, 1), QTime());
        // The second entry of the "Listas" submenu is "D'Ávila e cargos"; its data holds that
        // report's id.
        QAction* item = menu.actions().at(1)->menu()->actions().at(1);
        QCOMPARE(item->data().toLongLong(), apostrofo);
        item->trigger();
        QCOMPARE(mostrados_, QStringList{"D'Ávila e cargos"});
        QVERIFY(DM1::DataInicial.isNull());

        // After switching to the TAVON module and its user, reloading leaves one submenu whose
        // only entry is that module's report.
        DM1::Modulo = QStringLiteral("TAVON");
        DM1::IDUsuario = int(usuarios_.value(DM1::Modulo));
        FuncRelatorios::CarregaMenuRelatorios(menu);
        QCOMPARE(menu.actions().size(), 1);
        QCOMPARE(menu.actions().front()->menu()->actions().front()->text(), QStringLiteral("Da frota"));

        QMenu vazio;
        vazio.setObjectName(QStringLiteral("MenuNiveisSalariais"));
        // A menu with no reports is hidden rather than left empty.
        FuncRelatorios::CarregaMenuRelatorios(vazio);
        QVERIFY(!vazio.menuAction()->isVisible());
    }

    void chainedReportsThatComeRoundEndWithTheirMessage() {
        const qint64 proprio = relatorioSimples(QStringLiteral("Encadeia a si"));
        // Property 56 on the report object names the next report by title. Here it names the
        // report itself, so the chain stops after one report and adds the repeated-report message.
        propriedade(objetoRelatorio(proprio), 56, "Encadeia a si");
        auto relatorio = FuncRelatorios::GeraRelatorio(QStringLiteral("x"), proprio, false);
        QVERIFY(relatorio != nullptr);
        QCOMPARE(int(relatorio->relatorios.size()), 1);
        QVERIFY(relatorio->relatorios.back().messages.contains(
            ReportChain::repeatedMessage(QStringLiteral("Encadeia a si"))));

        const qint64 a = relatorioSimples(QStringLiteral("Ciclo A"));
        const qint64 b = relatorioSimples(QStringLiteral("Ciclo B"));
        // A chains to B and B chains back to A: two reports are prepared, and the message names
        // "Ciclo A" on the last one.
        propriedade(objetoRelatorio(a), 56, "Ciclo B");
        propriedade(objetoRelatorio(b), 56, "Ciclo A");
        relatorio = FuncRelatorios::GeraRelatorio(QStringLiteral("Ciclo A"), a, false);
        QVERIFY(relatorio != nullptr);
        QCOMPARE(int(relatorio->relatorios.size()), 2);
        QVERIFY(relatorio->relatorios.back().messages.contains(
            ReportChain::repeatedMessage(QStringLiteral("Ciclo A"))));

        // A title of another program is not chained.
        const qint64 c = relatorioSimples(QStringLiteral("Só este"));
        // The target exists, but only in TAVON, so the MIREL report chains to nothing and stays a
        // single report.
        novoRelatorio(QStringLiteral("Da frota seguinte"), QStringLiteral("TAVON"), QString(), QString());
        propriedade(objetoRelatorio(c), 56, "Da frota seguinte");
        relatorio = FuncRelatorios::GeraRelatorio(QStringLiteral("c"), c, false);
        QCOMPARE(int(relatorio->relatorios.size()), 1);
    }

    void orderingEndsWithAnOrphanACycleAndTheReportAsParent() {
        const qint64 id =
            novoRelatorio(QStringLiteral("Ordem"), QStringLiteral("MIREL"), QString(), QString());
        // Parent names: RLLabel1 to C2, C2 to C3, C3 to C1, and RLImage1 to C1. C1 has no parent
        // and C7 hangs on RLReport1. C4 names a missing "Nenhum", while C5 and C6 name each other,
        // C6 with spaces around " C5 ".
        const qint64 rotulo = objeto(id, 5, "RLLabel1", 1, {{33, "C2"}});
        const qint64 c7 = objeto(id, 1, "C7", 2, {{33, "RLReport1"}});
        const qint64 c2 = objeto(id, 1, "C2", 3, {{33, "C3"}});
        const qint64 c5 = objeto(id, 3, "C5", 4, {{33, "C6"}});
        const qint64 c3 = objeto(id, 4, "C3", 5, {{33, "C1"}});
        const qint64 c4 = objeto(id, 2, "C4", 6, {{33, "Nenhum"}});
        const qint64 c6 = objeto(id, 1, "C6", 7, {{33, " C5 "}});
        const qint64 c1 = objeto(id, 1, "C1", 8, {});
        const qint64 imagem = objeto(id, 12, "RLImage1", 9, {{33, "C1"}});
        // The report object is inserted last, yet keeps ordem 0.
        const qint64 relatorio = objeto(id, 0, "RLReport1", 0, {});
        FuncRelatorios::OrdenaObjetosRelatorio(id);
        QList<qint64> ordem;
        // idtipo > 0 leaves the report object out of the compared order.
        QSqlQuery q = dm_.ZConnection1.exec(
            QStringLiteral("select id from relobjetos where idrelatorio = ? and idtipo > 0 order by ordem"),
            {id});
        while (q.next())
            ordem << q.value(0).toLongLong();
        // C1, which has no parent, comes first, followed by its descendants C3 and C2. C7, whose
        // parent is the report, follows them; the cycle members, the orphan, the label and the
        // image come after.
        QCOMPARE(ordem, QList<qint64>({c1, c3, c2, c7, c5, c4, c6, rotulo, imagem}));
        QCOMPARE(
            dm_.ZConnection1.scalar(QStringLiteral("select ordem from relobjetos where id = ?"), {relatorio})
                .toInt(),
            0);
    }

    void aPropertyThatFailsIsSkippedAndAnOrphanIsLeftOut() {
        const qint64 id = novoRelatorio(QStringLiteral("Desenho"), QStringLiteral("MIREL"), QString(),
                                        QString(), QStringLiteral("select * from tabela_que_nao_existe"));
        // The assertions below read these two properties as landscape false and showProgress
        // false.
        objeto(id, 0, "RLReport1", 0, {{43, "poPortrait"}, {58, "False"}});
        objeto(id, 1, "RLBand1", 1, {{7, "btDetail"}, {20, "30"}});
        // "dez" and "talvez" do not parse; the checks below show the failing properties are
        // skipped and their fields keep their defaults (left 0, autoSize true).
        objeto(id, 5, "RLLabel1", 2, {{33, "RLBand1"}, {22, "dez"}, {28, "5"}, {9, "Rótulo"}, {6, "talvez"}});
        // Its parent does not exist, so the object is left out of the model.
        objeto(id, 5, "RLLabel2", 3, {{33, "Inexistente"}, {9, "Sem pai"}});
        // A second object with the same name: the model finds one RLLabel1 under the band with
        // this caption, and the band keeps a single child.
        objeto(id, 5, "RLLabel1", 4, {{33, "RLBand1"}, {9, "Repetido"}});
        // The designer's build runs no SQL: the report's failing statement is not run.
        auto desenho = FuncRelatorios::GeraRelatorio(FuncRelatorios::NomeDesenho, id, false);
        QVERIFY(desenho != nullptr && desenho->modelo != nullptr);
        const ReportNode& modelo = *desenho->modelo->report;
        QVERIFY(!modelo.landscape);
        QVERIFY(!modelo.showProgress);
        QVERIFY(modelo.find(QStringLiteral("RLLabel2")) == nullptr);
        const ReportNode* rotulo = modelo.find(QStringLiteral("RLLabel1"));
        QVERIFY(rotulo != nullptr);
        // Only one child remains under the band, so the duplicate did not add a second entry.
        QCOMPARE(rotulo->parent()->name(), QStringLiteral("RLBand1"));
        QCOMPARE(rotulo->parent()->children().size(), std::size_t(1));
        QCOMPARE(rotulo->left, 0);
        QCOMPARE(rotulo->top, 5);
        QCOMPARE(rotulo->caption, QStringLiteral("Repetido"));
        QVERIFY(rotulo->autoSize);
        // The designer's build has the header and the page footer the preview prints, then the band.
        QCOMPARE(modelo.children().size(), std::size_t(3));
        // The built-in header and page footer come before the designer's own band.
        QCOMPARE(modelo.children().at(0)->bandType, BandType::Header);
        QCOMPARE(modelo.children().at(1)->bandType, BandType::Footer);
        QCOMPARE(modelo.children().at(2)->name(), QStringLiteral("RLBand1"));
    }

    // A picture's print asks for its fixed report by title, of the running program only, through the
    // services the program registers at start-up: no window of the reports needs to exist.
    void aFixedReportIsFoundByTitleInItsProgram() {
        relatorioSimples(QStringLiteral("Imagem de teste"));
        // Registration sets the static hooks ListWindow::runReport and loadReportsMenu.
        ServicosRelatorios::registra();
        // Installed again after registration, so shown titles keep landing in mostrados_.
        registraMostrados();
        QVERIFY(ListWindow::runReport);
        QVERIFY(ListWindow::runReport(QStringLiteral("Imagem de teste")));
        QCOMPARE(mostrados_, QStringList{"Imagem de teste"});
        // A title with no report returns false and shows nothing.
        QVERIFY(!ListWindow::runReport(QStringLiteral("Sem relatório")));
        DM1::Modulo = QStringLiteral("TAVON");
        // The same title from another module is not found, so the lookup is limited to
        // DM1::Modulo.
        QVERIFY(!ListWindow::runReport(QStringLiteral("Imagem de teste")));
        // The static hooks are cleared so later tests do not reach this object's services.
        ListWindow::runReport = nullptr;
        ListWindow::loadReportsMenu = nullptr;
    }

    void aSavedReportIsShownInsteadOfBuilt() {
        const QString arquivo = pasta_.filePath(QStringLiteral("salvo.rpt"));
        QFile salvo(arquivo);
        QVERIFY(salvo.open(QIODevice::WriteOnly));
        salvo.write("relatorio");
        salvo.close();
        const qint64 id = relatorioSimples(QStringLiteral("Salvo"));
        // Property 50 on the report object holds a saved file's path; both builds below show that
        // file instead of building, and return null.
        propriedade(objetoRelatorio(id), 50, arquivo.toUtf8());
        QVERIFY(FuncRelatorios::GeraRelatorio(QStringLiteral("Salvo"), id, true) == nullptr);
        QCOMPARE(mostrados_, QStringList{arquivo});
        mostrados_.clear();
        QVERIFY(FuncRelatorios::GeraRelatorio(QStringLiteral("Salvo"), id, false) == nullptr);
        QCOMPARE(mostrados_, QStringList{arquivo});
    }

    void aSavedReportInAColumnOfTheReportsQuery() {
        const qint64 id =
            novoRelatorio(QStringLiteral("Salvo na coluna"), QStringLiteral("MIREL"), QString(), QString(),
                          QStringLiteral("select cast('pagina salva' as blob sub_type 0) as arquivo "
                                         "from rdb$database"));
        // Property 51 names a query column, ARQUIVO, whose bytes are a saved report. They are
        // written to DM1::Caminho + "__temp.rpt" and that file is shown.
        const qint64 proprio = objeto(id, 0, "RLReport1", 0, {{51, "ARQUIVO"}});
        QVERIFY(FuncRelatorios::GeraRelatorio(QStringLiteral("Salvo na coluna"), id, true) == nullptr);
        const QString arquivo = DM1::Caminho + QStringLiteral("__temp.rpt");
        QCOMPARE(mostrados_, QStringList{arquivo});
        QFile salvo(arquivo);
        QVERIFY(salvo.open(QIODevice::ReadOnly));
        QCOMPARE(salvo.readAll(), QByteArray("pagina salva"));

        mostrados_.clear();
        // Points the property at a column the query does not return; the build then gives one
        // load-failure message and shows nothing.
        dm_.ZConnection1.exec(QStringLiteral("update relpropriedades set valor = 'OUTRA' where idobjeto = ?"),
                              {proprio});
        QVERIFY(FuncRelatorios::GeraRelatorio(QStringLiteral("Salvo na coluna"), id, true) == nullptr);
        QVERIFY(mostrados_.isEmpty());
        QCOMPARE(ui_->texts().size(), 1);
        QVERIFY(ui_->texts().front().startsWith(
            QStringLiteral("Não foi possível carregar o relatório! Verifique se o relatório foi criado "
                           "anteriormente.\r\n\r\n")));
    }

    void aReportWithNothingToPrintIsNeitherShownNorPrepared() {
        // The report has no query and only the report object: it has nothing to print.
        const qint64 id = novoRelatorio(QStringLiteral("Vazio"), QStringLiteral("MIREL"), QString(),
                                        QString(), QString(), QStringLiteral("False"));
        objeto(id, 0, "RLReport1", 0, {{43, "poPortrait"}});
        auto relatorio = FuncRelatorios::GeraRelatorio(QStringLiteral("Vazio"), id, false);
        QVERIFY(relatorio != nullptr);
        // The print build returns a non-null result with no prepared reports.
        QVERIFY(relatorio->relatorios.empty());
        // The preview build returns null and calls no viewer.
        QVERIFY(FuncRelatorios::GeraRelatorio(QStringLiteral("Vazio"), id, true) == nullptr);
        QVERIFY(mostrados_.isEmpty());
    }

    void everySeededReportBuildsAndRendersToPdf_data() {
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("texto");
        // Rows go up to the report titled 'Log de erros', in id order; the bound keeps out the
        // reports the other tests add.
        QSqlQuery q = dm_.ZConnection1.exec(QStringLiteral(
            "select modulo, titulo from relatorios where id <= (select max(id) from relatorios "
            "where titulo = 'Log de erros') order by id"));
        int linhas = 0;
        // Expected texts by title; a title without an entry gets an empty string, for which the
        // PDF content check passes trivially.
        const QHash<QString, QString> esperados{
            {"Relação de instituições", "Instituição 2"},
            {"Imagem funcionário", "Maria da Silva"},
            {"Imagem veículo", "Imagem do veículo"},
            {"Imagem Histórico Roduvidiro", "Imagem do histórico do roduvidiro"},
            {"Ocorrências", "Pneu vencido"},
            {"Log de erros", "Erro na linha 7"}};
        while (q.next()) {
            const QString modulo = q.value(0).toString();
            const QString titulo = q.value(1).toString();
            // The data tag is "module title"; preparaDadosDosFixos reads it to choose the picture
            // id.
            QTest::addRow("%s %s", qPrintable(modulo), qPrintable(titulo))
                << modulo << titulo << esperados.value(titulo);
            ++linhas;
        }
        // The seed must hold exactly twelve reports up to that bound.
        QCOMPARE(linhas, 12);
    }

    void everySeededReportBuildsAndRendersToPdf() {
        QFETCH(QString, modulo);
        QFETCH(QString, titulo);
        QFETCH(QString, texto);
        // Creates the pictures, the error log and the temporary SQL that the fixed reports read;
        // the rows are inserted only on the first call.
        preparaDadosDosFixos();
        DM1::Modulo = modulo;
        // Runs as the module's own user, so the access grant of that module applies.
        DM1::IDUsuario = int(usuarios_.value(modulo));
        const QVariant id = dm_.ZConnection1.scalar(
            QStringLiteral("select id from relatorios where titulo = ? and modulo = ?"), {titulo, modulo});
        QVERIFY(id.isValid());
        auto relatorio = FuncRelatorios::GeraRelatorio(titulo, id.toLongLong(), false);
        QVERIFY(relatorio != nullptr);
        QCOMPARE(int(relatorio->relatorios.size()), 1);
        // A seeded report must build with no messages at all; any messages are printed on failure.
        QVERIFY2(relatorio->relatorios.front().messages.isEmpty(),
                 qPrintable(relatorio->relatorios.front().messages.join('\n')));
        QVERIFY(ui_->texts().isEmpty());
        // NomeValido keeps the file name free of spaces and accents.
        const QString arquivo = pasta_.filePath(FuncRelatorios::NomeValido(modulo + titulo) + ".pdf");
        ReportPainter::writePdf({&relatorio->relatorios.front()}, arquivo);
        const QString pdf = pdfTexto(arquivo);
        QVERIFY2(pdf.contains(texto), qPrintable(pdf));
        // Every seeded report prints the configured institution name in its header and fits on one
        // page.
        QVERIFY(pdf.contains(QStringLiteral("Prefeitura de Teste")));
        QVERIFY(pdf.contains(QStringLiteral("Página 1 de 1")));
    }

private:
    // The preview records the titles (or saved files) shown.
    void registraMostrados() {
        FuncRelatorios::defineVisualizador([this](const RelatorioPreparado& r) {
            // A non-empty saved-file path wins, so the saved-report tests compare file paths while
            // the others compare titles.
            mostrados_ << (r.arquivoSalvo.isEmpty() ? r.titulo : r.arquivoSalvo);
        });
    }

    // Runs the statement in its own committed transaction and returns the first value of the first
    // row, the id given by "returning id". The result is 0 when nothing comes back, since an
    // invalid QVariant converts to 0.
    qint64 insere(const QString& sql, const QVariantList& valores = {}) {
        Transaction transacao(dm_.ZConnection1);
        const qint64 id = dm_.ZConnection1.scalar(sql, valores).toLongLong();
        transacao.commit();
        return id;
    }

    void defineCabecalho(const QByteArray& cabecalho) {
        // Updates the header of every module's configuration. A null array is bound as a typed
        // null QByteArray variant so the column becomes SQL null, as the "empty header" row needs.
        dm_.ZConnection1.exec(QStringLiteral("update configuracoes set cabecalho = ?"),
                              {cabecalho.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : cabecalho});
    }

    qint64 novoRelatorio(const QString& titulo, const QString& modulo, const QString& menu,
                         const QString& submenu, const QString& sql = {},
                         const QString& cabecalho = QStringLiteral("True")) {
        // Empty menu and submenu strings are stored as given; the defaults mean no query and a
        // printed header.
        return insere(QStringLiteral("insert into relatorios (titulo, menu, submenu, sql, cabecalho, modulo) "
                                     "values (?, ?, ?, ?, ?, ?) returning id"),
                      {titulo, menu, submenu, sql, cabecalho, modulo});
    }

    // Inserts the object, then each property as its own row in list order; a repeated type becomes
    // a second row.
    qint64 objeto(qint64 relatorio, int tipo, const char* nome, int ordem, const Propriedades& propriedades) {
        const qint64 id = insere(
            QStringLiteral("insert into relobjetos (idrelatorio, idtipo, ordem, nome) values (?, ?, ?, ?) "
                           "returning id"),
            {relatorio, tipo, ordem, QString::fromUtf8(nome)});
        for (const auto& [tipoPropriedade, valor] : propriedades)
            propriedade(id, tipoPropriedade, valor);
        return id;
    }

    void propriedade(qint64 objeto, int tipo, const QByteArray& valor) {
        insere(QStringLiteral(
                   "insert into relpropriedades (idobjeto, idtipo, valor) values (?, ?, ?) returning id"),
               {objeto, tipo, valor});
    }

    // Id of the report object, the type-0 object; the result is 0 when the report has none.
    qint64 objetoRelatorio(qint64 relatorio) {
        return dm_.ZConnection1
            .scalar(QStringLiteral("select id from relobjetos where idrelatorio = ? and idtipo = 0"),
                    {relatorio})
            .toLongLong();
    }

    // The institutions, one line each, with the header and footer.
    qint64 relatorioSimples(const QString& titulo, const QString& cabecalho = QStringLiteral("True")) {
        const qint64 id = novoRelatorio(
            titulo, QStringLiteral("MIREL"), QString(), QString(),
            QStringLiteral("select codigo, razao from instituicoes order by codigo"), cabecalho);
        // The report object is portrait; the band is a detail band, and the text field inside it
        // reads RAZAO.
        objeto(id, 0, "RLReport1", 0, {{43, "poPortrait"}});
        objeto(id, 1, "RLBand1", 1, {{7, "btDetail"}, {20, "20"}});
        objeto(id, 7, "RLDBText1", 2, {{33, "RLBand1"}, {10, "RAZAO"}, {22, "0"}, {28, "2"}});
        return id;
    }

    // The institutions by code, each with the rows of its sub-detail.
    qint64 mestreDetalhe(const QString& titulo, const QString& sqlDetalhe) {
        const qint64 id =
            novoRelatorio(titulo, QStringLiteral("MIREL"), QString(), QString(),
                          QStringLiteral("select codigo, razao from instituicoes where codigo between "
                                         "1 and 3 order by codigo"));
        objeto(id, 0, "RLReport1", 0, {{43, "poPortrait"}});
        objeto(id, 1, "RLBand1", 1, {{7, "btDetail"}, {20, "20"}});
        objeto(id, 7, "RLDBText1", 2, {{33, "RLBand1"}, {10, "RAZAO"}, {22, "0"}, {28, "2"}});
        // The sub-detail carries its own query and the master field CODIGO that feeds its :CODIGO
        // parameter; RLBand2 and its NOME field sit under it.
        objeto(id, 4, "RLSubDetail1", 3, {{35, sqlDetalhe.toUtf8()}, {42, "CODIGO"}});
        objeto(id, 1, "RLBand2", 4, {{33, "RLSubDetail1"}, {7, "btDetail"}, {20, "18"}});
        objeto(id, 7, "RLDBText2", 5, {{33, "RLBand2"}, {10, "NOME"}, {22, "40"}, {28, "1"}});
        return id;
    }

    // The rows the fixed reports read: a picture of each kind on its owner (a vehicle, an asset's history
    // entry), the alerts' query and the export's error log.
    void preparaDadosDosFixos() {
        Database& db = dm_.ZConnection1;
        // fotoFuncionario_ stays 0 until the first call, so the rows and the log file are created
        // once across all data rows.
        if (fotoFuncionario_ == 0) {
            const qint64 instituicao =
                db.scalar(QStringLiteral("select min(id) from instituicoes")).toLongLong();
            const qint64 funcionario = insere(
                QStringLiteral("insert into funcionarios (idinstituicao, nome) values (?, 'Maria da Silva') "
                               "returning id"),
                {instituicao});
            fotoFuncionario_ = insere(
                QStringLiteral("insert into imagens_funcionario (idfuncionario, imagem, ext) values (?, ?, "
                               "'.jpg') returning id"),
                {funcionario, jpeg(120, 90)});
            const qint64 frota = insere(QStringLiteral("insert into departamentos (idinstituicao, codigo, "
                                                       "descricao) values (?, 901, 'Frota') returning id"),
                                        {instituicao});
            const qint64 veiculo =
                insere(QStringLiteral("insert into veiculos (iddepartamento, codigo, descricao) "
                                      "values (?, 1, 'Caminhão') returning id"),
                       {frota});
            fotoVeiculo_ = insere(
                QStringLiteral("insert into imagens_veiculo (idveiculo, imagem) values (?, ?) returning id"),
                {veiculo, jpeg(100, 80)});
            const qint64 departamento = insere(
                QStringLiteral("insert into departamentos (idinstituicao, codigo, descricao) values (?, 900, "
                               "'Patrimônio') returning id"),
                {instituicao});
            const qint64 item = insere(QStringLiteral("insert into itens (codigo, idtipo, descricao, "
                                                      "unidade) values (900, 1, 'Mesa', 'UN') returning id"));
            // The same department row serves as both the asset's department and its location.
            const qint64 bem = insere(
                QStringLiteral(
                    "insert into varudevuvu (codigo, descricao, iditem, iddepartamento, idlocalizacao, "
                    "datacadastro) values ('0000000001', 'Mesa', ?, ?, ?, current_date) returning id"),
                {item, departamento, departamento});
            const qint64 tipo = insere(QStringLiteral(
                "insert into tipo_historico_varudevuvu (descricao) values ('Revisão') returning id"));
            const qint64 historico = insere(
                QStringLiteral("insert into historico_varudevuvu (idvarudevuvu, idtipohistorico, data) "
                               "values (?, ?, current_date) returning id"),
                {bem, tipo});
            fotoHistorico_ =
                insere(QStringLiteral("insert into imagens_historico_varudevuvu "
                                      "(idhistoricovarudevuvu, imagem, ext) values (?, ?, '.jpg') "
                                      "returning id"),
                       {historico, jpeg(80, 60)});
            // Written into DM1::Caminho, where the "Log de erros" report is expected to find it;
            // its first line holds "Erro na linha 7".
            QFile log(DM1::Caminho + QStringLiteral("log_erros_exportacao.txt"));
            QVERIFY(log.open(QIODevice::WriteOnly));
            log.write("Erro na linha 7: valor inválido\r\n");
        }
        // Set on every call; the "Ocorrências" report is expected to print "Pneu vencido" from
        // this query.
        DM1::SQLTemp = QStringLiteral("select 'Pneu vencido' as descricao from rdb$database");
        const QString titulo = QTest::currentDataTag();
        // Chooses by substring of the data tag: "veículo" picks the vehicle picture, "Histórico"
        // picks the history picture, and anything else picks the employee picture.
        DM1::IDRef = titulo.contains(QStringLiteral("veículo"))     ? fotoVeiculo_
                     : titulo.contains(QStringLiteral("Histórico")) ? fotoHistorico_
                                                                    : fotoFuncionario_;
    }

    // Members are built in declaration order, so the folder and the test database exist before dm_
    // is constructed.
    QTemporaryDir pasta_;
    TestDatabase base_;
    TDM dm_;
    // Not owned; init points it at the service installed for each test.
    ScriptedUiService* ui_ = nullptr;
    // Module name to the id of that module's "relatorios" user.
    QHash<QString, qint64> usuarios_;
    qint64 semAcesso_ = 0;
    // Ids of the seeded pictures; 0 means the fixed-report rows have not been created yet.
    qint64 fotoFuncionario_ = 0;
    qint64 fotoVeiculo_ = 0;
    qint64 fotoHistorico_ = 0;
    // Titles or saved-file paths passed to the viewer since the last init.
    QStringList mostrados_;
};

// Creates the application object and runs the test object's slots; the moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestRelatoriosBanco)
#include "tst_RelatoriosBanco.moc"
