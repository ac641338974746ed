#pragma once

#include "core/data/ConnectionSettings.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <memory>
#include <optional>

class AppError;

// The program's one database connection. Statements take their values as bound parameters; a failure
// raises AppError with the database's message. Without an explicit transaction each statement commits
// on its own.
//
// Money and quantities are exact (Decimal): the driver hands NUMERIC and DECIMAL columns over as binary
// doubles and binds values to them through doubles, so they travel as text that the database converts.
// Decimal values bound to exec() and scalar() reach the database exactly, scalar() and selectExact()
// read NUMERIC columns exactly; the rows of exec() keep the driver's doubles.
class Database {
public:
    explicit Database(QString connectionName = QStringLiteral("vorn"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The program's own connection (the data module's), for the windows and checks that share it;
    // principal() throws when the program has none.
    static Database& principal();
    static bool temPrincipal();
    static void setPrincipal(Database* database);

    // Attaches to the database of the settings and deletes it (its owner may): the file goes, on the
    // database's server. Raises AppError with the database's message when it cannot be attached.
    static void drop(const ConnectionSettings& settings);
    // Creates the database of the settings, owned by their user, in UTF8; AppError with the database's
    // message when it cannot (one is already there, the user may not create databases).
    static void create(const ConnectionSettings& settings);

    // Points the client library at our engine root (FIREBIRD) before the first connection.
    static void prepareEngine(const QString& programFolder);

    // Attaches asking for the role PROGRAMAS, through which the programs' user holds its rights (a user
    // without the role, such as the database's owner, attaches with its own).
    void open(const ConnectionSettings& settings);
    void close();

    // The role of the attachment in which the SQL that users write runs.
    static inline const QString papelLeitura = QStringLiteral("LEITURA");
    // That attachment: the same database and user under the role LEITURA, which may read tables and
    // views and run the selectable procedures and the functions, and nothing else: no write, no sequence
    // moved (a read-only transaction does not stop a sequence). Attached at first use, detached with
    // this connection; AppError when it cannot attach or the user does not hold the role.
    Database& leitura();
    // Attaches this connection straight under the role LEITURA, as leitura() attaches its own: work in
    // another thread that runs SQL users wrote needs only that attachment. AppError as leitura().
    void abreLeitura(const ConnectionSettings& settings);
    // That attachment when it is open, else null: part of this program, not another user.
    Database* leituraAberta() const;
    // Detaches it (it attaches again at its next use): work that needs the database alone, and a logoff.
    void fechaLeitura();
    bool isOpen() const;
    // Changes with every open and every start and end of a transaction: a statement prepared under
    // another one holds a dead transaction handle (the driver keeps the one it was prepared in).
    int generation() const { return generation_; }
    const ConnectionSettings& settings() const { return settings_; }
    QSqlDatabase handle() const;
    // The client library's handle of the open attachment; AppError when there is none.
    unsigned int attachment() const;

    // Stores the session key in the attachment, so that the commit trigger lets its commits pass.
    void setSessionKey(const QString& key);

    // A prepared statement; a grid's model needs one that can move backwards (forwardOnly false).
    QSqlQuery prepare(const QString& sql, bool forwardOnly = true) const;
    QSqlQuery exec(const QString& sql, const QVariantList& params = {});
    // The first column of the first row (also of INSERT ... RETURNING), or null. A NUMERIC column with
    // decimal places of a select comes as a Decimal.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    // Runs a select whose NUMERIC columns with decimal places come as text in the database's form, and
    // gives each column's decimal places in `scales` (-1 for the other columns); exactValue() makes a
    // Decimal of such a cell. A statement that cannot stand inside another (FOR UPDATE) runs as it
    // stands, its scales all -1.
    QSqlQuery selectExact(const QString& sql, const QVariantList& params, QList<int>& scales,
                          bool forwardOnly = true) const;
    static QVariant exactValue(const QVariant& read, int scale);

    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return inTransaction_; }

    // What the database takes at a placeholder (?) of a statement, as it describes the prepared statement.
    struct Parameter {
        enum class Kind { Text, Blob, Integer, Exact, Float, Date, Time, Timestamp, Boolean, Other };
        Kind kind = Kind::Other;
        QString sql; // the type as SQL writes it ("date", "numeric(18,2)"); empty for text, blob, other
    };
    // Each placeholder's type; none when the statement does not prepare (a placeholder whose type
    // nothing around it tells, a syntax error).
    std::optional<QList<Parameter>> describeParameters(const QString& sql) const;
    // The type of each column a query gives, in the same terms; none when it does not prepare.
    std::optional<QList<Parameter>> describeColumnTypes(const QString& sql) const;

    // Compiles a statement without running it, as the database reads it (no placeholders of ours).
    enum class CompileError { None, Syntax, Other };
    CompileError compileError(const QString& sql) const;

    // Whether the error is the database refusing a second row with the key of this unique constraint
    // or unique index.
    // The statement met another transaction's change of the same row: an update conflict, a deadlock, or
    // a wait for the row that ran out. The work run again in a new transaction can succeed.
    static bool isConflict(const AppError& error);
    static bool isUniqueViolation(const AppError& error, const QString& constraint);

    // Raises the driver's error as AppError with the database's own message.
    [[noreturn]] static void raise(const QSqlError& error);

    // Runs a prepared statement again with new values; the caller decides on the transaction. A
    // Decimal goes as its text: its placeholder must take text (cast(? as varchar(40))).
    static void run(QSqlQuery& query, const QVariantList& params);

private:
    QSqlQuery run(const QString& sql, const QVariantList& params) const;
    // The placeholders' (input) or the columns' types of a statement as prepared.
    std::optional<QList<Parameter>> describeTypes(const QString& sql, bool input) const;
    static bool isRead(const QString& sql);
    // A column of a select as the database describes it: its name, and its decimal places when the
    // driver would read it as a double (-1 otherwise).
    struct Column {
        QString name;
        int scale;
    };
    // Empty when the statement cannot be described. Kept per statement until the connection is opened
    // again or a definition runs on it.
    QList<Column> describe(const QString& sql) const;

    // The placeholders of Decimal values made to take them as text.
    static QString exactPlaceholders(const QString& sql, const QVariantList& params);

    void attach(const ConnectionSettings& settings, const QString& role);

    QString connectionName_;
    ConnectionSettings settings_;
    std::unique_ptr<Database> leitura_;
    bool inTransaction_ = false;
    int generation_ = 0;
    mutable QHash<QString, QList<Column>> described_;
};
