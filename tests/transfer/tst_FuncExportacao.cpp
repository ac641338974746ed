/*
 * Tests FuncExportacao::ExecutaExportacao against two seeded tables, t_mestre and t_detalhe.
 * exportacao stores an export and its itens_exportacao sources from compact strings, then links
 * each detail to its master by position. grupoCom joins single-source exports into one group. Each
 * test writes into a new temporary folder and runs one export by id, or a group when the first
 * argument is true. It then compares the return value (failures counted, -1 when access is
 * refused), the file bytes, the scripted UI texts and FuncExportacao::LogExportacao(). By the file
 * names and readers used, type 0 is a data packet, 1 txt, 2 csv and 3 XML rows.
 */
#include "core/base/DM1.h"
#include "core/base/Decimal.h"
#include "core/data/ArquivoTabela.h"
#include "core/data/Database.h"
#include "core/security/Acesso.h"
#include "reports/builder/FuncRelatorios.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/XmlBemFormado.h"
#include "transfer/FuncExportacao.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Resposta = UiService::Resposta;

// Every log block ends with this line of 100 dashes.
const QString traco(100, QLatin1Char('-'));
// Asked after a run that left log lines; tests answer Nao where it is expected, so no log viewer
// opens.
const QString pergunta =
    QStringLiteral("Houveram erros durante o processo de exportação! Gostaria de visualizar o LOG de erros?");

// One source of an export: "descrição|sql|master's position (1 = first, 0 none)|link|null policy".
struct Fonte {
    QString descricao, sql;
    // 1-based position of the master among the export's sources; 0 means none.
    int mestre = 0;
    QString relacao;
    // Null policy, as the rows below name it: 0 Permitir, 1 Informar, 2 Não permitir.
    int nulos = 0;
};

// Missing parts come back empty and toInt gives 0. "Dados|select ..." thus has no master, no link
// and policy 0, while "Det|select ...|1|IDMESTRE=ID" has master 1 and that link.
Fonte fonte(const QString& definicao) {
    const QStringList p = definicao.split(QLatin1Char('|'));
    return {p.value(0), p.value(1), p.value(2).toInt(), p.value(3), p.value(4).toInt()};
}

// A missing file reads as "(nenhum)", so an expected "(nenhum)" asserts that no file was made,
// while an empty QByteArray asserts an empty file.
QByteArray le(const QString& arquivo) {
    QFile file(arquivo);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(nenhum)");
}

QStringList arquivos(const QString& pasta) {
    // Hidden files are counted too, so a temporary file left behind would show.
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestFuncExportacao : public QObject {
    Q_OBJECT

private:
    qint64 exportacao(const QString& descricao, int tipo, const QString& nomeArquivo,
                      const QString& separador, const QStringList& definicoes) {
        // The export row holds type, file name and separator; its sources follow with ordem
        // counting from 1 in list order.
        const qint64 id =
            db_.scalar(
                   QStringLiteral("insert into exportacoes (modulo, descricao, idtipoarquivo, nomearquivo, "
                                  "separador) values ('MIREL', ?, ?, ?, ?) returning id"),
                   {descricao, tipo, nomeArquivo, separador})
                .toLongLong();
        QList<qint64> ids;
        QList<Fonte> fontes;
        for (const QString& definicao : definicoes) {
            fontes << fonte(definicao);
            ids << db_.scalar(
                          QStringLiteral("insert into itens_exportacao (idexportacao, ordem, descricao, sql, "
                                         "relacaomestre, nulos) values (?, ?, ?, ?, ?, ?) returning id"),
                          {id, int(ids.size()) + 1, fontes.last().descricao, fontes.last().sql,
                           fontes.last().relacao, fontes.last().nulos})
                       .toLongLong();
        }
        // Masters are linked in a second pass because a master may come after its detail. For
        // example, mestre 2 on the first source points to ids.at(1), the second source's id.
        for (qsizetype i = 0; i < fontes.size(); ++i)
            if (fontes.at(i).mestre > 0)
                db_.exec(QStringLiteral("update itens_exportacao set idmestre = ? where id = ?"),
                         {ids.at(fontes.at(i).mestre - 1), ids.at(i)});
        return id;
    }

    // saida_ is replaced in init, so each test writes to a new empty folder.
    QString pasta() const { return saida_->path(); }

    struct Membro {
        const char* descricao;
        const char* nomeArquivo;
        int tipo;
        // The one source's text without its description; grupoCom prefixes "F|".
        const char* fonte; // its one source "F": sql|master|link|policy
    };
    // A group of exports of one source each.
    qint64 grupoCom(const QList<Membro>& membros) {
        // Each member becomes an export of one source described F with separator ";", all joined
        // to one group described G.
        const qint64 grupo =
            db_.scalar(QStringLiteral("insert into grupo_exportacao (descricao, modulo) values "
                                      "('G', 'MIREL') returning id"))
                .toLongLong();
        for (const Membro& m : membros) {
            const qint64 id =
                exportacao(QString::fromUtf8(m.descricao), m.tipo, QString::fromUtf8(m.nomeArquivo),
                           QStringLiteral(";"), {QStringLiteral("F|") + QString::fromUtf8(m.fonte)});
            db_.exec(
                QStringLiteral("insert into itens_grupo_exportacao (idgrupo, idexportacao) values (?, ?)"),
                {grupo, id});
        }
        return grupo;
    }

    TestDatabase base_;
    Database db_;
    ScriptedUiService* ui_ = nullptr;
    // Held by pointer so init can drop the last folder with its files and make a new one.
    std::unique_ptr<QTemporaryDir> saida_;
    QTemporaryDir programa_;

private Q_SLOTS:
    void initTestCase() {
        db_.open(base_.embedded());
        Database::setPrincipal(&db_);
        SessaoTeste::abre(db_, programa_.path());
        // Row 1 holds the separator inside nome and CR LF and LF inside obs. Row 2 has an
        // apostrophe in codigo, letters beyond ASCII, and null obs and dt. Most expected bytes
        // below follow from these two rows.
        for (const char* sql : {
                 "create table t_mestre (id integer, codigo varchar(10), nome varchar(40), valor "
                 "numeric(18,2), "
                 "obs blob sub_type text, dt timestamp, comp_x varchar(10))",
                 "create table t_detalhe (id integer, idmestre integer, codmestre varchar(10), item "
                 "varchar(20))",
             })
            db_.exec(QString::fromLatin1(sql));
        db_.exec(QStringLiteral(
            "insert into t_mestre values (1, 'A1', 'Caneta;azul', 1234.5, 'um' || ascii_char(13) "
            "|| ascii_char(10) || 'dois' || ascii_char(10) || 'tres', '2024-02-03 14:05', 'x')"));
        db_.exec(QStringLiteral("insert into t_mestre values (2, 'B''2', 'Lápis ç', 0.1, null, null, 'y')"));
        db_.exec(QStringLiteral("insert into t_detalhe values (10, 1, 'A1', 'd1')"));
        db_.exec(QStringLiteral("insert into t_detalhe values (11, 1, 'A1', 'd2')"));
        db_.exec(QStringLiteral("insert into t_detalhe values (12, 2, 'B''2', 'd3')"));
        // A table of the database's owner that the programs were given no right on.
        Database dono(QStringLiteral("dono"));
        dono.open(base_.owner());
        dono.exec(QStringLiteral("create table t_reservada (id integer)"));
    }

    void init() {
        ui_ = &ScriptedUiService::install();
        // Removing every export each time keeps an earlier test's exports out of groups and lists.
        saida_.reset(new QTemporaryDir);
        db_.exec(QStringLiteral("delete from exportacoes"));
    }

    void textFilesHoldTheirBytes_data() {
        // tipo is the file kind; falhas is the expected return; mensagens are all UI texts in
        // order; log is the expected LogExportacao lines, checked only when not empty.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("separador");
        QTest::addColumn<QStringList>("fontes");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("falhas");
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QStringList>("log");

        const QString m1 = QStringLiteral("Mestre|select id, nome from t_mestre order by id");
        // In txt the ';' inside the name and the line breaks inside obs become blanks, and numeric
        // 1234.5 is written 1234,50.
        QTest::newRow("txt: separator and line breaks in values as blanks, money")
            << 1 << ";" << QStringList{"Dados|select id, nome, obs, valor from t_mestre where id = 1"}
            << QByteArray("1;Caneta azul;um doistres;1234,50\r\n") << 0 << QStringList() << QStringList();
        // In csv, values holding the separator, a line break or a quote are quoted, with inner
        // quotes doubled. 'a,b' stays bare because the comma is not the separator, and 0.1e0 is
        // written 0,1.
        QTest::newRow("csv: separator, line breaks and quotes kept between quotes")
            << 2 << ";"
            << QStringList{"Dados|select id, nome, obs, valor, '\"x\"' as a, 'a\"b' as b, 'a,b' as c, "
                           "1e-300 as d, 0.1e0 as e from t_mestre where id = 1"}
            << QByteArray("1;\"Caneta;azul\";\"um\r\ndois\ntres\";1234,50;\"\"\"x\"\"\";\"a\"\"b\";a,b;1e-"
                          "300;0,1\r\n")
            << 0 << QStringList() << QStringList();
        // Rows come highest id first. Row 2's null dt is written as a blank under the default
        // policy 0, logged with every field of the row, and counted as one failure.
        QTest::newRow("txt in Windows-1252")
            << 1 << "|"
            << QStringList{"Dados|select nome, dt from t_mestre where id = 2 or id = 1 order by id desc"}
            << QByteArray("L\xe1pis \xe7| \r\nCaneta;azul|03/02/2024 14:05\r\n") << 1 << QStringList{pergunta}
            << QStringList{"Arquivo: saida [Exp]",
                           "Fonte de dados: Exp",
                           "O campo \"DT\" retornou valor nulo ou inválido!",
                           "",
                           "Detalhes:",
                           "",
                           "NOME = Lápis ç",
                           "DT = ",
                           "",
                           traco};
        // Columns named COMP_ are left out, in the middle of a row as at its end; the second line
        // keeps the separator before its dropped last field.
        QTest::newRow("complementary fields left out, also at the end")
            << 2 << ";"
            << QStringList{"A|select id, comp_x, nome from t_mestre where id = 1",
                           "B|select id, comp_x from t_mestre where id = 2"}
            << QByteArray("1;\"Caneta;azul\"\r\n2;\r\n") << 0 << QStringList() << QStringList();
        // Policy 0 writes the null as a blank yet counts a failure; the log lists comp_x as X.
        QTest::newRow("null under Permitir: written, logged, failed")
            << 2 << ";" << QStringList{"Dados|select id, obs, comp_x from t_mestre where id = 2|0||0"}
            << QByteArray("2; ;\r\n") << 1 << QStringList{pergunta}
            << QStringList{"Arquivo: saida [Exp]",
                           "Fonte de dados: Exp",
                           "O campo \"OBS\" retornou valor nulo ou inválido!",
                           "",
                           "Detalhes:",
                           "",
                           "ID = 2",
                           "OBS = ",
                           "X = y",
                           "",
                           traco};
        // Policy 1 warns that the file is written anyway.
        QTest::newRow("null under Informar")
            << 2 << ";" << QStringList{"Dados|select id, dt from t_mestre where id = 2|0||1"}
            << QByteArray("2; \r\n") << 1
            << QStringList{"ATENÇÃO: houveram erros durante a exportação do arquivo \"saida\", mas ainda "
                           "assim o "
                           "arquivo será gerado!",
                           pergunta}
            << QStringList();
        // Policy 2 writes no file and warns why.
        QTest::newRow("null under Não permitir: no file")
            << 2 << ";" << QStringList{"Dados|select id, dt from t_mestre where id = 2|0||2"}
            << QByteArray("(nenhum)") << 1
            << QStringList{"ATENÇÃO: o arquivo \"saida\" não poderá ser gerado pois houveram erros durante o "
                           "processo "
                           "de exportação!",
                           pergunta}
            << QStringList();
        // The master's policy 2 meets no null. The detail, under policy 0 and with no link, writes
        // all three of its rows after each master row, each null as a blank, for one failure.
        QTest::newRow("a detail's own policy judges its nulls")
            << 2 << ";"
            << QStringList{m1 + "|0||2", "Det|select idmestre, cast(null as integer) as nada from t_detalhe "
                                         "order by id|1||0"}
            << QByteArray(
                   "1;\"Caneta;azul\"\r\n1; \r\n1; \r\n2; \r\n2;L\xe1pis \xe7\r\n1; \r\n1; \r\n2; \r\n")
            << 1 << QStringList{pergunta} << QStringList();
        // IDMESTRE=ID writes, after each master, the detail rows whose IDMESTRE equals its ID: d1
        // and d2 after 1, d3 after 2.
        QTest::newRow("master and detail on an integer key")
            << 2 << ";"
            << QStringList{m1, "Det|select idmestre, item from t_detalhe order by id|1|IDMESTRE=ID"}
            << QByteArray("1;\"Caneta;azul\"\r\n1;d1\r\n1;d2\r\n2;L\xe1pis \xe7\r\n2;d3\r\n") << 0
            << QStringList() << QStringList();
        // The link still matches with blanks around it and in lower case, and the apostrophe in
        // B'2 still finds d3.
        QTest::newRow("master and detail on a text key with an apostrophe")
            << 2 << ";"
            << QStringList{"M|select codigo, id from t_mestre order by id",
                           "Det|select item, codmestre from t_detalhe order by id|1| codmestre = CODIGO "}
            << QByteArray("A1;1\r\nd1;A1\r\nd2;A1\r\nB'2;2\r\nd3;B'2\r\n") << 0 << QStringList()
            << QStringList();
        // A source whose master comes later in the list is not written at all.
        QTest::newRow("a detail before its master is not written")
            << 2 << ";" << QStringList{"Det|select item from t_detalhe|2|IDMESTRE=ID", m1}
            << QByteArray("1;\"Caneta;azul\"\r\n2;L\xe1pis \xe7\r\n") << 0 << QStringList() << QStringList();
        // With master 1 and no link, both detail rows are repeated after each master row.
        QTest::newRow("a detail without a link follows every master row")
            << 2 << ";"
            << QStringList{"M|select id from t_mestre order by id",
                           "Det|select item from t_detalhe where id < 12 order by id|1"}
            << QByteArray("1\r\nd1\r\nd2\r\n2\r\nd1\r\nd2\r\n") << 0 << QStringList() << QStringList();
        // With no rows the file is made empty, and a warning and a log block are given.
        QTest::newRow("no rows: an empty file")
            << 1 << ";" << QStringList{"Dados|select id from t_mestre where id < 0"} << QByteArray() << 0
            << QStringList{"ATENÇÃO: não foram encontrados dados para gerar o arquivo \"saida [Exp]\"! Este "
                           "arquivo "
                           "será gerado vazio! Verifique a possibilidade de erros.",
                           pergunta}
            << QStringList{"Arquivo: saida [Exp]", "Arquivo vazio! Verifique a possibilidade de erro!",
                           traco};
        QTest::newRow("blank separator")
            << 1 << " " << QStringList{"Dados|select id, nome from t_mestre where id = 1"}
            << QByteArray("1 Caneta;azul\r\n") << 0 << QStringList() << QStringList();
        // An empty separator joins the fields with nothing between them.
        QTest::newRow("no separator")
            << 1 << "" << QStringList{"Dados|select id, nome from t_mestre where id = 1"}
            << QByteArray("1Caneta;azul\r\n") << 0 << QStringList() << QStringList();
        // A link naming a column the detail's query lacks stops the export before any file is
        // written.
        QTest::newRow("a link to a missing field")
            << 2 << ";" << QStringList{m1, "Det|select item from t_detalhe|1|IDMESTRE=ID"}
            << QByteArray("(nenhum)") << 1
            << QStringList{"Erro ao filtrar as informações de \"Exp\"!\r\n\r\nO campo \"IDMESTRE\" não "
                           "existe na "
                           "consulta."}
            << QStringList();
    }
    // Each row builds one export described Exp writing saida and runs it alone.
    void textFilesHoldTheirBytes() {
        QFETCH(int, tipo);
        QFETCH(QString, separador);
        QFETCH(QStringList, fontes);
        QFETCH(QByteArray, bytes);
        QFETCH(int, falhas);
        QFETCH(QStringList, mensagens);
        QFETCH(QStringList, log);
        const qint64 id = exportacao(QStringLiteral("Exp"), tipo, QStringLiteral("saida"), separador, fontes);
        // Nao declines the log viewer, and only where the question is expected.
        if (mensagens.contains(pergunta))
            ui_->answer(Resposta::Nao);

        QCOMPARE(FuncExportacao::ExecutaExportacao(false, id, pasta()), falhas);
        // The file name is nomeArquivo with .txt for type 1 and .csv for the other rows here.
        const QString arquivo =
            pasta() + (tipo == 1 ? QStringLiteral("/saida.txt") : QStringLiteral("/saida.csv"));
        QCOMPARE(le(arquivo), bytes);
        QCOMPARE(ui_->texts(), mensagens);
        if (!log.isEmpty())
            QCOMPARE(FuncExportacao::LogExportacao(), log);
        QVERIFY(arquivos(pasta()).size() <= 1); // nothing left under a temporary name
    }

    // A value is written alike whether its row is a master's, read as it comes, or a detail's, read whole.
    void valuesAreWrittenAsTheProgramShowsThem_data() {
        // Each expression is exported both through a master, read as it comes, and through a
        // detail, read whole.
        QTest::addColumn<QString>("expressao");
        QTest::addColumn<QByteArray>("campo");
        // Money keeps its places with a comma: -0.5 as numeric(18,2) becomes -0,50.
        QTest::newRow("negative money") << "cast(-0.5 as numeric(18,2))" << QByteArray("-0,50");
        QTest::newRow("every place") << "cast(-12345678901234.5678 as numeric(18,4))"
                                     << QByteArray("-12345678901234,5678");
        QTest::newRow("small decimal") << "cast(0.05 as numeric(4,2))" << QByteArray("0,05");
        QTest::newRow("smallint") << "cast(-7 as smallint)" << QByteArray("-7");
        QTest::newRow("lowest bigint")
            << "cast(-9223372036854775808 as bigint)" << QByteArray("-9223372036854775808");
        // A timestamp less than one millisecond past midnight is written as a date only; from one
        // millisecond on, HH:MM is added.
        QTest::newRow("under a millisecond is midnight")
            << "timestamp '2024-02-03 00:00:00.0005'" << QByteArray("03/02/2024");
        QTest::newRow("a millisecond past midnight")
            << "timestamp '2024-02-03 00:00:00.0010'" << QByteArray("03/02/2024 00:00");
        // Seconds and fractions are cut, not rounded: 23:59:59.9999 stays 23:59.
        QTest::newRow("time of day") << "timestamp '2024-12-31 23:59:59.9999'"
                                     << QByteArray("31/12/2024 23:59");
        QTest::newRow("a date") << "date '1999-12-31'" << QByteArray("31/12/1999");
        QTest::newRow("a year of three digits") << "date '0900-01-02'" << QByteArray("02/01/0900");
        // Text holding ';' is quoted and written one byte per character.
        QTest::newRow("text beyond ASCII")
            << "cast('L\u00e1pis;\u00e7' as varchar(10))" << QByteArray("\"L\xe1pis;\xe7\"");
        QTest::newRow("a quote first") << "cast('\"x\"' as varchar(10))" << QByteArray("\"\"\"x\"\"\"");
        // Empty text is written as one blank, and char(4) keeps its padding.
        QTest::newRow("empty text") << "cast('' as varchar(10))" << QByteArray(" ");
        QTest::newRow("char keeps its blanks") << "cast('ab' as char(4))" << QByteArray("ab  ");
    }

    void valuesAreWrittenAsTheProgramShowsThem() {
        QFETCH(QString, expressao);
        QFETCH(QByteArray, campo);
        // rdb$database yields the single row each source writes here. The same query serves as
        // master M and as detail D linked K=K, so both lines must equal campo followed by ";1".
        const QString sql = QStringLiteral("select %1 as v, 1 as k from rdb$database").arg(expressao);
        const qint64 id = exportacao(QStringLiteral("Exp"), 2, QStringLiteral("saida"), QStringLiteral(";"),
                                     {QStringLiteral("M|") + sql, QStringLiteral("D|") + sql + "|1|K=K"});
        QCOMPARE(FuncExportacao::ExecutaExportacao(false, id, pasta()), 0);
        QCOMPARE(le(pasta() + QStringLiteral("/saida.csv")), campo + ";1\r\n" + campo + ";1\r\n");
        QCOMPARE(ui_->texts(), QStringList());
    }

    void theMessagesOfThePoliciesHaveTheirCaptions() {
        // Under policy 2 the first message has the caption Informação and the error icon, and the
        // log question defaults to Sim.
        ui_->answer(Resposta::Nao);
        const qint64 id = exportacao(QStringLiteral("Exp"), 2, QStringLiteral("saida"), QStringLiteral(";"),
                                     {QStringLiteral("Dados|select dt from t_mestre|0||2")});
        QCOMPARE(FuncExportacao::ExecutaExportacao(false, id, pasta()), 1);
        QCOMPARE(ui_->messages().at(0).caption, QStringLiteral("Informação"));
        QCOMPARE(ui_->messages().at(0).icon, UiService::Icone::Erro);
        QCOMPARE(ui_->messages().at(1).caption, QStringLiteral("Confirmação"));
        QCOMPARE(ui_->messages().at(1).defaultButton, Resposta::Sim);
        // Switching every source to policy 1 changes the warning's caption to Information and its
        // icon to information.
        db_.exec(QStringLiteral("update itens_exportacao set nulos = 1"));
        ui_->clear();
        ui_->answer(Resposta::Nao);
        QCOMPARE(FuncExportacao::ExecutaExportacao(false, id, pasta()), 1);
        QCOMPARE(ui_->messages().at(0).caption, QStringLiteral("Information"));
        QCOMPARE(ui_->messages().at(0).icon, UiService::Icone::Informacao);
    }

    void xmlRowsAreUtf8AndEscaped() {
        // With no file name the source description names the file, with the slash dropped:
        // Linhas/1 gives Linhas1.xml.
        const qint64 id = exportacao(
            QStringLiteral("Xml"), 3, QString(), QString(),
            {QStringLiteral("Linhas/1|select id, 'ç<&>' as TXT, obs, comp_x, dt from t_mestre order by id")});
        QCOMPARE(FuncExportacao::ExecutaExportacao(false, id, pasta()), 0);
        QCOMPARE(arquivos(pasta()), QStringList{QStringLiteral("Linhas1.xml")});
        // The file is UTF-8 with CR LF line ends and two-space indents, and markup characters are
        // escaped. obs's CR LF becomes one blank while the lone LF stays, and null fields come out
        // as empty elements.
        QCOMPARE(
            le(pasta() + QStringLiteral("/Linhas1.xml")),
            QByteArray(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<rows>\r\n"
                "  <row>\r\n    <ID>1</ID>\r\n    <TXT>\xc3\xa7&lt;&amp;&gt;</TXT>\r\n"
                "    <OBS>um dois\ntres</OBS>\r\n    <COMP_X>x</COMP_X>\r\n    <DT>03/02/2024 14:05</DT>\r\n"
                "  </row>\r\n"
                "  <row>\r\n    <ID>2</ID>\r\n    <TXT>\xc3\xa7&lt;&amp;&gt;</TXT>\r\n"
                "    <OBS></OBS>\r\n    <COMP_X>y</COMP_X>\r\n    <DT></DT>\r\n"
                "  </row>\r\n</rows>\r\n"));
        QVERIFY(ui_->texts().isEmpty());
        // erros returns empty text for a well-formed file.
        QCOMPARE(XmlBemFormado::erros(pasta() + QStringLiteral("/Linhas1.xml")), QString());
    }

    // Characters XML 1.0 cannot hold are taken out of the XML rows, one log line per field changed; the
    // file is written and the export counts as done.
    void xmlRowsHoldOnlyWhatXmlAllows() {
        // Characters 1 and 12 in NOME and 31 in FIM must be removed; the tab in OUTRO must stay.
        const qint64 id = exportacao(
            QStringLiteral("Xml"), 3, QString(), QString(),
            {QStringLiteral("Controles|select id, replace(replace('a#b$c', '#', ascii_char(1)), '$', "
                            "ascii_char(12)) as nome, replace('tab#ok', '#', ascii_char(9)) as outro, "
                            "ascii_char(31) as fim from t_mestre order by id")});
        ui_->answer(Resposta::Nao);
        const int falhas = FuncExportacao::ExecutaExportacao(false, id, pasta());
        QVERIFY2(falhas == 0, qPrintable(FuncExportacao::LogExportacao().join(QLatin1Char('\n'))));
        const QString arquivo = pasta() + QStringLiteral("/Controles.xml");
        QCOMPARE(XmlBemFormado::erros(arquivo), QString());
        QVERIFY(le(arquivo).contains("<NOME>abc</NOME>\r\n    <OUTRO>tab\tok</OUTRO>\r\n    <FIM></FIM>"));
        // One log line per field and row changed, naming the codes removed; these lines bring up
        // the log question even though the run returns 0.
        QCOMPARE(
            FuncExportacao::LogExportacao(),
            (QStringList{"Fonte de dados \"Controles\", linha 1, campo \"NOME\": retirados os caracteres de "
                         "código 1, 12, que o XML não admite.",
                         "Fonte de dados \"Controles\", linha 1, campo \"FIM\": retirados os caracteres de "
                         "código 31, que o XML não admite.",
                         "Fonte de dados \"Controles\", linha 2, campo \"NOME\": retirados os caracteres de "
                         "código 1, 12, que o XML não admite.",
                         "Fonte de dados \"Controles\", linha 2, campo \"FIM\": retirados os caracteres de "
                         "código 31, que o XML não admite."}));
        QCOMPARE(ui_->texts(), QStringList{pergunta});
    }

    // A row that the data packet cannot hold is left out and logged; the rows around it are written and
    // the export counts as done.
    void aBadRowDoesNotStopTheDataPacket() {
        // A data packet writes one file per source, named after its description.
        const qint64 id = exportacao(
            QStringLiteral("Pacote"), 0, QString(), QString(),
            {QStringLiteral(
                 "Linhas|select id, case when id = 1 then replace('x#', '#', ascii_char(1)) else nome end "
                 "as nome from t_mestre order by id"),
             QStringLiteral("Depois|select id from t_mestre")});
        ui_->answer(Resposta::Nao);
        const int falhas = FuncExportacao::ExecutaExportacao(false, id, pasta());
        QVERIFY2(falhas == 0, qPrintable(FuncExportacao::LogExportacao().join(QLatin1Char('\n'))));
        QCOMPARE(arquivos(pasta()), (QStringList{"Depois.xml", "Linhas.xml"}));
        for (const QString& nome : arquivos(pasta()))
            QCOMPARE(XmlBemFormado::erros(pasta() + QLatin1Char('/') + nome), QString());
        // Row 1 is left out, so Linhas.xml reads back with row 2 only.
        const ArquivoTabela tabela = ArquivoTabela::le(pasta() + QStringLiteral("/Linhas.xml"));
        QCOMPARE(tabela.linhas(), 1);
        QCOMPARE(tabela.valor(0, QStringLiteral("NOME")).toString(), QStringLiteral("Lápis ç"));
        QCOMPARE(FuncExportacao::LogExportacao(),
                 (QStringList{"Erro ao gerar o arquivo de exportação!", "Fonte de dados: Linhas", "",
                              "Linha 1: O campo \"NOME\" tem o caractere de código 1, que um arquivo XML não "
                              "admite; a linha não foi gravada.",
                              "", traco}));
        QCOMPARE(ui_->texts(), QStringList{pergunta});
    }

    // The blank in MEU CAMPO cannot name an element: Boa is written, Ruim fails once, and Depois
    // after it is not written.
    void aFieldNameThatIsNoXmlNameFailsItsSource() {
        ui_->answer(Resposta::Nao);
        const qint64 id = exportacao(QStringLiteral("Xml"), 3, QString(), QString(),
                                     {QStringLiteral("Boa|select id from t_mestre"),
                                      QStringLiteral("Ruim|select id as \"MEU CAMPO\" from t_mestre"),
                                      QStringLiteral("Depois|select id from t_mestre")});
        QCOMPARE(FuncExportacao::ExecutaExportacao(false, id, pasta()), 1);
        QCOMPARE(arquivos(pasta()), QStringList{QStringLiteral("Boa.xml")});
        QCOMPARE(FuncExportacao::LogExportacao(),
                 (QStringList{
                     "Erro ao gerar o arquivo de exportação!", "Fonte de dados: Ruim", "",
                     "O campo \"MEU CAMPO\" não pode dar nome a um elemento XML: dê-lhe na consulta um nome "
                     "só de letras, algarismos e \"_\".",
                     "", traco}));
    }

    void aDataPacketReadsBack() {
        const qint64 id = exportacao(
            QStringLiteral("Pacote"), 0, QString(), QString(),
            {QStringLiteral("Mestres|select id, nome, valor, obs, dt, comp_x from t_mestre order by id"),
             QStringLiteral("Detalhes|select * from t_detalhe order by id")});
        QCOMPARE(FuncExportacao::ExecutaExportacao(false, id, pasta()), 0);
        QCOMPARE(arquivos(pasta()), (QStringList{"Detalhes.xml", "Mestres.xml"}));
        // Each field reads back as name, type, size, places and required flag: the text blob as
        // bin.hex, the timestamp as dateTime, numeric(18,2) as fixed 18 2.
        const ArquivoTabela tabela = ArquivoTabela::le(pasta() + QStringLiteral("/Mestres.xml"));
        QStringList campos;
        for (const CampoTabela& campo : tabela.campos())
            campos << QStringLiteral("%1 %2 %3 %4 %5")
                          .arg(campo.nome, campo.tipoArquivo())
                          .arg(campo.tamanho)
                          .arg(campo.decimais)
                          .arg(campo.obrigatorio);
        QCOMPARE(campos, (QStringList{"ID i4 0 0 0", "NOME string 40 0 0", "VALOR fixed 18 2 0",
                                      "OBS bin.hex 0 0 0", "DT dateTime 0 0 0", "COMP_X string 10 0 0"}));
        QCOMPARE(tabela.linhas(), 2);
        QCOMPARE(tabela.valor(0, QStringLiteral("NOME")).toString(), QStringLiteral("Caneta;azul"));
        QCOMPARE(tabela.valor(1, QStringLiteral("NOME")).toString(), QStringLiteral("Lápis ç"));
        // Unlike the text kinds, the data packet keeps the line breaks inside obs.
        QCOMPARE(tabela.valor(0, QStringLiteral("OBS")).toString(), QStringLiteral("um\r\ndois\ntres"));
        QCOMPARE(tabela.valor(0, QStringLiteral("DT")).toDateTime(),
                 QDateTime(QDate(2024, 2, 3), QTime(14, 5)));
        // Nulls read back as null values, not blanks.
        QVERIFY(tabela.valor(1, QStringLiteral("OBS")).isNull());
        QVERIFY(tabela.valor(1, QStringLiteral("DT")).isNull());
        // The money comes back as a Decimal whose text uses a point: 1234.50.
        QCOMPARE(Decimal::fromVariant(tabela.valor(0, QStringLiteral("VALOR")))->toText(),
                 QStringLiteral("1234.50"));
        QCOMPARE(ArquivoTabela::le(pasta() + QStringLiteral("/Detalhes.xml")).linhas(), 3);
        for (const QString& nome : arquivos(pasta()))
            QCOMPARE(XmlBemFormado::erros(pasta() + QLatin1Char('/') + nome), QString());
    }

    void aGroupGoesOnPastAFailedExport() {
        ui_->answer(Resposta::Nao);
        // Written in the order of their descriptions: A, B (fails), C.
        const qint64 grupo = grupoCom({{"C", "c", 2, "select id from t_mestre"},
                                       {"A", "a", 1, "select id from t_mestre"},
                                       {"B", "b", 2, "select dt from t_mestre|0||2"}});
        // B fails because row 2's null dt meets policy 2, so no b.csv. C is still written, and the
        // return is 1.
        QCOMPARE(FuncExportacao::ExecutaExportacao(true, grupo, pasta()), 1);
        QCOMPARE(arquivos(pasta()), (QStringList{"a.txt", "c.csv"}));
        // C's two ids, one per line.
        QCOMPARE(le(pasta() + QStringLiteral("/c.csv")), QByteArray("1\r\n2\r\n"));
    }

    void aSourceThatDoesNotOpenFailsOnlyItsExport() {
        // A asks for a column t_mestre lacks and B tries to write. Each fails only its own export,
        // C is written, and 2 is returned with one message per failure.
        const qint64 grupo =
            grupoCom({{"A", "a", 2, "select nada from t_mestre"},
                      {"B", "b", 2, "update t_mestre set nome = 'x' where id = 1 returning id"},
                      {"C", "c", 2, "select id from t_mestre"}});
        QCOMPARE(FuncExportacao::ExecutaExportacao(true, grupo, pasta()), 2);
        QCOMPARE(arquivos(pasta()), QStringList{QStringLiteral("c.csv")});
        QCOMPARE(ui_->texts().size(), 2);
        QVERIFY2(ui_->texts().at(0).startsWith(QStringLiteral("Erro ao processar \"F\"!\r\n\r\n")),
                 qPrintable(ui_->texts().at(0)));
        QVERIFY2(ui_->texts().at(1).contains(QStringLiteral("read-only")), qPrintable(ui_->texts().at(1)));
        // B's update did not change the row.
        QCOMPARE(db_.scalar(QStringLiteral("select nome from t_mestre where id = 1")).toString(),
                 QStringLiteral("Caneta;azul"));
    }

    // What the database refuses reaches the user in the system's words, the engine's text as the detail.
    void refusalsAreToldInTheSystemsWords_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("frase");
        // The opening phrase expected for each refusal; the engine's own text follows after
        // Detalhe:.
        const QString semPermissao =
            QStringLiteral("O usuário do programa não tem permissão de SELECT em T_RESERVADA.");
        const QString gravacao = QStringLiteral("A consulta só pode ler os dados: ela não pode gravar.");
        const QString grava = QStringLiteral("update t_mestre set nome = 'x' where id = 1 returning id");
        QTest::newRow("no right, CSV") << 2 << "select id from t_reservada" << semPermissao;
        QTest::newRow("no right, data packet") << 0 << "select id from t_reservada" << semPermissao;
        QTest::newRow("a write, text") << 1 << grava << gravacao;
        QTest::newRow("a write, XML rows") << 3 << grava << gravacao;
    }

    void refusalsAreToldInTheSystemsWords() {
        QFETCH(int, tipo);
        QFETCH(QString, sql);
        QFETCH(QString, frase);
        // Types 1 and 2 show the refusal as a message. The others put it in the log at index 3,
        // after the header lines, so the only UI text is the log question, answered Nao.
        const bool texto = tipo == 1 || tipo == 2;
        const qint64 id = exportacao(QStringLiteral("Exp"), tipo, QStringLiteral("saida"),
                                     QStringLiteral(";"), {QStringLiteral("F|") + sql});
        if (!texto)
            ui_->answer(Resposta::Nao);
        QCOMPARE(FuncExportacao::ExecutaExportacao(false, id, pasta()), 1);
        const QString mensagem = texto ? ui_->texts().value(0) : FuncExportacao::LogExportacao().value(3);
        const QString inicio = (texto ? QStringLiteral("Erro ao processar \"F\"!\r\n\r\n") : QString()) +
                               frase + QStringLiteral("\r\nDetalhe: ");
        QVERIFY2(mensagem.startsWith(inicio), qPrintable(mensagem));
        QCOMPARE(ui_->texts().size(), 1);
        // No file is written and the row stays as seeded.
        QCOMPARE(arquivos(pasta()), QStringList());
        QCOMPARE(db_.scalar(QStringLiteral("select nome from t_mestre where id = 1")).toString(),
                 QStringLiteral("Caneta;azul"));
    }

    void unsafeFileNamesStayInTheFolder_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QStringList>("gerados");
        QTest::addColumn<QString>("mensagem");
        // Slashes and the tab are taken out of the name so the file stays in dentro: ../x gives
        // ..x.csv and /tmp/y\tz gives tmpyz.csv.
        QTest::newRow("parent folder") << "../x" << QStringList{"..x.csv"} << QString();
        QTest::newRow("absolute") << "/tmp/y\tz" << QStringList{"tmpyz.csv"} << QString();
        // An empty name, or one that is only dots once cleaned, is refused with a message and no
        // file.
        QTest::newRow("empty") << "" << QStringList()
                               << "Erro ao gerar o arquivo!\r\n\r\nO nome de arquivo \"\" não é válido.";
        QTest::newRow("dots") << "/.." << QStringList()
                              << "Erro ao gerar o arquivo!\r\n\r\nO nome de arquivo \"/..\" não é válido.";
    }
    void unsafeFileNamesStayInTheFolder() {
        QFETCH(QString, nome);
        QFETCH(QStringList, gerados);
        QFETCH(QString, mensagem);
        // Exporting into a subfolder lets the check on pasta() show that nothing was written above
        // it.
        QDir(pasta()).mkpath(QStringLiteral("dentro"));
        const QString dentro = pasta() + QStringLiteral("/dentro");
        const qint64 id =
            exportacao(QStringLiteral("Exp"), 2, nome, QStringLiteral(";"), {"F|select id from t_mestre"});
        QCOMPARE(FuncExportacao::ExecutaExportacao(false, id, dentro), mensagem.isEmpty() ? 0 : 1);
        QCOMPARE(arquivos(dentro), gerados);
        QCOMPARE(arquivos(pasta()), QStringList());
        QCOMPARE(ui_->texts(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    }

    void aRefusedUserWritesNothing() {
        const qint64 id = exportacao(QStringLiteral("Exp"), 2, QStringLiteral("saida"), QStringLiteral(";"),
                                     {"F|select id from t_mestre"});
        // Removes every user's rights to the import and export form for the run, then gives back
        // this user's MIREL rights before checking, so a failing check does not leave later tests
        // refused.
        db_.exec(QStringLiteral(
            "delete from niveis_acesso where idnivelacesso in (select id from tipo_nivel_acesso "
            "where formulario = 'Form1_Importacao_Exportacao')"));
        const int resultado = FuncExportacao::ExecutaExportacao(false, id, pasta());
        db_.exec(QStringLiteral(
                     "insert into niveis_acesso (modulo, idusuario, idnivelacesso) select modulo, ?, id "
                     "from tipo_nivel_acesso where formulario = 'Form1_Importacao_Exportacao' and modulo = "
                     "'MIREL'"),
                 {DM1::IDUsuario});
        // A refused user gets -1 and the access message, and no file is made.
        QCOMPARE(resultado, -1);
        QCOMPARE(ui_->texts(), QStringList{Acesso::SemSuporteNivel});
        QCOMPARE(arquivos(pasta()), QStringList());
    }

    // A log longer than a page starts on the first page under the title, each line whole on its line.
    void theLogPreviewStartsUnderItsTitle() {
        // One null for each system table row gives a log longer than a page.
        const qint64 id = exportacao(QStringLiteral("Longa"), 2, QStringLiteral("longa"), QStringLiteral(";"),
                                     {"F|select cast(null as varchar(5)) as dt from rdb$relations"});
        // The module's configuration row, with its header, is stored before the log report is
        // prepared.
        db_.exec(QStringLiteral("update or insert into configuracoes (modulo, nome, cnpj, cabecalho) values "
                                "('MIREL', 'Prefeitura', '12.345.678/0001-95', ?) matching (modulo)"),
                 {QByteArray("{\\rtf1\\ansi <NomeInstituicao>\\par <CNPJInstituicao>\\par }")});
        QList<QStringList> paginas;
        // The viewer is replaced by one that collects each page's text items, so pages are checked
        // without being shown.
        FuncRelatorios::defineVisualizador([&paginas](const RelatorioPreparado& r) {
            for (const PreparedPage& pagina : r.relatorios.front().pages) {
                QStringList textos;
                for (const PageItem& item : pagina.items)
                    if (const auto* texto = std::get_if<TextItem>(&item))
                        textos << texto->text;
                paginas << textos;
            }
        });
        // Sim asks to see the log.
        ui_->answer(Resposta::Sim);
        QCOMPARE(FuncExportacao::ExecutaExportacao(false, id, pasta()), 1);
        // Reset before the checks, so the viewer holding a reference to the local paginas does not
        // outlive it.
        FuncRelatorios::defineVisualizador({});
        QVERIFY(paginas.size() > 1);
        QVERIFY2(paginas.first().contains(QStringLiteral("Arquivo: longa [Longa]")),
                 qPrintable(paginas.first().join('\n')));
        QVERIFY(paginas.first().contains(traco));
        // Any text that starts with a dash must be the whole 100-dash line, so the line is never
        // split across items.
        for (const QStringList& textos : paginas)
            for (const QString& texto : textos)
                QVERIFY2(!texto.startsWith(QLatin1Char('-')) || texto == traco, qPrintable(texto));
    }

    void theLogIsSavedAndShownOrCopied() {
        const qint64 id = exportacao(QStringLiteral("Exp"), 2, QStringLiteral("saida"), QStringLiteral(";"),
                                     {"F|select dt from t_mestre where id = 2"});
        // The log is saved in the program folder, one byte per character with CR LF line ends and
        // the dash line last.
        const QString arquivoLog = DM1::Caminho + QStringLiteral("log_erros_exportacao.txt");
        const QByteArray bytesLog =
            "Arquivo: saida [Exp]\r\nFonte de dados: Exp\r\nO campo \"DT\" retornou valor "
            "nulo ou inv\xe1lido!\r\n\r\nDetalhes:\r\n\r\nDT = \r\n\r\n" +
            traco.toLatin1() + "\r\n";
        // With the report "Log de erros" of the database the log is shown through it.
        db_.exec(QStringLiteral("update or insert into configuracoes (modulo, nome, cnpj, cabecalho) values "
                                "('MIREL', 'Prefeitura', '12.345.678/0001-95', ?) matching (modulo)"),
                 {QByteArray("{\\rtf1\\ansi <NomeInstituicao>\\par <CNPJInstituicao>\\par }")});
        QString mostrado;
        // The viewer only records the report's title.
        FuncRelatorios::defineVisualizador([&mostrado](const RelatorioPreparado& r) { mostrado = r.titulo; });
        ui_->answer(Resposta::Sim);
        QCOMPARE(FuncExportacao::ExecutaExportacao(false, id, pasta()), 1);
        FuncRelatorios::defineVisualizador({});
        QCOMPARE(le(arquivoLog), bytesLog);
        QCOMPARE(ui_->texts(), QStringList{pergunta});
        QCOMPARE(mostrado, QStringLiteral("Log de erros"));

        // Without the Log de erros report the log file is still written and the user is told the
        // report was not found. The log text, without its final CR LF, goes to the clipboard
        // instead.
        db_.exec(QStringLiteral("delete from relatorios where titulo = 'Log de erros'"));
        QFile::remove(arquivoLog);
        ui_->clear();
        ui_->answer(Resposta::Sim);
        QCOMPARE(FuncExportacao::ExecutaExportacao(false, id, pasta()), 1);
        QCOMPARE(le(arquivoLog), bytesLog);
        QCOMPARE(ui_->texts().size(), 2);
        QVERIFY(ui_->texts().at(1).startsWith(
            QStringLiteral("O relatório \"Log de erros\" não foi encontrado!")));
        QCOMPARE(QGuiApplication::clipboard()->text().toUtf8(),
                 QString::fromLatin1(bytesLog).chopped(2).toUtf8());
    }
};

QTEST_MAIN(TestFuncExportacao)
#include "tst_FuncExportacao.moc"
