#include "core/data/Database.h"

#include "core/base/AppError.h"
#include "core/base/Decimal.h"
#include "core/data/ClientTransaction.h"
#include "core/data/EsperaAnexo.h"
#include "core/data/KeptReadTransaction.h"
#include "core/data/KeptStatement.h"
#include "core/data/RollbackUndo.h"
#include "core/data/StatusFirebird.h"
#include "core/data/TableLayouts.h"
#include "core/data/Transaction.h"
#include "core/platform/IcuDoMotor.h"
#include "core/platform/SinalTermino.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>

#include <ibase.h>
#include <optional>
#include <vector>

namespace {

const QString errorClass = QStringLiteral("EDatabaseError");

QString messageOf(const QSqlError& error) {
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

// The client library's message of a failed call, worded as the driver words it.
QString statusMessage(const ISC_STATUS* status) {
    QString message;
    char buffer[512];
    const ISC_STATUS* vector = status;
    while (fb_interpret(buffer, sizeof buffer, &vector)) {
        if (!message.isEmpty())
            message += QLatin1Char(' ');
        message += QString::fromUtf8(buffer);
    }
    return message;
}

// What runs through the driver cannot join a transaction held by its own handle, and would wait for the
// rows it holds.
void refuseBesideClientTransaction(const Database& db) {
    if (ClientTransaction::current(db) != nullptr)
        throw AppError(QStringLiteral("Esta operação não pode ser feita durante uma gravação em andamento."),
                       errorClass);
}

// Detaches before the driver lets go of the attachment. A read whose query is still alive keeps the
// driver's own transaction for it open, the database refuses the detach then, and the driver would
// forget the handle with the attachment still on the server; such an attachment is aborted, which
// rolls its transactions back.
void detach(const QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    if (handle.typeId() != QMetaType::UInt)
        return;
    isc_db_handle attachment = handle.toUInt();
    ISC_STATUS_ARRAY status{};
    if (!isc_detach_database(status, &attachment))
        return;
    ISC_STATUS_ARRAY ignored{};
    fb_cancel_operation(ignored, &attachment, fb_cancel_abort);
    isc_detach_database(ignored, &attachment);
}

// Text long enough for any NUMERIC value and for any Decimal the database can take.
const QString asText = QStringLiteral("varchar(64)");

QString quoted(const QString& identifier) {
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// Prepares a statement with the client library on the attachment, in a transaction of its own (the
// driver keeps its transaction handle to itself), describing its columns into `columns` when given.
// Returns the status of the first step that failed, 0 when it was prepared.
ISC_STATUS prepareApart(isc_db_handle db, const QString& sql, XSQLDA* columns, ISC_STATUS* status) {
    ISC_STATUS_ARRAY ignored{};
    isc_tr_handle transaction = 0;
    isc_stmt_handle statement = 0;
    if (isc_start_transaction(status, &transaction, 1, &db, 0, nullptr))
        return status[1];
    if (!isc_dsql_allocate_statement(status, &db, &statement)) {
        const QByteArray text = sql.toUtf8();
        isc_dsql_prepare(status, &transaction, &statement, 0, text.constData(), SQL_DIALECT_V6, columns);
        isc_dsql_free_statement(ignored, &statement, DSQL_drop);
    }
    isc_rollback_transaction(ignored, &transaction);
    return status[0] == 1 ? status[1] : 0;
}

// Each column's name, and its decimal places when the driver would read it as a double (-1 otherwise).
QList<std::pair<QString, int>> namesAndScales(const XSQLDA& columns) {
    QList<std::pair<QString, int>> described;
    for (short i = 0; i < columns.sqld; ++i) {
        const XSQLVAR& column = columns.sqlvar[i];
        const int type = column.sqltype & ~1;
        const bool scaled =
            (type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64) && column.sqlscale < 0;
        described.append(
            {QString::fromUtf8(column.aliasname, column.aliasname_length), scaled ? -column.sqlscale : -1});
    }
    return described;
}

// The description of a prepared statement's columns, or of its placeholders (input), grown to fit; none
// when the client library refuses.
std::optional<std::vector<char>> describedArea(isc_stmt_handle statement, bool input) {
    for (short room = 32;;) {
        std::vector<char> buffer(XSQLDA_LENGTH(room));
        auto* area = reinterpret_cast<XSQLDA*>(buffer.data());
        area->version = SQLDA_VERSION1;
        area->sqln = room;
        ISC_STATUS_ARRAY status{};
        if (input ? isc_dsql_describe_bind(status, &statement, SQLDA_VERSION1, area)
                  : isc_dsql_describe(status, &statement, SQLDA_VERSION1, area))
            return std::nullopt;
        if (area->sqld <= area->sqln)
            return buffer;
        room = area->sqld;
    }
}

// The statement handle (a plain unsigned integer) of a statement the driver prepared.
std::optional<isc_stmt_handle> statementOf(const QSqlQuery& prepared) {
    const QVariant handle = prepared.result() ? prepared.result()->handle() : QVariant();
    if (handle.typeId() != QMetaType::UInt)
        return std::nullopt;
    return isc_stmt_handle(handle.toUInt());
}

// The columns of a statement the driver prepared.
std::optional<QList<std::pair<QString, int>>> describePrepared(const QSqlQuery& prepared) {
    const auto statement = statementOf(prepared);
    const auto area = statement ? describedArea(*statement, false) : std::nullopt;
    if (!area)
        return std::nullopt;
    return namesAndScales(*reinterpret_cast<const XSQLDA*>(area->data()));
}

Database::Parameter parameterOf(const XSQLVAR& var) {
    using Kind = Database::Parameter::Kind;
    const int scale = -var.sqlscale;
    const auto exact = [&](const char* whole) {
        return scale > 0 ? Database::Parameter{Kind::Exact, QStringLiteral("numeric(18,%1)").arg(scale)}
                         : Database::Parameter{Kind::Integer, QString::fromLatin1(whole)};
    };
    switch (var.sqltype & ~1) {
    case SQL_TEXT:
    case SQL_VARYING:
        return {Kind::Text, {}};
    case SQL_BLOB:
        return {Kind::Blob, {}};
    case SQL_SHORT:
        return exact("smallint");
    case SQL_LONG:
        return exact("integer");
    case SQL_INT64:
        return exact("bigint");
    case SQL_FLOAT:
        return {Kind::Float, QStringLiteral("float")};
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return {Kind::Float, QStringLiteral("double precision")};
    case SQL_TYPE_DATE:
        return {Kind::Date, QStringLiteral("date")};
    case SQL_TYPE_TIME:
        return {Kind::Time, QStringLiteral("time")};
    case SQL_TIMESTAMP:
        return {Kind::Timestamp, QStringLiteral("timestamp")};
    case SQL_BOOLEAN:
        return {Kind::Boolean, QStringLiteral("boolean")};
    default:
        return {};
    }
}

// Keeps the columns of a statement (kept until the connection is opened again or a definition runs).
template <class Cache, class Columns>
void remember(Cache& cache, const QString& sql, const Columns& columns) {
    // Statements that carry their values in the text would grow it without end.
    if (cache.size() >= 1000)
        cache.clear();
    cache.insert(sql, columns);
}

// The positions of the placeholders of a statement: question marks outside literals, quoted names and
// comments.
QList<qsizetype> placeholders(const QString& sql) {
    QList<qsizetype> found;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == u'?') {
            found << i;
        } else if (c == u'\'' || c == u'"') {
            // A doubled quote stays inside: the scan simply leaves and enters again.
            const qsizetype end = sql.indexOf(c, i + 1);
            i = end < 0 ? sql.size() : end;
        } else if (c == u'-' && sql.mid(i, 2) == QStringLiteral("--")) {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? sql.size() : end;
        } else if (c == u'/' && sql.mid(i, 2) == QStringLiteral("/*")) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 1;
        }
    }
    return found;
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
    TableLayouts::forget(*this);
    if (QSqlDatabase::contains(connectionName_))
        QSqlDatabase::removeDatabase(connectionName_);
}

void Database::prepareEngine(const QString& programFolder) {
    if (!qEnvironmentVariableIsEmpty("FIREBIRD"))
        return;
    // The root's real path: given through a symbolic link the engine finds no character sets.
    const QString root =
        QFileInfo(QDir(programFolder).absoluteFilePath(QStringLiteral("../firebird"))).canonicalFilePath();
    if (!root.isEmpty() && QFileInfo::exists(root + QStringLiteral("/firebird.conf")))
        qputenv("FIREBIRD", root.toLocal8Bit());
}

namespace {

// The engine in this process finds the installed ICU at its first try (see IcuDoMotor).
void preparaMotor(const ConnectionSettings& settings) {
    if (settings.inProcess())
        IcuDoMotor::prepara(qEnvironmentVariable("FIREBIRD"));
}

// The attach or create block of the settings' account, with the extra items given as tag and value.
QByteArray accountBlock(const ConnectionSettings& settings,
                        const QList<QPair<char, QByteArray>>& extra = {}) {
    QByteArray dpb(1, char(isc_dpb_version1));
    const auto item = [&dpb](char tag, const QByteArray& value) {
        dpb.append(tag).append(char(qMin<qsizetype>(value.size(), 255))).append(value.left(255));
    };
    item(isc_dpb_user_name, settings.user.toUtf8());
    item(isc_dpb_password, settings.password.toUtf8());
    for (const auto& [tag, value] : extra)
        item(tag, value);
    return dpb;
}

} // namespace

void Database::drop(const ConnectionSettings& settings) {
    preparaMotor(settings);
    const QByteArray dpb = accountBlock(settings);
    const QByteArray name = settings.databaseName().toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    if (isc_attach_database(status, 0, name.constData(), &db, static_cast<short>(dpb.size()),
                            dpb.constData()))
        throw AppError(StatusFirebird::texto(status), errorClass);
    if (isc_drop_database(status, &db)) {
        const QString message = StatusFirebird::texto(status);
        ISC_STATUS_ARRAY ignored{};
        isc_detach_database(ignored, &db);
        throw AppError(message, errorClass);
    }
}

void Database::create(const ConnectionSettings& settings) {
    preparaMotor(settings);
    const QByteArray dpb =
        accountBlock(settings, {{char(isc_dpb_set_db_charset), QByteArrayLiteral("UTF8")}});
    const QByteArray name = settings.databaseName().toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    if (isc_create_database(status, 0, name.constData(), &db, static_cast<short>(dpb.size()), dpb.constData(),
                            SQL_DIALECT_V6))
        throw AppError(StatusFirebird::texto(status), errorClass);
    isc_detach_database(status, &db);
}

void Database::open(const ConnectionSettings& settings) {
    attach(settings, QStringLiteral("PROGRAMAS"));
}

Database& Database::leitura() {
    if (!isOpen())
        throw AppError(QStringLiteral("Sem conexão com o banco de dados."), errorClass);
    if (leitura_ == nullptr)
        leitura_ = std::make_unique<Database>(connectionName_ + QStringLiteral("_leitura"));
    if (!leitura_->isOpen())
        leitura_->abreLeitura(settings_);
    return *leitura_;
}

void Database::abreLeitura(const ConnectionSettings& settings) {
    attach(settings, papelLeitura);
    // A user who does not hold the role attaches without one, with the rights of its own.
    if (scalar(QStringLiteral("select current_role from rdb$database")).toString().trimmed() !=
        papelLeitura) {
        close();
        throw AppError(QStringLiteral("O usuário do banco de dados não tem o papel ") + papelLeitura +
                           QStringLiteral(", com que as consultas escritas pelos usuários são executadas."),
                       errorClass);
    }
}

Database* Database::leituraAberta() const {
    return leitura_ != nullptr && leitura_->isOpen() ? leitura_.get() : nullptr;
}

void Database::fechaLeitura() {
    if (leitura_ != nullptr)
        leitura_->close();
}

void Database::attach(const ConnectionSettings& settings, const QString& role) {
    close();
    preparaMotor(settings);
    described_.clear();
    TableLayouts::forget(*this);
    KeptStatement::forget(*this);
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
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8;ISC_DPB_SQL_ROLE_NAME=") + role);
    // Both of the driver's modes go through binary floating point (its high-precision text prints the
    // noise: "12.345600000000001"); exact values are read as text (selectExact, RecordEditor).
    db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    ++generation_;
    bool opened = false;
    // Under a window that waits for it, the attachment says when it keeps the window waiting.
    SinalTermino::preserva([&] { opened = EsperaAnexo::executa(settings, [&db] { return db.open(); }); });
    if (!opened)
        throw AppError(messageOf(db.lastError()), errorClass);
}

void Database::close() {
    fechaLeitura();
    if (!QSqlDatabase::contains(connectionName_))
        return;
    // What is kept on the attachment is ended and freed while it is still there.
    KeptReadTransaction::end(*this);
    KeptStatement::forget(*this);
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (db.isOpen()) {
        if (inTransaction_)
            db.rollback();
        RollbackUndo::ended(*this, false);
        detach(db);
        db.close();
    }
    inTransaction_ = false;
}

unsigned int Database::attachment() const {
    const QVariant handle = isOpen() ? this->handle().driver()->handle() : QVariant();
    // The driver hands out the client library's attachment handle, a plain unsigned integer.
    if (handle.typeId() != QMetaType::UInt)
        throw AppError(QStringLiteral("Sem conexão com o banco de dados."), errorClass);
    return handle.toUInt();
}

bool Database::isOpen() const {
    return QSqlDatabase::contains(connectionName_) && QSqlDatabase::database(connectionName_, false).isOpen();
}

QSqlDatabase Database::handle() const {
    return QSqlDatabase::database(connectionName_, false);
}

void Database::setSessionKey(const QString& key) {
    // The key is a variable of the attachment, set in the connection's kept read transaction, which the
    // access checks use next: its start and one statement are two exchanges with the server. The
    // statement sets the key in a transaction of its own that it commits at once, which proves the key
    // to the commit trigger: a refused key raises its error here. An attachment of the engine inside
    // this process commits without the key (the trigger lets it), so it has nothing to prove, and the
    // statement would only delay the program's start.
    if (settings_.inProcess())
        return;
    isc_db_handle db = attachment();
    QByteArray value = key.toUtf8();
    XSQLDA parameter{};
    parameter.version = SQLDA_VERSION1;
    parameter.sqln = parameter.sqld = 1;
    parameter.sqlvar[0].sqltype = SQL_TEXT;
    parameter.sqlvar[0].sqlsubtype = 4; // the text's character set: UTF8, as the attachment speaks
    parameter.sqlvar[0].sqllen = ISC_SHORT(value.size());
    parameter.sqlvar[0].sqldata = value.data();
    isc_tr_handle transaction = KeptReadTransaction::handle(*this);
    ISC_STATUS_ARRAY status{};
    if (isc_dsql_execute_immediate(
            status, &db, &transaction, 0,
            "EXECUTE BLOCK (CHAVE VARCHAR(255) CHARACTER SET UTF8 = ?) AS BEGIN IN "
            "AUTONOMOUS TRANSACTION DO EXECUTE PROCEDURE SETAVARIAVEL('CHAVE', :CHAVE); END",
            SQL_DIALECT_V6, &parameter)) {
        KeptReadTransaction::end(*this);
        throw AppError(statusMessage(status), errorClass);
    }
}

std::optional<QList<Database::Parameter>> Database::describeTypes(const QString& sql, bool input) const {
    QSqlQuery query(handle());
    if (!query.prepare(sql))
        return std::nullopt;
    const auto statement = statementOf(query);
    const auto area = statement ? describedArea(*statement, input) : std::nullopt;
    if (!area)
        return std::nullopt;
    const auto* vars = reinterpret_cast<const XSQLDA*>(area->data());
    QList<Parameter> described;
    for (short i = 0; i < vars->sqld; ++i)
        described << parameterOf(vars->sqlvar[i]);
    return described;
}

std::optional<QList<Database::Parameter>> Database::describeParameters(const QString& sql) const {
    return describeTypes(sql, true);
}

std::optional<QList<Database::Parameter>> Database::describeColumnTypes(const QString& sql) const {
    return describeTypes(sql, false);
}

bool Database::isUniqueViolation(const AppError& error, const QString& constraint) {
    // "violation of PRIMARY or UNIQUE KEY constraint "X"", "duplicate value ... in unique index "X"".
    const QString& text = error.message();
    return (text.contains(QStringLiteral("UNIQUE KEY"), Qt::CaseInsensitive) ||
            text.contains(QStringLiteral("unique index"), Qt::CaseInsensitive)) &&
           text.contains(QLatin1Char('"') + constraint.toUpper() + QLatin1Char('"'));
}

bool Database::isConflict(const AppError& error) {
    const QString& text = error.message();
    return text.contains(QStringLiteral("update conflicts with concurrent update"), Qt::CaseInsensitive) ||
           text.contains(QStringLiteral("deadlock"), Qt::CaseInsensitive) ||
           text.contains(QStringLiteral("lock time-out on wait transaction"), Qt::CaseInsensitive);
}

void Database::raise(const QSqlError& error) {
    throw AppError(messageOf(error), errorClass);
}

QSqlQuery Database::prepare(const QString& sql, bool forwardOnly) const {
    refuseBesideClientTransaction(*this);
    QSqlQuery query(handle());
    query.setForwardOnly(forwardOnly);
    if (!query.prepare(sql))
        raise(query.lastError());
    return query;
}

QSqlQuery Database::run(const QString& sql, const QVariantList& params) const {
    refuseBesideClientTransaction(*this);
    if (!params.isEmpty()) {
        QSqlQuery query = prepare(exactPlaceholders(sql, params));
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
    ISC_STATUS_ARRAY status{};
    if (!prepareApart(attachment(), sql, nullptr, status))
        return CompileError::None;
    return isc_sqlcode(status) == -104 ? CompileError::Syntax : CompileError::Other;
}

QList<Database::Column> Database::describe(const QString& sql) const {
    const auto known = described_.constFind(sql);
    if (known != described_.constEnd())
        return *known;
    const QVariant attachment = handle().driver()->handle();
    if (!isOpen() || attachment.typeId() != QMetaType::UInt)
        return {};
    for (short room = 32;;) {
        std::vector<char> buffer(XSQLDA_LENGTH(room));
        auto* columns = reinterpret_cast<XSQLDA*>(buffer.data());
        columns->version = SQLDA_VERSION1;
        columns->sqln = room;
        ISC_STATUS_ARRAY status{};
        if (prepareApart(attachment.toUInt(), sql, columns, status))
            return {};
        if (columns->sqld > columns->sqln) {
            room = columns->sqld;
            continue;
        }
        QList<Column> described;
        for (const auto& [name, scale] : namesAndScales(*columns))
            described.append({name, scale});
        remember(described_, sql, described);
        return described;
    }
}

QSqlQuery Database::selectExact(const QString& sql, const QVariantList& params, QList<int>& scales,
                                bool forwardOnly) const {
    refuseBesideClientTransaction(*this);
    const QString plain = exactPlaceholders(sql, params);
    // A statement seen for the first time is described as the driver prepared it (the client keeps the
    // columns from the preparation: no exchange with the server); when none of its columns needs
    // reading as text, that preparation is the one that runs.
    std::optional<QSqlQuery> prepared;
    if (!described_.contains(sql)) {
        prepared = prepare(plain, forwardOnly);
        if (const auto described = describePrepared(*prepared)) {
            QList<Column> columns;
            for (const auto& [name, scale] : *described)
                columns.append({name, scale});
            remember(described_, sql, columns);
        }
    }
    const QList<Column> columns = describe(sql);
    scales.clear();
    QStringList inner, outer;
    bool anyScaled = false;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const Column& column = columns.at(i);
        inner << QStringLiteral("\"C%1\"").arg(i + 1);
        QString value = QStringLiteral("x.") + inner.last();
        if (column.scale > 0)
            value = QStringLiteral("cast(") + value + QStringLiteral(" as ") + asText + QLatin1Char(')');
        outer << (column.name.isEmpty() ? value : value + QStringLiteral(" as ") + quoted(column.name));
        scales << column.scale;
        anyScaled = anyScaled || column.scale > 0;
    }
    if (anyScaled) {
        prepared.reset();
        // The statement stands inside another that reads those columns as text, under their own names.
        const QString exact = QStringLiteral("select ") + outer.join(QStringLiteral(", ")) +
                              QStringLiteral(" from (\n") + sql + QStringLiteral("\n) x (") +
                              inner.join(QStringLiteral(", ")) + QLatin1Char(')');
        QSqlQuery query(handle());
        query.setForwardOnly(forwardOnly);
        if (query.prepare(exactPlaceholders(exact, params))) {
            run(query, params);
            return query;
        }
    }
    scales = QList<int>(columns.size(), -1);
    QSqlQuery query = prepared ? std::move(*prepared) : prepare(plain, forwardOnly);
    run(query, params);
    return query;
}

QVariant Database::exactValue(const QVariant& read, int scale) {
    if (scale <= 0)
        return read;
    if (read.isNull())
        return QVariant(QMetaType::fromType<Decimal>());
    const std::optional<Decimal> value = Decimal::fromText(read.toString());
    return value ? value->toVariant() : read;
}

QString Database::exactPlaceholders(const QString& sql, const QVariantList& params) {
    static const QRegularExpression block(QStringLiteral("^\\s*execute\\s+block\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    // The parameters of an execute block take no expression: its values go as the driver binds them.
    if (block.match(sql).hasMatch())
        return sql;
    QString text = sql;
    const QList<qsizetype> places = placeholders(sql);
    for (qsizetype i = qMin(places.size(), params.size()) - 1; i >= 0; --i) {
        if (!Decimal::holds(params.at(i)))
            continue;
        // Typed as a NUMERIC of the value's own places, so that it also takes part in arithmetic.
        const Decimal value = params.at(i).value<Decimal>();
        const int whole = int(value.toText().section(QLatin1Char('.'), 0, 0).remove(QLatin1Char('-')).size());
        const int places18 = qBound(0, qMin(value.scale(), 18 - whole), 18);
        text.replace(places.at(i), 1,
                     QStringLiteral("cast(cast(? as ") + asText + QStringLiteral(") as numeric(18,") +
                         QString::number(places18) + QStringLiteral("))"));
    }
    return text;
}

void Database::run(QSqlQuery& query, const QVariantList& params) {
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& value = params.at(i);
        if (Decimal::holds(value))
            query.bindValue(i, value.isNull() ? QVariant(QMetaType::fromType<QString>())
                                              : QVariant(value.value<Decimal>().toText()));
        else
            query.bindValue(i, value);
    }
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
    static const QRegularExpression definition(QStringLiteral("^\\s*(create|alter|drop|recreate|declare)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    // A definition may change what a statement described before reads.
    if (definition.match(sql).hasMatch()) {
        described_.clear();
        TableLayouts::forget(*this);
        KeptReadTransaction::end(*this);
        KeptStatement::forget(*this);
    }
    // A write joins the transaction held by its own handle; rows are read only through the driver.
    if (ClientTransaction* own = ClientTransaction::current(*this); own != nullptr && !isRead(sql)) {
        own->exec(sql, params);
        return QSqlQuery(handle());
    }
    if (inTransaction_ || isRead(sql))
        return run(sql, params);
    // A write outside a transaction gets one of its own, so that a refused commit is never lost.
    Transaction transaction(*this);
    QSqlQuery query = run(sql, params);
    transaction.commit();
    return query;
}

QVariant Database::scalar(const QString& sql, const QVariantList& params) {
    if (ClientTransaction* own = ClientTransaction::current(*this))
        return own->scalar(sql, params);
    if (isRead(sql)) {
        QList<int> scales;
        QSqlQuery query = selectExact(sql, params, scales);
        return query.next() ? exactValue(query.value(0), scales.value(0, -1)) : QVariant();
    }
    if (inTransaction_) {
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
    refuseBesideClientTransaction(*this);
    QSqlDatabase db = handle();
    if (!db.transaction())
        throw AppError(messageOf(db.lastError()), errorClass);
    inTransaction_ = true;
    ++generation_;
}

void Database::commit() {
    ++generation_;
    QSqlDatabase db = handle();
    // The driver's own commit forgets its transaction handle even when the database refuses the commit
    // (the commit trigger): the transaction would stay open on the server, holding its locks, until the
    // attachment ends. Committed as a statement of the transaction, a refusal leaves the handle with
    // the driver, and the rollback below ends the transaction.
    QString refusal;
    {
        QSqlQuery statement(db);
        if (!statement.exec(QStringLiteral("COMMIT")) || statement.lastError().isValid())
            refusal = messageOf(statement.lastError());
    }
    // After a commit the handle is spent and the driver only lets it go.
    db.rollback();
    inTransaction_ = false;
    RollbackUndo::ended(*this, refusal.isEmpty());
    if (!refusal.isEmpty())
        throw AppError(refusal, errorClass);
}

void Database::rollback() {
    ++generation_;
    inTransaction_ = false;
    RollbackUndo::ended(*this, false);
    QSqlDatabase db = handle();
    if (!db.rollback())
        throw AppError(messageOf(db.lastError()), errorClass);
}
