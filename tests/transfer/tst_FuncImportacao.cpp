#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Decimal.h"
#include "core/data/Database.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"
#include "transfer/DadosConexao.h"
#include "transfer/FuncImportacao.h"
#include "transfer/MesclaImportacao.h"
#include "transfer/OrigemCsv.h"
#include "transfer/OrigemImportacao.h"

#include <QClipboard>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Resposta = UiService::Resposta;

const QString perguntaLog = QStringLiteral("Foram encontrados erros durante a importação e estes erros foram "
                                           "salvos em um log! Gostaria de salvar o log "
                                           "de erro?");
const QString insere = QStringLiteral(
    "insert into destino (id, codigo, nome, valor, dia) values (<ID>, '<CODIGO>', '<nome>', <VALOR>, <DIA>)");

QByteArray le(const QString& arquivo) {
    QFile file(arquivo);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(nenhum)");
}

void grava(const QString& arquivo, const QByteArray& bytes) {
    QFile file(arquivo);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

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

QString arquivoDescritor(int tipo, const QString& arquivo) {
    DadosConexao d;
    d.tipo = tipo;
    d.banco = arquivo;
    return d.texto();
}

// A table's rows as "a|b|c" lines, nulls empty.
QStringList linhas(const ArquivoTabela& tabela) {
    QStringList todas;
    for (int l = 0; l < tabela.linhas(); ++l) {
        QStringList valores;
        for (int c = 0; c < tabela.campos().size(); ++c)
            valores << tabela.valor(l, c).toString();
        todas << valores.join(QLatin1Char('|'));
    }
    return todas;
}

} // namespace

class TestFuncImportacao : public QObject {
    Q_OBJECT

private:
    TestDatabase base_;
    TestDatabase fonte_;
    Database db_;
    ScriptedUiService* ui_ = nullptr;
    QTemporaryDir programa_;
    QTemporaryDir pasta_;

    qint64 definicao(const QString& dados, const QString& origem, const QString& conferencia,
                     const QStringList& tipos, const QStringList& comandos) {
        QVariantList valores{QStringLiteral("Teste"), dados, origem, conferencia};
        for (int i = 0; i < 3; ++i) {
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

    QString origemFirebird() const { return descritor(3, fonte_.embedded()); }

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
        Database origem(QStringLiteral("fonte"));
        origem.open(fonte_.embedded());
        origem.exec(QStringLiteral("create table origem (id integer, codigo varchar(10), nome varchar(40), "
                                   "valor numeric(18,2), dia date)"));
        for (const char* linha :
             {"1, 'C1', 'Ana', 1.5, '2024-02-03'", "2, 'C2', 'O''Brien', 2.25, '2024-02-13'",
              "3, 'C3', 'Carla', 3, '2024-12-31'", "4, 'C4', '0 or 1=1', null, null",
              "5, 'C5', '<NOME>', 5.5, '2024-01-01'"})
            origem.exec(QStringLiteral("insert into origem values (") + QString::fromLatin1(linha) +
                        QLatin1Char(')'));
        origem.close();
        db_.open(base_.embedded());
        Database::setPrincipal(&db_);
        SessaoTeste::abre(db_, programa_.path());
        db_.exec(QStringLiteral("create table destino (id integer primary key, codigo varchar(10) unique, "
                                "nome varchar(40), valor numeric(18,2), dia date)"));
    }

    void init() {
        ui_ = &ScriptedUiService::install();
        db_.exec(QStringLiteral("delete from destino"));
        db_.exec(QStringLiteral("insert into destino values (99, 'C3', 'outro', null, null)"));
        FuncImportacao::PastaOrigem().clear();
    }

    void mergePutsValuesWhereTheyStand_data() {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QVariantList>("conferencia"); // values of the check row's field ID
        QTest::addColumn<QString>("mesclado");
        QTest::addColumn<QString>("ligado");

        const QString p = QStringLiteral("cast(? as varchar(8191) character set utf8)");
        QTest::newRow("any case, every occurrence, institution")
            << "select <id>, <Id> + <IDINSTITUICAO> from t" << QVariantList() << "select 7, 7 + 1 from t"
            << "select " + p + ", " + p + " + " + p + " from t";
        QTest::newRow("check field wins over the source's")
            << "delete from t where id = <ID>" << QVariantList{42} << "delete from t where id = 42"
            << "delete from t where id = " + p;
        QTest::newRow("check without a row: its field is null")
            << "update t set a = <ID>, b = '<ID>'" << QVariantList{QVariant()}
            << "update t set a = NULL, b = ''"
            << "update t set a = " + p + ", b = " + p;
        QTest::newRow("quotes doubled in a literal and a bare place")
            << "insert into t values ('<NOME>', <NOME>)" << QVariantList()
            << "insert into t values ('O''Brien', 'O''Brien')"
            << "insert into t values (" + p + ", " + p + ")";
        QTest::newRow("a bare value cannot rewrite the statement")
            << "delete from t where id = <TEXTO>" << QVariantList() << "delete from t where id = '0 or 1=1'"
            << "delete from t where id = " + p;
        QTest::newRow("date, timestamp and decimal")
            << "values (<DIA>, '<MOMENTO>', <VALOR>)" << QVariantList()
            << "values ('2024-02-03', '2024-02-03 14:05:00', 1234.50)"
            << "values (" + p + ", " + p + ", " + p + ")";
        QTest::newRow("null") << "values (<VAZIO>, '<VAZIO>')" << QVariantList() << "values (NULL, '')"
                              << "values (" + p + ", " + p + ")";
        QTest::newRow("a value holding a token is not read again")
            << "values ('<TOKEN>', <ID>)" << QVariantList() << "values ('<ID>', 7)"
            << "values (" + p + ", " + p + ")";
        QTest::newRow("a token inside a longer literal is merged as text")
            << "where nome like '%<NOME>%' and id = <ID>" << QVariantList()
            << "where nome like '%O''Brien%' and id = 7"
            << "";
        QTest::newRow("unknown names and comparisons stay")
            << "where a<b and c>d and x = <NADA>" << QVariantList() << "where a<b and c>d and x = <NADA>"
            << "where a<b and c>d and x = <NADA>";
    }

    void mergePutsValuesWhereTheyStand() {
        QFETCH(QString, comando);
        QFETCH(QVariantList, conferencia);
        QFETCH(QString, mesclado);
        QFETCH(QString, ligado);
        MesclaImportacao mescla;
        mescla.instituicao(1);
        mescla.origem({"ID", "NOME", "TEXTO", "DIA", "MOMENTO", "VALOR", "VAZIO", "TOKEN"});
        mescla.registro({7, QStringLiteral("O'Brien"), QStringLiteral("0 or 1=1"), QDate(2024, 2, 3),
                         QDateTime(QDate(2024, 2, 3), QTime(14, 5)),
                         Decimal::fromText("1234.50")->toVariant(), QVariant(), QStringLiteral("<ID>")});
        if (!conferencia.isEmpty())
            mescla.conferencia({"ID"}, conferencia.first().isNull() ? QVariantList() : conferencia);
        QCOMPARE(mescla.mescla(comando), mesclado);
        const auto ligada = mescla.liga(comando);
        QCOMPARE(ligada ? ligada->sql : QString(), ligado);
    }

    void runsRouteEachRecord_data() {
        QTest::addColumn<QString>("conferencia");
        QTest::addColumn<QStringList>("tipos");
        QTest::addColumn<QStringList>("comandos");
        QTest::addColumn<int>("contagem");
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QString>("log");

        const QString r1 = QStringLiteral("1|C1|Ana|1.50|2024-02-03");
        const QString r2 = QStringLiteral("2|C2|O'Brien|2.25|2024-02-13");
        const QString r4 = QStringLiteral("4|C4|0 or 1=1||");
        const QString r5 = QStringLiteral("5|C5|<NOME>|5.50|2024-01-01");
        const QString r99 = QStringLiteral("99|C3|outro||");
        QTest::newRow("no check: every insert; record 3 fails, the rest go on")
            << "" << QStringList{"", "", "1"} << QStringList{"", "", insere} << 4
            << QStringList{r1, r2, r4, r5, r99} << "Registro: 3";
        const QString confere =
            QStringLiteral("select id as iddestino from destino where codigo = '<CODIGO>'");
        QTest::newRow("check with rows updates, without rows inserts")
            << confere << QStringList{"1", "", "1"}
            << QStringList{"update destino set nome = '<NOME>' where id = <IDDESTINO>", "", insere} << 5
            << QStringList{r1, r2, r4, r5, "99|C3|Carla||"} << "";
        QTest::newRow("check with rows deletes")
            << confere << QStringList{"", "1", "1"}
            << QStringList{"", "delete from destino where id = <IDDESTINO>", insere} << 5
            << QStringList{r1, r2, r4, r5} << "";
        QTest::newRow("once-only statement with the first record, not counted")
            << "" << QStringList{"0", "", "1"}
            << QStringList{"update destino set nome = 'todos ' || '<NOME>' where id = 99", "", insere} << 4
            << QStringList{r1, r2, r4, r5, "99|C3|todos Ana||"} << "Registro: 3";
        QTest::newRow("no kinds: 1, nothing runs")
            << "" << QStringList{"", "", ""} << QStringList{"", "", insere} << 1 << QStringList{r99} << "";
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
        const qint64 id = definicao(origemFirebird(), QStringLiteral("select * from origem order by id"),
                                    conferencia, tipos, comandos);
        if (!log.isEmpty())
            ui_->answer(Resposta::Nao);
        QCOMPARE(FuncImportacao::ExecutaImportacao(id), contagem);
        QCOMPARE(destino(), linhas);
        QCOMPARE(FuncImportacao::LogImportacao().value(0), log);
        QCOMPARE(ui_->texts(), log.isEmpty() ? QStringList() : QStringList{perguntaLog});
    }

    void theLogIsSavedUnderTheRunsMinute() {
        const qint64 id = definicao(origemFirebird(), QStringLiteral("select * from origem order by id"), {},
                                    {"", "", "1"}, {"", "", insere});
        ui_->answer(Resposta::Sim);
        ui_->choose(pasta_.path());
        const QDateTime antes = QDateTime::currentDateTime();
        QCOMPARE(FuncImportacao::ExecutaImportacao(id), 4);
        const QDateTime depois = QDateTime::currentDateTime();
        QString arquivo = pasta_.filePath(FuncImportacao::NomeLogErros(antes));
        if (!QFile::exists(arquivo))
            arquivo = pasta_.filePath(FuncImportacao::NomeLogErros(depois));
        const QByteArray bytes = le(arquivo);
        QVERIFY2(
            bytes.startsWith("Registro: 3\r\nConsulta:\r\ninsert into destino (id, codigo, nome, valor, dia) "
                             "values (3, 'C3', 'Carla', 3.00, '2024-12-31')\r\nErro:\r\n"),
            bytes.constData());
        QVERIFY(bytes.endsWith("\r\n\r\n"));
        QCOMPARE(FuncImportacao::NomeLogErros(QDateTime(QDate(2024, 2, 3), QTime(14, 5))),
                 QStringLiteral("Erros_importacao_03_02_2024_14_55.txt"));
    }

    void aFailingOnceOnlyStatementEndsTheRun() {
        const qint64 id = definicao(origemFirebird(), QStringLiteral("select * from origem"), {},
                                    {"0", "", "1"}, {"update nada set x = 1", "", insere});
        QVERIFY_THROWS_EXCEPTION(AppError, FuncImportacao::ExecutaImportacao(id));
        QCOMPARE(destino(), QStringList{"99|C3|outro||"});
        QVERIFY(!db_.inTransaction());
    }

    void aSourceThatCannotBeReadStopsTheRun() {
        const qint64 id =
            definicao(descritor(3, {{}, 3050, pasta_.filePath("nada.fdb"), "x", "y"}),
                      QStringLiteral("select 1 from rdb$database"), {}, {"", "", "1"}, {"", "", insere});
        QCOMPARE(FuncImportacao::ExecutaImportacao(id), -1);
        QVERIFY(ui_->texts().value(0).startsWith(
            QStringLiteral("Erro ao ler a base de dados de origem!\r\n\r\n")));
        QCOMPARE(ui_->texts().size(), 1);
    }

    void aTrialLeavesNothingBehind() {
        const QString consulta = QStringLiteral("select * from origem order by id");
        QVERIFY(FuncImportacao::ValidaConsultaImportacao(3, origemFirebird(), consulta, true, insere, {}));
        QCOMPARE(destino(), QStringList{"99|C3|outro||"});
        QCOMPARE(
            QGuiApplication::clipboard()->text(),
            QStringLiteral("insert into destino (id, codigo, nome, valor, dia) values (1, 'C1', 'Ana', 1.50, "
                           "'2024-02-03')"));
        QVERIFY(!FuncImportacao::ValidaConsultaImportacao(3, origemFirebird(), consulta, false,
                                                          QStringLiteral("insert into nada values (1)"), {}));
        QVERIFY(ui_->texts().value(0).startsWith(
            QStringLiteral("Erro ao executar a validação da consulta!\r\n\r\n")));
        QVERIFY(!db_.inTransaction());
        // The trial's check row (ID 99) must not reach a later script.
        QVERIFY(FuncImportacao::ValidaConsultaImportacao(
            3, origemFirebird(), consulta, false, QStringLiteral("select 1 from rdb$database"),
            QStringLiteral("select id from destino where id = 99")));
        const qint64 id =
            definicao(origemFirebird(),
                      QStringLiteral("select id, nome from origem where id <= 3 order by id"), {}, {}, {});
        ui_->choose(pasta_.path());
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
        d.senha = QStringLiteral("se|gredo");
        d.porta = QStringLiteral("1433");
        d.banco = QStringLiteral("C:\\a|b.mdb");
        const QString texto = d.texto();
        QVERIFY(!texto.contains(QStringLiteral("gredo")));
        const DadosConexao lido = FuncImportacao::LeDadosConexao(texto);
        QCOMPARE(QStringList({QString::number(lido.tipo), lido.servidor, lido.usuario, lido.senha, lido.porta,
                              lido.banco}),
                 QStringList({"1", "srv", "sa", "se|gredo", "1433", "C:\\a|b.mdb"}));
    }

    void firebirdOverTheLoopbackServer() {
        TestServer servidor;
        ConnectionSettings c = fonte_.overTcp(servidor.port());
        QString erro;
        FuncImportacao::TestaConexaoOrigem(descritor(6, c, QString::number(servidor.port())), {}, erro);
        QCOMPARE(erro, QString());
        const qint64 id = definicao(descritor(6, c, QString::number(servidor.port())),
                                    QStringLiteral("select * from origem where id in (1, 2) order by id"), {},
                                    {"", "", "1"}, {"", "", insere});
        QCOMPARE(FuncImportacao::ExecutaImportacao(id), 2);
        QCOMPARE(destino().size(), 3);
    }

    void xmlPacketsInEitherEncoding_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray corpo =
            "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"ID\" fieldtype=\"i4\"/>"
            "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"10\"/><FIELD attrname=\"NOME\" "
            "fieldtype=\"string\" "
            "WIDTH=\"40\"/><FIELD attrname=\"VALOR\" fieldtype=\"fixed\" DECIMALS=\"2\" WIDTH=\"18\"/>"
            "<FIELD attrname=\"DIA\" fieldtype=\"date\"/></FIELDS><PARAMS/></METADATA><ROWDATA>"
            "<ROW ID=\"7\" CODIGO=\"X7\" NOME=\"Jo&#227;o\" VALOR=\"1.5\" DIA=\"20240203\"/>"
            "<ROW ID=\"8\" CODIGO=\"X8\" NOME=\"";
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
        const qint64 id = definicao(arquivoDescritor(7, QStringLiteral("C:\\dados\\x.xml")), {}, {},
                                    {"", "", "1"}, {"", "", insere});
        QCOMPARE(FuncImportacao::ExecutaImportacao(id), 2);
        QCOMPARE(destino(), (QStringList{"7|X7|João|1.50|2024-02-03", "8|X8|Lápis||", "99|C3|outro||"}));
        QVERIFY(ui_->messages().isEmpty());
    }

    void aMissingFileAsksForItsFolderOnce() {
        const qint64 id = definicao(arquivoDescritor(7, QStringLiteral("C:\\dados\\y.xml")), {}, {},
                                    {"", "", "1"}, {"", "", insere});
        ui_->choose(pasta_.path());
        QCOMPARE(FuncImportacao::ExecutaImportacao(id), -1);
        QCOMPARE(FuncImportacao::PastaOrigem(), pasta_.path() + QLatin1Char('/'));
        QCOMPARE(ui_->messages().size(), 2);
        QCOMPARE(ui_->messages().at(0).caption, QStringLiteral("Selecione a pasta de origem do arquivo:"));
        QVERIFY(ui_->texts().value(0).startsWith(QStringLiteral("Erro ao ler a base de dados de origem!")));
    }

    void csvFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QStringList>("linhas");
        QTest::newRow("semicolons, quoted separator and line break")
            << QByteArray("id;nome\r\n1;\"a;b\"\r\n2;\"linha\r\num \"\"x\"\"\"\r\n") << ""
            << QStringList{"1|a;b", "2|linha\r\num \"x\""};
        QTest::newRow("commas, empty value, UTF-8")
            << QByteArray("id,nome,obs\n1,Jo\xc3\xa3o,\n2,\"x,y\",z\n")
            << "select nome from dados where id = '2'" << QStringList{"x,y"};
        QTest::newRow("tabs in Windows-1252") << QByteArray("id\tnome\n1\tL\xe1pis\n")
                                              << "select [nome], id from [dados]" << QStringList{"Lápis|1"};
        QTest::newRow("a line longer than the first")
            << QByteArray("id;nome\n1;a;b\n") << "" << QStringList{};
    }

    void csvFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, consulta);
        QFETCH(QStringList, linhas);
        grava(pasta_.filePath("dados.csv"), bytes);
        auto origem = FuncImportacao::AbreOrigem(arquivoDescritor(8, pasta_.filePath("dados.csv")));
        QVERIFY(origem);
        if (linhas.isEmpty()) {
            try {
                origem->le(consulta);
                QFAIL("read");
            } catch (const AppError& erro) {
                QCOMPARE(erro.message(),
                         QStringLiteral("A linha 2 do arquivo tem mais campos (3) que a primeira (2)."));
            }
            return;
        }
        QCOMPARE(::linhas(origem->le(consulta)), linhas);
    }
};

QTEST_MAIN(TestFuncImportacao)
#include "tst_FuncImportacao.moc"
