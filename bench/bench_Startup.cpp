// Start-up of Mirel up to its main window shown (offscreen, embedded database, a configured settings
// row, the record of database jobs that every installation holds after its first backup) against a bare
// Qt program that opens the same database and shows an empty window. Each is a process of its own, run in
// turns; the medians are compared.

#include "core/app/ManutencaoPendente.h"
#include "core/base/DM1.h"
#include "core/base/Seguranca.h"
#include "core/data/Database.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace {

double mediana(std::vector<double> tempos) {
    std::sort(tempos.begin(), tempos.end());
    return tempos.at(tempos.size() / 2);
}

// The record of database jobs beside the database, as a backup or maintenance leaves it: made by a job
// that began and ended. Each start reads it.
bool criaRegistroDeTrabalhos(const QString& banco, const QString& arvore) {
    const std::optional<Segredos> segredos = Seguranca::leSegredos(arvore + QStringLiteral("/segredos.ini"));
    if (!segredos)
        return false;
    Seguranca::defineSegredos(*segredos);
    DM1::Servidor.clear();
    DM1::PathBanco = banco;
    ManutencaoPendente().apaga();
    return QFile::exists(ManutencaoPendente::caminho(banco));
}

} // namespace

int main(int argc, char** argv) {
    BenchSupport::prepareEnvironment();
    QCoreApplication app(argc, argv);
    const QString build = QCoreApplication::applicationDirPath() + QStringLiteral("/..");

    // An install tree: MIREL/ with the program and its settings file, BD/VORN.FDB, the secrets file.
    TestDatabase base;
    QTemporaryDir arvore;
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString pasta = arvore.filePath(QStringLiteral("MIREL"));
    const QString banco = arvore.filePath(QStringLiteral("BD/VORN.FDB"));
    QDir().mkpath(pasta);
    QDir().mkpath(arvore.filePath(QStringLiteral("BD")));
    const QString mirel = pasta + QStringLiteral("/Mirel");
    if (!QFile::copy(build + QStringLiteral("/warehouse/Mirel"), mirel) || !QFile::copy(base.path(), banco))
        return 1;
    QFile::setPermissions(banco, QFile::ReadOwner | QFile::WriteOwner);
    TestDatabase::copySecretsTo(arvore.path());
    QFile ini(pasta + QStringLiteral("/MIREL.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    // Leaving goes through the exit path: no automatic backup, which is not start-up.
    ini.write("[Config]\r\nServidor=\r\nBackupAutomatico=0\r\n");
    ini.close();
    {
        Database db(QStringLiteral("prepara"));
        ConnectionSettings conexao = base.embedded();
        conexao.path = banco;
        db.open(conexao);
        db.exec(QStringLiteral("insert into configuracoes (modulo, nome) values ('MIREL', 'Prefeitura')"));
    }
    if (!criaRegistroDeTrabalhos(banco, arvore.path()))
        return 1;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");

    const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_BareStartup");
    const QStringList ours{QStringLiteral("--encerra-apos-iniciar")};
    // A first run of each warms the file cache.
    BenchSupport::runSeconds(mirel, ours);
    BenchSupport::runSeconds(bare, {banco, TestDatabase::secretsFile()});
    std::vector<double> nossos;
    std::vector<double> base_;
    for (int i = 0; i < BenchSupport::turns(9); ++i) {
        nossos.push_back(BenchSupport::runSeconds(mirel, ours));
        base_.push_back(BenchSupport::runSeconds(bare, {banco, TestDatabase::secretsFile()}));
    }
    if (*std::min_element(nossos.begin(), nossos.end()) < 0 ||
        *std::min_element(base_.begin(), base_.end()) < 0)
        return 1;
    BenchSupport::report(QStringLiteral("Mirel start-up to its main window, against a bare Qt program"),
                         mediana(nossos), mediana(base_), 1.5);
    // The baseline is nothing but a process's fixed cost: start, the engine, one attachment, a window.
    QTextStream(stdout) << "  fixed cost of the baseline's process (start, attach, an empty window, leave): "
                        << QString::number(mediana(base_), 'f', 3) << " s, " << BenchSupport::load() << "\n";
    return BenchSupport::exitCode(true);
}
