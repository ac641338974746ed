/*
 * Tests the four kinds of definition file as zip packages: import, import group, export and export
 * group. A file the program wrote, then altered, must be refused whole, with one message and no
 * database change. Saving over an existing package must leave either a complete new package or the
 * old bytes untouched. initTestCase seeds one row of each kind and its items under module MIREL.
 * tipo() maps a short kind name to its writer, reader, remembered answer and table, so each
 * data-driven test runs the same steps for all four kinds. DM1::Caminho points at a temporary
 * program folder where unpacking leaves files, and cleanup allows only hostil. files to remain
 * there.
 */
#include "core/app/Pacotes.h"
#include "core/base/DM1.h"
#include "core/data/ArquivoTabela.h"
#include "core/data/Database.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"
#include "transfer/ArquivosExportacao.h"
#include "transfer/ArquivosImportacao.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using Resposta = UiService::Resposta;

namespace {

// The four kinds of definition file: how each is written, read, and what its reader says when a file
// does not open.
struct Tipo {
    // Extension of the file inside the package, dot included; it is appended to the names built in
    // escrito and in the save test.
    QString extensao;
    // Opening line of the reader's refusal; the full expected message adds a blank line (\r\n\r\n)
    // and then the reason.
    QString falha;
    // Writer for a row id and a target path; it returns true when the package was written.
    std::function<bool(qint64, const QString&)> grava;
    std::function<bool(const QString&)> le;
    // Points at the reader's remembered answer to the replace question, so a test can set it
    // before a read or a save.
    UiService::Resposta* lembrada;
    QString tabela; // the table of the row written
};

// The map is built once, on the first call. An unknown name yields a default Tipo whose
// std::function members are empty and throw if called.
Tipo tipo(const QString& nome) {
    static const QMap<QString, Tipo> tipos{
        {QStringLiteral("imp"),
         {QStringLiteral(".imp"), QStringLiteral("Houve um erro ao tentar abrir o arquivo de relatório!"),
          ArquivosImportacao::ExportaImportacao, ArquivosImportacao::ImportarImportacao,
          &ArquivosImportacao::RespostaImportacao, QStringLiteral("importacoes")}},
        {QStringLiteral("gim"),
         {QStringLiteral(".gim"),
          QStringLiteral("Houve um erro ao tentar abrir o arquivo de grupo de importações!"),
          ArquivosImportacao::ExportaGrupo, ArquivosImportacao::ImportarGrupo,
          &ArquivosImportacao::RespostaGrupo, QStringLiteral("grupo_importacao")}},
        {QStringLiteral("exp"),
         {QStringLiteral(".exp"), QStringLiteral("Houve um erro ao tentar abrir o arquivo de relatório!"),
          ArquivosExportacao::ExportaExportacao, ArquivosExportacao::ImportarExportacao,
          &ArquivosExportacao::RespostaExportacao, QStringLiteral("exportacoes")}},
        {QStringLiteral("gex"),
         {QStringLiteral(".gex"),
          QStringLiteral("Houve um erro ao tentar abrir o arquivo de grupo de exportação!"),
          ArquivosExportacao::ExportaGrupo, ArquivosExportacao::ImportarGrupo,
          &ArquivosExportacao::RespostaGrupo, QStringLiteral("grupo_exportacao")}}};
    return tipos.value(nome);
}

} // namespace

// The packages in which definitions and groups travel: a file is checked whole before anything of it is
// written, and a package is replaced only by a whole new one.
class TestPacoteTabela : public QObject {
    Q_OBJECT

private:
    QString pasta(const QString& nome) const { return pasta_.filePath(nome); }

    // Every definition, group, source and item, to compare before and after.
    QStringList tudo() {
        QStringList linhas;
        for (const char* tabela : {"importacoes", "grupo_importacao", "itens_grupo_importacao", "exportacoes",
                                   "itens_exportacao", "grupo_exportacao", "itens_grupo_exportacao"}) {
            // Ordering by id makes two snapshots of the same data compare equal line by line. Each
            // line holds the table name and every column, joined with '|'.
            QSqlQuery q = db_.exec(QStringLiteral("select * from %1 order by id").arg(QLatin1String(tabela)));
            while (q.next()) {
                QStringList valores{QLatin1String(tabela)};
                for (int c = 0; c < q.record().count(); ++c)
                    valores << q.value(c).toString();
                linhas << valores.join(QLatin1Char('|'));
            }
        }
        return linhas;
    }

    qint64 id(const QString& nome) const { return ids_.value(nome); }

    // The XML of the file the program writes for that kind, read out of its package.
    QString escrito(const QString& nome) {
        const Tipo t = tipo(nome);
        const QString arquivo = pasta(QStringLiteral("escrito_") + nome + t.extensao);
        // Drops any package left by an earlier call, so the write does not meet an existing
        // package.
        QFile::remove(Pacotes::NomePacote(arquivo));
        // An empty result tells the caller the write failed, which aHostileFileChangesNothing
        // checks before altering the text.
        if (!t.grava(id(nome), arquivo))
            return {};
        QByteArray bytes;
        // Unpacking also leaves a copy named dentro under DM1::Caminho. Removing it keeps
        // cleanup's check, that only hostil. files stay there, true.
        const QString dentro = Pacotes::DescompactaParaLeitura(Pacotes::NomePacote(arquivo), bytes);
        QFile::remove(DM1::Caminho + dentro);
        return QString::fromUtf8(bytes);
    }

    // The text packed as the kind's file.
    QString empacota(const QString& nome, const QString& xml) {
        // Named hostil.<kind>, so cleanup accepts the copy a refused read leaves in the program
        // folder.
        const QString arquivo = pasta(QStringLiteral("hostil.") + nome);
        QFile file(arquivo);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(xml.toUtf8());
        file.close();
        const QString pacote = Pacotes::NomePacote(arquivo);
        // Empty when packing fails, which the callers verify before reading.
        return Pacotes::CompactaArquivo(arquivo, pacote, true) ? pacote : QString();
    }

    // Empty when the file does not open, so a missing package compares as empty bytes.
    static QByteArray conteudo(const QString& arquivo) {
        QFile file(arquivo);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase() {
        db_.open(base_.embedded());
        Database::setPrincipal(&db_);
        // Module and program path are set before any row is read or written, so the writers and
        // readers see MIREL and unpack into the temporary folder. The trailing '/' is needed
        // because paths are built as Caminho + name.
        DM1::Modulo = QStringLiteral("MIREL");
        DM1::Caminho = programa_.path() + QLatin1Char('/');
        ui_ = &ScriptedUiService::install();
        ids_[QStringLiteral("imp")] =
            db_.scalar(QStringLiteral("insert into importacoes (modulo, descricao, dadosconexao, sqlorigem, "
                                      "idtipoinsersao, sqlinsersao) values ('MIREL', 'Imp', '7|||||x.xml', "
                                      "'select 1', 1, 'insert into t values (<ID>)') returning id"))
                .toLongLong();
        ids_[QStringLiteral("gim")] =
            db_.scalar(QStringLiteral("insert into grupo_importacao (descricao, modulo) values ('GImp', "
                                      "'MIREL') returning id"))
                .toLongLong();
        db_.exec(QStringLiteral(
                     "insert into itens_grupo_importacao (idgrupo, idimportacao, ordem) values (?, ?, 1)"),
                 {id(QStringLiteral("gim")), id(QStringLiteral("imp"))});
        ids_[QStringLiteral("exp")] =
            db_.scalar(
                   QStringLiteral("insert into exportacoes (modulo, descricao, idtipoarquivo, nomearquivo, "
                                  "separador) values ('MIREL', 'Exp', 2, 'exp', ';') returning id"))
                .toLongLong();
        // Two sources, Fonte 1 and Fonte 2, so the export file carries more than one source row.
        for (int ordem = 1; ordem <= 2; ++ordem)
            db_.exec(
                QStringLiteral("insert into itens_exportacao (idexportacao, ordem, descricao, sql, nulos) "
                               "values (?, ?, ?, 'select 1 from rdb$database', 0)"),
                {id(QStringLiteral("exp")), ordem, QStringLiteral("Fonte %1").arg(ordem)});
        ids_[QStringLiteral("gex")] =
            db_.scalar(QStringLiteral("insert into grupo_exportacao (descricao, modulo) values ('GExp', "
                                      "'MIREL') returning id"))
                .toLongLong();
        db_.exec(QStringLiteral("insert into itens_grupo_exportacao (idgrupo, idexportacao) values (?, ?)"),
                 {id(QStringLiteral("gex")), id(QStringLiteral("exp"))});
    }
    // Each test and data row starts from an empty scripted UI.
    void init() { ui_->clear(); }
    void cleanup() {
        ui_->clear();
        // A file refused stays where it was unpacked, as any file that does not open; nothing else does.
        for (const QString& nome : QDir(programa_.path()).entryList(QDir::Files))
            QVERIFY2(nome.startsWith(QStringLiteral("hostil.")), qPrintable(nome));
        // Everything is removed so the next data row starts from an empty program folder.
        for (const QString& nome : QDir(programa_.path()).entryList(QDir::Files))
            QFile::remove(programa_.filePath(nome));
    }

    // A file the program wrote, changed by hand: refused whole with the reader's message and the reason,
    // before any question, and nothing in the database changes (a user who would answer Yes to every
    // replacement stands by).
    void aHostileFileChangesNothing_data() {
        // Each row names a kind, a regular expression and its replacement for the written XML, and
        // the reason the reader must give for refusing the result.
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("para");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("imp statement in clear")
            << "imp"
            << "SQLInsersao=\"[^\"]*\""
            << "SQLInsersao=\"delete from t\""
            << "O campo \"SQLInsersao\" da linha 1 não traz um valor em base64 válido.";
        // This row and the next keep a base64-looking value that is cut short or lacks its
        // padding, and the reader must still reject it.
        QTest::newRow("imp base64 cut short")
            << "imp"
            << "SQLOrigem=\"[^\"]*\""
            << "SQLOrigem=\"YWJjZA=\""
            << "O campo \"SQLOrigem\" da linha 1 não traz um valor em base64 válido.";
        QTest::newRow("imp base64 without padding")
            << "imp"
            << "SQLOrigem=\"[^\"]*\""
            << "SQLOrigem=\"YWJjZA\""
            << "O campo \"SQLOrigem\" da linha 1 não traz um valor em base64 válido.";
        QTest::newRow("imp no row") << "imp"
                                    << "<ROW [^>]*/>"
                                    << ""
                                    << "O arquivo não traz nenhuma importação de dados.";
        // \\1\\1 writes the captured ROW twice, giving a file with two rows of the same kind.
        QTest::newRow("imp two rows") << "imp"
                                      << "(<ROW [^>]*/>)"
                                      << "\\1\\1"
                                      << "O arquivo traz 2 importações de dados; um arquivo de importação "
                                         "traz uma só.";
        QTest::newRow("gim statement in clear")
            << "gim"
            << "(<ROW Tipo=\"1\"[^>]*SQLOrigem=\")[^\"]*\""
            << "\\1select 1\""
            << "O campo \"SQLOrigem\" da linha 2 não traz um valor em base64 válido.";
        QTest::newRow("gim no group") << "gim"
                                      << "<ROW Tipo=\"0\"[^>]*/>"
                                      << ""
                                      << "O arquivo não traz o grupo de importações.";
        QTest::newRow("gim two groups") << "gim"
                                        << "(<ROW Tipo=\"0\"[^>]*/>)"
                                        << "\\1\\1"
                                        << "O arquivo traz 2 grupos de importações; um arquivo de grupo traz "
                                           "um só.";
        QTest::newRow("exp source in clear")
            << "exp"
            << "(<ROW Tipo=\"1\"[^>]*SQL=\")[^\"]*\""
            << "\\1select 1\""
            << "O campo \"SQL\" da linha 2 não traz um valor em base64 válido.";
        QTest::newRow("exp no export") << "exp"
                                       << "<ROW Tipo=\"0\"[^>]*/>"
                                       << ""
                                       << "O arquivo não traz a exportação de dados.";
        QTest::newRow("exp two exports") << "exp"
                                         << "(<ROW Tipo=\"0\"[^>]*/>)"
                                         << "\\1\\1"
                                         << "O arquivo traz mais de uma exportação de dados.";
        // \\K drops from the match everything before it, so only the digits after it become 999,
        // an id that no row in the file carries.
        QTest::newRow("gex source of an export not in the file")
            << "gex"
            << "<ROW Tipo=\"1\" ID=\"\\d+\" IDExportacao=\"\\K\\d+"
            << "999"
            << "A fonte \"Fonte 1\" (linha 2) é de uma exportação que o arquivo não traz.";
        QTest::newRow("gex item of an export not in the file")
            << "gex"
            << "<ROW Tipo=\"3\"[^>]*IDTipoArquivo=\"\\K\\d+"
            << "999"
            << "O item da linha 5 aponta uma exportação que o arquivo não traz.";
        QTest::newRow("gex item of another group")
            << "gex"
            << "<ROW Tipo=\"3\"[^>]*Ordem=\"\\K\\d+"
            << "999"
            << "O item da linha 5 é de um grupo que o arquivo não traz.";
        QTest::newRow("gex no group") << "gex"
                                      << "<ROW Tipo=\"2\"[^>]*/>"
                                      << ""
                                      << "O arquivo não traz o grupo de exportações.";
        QTest::newRow("gex export twice") << "gex"
                                          << "(<ROW Tipo=\"0\"[^>]*/>)"
                                          << "\\1\\1"
                                          << "A exportação da linha 1 tem o mesmo ID de outra do arquivo.";
        QTest::newRow("gex source in clear")
            << "gex"
            << "(<ROW Tipo=\"1\"[^>]*SQL=\")[^\"]*\""
            << "\\1select 1\""
            << "O campo \"SQL\" da linha 2 não traz um valor em base64 válido.";
    }
    void aHostileFileChangesNothing() {
        QFETCH(QString, tipo);
        QFETCH(QString, de);
        QFETCH(QString, para);
        QFETCH(QString, motivo);
        // Starts from the program's own output, so the one substitution is the only difference.
        const QString bom = escrito(tipo);
        QVERIFY(!bom.isEmpty());
        QString xml = bom;
        xml.replace(QRegularExpression(de), para);
        // Fails when a pattern no longer matches, since an unchanged file would otherwise read
        // successfully and hide the case.
        QVERIFY2(xml != bom, "the file was not changed");
        const QString pacote = empacota(tipo, xml);
        QVERIFY(!pacote.isEmpty());
        const QStringList antes = tudo();
        // Four Sim answers stand ready for any replacement question. Because texts() must then
        // hold only the refusal, no question was asked at all.
        for (int i = 0; i < 4; ++i)
            ui_->answer(Resposta::Sim);
        QVERIFY(!::tipo(tipo).le(pacote));
        QCOMPARE(ui_->texts(), QStringList{::tipo(tipo).falha + QStringLiteral("\r\n\r\n") + motivo});
        // The equal snapshot shows that nothing was written before the check failed.
        QCOMPARE(tudo(), antes);
        // The file as written reads back.
        ui_->clear();
        *::tipo(tipo).lembrada = Resposta::SimParaTodos;
        for (int i = 0; i < 4; ++i)
            ui_->answer(Resposta::Sim);
        QVERIFY(::tipo(tipo).le(empacota(tipo, bom)));
    }

    // The package itself chosen in the save dialog (X.zip, which the dialog's filter offers) is replaced
    // by a whole new one holding X with the kind's extension; a save that fails leaves it as it was.
    void aPackageIsReplacedOnlyWhenTheNewOneIsWhole_data() {
        QTest::addColumn<QString>("tipo");
        // One row per kind, and each runs the same save-over sequence.
        for (const char* t : {"imp", "gim", "exp", "gex"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void aPackageIsReplacedOnlyWhenTheNewOneIsWhole() {
        QFETCH(QString, tipo);
        const Tipo t = ::tipo(tipo);
        const QString pacote = pasta(QStringLiteral("Salvo_") + tipo + QStringLiteral(".zip"));
        QFile::remove(pacote);
        // Saving under the kind's own extension creates Salvo_<kind>.zip. The next save, given the
        // zip path itself, must find that package and ask before replacing it.
        QVERIFY(t.grava(id(tipo), pasta(QStringLiteral("Salvo_") + tipo + t.extensao)));

        *t.lembrada = Resposta::Nao;
        ui_->answer(Resposta::Sim);
        QVERIFY(t.grava(id(tipo), pacote));
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Substituir o arquivo existente?")});
        // Inside the zip, the file is named after the zip with the kind's extension; for example,
        // Salvo_imp.zip holds Salvo_imp.imp.
        QCOMPARE(Pacotes::PrimeiroArquivoZip(pacote), QStringLiteral("Salvo_") + tipo + t.extensao);
        QByteArray bytes;
        QVERIFY(!Pacotes::DescompactaParaLeitura(pacote, bytes).isEmpty());
        // Removes the unpacked copy, so cleanup finds no stray file in the program folder.
        QFile::remove(DM1::Caminho + QStringLiteral("Salvo_") + tipo + t.extensao);
        QVERIFY(ArquivoTabela::leBytes(bytes).linhas() > 0);
        // Only the zip remains in the save folder, with no loose file bearing the kind's extension
        // beside it.
        QCOMPARE(QDir(pasta_.path()).entryList({QStringLiteral("Salvo_") + tipo + QStringLiteral("*")}),
                 QStringList{QStringLiteral("Salvo_") + tipo + QStringLiteral(".zip")});

        // A description XML cannot hold makes the save fail halfway.
        const QByteArray antes = conteudo(pacote);
        // ascii_char(1) is a control character that XML cannot hold, so the writer fails partway
        // through the save.
        db_.exec(
            QStringLiteral("update %1 set descricao = descricao || ascii_char(1) where id = ?").arg(t.tabela),
            {id(tipo)});
        ui_->clear();
        ui_->answer(Resposta::Sim);
        const bool gravou = t.grava(id(tipo), pacote);
        // The description is restored before any QVERIFY, because a failed check returns at once
        // and would leave the row broken for the next kinds.
        db_.exec(
            QStringLiteral("update %1 set descricao = replace(descricao, ascii_char(1), '') where id = ?")
                .arg(t.tabela),
            {id(tipo)});
        QVERIFY(!gravou);
        // The old package bytes, read before the failed save, must be unchanged.
        QCOMPARE(conteudo(pacote), antes);
        QCOMPARE(QDir(pasta_.path()).entryList({QStringLiteral("Salvo_") + tipo + QStringLiteral("*")}),
                 QStringList{QStringLiteral("Salvo_") + tipo + QStringLiteral(".zip")});
    }

private:
    TestDatabase base_;
    Database db_{QStringLiteral("pacotes")};
    QTemporaryDir programa_;
    QTemporaryDir pasta_;
    ScriptedUiService* ui_ = nullptr;
    // Row id of each kind's seeded definition or group, keyed by the tipo() names.
    QMap<QString, qint64> ids_;
};

QTEST_MAIN(TestPacoteTabela)
#include "tst_PacoteTabela.moc"
