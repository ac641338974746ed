/*
 * Reads a SQL Server database through Qt's QODBC driver, under a connection name that belongs to
 * this object alone. The constructor builds the connection string once. abre registers the named
 * connection or reuses it, and opens it with that string. conecta and le both go through abre, so
 * either may be called first, and a connection that is already open is used again. le runs the
 * query forward only and hands the rows to ResultadoConsulta. The destructor closes and removes
 * the named connection, so it lasts only as long as the object.
 */
#include "transfer/OrigemOdbc.h"

#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/IniFile.h"
#include "core/data/Database.h"
#include "transfer/ResultadoConsulta.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// Numbers the connection names: each new source takes the next one, so the first is
// importacao_odbc_1, and two sources alive at once never share a connection.
int proxima = 0;

// A value that could end its attribute or start another (";", "=", braces, blanks at its ends) goes in
// braces with its "}" doubled; others as they are, which every driver reads.
QString entreChaves(QString valor) {
    // The pattern passes an empty value, or a value with no ";", "=" or braces whose first and
    // last characters are not blanks; blanks inside are kept. So "my server" stays as it is, " a"
    // becomes "{ a}", and "a}b" becomes "{a}}b}".
    static const QRegularExpression simples(QStringLiteral("^[^;={}\\s]*$|^[^;={}\\s][^;={}]*[^;={}\\s]$"));
    if (simples.match(valor).hasMatch())
        return valor;
    return QLatin1Char('{') + valor.replace(QLatin1Char('}'), QStringLiteral("}}")) + QLatin1Char('}');
}

} // namespace

OrigemOdbc::OrigemOdbc(const DadosConexao& dados, const QString& driver)
    : conexao_(QStringLiteral("importacao_odbc_%1").arg(++proxima)), texto_(textoConexao(dados, driver)) {
}

OrigemOdbc::~OrigemOdbc() {
    // The connection exists only if abre ran. The handle used to close it is a temporary that is
    // gone before removeDatabase, which would otherwise find the connection still in use.
    if (QSqlDatabase::contains(conexao_)) {
        QSqlDatabase::database(conexao_, false).close();
        QSqlDatabase::removeDatabase(conexao_);
    }
}

QString OrigemOdbc::driverPadrao() {
    const QString padrao = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so");
    // With no program folder set, the settings file is not read and the built-in path is used; a
    // missing key gives the same path.
    if (DM1::Caminho.isEmpty())
        return padrao;
    return IniFile(DM1::arquivoIni())
        .readString(QStringLiteral("Config"), QStringLiteral("DriverSqlServer"), padrao);
}

QString OrigemOdbc::textoConexao(const DadosConexao& dados, const QString& driver) {
    QString texto = QStringLiteral("DRIVER=") + entreChaves(driver) + QStringLiteral(";SERVER=") +
                    entreChaves(dados.servidor.trimmed());
    // Server and port are trimmed and the port is left out when blank; database, user and password
    // are passed as given, in braces only when they need them.
    if (!dados.porta.trimmed().isEmpty())
        texto += QStringLiteral(";PORT=") + entreChaves(dados.porta.trimmed());
    return texto + QStringLiteral(";DATABASE=") + entreChaves(dados.banco) + QStringLiteral(";UID=") +
           entreChaves(dados.usuario) + QStringLiteral(";PWD=") + entreChaves(dados.senha) +
           QStringLiteral(";TDS_Version=auto;ClientCharset=UTF-8");
}

void OrigemOdbc::abre() {
    QSqlDatabase db = QSqlDatabase::contains(conexao_)
                          ? QSqlDatabase::database(conexao_, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QODBC"), conexao_);
    // The handle is invalid when the QODBC plugin cannot be loaded.
    if (!db.isValid())
        throw AppError(QStringLiteral("O driver ODBC do Qt não está disponível."));
    if (db.isOpen())
        return;
    db.setDatabaseName(texto_);
    if (!db.open())
        Database::raise(db.lastError());
}

void OrigemOdbc::conecta(const QString&) {
    abre();
}

ArquivoTabela OrigemOdbc::le(const QString& consulta) {
    abre();
    QSqlQuery q(QSqlDatabase::database(conexao_, false));
    // Forward only: each row is read once, in order, so the driver need not keep the rows already
    // read.
    q.setForwardOnly(true);
    if (!q.exec(consulta))
        Database::raise(q.lastError());
    return ResultadoConsulta::le(q);
}
