#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class Database;

// One object of a report as the property editors see it: its row of relobjetos, its stored property
// values and the queries that feed it. Every look-up binds its values.
class ObjetoRelatorio {
public:
    // The object of that id; raises AppError when there is none.
    ObjetoRelatorio(Database& banco, qint64 id);

    static constexpr int TipoSubDetalhe = 4;
    static constexpr int PropriedadeSql = 35;

    qint64 id() const { return id_; }
    qint64 idRelatorio() const { return idRelatorio_; }
    int tipo() const { return tipo_; }
    const QString& nome() const { return nome_; }

    // The stored value; empty when the object has none.
    QByteArray valor(int propriedade) const;
    QString texto(int propriedade) const { return QString::fromUtf8(valor(propriedade)); }
    // Stores the value in one statement, on the row of the object and property or on a new one.
    void grava(int propriedade, const QByteArray& valor);

    // The report's own query.
    QString sqlRelatorio() const;
    // The own query of the nearest sub-detail that holds the object, the object itself included;
    // nothing when it lies outside every sub-detail.
    std::optional<QString> sqlSubDetalhe() const;
    // The object that holds it: the one named by its parent property, else the report object.
    QString container() const;
    // The other objects of the report held by that container.
    QStringList vizinhos() const;

private:
    struct Linha {
        qint64 id = 0;
        int tipo = -1;
        QString nome;
    };
    std::optional<Linha> linhaDe(const QString& nome) const;
    QByteArray valorDe(qint64 idObjeto, int propriedade) const;
    QString pai(qint64 idObjeto) const;
    QString nomeRelatorio() const;

    Database& banco_;
    qint64 id_;
    qint64 idRelatorio_ = 0;
    int tipo_ = -1;
    QString nome_;
};
