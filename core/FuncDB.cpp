/*
 * Runs SQL alteration scripts. The text is split into statements, each statement is classed by its
 * leading words, and every statement the database takes is first compiled to check its syntax.
 * Then all of them run in order on a connection of their own, in a series of transactions. Data
 * statements share the open transaction, while each definition, commit or rollback ends it and
 * starts a new one; client settings are skipped.
 */
#include "core/FuncDB.h"

#include "core/AppError.h"
#include "core/DM1.h"
#include "core/Database.h"
#include "core/Seguranca.h"
#include "core/SqlScript.h"

#include <QRegularExpression>

namespace FuncDB {

namespace {

enum class Kind { Data, Definition, Commit, Rollback, ClientSetting };

Kind kindOf(const QString& statement) {
    static const QRegularExpression data(
        QStringLiteral("^(insert|update|delete|merge|select|with|execute\\s+(procedure|block))\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression commit(QStringLiteral("^commit(\\s+work)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rollback(QStringLiteral("^rollback(\\s+work)?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Settings of the script tool itself, which the database does not take.
    static const QRegularExpression client(QStringLiteral("^set\\s+(autoddl|names|sql\\s+dialect)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Commit and rollback must be the whole statement, and they are tested before the other
    // patterns. Anything no pattern matches, such as create, alter or grant, is treated as a
    // definition.
    if (commit.match(statement).hasMatch())
        return Kind::Commit;
    if (rollback.match(statement).hasMatch())
        return Kind::Rollback;
    if (client.match(statement).hasMatch())
        return Kind::ClientSetting;
    return data.match(statement).hasMatch() ? Kind::Data : Kind::Definition;
}

// Only a syntax error counts here: a statement may name objects that earlier statements of the same
// script create, which its compilation cannot find yet.
bool hasSyntaxError(const Database& db, const QString& statement) {
    return db.compileError(statement) == Database::CompileError::Syntax;
}

// The first loop checks every statement before any transaction starts, so a syntax error anywhere
// leaves the database untouched.
bool run(Database& db, const QStringList& statements) {
    for (const QString& statement : statements)
        if (kindOf(statement) != Kind::ClientSetting && kindOf(statement) != Kind::Commit &&
            kindOf(statement) != Kind::Rollback && hasSyntaxError(db, statement))
            return false;
    db.beginTransaction();
    for (const QString& statement : statements) {
        switch (kindOf(statement)) {
        case Kind::ClientSetting:
            continue;
        case Kind::Rollback:
            db.rollback();
            break;
        case Kind::Data:
            db.exec(statement);
            continue;
        // Commits the definition together with the data changes run before it. For the script
        // insert, create table, insert, the first two are committed here and the last by the final
        // commit.
        case Kind::Definition:
            db.exec(statement);
            db.commit();
            break;
        case Kind::Commit:
            db.commit();
            break;
        }
        // Reached after each commit or rollback, so a transaction is open for the next statement
        // and for the final commit.
        db.beginTransaction();
    }
    db.commit();
    return true;
}

} // namespace

ConnectionSettings ConexaoSessao() {
    ConnectionSettings settings;
    settings.server = DM1::Servidor;
    settings.port = DM1::Porta;
    settings.path = DM1::PathBanco;
    settings.user = DM1::UsuarioBanco;
    settings.password = DM1::SenhaBanco;
    return settings;
}

bool ExecutaScript(const QStringList& linhas) {
    return ExecutaScript(linhas, ConexaoSessao());
}

bool ExecutaScript(const QStringList& linhas, const ConnectionSettings& conexao) {
    const auto statements = SqlScript::divide(linhas.join(QLatin1Char('\n')));
    // An empty result means the text could not be split into statements, and nothing runs.
    if (!statements)
        return false;
    // Counts the calls so that each call's connection gets a name of its own: ExecutaScript1,
    // ExecutaScript2 and so on.
    static int scripts = 0;
    Database db(QStringLiteral("ExecutaScript%1").arg(++scripts));
    try {
        db.open(conexao);
        db.setSessionKey(Seguranca::chaveSessao());
        return run(db, *statements);
    } catch (const AppError&) {
        return false;
    }
}

} // namespace FuncDB
