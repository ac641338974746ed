/*
 * Tests how ArquivosExportacao writes and reads export definitions and groups between two fresh
 * databases, origem_ and destino_. ScriptedUiService supplies the queued answers and records the
 * texts shown. The functions under test take no database, so usa() picks the database each call
 * works on. The slots run in declaration order and share state: later tests depend on the exports,
 * the Mensal group and the packages in pasta_ left by earlier ones. retrato and itens turn rows
 * into text that names masters and exports by description, so two databases can be compared
 * although their ids differ.
 */
#include "core/app/Pacotes.h"
#include "core/base/DM1.h"
#include "core/base/Win1252.h"
#include "core/data/ArquivoTabela.h"
#include "core/data/Database.h"
#include "core/data/GravadorTabela.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"
#include "transfer/ArquivosExportacao.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using Resposta = UiService::Resposta;

namespace {

// The group reader's expected question for an export whose description already exists in the
// destination.
QString perguntaExportacao(const QString& descricao) {
    return QStringLiteral("ATENÇÃO: já existe uma exportação de dados com a descrição (") + descricao +
           QStringLiteral(")!\r\n\r\nSubstituir a exportação existente?");
}

// The group reader's expected question for a group whose description already exists.
QString perguntaGrupo(const QString& descricao) {
    return QStringLiteral("ATENÇÃO: já existe um grupo de exportação com a descrição (") + descricao +
           QStringLiteral(")!\r\n\r\nSubstituir o grupo existente?");
}

} // namespace

// Export definitions and export groups carried between installations in packages: written from one
// database and read into another, with the reader's questions and what each answer keeps.
class TestArquivosExportacao : public QObject {
    Q_OBJECT

private:
    // Only a pointer is kept, so the Database must outlive the calls that use it; the members
    // below do.
    static void usa(Database& db) { Database::setPrincipal(&db); }

    static qint64 exportacao(Database& db, const QString& descricao, int tipo, const QString& nome,
                             const QString& separador) {
        // An empty separator is stored as NULL, and the new id comes back through RETURNING.
        return db
            .scalar(QStringLiteral("insert into exportacoes (modulo, descricao, idtipoarquivo, nomearquivo, "
                                   "separador) values ('MIREL', ?, ?, ?, ?) returning id"),
                    {descricao, tipo, nome, separador.isEmpty() ? QVariant() : QVariant(separador)})
            .toLongLong();
    }
    static qint64 fonte(Database& db, qint64 exportacao, int ordem, const QString& descricao,
                        const QString& sql, int nulos, qint64 mestre = 0, const QString& relacao = {}) {
        // A master of 0 and an empty relation are stored as NULL, so a source without a master has
        // an empty idmestre.
        return db
            .scalar(
                QStringLiteral("insert into itens_exportacao (idexportacao, ordem, descricao, sql, nulos, "
                               "idmestre, relacaomestre) values (?, ?, ?, ?, ?, ?, ?) returning id"),
                {exportacao, ordem, descricao, sql, nulos, mestre > 0 ? QVariant(mestre) : QVariant(),
                 relacao.isEmpty() ? QVariant() : QVariant(relacao)})
            .toLongLong();
    }
    static qint64 grupo(Database& db, const QString& descricao, const QList<qint64>& exportacoes) {
        const qint64 id =
            db.scalar(QStringLiteral("insert into grupo_exportacao (descricao, modulo) values (?, "
                                     "'MIREL') returning id"),
                      {descricao})
                .toLongLong();
        // Each listed id becomes one item, duplicates included, so {a, b, a} gives three rows.
        for (const qint64 e : exportacoes)
            db.exec(
                QStringLiteral("insert into itens_grupo_exportacao (idgrupo, idexportacao) values (?, ?)"),
                {id, e});
        return id;
    }
    // The export of that description and its sources as text, the master named by its description.
    static QStringList retrato(Database& db, const QString& descricao) {
        QSqlQuery e = db.exec(QStringLiteral("select id, idtipoarquivo, nomearquivo, separador, modulo from "
                                             "exportacoes where descricao = ?"),
                              {descricao});
        // A missing export gives the single line (ausente), so comparisons still work without a
        // row.
        if (!e.next())
            return {QStringLiteral("(ausente)")};
        QStringList linhas{descricao + QLatin1Char('|') + e.value(1).toString() + QLatin1Char('|') +
                           e.value(2).toString() + QLatin1Char('|') + e.value(3).toString() +
                           QLatin1Char('|') + e.value(4).toString()};
        QSqlQuery f = db.exec(
            QStringLiteral(
                "select i.ordem, i.descricao, i.nulos, i.relacaomestre, i.idmestre, m.descricao, i.sql "
                "from itens_exportacao i left join itens_exportacao m on m.id = i.idmestre where "
                "i.idexportacao = ? order by i.ordem"),
            {e.value(0)});
        while (f.next())
            linhas << QStringList{f.value(0).toString(),
                                  f.value(1).toString(),
                                  f.value(2).toString(),
                                  f.value(3).toString(),
                                  f.value(4).isNull() ? QStringLiteral("-") : f.value(5).toString(),
                                  f.value(6).toString()}
                          .join(QLatin1Char('|'));
        return linhas;
    }
    static QStringList itens(Database& db, const QString& grupo) {
        // Sorted by export description with duplicates kept, so a group listing A twice yields A,
        // A, B.
        QSqlQuery q =
            db.exec(QStringLiteral("select e.descricao from itens_grupo_exportacao i join "
                                   "grupo_exportacao g on g.id = i.idgrupo join exportacoes e on e.id "
                                   "= i.idexportacao where g.descricao = ? order by e.descricao"),
                    {grupo});
        QStringList lista;
        while (q.next())
            lista << q.value(0).toString();
        return lista;
    }
    QString pasta(const QString& nome) const { return pasta_.filePath(nome); }
    // A group file made by hand (rows of Tipo, ID, IDExportacao, Ordem, Descricao, IDTipoArquivo,
    // NomeArquivo, Separador, Nulos, SQL), packed.
    QString pacoteGrupo(const QString& nome, const QList<QVariantList>& linhas) {
        using T = CampoTabela::Tipo;
        // The fields follow the column order of the rows the caller passes. The result is empty
        // when packing fails, which callers check with isEmpty.
        const QString arquivo = pasta(nome + QStringLiteral(".gex"));
        GravadorTabela gravador(arquivo, {{QStringLiteral("Tipo"), T::Inteiro32, 0, 0, true},
                                          {QStringLiteral("ID"), T::Inteiro32, 0, 0, true},
                                          {QStringLiteral("IDExportacao"), T::Inteiro32, 0, 0, true},
                                          {QStringLiteral("Ordem"), T::Inteiro32},
                                          {QStringLiteral("Descricao"), T::Texto, 100},
                                          {QStringLiteral("IDTipoArquivo"), T::Inteiro32},
                                          {QStringLiteral("NomeArquivo"), T::Texto, 255},
                                          {QStringLiteral("Separador"), T::Texto, 1},
                                          {QStringLiteral("Nulos"), T::Inteiro32},
                                          {QStringLiteral("SQL"), T::Blob}});
        for (const QVariantList& linha : linhas)
            gravador.adiciona(linha);
        gravador.fecha();
        const QString pacote = Pacotes::NomePacote(arquivo);
        if (!Pacotes::CompactaArquivo(arquivo, pacote, true))
            return {};
        return pacote;
    }
    // SQL in these files is held as Windows-1252 bytes, so hand-made rows encode their text the
    // same way. A 'ç' then reads back as the same character.
    static QByteArray sql(const char* texto) { return Win1252::fromUnicode(QString::fromUtf8(texto)); }

private Q_SLOTS:
    // Both databases are opened once for the whole program. DM1::Caminho is the program folder,
    // where readers unpack packages.
    void initTestCase() {
        origem_.open(origemBase_.embedded());
        destino_.open(destinoBase_.embedded());
        DM1::Modulo = QStringLiteral("MIREL");
        DM1::Caminho = programa_.path() + QLatin1Char('/');
        ui_ = &ScriptedUiService::install();
    }
    // Clears queued answers and recorded texts, so each test starts with none.
    void init() { ui_->clear(); }
    void cleanup() {
        // Every queued answer must have been used by the end of the test.
        QCOMPARE(ui_->pending(), 0);
        // What a reader unpacks into the program folder goes when it is read.
        QCOMPARE(QDir(programa_.path()).entryList(QDir::Files), QStringList());
    }

    // Three sources, the third a detail of the first, rebuilt in another database by description; read
    // again over it, No changes nothing and Yes replaces every source, keeping the export's id.
    void anExportTravelsWhole() {
        usa(origem_);
        // An apostrophe and accented letters in the description test SQL quoting and the text
        // encoding on the way through the file.
        const qint64 id = exportacao(origem_, QStringLiteral("Notas d'água"), 2, QStringLiteral("notas"),
                                     QStringLiteral(";"));
        const qint64 mestre = fonte(origem_, id, 1, QStringLiteral("Mestre"),
                                    QStringLiteral("select id, nome\r\nfrom itens where nome <> 'ç'"), 1);
        fonte(origem_, id, 2, QStringLiteral("Outra"), QStringLiteral("select 1 from rdb$database"), 0);
        // The third source is a detail of the first: it carries the master's id and the relation
        // IDNOTA=ID.
        fonte(origem_, id, 3, QStringLiteral("Detalhe d'água"),
              QStringLiteral("select * from itens_nota where idnota = <ID>"), 2, mestre,
              QStringLiteral("IDNOTA=ID"));
        const QString arquivo = pasta(QStringLiteral("Notas d'água.exp"));
        QVERIFY(ArquivosExportacao::ExportaExportacao(id, arquivo));
        // The written table file is packed into the .zip of the same name and removed, so only the
        // package remains.
        QVERIFY(!QFile::exists(arquivo));
        const QString pacote = pasta(QStringLiteral("Notas d'água.zip"));
        QVERIFY(QFile::exists(pacote));
        const QStringList esperado = retrato(origem_, QStringLiteral("Notas d'água"));
        // Four lines: the header plus three sources.
        QCOMPARE(esperado.size(), 4);
        QCOMPARE(esperado.at(3),
                 QStringLiteral("3|Detalhe d'água|2|IDNOTA=ID|Mestre|select * from itens_nota "
                                "where idnota = <ID>"));

        usa(destino_);
        // The first read into a destination without this description asks nothing.
        QVERIFY(ArquivosExportacao::ImportarExportacao(pacote));
        QCOMPARE(retrato(destino_, QStringLiteral("Notas d'água")), esperado);
        QCOMPARE(ui_->texts(), QStringList());

        // Kept to check that a Yes replaces the export in place instead of making a new row.
        const QVariant idDestino =
            destino_.scalar(QStringLiteral("select id from exportacoes where descricao = 'Notas d''água'"));
        // The destination is changed so that the effect of No and of Yes can each be seen.
        destino_.exec(QStringLiteral("update exportacoes set nomearquivo = 'outro', idtipoarquivo = 1"));
        destino_.exec(QStringLiteral("delete from itens_exportacao where descricao = 'Outra'"));
        const QStringList alterado = retrato(destino_, QStringLiteral("Notas d'água"));
        ui_->answer(Resposta::Nao);
        // No makes the read return false and leaves the changed rows as they were.
        QVERIFY(!ArquivosExportacao::ImportarExportacao(pacote));
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral(
                                   "ATENÇÃO: já existe uma exportação de dados com esta mesma descrição "
                                   "(Notas d'água)!\r\n\r\nSubstituir a exportação existente?")});
        QCOMPARE(ui_->lastMessage().buttons, UiService::Botoes::SimNaoTodos);
        QCOMPARE(retrato(destino_, QStringLiteral("Notas d'água")), alterado);

        ui_->answer(Resposta::Sim);
        QVERIFY(ArquivosExportacao::ImportarExportacao(pacote));
        // Yes restores the file's content, including the deleted source, under the same id
        // (checked next).
        QCOMPARE(retrato(destino_, QStringLiteral("Notas d'água")), esperado);
        QCOMPARE(
            destino_.scalar(QStringLiteral("select id from exportacoes where descricao = 'Notas d''água'")),
            idDestino);
    }

    // "All" to the writer's question replaces packages without asking until a file is read.
    void theWritersAllLastsUntilAFileIsRead() {
        usa(origem_);
        // The export comes from anExportTravelsWhole, which ran earlier.
        const qint64 id =
            origem_.scalar(QStringLiteral("select id from exportacoes where descricao = 'Notas d''água'"))
                .toLongLong();
        const QString arquivo = pasta(QStringLiteral("Todas.exp"));
        // The first write creates Todas.zip, so no question is asked.
        QVERIFY(ArquivosExportacao::ExportaExportacao(id, arquivo));
        // The second write finds the package and asks; SimParaTodos lets the third replace it
        // silently, so only one question is recorded.
        ui_->answer(Resposta::SimParaTodos);
        QVERIFY(ArquivosExportacao::ExportaExportacao(id, arquivo));
        QVERIFY(ArquivosExportacao::ExportaExportacao(id, arquivo));
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Substituir o arquivo existente?")});

        usa(destino_);
        // The destination already holds Notas d'água, so the reader asks, and No refuses the read.
        ui_->answer(Resposta::Nao);
        QVERIFY(!ArquivosExportacao::ImportarExportacao(pasta(QStringLiteral("Todas.zip"))));
        usa(origem_);
        ui_->clear();
        ui_->answer(Resposta::Nao);
        // After a file has been read, writing asks again; No keeps the package and the call
        // returns false.
        QVERIFY(!ArquivosExportacao::ExportaExportacao(id, arquivo));
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Substituir o arquivo existente?")});
    }

    // Two exports, one listed twice: the file holds each export once and both items; all of it comes
    // back in another database.
    void aGroupTravelsWhole() {
        usa(origem_);
        const qint64 a =
            exportacao(origem_, QStringLiteral("A"), 2, QStringLiteral("a"), QStringLiteral(";"));
        const qint64 m =
            fonte(origem_, a, 1, QStringLiteral("M"), QStringLiteral("select 1 as id from rdb$database"), 0);
        fonte(origem_, a, 2, QStringLiteral("D"), QStringLiteral("select 1 as id from rdb$database"), 1, m,
              QStringLiteral("ID=ID"));
        // An empty separator, so B's separator is stored as NULL.
        const qint64 b = exportacao(origem_, QStringLiteral("B"), 0, QStringLiteral("b"), QString());
        fonte(origem_, b, 1, QStringLiteral("Única"), QStringLiteral("select 2 from rdb$database"), 2);
        // A is listed twice to check that the file holds each export once but every item.
        const qint64 g = grupo(origem_, QStringLiteral("Mensal"), {a, b, a});
        QVERIFY(ArquivosExportacao::ExportaGrupo(g, pasta(QStringLiteral("Mensal.gex"))));
        const QString pacote = pasta(QStringLiteral("Mensal.zip"));

        // Unpacks into DM1::Caminho and returns the inner file name. The file is removed after
        // reading so that cleanup finds the folder empty.
        const QString dentro = Pacotes::DescompactaArquivo(pacote, false);
        QCOMPARE(dentro, QStringLiteral("Mensal.gex"));
        const ArquivoTabela tabela = ArquivoTabela::le(DM1::Caminho + dentro);
        QFile::remove(DM1::Caminho + dentro);
        QStringList tipos;
        for (int l = 0; l < tabela.linhas(); ++l)
            tipos << tabela.valor(l, QStringLiteral("Tipo")).toString();
        // Two export rows (0), three source rows (1), one group row (2) and three item rows (3),
        // in that order.
        QCOMPARE(tipos, (QStringList{"0", "0", "1", "1", "1", "2", "3", "3", "3"}));
        QCOMPARE(
            tabela.localiza({QStringLiteral("Tipo"), QStringLiteral("IDTipoArquivo")}, {qint64(3), a}).size(),
            2);

        usa(destino_);
        // The destination has no A, B or Mensal yet, so the group is read without questions.
        QVERIFY(ArquivosExportacao::ImportarGrupo(pacote));
        QCOMPARE(ui_->texts(), QStringList());
        for (const QString& e : {QStringLiteral("A"), QStringLiteral("B")})
            QCOMPARE(retrato(destino_, e), retrato(origem_, e));
        QCOMPARE(itens(destino_, QStringLiteral("Mensal")), (QStringList{"A", "A", "B"}));
    }

    // Over the exports and group read before (each changed since): which questions come, and what each
    // answer keeps. The group question is asked even after All, or the start-up intake's preset All.
    void theGroupReadersQuestions_data() {
        // Each row gives whether the All answer is preset, the queued answers, the expected
        // questions in order, the read's result, and which of A, B and the group ended up
        // replaced.
        QTest::addColumn<bool>("preset");
        QTest::addColumn<QList<int>>("respostas");
        QTest::addColumn<QStringList>("perguntas");
        QTest::addColumn<bool>("lido");
        QTest::addColumn<QString>("substituidos"); // of A, B and the group's items (G)
        // Answers are kept as int in the data table and turned back with Resposta(r).
        const int sim = int(Resposta::Sim), nao = int(Resposta::Nao), todos = int(Resposta::SimParaTodos);
        QTest::newRow("no at the second export")
            << false << QList<int>{sim, nao} << QStringList{"A", "B"} << false << "A";
        QTest::newRow("all still asks the group")
            << false << QList<int>{todos, nao} << QStringList{"A", "G"} << false << "AB";
        QTest::newRow("no to the group")
            << false << QList<int>{sim, sim, nao} << QStringList{"A", "B", "G"} << false << "AB";
        // The preset All skips both export questions; the one queued Sim answers the group
        // question and everything is replaced.
        QTest::newRow("preset all") << true << QList<int>{sim} << QStringList{"G"} << true << "ABG";
    }
    void theGroupReadersQuestions() {
        QFETCH(bool, preset);
        QFETCH(QList<int>, respostas);
        QFETCH(QStringList, perguntas);
        QFETCH(bool, lido);
        QFETCH(QString, substituidos);
        usa(destino_);
        // Each row first makes A and B differ from the origin and drops B's item, so every
        // replacement shows in retrato or itens.
        destino_.exec(
            QStringLiteral("update exportacoes set nomearquivo = 'mudado' where descricao in ('A', 'B')"));
        destino_.exec(
            QStringLiteral("delete from itens_grupo_exportacao where idexportacao = (select id from "
                           "exportacoes where descricao = 'B')"));
        for (const int r : respostas)
            ui_->answer(Resposta(r));
        if (preset)
            ArquivosExportacao::RespostaGrupo = Resposta::SimParaTodos;
        QCOMPARE(ArquivosExportacao::ImportarGrupo(pasta(QStringLiteral("Mensal.zip"))), lido);
        QStringList esperadas;
        for (const QString& p : perguntas)
            esperadas << (p == QStringLiteral("G") ? perguntaGrupo(QStringLiteral("Mensal"))
                                                   : perguntaExportacao(p));
        QCOMPARE(ui_->texts(), esperadas);
        // The read sets RespostaGrupo back to Nao, so a preset answer lasts for one read only.
        QCOMPARE(ArquivosExportacao::RespostaGrupo, Resposta::Nao);
        QString feitos;
        for (const QString& e : {QStringLiteral("A"), QStringLiteral("B")})
            if (retrato(destino_, e) == retrato(origem_, e))
                feitos += e;
        // G counts as replaced only when the items are back to A, A, B.
        if (itens(destino_, QStringLiteral("Mensal")) == QStringList{"A", "A", "B"})
            feitos += QLatin1Char('G');
        QCOMPARE(feitos, substituidos);
    }

    // A master the file does not hold and no master at all both leave idmestre empty.
    void mastersNotInTheFileStayEmpty() {
        usa(destino_);
        // In these hand-made rows, a source's IDTipoArquivo and NomeArquivo hold its master's id
        // and relation. An item's Ordem and IDTipoArquivo hold its group's and export's ids, as
        // the expected results show. S1 has no master, and S2 names 99, which the file lacks.
        const QString pacote = pacoteGrupo(
            QStringLiteral("Avulso"),
            {{0, 10, 0, 0, QStringLiteral("X"), 2, QStringLiteral("x"), QStringLiteral(";"), 0, QByteArray()},
             {1, 20, 10, 1, QStringLiteral("S1"), 0, QString(), QString(), 0,
              sql("select 1 from rdb$database")},
             {1, 21, 10, 2, QStringLiteral("S2"), 99, QStringLiteral("ID=ID"), QString(), 1,
              sql("select 'ç' from rdb$database")},
             {2, 30, 0, 0, QStringLiteral("Avulso"), 0, QString(), QString(), 0, QByteArray()},
             {3, 40, 0, 30, QString(), 10, QString(), QString(), 0, QByteArray()}});
        QVERIFY(!pacote.isEmpty());
        QVERIFY(ArquivosExportacao::ImportarGrupo(pacote));
        // X is new in the destination, so no question is asked, and both sources come back with
        // idmestre empty ("-"). S2 keeps its relation.
        QCOMPARE(retrato(destino_, QStringLiteral("X")),
                 (QStringList{"X|2|x|;|MIREL", "1|S1|0||-|select 1 from rdb$database",
                              "2|S2|1|ID=ID|-|select 'ç' from rdb$database"}));
        QCOMPARE(itens(destino_, QStringLiteral("Avulso")), QStringList{"X"});
    }

    // A file with an item naming an export the file does not hold is refused before anything of it is
    // written, and the database stays as it was.
    void aFailedReadChangesNothing() {
        usa(destino_);
        // X comes from the previous test; the file would change its type, name and separator if it
        // were accepted.
        const QStringList antes = retrato(destino_, QStringLiteral("X"));
        const QStringList itensAntes = itens(destino_, QStringLiteral("Mensal"));
        const QString pacote =
            pacoteGrupo(QStringLiteral("Quebrado"),
                        {{0, 10, 0, 0, QStringLiteral("X"), 1, QStringLiteral("novo"), QStringLiteral("|"), 0,
                          QByteArray()},
                         {2, 30, 0, 0, QStringLiteral("Mensal"), 0, QString(), QString(), 0, QByteArray()},
                         {3, 40, 0, 30, QString(), 77, QString(), QString(), 0, QByteArray()}});
        QVERIFY(!ArquivosExportacao::ImportarGrupo(pacote));
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral(
                                   "Houve um erro ao tentar abrir o arquivo de grupo de exportação!\r\n\r\n"
                                   "O item da linha 3 aponta uma exportação que o arquivo não traz.")});
        // The export and the group items are unchanged, so nothing of the file was written before
        // the refusal.
        QCOMPARE(retrato(destino_, QStringLiteral("X")), antes);
        QCOMPARE(itens(destino_, QStringLiteral("Mensal")), itensAntes);
        // The file refused stays where it was unpacked.
        QVERIFY(QFile::remove(DM1::Caminho + QStringLiteral("Quebrado.gex")));
    }

    // A file that is no table file: the reader's open-failure message, nothing changed.
    void aFileThatIsNoTableIsRefused_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("mensagem");
        // The extension picks the reader, and with it the start of the expected open-failure
        // message.
        QTest::newRow("exp") << "Lixo.exp"
                             << "Houve um erro ao tentar abrir o arquivo de relatório!\r\n\r\n";
        QTest::newRow("gex") << "Lixo.gex"
                             << "Houve um erro ao tentar abrir o arquivo de grupo de exportação!\r\n\r\n";
    }
    void aFileThatIsNoTableIsRefused() {
        QFETCH(QString, nome);
        QFETCH(QString, mensagem);
        usa(destino_);
        const QString arquivo = pasta(nome);
        {
            // Plain text, closed at the end of the block before it is packed.
            QFile file(arquivo);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("isto não é uma tabela");
        }
        const QString pacote = Pacotes::NomePacote(arquivo);
        QVERIFY(Pacotes::CompactaArquivo(arquivo, pacote, true));
        // The export count before the read, compared afterwards to show nothing was added.
        const int exportacoes = destino_.scalar(QStringLiteral("select count(*) from exportacoes")).toInt();
        const bool lido = nome.endsWith(QStringLiteral(".exp"))
                              ? ArquivosExportacao::ImportarExportacao(pacote)
                              : ArquivosExportacao::ImportarGrupo(pacote);
        QVERIFY(!lido);
        QCOMPARE(ui_->texts().size(), 1);
        // Only the start of the message is fixed; the rest goes into the failure output if it
        // differs.
        QVERIFY2(ui_->texts().at(0).startsWith(mensagem), qPrintable(ui_->texts().at(0)));
        QCOMPARE(destino_.scalar(QStringLiteral("select count(*) from exportacoes")).toInt(), exportacoes);
        // The unpacked file stays where it was unpacked.
        QVERIFY(QFile::remove(DM1::Caminho + nome));
    }

private:
    // The declaration order matters. The database copies are built before the Database objects
    // that open them, and destruction in reverse closes the connections before their temporary
    // folders go.
    TestDatabase origemBase_;
    TestDatabase destinoBase_;
    Database origem_{QStringLiteral("origem")};
    Database destino_{QStringLiteral("destino")};
    QTemporaryDir programa_;
    QTemporaryDir pasta_;
    // Set in initTestCase; it stays valid for every test.
    ScriptedUiService* ui_ = nullptr;
};

QTEST_MAIN(TestArquivosExportacao)
#include "tst_ArquivosExportacao.moc"
