#include "core/base/AppError.h"
#include "transfer/DadosConexao.h"
#include "transfer/FuncImportacao.h"
#include "transfer/OrigemImportacao.h"

#include <QTemporaryDir>
#include <QtTest>

// The staging database in which the source query of a file source (CSV, dBase, Access) runs: the
// query reads, and nothing else. A definition travels between installations, so its query is outside
// text: it must not write files, nor change the data it reads.
class TestBaseTemporaria : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<OrigemImportacao> origem() {
        DadosConexao d;
        // Connection data of kind 8 whose database is the CSV file; the source is opened through
        // its text form and may be null, which the test checks.
        d.tipo = 8;
        d.banco = pasta_.filePath(QStringLiteral("dados.csv"));
        return FuncImportacao::AbreOrigem(d.texto());
    }
    static QStringList linhas(const ArquivoTabela& tabela) {
        // Each row becomes its values joined by '|', so the first CSV line reads 1|Caneta.
        QStringList lista;
        for (int l = 0; l < tabela.linhas(); ++l) {
            QStringList valores;
            for (int c = 0; c < tabela.campos().size(); ++c)
                valores << tabela.valor(l, c).toString();
            lista << valores.join(QLatin1Char('|'));
        }
        return lista;
    }

private Q_SLOTS:
    void initTestCase() {
        QFile csv(pasta_.filePath(QStringLiteral("dados.csv")));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        // A semicolon-separated file with a header line; the queries read it as the table dados.
        csv.write("id;nome\n1;Caneta\n2;Lápis\n");
    }

    void theSourceQueryOnlyReads_data() {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QStringList>("linhas"); // empty: refused
        // Paths inside the test folder, so any file a refused statement managed to create would
        // show up in the final check.
        const QString pasta = pasta_.path() + QLatin1Char('/');
        QTest::newRow("select") << "select id, nome from dados order by id"
                                << QStringList{"1|Caneta", "2|Lápis"};
        QTest::newRow("recursive")
            << "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3) "
               "select i from n"
            << QStringList{"1", "2", "3"};
        QTest::newRow("subquery and function")
            << "select upper(nome) from dados where id in (select min(id) from dados)"
            << QStringList{"CANETA"};
        QTest::newRow("attach") << "attach database '" + pasta + "evil.db' as e" << QStringList();
        QTest::newRow("vacuum into") << "vacuum into '" + pasta + "copia.db'" << QStringList();
        QTest::newRow("vacuum") << "vacuum" << QStringList();
        QTest::newRow("insert") << "insert into dados values (3, 'x')" << QStringList();
        QTest::newRow("update") << "update dados set nome = 'x'" << QStringList();
        QTest::newRow("delete") << "delete from dados" << QStringList();
        QTest::newRow("create") << "create table x (a)" << QStringList();
        QTest::newRow("create temp") << "create temp table x (a)" << QStringList();
        QTest::newRow("drop") << "drop table dados" << QStringList();
        // If accepted, query_only = 0 and writable_schema = 1 would loosen SQLite's read
        // restrictions.
        QTest::newRow("pragma query_only") << "pragma query_only = 0" << QStringList();
        QTest::newRow("pragma writable_schema") << "pragma writable_schema = 1" << QStringList();
        QTest::newRow("begin") << "begin" << QStringList();
        QTest::newRow("load_extension") << "select load_extension('" + pasta + "x.so')" << QStringList();
    }
    void theSourceQueryOnlyReads() {
        QFETCH(QString, consulta);
        QFETCH(QStringList, linhas);
        auto fonte = origem();
        QVERIFY(fonte);
        try {
            QCOMPARE(this->linhas(fonte->le(consulta)), linhas);
            // A refused statement that returned no rows without throwing would pass the
            // comparison, so this check fails it.
            QVERIFY(!linhas.isEmpty());
        } catch (const AppError& erro) {
            // Only rows expected to be refused may throw. The message must begin with the fixed
            // text; what follows the blank line is free.
            QVERIFY2(linhas.isEmpty(), qPrintable(erro.message()));
            QVERIFY2(erro.message().startsWith(QStringLiteral(
                         "A consulta de origem só pode ler os dados: ela não pode gravar, anexar outro banco "
                         "(ATTACH), copiar o banco (VACUUM) nem mudar as suas opções (PRAGMA).\r\n\r\n")),
                     qPrintable(erro.message()));
        }
        // Runs after both paths, so a refused statement must also have left no file behind.
        QCOMPARE(QDir(pasta_.path()).entryList(QDir::Files), QStringList{QStringLiteral("dados.csv")});
    }

private:
    // One folder for the whole program, holding the CSV that every row reads.
    QTemporaryDir pasta_;
};

QTEST_MAIN(TestBaseTemporaria)
#include "tst_BaseTemporaria.moc"
