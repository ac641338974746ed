#pragma once

#include <QString>
#include <QVariantList>
#include <functional>

class Database;

// A small warehouse for the stock tests, made with plain statements: an institution with a department
// and an employee, two stockrooms ("Central" and "Obras"), a consumable ("Parafuso"), a permanent good
// ("Cadeira") and a service ("Mão de obra"), and the notes and lines the tests post on them.
class DadosEstoque {
public:
    explicit DadosEstoque(Database& db);

    qint64 instituicao = 0;
    qint64 departamento = 0;
    qint64 funcionario = 0;
    qint64 central = 0;
    qint64 obras = 0;
    qint64 parafuso = 0;
    qint64 cadeira = 0;
    qint64 servico = 0;

    qint64 item(const QString& descricao, int tipo);
    qint64 almoxarifado(const QString& descricao);
    // An incoming adjustment note of the stockroom, and a line on it.
    qint64 notaEntrada(qint64 almoxarifado);
    qint64 entrada(qint64 nota, qint64 item, const QString& quantidade, const QString& valor);
    // An outgoing note: adjustment (0) unless told; a transfer names its destination stockroom.
    qint64 notaSaida(qint64 almoxarifado, int tipo = 0, qint64 destino = 0);
    // The stock of an item in a stockroom as the database writes it ("7.0000"); "-" when it has none.
    QString quantidade(qint64 item, qint64 almoxarifado);
    QString valorTotal(qint64 item, qint64 almoxarifado);
    // A value read as text, exactly as the database writes it.
    QString texto(const QString& sql, const QVariantList& params = {});
    // The user's part of the refusal the work raised (between "<|" and "|>"), empty when it passed.
    static QString recusa(const std::function<void()>& acao);

private:
    Database& db_;
    int numero_ = 0;
};
