/*
 * Keeps the query wizard's rows of one report in relatributorelatorio, keyed by report id and
 * type, and turns their texts into a SELECT. adiciona, exclui and move each open a Transaction so
 * that the numbering they read and the writes that depend on it commit together; renumera runs
 * inside exclui's transaction. valores returns rows by ordem, then id, which is the order geraSQL
 * receives them in. The static helpers build and parse the quoted "TABELA"."CAMPO" texts that the
 * field, join and filter rows are written with.
 */
#include "reports/designer/AtributosRelatorio.h"

#include "core/data/Database.h"
#include "core/data/NomesDistintos.h"
#include "core/data/Transaction.h"

#include <QSqlQuery>

namespace {

// Shared tail of the per-type queries: its two placeholders are always bound as report id, then
// type, so each caller appends its own conditions and parameters after these two.
const QString deLinhas = QStringLiteral(" from relatributorelatorio where idrelatorio = ? and idtipo = ?");

// The lines of one clause: its keyword, then each item indented, all but the last followed by sep.
QStringList clausula(const QString& palavra, const QStringList& itens, const QString& separador) {
    QStringList linhas{palavra};
    // With palavra "WHERE ", items A and B and separator " AND ", the lines are "WHERE ", "  A
    // AND" and "  B"; an empty list gives the keyword line alone, which is why geraSQL tests each
    // list before calling.
    for (qsizetype i = 0; i < itens.size(); ++i)
        linhas << QStringLiteral("  ") + itens.at(i) + (i + 1 < itens.size() ? separador : QString());
    return linhas;
}

// A join row as it goes into FROM: one that names a field is joined on the table of its first field.
QString juncao(const QString& associacao, bool primeira) {
    QString texto = associacao;
    // A row holding a double quote is read as a join condition on fields: "A"."X" = "B"."Y"
    // becomes A ON "A"."X" = "B"."Y", taking the table of its first field; a bare table name
    // passes unchanged.
    if (associacao.contains(QLatin1Char('"')))
        texto = AtributosRelatorio::tabelaDe(associacao) + QStringLiteral(" ON ") + associacao;
    // Only the first row opens FROM without LEFT JOIN, so the order of the join rows decides which
    // table is the base.
    return primeira ? texto : QStringLiteral("LEFT JOIN ") + texto;
}

// The column a field of the list gives: the name after its table ("NOME" of "FUNCIONARIOS"."NOME").
QString coluna(const QString& campo) {
    const QString texto = campo.trimmed();
    // lastIndexOf finds the quote before the dot; the name starts three characters on and drops
    // the closing quote. For "F"."NOME" (size 10) ponto is 2 and mid(5, 4) gives NOME; text
    // without that pattern, such as an expression, is its own column.
    const qsizetype ponto = texto.lastIndexOf(QStringLiteral("\"."));
    if (ponto < 0 || !texto.endsWith(QLatin1Char('"')))
        return texto;
    return texto.mid(ponto + 3, texto.size() - ponto - 4);
}

// The fields as they go into SELECT: a column whose name an earlier one bears is given its own
// ("NOME_1"), so that the report prints each in its place.
QStringList apelidados(const QStringList& campos) {
    QStringList colunas;
    for (const QString& campo : campos)
        colunas << coluna(campo);
    const QStringList nomes = NomesDistintos::distintos(colunas);
    QStringList itens;
    // nomes is read by index alongside colunas; a field whose name comes back unchanged is written
    // as its row stands, and only a renamed one gets an AS alias.
    for (qsizetype i = 0; i < campos.size(); ++i)
        itens << (nomes.at(i) == colunas.at(i)
                      ? campos.at(i)
                      : campos.at(i) + QStringLiteral(" AS \"") + nomes.at(i) + QLatin1Char('"'));
    return itens;
}

} // namespace

AtributosRelatorio::AtributosRelatorio(Database& db, qint64 idRelatorio)
    : db_(db), idRelatorio_(idRelatorio) {
}

bool AtributosRelatorio::existe(Tipo tipo, const QString& valor) const {
    // Stops at the first match; a null scalar means the report has no row of that type and text.
    return !db_.scalar(QStringLiteral("select first 1 id") + deLinhas + QStringLiteral(" and valor = ?"),
                       {idRelatorio_, int(tipo), valor})
                .isNull();
}

qint64 AtributosRelatorio::adiciona(Tipo tipo, const QString& valor) {
    Transaction transacao(db_);
    int ordem = 0;
    // Filters and groups stay at ordem 0 and so are ordered among themselves by id. For numbered
    // types coalesce makes the first row 1; with rows at 1, 2 and 3 the new one gets 4. Reading
    // the maximum and inserting inside one transaction keeps the two steps together.
    if (numerado(tipo))
        ordem =
            db_.scalar(QStringLiteral("select coalesce(max(ordem), 0)") + deLinhas, {idRelatorio_, int(tipo)})
                .toInt() +
            1;
    const qint64 id =
        db_.scalar(QStringLiteral("insert into relatributorelatorio (idrelatorio, idtipo, ordem, "
                                  "valor) values (?, ?, ?, ?) returning id"),
                   {idRelatorio_, int(tipo), ordem, valor})
            .toLongLong();
    transacao.commit();
    return id;
}

void AtributosRelatorio::exclui(Tipo tipo, qint64 id) {
    Transaction transacao(db_);
    db_.exec(QStringLiteral("delete from relatributorelatorio where id = ?"), {id});
    // Closes the gap the delete leaves: removing 2 of rows 1, 2 and 3 leaves 1 and 3, renumbered
    // to 1 and 2.
    if (numerado(tipo))
        renumera(tipo);
    transacao.commit();
}

void AtributosRelatorio::renumera(Tipo tipo) {
    QList<qint64> ids;
    QSqlQuery linhas =
        db_.exec(QStringLiteral("select id") + deLinhas + QStringLiteral(" order by ordem, id"),
                 {idRelatorio_, int(tipo)});
    while (linhas.next())
        ids << linhas.value(0).toLongLong();
    // "is distinct from" skips rows that already hold their number, so only rows after a gap are
    // written; it also matches a null ordem.
    for (qsizetype i = 0; i < ids.size(); ++i)
        db_.exec(QStringLiteral(
                     "update relatributorelatorio set ordem = ? where id = ? and ordem is distinct from ?"),
                 {int(i + 1), ids.at(i), int(i + 1)});
}

void AtributosRelatorio::move(Tipo tipo, qint64 id, bool paraCima) {
    Transaction transacao(db_);
    const QVariant atual =
        db_.scalar(QStringLiteral("select ordem from relatributorelatorio where id = ?"), {id});
    // The neighbour is the nearest lower number when moving up, the nearest higher one when moving
    // down, within the same report and type.
    const QString vizinhoSql =
        paraCima ? QStringLiteral("select max(ordem)") + deLinhas + QStringLiteral(" and ordem < ?")
                 : QStringLiteral("select min(ordem)") + deLinhas + QStringLiteral(" and ordem > ?");
    const QVariant vizinho = db_.scalar(vizinhoSql, {idRelatorio_, int(tipo), atual});
    // At the first or last row the neighbour query yields null and nothing is written.
    if (atual.isNull() || vizinho.isNull())
        return;
    // The moved row takes the neighbour's number first; then the other row holding that number
    // takes the old one, and "id <> ?" stops the moved row from being swapped back. Moving row 3
    // up with neighbour 2: the row becomes 2, the former 2 becomes 3.
    db_.exec(QStringLiteral("update relatributorelatorio set ordem = ? where id = ?"), {vizinho, id});
    db_.exec(
        QStringLiteral("update relatributorelatorio set ordem = ? where idrelatorio = ? and idtipo = ? and "
                       "ordem = ? and id <> ?"),
        {atual, idRelatorio_, int(tipo), vizinho, id});
    transacao.commit();
}

QStringList AtributosRelatorio::valores(Tipo tipo) const {
    QStringList textos;
    QSqlQuery linhas =
        db_.exec(QStringLiteral("select valor") + deLinhas + QStringLiteral(" order by ordem, id"),
                 {idRelatorio_, int(tipo)});
    while (linhas.next())
        textos << linhas.value(0).toString();
    return textos;
}

QStringList AtributosRelatorio::tabelas() const {
    QStringList nomes;
    for (const QString& campo : valores(Campo)) {
        // Each table is kept once by the contains test and the list is then sorted by name, so its
        // order does not follow the field rows.
        const QString tabela = tabelaDe(campo);
        if (!nomes.contains(tabela))
            nomes << tabela;
    }
    nomes.sort();
    return nomes;
}

QString AtributosRelatorio::textoCampo(const QString& tabela, const QString& campo) {
    // Tabela FUNCIONARIOS and campo NOME give "FUNCIONARIOS"."NOME"; tabelaDe takes FUNCIONARIOS
    // back out of it.
    return QLatin1Char('"') + tabela + QStringLiteral("\".\"") + campo + QLatin1Char('"');
}

QString AtributosRelatorio::tabelaDe(const QString& campo) {
    const QString texto = campo.trimmed();
    if (!texto.startsWith(QLatin1Char('"')))
        return texto;
    // The search starts at 1 to skip the opening quote: for "T"."C" fim is 2 and mid(1, 1) gives
    // T. A quoted text with no quote-dot is returned whole, trimmed.
    const qsizetype fim = texto.indexOf(QStringLiteral("\"."), 1);
    return fim < 0 ? texto : texto.mid(1, fim - 1);
}

QString AtributosRelatorio::textoFiltro(const QString& campo, const QString& operador,
                                        const QString& elemento, bool campoTexto) {
    // Tested before any quoting so that the period marker is replaced, never quoted as a literal.
    if (elemento == Periodo)
        return campo + QStringLiteral(" BETWEEN <DATA INICIAL> AND <DATA FINAL>");
    QString valor = elemento;
    // An element that starts with a quote is a field and <DATA> is a marker; neither is quoted. On
    // a text field O'BRIEN becomes 'O''BRIEN'; on any other field the element stays as typed.
    const bool literal = !elemento.startsWith(QLatin1Char('"')) && elemento != QStringLiteral("<DATA>");
    if (campoTexto && literal)
        valor = QLatin1Char('\'') + QString(elemento).replace(QLatin1Char('\''), QStringLiteral("''")) +
                QLatin1Char('\'');
    return campo + QLatin1Char(' ') + operador + QLatin1Char(' ') + valor;
}

QString AtributosRelatorio::geraSQL(const QStringList& campos, const QStringList& associacoes,
                                    const QStringList& filtros, const QStringList& agrupamentos,
                                    const QStringList& ordenacao) {
    QStringList linhas = clausula(QStringLiteral("SELECT "), apelidados(campos), QStringLiteral(", "));
    linhas << QStringLiteral("FROM ");
    for (qsizetype i = 0; i < associacoes.size(); ++i)
        linhas << QStringLiteral("  ") + juncao(associacoes.at(i), i == 0);
    if (!filtros.isEmpty())
        linhas << clausula(QStringLiteral("WHERE "), filtros, QStringLiteral(" AND "));
    if (!agrupamentos.isEmpty())
        linhas << clausula(QStringLiteral("GROUP BY "), agrupamentos, QStringLiteral(", "));
    if (!ordenacao.isEmpty())
        linhas << clausula(QStringLiteral("ORDER BY "), ordenacao, QStringLiteral(", "));
    // The FROM line is always written, even with no joins; the final trimmed drops the trailing
    // space of "FROM " when nothing follows it.
    return linhas.join(QLatin1Char('\n')).trimmed();
}
