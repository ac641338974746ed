/*
 * Tests EntradaPacotes::ProcessaPacotes, the start-up intake that scans the folder pasta() returns
 * for packages. Each test first writes a file in preparo_ and packs it with Pacotes. It then moves
 * the package into that folder and usually signs it with the private half of a key pair made for
 * the run. After the intake runs, the test checks the texts shown through the scripted UI, the
 * files left in the folder, the files moved to RECUSADOS and what the module's log holds.
 * initTestCase opens the database and session and publishes the public key's path through
 * VORN_CHAVE_PUBLICA. init clears the folder before each test.
 */
#include "core/app/EntradaPacotes.h"
#include "core/app/FuncDB.h"
#include "core/app/Pacotes.h"
#include "core/base/DM1.h"
#include "core/base/Seguranca.h"
#include "core/base/Win1252.h"
#include "core/data/Database.h"
#include "core/dialogs/JanelasComuns.h"
#include "core/security/Assinatura.h"
#include "core/ui/WindowRegistry.h"
#include "tests/support/ChavesTeste.h"
#include "tests/support/PacoteComNome.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"
#include "transfer/ArquivosExportacao.h"
#include "transfer/ArquivosImportacao.h"
#include "transfer/JanelasExportacao.h"
#include "transfer/JanelasImportacao.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <zip.h>

using Resposta = UiService::Resposta;

namespace {

// An unreadable or missing file gives empty bytes, so log() before any log exists is empty and
// every contains() check on it is false.
QByteArray le(const QString& arquivo) {
    QFile file(arquivo);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void grava(const QString& arquivo, const QByteArray& dados) {
    QFile file(arquivo);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(dados);
}

// A zip of one file in clear: no package.
void zipAberto(const QString& pacote, const QByteArray& nome, const QByteArray& dados) {
    int erro = 0;
    // ZIP_TRUNCATE replaces any archive already at that path, so each call starts from an empty
    // zip.
    zip_t* arquivo = zip_open(QFile::encodeName(pacote).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    QVERIFY(arquivo);
    // With freep 0 libzip does not take over the buffer and reads it only when zip_close writes
    // the archive, so dados must outlive that call, which it does as the caller's argument.
    zip_source_t* fonte = zip_source_buffer(arquivo, dados.constData(), zip_uint64_t(dados.size()), 0);
    QVERIFY(zip_file_add(arquivo, nome.constData(), fonte, 0) >= 0);
    QCOMPARE(zip_close(arquivo), 0);
}

} // namespace

// The start-up intake: only packages the release key signed for this module are taken in.
class TestEntradaPacotes : public QObject {
    Q_OBJECT

private:
    // naPasta and log() append names to this path with no separator, so it is taken to end in one.
    QString pasta() const { return DM1::Caminho; }
    // Reread on every call, so each check sees what the intake has written up to then.
    QString log() const { return QString::fromUtf8(le(DM1::Caminho + DM1::Modulo + QStringLiteral(".log"))); }

    // The package of a file of that name and content, in the program folder.
    QString pacote(const QString& nome, const QByteArray& dados) {
        // The loose file is written in preparo_, out of the intake's sight; only the package is
        // moved into the folder.
        const QString arquivo = preparo_.filePath(nome);
        grava(arquivo, dados);
        const QString feito = Pacotes::NomePacote(arquivo);
        Pacotes::CompactaArquivo(arquivo, feito, true);
        // This move is the member below, not std::move.
        return move(feito);
    }
    QString move(const QString& feito) {
        // QFile::rename does not overwrite, so any file of the same name already in the folder is
        // removed first.
        const QString destino = QDir(pasta()).filePath(QFileInfo(feito).fileName());
        QFile::remove(destino);
        QFile::rename(feito, destino);
        return destino;
    }
    // Its manifest and the release key's signature, beside it.
    void assina(const QString& pacote, const QByteArray& modulo = "MIREL", const QByteArray& nome = {}) {
        // modulo and nome let a test sign for another module or for another package name, cases
        // the intake must refuse.
        assinaPacote(pacote, chaves_.privada, modulo, nome);
    }
    QStringList naPasta(const QString& sub = {}) const {
        // The patterns catch each package and its .manifesto and .sig companions in either case,
        // sorted by name, so expected lists are written in that order.
        return QDir(pasta() + sub)
            .entryList({QStringLiteral("*.zip*"), QStringLiteral("*.ZIP*")}, QDir::Files, QDir::Name);
    }

private Q_SLOTS:
    void initTestCase() {
        // The database is made principal before the session opens on it. The key pair is made once
        // per run, and only its public half is written out.
        db_.open(base_.embedded());
        Database::setPrincipal(&db_);
        SessaoTeste::abre(db_, programa_.path());
        JanelasComuns::registraTodas(WindowRegistry::instance());
        JanelasExportacao::registra(WindowRegistry::instance());
        JanelasImportacao::registra(WindowRegistry::instance());
        chaves_ = novoParDeChaves();
        grava(chave_.filePath(QStringLiteral("release_pub.pem")), chaves_.publica);
        qputenv("VORN_CHAVE_PUBLICA", chave_.filePath(QStringLiteral("release_pub.pem")).toLocal8Bit());
    }
    void init() {
        // Each test gets a new scripted UI, and the folder loses every file and the whole
        // RECUSADOS subfolder, so nothing from an earlier row is seen.
        ui_ = &ScriptedUiService::install();
        for (const QString& f : QDir(pasta()).entryList(QDir::Files))
            QFile::remove(QDir(pasta()).filePath(f));
        QDir(pasta() + QStringLiteral("RECUSADOS")).removeRecursively();
    }
    // Every answer a test scripted must have been asked for by the end of it.
    void cleanup() { QCOMPARE(ui_->pending(), 0); }
    void cleanupTestCase() { WindowRegistry::instance().destroiTodas(); }

    void takesInOnlySignedPackages_data() {
        // caso picks how the package is built or spoiled. mostrado, when not empty, is the one
        // text expected shown. ficam and recusados list the files expected in the folder and in
        // RECUSADOS. registrado says whether the log names the package.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QByteArray>("dados");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QStringList>("ficam");
        QTest::addColumn<QStringList>("recusados"); // moved aside, not to be taken again
        QTest::addColumn<bool>("registrado");
        // The message bytes are in Windows-1252; the next row gives the same text in UTF-8 and
        // expects it shown alike.
        const QByteArray aviso = Win1252::fromUnicode(QStringLiteral("Atenção: reinicie às 18h."));
        const QStringList tres{"Aviso.zip", "Aviso.zip.manifesto", "Aviso.zip.sig"};
        const QStringList nada;
        QTest::newRow("a signed message")
            << "assinado"
            << "Aviso.msg" << aviso << "Atenção: reinicie às 18h." << nada << nada << false;
        QTest::newRow("a message in UTF-8") << "assinado"
                                            << "Aviso.msg" << QByteArray("Atenção: reinicie às 18h.")
                                            << "Atenção: reinicie às 18h." << nada << nada << false;
        QTest::newRow("X.ZIP") << "maiusculas"
                               << "X.msg" << QByteArray("oi") << "oi" << nada << nada << false;
        // Left unsigned, the package alone stays where it is, is not moved aside, and is logged.
        QTest::newRow("unsigned") << "sem"
                                  << "Aviso.msg" << aviso << "" << QStringList{"Aviso.zip"} << nada << true;
        QTest::newRow("a byte changed") << "byte"
                                        << "Aviso.msg" << aviso << "" << nada << tres << true;
        QTest::newRow("another module's") << "modulo"
                                          << "Aviso.msg" << aviso << "" << nada << tres << true;
        QTest::newRow("another package's") << "nome"
                                           << "Aviso.msg" << aviso << "" << nada << tres << true;
        // A plain zip with a valid signature beside it stays in the folder with its companions and
        // is not logged.
        QTest::newRow("a zip in clear") << "aberto"
                                        << "Aviso.msg" << aviso << "" << tres << nada << false;
        // Content the import reader does not accept: the package and its companions are refused
        // and logged.
        QTest::newRow("a reader failing")
            << "assinado"
            << "Aviso.imp" << QByteArray("<DATAPACKET") << "" << nada << tres << true;
        QTest::newRow("signed but truncated") << "truncado"
                                              << "Aviso.msg" << aviso << "" << nada << tres << true;
        // Past the size a package's file may have: refused before its reader reads it.
        QTest::newRow("a signed export past the limit")
            << "assinado"
            << "Grande.exp" << QByteArray(Pacotes::LimiteArquivo + 1, '<') << "" << nada
            << QStringList{"Grande.zip", "Grande.zip.manifesto", "Grande.zip.sig"} << true;
        // An unknown kind leaves nothing in either folder and nothing in the log.
        QTest::newRow("an unknown kind") << "assinado"
                                         << "Aviso.txt" << aviso << "" << nada << nada << false;
        // A .sql package with no reader registered waits in the folder with its companions,
        // unlogged.
        QTest::newRow("a kind whose reader is to come")
            << "assinado"
            << "Aviso.sql" << QByteArray("select 1 from rdb$database;") << "" << tres << nada << false;
    }
    void takesInOnlySignedPackages() {
        QFETCH(QString, caso);
        QFETCH(QString, arquivo);
        QFETCH(QByteArray, dados);
        QFETCH(QString, mostrado);
        QFETCH(QStringList, ficam);
        QFETCH(QStringList, recusados);
        QFETCH(bool, registrado);
        QString p;
        if (caso == QStringLiteral("aberto")) {
            p = QDir(pasta()).filePath(QStringLiteral("Aviso.zip"));
            zipAberto(p, arquivo.toUtf8(), dados);
        } else {
            p = pacote(arquivo, dados);
        }
        // The rename comes before signing, so the manifest and signature are made for X.ZIP.
        if (caso == QStringLiteral("maiusculas")) {
            const QString maior = QDir(pasta()).filePath(QStringLiteral("X.ZIP"));
            QVERIFY(QFile::rename(p, maior));
            p = maior;
        }
        // Cutting before signing makes the signature match the cut bytes, so only unpacking can
        // fail.
        if (caso == QStringLiteral("truncado")) {
            const QByteArray bytes = le(p);
            grava(p, bytes.left(bytes.size() / 2));
        }
        if (caso == QStringLiteral("modulo"))
            assina(p, "TAVON");
        else if (caso == QStringLiteral("nome"))
            assina(p, "MIREL", "Outro.zip");
        else if (caso != QStringLiteral("sem"))
            assina(p);
        // Flipping after signing means the signature no longer matches the bytes.
        if (caso == QStringLiteral("byte")) {
            QByteArray bytes = le(p);
            // Flips the lowest bit of the byte 30 places from the end.
            bytes[bytes.size() - 30] = char(bytes.at(bytes.size() - 30) ^ 1);
            grava(p, bytes);
        }
        EntradaPacotes::ProcessaPacotes();
        const QStringList textos = ui_->texts();
        // With mostrado empty the check is only that no empty text was shown; with a text, it must
        // be the UI's whole output.
        if (mostrado.isEmpty())
            QVERIFY(!textos.contains(mostrado));
        else
            QCOMPARE(textos, QStringList{mostrado});
        QCOMPARE(naPasta(), ficam);
        QCOMPARE(naPasta(QStringLiteral("RECUSADOS")), recusados);
        // The log names a package as Pacote followed by its quoted file name; that is expected
        // only for rows marked registrado.
        QCOMPARE(log().contains(QStringLiteral("Pacote \"") + QFileInfo(p).fileName()), registrado);
        // The oversized export is refused before its reader sees it, and the log gives the reason
        // with the limit as quoted here.
        if (arquivo == QStringLiteral("Grande.exp"))
            QVERIFY2(log().contains(
                         QStringLiteral("a definição de exportação \"Grande.exp\" não pôde ser lida: ")) &&
                         log().contains(QStringLiteral("passa do tamanho permitido (64,0 MB)")),
                     qPrintable(log()));
        if (arquivo == QStringLiteral("Aviso.imp"))
            QVERIFY2(log().contains(QStringLiteral("o leitor da definição de importação não o recebeu.")),
                     qPrintable(log()));
        // A message leaves no text behind.
        if (arquivo.endsWith(QStringLiteral(".msg")))
            QCOMPARE(QDir(pasta()).entryList({arquivo}, QDir::Files), QStringList());
    }

    // On a terminal without the owner account a signed script says it needs the server's secrets file and
    // waits in the folder; its reader is not called.
    void aScriptWaitsWithoutTheOwnerAccount() {
        const QString p = pacote(QStringLiteral("MIREL.sql"), "select 1 from rdb$database;\r\nCOMMIT;");
        assina(p);
        bool lido = false;
        // The reader only records that it was called; lido staying false shows the intake stopped
        // before reading.
        EntradaPacotes::registraLeitor(QStringLiteral(".sql"),
                                       [&lido](const QString&) { return lido = true; });
        // All secrets are saved so only the owner's user and password are cleared for the run, and
        // all are restored before any check can fail and end the test.
        const Segredos antes{Seguranca::usuarioPadrao(), Seguranca::senhaPadrao(), Seguranca::usuarioDono(),
                             Seguranca::senhaDono(),     Seguranca::chaveSessao(), Seguranca::chaveIni(),
                             Seguranca::senhaPacote(),   Seguranca::senhaScript()};
        Segredos semDono = antes;
        semDono.usuarioDono.clear();
        semDono.senhaDono.clear();
        Seguranca::defineSegredos(semDono);
        EntradaPacotes::ProcessaPacotes();
        Seguranca::defineSegredos(antes);
        // Unregistering drops the lambda that holds a reference to the local lido.
        EntradaPacotes::registraLeitor(QStringLiteral(".sql"), {});
        QVERIFY(!lido);
        QCOMPARE(ui_->texts(), QStringList{FuncDB::MensagemSemContaDono()});
        QCOMPARE(naPasta(), (QStringList{"MIREL.zip", "MIREL.zip.manifesto", "MIREL.zip.sig"}));
        QVERIFY(log().contains(QStringLiteral("Pacote \"MIREL.zip\" não recebido: Esta função precisa")));
    }

    // A message whose name would leave the folder is refused with the reason the user was shown.
    void aMessageThatCannotBeUnpackedLogsWhy() {
        const QString p = QDir(pasta()).filePath(QStringLiteral("Aviso.zip"));
        // A package whose one entry is named ../Aviso.msg, made with the package password.
        QVERIFY(pacoteComNome(p, "../Aviso.msg", "oi", Seguranca::senhaPacote().toUtf8()));
        assina(p);
        EntradaPacotes::ProcessaPacotes();
        const QString motivo = QStringLiteral("O pacote traz um nome de arquivo inválido: \"../Aviso.msg\".");
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Erro ao gerar o arquivo!\r\n\r\n") + motivo});
        QCOMPARE(naPasta(QStringLiteral("RECUSADOS")),
                 (QStringList{"Aviso.zip", "Aviso.zip.manifesto", "Aviso.zip.sig"}));
        QVERIFY2(log().contains(motivo), qPrintable(log()));
        // Nothing was written beside the program folder.
        QVERIFY(!QFileInfo::exists(QDir(pasta()).filePath(QStringLiteral("../Aviso.msg"))));
    }

    // Without a configured key nothing is taken in.
    void nothingWithoutAKey() {
        const QString p = pacote(QStringLiteral("Aviso.msg"), "oi");
        assina(p);
        // The key path is removed only for this run and put back before the checks, so a failing
        // check leaves it set for later tests.
        const QByteArray chave = qgetenv("VORN_CHAVE_PUBLICA");
        qunsetenv("VORN_CHAVE_PUBLICA");
        EntradaPacotes::ProcessaPacotes();
        qputenv("VORN_CHAVE_PUBLICA", chave);
        QCOMPARE(ui_->texts(), QStringList());
        // The package, its manifest and its signature all stay untouched.
        QCOMPARE(naPasta().size(), 3);
        QVERIFY(log().contains(QStringLiteral("VORN_CHAVE_PUBLICA")));
    }

    // A signed import group replaces the existing group and its definitions without a question; a signed
    // export group still asks about the group.
    void groupsReplaceAsTheirReadersSay() {
        // One import definition in one group, exported as a group package and signed.
        const qint64 definicao =
            db_.scalar(
                   QStringLiteral("insert into importacoes (modulo, descricao, sqlorigem) values ('MIREL', "
                                  "'A', 'select 1') returning id"))
                .toLongLong();
        const qint64 grupo =
            db_.scalar(QStringLiteral("insert into grupo_importacao (descricao, modulo) values "
                                      "('G', 'MIREL') returning id"))
                .toLongLong();
        db_.exec(QStringLiteral(
                     "insert into itens_grupo_importacao (idgrupo, idimportacao, ordem) values (?, ?, 1)"),
                 {grupo, definicao});
        QVERIFY(ArquivosImportacao::ExportaGrupo(grupo, preparo_.filePath(QStringLiteral("G.gim"))));
        // ExportaGrupo leaves G.zip in preparo_; it is moved into the folder to be taken in.
        const QString gim = move(preparo_.filePath(QStringLiteral("G.zip")));
        assina(gim);
        // Changing the definition after export lets the checks below see that the package replaced
        // it.
        db_.exec(QStringLiteral("update importacoes set sqlorigem = 'mudou'"));
        EntradaPacotes::ProcessaPacotes();
        // No question is asked and the folder ends empty; the definition has its exported SQL
        // back, and the group row read first still has grupo's id.
        QCOMPARE(ui_->texts(), QStringList());
        QCOMPARE(naPasta(), QStringList());
        QCOMPARE(db_.scalar(QStringLiteral("select sqlorigem from importacoes where id = ?"), {definicao})
                     .toString(),
                 QStringLiteral("select 1"));
        QCOMPARE(db_.scalar(QStringLiteral("select id from grupo_importacao")).toLongLong(), grupo);

        const qint64 exportacao =
            db_.scalar(
                   QStringLiteral("insert into exportacoes (modulo, descricao, idtipoarquivo, nomearquivo) "
                                  "values ('MIREL', 'E', 2, 'e') returning id"))
                .toLongLong();
        const qint64 gex =
            db_.scalar(QStringLiteral("insert into grupo_exportacao (descricao, modulo) values "
                                      "('GE', 'MIREL') returning id"))
                .toLongLong();
        db_.exec(QStringLiteral("insert into itens_grupo_exportacao (idgrupo, idexportacao) values (?, ?)"),
                 {gex, exportacao});
        QVERIFY(ArquivosExportacao::ExportaGrupo(gex, preparo_.filePath(QStringLiteral("GE.gex"))));
        assina(move(preparo_.filePath(QStringLiteral("GE.zip"))));
        // The export group's replacement question is answered yes before the run.
        ui_->answer(Resposta::Sim);
        EntradaPacotes::ProcessaPacotes();
        QCOMPARE(ui_->texts(),
                 QStringList{QStringLiteral("ATENÇÃO: já existe um grupo de exportação com a descrição "
                                            "(GE)!\r\n\r\nSubstituir o grupo existente?")});
        QCOMPARE(naPasta(), QStringList());
    }

private:
    TestDatabase base_;
    Database db_;
    // programa_ is the session folder, preparo_ holds files while packages are made, and chave_
    // holds the public key file.
    QTemporaryDir programa_;
    QTemporaryDir preparo_;
    QTemporaryDir chave_;
    ParDeChaves chaves_;
    ScriptedUiService* ui_ = nullptr;
};

QTEST_MAIN(TestEntradaPacotes)
#include "tst_EntradaPacotes.moc"
