#pragma once

#include <QString>

class Database;
class DadosEstoque;

// Requisitions and purchase orders of the central stockroom of a DadosEstoque, made with plain
// statements, and their lines read back. Lines are written "P:10:2.5" (the item's letter: P the screw,
// C the chair, S the service; the quantity; the unit value), several separated by blanks.
class DocumentosCompra {
public:
    DocumentosCompra(Database& db, const DadosEstoque& dados);

    qint64 requisicao(int numero, const QString& linhas);
    qint64 compra(int numero, const QString& linhas = {});
    // The order's lines as "P:10.0000:2.5000", in line order.
    QString linhas(qint64 compra);
    // The requisition's status and order: "2/<order id>", "1/0".
    QString vinculo(qint64 requisicao);

private:
    void insereLinhas(const QString& tabela, const QString& coluna, qint64 documento, const QString& linhas);
    qint64 item(QChar letra) const;
    QChar letra(qint64 item) const;

    Database& db_;
    const DadosEstoque& dados_;
};
