/*
 * Sets DM1's globals and fills a fresh embedded database for a whole-program session, then
 * connects a new data module when asked.
 */
#include "tests/support/ProgramaConectado.h"

#include "core/app/DM.h"
#include "core/app/FuncDB.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"

#include <QDir>
#include <QtTest>

ProgramaConectado::ProgramaConectado() {
    DM1::Modulo = QStringLiteral("MIREL");
    DM1::Caminho = base_.folder() + QStringLiteral("/MIREL/");
    DM1::Terminando = false;
    QDir().mkpath(DM1::Caminho);
    Database db(QStringLiteral("prepara"));
    db.open(base_.embedded());
    db.exec(QStringLiteral("insert into configuracoes (modulo, nome) values ('MIREL', 'Teste')"));
    db.exec(QStringLiteral("create table pessoas (id integer primary key, nome varchar(40))"));
    db.exec(QStringLiteral("insert into pessoas values (1, 'antes do backup')"));
}

ProgramaConectado::~ProgramaConectado() = default;

// The connection values go into DM1 first, then a new TDM replaces any earlier one; QVERIFY fails
// the test and returns when ConectaBanco answers false.
void ProgramaConectado::conecta(const ConnectionSettings& conexao) {
    DM1::Servidor = conexao.server;
    DM1::Porta = conexao.port;
    DM1::PathBanco = conexao.path;
    DM1::UsuarioBanco = conexao.user;
    DM1::SenhaBanco = conexao.password;
    dm_ = std::make_unique<TDM>();
    QVERIFY(FuncDB::ConectaBanco());
}
