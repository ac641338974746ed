#pragma once

#include "transfer/MesclaImportacao.h"
#include "transfer/ParametroImportacao.h"

#include <QSqlQuery>

#include <optional>

class Database;

// A statement of an import run on this database for every source record, with the values that stand in
// the merge. It is prepared once and run with every value bound, each in the form the type of its place
// takes (ParametroImportacao), also a token inside a longer literal; only a statement that takes no
// parameters at all (a block of procedure code, say) is merged as text each time.
class ComandoImportacao {
public:
    ComandoImportacao(Database& banco, const MesclaImportacao& mescla, const QString& texto);

    const QString& texto() const { return texto_; }
    // Runs the statement: the rows it changed. AppError with the database's message.
    int executa();
    // Runs the check query: the rows it returned; its fields, and its first row when it has one.
    int consulta(QStringList& campos, QVariantList& primeira);
    // The statement as a script states it for a later run: each value written in the form its place's
    // type reads as meant (ParametroImportacao::literal), a token inside a longer literal as a text joined
    // to it. AppError for a value its place cannot take.
    QString script();

private:
    QSqlQuery& roda();
    // Finds the tokens and their places' types, once the first record and check row stand.
    void analisa();
    // The placeholders' types, as the database describes the statement with bare ones, else each place
    // on its own.
    void descreve();
    // The types of those places, the others NULL, as the database describes them together, else in
    // halves; a place it cannot type stays untyped.
    void descreveAos(const QList<qsizetype>& lugares, QList<Database::Parameter>& tipos) const;

    Database& banco_;
    const MesclaImportacao& mescla_;
    QString texto_;
    bool analisado_ = false;
    std::optional<MesclaImportacao::Ligada> ligada_;
    QList<ParametroImportacao> parametros_;
    QSqlQuery preparada_;
    QSqlQuery ultima_;
    int geracao_ = -1;
    int largura_ = -1; // of the prepared statement's parameters (0: blobs)
    bool preparado_ = false;
};
