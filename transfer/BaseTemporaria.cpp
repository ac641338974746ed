/*
 * Copies file-based tables into a private in-memory SQLite connection and runs the user's query
 * there. Each instance opens its own uniquely named Qt connection and installs an authorizer that
 * reads the instance's somenteLeitura_ flag. copia creates and fills a table while the flag is
 * off; consulta turns the flag on for the length of the user's statement and reads the result
 * through ResultadoConsulta. exibe builds a throwaway instance to show rows, and nomeia is a plain
 * text test on a query.
 */
#include "transfer/BaseTemporaria.h"

#include "core/base/AppError.h"
#include "core/base/Decimal.h"
#include "core/data/Database.h"
#include "core/data/ListModel.h"
#include "core/dialogs/FrmExibeDados.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"
#include "transfer/Libsqlite.h"
#include "transfer/ResultadoConsulta.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>

namespace {

// Inner double quotes are doubled: a"b becomes "a""b", so any field or table name can be used.
QString nomeSql(QString nome) {
    return QLatin1Char('"') + nome.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Integer kinds and Booleano share INTEGER; text and every kind not listed get TEXT.
QString tipoSql(CampoTabela::Tipo tipo) {
    using Tipo = CampoTabela::Tipo;
    switch (tipo) {
    case Tipo::Inteiro16:
    case Tipo::Inteiro32:
    case Tipo::Inteiro64:
    case Tipo::Booleano:
        return QStringLiteral("INTEGER");
    case Tipo::Real:
        return QStringLiteral("REAL");
    case Tipo::Decimal:
        return QStringLiteral("NUMERIC");
    case Tipo::Blob:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("TEXT");
    }
}

// Decimal values go in as their text, and dates, times and date-times as ISO-style text; nulls
// stay null.
QVariant valorSql(const QVariant& valor) {
    if (valor.isNull())
        return valor;
    if (Decimal::holds(valor))
        return valor.value<Decimal>().toText();
    switch (valor.typeId()) {
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QTime:
        return valor.toTime().toString(QStringLiteral("hh:mm:ss"));
    default:
        return valor;
    }
}

// Only ever grows, so each instance gets a connection name of its own: importacao_sqlite_1,
// importacao_sqlite_2 and so on.
int proxima = 0;

// What the user's query may do in the staging database: read. Writing, attaching another database file
// (which creates it), VACUUM (which attaches its target), PRAGMA and transactions are refused when the
// statement is prepared, so a definition that came from another installation cannot write files here.
int autoriza(void* dados, int acao, const char* nome, const char*, const char*, const char*) {
    // While the flag is off every action passes, which lets copia create tables and insert rows.
    if (!*static_cast<const bool*>(dados))
        return SQLITE_OK;
    switch (acao) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        // Of the functions only load_extension is refused; every other function may run.
        return qstricmp(nome, "load_extension") == 0 ? SQLITE_DENY : SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

// The most columns a table of the staging database takes.
constexpr int maximoCampos = 2000;

// SQLite takes a name once in a table, without regard to case, and only so many columns: what it would
// refuse in its own words is refused here with the table and the field.
void confereCampos(const QString& tabela, const QList<CampoTabela>& campos) {
    if (campos.size() > maximoCampos)
        throw AppError(
            QStringLiteral("A tabela \"%1\" da origem tem %2 campos; a importação lê no máximo %3.")
                .arg(tabela)
                .arg(campos.size())
                .arg(maximoCampos));
    QSet<QString> vistos;
    for (const CampoTabela& campo : campos) {
        // Names are compared in upper case, so "Nome" and "NOME" in the same table are refused.
        if (vistos.contains(campo.nome.toUpper()))
            throw AppError(QStringLiteral("A tabela \"%1\" da origem tem mais de um campo de nome \"%2\" "
                                          "(maiúsculas e minúsculas não distinguem nomes): dê a cada campo o "
                                          "seu nome.")
                               .arg(tabela, campo.nome));
        vistos.insert(campo.nome.toUpper());
    }
}

} // namespace

BaseTemporaria::BaseTemporaria() : conexao_(QStringLiteral("importacao_sqlite_%1").arg(++proxima)) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexao_);
    // An invalid connection means the QSQLITE driver is missing.
    if (!db.isValid())
        throw AppError(QStringLiteral("O driver do SQLite não está disponível."));
    db.setDatabaseName(QStringLiteral(":memory:"));
    if (!db.open())
        Database::raise(db.lastError());
    const QVariant handle = db.driver()->handle();
    // The driver handle holds the sqlite3 pointer; an invalid handle leaves null, which is refused
    // next.
    sqlite3* conexao = handle.isValid() ? *static_cast<sqlite3* const*>(handle.constData()) : nullptr;
    // Failing to install the authorizer throws, so no instance exists without the read-only guard.
    if (conexao == nullptr ||
        libsqlite().sqlite3_set_authorizer(conexao, autoriza, &somenteLeitura_) != SQLITE_OK)
        throw AppError(
            QStringLiteral("Não foi possível restringir a base temporária da importação à leitura."));
}

BaseTemporaria::~BaseTemporaria() {
    // The temporary QSqlDatabase dies at the end of this statement, so no copy of the connection
    // is alive when it is removed.
    QSqlDatabase::database(conexao_, false).close();
    QSqlDatabase::removeDatabase(conexao_);
}

void BaseTemporaria::copia(const QString& nome, const ArquivoTabela& tabela) {
    // Checked before create table, so SQLite's own refusal for too many or repeated names is never
    // reached.
    confereCampos(nome, tabela.campos());
    QSqlDatabase db = QSqlDatabase::database(conexao_, false);
    QStringList colunas, marcas;
    for (const CampoTabela& campo : tabela.campos()) {
        colunas << nomeSql(campo.nome) + QLatin1Char(' ') + tipoSql(campo.tipo);
        marcas << QStringLiteral("?");
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("create table ") + nomeSql(nome) + QLatin1Char('(') +
                colunas.join(QStringLiteral(", ")) + QLatin1Char(')')))
        Database::raise(q.lastError());
    // The inserts run in one transaction; an insert that raises leaves before the commit.
    db.transaction();
    if (!q.prepare(QStringLiteral("insert into ") + nomeSql(nome) + QStringLiteral(" values (") +
                   marcas.join(QStringLiteral(", ")) + QLatin1Char(')')))
        Database::raise(q.lastError());
    for (int linha = 0; linha < tabela.linhas(); ++linha) {
        for (int c = 0; c < tabela.campos().size(); ++c)
            q.bindValue(c, valorSql(tabela.valor(linha, c)));
        if (!q.exec())
            Database::raise(q.lastError());
    }
    db.commit();
}

ArquivoTabela BaseTemporaria::consulta(const QString& sql) {
    somenteLeitura_ = true;
    // The flag is cleared again even when the query throws, so a later copia can write.
    const auto fim = qScopeGuard([this] { somenteLeitura_ = false; });
    QSqlQuery q(QSqlDatabase::database(conexao_, false));
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        // SQLite runs one statement at a time and words the refusal "not an error".
        if (q.lastError().nativeErrorCode() == QString::number(SQLITE_MISUSE))
            throw AppError(QStringLiteral("A consulta de origem tem mais de um comando: escreva só um (o "
                                          "SELECT que lê os registros)."));
        // Refused by the authorizer: as the statement is prepared, or as a function or VACUUM runs.
        if (q.lastError().nativeErrorCode() == QString::number(SQLITE_AUTH) ||
            q.lastError().databaseText().contains(QStringLiteral("not authorized")))
            throw AppError(QStringLiteral("A consulta de origem só pode ler os dados: ela não pode gravar, "
                                          "anexar outro banco (ATTACH), copiar o banco (VACUUM) nem mudar "
                                          "as suas opções (PRAGMA).\r\n\r\n") +
                           q.lastError().databaseText());
        // Every other failure is raised in the database's own words.
        Database::raise(q.lastError());
    }
    return ResultadoConsulta::le(q);
}

bool BaseTemporaria::nomeia(const QString& sql, const QString& tabela) {
    // The lookarounds reject letters, digits, underscore and $ at either side, and the name is
    // escaped; for example "dados" matches "select * from DADOS" but not "dados_old" or "$dados".
    const QRegularExpression palavra(QStringLiteral("(?<![\\w$])") + QRegularExpression::escape(tabela) +
                                         QStringLiteral("(?![\\w$])"),
                                     QRegularExpression::CaseInsensitiveOption);
    return palavra.match(sql).hasMatch();
}

void BaseTemporaria::exibe(const ArquivoTabela& tabela) {
    // A fresh base for each call; it is declared first so the query and model below are destroyed
    // before its connection is removed.
    BaseTemporaria base;
    base.copia(QStringLiteral("dados"), tabela);
    QSqlQuery consulta(QSqlDatabase::database(base.conexao(), false));
    consulta.exec(QStringLiteral("select * from dados"));
    ListModel dados;
    dados.setQuery(std::move(consulta));
    // All rows are fetched before showing, so the window never asks the query for more.
    while (dados.canFetchMore())
        dados.fetchMore();
    auto& janela = WindowRegistry::instance().get<TFrmExibeDados>(QStringLiteral("FrmExibeDados"));
    janela.setDataSet(&dados);
    UiService::instance().executaModal(janela);
    // The model is local to this call, so the window drops it once the modal run returns.
    janela.setDataSet(nullptr);
}
