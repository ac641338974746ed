#pragma once

#include <QString>
#include <QStringList>

class Database;

// The query wizard's rows of one report (relatributorelatorio): the fields, joins, filters, groups and
// sort fields the designer's SQL is generated from. Each command writes at once; a change that
// renumbers several rows does it in one transaction.
class AtributosRelatorio {
public:
    enum Tipo { Campo = 0, Associacao = 2, Filtro = 3, Agrupamento = 4, Ordenacao = 5 };

    AtributosRelatorio(Database& db, qint64 idRelatorio);

    // Whether the report already has a row of the type with this text.
    bool existe(Tipo tipo, const QString& valor) const;
    // Appends a row: fields, joins and sort fields numbered after the highest (1 for the first),
    // filters and groups with 0. Its id.
    qint64 adiciona(Tipo tipo, const QString& valor);
    // Deletes the row; fields, joins and sort fields left are numbered 1, 2, 3... in their order.
    void exclui(Tipo tipo, qint64 id);
    // Swaps the row's number with the one before it (or after it); nothing at either end.
    void move(Tipo tipo, qint64 id, bool paraCima);
    // The texts of the rows of the type, in their order.
    QStringList valores(Tipo tipo) const;
    // The tables of the field rows, each once, by name.
    QStringList tabelas() const;

    // A field row's text: "TABELA"."CAMPO".
    static QString textoCampo(const QString& tabela, const QString& campo);
    // The table of a field written as in a field row ("T"."C" gives T); the text itself when it names
    // no field.
    static QString tabelaDe(const QString& campo);
    // A filter's text. A field of the query or <DATA> goes in as it is; on a text field any other
    // element goes between single quotes (its own doubled), elsewhere as it is; the period element
    // becomes "campo BETWEEN <DATA INICIAL> AND <DATA FINAL>".
    static QString textoFiltro(const QString& campo, const QString& operador, const QString& elemento,
                               bool campoTexto);
    static inline const QString Periodo = QStringLiteral("<DATA INICIAL - DATA FINAL>");

    // The SELECT built from the rows (see TFrmCadRelatorio::GeraSQL).
    static QString geraSQL(const QStringList& campos, const QStringList& associacoes,
                           const QStringList& filtros, const QStringList& agrupamentos,
                           const QStringList& ordenacao);

private:
    void renumera(Tipo tipo);
    static bool numerado(Tipo tipo) { return tipo == Campo || tipo == Associacao || tipo == Ordenacao; }

    Database& db_;
    qint64 idRelatorio_;
};
