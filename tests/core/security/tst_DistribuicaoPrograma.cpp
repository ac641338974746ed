#include "core/base/VersaoPrograma.h"
#include "core/data/Database.h"
#include "core/security/Assinatura.h"
#include "core/security/DistribuicaoPrograma.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {

struct ParDeChaves {
    QByteArray publica;
    QByteArray privada;
};

QByteArray conteudo(BIO* bio) {
    char* dados = nullptr;
    const long tamanho = BIO_get_mem_data(bio, &dados);
    return QByteArray(dados, tamanho);
}

// A release key of the test's own.
ParDeChaves novoParDeChaves(const char* tipo) {
    EVP_PKEY* chave = qstrcmp(tipo, "RSA") == 0 ? EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(2048))
                                                : EVP_PKEY_Q_keygen(nullptr, nullptr, tipo);
    ParDeChaves par;
    BIO* publica = BIO_new(BIO_s_mem());
    BIO* privada = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(publica, chave);
    PEM_write_bio_PrivateKey(privada, chave, nullptr, nullptr, 0, nullptr, nullptr);
    par.publica = conteudo(publica);
    par.privada = conteudo(privada);
    BIO_free(publica);
    BIO_free(privada);
    EVP_PKEY_free(chave);
    return par;
}

void grava(const QString& arquivo, const QByteArray& dados) {
    QFile file(arquivo);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(dados);
}

QByteArray le(const QString& arquivo) {
    QFile file(arquivo);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const int v2_0_0_1 = 2000001;

} // namespace

class TestDistribuicaoPrograma : public QObject {
    Q_OBJECT

private:
    QString programa() const { return pasta_.path() + QStringLiteral("/MIREL/Mirel"); }
    // The running program file, signed or not.
    void programaEmExecucao(const QByteArray& conteudo, bool assinado) {
        QDir().mkpath(pasta_.path() + QStringLiteral("/MIREL"));
        grava(programa(), conteudo);
        QFile::setPermissions(programa(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString sig = DistribuicaoPrograma::arquivoAssinatura(programa());
        QFile::remove(sig);
        if (assinado)
            grava(sig, Assinatura::assina(conteudo, chaves_.privada));
    }
    void guardaNaLinha(const QByteArray& exe, const QByteArray& assinatura, const QVariant& versao) {
        db_->exec(QStringLiteral(
                      "update configuracoes set exe = ?, assinaturaexe = ?, versaoexe = ? where modulo = "
                      "'MIREL'"),
                  {exe, assinatura, versao});
    }
    QVariant naLinha(const QString& coluna) {
        return db_->scalar(QStringLiteral("select ") + coluna +
                           QStringLiteral(" from configuracoes where modulo = 'MIREL'"));
    }
    DistribuicaoPrograma::Resultado atualiza(int versao = v2_0_0_1) {
        return DistribuicaoPrograma::atualiza(*db_, QStringLiteral("MIREL"), programa(), versao,
                                              chaves_.publica);
    }

private Q_SLOTS:
    void initTestCase() { chaves_ = novoParDeChaves("ED25519"); }
    void init() {
        base_ = std::make_unique<TestDatabase>();
        db_ = std::make_unique<Database>();
        db_->open(base_->embedded());
        db_->exec(QStringLiteral("insert into configuracoes (modulo, nome) values ('MIREL', 'Prefeitura')"));
        QDir(pasta_.path() + QStringLiteral("/MIREL")).removeRecursively();
    }
    void cleanup() {
        db_.reset();
        base_.reset();
    }

    void versionNumbers_data() {
        QTest::addColumn<QString>("versao");
        QTest::addColumn<int>("numero");
        QTest::newRow("running version") << "Versão : 2.0.1.9" << 2000109;
        QTest::newRow("two-digit part") << "Versão : 2.0.10.0" << 2001000;
        QTest::newRow("next minor") << "Versão : 2.1.0.0" << 2010000;
        QTest::newRow("fewer parts") << "2.1" << 2010000;
        QTest::newRow("no version") << "" << 0;
        QTest::newRow("part out of range") << "Versão : 2.100.0.0" << 0;
    }
    void versionNumbers() {
        QFETCH(QString, versao);
        QFETCH(int, numero);
        QCOMPARE(VersaoPrograma::numero(versao), numero);
    }

    void aLaterPartNeverOutweighsAnEarlierOne() {
        QVERIFY(VersaoPrograma::numero(QStringLiteral("2.0.10.0")) <
                VersaoPrograma::numero(QStringLiteral("2.1.0.0")));
        QVERIFY(VersaoPrograma::numero(QStringLiteral("2.0.99.99")) <
                VersaoPrograma::numero(QStringLiteral("2.1.0.0")));
        QVERIFY(VersaoPrograma::numero(QStringLiteral("9.99.99.99")) <
                VersaoPrograma::numero(QStringLiteral("10.0.0.0")));
    }

    void signatures_data() {
        QTest::addColumn<QByteArray>("tipo");
        QTest::newRow("Ed25519") << QByteArray("ED25519");
        QTest::newRow("RSA") << QByteArray("RSA");
    }
    void signatures() {
        QFETCH(QByteArray, tipo);
        const ParDeChaves par = novoParDeChaves(tipo.constData());
        const QByteArray dados("programa novo");
        const QByteArray assinatura = Assinatura::assina(dados, par.privada);
        QVERIFY(Assinatura::confere(dados, assinatura, par.publica));
        QVERIFY(!Assinatura::confere(QByteArray("programa trocado"), assinatura, par.publica));
        QVERIFY(!Assinatura::confere(dados, assinatura, chaves_.publica)); // another key
        QVERIFY(!Assinatura::confere(dados, {}, par.publica));
        QVERIFY(!Assinatura::confere(dados, assinatura, QByteArray("não é uma chave")));
    }

    // The release signs with the openssl tool, as the README shows.
    void aSignatureOfTheOpensslToolIsAccepted() {
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
            QSKIP("no openssl tool");
        const QString privada = pasta_.filePath(QStringLiteral("release.pem"));
        grava(privada, chaves_.privada);
        programaEmExecucao("programa assinado pela ferramenta", false);
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-inkey"), privada,
                       QStringLiteral("-rawin"), QStringLiteral("-in"), programa(), QStringLiteral("-out"),
                       DistribuicaoPrograma::arquivoAssinatura(programa())});
        QVERIFY(openssl.waitForFinished());
        QCOMPARE(openssl.exitCode(), 0);
        QCOMPARE(atualiza(), DistribuicaoPrograma::Resultado::Guardado);
    }

    void theRunningFileIsStoredOverNothingOrAnOlderVersion_data() {
        QTest::addColumn<QVariant>("guardada");
        QTest::newRow("empty") << QVariant();
        QTest::newRow("zero") << QVariant(0);
        QTest::newRow("older") << QVariant(2000000);
        QTest::newRow("older, digits joined") << QVariant(2019);
    }
    void theRunningFileIsStoredOverNothingOrAnOlderVersion() {
        QFETCH(QVariant, guardada);
        guardaNaLinha(QByteArray("velho"), QByteArray(), guardada);
        programaEmExecucao("programa 2.0.0.1", true);
        grava(programa() + QLatin1Char('_'), "anterior");
        QCOMPARE(atualiza(), DistribuicaoPrograma::Resultado::Guardado);
        QCOMPARE(naLinha(QStringLiteral("versaoexe")).toInt(), v2_0_0_1);
        QCOMPARE(naLinha(QStringLiteral("exe")).toByteArray(), QByteArray("programa 2.0.0.1"));
        QVERIFY(Assinatura::confere("programa 2.0.0.1",
                                    naLinha(QStringLiteral("assinaturaexe")).toByteArray(), chaves_.publica));
        QVERIFY(!QFile::exists(programa() + QLatin1Char('_')));
    }

    void anUnsignedRunningFileIsNotStored() {
        programaEmExecucao("programa sem assinatura", false);
        QCOMPARE(atualiza(), DistribuicaoPrograma::Resultado::Nada);
        QVERIFY(naLinha(QStringLiteral("versaoexe")).isNull());
        QVERIFY(naLinha(QStringLiteral("exe")).isNull());
    }

    void theSameVersionChangesNothing() {
        guardaNaLinha(QByteArray("guardado"), QByteArray("x"), v2_0_0_1);
        programaEmExecucao("programa 2.0.0.1", true);
        QCOMPARE(atualiza(), DistribuicaoPrograma::Resultado::Nada);
        QCOMPARE(le(programa()), QByteArray("programa 2.0.0.1"));
        QCOMPARE(naLinha(QStringLiteral("exe")).toByteArray(), QByteArray("guardado"));
    }

    void aNewerSignedFileTakesThePlaceOfTheRunningOne() {
        const QByteArray novo("programa 2.0.10.0");
        guardaNaLinha(novo, Assinatura::assina(novo, chaves_.privada), 2001000);
        programaEmExecucao("programa 2.0.0.1", true);
        grava(programa() + QLatin1Char('_'), "bem antigo");
        QCOMPARE(atualiza(), DistribuicaoPrograma::Resultado::Substituido);
        QCOMPARE(le(programa()), novo);
        QVERIFY(QFileInfo(programa()).isExecutable());
        QCOMPARE(le(programa() + QLatin1Char('_')), QByteArray("programa 2.0.0.1"));
        QVERIFY(Assinatura::confere(novo, le(DistribuicaoPrograma::arquivoAssinatura(programa())),
                                    chaves_.publica));
        // Nothing but the program, its signature and the kept copy: no temporary file left behind.
        QCOMPARE(QDir(pasta_.path() + QStringLiteral("/MIREL")).entryList(QDir::Files).size(), 3);
    }

    void anOlderStoredVersionIsNeverTaken() {
        // 2.1.0.0 runs; 2.0.10.0 is stored: joined digits would call 20100 newer than 2100.
        const QByteArray velho("programa 2.0.10.0");
        guardaNaLinha(velho, Assinatura::assina(velho, chaves_.privada), 2001000);
        programaEmExecucao("programa 2.1.0.0", true);
        QCOMPARE(atualiza(2010000), DistribuicaoPrograma::Resultado::Guardado);
        QCOMPARE(le(programa()), QByteArray("programa 2.1.0.0"));
    }

    void aBadSignatureReplacesNothing_data() {
        QTest::addColumn<QByteArray>("assinatura");
        const QByteArray outro("outro programa");
        QTest::newRow("none") << QByteArray();
        QTest::newRow("of another file") << Assinatura::assina(outro, novoParDeChaves("ED25519").privada);
        QTest::newRow("by another key")
            << Assinatura::assina("programa 9.0.0.0", novoParDeChaves("ED25519").privada);
    }
    void aBadSignatureReplacesNothing() {
        QFETCH(QByteArray, assinatura);
        guardaNaLinha(QByteArray("programa 9.0.0.0"), assinatura, 9000000);
        programaEmExecucao("programa 2.0.0.1", true);
        QCOMPARE(atualiza(), DistribuicaoPrograma::Resultado::AssinaturaInvalida);
        QCOMPARE(le(programa()), QByteArray("programa 2.0.0.1"));
        QVERIFY(!QFile::exists(programa() + QLatin1Char('_')));
        QCOMPARE(QDir(pasta_.path() + QStringLiteral("/MIREL")).entryList(QDir::Files).size(), 2);
    }

    void withoutAKeyNothingTravels() {
        const QByteArray novo("programa 3.0.0.0");
        guardaNaLinha(novo, Assinatura::assina(novo, chaves_.privada), 3000000);
        programaEmExecucao("programa 2.0.0.1", true);
        QCOMPARE(DistribuicaoPrograma::atualiza(*db_, QStringLiteral("MIREL"), programa(), v2_0_0_1, {}),
                 DistribuicaoPrograma::Resultado::Nada);
        QCOMPARE(le(programa()), QByteArray("programa 2.0.0.1"));
    }

    void withoutTheModulesRowNothingIsStored() {
        db_->exec(QStringLiteral("delete from configuracoes"));
        programaEmExecucao("programa 2.0.0.1", true);
        QCOMPARE(atualiza(), DistribuicaoPrograma::Resultado::Nada);
        QCOMPARE(db_->scalar(QStringLiteral("select count(*) from configuracoes")).toInt(), 0);
    }

private:
    QTemporaryDir pasta_;
    ParDeChaves chaves_;
    std::unique_ptr<TestDatabase> base_;
    std::unique_ptr<Database> db_;
};

QTEST_GUILESS_MAIN(TestDistribuicaoPrograma)
#include "tst_DistribuicaoPrograma.moc"
