#pragma once

#include "transfer/DadosConexao.h"
#include "transfer/OrigemImportacao.h"

// A SQL Server database through an ODBC driver named by its file (FreeTDS unless the program's settings
// file names another under [Config] DriverSqlServer), without a data source name.
class OrigemOdbc : public OrigemImportacao {
public:
    OrigemOdbc(const DadosConexao& dados, const QString& driver);
    ~OrigemOdbc() override;

    void conecta(const QString& consulta) override;
    ArquivoTabela le(const QString& consulta) override;

    // The driver of the settings file, or FreeTDS.
    static QString driverPadrao();
    // The connection string: a value that holds ";", "=", braces or blanks at its ends goes in braces
    // with its "}" doubled, so that nothing in a value can add attributes.
    static QString textoConexao(const DadosConexao& dados, const QString& driver);

private:
    void abre();

    QString conexao_;
    QString texto_;
};
