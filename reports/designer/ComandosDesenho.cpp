/*
 * Writes the report designer's objects and properties to relobjetos and relpropriedades: an object
 * is a row with report, type, order and name, and a property is a row per object and property type
 * holding its value as bytes. Parenthood is stored by name in the Pai property, so moves, pastes,
 * deletes and containment checks walk names, and an object with no parent hangs from the report's
 * type 0 object. Commands that write several rows open a Transaction and commit at their end,
 * while insere, AddObjeto and gravaPropriedade write without one and share their caller's.
 * geraObjetos rebuilds a whole layout from a list of fields.
 */
#include "reports/designer/ComandosDesenho.h"

#include "core/base/AppError.h"
#include "core/data/Database.h"
#include "core/data/Transaction.h"
#include "reports/builder/FuncRelatorios.h"
#include "reports/engine/ReportNode.h"
#include "reports/engine/ReportProperties.h"

#include <QSet>
#include <QSqlQuery>

#include <functional>

namespace {

// The property whose value is the parent object's name, matched against relobjetos.nome.
constexpr int Pai = ReportProperties::ParentProperty;

QString texto(const QVariant& valor) {
    // Property values are stored as bytes; they are decoded as UTF-8 and trimmed before being
    // compared with object names.
    return QString::fromUtf8(valor.toByteArray()).trimmed();
}

ComandosDesenho::Objeto lido(QSqlQuery& q) {
    // Reads only the first row; with no row the result is a default Objeto, which callers test
    // with existe().
    if (!q.next())
        return {};
    return {q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toString().trimmed()};
}

// What an object of that kind shows for a flag property that has no row.
bool padrao(int tipoObjeto, int propriedade) {
    // A fresh ReportNode of the kind supplies the flag's default, so a toggle with no stored row
    // starts from what that node holds; property numbers not listed count as false.
    const ReportNode objeto{ObjectKind(tipoObjeto), QString()};
    switch (propriedade) {
    case 2:
        return objeto.anchorBottom;
    case 3:
        return objeto.anchorLeft;
    case 4:
        return objeto.anchorRight;
    case 5:
        return objeto.anchorTop;
    case 6:
        return objeto.autoSize;
    case 11:
        return objeto.borderBottom;
    case 12:
        return objeto.borderLeft;
    case 13:
        return objeto.borderRight;
    case 14:
        return objeto.borderTop;
    case 21:
        return objeto.integralHeight;
    case 24:
        return objeto.alternateColor;
    case 30:
        return objeto.visible;
    case 58:
        return objeto.showProgress;
    default:
        return false;
    }
}

} // namespace

ComandosDesenho::ComandosDesenho(Database& banco) : banco_(banco) {
}

void ComandosDesenho::garanteRelatorio(qint64 idRelatorio) {
    // Only when relatorio() finds no type 0 object is one inserted at ordem 0, so a second call
    // writes nothing.
    if (relatorio(idRelatorio).existe())
        return;
    Transaction transacao(banco_);
    insere(idRelatorio, 0, 0, FuncRelatorios::NomeDesenho);
    transacao.commit();
}

ComandosDesenho::Objeto ComandosDesenho::objeto(qint64 idRelatorio, const QString& nome) const {
    // When names repeat, the object with the lowest ordem, then id, is taken.
    QSqlQuery q = banco_.exec(QStringLiteral("select first 1 id, idtipo, nome from relobjetos where "
                                             "idrelatorio = ? and nome = ? order by ordem, id"),
                              {idRelatorio, nome});
    return lido(q);
}

ComandosDesenho::Objeto ComandosDesenho::objeto(qint64 idObjeto) const {
    QSqlQuery q =
        banco_.exec(QStringLiteral("select id, idtipo, nome from relobjetos where id = ?"), {idObjeto});
    return lido(q);
}

ComandosDesenho::Objeto ComandosDesenho::relatorio(qint64 idRelatorio) const {
    QSqlQuery q = banco_.exec(QStringLiteral("select first 1 id, idtipo, nome from relobjetos where "
                                             "idrelatorio = ? and idtipo = 0 order by ordem, id"),
                              {idRelatorio});
    return lido(q);
}

ComandosDesenho::Objeto ComandosDesenho::pai(qint64 idRelatorio, qint64 idObjeto) const {
    const std::optional<QByteArray> nome = valor(idObjeto, Pai);
    // With no Pai row, or a Pai naming no object of the report, the parent falls back to the
    // report object.
    if (nome) {
        const Objeto achado = objeto(idRelatorio, QString::fromUtf8(*nome).trimmed());
        if (achado.existe())
            return achado;
    }
    return relatorio(idRelatorio);
}

int ComandosDesenho::proximaOrdem(qint64 idRelatorio) {
    // Highest ordem among all objects of the report plus one; 1 for a report with no objects.
    return banco_
               .scalar(QStringLiteral("select coalesce(max(ordem), 0) from relobjetos where idrelatorio = ?"),
                       {idRelatorio})
               .toInt() +
           1;
}

QString ComandosDesenho::prefixo(int tipo) {
    const QString nome = banco_.scalar(QStringLiteral("select nome from reltipoobjeto where id = ?"), {tipo})
                             .toString()
                             .trimmed();
    // A type with no name row, or a blank one, gets the prefix "Obj".
    return nome.isEmpty() ? QStringLiteral("Obj") : nome;
}

// The lowest number from 1 that no object of the type uses.
QString ComandosDesenho::nomeLivre(int tipo) {
    const QString inicio = prefixo(tipo);
    QSet<QString> usados;
    // Names are gathered for the type across every report and compared upper-cased; with P1 and P3
    // taken the loop stops at P2, filling the gap.
    QSqlQuery q = banco_.exec(QStringLiteral("select nome from relobjetos where idtipo = ?"), {tipo});
    while (q.next())
        usados.insert(q.value(0).toString().trimmed().toUpper());
    int numero = 1;
    while (usados.contains((inicio + QString::number(numero)).toUpper()))
        ++numero;
    return inicio + QString::number(numero);
}

qint64 ComandosDesenho::insere(qint64 idRelatorio, int tipo, int ordem, const QString& nome) {
    return banco_
        .scalar(
            QStringLiteral("insert into relobjetos (idrelatorio, idtipo, ordem, nome) values (?, ?, ?, ?) "
                           "returning id"),
            {idRelatorio, tipo, ordem, nome})
        .toLongLong();
}

qint64 ComandosDesenho::AddObjeto(qint64 idRelatorio, int tipo, int ordem) {
    try {
        const QString inicio = prefixo(tipo);
        // Counting starts at the number of objects of the type plus one and steps up while any
        // object of any report bears the name; with two objects of the type it tries 3 first, and
        // unlike nomeLivre it does not look below the count.
        int numero =
            banco_.scalar(QStringLiteral("select count(id) from relobjetos where idtipo = ?"), {tipo})
                .toInt() +
            1;
        while (banco_
                   .scalar(QStringLiteral("select first 1 id from relobjetos where nome = ?"),
                           {inicio + QString::number(numero)})
                   .isValid())
            ++numero;
        return insere(idRelatorio, tipo, ordem, inicio + QString::number(numero));
    } catch (const AppError&) {
        // Any AppError from these queries comes back as -1; callers treat an id of zero or less as
        // failure.
        return -1;
    }
}

qint64 ComandosDesenho::AddPropriedade(qint64 idObjeto, int tipo, const QByteArray& valor) {
    try {
        return banco_
            .scalar(QStringLiteral("insert into relpropriedades (idobjeto, idtipo, valor) values (?, ?, ?) "
                                   "returning id"),
                    {idObjeto, tipo, valor})
            .toLongLong();
    } catch (const AppError&) {
        // Same -1 convention as AddObjeto, for the caller to test.
        return -1;
    }
}

void ComandosDesenho::gravaPropriedade(qint64 idObjeto, int tipo, const QByteArray& valor) {
    // "update or insert ... matching" keeps one row per object and property type: an existing
    // value is replaced, a missing one inserted.
    banco_.exec(
        QStringLiteral("update or insert into relpropriedades (idobjeto, idtipo, valor) values (?, ?, "
                       "?) matching (idobjeto, idtipo)"),
        {idObjeto, tipo, valor});
}

void ComandosDesenho::gravaPropriedades(qint64 idObjeto, const QList<std::pair<int, QByteArray>>& valores) {
    Transaction transacao(banco_);
    for (const auto& [tipo, valor] : valores)
        gravaPropriedade(idObjeto, tipo, valor);
    transacao.commit();
}

void ComandosDesenho::excluiPropriedade(qint64 idObjeto, int tipo) {
    Transaction transacao(banco_);
    banco_.exec(QStringLiteral("delete from relpropriedades where idobjeto = ? and idtipo = ?"),
                {idObjeto, tipo});
    transacao.commit();
}

std::optional<QByteArray> ComandosDesenho::valor(qint64 idObjeto, int tipo) const {
    QSqlQuery q =
        banco_.exec(QStringLiteral("select valor from relpropriedades where idobjeto = ? and idtipo = ?"),
                    {idObjeto, tipo});
    // nullopt tells a missing row apart from a stored empty value, which alternado and pai rely
    // on.
    if (!q.next())
        return std::nullopt;
    return q.value(0).toByteArray();
}

QString ComandosDesenho::adicionaContainer(qint64 idRelatorio, int tipo, const Objeto& selecionado) {
    Transaction transacao(banco_);
    const qint64 id = AddObjeto(idRelatorio, tipo, proximaOrdem(idRelatorio));
    // On failure the empty name is returned before the commit.
    if (id <= 0)
        return {};
    const bool dentro =
        tipo == 3 || tipo == 4 ? selecionado.tipo == 3 : selecionado.tipo == 3 || selecionado.tipo == 4;
    if (dentro)
        gravaPropriedade(id, Pai, selecionado.nome.toUtf8());
    transacao.commit();
    return objeto(id).nome;
}

QString ComandosDesenho::adicionaControle(qint64 idRelatorio, int tipo, const Objeto& container,
                                          QPoint posicao) {
    Transaction transacao(banco_);
    const qint64 id = AddObjeto(idRelatorio, tipo, proximaOrdem(idRelatorio));
    if (id <= 0)
        return {};
    // AddPropriedade suffices because the object is new and has no rows yet; the position goes to
    // 22 and 28, the same properties gravaGeometria writes x and y to.
    AddPropriedade(id, Pai, container.nome.toUtf8());
    AddPropriedade(id, 22, QByteArray::number(posicao.x()));
    AddPropriedade(id, 28, QByteArray::number(posicao.y()));
    transacao.commit();
    return objeto(id).nome;
}

QHash<QString, QString> ComandosDesenho::pais(qint64 idRelatorio) const {
    QHash<QString, QString> resultado;
    QSqlQuery q =
        banco_.exec(QStringLiteral("select o.nome, p.valor from relobjetos o join relpropriedades p on "
                                   "p.idobjeto = o.id and p.idtipo = ? where o.idrelatorio = ?"),
                    {Pai, idRelatorio});
    while (q.next())
        resultado.insert(q.value(0).toString().trimmed().toUpper(), texto(q.value(1)).toUpper());
    return resultado;
}

bool ComandosDesenho::dentroDe(qint64 idRelatorio, const QString& nome, const QString& ancestral) const {
    const QHash<QString, QString> paiDe = pais(idRelatorio);
    QSet<QString> vistos;
    // Walks from nome up through parents until a name has no entry (value gives an empty string);
    // vistos ends the walk on a cycle. An object counts as within itself.
    for (QString atual = nome.toUpper(); !atual.isEmpty() && !vistos.contains(atual);
         atual = paiDe.value(atual)) {
        if (atual == ancestral.toUpper())
            return true;
        vistos.insert(atual);
    }
    return false;
}

void ComandosDesenho::ExcluirObjeto(qint64 idRelatorio, const QString& nome, bool comConteudo) {
    Transaction transacao(banco_);
    QList<QString> ordem;
    if (comConteudo) {
        // Children first; a name met twice (a cycle of parents) is taken once.
        QHash<QString, QList<QString>> filhos;
        QSqlQuery q =
            banco_.exec(QStringLiteral("select o.nome, p.valor from relobjetos o join relpropriedades "
                                       "p on p.idobjeto = o.id and p.idtipo = ? where o.idrelatorio = ?"),
                        {Pai, idRelatorio});
        while (q.next())
            filhos[texto(q.value(1))].append(q.value(0).toString().trimmed());
        QSet<QString> vistos;
        // Post-order visit: every child is appended before its parent, so the list deletes from
        // the leaves up to nome.
        std::function<void(const QString&)> visita = [&](const QString& atual) {
            if (vistos.contains(atual))
                return;
            vistos.insert(atual);
            for (const QString& filho : filhos.value(atual))
                visita(filho);
            ordem.append(atual);
        };
        visita(nome);
    } else {
        ordem.append(nome);
    }
    for (const QString& atual : ordem)
        banco_.exec(QStringLiteral("delete from relobjetos where idrelatorio = ? and nome = ?"),
                    {idRelatorio, atual});
    transacao.commit();
}

bool ComandosDesenho::podeConter(int tipoDestino, int tipoFonte) {
    // Types 5 and above go into any type for which container() holds; container types go only into
    // 0, 3 or 4; anything else is refused.
    if (tipoFonte >= 5)
        return container(tipoDestino);
    if (container(tipoFonte))
        return tipoDestino == 0 || tipoDestino == 3 || tipoDestino == 4;
    return false;
}

void ComandosDesenho::colocaEm(qint64 idObjeto, const Objeto& destino) {
    // A report target removes the Pai row, so the object hangs from the report; any other target
    // stores its name.
    if (destino.tipo == 0)
        banco_.exec(QStringLiteral("delete from relpropriedades where idtipo = ? and idobjeto = ?"),
                    {Pai, idObjeto});
    else
        gravaPropriedade(idObjeto, Pai, destino.nome.toUtf8());
}

ComandosDesenho::ResultadoColagem ComandosDesenho::cola(qint64 idRelatorio, qint64 idFonte, bool recortado,
                                                        const Objeto& selecionado) {
    const Objeto fonte = objeto(idFonte);
    // A missing source or selection, or a cut pasted onto itself, gives the default result and
    // writes nothing.
    if (!fonte.existe() || !selecionado.existe() || (recortado && fonte.id == selecionado.id))
        return {};
    Objeto destino = selecionado;
    // A copy pasted onto an object that is neither a container nor the report goes to the source's
    // own parent instead, beside the source.
    if (!recortado && !container(selecionado.tipo) && selecionado.tipo != 0)
        destino = pai(idRelatorio, fonte.id);
    // A cut whose target lies within the source would make the source its own ancestor, so it is
    // refused like a target that cannot hold the source's type.
    if (!podeConter(destino.tipo, fonte.tipo) ||
        (recortado && dentroDe(idRelatorio, destino.nome, fonte.nome)))
        return {Colagem::Recusado, {}};

    Transaction transacao(banco_);
    qint64 id = fonte.id;
    if (!recortado) {
        // A copy is a new object with a free name at the end of the order and every property of
        // the source, Pai included, which colocaEm then replaces or removes; children are not
        // copied.
        id = insere(idRelatorio, fonte.tipo, proximaOrdem(idRelatorio), nomeLivre(fonte.tipo));
        banco_.exec(
            QStringLiteral("insert into relpropriedades (idobjeto, idtipo, valor) select ?, idtipo, valor "
                           "from relpropriedades where idobjeto = ?"),
            {id, fonte.id});
    }
    colocaEm(id, destino);
    // Only a cut into something other than the report calls OrdenaObjetosRelatorio; copies are
    // already placed last by proximaOrdem.
    if (recortado && destino.tipo != 0)
        FuncRelatorios::OrdenaObjetosRelatorio(idRelatorio);
    transacao.commit();
    return {Colagem::Colado, objeto(id).nome};
}

void ComandosDesenho::gravaGeometria(const Objeto& objeto, const QRect& geometria) {
    // The report object and a missing object keep no geometry, so nothing is written for them.
    if (!objeto.existe() || objeto.tipo == 0)
        return;
    Transaction transacao(banco_);
    // Bands and containers stack: only their height counts.
    if (!container(objeto.tipo)) {
        gravaPropriedade(objeto.id, 22, QByteArray::number(geometria.x()));
        gravaPropriedade(objeto.id, 28, QByteArray::number(geometria.y()));
        gravaPropriedade(objeto.id, 31, QByteArray::number(geometria.width()));
    }
    // Height goes to 20 for every kind, while x, y and width go to 22, 28 and 31 only for
    // non-containers.
    gravaPropriedade(objeto.id, 20, QByteArray::number(geometria.height()));
    transacao.commit();
}

QByteArray ComandosDesenho::alternado(int tipoObjeto, int propriedade,
                                      const std::optional<QByteArray>& atual) {
    // A stored "true" in any case counts as on; any other stored text counts as off; with no row
    // the kind's default decides. The result is the opposite, "True" or "False".
    const bool ligado = atual ? QString::fromUtf8(*atual).trimmed().toUpper() == QStringLiteral("TRUE")
                              : padrao(tipoObjeto, propriedade);
    return ligado ? QByteArrayLiteral("False") : QByteArrayLiteral("True");
}

void ComandosDesenho::alterna(const Objeto& objeto, int propriedade) {
    Transaction transacao(banco_);
    gravaPropriedade(objeto.id, propriedade,
                     alternado(objeto.tipo, propriedade, valor(objeto.id, propriedade)));
    transacao.commit();
}

qint64 ComandosDesenho::objetoGerado(qint64 idRelatorio, int tipo, int ordem,
                                     const QList<std::pair<int, QString>>& propriedades) {
    const qint64 id = AddObjeto(idRelatorio, tipo, ordem);
    // Turning AddObjeto's -1 into an AppError stops geraObjetos before its commit.
    if (id <= 0)
        throw AppError(QStringLiteral("Não foi possível criar o objeto."));
    for (const auto& [propriedade, valor] : propriedades)
        gravaPropriedade(id, propriedade, valor.toUtf8());
    return id;
}

void ComandosDesenho::geraObjetos(qint64 idRelatorio, const QList<CampoTabela>& campos, const QString& titulo,
                                  int largura) {
    using Tipo = CampoTabela::Tipo;
    Transaction transacao(banco_);
    // Every object of the report goes first. Order numbers then follow the layout: title band 1,
    // title 2, header band 3, header texts 4 to n+3, detail band n+4, detail controls n+5 to 2n+4;
    // with three fields the detail band is 7 and its controls 8 to 10.
    banco_.exec(QStringLiteral("delete from relobjetos where idrelatorio = ?"), {idRelatorio});
    const QString courier = QStringLiteral("Courier New");
    const qint64 banda = objetoGerado(idRelatorio, 1, 1,
                                      {{7, QStringLiteral("btTitle")},
                                       {15, QStringLiteral("True")},
                                       {17, courier},
                                       {18, QStringLiteral("8")},
                                       {20, QStringLiteral("30")}});
    objetoGerado(idRelatorio, 5, 2,
                 {{34, QStringLiteral("faBottom")},
                  {1, QStringLiteral("taCenter")},
                  {Pai, objeto(banda).nome},
                  {9, titulo}});
    const qint64 cabecalho = objetoGerado(idRelatorio, 1, 3,
                                          {{6, QStringLiteral("True")},
                                           {7, QStringLiteral("btColumnHeader")},
                                           {15, QStringLiteral("True")},
                                           {17, courier},
                                           {18, QStringLiteral("8")}});
    const QString nomeCabecalho = objeto(cabecalho).nome;
    const int n = int(campos.size());
    const QString w = QString::number(largura);
    auto numerico = [](const CampoTabela& campo) {
        return campo.tipo == Tipo::Inteiro16 || campo.tipo == Tipo::Inteiro32 ||
               campo.tipo == Tipo::Inteiro64 || campo.tipo == Tipo::Real || campo.tipo == Tipo::Decimal;
    };
    for (int i = 0; i < n; ++i) {
        QList<std::pair<int, QString>> propriedades;
        if (numerico(campos[i]))
            propriedades.append({1, QStringLiteral("taRightJustify")});
        // Columns step by largura + 12: with largura 80 they start at x 0, 92 and 184. Header
        // texts sit at y 14 and name the field in 9.
        propriedades.append({{9, campos[i].nome},
                             {6, QStringLiteral("False")},
                             {31, w},
                             {22, QString::number(i * (largura + 12))},
                             {28, QStringLiteral("14")},
                             {Pai, nomeCabecalho}});
        objetoGerado(idRelatorio, 5, i + 4, propriedades);
    }
    const qint64 detalhe = objetoGerado(idRelatorio, 1, n + 4,
                                        {{6, QStringLiteral("True")},
                                         {7, QStringLiteral("btDetail")},
                                         {17, courier},
                                         {18, QStringLiteral("8")},
                                         {21, QStringLiteral("False")}});
    const QString nomeDetalhe = objeto(detalhe).nome;
    for (int i = 0; i < n; ++i) {
        const CampoTabela& campo = campos[i];
        // Money: NUMERIC or DECIMAL with two places.
        const bool moeda = campo.tipo == Tipo::Decimal && campo.decimais == 2;
        // Memo and other non-numeric fields become type 9 and numeric ones type 7; each names its
        // field in 10 and aligns with its header by the same x.
        int tipo = 9;
        QList<std::pair<int, QString>> propriedades;
        if (campo.tipo == Tipo::Memo) {
            propriedades = {{21, QStringLiteral("False")}, {10, campo.nome}, {31, w}};
        } else if (numerico(campo)) {
            tipo = 7;
            propriedades = {{1, QStringLiteral("taRightJustify")}, {10, campo.nome}};
            // Only two-place decimals get the ",0.00" mask in 32; other numerics are just
            // right-justified.
            if (moeda)
                propriedades.append({32, QStringLiteral(",0.00")});
            propriedades.append({{6, QStringLiteral("False")}, {31, w}});
        } else {
            propriedades = {{31, w}, {10, campo.nome}};
        }
        propriedades.append(
            {{28, QStringLiteral("0")}, {22, QString::number(i * (largura + 12))}, {Pai, nomeDetalhe}});
        objetoGerado(idRelatorio, tipo, n + 5 + i, propriedades);
    }
    transacao.commit();
}
