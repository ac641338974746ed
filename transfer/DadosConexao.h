#pragma once

#include <QString>

// The connection descriptor of an import definition (column dadosconexao): "kind|server|user|password|
// port|database". The kind is its first character; server, user, password and port end at the next "|"
// each, and the rest, "|" included, is the database. The password is kept scrambled with the
// installation's key, so the descriptor never holds it in clear.
struct DadosConexao {
    enum Tipo { Access = 0, SqlServer = 1, DBase = 2, Firebird15 = 3, Firebird25 = 6, Xml = 7, Csv = 8 };

    int tipo = -1;
    QString servidor;
    QString usuario;
    QString senha;
    QString porta;
    QString banco;

    static DadosConexao le(const QString& descritor);
    QString texto() const;
};
