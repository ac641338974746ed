/*
 * Stores requisitions and purchases for the stock tests from a compact text form and reads
 * purchase lines back in the same form. A line is written letter:quantity:value, with lines
 * separated by spaces, as in "P:10:2.5 C:1:300". The letter picks one of DadosEstoque's three
 * items. Each document takes its stockroom, employee and department from DadosEstoque.
 */
#include "tests/support/DocumentosCompra.h"

#include "core/data/Database.h"
#include "tests/support/DadosEstoque.h"

#include <QStringList>

DocumentosCompra::DocumentosCompra(Database& db, const DadosEstoque& dados) : db_(db), dados_(dados) {
}

// Any letter other than P or C means the service.
qint64 DocumentosCompra::item(QChar letra) const {
    if (letra == QLatin1Char('P'))
        return dados_.parafuso;
    if (letra == QLatin1Char('C'))
        return dados_.cadeira;
    return dados_.servico;
}

// Any id other than the screw's or the chair's reads back as S, so letra(item(x)) gives x back for
// P, C and S.
QChar DocumentosCompra::letra(qint64 item) const {
    if (item == dados_.parafuso)
        return QLatin1Char('P');
    return item == dados_.cadeira ? QLatin1Char('C') : QLatin1Char('S');
}

void DocumentosCompra::insereLinhas(const QString& tabela, const QString& coluna, qint64 documento,
                                    const QString& linhas) {
    // Names of this file only reach the statement.
    const QString sql = QStringLiteral("insert into ") + tabela + QStringLiteral(" (") + coluna +
                        QStringLiteral(", iditem, quantidade, valor) values (?, ?, cast(? as numeric(18,4)), "
                                       "cast(? as numeric(18,4)))");
    // Empty pieces from repeated spaces are skipped. Each piece needs all three parts: "P:10:2.5"
    // inserts the screw with quantity 10 and value 2.5.
    for (const QString& linha : linhas.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList partes = linha.split(QLatin1Char(':'));
        // Only the first character of the first part is used.
        db_.exec(sql, {documento, item(partes.at(0).at(0)), partes.at(1), partes.at(2)});
    }
}

qint64 DocumentosCompra::requisicao(int numero, const QString& linhas) {
    const qint64 id = db_.scalar(QStringLiteral("insert into requisicoes (numero, data, idalmoxarifado, "
                                                "idrequisitante, iddepartamento) values (?, '2024-03-01', "
                                                "?, ?, ?) returning id"),
                                 {numero, dados_.central, dados_.funcionario, dados_.departamento})
                          .toLongLong();
    // The lines are inserted after the header so that they can carry its id.
    insereLinhas(QStringLiteral("itens_requisicao"), QStringLiteral("idrequisicao"), id, linhas);
    return id;
}

qint64 DocumentosCompra::compra(int numero, const QString& linhas) {
    const qint64 id =
        db_.scalar(QStringLiteral("insert into compras (numero, data, idalmoxarifado, "
                                  "idrequisitante) values (?, '2024-03-02', ?, ?) returning id"),
                   {numero, dados_.central, dados_.funcionario})
            .toLongLong();
    insereLinhas(QStringLiteral("itens_compra"), QStringLiteral("idcompra"), id, linhas);
    return id;
}

QString DocumentosCompra::linhas(qint64 compra) {
    QStringList todas;
    // Ordering by id returns the lines in insertion order, with the database's text of the
    // decimals, as in "P:10.0000:2.5000".
    QSqlQuery linha =
        db_.exec(QStringLiteral("select iditem, cast(quantidade as varchar(30)), cast(valor as "
                                "varchar(30)) from itens_compra where idcompra = ? order by id"),
                 {compra});
    while (linha.next())
        todas << letra(linha.value(0).toLongLong()) + QLatin1Char(':') + linha.value(1).toString() +
                     QLatin1Char(':') + linha.value(2).toString();
    return todas.join(QLatin1Char(' '));
}

QString DocumentosCompra::vinculo(qint64 requisicao) {
    // A requisition with no purchase shows 0 after the slash; one linked to purchase 7 gives its
    // status followed by "/7".
    const QVariant valor = db_.scalar(
        QStringLiteral("select status || '/' || coalesce(idcompra, 0) from requisicoes where id = ?"),
        {requisicao});
    // No matching requisition gives an empty string.
    return valor.toString();
}
