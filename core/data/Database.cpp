#include "core/data/Database.h"

#include "core/base/AppError.h"
#include "core/data/Transaction.h"
#include "core/platform/SinalTermino.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>

#include <ibase.h>

namespace {

const QString errorClass = QStringLiteral("EDatabaseError");

QString messageOf(const QSqlError& error) {
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

} // namespace

Database::Database(QString connectionName) : connectionName_(std::move(connectionName)) {
}

namespace {
Database* principal_ = nullptr;
} // namespace

Database& Database::principal() {
    if (!principal_)
        throw AppError(QStringLiteral("Sem conexão com o banco de dados."));
    return *principal_;
}

bool Database::temPrincipal() {
    return principal_ != nullptr;
}

void Database::setPrincipal(Database* database) {
    principal_ = database;
}

Database::~Database() {
    if (principal_ == this)
        principal_ = nullptr;
    close();
    if (QSqlDatabase::contains(connectionName_))
        QSqlDatabase::removeDatabase(connectionName_);
}

void Database::prepareEngine(const QString& programFolder) {
    if (!qEnvironmentVariableIsEmpty("FIREBIRD"))
        return;
    const QString root = QDir(programFolder).absoluteFilePath(QStringLiteral("../firebird"));
    if (QFileInfo::exists(root + QStringLiteral("/firebird.conf")))
        qputenv("FIREBIRD", QDir::cleanPath(root).toLocal8Bit());
}

void Database::open(const ConnectionSettings& settings) {
    close();
    settings_ = settings;
    QSqlDatabase db = QSqlDatabase::contains(connectionName_)
                          ? QSqlDatabase::database(connectionName_, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName_);
    if (!db.isValid())
        throw AppError(QStringLiteral("O driver de banco de dados Firebird não está disponível."),
                       errorClass);
    db.setDatabaseName(settings.databaseName());
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    // The columns are WIN1252; the attachment speaks UTF8 and the server converts.
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    // The driver's high-precision mode goes through binary floating point and prints its noise
    // ("12.345600000000001"); doubles rounded to the column's scale are exact for NUMERIC(15,x).
    db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    ++generation_;
    bool opened = false;
    SinalTermino::preserva([&] { opened = db.open(); });
    if (!opened)
        throw AppError(messageOf(db.lastError()), errorClass);
}

void Database::close() {
    if (!QSqlDatabase::contains(connectionName_))
        return;
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (db.isOpen()) {
        if (inTransaction_)
            db.rollback();
        db.close();
    }
    inTransaction_ = false;
}

bool Database::isOpen() const {
    return QSqlDatabase::contains(connectionName_) && QSqlDatabase::database(connectionName_, false).isOpen();
}

QSqlDatabase Database::handle() const {
    return QSqlDatabase::database(connectionName_, false);
}

void Database::setSessionKey(const QString& key) {
    exec(QStringLiteral("EXECUTE PROCEDURE SETAVARIAVEL('CHAVE', ?)"), {key});
}

bool Database::isUniqueViolation(const AppError& error, const QString& constraint) {
    // "violation of PRIMARY or UNIQUE KEY constraint "X"", "duplicate value ... in unique index "X"".
    const QString& text = error.message();
    return (text.contains(QStringLiteral("UNIQUE KEY"), Qt::CaseInsensitive) ||
            text.contains(QStringLiteral("unique index"), Qt::CaseInsensitive)) &&
           text.contains(QLatin1Char('"') + constraint.toUpper() + QLatin1Char('"'));
}

void Database::raise(const QSqlError& error) {
    throw AppError(messageOf(error), errorClass);
}

QSqlQuery Database::prepare(const QString& sql, bool forwardOnly) const {
    QSqlQuery query(handle());
    query.setForwardOnly(forwardOnly);
    if (!query.prepare(sql))
        raise(query.lastError());
    return query;
}

QSqlQuery Database::run(const QString& sql, const QVariantList& params) const {
    if (!params.isEmpty()) {
        QSqlQuery query = prepare(sql);
        run(query, params);
        return query;
    }
    // Without values the text goes to the database as it stands: preparing it through the driver would
    // read ":name" in procedure bodies as placeholders.
    QSqlQuery query(handle());
    query.setForwardOnly(true);
    if (!query.exec(sql) || query.lastError().isValid())
        raise(query.lastError());
    return query;
}

Database::CompileError Database::compileError(const QString& sql) const {
    const QVariant attachment = handle().driver()->handle();
    // The driver hands out the client library's attachment handle, a plain unsigned integer.
    if (!isOpen() || attachment.typeId() != QMetaType::UInt)
        throw AppError(QStringLiteral("Sem conexão com o banco de dados."), errorClass);
    isc_db_handle db = attachment.toUInt();
    ISC_STATUS_ARRAY status{};
    ISC_STATUS_ARRAY ignored{};
    isc_tr_handle transaction = 0;
    isc_stmt_handle statement = 0;
    if (isc_start_transaction(status, &transaction, 1, &db, 0, nullptr))
        return CompileError::Other;
    CompileError result = CompileError::None;
    if (isc_dsql_allocate_statement(status, &db, &statement)) {
        result = CompileError::Other;
    } else {
        const QByteArray text = sql.toUtf8();
        if (isc_dsql_prepare(status, &transaction, &statement, 0, text.constData(), SQL_DIALECT_V6, nullptr))
            result = isc_sqlcode(status) == -104 ? CompileError::Syntax : CompileError::Other;
        isc_dsql_free_statement(ignored, &statement, DSQL_drop);
    }
    isc_rollback_transaction(ignored, &transaction);
    return result;
}

void Database::run(QSqlQuery& query, const QVariantList& params) {
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, params.at(i));
    // The driver reports a refused automatic commit only through lastError, after a "successful" exec.
    if (!query.exec() || query.lastError().isValid())
        raise(query.lastError());
}

bool Database::isRead(const QString& sql) {
    static const QRegularExpression read(QStringLiteral("^\\s*(select|with)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return read.match(sql).hasMatch();
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& params) {
    if (inTransaction_ || isRead(sql))
        return run(sql, params);
    // A write outside a transaction gets one of its own, so that a refused commit is never lost.
    Transaction transaction(*this);
    QSqlQuery query = run(sql, params);
    transaction.commit();
    return query;
}

QVariant Database::scalar(const QString& sql, const QVariantList& params) {
    if (inTransaction_ || isRead(sql)) {
        QSqlQuery query = run(sql, params);
        return query.next() ? query.value(0) : QVariant();
    }
    Transaction transaction(*this);
    QSqlQuery query = run(sql, params);
    const QVariant value = query.next() ? query.value(0) : QVariant();
    transaction.commit();
    return value;
}

void Database::beginTransaction() {
    QSqlDatabase db = handle();
    if (!db.transaction())
        throw AppError(messageOf(db.lastError()), errorClass);
    inTransaction_ = true;
    ++generation_;
}

void Database::commit() {
    ++generation_;
    QSqlDatabase db = handle();
    const bool ok = db.commit();
    if (!ok) {
        const QString message = messageOf(db.lastError());
        db.rollback();
        inTransaction_ = false;
        throw AppError(message, errorClass);
    }
    inTransaction_ = false;
}

void Database::rollback() {
    ++generation_;
    inTransaction_ = false;
    QSqlDatabase db = handle();
    if (!db.rollback())
        throw AppError(messageOf(db.lastError()), errorClass);
}
