/*
 * Reads and writes one report object's rows through bound queries. The constructor loads the
 * object's report, type and name, or throws. valor and grava work on relpropriedades by object and
 * property. The other members walk the parent property to find the object's container, its sibling
 * objects and the query of the sub-detail that holds it.
 */
#include "reports/designer/ObjetoRelatorio.h"

#include "core/base/AppError.h"
#include "core/data/Database.h"

#include <QSet>
#include <QSqlQuery>

namespace {

// The parent property: the name of the container that holds the object.
constexpr int propriedadePai = 33;

QString textoDe(const QVariant& valor) {
    // Values are stored as bytes; they are read as UTF-8 and trimmed before names are compared.
    return QString::fromUtf8(valor.toByteArray()).trimmed();
}

} // namespace

ObjetoRelatorio::ObjetoRelatorio(Database& banco, qint64 id) : banco_(banco), id_(id) {
    QSqlQuery q =
        banco_.exec(QStringLiteral("select idrelatorio, idtipo, nome from relobjetos where id = ?"), {id});
    // A missing row throws AppError, so every object that is built has its report, type and name.
    if (!q.next())
        throw AppError(QStringLiteral("O objeto do relatório não existe mais."));
    idRelatorio_ = q.value(0).toLongLong();
    tipo_ = q.value(1).toInt();
    nome_ = q.value(2).toString();
}

QByteArray ObjetoRelatorio::valor(int propriedade) const {
    return valorDe(id_, propriedade);
}

QByteArray ObjetoRelatorio::valorDe(qint64 idObjeto, int propriedade) const {
    return banco_
        .scalar(QStringLiteral("select valor from relpropriedades where idobjeto = ? and idtipo = ?"),
                {idObjeto, propriedade})
        .toByteArray();
}

void ObjetoRelatorio::grava(int propriedade, const QByteArray& valor) {
    // Updates the row matching the object and property, or inserts one, so each object holds at
    // most one row per property.
    banco_.exec(
        QStringLiteral("update or insert into relpropriedades (idobjeto, idtipo, valor) values (?, ?, ?) "
                       "matching (idobjeto, idtipo)"),
        {id_, propriedade, valor});
}

QString ObjetoRelatorio::sqlRelatorio() const {
    const QVariant sql =
        banco_.scalar(QStringLiteral("select sql from relatorios where id = ?"), {idRelatorio_});
    // The sql column can come back either as bytes or as text; both end up as a string.
    return sql.typeId() == QMetaType::QByteArray ? QString::fromUtf8(sql.toByteArray()) : sql.toString();
}

std::optional<ObjetoRelatorio::Linha> ObjetoRelatorio::linhaDe(const QString& nome) const {
    // Names match without case; when several match, the first by ordem, then id, wins.
    QSqlQuery q =
        banco_.exec(QStringLiteral("select id, idtipo, nome from relobjetos where idrelatorio = ? and "
                                   "upper(nome) = upper(?) order by ordem, id"),
                    {idRelatorio_, nome});
    if (!q.next())
        return std::nullopt;
    return Linha{q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toString()};
}

QString ObjetoRelatorio::pai(qint64 idObjeto) const {
    return QString::fromUtf8(valorDe(idObjeto, propriedadePai)).trimmed();
}

std::optional<QString> ObjetoRelatorio::sqlSubDetalhe() const {
    std::optional<Linha> atual = Linha{id_, tipo_, nome_};
    QSet<qint64> vistos;
    // A chain of parents that comes back on itself ends where it repeats.
    while (atual && !vistos.contains(atual->id)) {
        vistos.insert(atual->id);
        // The object itself is checked first, so a sub-detail returns its own query.
        if (atual->tipo == TipoSubDetalhe)
            return QString::fromUtf8(valorDe(atual->id, PropriedadeSql));
        const QString nomePai = pai(atual->id);
        // An empty parent, or a name that matches no object, ends the walk with no query.
        atual = nomePai.isEmpty() ? std::nullopt : linhaDe(nomePai);
    }
    return std::nullopt;
}

QString ObjetoRelatorio::nomeRelatorio() const {
    return banco_
        .scalar(QStringLiteral("select first 1 nome from relobjetos where idrelatorio = ? and idtipo = 0 "
                               "order by ordem, id"),
                {idRelatorio_})
        .toString();
}

QString ObjetoRelatorio::container() const {
    // Type 0 is the report object itself, which has no container.
    if (tipo_ == 0)
        return {};
    const QString nome = pai(id_);
    return nome.isEmpty() ? nomeRelatorio() : nome;
}

QStringList ObjetoRelatorio::vizinhos() const {
    const QString dono = container();
    if (dono.isEmpty())
        return {};
    // Worked out once: objects with no parent count as siblings only when the container is the
    // report.
    const bool noRelatorio = dono.compare(nomeRelatorio(), Qt::CaseInsensitive) == 0;
    QSqlQuery q =
        banco_.exec(QStringLiteral("select o.nome, p.valor from relobjetos o left join relpropriedades p "
                                   "on p.idobjeto = o.id and p.idtipo = ? where o.idrelatorio = ? and "
                                   "o.id <> ? and o.idtipo <> 0 order by o.ordem, o.id"),
                    {propriedadePai, idRelatorio_, id_});
    QStringList nomes;
    while (q.next()) {
        const QString seuPai = textoDe(q.value(1));
        if (seuPai.isEmpty() ? noRelatorio : seuPai.compare(dono, Qt::CaseInsensitive) == 0)
            nomes << q.value(0).toString();
    }
    return nomes;
}
