/*
 * Sets up a logged-in session directly in the database and in the DM1 globals. It adds a new admin
 * user for the module and grants it every access level type of that module. abre() also adds
 * institution code 1 and makes it current.
 */
#include "tests/support/SessaoTeste.h"

#include "core/base/DM1.h"
#include "core/data/Database.h"

namespace SessaoTeste {

qint64 instituicao(Database& db, int codigo, const QString& razao) {
    return db
        .scalar(
            QStringLiteral("insert into instituicoes (codigo, razao, nome) values (?, ?, ?) returning id"),
            {codigo, razao, razao})
        .toLongLong();
}

QString ultimoAcesso(Database& db) {
    return db.scalar(QStringLiteral("select first 1 descricao from acessos order by id desc")).toString();
}

// Counts the writable transactions of this same connection, leaving out the current one in which
// the count itself runs.
int transacoesAbertas(Database& db) {
    return db
        .scalar(QStringLiteral("select count(*) from mon$transactions where mon$attachment_id = "
                               "current_connection and mon$transaction_id <> current_transaction and "
                               "mon$read_only = 0"))
        .toInt();
}

void entra(Database& db, const QString& pasta, const QString& modulo) {
    // Ensures a trailing slash, so both "C:/prog" and "C:/prog/" become "C:/prog/".
    DM1::Caminho = pasta.endsWith(QLatin1Char('/')) ? pasta : pasta + QLatin1Char('/');
    DM1::Modulo = modulo;
    DM1::IDUsuario =
        db.scalar(QStringLiteral("insert into usuarios (modulo, usuario, nome, idinstituicao) values (?, "
                                 "'admin', 'Administrador', 0) returning id"),
                  {modulo})
            .toInt();
    DM1::NomeUsuario = QStringLiteral("admin");
    // Inserts one niveis_acesso row per access level type of the module, all for the new user.
    db.exec(
        QStringLiteral("insert into niveis_acesso (modulo, idusuario, idnivelacesso) select ?, ?, id from "
                       "tipo_nivel_acesso where modulo = ?"),
        {modulo, DM1::IDUsuario, modulo});
}

// entra() must run first, since it sets DM1::IDUsuario and the module; only then is the
// institution inserted and made current.
qint64 abre(Database& db, const QString& pasta, const QString& modulo) {
    entra(db, pasta, modulo);
    const qint64 id = instituicao(db, 1, QStringLiteral("Prefeitura Municipal"));
    DM1::IDInstituicao = int(id);
    return id;
}

} // namespace SessaoTeste
