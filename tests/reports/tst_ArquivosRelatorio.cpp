/*
 * Tests the export and import of report definitions as zipped table files, with ArquivosRelatorio
 * reading and writing the four tables relatorios, relatributorelatorio, relobjetos and
 * relpropriedades. Helpers insert rows straight into those tables and read values back, and tudo()
 * snapshots all four so a refused or failed import can be shown to change nothing. Hand-made files
 * come from GravadorTabela with the given fields and are zipped with Pacotes. Every test starts in
 * init with a fresh scripted UI service, module MIREL and relatorios emptied. cleanup then
 * requires every scripted answer to be used and no unpacked .rel file left in DM1::Caminho.
 */
#include "core/app/Pacotes.h"
#include "core/base/DM1.h"
#include "core/data/ArquivoTabela.h"
#include "core/data/Database.h"
#include "core/data/GravadorTabela.h"
#include "reports/designer/ArquivosRelatorio.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using Resposta = UiService::Resposta;
using Tipo = CampoTabela::Tipo;

namespace {

// Bytes a text column would mangle.
const QByteArray figura = QByteArray("\x89PNG\x00\x81\xff\x00fim", 12);

// The field layout of a report file. The rows of arquivoBom are indexed by these positions (2
// Titulo, 5 IDPai, 6 IDTipo, 8 Valor), so reordering the list changes what the refusal cases
// mutate.
const QList<CampoTabela> camposArquivo{
    {QStringLiteral("Tipo"), Tipo::Inteiro32},    {QStringLiteral("ID"), Tipo::Inteiro32, 0, 0, true},
    {QStringLiteral("Titulo"), Tipo::Texto, 100}, {QStringLiteral("Menu"), Tipo::Texto, 50},
    {QStringLiteral("SubMenu"), Tipo::Texto, 50}, {QStringLiteral("IDPai"), Tipo::Inteiro32},
    {QStringLiteral("IDTipo"), Tipo::Inteiro32},  {QStringLiteral("Ordem"), Tipo::Inteiro32},
    {QStringLiteral("Valor"), Tipo::Blob},        {QStringLiteral("Cabecalho"), Tipo::Booleano}};

using Linhas = QList<QVariantList>;
// A sound file: the report 7, one object 70 with one property.
Linhas arquivoBom() {
    // The first value is the row's kind, as the round trip shows: 0 report, 1 wizard row, 2
    // object, 3 property. IDPai ties each row to the ID of the row it belongs to: 70 to 7, 700 to
    // 70.
    return {{0, 7, QStringLiteral("Bom"), QStringLiteral("Itens"), QString(), 0, 0, 0, QByteArray("select 1"),
             true},
            {2, 70, {}, {}, {}, 7, 0, 1, QByteArray("RLReport1"), false},
            {3, 700, {}, {}, {}, 70, 9, {}, QByteArray("texto"), false}};
}

} // namespace

// Report files: what a round trip keeps and renews, replacing, the whole-file check, the failure that
// leaves a replaced report as it was, and the renaming of objects.
class TestArquivosRelatorio : public QObject {
    Q_OBJECT

private:
    // Uses the current DM1::Modulo, so a test that switches module before importing makes the file
    // meet no report of the same names. menu and submenu are QVariant so a null can be stored.
    qint64 relatorio(const QString& titulo, const QVariant& menu, const QVariant& submenu) {
        return db_
            .scalar(QStringLiteral(
                        "insert into relatorios (titulo, menu, submenu, sql, cabecalho, modulo) values "
                        "(?, ?, ?, 'select * from itens', 'False', ?) returning id"),
                    {titulo, menu, submenu, DM1::Modulo})
            .toLongLong();
    }
    // ordem defaults to 0, so objects made without it share one order and cannot be found by
    // objetoDeOrdem.
    qint64 objeto(qint64 rel, int tipo, const QString& nome, int ordem = 0) {
        return db_
            .scalar(QStringLiteral(
                        "insert into relobjetos (idrelatorio, idtipo, ordem, nome) values (?, ?, ?, ?) "
                        "returning id"),
                    {rel, tipo, ordem, nome})
            .toLongLong();
    }
    void propriedade(qint64 obj, int tipo, const QByteArray& valor) {
        db_.exec(QStringLiteral("insert into relpropriedades (idobjeto, idtipo, valor) values (?, ?, ?)"),
                 {obj, tipo, valor});
    }
    // An empty array when the object has no property of that type.
    QByteArray valor(qint64 obj, int tipo) {
        return db_
            .scalar(QStringLiteral("select valor from relpropriedades where idobjeto = ? and idtipo = ?"),
                    {obj, tipo})
            .toByteArray();
    }
    QString nome(qint64 obj) {
        return db_.scalar(QStringLiteral("select nome from relobjetos where id = ?"), {obj}).toString();
    }
    // The object of a report by its order.
    qint64 objetoDeOrdem(qint64 rel, int ordem) {
        // Takes the first matching row, so it is only meaningful where orders are unique within
        // the report, as in exemplo (1 to 4).
        return db_
            .scalar(QStringLiteral("select id from relobjetos where idrelatorio = ? and ordem = ?"),
                    {rel, ordem})
            .toLongLong();
    }
    // Every report row, wizard row, object and property, to compare before and after.
    QStringList tudo() {
        // Rows are ordered by id in each query so two snapshots of unchanged tables compare equal
        // line by line.
        QStringList linhas;
        for (const QString& sql :
             {QStringLiteral(
                  "select id, titulo, menu, submenu, sql, cabecalho, modulo from relatorios order by id"),
              QStringLiteral(
                  "select id, idrelatorio, idtipo, ordem, valor from relatributorelatorio order by id"),
              QStringLiteral("select id, idrelatorio, idtipo, ordem, nome from relobjetos order by id"),
              QStringLiteral("select id, idobjeto, idtipo, valor from relpropriedades order by id")}) {
            QSqlQuery q = db_.exec(sql);
            while (q.next()) {
                QStringList valores;
                // Nulls print as "<null>" so a null submenu and an empty one give different
                // snapshots.
                for (int c = 0; c < q.record().count(); ++c)
                    valores << (q.value(c).isNull() ? QStringLiteral("<null>") : q.value(c).toString());
                linhas << valores.join(QLatin1Char('|'));
            }
        }
        return linhas;
    }
    // The fixture: a report whose label's caption is the band's name, with a picture, a parent and a
    // holder; its objects in order 1-4.
    qint64 exemplo(const QString& titulo = QStringLiteral("Estoque d'água")) {
        // The submenu is stored null; after a round trip it must come back as an empty string.
        const qint64 rel = relatorio(titulo, QStringLiteral("Itens"), QVariant());
        // The single wizard row; the replace test expects it not to be doubled.
        db_.exec(QStringLiteral(
                     "insert into relatributorelatorio (idrelatorio, idtipo, ordem, valor) values (?, 2, "
                     "1, 'codigo')"),
                 {rel});
        // Each object type is paired with the name it is given; the round trip expects types 0 and
        // 1 to be renamed RLReport and RLBand plus their new ids.
        const qint64 raiz = objeto(rel, 0, QStringLiteral("RLReport1"), 1);
        const qint64 banda = objeto(rel, 1, QStringLiteral("RLBand1"), 2);
        const qint64 rotulo = objeto(rel, 5, QStringLiteral("RLLabel1"), 3);
        const qint64 imagem = objeto(rel, 12, QStringLiteral("RLImage1"), 4);
        // Properties 33 and 53 name other objects and must follow them when they are renamed;
        // property 9 holds "RLBand1" too but must stay as it is.
        propriedade(banda, 33, "RLReport1");
        propriedade(rotulo, 33, "RLBand1");
        propriedade(rotulo, 9, "RLBand1");
        propriedade(rotulo, 53, "RLImage1");
        propriedade(imagem, 33, "RLBand1");
        // Bytes that include zeros and high values, checked byte for byte after the trip through
        // the file and back.
        propriedade(imagem, 38, figura);
        // The root only has to exist at order 1; its id is read back through objetoDeOrdem.
        Q_UNUSED(raiz);
        return rel;
    }
    // Removes any earlier package first so a later QFile::exists proves this export wrote it.
    // QVERIFY sits in a lambda because on failure it returns void, which this QString function
    // cannot.
    QString exporta(qint64 rel, const QString& nome) {
        const QString arquivo = pasta_.filePath(nome);
        QFile::remove(Pacotes::NomePacote(arquivo));
        ArquivosRelatorio::RespostaRelatorio = Resposta::Nao;
        [&] { QVERIFY(ArquivosRelatorio::ExportaRelatorio(rel, arquivo)); }();
        return Pacotes::NomePacote(arquivo);
    }
    // A package of a file written as given.
    QString pacote(const QString& nome, const QList<CampoTabela>& campos, const Linhas& linhas) {
        // The file is closed before zipping. The zip is named by the part before the first dot, so
        // "definicao.imp" and "maiusculas.REL" give "definicao.zip" and "maiusculas.zip".
        const QString arquivo = pasta_.filePath(nome);
        GravadorTabela gravador(arquivo, campos);
        for (const QVariantList& l : linhas)
            gravador.adiciona(l);
        gravador.fecha();
        const QString zip = pasta_.filePath(nome.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".zip"));
        [&] { QVERIFY(Pacotes::CompactaArquivo(arquivo, zip, true)); }();
        return zip;
    }

private Q_SLOTS:
    // The embedded database becomes the main one, which the import and export code are expected to
    // use, and the session uses programa_ as its program folder.
    void initTestCase() {
        QVERIFY(pasta_.isValid());
        db_.open(base_.embedded());
        Database::setPrincipal(&db_);
        SessaoTeste::abre(db_, programa_.path());
    }
    void init() {
        // A new scripted service per test, so answers and texts never leak between tests.
        ui_ = &ScriptedUiService::install();
        DM1::Modulo = QStringLiteral("MIREL");
        db_.exec(QStringLiteral("delete from relatorios"));
    }
    void cleanup() {
        // An answer left unused means a question the test expected was never asked.
        QCOMPARE(ui_->pending(), 0);
        QCOMPARE(QDir(DM1::Caminho).entryList({QStringLiteral("*.rel")}, QDir::Files), QStringList());
    }

    // The file holds the rows in the file's order with the picture's bytes; read into a clean module
    // every row comes back with a new id, the objects with their type's name and new id, the parent and
    // holder following them, a caption equal to an old name untouched and '' for a missing submenu.
    void aRoundTripRenewsIdsAndKeepsTheContents() {
        const qint64 rel = exemplo();
        const QString arquivo = pasta_.filePath(ArquivosRelatorio::NomeArquivo(
            QStringLiteral("Estoque d'água"), QStringLiteral("Itens"), QString()));
        QCOMPARE(QFileInfo(arquivo).fileName(), QStringLiteral("Estoque d'água - Itens.rel"));
        // The package holds a file with the name NomeArquivo gave, checked just above.
        const QString zip = exporta(rel, QFileInfo(arquivo).fileName());
        QVERIFY(QFile::exists(zip));

        // Unpacks into DM1::Caminho, and the file is removed at once so cleanup finds no .rel
        // there.
        const QString lido = QDir(DM1::Caminho).filePath(Pacotes::DescompactaArquivo(zip, false));
        const ArquivoTabela tabela = ArquivoTabela::le(lido);
        QFile::remove(lido);
        QCOMPARE(ArquivosRelatorio::ConfereArquivo(tabela), QString());
        QStringList tipos;
        for (int l = 0; l < tabela.linhas(); ++l)
            tipos << tabela.valor(l, QStringLiteral("Tipo")).toString();
        // One report, one wizard row, four objects and six properties, in that order.
        QCOMPARE(tipos.join(QString()), QStringLiteral("012222333333"));
        // The report's 'False' text column is written as a boolean field.
        QCOMPARE(tabela.valor(0, QStringLiteral("Cabecalho")), QVariant(false));
        // Row 11 is the last property, the picture.
        QCOMPARE(tabela.valor(11, QStringLiteral("Valor")).toByteArray(), figura);

        // Another module means no report of the same names, so no question is asked and ui texts
        // stay empty.
        DM1::Modulo = QStringLiteral("TAVON");
        QVERIFY(ArquivosRelatorio::ImportarRelatorio(zip));
        QCOMPARE(ui_->texts(), QStringList());
        QSqlQuery q =
            db_.exec(QStringLiteral("select id, menu, submenu, sql, cabecalho from relatorios where modulo "
                                    "= 'TAVON' and titulo = 'Estoque d''água'"));
        QVERIFY(q.next());
        const qint64 novo = q.value(0).toLongLong();
        QVERIFY(novo != rel);
        QCOMPARE(q.value(1).toString(), QStringLiteral("Itens"));
        // A null submenu comes back as an empty string, not null.
        QVERIFY(!q.value(2).isNull());
        QCOMPARE(q.value(2).toString(), QString());
        QCOMPARE(q.value(3).toString(), QStringLiteral("select * from itens"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("False"));
        QCOMPARE(
            db_.scalar(QStringLiteral("select valor from relatributorelatorio where idrelatorio = ?"), {novo})
                .toString(),
            QStringLiteral("codigo"));
        const qint64 banda = objetoDeOrdem(novo, 2);
        const qint64 rotulo = objetoDeOrdem(novo, 3);
        const qint64 imagem = objetoDeOrdem(novo, 4);
        // Every new object gets an id above all the old ones, here above the old order-4 image.
        QVERIFY(banda > objetoDeOrdem(rel, 4));
        QCOMPARE(nome(objetoDeOrdem(novo, 1)),
                 QStringLiteral("RLReport") + QString::number(objetoDeOrdem(novo, 1)));
        QCOMPARE(nome(banda), QStringLiteral("RLBand") + QString::number(banda));
        QCOMPARE(valor(banda, 33), nome(objetoDeOrdem(novo, 1)).toUtf8());
        QCOMPARE(valor(rotulo, 33), nome(banda).toUtf8());
        QCOMPARE(valor(rotulo, 53), nome(imagem).toUtf8());
        // The caption equal to the band's old name is left untouched.
        QCOMPARE(valor(rotulo, 9), QByteArray("RLBand1"));
        QCOMPARE(valor(imagem, 38), figura);
        // Six properties, the same as the source report.
        QCOMPARE(
            db_.scalar(QStringLiteral("select count(*) from relpropriedades p join relobjetos o on o.id = "
                                      "p.idobjeto where o.idrelatorio = ?"),
                       {novo})
                .toInt(),
            6);
    }

    // Over the report of the same module, title, menu and submenu (a missing menu as ''): No keeps it,
    // Yes keeps its id and gives it exactly the file's objects; another submenu is another report.
    void aReportOfTheSameNamesIsReplacedOnYes() {
        const qint64 rel = exemplo();
        const QString zip = exporta(rel, QStringLiteral("mesmo.rel"));
        const QStringList antes = tudo();
        // No: the import returns false and the snapshot is unchanged.
        ui_->answer(Resposta::Nao);
        QVERIFY(!ArquivosRelatorio::ImportarRelatorio(zip));
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral(
                                   "ATENÇÃO: já existe um relatório com este mesmo título (Estoque d'água) e "
                                   "para o mesmo menu (Itens)!\r\n\r\nSubstituir o relatório existente?")});
        QCOMPARE(tudo(), antes);

        // The old band's id, to show Yes recreates objects instead of keeping them.
        const qint64 velho = objetoDeOrdem(rel, 2);
        ui_->answer(Resposta::Sim);
        QVERIFY(ArquivosRelatorio::ImportarRelatorio(zip));
        // Yes keeps a single report with its old id and the file's four objects; the old band row
        // is gone and the wizard row is not doubled.
        QCOMPARE(db_.scalar(QStringLiteral("select count(*) from relatorios")).toInt(), 1);
        QCOMPARE(db_.scalar(QStringLiteral("select count(*) from relobjetos where idrelatorio = ?"), {rel})
                     .toInt(),
                 4);
        QCOMPARE(db_.scalar(QStringLiteral("select count(*) from relobjetos where id = ?"), {velho}).toInt(),
                 0);
        QCOMPARE(db_.scalar(QStringLiteral("select count(*) from relatributorelatorio")).toInt(), 1);

        // Another submenu makes the existing report a different one, so no question is asked and a
        // second report is added.
        db_.exec(QStringLiteral("update relatorios set submenu = 'Outro'"));
        ui_->clear();
        QVERIFY(ArquivosRelatorio::ImportarRelatorio(zip));
        QCOMPARE(ui_->texts(), QStringList());
        QCOMPARE(db_.scalar(QStringLiteral("select count(*) from relatorios")).toInt(), 2);
    }

    // A failure after the objects were written (a trigger refusing the renaming) leaves the replaced
    // report whole and reports false, so that the intake keeps the package.
    void aFailedImportLeavesTheReplacedReportWhole() {
        const qint64 rel = exemplo();
        const QString zip = exporta(rel, QStringLiteral("falha.rel"));
        const QStringList antes = tudo();
        // The trigger fires on any update of relobjetos, which the renaming after the objects are
        // written performs, so the import fails midway.
        db_.exec(QStringLiteral("create exception tst_falha_relatorio 'falha de teste'"));
        db_.exec(QStringLiteral("create trigger tst_falha_relatorio for relobjetos after update as begin "
                                "exception tst_falha_relatorio; end"));
        ui_->answer(Resposta::Sim);
        const bool importado = ArquivosRelatorio::ImportarRelatorio(zip);
        // Dropped before any check, so a failing assertion cannot leave the trigger to break later
        // tests.
        db_.exec(QStringLiteral("drop trigger tst_falha_relatorio"));
        db_.exec(QStringLiteral("drop exception tst_falha_relatorio"));
        QVERIFY(!importado);
        // Equal snapshots show the deletion and inserts of the replacement were undone too.
        QCOMPARE(tudo(), antes);
        QVERIFY(QFile::exists(zip));
    }

    // A file is checked whole before anything is written: each refusal with its message, nothing written.
    void unsoundFilesAreRefusedWhole_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<Linhas>("linhas");
        QTest::addColumn<QString>("mensagem");
        const QString outro = QStringLiteral("O arquivo selecionado não se refere a um relatório!");
        // Every check failure shares this prefix before its own message.
        const QString falha = ArquivosRelatorio::FalhaAbertura + QStringLiteral("\r\n\r\n");
        Linhas semObjeto = arquivoBom();
        // The property points at object 71, which no row defines.
        semObjeto[2][5] = 71;
        Linhas tipo60 = arquivoBom();
        tipo60[2][6] = 60;
        Linhas tipoObjeto20 = arquivoBom();
        tipoObjeto20[1][6] = 20;
        Linhas titulo101 = arquivoBom();
        titulo101[0][2] = QString(101, QLatin1Char('x'));
        Linhas objetoAlheio = arquivoBom();
        // The object's IDPai is 8, not the report's 7.
        objetoAlheio[1][5] = 8;
        Linhas relatorioDepois = arquivoBom();
        // The report row becomes the last one.
        relatorioDepois.move(0, 2);
        Linhas doisRelatorios = arquivoBom();
        doisRelatorios.append(doisRelatorios.first());
        // Only a lowercase .rel inside the package is taken as a report file.
        QTest::newRow(".imp inside") << "definicao.imp" << arquivoBom() << outro;
        QTest::newRow(".REL in capitals") << "maiusculas.REL" << arquivoBom() << outro;
        // These two have no rows; the test function writes a broken zip or leaves the path
        // missing.
        QTest::newRow("a damaged zip") << "quebrado" << Linhas() << outro;
        QTest::newRow("a missing file") << "ausente" << Linhas() << outro;
        QTest::newRow("a property of no object")
            << "a.rel" << semObjeto
            << falha + QStringLiteral("Linha 3: propriedade de um objeto que não está no arquivo.");
        QTest::newRow("property type 60")
            << "a.rel" << tipo60 << falha + QStringLiteral("Linha 3: tipo de propriedade desconhecido (60).");
        QTest::newRow("object type 20")
            << "a.rel" << tipoObjeto20
            << falha + QStringLiteral("Linha 2: tipo de objeto desconhecido (20).");
        QTest::newRow("a 101-character title")
            << "a.rel" << titulo101
            << falha + QStringLiteral(
                           "A linha 1 do arquivo traz no campo \"Titulo\" um texto de 101 caracteres; o "
                           "máximo é 100.");
        QTest::newRow("an object of another report")
            << "a.rel" << objetoAlheio << falha + QStringLiteral("Linha 2: objeto de outro relatório.");
        QTest::newRow("the report not first")
            << "a.rel" << relatorioDepois
            << falha + QStringLiteral("O relatório deve ser a primeira linha do arquivo.");
        QTest::newRow("two reports") << "a.rel" << doisRelatorios
                                     << falha + QStringLiteral("Linha 4: tipo de linha inválido.");
    }
    void unsoundFilesAreRefusedWhole() {
        QFETCH(QString, nome);
        QFETCH(Linhas, linhas);
        QFETCH(QString, mensagem);
        // A report with the file's title and menu, so a check that passed would lead on to a
        // replace question; the refusal must come first, since texts hold only the message and no
        // answer is scripted.
        exemplo(QStringLiteral("Bom"));
        const QStringList antes = tudo();
        QString zip = pasta_.filePath(nome + QStringLiteral(".zip"));
        if (nome == QStringLiteral("quebrado")) {
            QFile f(zip);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The four signature bytes of a zip entry followed by filler, so it looks like a zip
            // and cannot be unpacked.
            f.write(QByteArray("PK\x03\x04", 4) + QByteArray(40, '\x81'));
        } else if (nome != QStringLiteral("ausente")) {
            zip = pacote(nome, camposArquivo, linhas);
        }
        QVERIFY(!ArquivosRelatorio::ImportarRelatorio(zip));
        QCOMPARE(ui_->texts(), QStringList{mensagem});
        QCOMPARE(tudo(), antes);
    }

    // A report file whose bytes are not a sound table (cut short, garbage, a number field holding letters)
    // is refused with the reason, nothing is written, and the unpacked file does not stay behind (cleanup).
    void unreadableFilesAreRefusedAndRemoved_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("motivo");
        const QString arquivo = pasta_.filePath(QStringLiteral("modelo.rel"));
        // A sound file written and read back as the template for the damaged variants; it is
        // removed so only the variants are zipped.
        GravadorTabela gravador(arquivo, camposArquivo);
        for (const QVariantList& l : arquivoBom())
            gravador.adiciona(l);
        gravador.fecha();
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bom = f.readAll();
        f.close();
        QFile::remove(arquivo);
        const QString naoTabela = QStringLiteral("O arquivo não é uma tabela no formato XML (DATAPACKET).");
        QTest::newRow("cut short") << bom.left(bom.size() / 2) << naoTabela;
        QTest::newRow("garbage") << QByteArray(300, '\x81') << naoTabela;
        QByteArray letras = bom;
        // Each QVERIFY after a replace proves the pattern was found, so a change in how the writer
        // formats attributes cannot turn a case into a sound file.
        letras.replace(" ID=\"70\"", " ID=\"abc\"");
        QVERIFY(letras != bom);
        QTest::newRow("an id of letters")
            << letras << QStringLiteral("O campo \"ID\" tem um valor que não é um número: \"abc\".");
        QByteArray ordem = bom;
        ordem.replace(" Ordem=\"1\"", " Ordem=\"1x\"");
        QVERIFY(ordem != bom);
        QTest::newRow("an order of letters")
            << ordem << QStringLiteral("O campo \"Ordem\" tem um valor que não é um número: \"1x\".");
        // Numbers beyond the 32 bits of their columns: stored, they would wrap into other numbers.
        const QString fora = QStringLiteral(
            "O campo \"%1\" tem o valor \"%2\", fora dos limites do seu tipo (de -2147483648 a 2147483647).");
        // Each attribute as written and an out-of-range value. 4294967366 is 2^32 + 70 and
        // 4294967303 is 2^32 + 7, so truncated to 32 bits they would read as the sound 70 and 7;
        // -2147483649 is one below the minimum.
        const QList<std::pair<QByteArray, QByteArray>> grandes{{" Ordem=\"1\"", "99999999999"},
                                                               {" ID=\"70\"", "4294967366"},
                                                               {" IDPai=\"7\"", "4294967303"},
                                                               {" IDTipo=\"9\"", "-2147483649"}};
        for (const auto& [atributo, numero] : grandes) {
            QByteArray grande = bom;
            // The field name between the leading space and '=': for " Ordem=\"1\"", '=' is at 6,
            // so mid(1, 5) gives "Ordem".
            const QByteArray nome = atributo.mid(1, atributo.indexOf('=') - 1);
            grande.replace(atributo, " " + nome + "=\"" + numero + "\"");
            QVERIFY(grande != bom);
            QTest::addRow("%s too large", nome.constData())
                << grande << fora.arg(QString::fromLatin1(nome), QString::fromLatin1(numero));
        }
        QByteArray latin1 = bom;
        // A lone byte 0xE7 that is not valid UTF-8; the expected line number counts the newlines
        // before it plus one.
        latin1.replace("Titulo=\"Bom\"", "Titulo=\"Bom \xe7\"");
        QVERIFY(latin1 != bom);
        QTest::newRow("a Latin-1 byte declared UTF-8")
            << latin1
            << QStringLiteral(
                   "O arquivo está declarado em UTF-8, mas a linha %1 tem o byte 0xE7, que o UTF-8 "
                   "não admite (talvez um trecho em Windows-1252). Grave o arquivo todo numa só "
                   "codificação.")
                   .arg(latin1.left(latin1.indexOf("Bom \xe7")).count('\n') + 1);
    }
    // Writes the raw bytes under a .rel name and zips them with NomePacote's name; cleanup then
    // checks the unpacked file was removed.
    void unreadableFilesAreRefusedAndRemoved() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, motivo);
        const QStringList antes = tudo();
        const QString arquivo = pasta_.filePath(QStringLiteral("ilegivel.rel"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const QString zip = Pacotes::NomePacote(arquivo);
        QVERIFY(Pacotes::CompactaArquivo(arquivo, zip, true));
        QVERIFY(!ArquivosRelatorio::ImportarRelatorio(zip));
        QCOMPARE(ui_->texts(),
                 QStringList{ArquivosRelatorio::FalhaAbertura + QStringLiteral("\r\n\r\n") + motivo});
        QCOMPARE(tudo(), antes);
        // The package is kept after a refusal.
        QVERIFY(QFile::exists(zip));
    }

    // Fields out of their order or of another kind are no report file.
    void aFileOfOtherFieldsIsRefused() {
        // Titulo and Menu swapped is one case; Valor as an integer, with each row's value set to 1
        // to match, is the other.
        QList<CampoTabela> trocados = camposArquivo;
        trocados.swapItemsAt(2, 3);
        QList<CampoTabela> inteiro = camposArquivo;
        inteiro[8].tipo = Tipo::Inteiro32;
        for (const auto& campos : {trocados, inteiro}) {
            ui_->clear();
            Linhas linhas = arquivoBom();
            if (campos.at(8).tipo == Tipo::Inteiro32)
                for (QVariantList& l : linhas)
                    l[8] = 1;
            QVERIFY(
                !ArquivosRelatorio::ImportarRelatorio(pacote(QStringLiteral("campos.rel"), campos, linhas)));
            // Only the start of the message is fixed, since each case names a different field.
            QCOMPARE(ui_->texts().size(), 1);
            QVERIFY(ui_->texts().constFirst().startsWith(ArquivosRelatorio::FalhaAbertura +
                                                         QStringLiteral("\r\n\r\nO campo ")));
            // Nothing written: init emptied relatorios and the count stays 0.
            QCOMPARE(db_.scalar(QStringLiteral("select count(*) from relatorios")).toInt(), 0);
        }
    }

    // A property given twice for one object: the last one is taken.
    void aPropertyGivenTwiceTakesTheLast() {
        Linhas linhas = arquivoBom();
        // A second row for object 70 with the same property type 9.
        linhas.append({3, 701, {}, {}, {}, 70, 9, {}, QByteArray("segundo"), false});
        QVERIFY(
            ArquivosRelatorio::ImportarRelatorio(pacote(QStringLiteral("dobro.rel"), camposArquivo, linhas)));
        // One row remains, holding the later value.
        QCOMPARE(db_.scalar(QStringLiteral("select count(*) from relpropriedades")).toInt(), 1);
        QCOMPARE(db_.scalar(QStringLiteral("select valor from relpropriedades")).toByteArray(),
                 QByteArray("segundo"));
    }

    // Names map old to new by object first: when a new name is another object's old name, references
    // still reach the object they named, and nothing but parents and holders changes.
    void renamingFollowsObjectsThroughCollisions() {
        // Worked case: if a is 100, b is named "RLBand100", the name a will get. After renaming, a
        // is "RLBand100" and b is "RLBand" plus its own id, and c's parent "RLBand100" must become
        // b's new name, not a's.
        const qint64 rel = relatorio(QStringLiteral("Colisão"), QStringLiteral(""), QStringLiteral(""));
        const qint64 a = objeto(rel, 1, QStringLiteral("X"));
        const qint64 b = objeto(rel, 1, QStringLiteral("RLBand") + QString::number(a));
        const qint64 c = objeto(rel, 5, QStringLiteral("C"));
        const qint64 d = objeto(rel, 5, QStringLiteral("D"));
        propriedade(c, 33, (QStringLiteral("RLBand") + QString::number(a)).toUtf8());
        propriedade(d, 33, "X");
        propriedade(d, 53, "C");
        // A caption equal to an old name, which must not be renamed.
        propriedade(d, 9, "C");
        ArquivosRelatorio::CorrigeNomes(rel);
        QCOMPARE(nome(a), QStringLiteral("RLBand") + QString::number(a));
        QCOMPARE(nome(b), QStringLiteral("RLBand") + QString::number(b));
        QCOMPARE(valor(c, 33), nome(b).toUtf8());
        QCOMPARE(valor(d, 33), nome(a).toUtf8());
        QCOMPARE(valor(d, 53), nome(c).toUtf8());
        QCOMPARE(valor(d, 9), QByteArray("C"));
    }

    // File names are plain names in the chosen folder.
    void fileNamesArePlainNames_data() {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("submenu");
        QTest::addColumn<QString>("arquivo");
        // A blank menu and an empty submenu add nothing to the name.
        QTest::newRow("title alone") << "Itens"
                                     << " "
                                     << ""
                                     << "Itens.rel";
        QTest::newRow("all three") << "Itens"
                                   << "Estoque"
                                   << "Saldos"
                                   << "Itens - Estoque (Saldos).rel";
        // Slashes become underscores, so the file cannot leave the chosen folder.
        QTest::newRow("a folder in the title") << "../../etc/x"
                                               << ""
                                               << ""
                                               << ".._.._etc_x.rel";
        // A name of dots alone becomes "_".
        QTest::newRow("dots alone") << ".."
                                    << ""
                                    << ""
                                    << "_.rel";
    }
    void fileNamesArePlainNames() {
        QFETCH(QString, titulo);
        QFETCH(QString, menu);
        QFETCH(QString, submenu);
        QFETCH(QString, arquivo);
        QCOMPARE(ArquivosRelatorio::NomeArquivo(titulo, menu, submenu), arquivo);
    }

private:
    // The embedded test database that db_ opens in initTestCase.
    TestDatabase base_;
    Database db_;
    QTemporaryDir programa_;
    // The folder for exported and hand-made files; programa_ is only the session's program folder.
    QTemporaryDir pasta_;
    // Replaced in each init by the newly installed scripted service.
    ScriptedUiService* ui_ = nullptr;
};

// Builds a main that runs every private slot as a test case, with init and cleanup around each.
QTEST_MAIN(TestArquivosRelatorio)
#include "tst_ArquivosRelatorio.moc"
