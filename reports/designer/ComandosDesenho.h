#pragma once

#include "core/data/CampoTabela.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRect>
#include <QString>

#include <optional>

class Database;

// What the design surface writes into the report tables. Each command runs in one transaction; names and
// values go as bound parameters and new ids come from the inserts.
class ComandosDesenho {
public:
    struct Objeto {
        qint64 id = -1;
        int tipo = -1;
        QString nome;
        bool existe() const { return id > 0; }
    };

    enum class Colagem { Nada, Colado, Recusado };
    struct ResultadoColagem {
        Colagem estado = Colagem::Nada;
        QString nome; // the object pasted
    };

    explicit ComandosDesenho(Database& banco);

    // The report's own row (type 0), made as "RLReport1" when it is missing.
    void garanteRelatorio(qint64 idRelatorio);
    Objeto objeto(qint64 idRelatorio, const QString& nome) const;
    Objeto objeto(qint64 idObjeto) const;
    // The report's own row, whatever its name.
    Objeto relatorio(qint64 idRelatorio) const;
    // The container the object names as its parent, or the report's own row.
    Objeto pai(qint64 idRelatorio, qint64 idObjeto) const;

    // A new object named after its type with the first number past the objects of that type that no
    // object uses; -1 when it could not be written.
    qint64 AddObjeto(qint64 idRelatorio, int tipo, int ordem);
    // Appends a property row; -1 when it could not be written.
    qint64 AddPropriedade(qint64 idObjeto, int tipo, const QByteArray& valor);
    // Writes one property of an object, making its row when there is none.
    void gravaPropriedade(qint64 idObjeto, int tipo, const QByteArray& valor);
    // Several properties of one object in one transaction.
    void gravaPropriedades(qint64 idObjeto, const QList<std::pair<int, QByteArray>>& valores);
    void excluiPropriedade(qint64 idObjeto, int tipo);
    std::optional<QByteArray> valor(qint64 idObjeto, int tipo) const;

    // A container of that type after the others; inside `selecionado` when that is a group or sub-detail.
    // Its name, empty when nothing was written.
    QString adicionaContainer(qint64 idRelatorio, int tipo, const Objeto& selecionado);
    // A control of that type in the container, at that place.
    QString adicionaControle(qint64 idRelatorio, int tipo, const Objeto& container, QPoint posicao);

    // Deletes the object (and, with its contents, everything inside it, depth first) by name.
    void ExcluirObjeto(qint64 idRelatorio, const QString& nome, bool comConteudo);

    // Pastes the object copied or cut onto the selected one.
    ResultadoColagem cola(qint64 idRelatorio, qint64 idFonte, bool recortado, const Objeto& selecionado);

    // Stores where a move or resize left an object: a container's height, a control's place and size.
    void gravaGeometria(const Objeto& objeto, const QRect& geometria);

    // The flag a toggle writes: the opposite of what the object shows now (no row: what its kind shows by
    // default; an empty value: off).
    static QByteArray alternado(int tipoObjeto, int propriedade, const std::optional<QByteArray>& atual);
    void alterna(const Objeto& objeto, int propriedade);

    // The default layout of a statement's fields: a title band with the report's title, a column header
    // band with one label per field and a detail band with one data object per field, each `largura`
    // pixels wide. Replaces every object of the report.
    void geraObjetos(qint64 idRelatorio, const QList<CampoTabela>& campos, const QString& titulo,
                     int largura);

    static bool container(int tipo) { return tipo >= 1 && tipo <= 4; }
    // Whether an object of tipoFonte may be put into one of tipoDestino: controls into any container (a
    // band, detail grid, group or sub-detail); bands and containers into a group, a sub-detail or the
    // report.
    static bool podeConter(int tipoDestino, int tipoFonte);

private:
    int proximaOrdem(qint64 idRelatorio);
    QString prefixo(int tipo);
    QString nomeLivre(int tipo);
    qint64 insere(qint64 idRelatorio, int tipo, int ordem, const QString& nome);
    // Parent name (33) of every object of the report that has one, by object name.
    QHash<QString, QString> pais(qint64 idRelatorio) const;
    bool dentroDe(qint64 idRelatorio, const QString& nome, const QString& ancestral) const;
    void colocaEm(qint64 idObjeto, const Objeto& destino);
    qint64 objetoGerado(qint64 idRelatorio, int tipo, int ordem,
                        const QList<std::pair<int, QString>>& propriedades);

    Database& banco_;
};
