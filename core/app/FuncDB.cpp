#include "core/app/FuncDB.h"

#include "core/app/Aplicacao.h"
#include "core/app/DM.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Funcoes.h"
#include "core/base/Seguranca.h"
#include "core/base/VersaoPrograma.h"
#include "core/data/Database.h"
#include "core/data/LockingTransaction.h"
#include "core/data/SqlScript.h"
#include "core/security/Assinatura.h"
#include "core/security/DistribuicaoPrograma.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <memory>
#include <optional>

namespace FuncDB {

namespace {

enum class Kind { Data, Definition, Commit, Rollback, ClientSetting };

Kind kindOf(const QString& statement) {
    static const QRegularExpression data(
        QStringLiteral("^(insert|update|delete|merge|select|with|execute\\s+(procedure|block))\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rollback(QStringLiteral("^rollback(\\s+work)?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Settings of the script tool itself, which the database does not take.
    static const QRegularExpression client(QStringLiteral("^set\\s+(autoddl|names|sql\\s+dialect)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (SqlScript::commit(statement))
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

// How long a statement of a script waits for an object or a row that another attachment holds: a table
// that a program keeps a statement prepared on cannot be dropped or altered while it runs, and without a
// limit the script would wait for as long as that program does.
constexpr int esperaBloqueio = 5;

bool run(Database& db, const QStringList& statements, const Marcas& marcas = {}) {
    // A script that commits on its way (a definition commits as it runs) is checked whole first, so that
    // nothing of it runs when a statement cannot compile. One that does not runs in one transaction,
    // which a failing statement undoes whole: checking it first would only compile everything twice.
    const bool commitsOnItsWay = std::any_of(statements.begin(), statements.end(), [](const QString& s) {
        const Kind kind = kindOf(s);
        return kind == Kind::Definition || kind == Kind::Commit || kind == Kind::Rollback;
    });
    if (commitsOnItsWay)
        for (const QString& statement : statements)
            if (kindOf(statement) != Kind::ClientSetting && kindOf(statement) != Kind::Commit &&
                kindOf(statement) != Kind::Rollback && hasSyntaxError(db, statement))
                return false;
    static const QRegularExpression rows(QStringLiteral("^(select|with)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    // A transaction begins only for a statement to run in: an empty one would still be committed.
    std::unique_ptr<LockingTransaction> transaction;
    const auto current = [&]() -> LockingTransaction& {
        if (!transaction) {
            transaction = std::make_unique<LockingTransaction>(db, esperaBloqueio);
            if (marcas.abre)
                marcas.abre(*transaction);
        }
        return *transaction;
    };
    int gravados = 0;
    const auto commit = [&](int feitos) {
        if (marcas.grava)
            marcas.grava(*transaction, feitos);
        transaction->commit();
        gravados = feitos;
        if (marcas.gravou)
            marcas.gravou(feitos);
    };
    for (int i = 0; i < statements.size(); ++i) {
        const QString& statement = statements.at(i);
        switch (kindOf(statement)) {
        case Kind::ClientSetting:
            continue;
        case Kind::Rollback:
            // Rolled back as it goes.
            break;
        case Kind::Data:
            if (rows.match(statement).hasMatch())
                current().select(statement);
            else
                current().exec(statement);
            continue;
        case Kind::Definition:
            current().exec(statement);
            commit(i + 1);
            break;
        case Kind::Commit:
            if (transaction)
                commit(i + 1);
            break;
        }
        transaction.reset();
    }
    const int total = int(statements.size());
    if (transaction || (marcas.grava && gravados < total)) {
        current();
        commit(total);
    }
    return true;
}

// What a script made reaches the programs through their role, as the objects of the create tool do.
// Only the database's owner may grant; a script run as another user made objects of its own.
void concedeDireitos(Database& db) {
    if (db.inTransaction())
        db.rollback();
    if (db.scalar(QStringLiteral("select count(*) from mon$database where mon$owner = current_user"))
            .toInt() > 0)
        db.exec(QStringLiteral("EXECUTE PROCEDURE CONCEDE_DIREITOS"));
}

// Connects the data module; the database's reason when it could not.
std::optional<QString> conecta(TDM& dm) {
    try {
        // The commit trigger comes with the database; making it again here with this program's key
        // would shut out every terminal whose key differs.
        dm.Conecta(ConexaoSessao());
        return std::nullopt;
    } catch (const AppError& e) {
        return e.message();
    }
}

// The server's function library left in the program folder goes to the server's UDF folder beside it.
void instalaBibliotecaFuncoes() {
    const QString origem = DM1::Caminho + QStringLiteral("DB.dll");
    if (!QFile::exists(origem))
        return;
    QDir pai(DM1::Caminho);
    if (pai.cdUp() && Funcoes::CopiaArquivo(origem, pai.filePath(QStringLiteral("Firebird/UDF/DB.dll"))))
        QFile::remove(origem);
}

const QStringList colunasConfiguracao{QStringLiteral("ID"),
                                      QStringLiteral("MODULO"),
                                      QStringLiteral("NOME"),
                                      QStringLiteral("CNPJ"),
                                      QStringLiteral("SLOGAN"),
                                      QStringLiteral("CODCIDADE"),
                                      QStringLiteral("ENDERECO"),
                                      QStringLiteral("NUMERO"),
                                      QStringLiteral("COMPLEMENTO"),
                                      QStringLiteral("BAIRRO"),
                                      QStringLiteral("CEP"),
                                      QStringLiteral("TELEFONE"),
                                      QStringLiteral("FAX"),
                                      QStringLiteral("EMAIL"),
                                      QStringLiteral("SITE"),
                                      QStringLiteral("USABRASAO"),
                                      QStringLiteral("POSICAOBRASAO"),
                                      QStringLiteral("BRASAO"),
                                      QStringLiteral("CABECALHO"),
                                      QStringLiteral("RODAPE"),
                                      QStringLiteral("LOGO"),
                                      QStringLiteral("VERSAOEXE"),
                                      QStringLiteral("DECIMALMONETARIO")};

// The module's row in edit state; on a new database a new row that already carries the module code.
void abreConfiguracao(TDM& dm) {
    dm.TConfiguracoes =
        std::make_unique<RecordEditor>(dm.ZConnection1, QStringLiteral("CONFIGURACOES"), colunasConfiguracao);
    const QVariant id = dm.ZConnection1.scalar(
        QStringLiteral("select ID from CONFIGURACOES where MODULO = ?"), {DM1::Modulo});
    if (!id.isNull() && dm.TConfiguracoes->openById(id.toLongLong())) {
        dm.TConfiguracoes->edit();
        return;
    }
    dm.TConfiguracoes->openEmpty();
    dm.TConfiguracoes->setValue(QStringLiteral("MODULO"), DM1::Modulo);
}

void defineMoeda(const RecordEditor& configuracao) {
    const QVariant casas = configuracao.value(QStringLiteral("DECIMALMONETARIO"));
    DM1::DecimaisMoeda = casas.isNull() ? 2 : casas.toInt();
    DM1::FormatoMoeda = QStringLiteral("#,##0.") + QString(DM1::DecimaisMoeda, QLatin1Char('0'));
}

void distribuiPrograma(TDM& dm) {
    using DistribuicaoPrograma::Resultado;
    try {
        const Resultado resultado = DistribuicaoPrograma::atualiza(
            dm.ZConnection1, DM1::Modulo, QCoreApplication::applicationFilePath(),
            VersaoPrograma::numero(DM1::Versao), Assinatura::chaveDoPrograma());
        if (resultado == Resultado::Guardado && dm.TConfiguracoes->id() > 0) {
            dm.TConfiguracoes->openById(dm.TConfiguracoes->id());
            dm.TConfiguracoes->edit();
        } else if (resultado == Resultado::Substituido) {
            UiService::instance().informacao(
                QStringLiteral("Uma nova versão foi encontrada e atualizada! Reinicie o sistema."));
            TAplicacao::termina();
        } else if (resultado == Resultado::AssinaturaInvalida) {
            UiService::instance().atencao(
                QStringLiteral("A nova versão do programa guardada no banco de dados não tem uma assinatura "
                               "válida e não foi instalada."));
        }
    } catch (const AppError& erro) {
        dm.GravaErro(nullptr, erro);
    }
}

// Shows the settings window; true when the window connected again itself (its save runs ConectaBanco,
// which then did the rest).
bool configuraDeNovo(TDM& dm) {
    // Asked to end meanwhile (while its message was showing): nothing to configure any more.
    if (DM1::Terminando)
        return false;
    const int antes = dm.ZConnection1.generation();
    AbreConfiguracoes();
    return dm.ZConnection1.generation() != antes;
}

} // namespace

bool ConectaBanco() {
    TDM& dm = *DM;
    // A program already ending (a second instance) says nothing more and opens no settings window.
    if (const std::optional<QString> falha = conecta(dm)) {
        if (DM1::Terminando)
            return false;
        // The database's own reason goes under the message: without it only the log would tell why.
        UiService::instance().informacao(
            QStringLiteral("Houve uma falha ao conectar ao banco de dados! Verifique as configurações do "
                           "sistema e tente novamente.\r\n\r\n") +
            *falha);
        if (configuraDeNovo(dm) || !dm.ZConnection1.isOpen())
            return dm.ZConnection1.isOpen();
    }
    instalaBibliotecaFuncoes();
    abreConfiguracao(dm);
    defineMoeda(*dm.TConfiguracoes);
    if (dm.TConfiguracoes->value(QStringLiteral("NOME")).toString().trimmed().isEmpty() && !DM1::Terminando) {
        UiService::instance().informacao(QStringLiteral("O sistema ainda não foi configurado!"));
        if (configuraDeNovo(dm))
            return dm.ZConnection1.isOpen();
    }
    distribuiPrograma(dm);
    return true;
}

void AbreConfiguracoes() {
    WindowRegistry& janelas = WindowRegistry::instance();
    if (!janelas.existe(QStringLiteral("FrmSetup")))
        return;
    // Already open when its own save connects again: the user is in it.
    auto* janela = qobject_cast<QDialog*>(&janelas.janela(QStringLiteral("FrmSetup")));
    if (janela && !janela->isVisible())
        UiService::instance().executaModal(*janela);
}

void AbreConfiguracao() {
    abreConfiguracao(*DM);
}

ConnectionSettings ConexaoSessao() {
    ConnectionSettings settings;
    settings.server = DM1::Servidor;
    settings.port = DM1::Porta;
    settings.path = DM1::PathBanco;
    settings.user = DM1::UsuarioBanco;
    settings.password = DM1::SenhaBanco;
    return settings;
}

ConnectionSettings ConexaoDono() {
    ConnectionSettings settings = ConexaoSessao();
    settings.user = Seguranca::usuarioDono();
    settings.password = Seguranca::senhaDono();
    return settings;
}

QString MensagemSemContaDono() {
    return QStringLiteral(
               "Esta função precisa do arquivo de segredos do servidor: o arquivo de segredos deste "
               "computador (\"") +
           Seguranca::arquivoSegredos(DM1::Caminho) +
           QStringLiteral("\") não traz a conta dona do banco de dados (UsuarioDono e SenhaDono). Execute-a "
                          "no servidor.");
}

bool ExigeContaDono() {
    if (Seguranca::temContaDono())
        return true;
    UiService::instance().informacao(MensagemSemContaDono());
    return false;
}

bool ExecutaScript(const QStringList& linhas) {
    return ExecutaScript(linhas, ConexaoDono());
}

bool ExecutaScript(const QStringList& linhas, const ConnectionSettings& conexao) {
    const auto statements = SqlScript::divide(linhas.join(QLatin1Char('\n')));
    if (!statements)
        return false;
    static int scripts = 0;
    Database db(QStringLiteral("ExecutaScript%1").arg(++scripts));
    try {
        db.open(conexao);
        db.setSessionKey(Seguranca::chaveSessao());
    } catch (const AppError&) {
        return false;
    }
    bool ran = false;
    try {
        ran = run(db, *statements);
    } catch (const AppError&) {
    }
    try {
        concedeDireitos(db);
    } catch (const AppError&) {
        return false;
    }
    return ran;
}

void ExecutaScript(const QString& script, Database& db) {
    QString motivo;
    const auto statements = SqlScript::divide(script, &motivo);
    if (!statements)
        throw AppError(motivo);
    ExecutaComandos(*statements, db);
}

void ExecutaComandos(const QStringList& comandos, Database& db, const Marcas& marcas) {
    try {
        if (!run(db, comandos, marcas))
            throw AppError(QStringLiteral("Erro de sintaxe no script."));
    } catch (const AppError&) {
        if (db.isOpen() && db.inTransaction())
            db.rollback();
        throw;
    }
}

void ConcedeDireitos(Database& db) {
    concedeDireitos(db);
}

} // namespace FuncDB
