/*
 * Moves stored reports to and from table files of ten fixed fields. Export turns the report row,
 * its wizard items, its objects and their properties into rows of four kinds, whose Valor holds
 * the SQL, the wizard value, the object name or the property value. Import checks the fields and
 * every row against the catalogues. In one transaction it then writes the report over an existing
 * one of the same title, menu and submenu, or as a new one. Imported objects are renamed to their
 * type's name plus their new id, and parent and holder values follow; CorrigeNomes applies the
 * same renaming to a stored report.
 */
#include "reports/designer/ArquivosRelatorio.h"

#include "core/app/Pacotes.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/data/ArquivoTabela.h"
#include "core/data/Database.h"
#include "core/data/Transaction.h"
#include "transfer/PacoteTabela.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace ArquivosRelatorio {

namespace {

using Resposta = UiService::Resposta;
using Tipo = CampoTabela::Tipo;
using Linha = QVariantMap;

// Row kinds as stored in the Tipo field; export writes them in this order, and import requires the
// report row first.
enum TipoLinha { LinhaRelatorio = 0, LinhaAssistente = 1, LinhaObjeto = 2, LinhaPropriedade = 3 };

// The fields of a file by their place: a file is read only when its fields are these, in this order.
enum Coluna { CTipo, CID, CTitulo, CMenu, CSubMenu, CIDPai, CIDTipo, COrdem, CValor, CCabecalho };

// The longest property value written as a string of bytes rather than as a blob of its own.
constexpr int ValorCurto = 4000;

// Whether a value may go as a string of bytes: short, and UTF-8 text, which the driver passes on as it
// is (other bytes, such as a picture's, it would change).
bool curto(const QVariant& valor) {
    // Example: "Total" round-trips through UTF-8 unchanged and is short, while 4001 bytes, or
    // bytes that are not valid UTF-8, go as a blob; a null value is never short.
    if (valor.isNull())
        return false;
    const QByteArray bytes = valor.toByteArray();
    return bytes.size() <= ValorCurto && QString::fromUtf8(bytes).toUtf8() == bytes;
}

// The properties that hold another object's name: its parent and its holder.
const QList<int> propriedadesDeNome{33, 53};

Database& db() {
    return Database::principal();
}

// Built once and used in three places: export writes these fields, import opens the file with
// them, and confereCampos demands them by place, name and type.
const QList<CampoTabela>& campos() {
    static const QList<CampoTabela> lista{
        {QStringLiteral("Tipo"), Tipo::Inteiro32},    {QStringLiteral("ID"), Tipo::Inteiro32, 0, 0, true},
        {QStringLiteral("Titulo"), Tipo::Texto, 100}, {QStringLiteral("Menu"), Tipo::Texto, 50},
        {QStringLiteral("SubMenu"), Tipo::Texto, 50}, {QStringLiteral("IDPai"), Tipo::Inteiro32},
        {QStringLiteral("IDTipo"), Tipo::Inteiro32},  {QStringLiteral("Ordem"), Tipo::Inteiro32},
        {QStringLiteral("Valor"), Tipo::Blob},        {QStringLiteral("Cabecalho"), Tipo::Booleano}};
    return lista;
}

// Fills the fields every row kind shares; Titulo, Menu and SubMenu are added for the report row
// only, and Cabecalho stays false elsewhere.
Linha linha(int tipo, const QVariant& id, const QVariant& pai, const QVariant& idTipo, const QVariant& ordem,
            const QVariant& valor) {
    return {{QStringLiteral("Tipo"), tipo},      {QStringLiteral("ID"), id},
            {QStringLiteral("IDPai"), pai},      {QStringLiteral("IDTipo"), idTipo},
            {QStringLiteral("Ordem"), ordem},    {QStringLiteral("Valor"), valor},
            {QStringLiteral("Cabecalho"), false}};
}

// The report's rows in the file's order; empty when there is no such report.
QList<Linha> linhasRelatorio(qint64 id) {
    QList<Linha> linhas;
    QSqlQuery q = db().exec(
        QStringLiteral("select id, titulo, menu, submenu, sql, cabecalho from relatorios where id = ?"),
        {id});
    if (!q.next())
        return linhas;
    // The report row carries the report's sql column in Valor and zero for parent, type and order.
    Linha relatorio = linha(LinhaRelatorio, q.value(0), 0, 0, 0, PacoteTabela::blob(q.value(4)));
    relatorio.insert(QStringLiteral("Titulo"), q.value(1));
    relatorio.insert(QStringLiteral("Menu"), q.value(2));
    relatorio.insert(QStringLiteral("SubMenu"), q.value(3));
    // Cabecalho is stored as text and reads as true only for "True", in any case.
    relatorio.insert(QStringLiteral("Cabecalho"),
                     q.value(5).toString().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0);
    linhas.append(relatorio);
    q = db().exec(QStringLiteral("select id, idrelatorio, idtipo, ordem, valor from relatributorelatorio "
                                 "where idrelatorio = ? order by id"),
                  {id});
    while (q.next())
        linhas.append(linha(LinhaAssistente, q.value(0), q.value(1), q.value(2), q.value(3),
                            PacoteTabela::blob(q.value(4))));
    q = db().exec(
        QStringLiteral("select id, idrelatorio, idtipo, ordem, nome from relobjetos where idrelatorio = ? "
                       "order by id"),
        {id});
    // Object rows also point at the report, with the object's name in Valor.
    while (q.next())
        linhas.append(linha(LinhaObjeto, q.value(0), q.value(1), q.value(2), q.value(3),
                            PacoteTabela::blob(q.value(4))));
    q = db().exec(QStringLiteral("select p.id, p.idobjeto, p.idtipo, p.valor from relpropriedades p join "
                                 "relobjetos o on o.id = p.idobjeto where o.idrelatorio = ? order by p.id"),
                  {id});
    // Property rows point at their object through IDPai and carry no order.
    while (q.next())
        linhas.append(linha(LinhaPropriedade, q.value(0), q.value(1), q.value(2), QVariant(), q.value(3)));
    return linhas;
}

QSet<qint64> idsCatalogo(const QString& tabela) {
    QSet<qint64> ids;
    // Called only with the two catalogue table names, which are written straight into the SQL.
    QSqlQuery q = db().exec(QStringLiteral("select id from ") + tabela);
    while (q.next())
        ids.insert(q.value(0).toLongLong());
    return ids;
}

QString linhaErrada(int l, const QString& motivo) {
    // Rows are numbered from 1 for the user: index 5 reads "Linha 6: ...".
    return QStringLiteral("Linha ") + QString::number(l + 1) + QStringLiteral(": ") + motivo;
}

QString confereCampos(const ArquivoTabela& tabela) {
    const QList<CampoTabela>& esperados = campos();
    // The count is checked first, then each field by place: the name in any case and the type
    // exactly; the first mismatch names the expected field, counted from 1.
    if (tabela.campos().size() != esperados.size())
        return QStringLiteral("O arquivo não tem os campos de um relatório.");
    for (int c = 0; c < esperados.size(); ++c) {
        const CampoTabela& lido = tabela.campos().at(c);
        if (lido.nome.compare(esperados.at(c).nome, Qt::CaseInsensitive) != 0 ||
            lido.tipo != esperados.at(c).tipo)
            return QStringLiteral("O campo ") + QString::number(c + 1) + QStringLiteral(" deveria ser \"") +
                   esperados.at(c).nome + QStringLiteral("\".");
    }
    return {};
}

// The text of a row's field is within its length.
bool cabe(const ArquivoTabela& tabela, int l, int campo, int tamanho) {
    const QVariant valor = tabela.valor(l, campo);
    // Byte arrays are turned into text first, so the limit counts the decoded characters.
    if (valor.typeId() == QMetaType::QByteArray)
        return PacoteTabela::texto(valor).toString().size() <= tamanho;
    return valor.toString().size() <= tamanho;
}

QString confereLinha(const ArquivoTabela& tabela, int l, qint64 idRelatorio, const QSet<qint64>& objetos,
                     const QSet<qint64>& tiposObjeto, const QSet<qint64>& tiposPropriedade) {
    const auto inteiro = [&](int campo) { return tabela.valor(l, campo); };
    // Every row checked here needs ID and IDTipo. A null Tipo reads as 0, which no case takes, so
    // it is an invalid row, as is a second report row.
    if (inteiro(CID).isNull() || inteiro(CIDTipo).isNull())
        return linhaErrada(l, QStringLiteral("sem identificação ou tipo."));
    const qint64 pai = inteiro(CIDPai).toLongLong();
    const qint64 tipo = inteiro(CIDTipo).toLongLong();
    switch (inteiro(CTipo).toInt()) {
    case LinhaAssistente:
        // Wizard and object rows must name the file's own report, the ID of row 0, as their
        // parent.
        if (pai != idRelatorio)
            return linhaErrada(l, QStringLiteral("item de assistente de outro relatório."));
        if (!cabe(tabela, l, CValor, 1000))
            return linhaErrada(l, QStringLiteral("valor do assistente com mais de 1000 caracteres."));
        return {};
    case LinhaObjeto:
        if (pai != idRelatorio)
            return linhaErrada(l, QStringLiteral("objeto de outro relatório."));
        if (!tiposObjeto.contains(tipo))
            return linhaErrada(l, QStringLiteral("tipo de objeto desconhecido (") + QString::number(tipo) +
                                      QStringLiteral(")."));
        if (!cabe(tabela, l, CValor, 50))
            return linhaErrada(l, QStringLiteral("nome de objeto com mais de 50 caracteres."));
        return {};
    case LinhaPropriedade:
        // The set holds every object row of the file, so a property may come before its object.
        if (!objetos.contains(pai))
            return linhaErrada(l, QStringLiteral("propriedade de um objeto que não está no arquivo."));
        if (!tiposPropriedade.contains(tipo))
            return linhaErrada(l, QStringLiteral("tipo de propriedade desconhecido (") +
                                      QString::number(tipo) + QStringLiteral(")."));
        return {};
    default:
        return linhaErrada(l, QStringLiteral("tipo de linha inválido."));
    }
}

QString confereRelatorio(const ArquivoTabela& tabela) {
    // A null Tipo also reads as 0, so the null check is needed beside the value test.
    if (tabela.linhas() == 0 || tabela.valor(0, CTipo).toInt() != LinhaRelatorio ||
        tabela.valor(0, CTipo).isNull())
        return QStringLiteral("O relatório deve ser a primeira linha do arquivo.");
    // The title needs non-blank text; menu and submenu may be empty.
    if (tabela.valor(0, CID).isNull() || tabela.valor(0, CTitulo).toString().trimmed().isEmpty())
        return QStringLiteral("O relatório não tem identificação ou título.");
    if (!cabe(tabela, 0, CTitulo, 100))
        return QStringLiteral("O título do relatório tem mais de 100 caracteres.");
    if (!cabe(tabela, 0, CMenu, 50) || !cabe(tabela, 0, CSubMenu, 50))
        return QStringLiteral("O menu ou o sub-menu do relatório tem mais de 50 caracteres.");
    return {};
}

// The rows of one kind, in file order.
QList<int> linhasDoTipo(const ArquivoTabela& tabela, int tipo) {
    QList<int> linhas;
    for (int l = 0; l < tabela.linhas(); ++l) {
        const QVariant valor = tabela.valor(l, CTipo);
        // The null check matters for kind 0, because toLongLong of a null Tipo is 0 too.
        if (!valor.isNull() && valor.toLongLong() == tipo)
            linhas.append(l);
    }
    return linhas;
}

QString textoDe(const ArquivoTabela& tabela, int l, int campo) {
    return tabela.valor(l, campo).toString();
}

// The report of the running program with these names, a missing menu or submenu taken as ''.
QVariant idExistente(const QString& titulo, const QString& menu, const QString& submenu) {
    // The title is matched in SQL, while menu and submenu are compared exactly in C++, where a
    // null column reads as empty, so an empty menu in the file matches a null one. The lowest
    // matching id wins; no match gives an invalid QVariant.
    QSqlQuery q =
        db().exec(QStringLiteral(
                      "select id, menu, submenu from relatorios where modulo = ? and titulo = ? order by id"),
                  {DM1::Modulo, titulo});
    while (q.next())
        if (q.value(1).toString() == menu && q.value(2).toString() == submenu)
            return q.value(0);
    return {};
}

// Whether the existing report may be replaced: asked unless the remembered answer is All.
bool substitui(const QString& titulo, const QString& menu) {
    // RespostaRelatorio keeps the answer across calls: only SimParaTodos skips the question, only
    // Nao refuses, and Sim is the default.
    if (RespostaRelatorio == Resposta::SimParaTodos)
        return true;
    RespostaRelatorio = UiService::instance().confirmacaoTodos(
        QStringLiteral("ATENÇÃO: já existe um relatório com este mesmo título (") + titulo +
            QStringLiteral(") e para o mesmo menu (") + menu +
            QStringLiteral(")!\r\n\r\nSubstituir o relatório existente?"),
        Resposta::Sim);
    return RespostaRelatorio != Resposta::Nao;
}

// The report row of the file over the existing one (emptied of its wizard rows and objects) or as a new
// one; its id.
qint64 gravaRelatorio(const ArquivoTabela& tabela, const QVariant& existente) {
    // The values follow the column order of both the insert and the update; the update appends the
    // existing id for its where clause.
    const QVariantList valores{textoDe(tabela, 0, CTitulo),
                               textoDe(tabela, 0, CMenu),
                               textoDe(tabela, 0, CSubMenu),
                               PacoteTabela::texto(tabela.valor(0, CValor)),
                               tabela.valor(0, CCabecalho).toBool() ? QStringLiteral("True")
                                                                    : QStringLiteral("False"),
                               DM1::Modulo};
    if (existente.isNull())
        return db()
            .scalar(QStringLiteral("insert into relatorios (titulo, menu, submenu, sql, cabecalho, modulo) "
                                   "values (?, ?, ?, ?, ?, ?) returning id"),
                    valores)
            .toLongLong();
    // The old wizard items and objects are deleted before the report row is overwritten, so the
    // file's rows replace them rather than join them.
    db().exec(QStringLiteral("delete from relatributorelatorio where idrelatorio = ?"), {existente});
    db().exec(QStringLiteral("delete from relobjetos where idrelatorio = ?"), {existente});
    db().exec(
        QStringLiteral("update relatorios set titulo = ?, menu = ?, submenu = ?, sql = ?, cabecalho = ?, "
                       "modulo = ? where id = ?"),
        valores + QVariantList{existente});
    return existente.toLongLong();
}

void gravaAssistente(const ArquivoTabela& tabela, qint64 idRelatorio) {
    // Prepared once and run for each wizard row; every row is bound to the report just written,
    // not to the parent id in the file.
    QSqlQuery insere = db().prepare(QStringLiteral(
        "insert into relatributorelatorio (idrelatorio, idtipo, ordem, valor) values (?, ?, ?, ?)"));
    for (const int l : linhasDoTipo(tabela, LinhaAssistente))
        Database::run(insere, {idRelatorio, tabela.valor(l, CIDTipo), tabela.valor(l, COrdem),
                               PacoteTabela::texto(tabela.valor(l, CValor))});
}

// The standard names by type id.
QHash<qint64, QString> nomesTipos() {
    // Type names are trimmed to match the trim that the renaming SQL applies.
    QHash<qint64, QString> nomes;
    QSqlQuery q = db().exec(QStringLiteral("select id, nome from reltipoobjeto"));
    while (q.next())
        nomes.insert(q.value(0).toLongLong(), q.value(1).toString().trimmed());
    return nomes;
}

// The objects and their properties, already under their standard names (the parent and holder values
// through the map of old to new names, as the renaming would leave them); a property given twice for one
// object: the last one.
void gravaObjetos(const ArquivoTabela& tabela, qint64 idRelatorio) {
    const QHash<qint64, QString> tipos = nomesTipos();
    QHash<QString, QString> nomesNovos;
    QSqlQuery objeto = db().prepare(QStringLiteral(
        "insert into relobjetos (idrelatorio, idtipo, ordem, nome) values (?, ?, ?, ?) returning id"));
    QHash<qint64, qint64> novos;
    // Each object is inserted under its file name first. Its file id maps to the new id for its
    // properties, and its file name maps to type name plus new id, where the first object of a
    // name keeps the entry.
    for (const int l : linhasDoTipo(tabela, LinhaObjeto)) {
        Database::run(objeto, {idRelatorio, tabela.valor(l, CIDTipo), tabela.valor(l, COrdem),
                               PacoteTabela::texto(tabela.valor(l, CValor))});
        objeto.next();
        const qint64 id = objeto.value(0).toLongLong();
        novos.insert(tabela.valor(l, CID).toLongLong(), id);
        const QString antigo = PacoteTabela::texto(tabela.valor(l, CValor)).toString();
        if (!nomesNovos.contains(antigo))
            nomesNovos.insert(antigo,
                              tipos.value(tabela.valor(l, CIDTipo).toLongLong()) + QString::number(id));
    }
    // One update then renames every object of the report to the trimmed type name followed by its
    // id, the same text put into nomesNovos: type "Banda" with new id 120 gives "Banda120".
    db().exec(QStringLiteral(
                  "update relobjetos o set nome = (select trim(t.nome) from reltipoobjeto t where t.id = "
                  "o.idtipo) || o.id where o.idrelatorio = ?"),
              {idRelatorio});
    // The last row for each object and property type wins: rows at indexes 10 and 14 for object 7,
    // type 12, write only row 14.
    QHash<std::pair<qint64, qint64>, int> ultima;
    const QList<int> propriedades = linhasDoTipo(tabela, LinhaPropriedade);
    for (const int l : propriedades)
        ultima.insert({tabela.valor(l, CIDPai).toLongLong(), tabela.valor(l, CIDTipo).toLongLong()}, l);
    QSqlQuery propriedade = db().prepare(
        QStringLiteral("insert into relpropriedades (idobjeto, idtipo, valor) values (?, ?, ?)"));
    // A short text goes as a string of bytes that the database turns into the blob: no blob of its own is
    // made and filled through the client for it.
    QSqlQuery curta = db().prepare(
        QStringLiteral("insert into relpropriedades (idobjeto, idtipo, valor) values (?, ?, cast(? as "
                       "varchar(%1) character set octets))")
            .arg(ValorCurto));
    for (const int l : propriedades) {
        const qint64 pai = tabela.valor(l, CIDPai).toLongLong();
        const qint64 tipo = tabela.valor(l, CIDTipo).toLongLong();
        if (ultima.value({pai, tipo}) != l)
            continue;
        QVariant valor = tabela.valor(l, CValor);
        // A null value is bound as a QVariant typed as a byte array.
        if (valor.isNull())
            valor = QVariant(QMetaType(QMetaType::QByteArray));
        else if (propriedadesDeNome.contains(int(tipo))) {
            const auto novo = nomesNovos.constFind(QString::fromUtf8(valor.toByteArray()).trimmed());
            if (novo != nomesNovos.cend())
                valor = novo->toUtf8();
        }
        // Each property is bound to its object's new id; short UTF-8 values take the cast insert
        // and all others the plain one.
        Database::run(curto(valor) ? curta : propriedade, {novos.value(pai), tipo, valor});
    }
}

void corrigeNomes(qint64 idRelatorio) {
    // Renames a stored report's objects the way import does, then rewrites parent and holder
    // values that pointed at an old name.
    QHash<QString, QString> novos;
    QSqlQuery q =
        db().exec(QStringLiteral("select o.id, o.nome, t.nome from relobjetos o join reltipoobjeto t "
                                 "on t.id = o.idtipo where o.idrelatorio = ? order by o.id"),
                  {idRelatorio});
    QSqlQuery renomeia = db().prepare(QStringLiteral("update relobjetos set nome = ? where id = ?"));
    while (q.next()) {
        // Example: object 57 of type "Texto " becomes "Texto57".
        const QString novo = q.value(2).toString().trimmed() + q.value(0).toString();
        // Two objects of one old name: references go to the first, as the builder places them.
        const QString antigo = q.value(1).toString();
        if (!novos.contains(antigo))
            novos.insert(antigo, novo);
        Database::run(renomeia, {novo, q.value(0)});
    }
    q = db().exec(QStringLiteral("select p.id, p.valor from relpropriedades p join relobjetos o on o.id = "
                                 "p.idobjeto where o.idrelatorio = ? and p.idtipo in (33, 53)"),
                  {idRelatorio});
    QSqlQuery referencia = db().prepare(QStringLiteral("update relpropriedades set valor = ? where id = ?"));
    while (q.next()) {
        const QString antigo = QString::fromUtf8(q.value(1).toByteArray()).trimmed();
        const auto novo = novos.constFind(antigo);
        // A value already equal to its new name, or naming no object, is left untouched.
        if (novo != novos.cend() && *novo != antigo)
            Database::run(referencia, {novo->toUtf8(), q.value(0)});
    }
}

} // namespace

QString NomeArquivo(const QString& titulo, const QString& menu, const QString& submenu) {
    QString nome = titulo;
    // A blank menu or submenu adds nothing: "Vendas", "Caixa" and "" give "Vendas - Caixa.rel".
    if (!menu.trimmed().isEmpty())
        nome += QStringLiteral(" - ") + menu;
    if (!submenu.trimmed().isEmpty())
        nome += QStringLiteral(" (") + submenu + QLatin1Char(')');
    // A slash would be read as a path separator, so "A/B" becomes "A_B".
    nome.replace(QLatin1Char('/'), QLatin1Char('_'));
    // An empty name, or one made only of dots such as "." or "..", becomes "_".
    if (nome.count(QLatin1Char('.')) == nome.size())
        nome = QStringLiteral("_");
    return nome + QStringLiteral(".rel");
}

bool ExportaRelatorio(qint64 id, const QString& arquivo) {
    try {
        const QList<Linha> linhas = linhasRelatorio(id);
        // An unknown id gives no rows; the thrown error is caught below, shown as a warning and
        // turned into false.
        if (linhas.isEmpty())
            throw AppError(QStringLiteral("O relatório não foi encontrado."));
        // The remembered answer is passed along to the writer, and its result is returned as it
        // is.
        return PacoteTabela::grava(linhas, campos(), arquivo, QStringLiteral(".rel"), RespostaRelatorio);
    } catch (const AppError& erro) {
        UiService::instance().atencao(erro.message());
        return false;
    }
}

QString ConfereArquivo(const ArquivoTabela& tabela) {
    QString erro = confereCampos(tabela);
    if (erro.isEmpty())
        erro = confereRelatorio(tabela);
    if (!erro.isEmpty())
        return erro;
    // Object IDs are gathered from the whole file before any row is checked, and each catalogue is
    // read once for all rows.
    const qint64 idRelatorio = tabela.valor(0, CID).toLongLong();
    QSet<qint64> objetos;
    for (const int l : linhasDoTipo(tabela, LinhaObjeto))
        objetos.insert(tabela.valor(l, CID).toLongLong());
    const QSet<qint64> tiposObjeto = idsCatalogo(QStringLiteral("reltipoobjeto"));
    const QSet<qint64> tiposPropriedade = idsCatalogo(QStringLiteral("reltipopropriedade"));
    // Row 0 was already checked as the report; the first faulty row's message is returned, and an
    // empty text means the file is valid.
    for (int l = 1; l < tabela.linhas(); ++l) {
        erro = confereLinha(tabela, l, idRelatorio, objetos, tiposObjeto, tiposPropriedade);
        if (!erro.isEmpty())
            return erro;
    }
    return {};
}

bool ImportarRelatorio(const QString& pacote) {
    UiService& ui = UiService::instance();
    // Only the first entry of the zip is checked, and its name must end exactly in ".rel".
    if (!Pacotes::PrimeiroArquivoZip(pacote).endsWith(QStringLiteral(".rel"))) {
        ui.informacao(QStringLiteral("O arquivo selecionado não se refere a um relatório!"));
        return false;
    }
    // The unpacked file lives only while the import runs, whatever its end.
    const auto tabela = PacoteTabela::abre(pacote, FalhaAbertura, campos(), true);
    if (!tabela)
        return false;
    try {
        const QString erro = ConfereArquivo(*tabela);
        if (!erro.isEmpty()) {
            ui.informacao(FalhaAbertura + QStringLiteral("\r\n\r\n") + erro);
            return false;
        }
        const QString titulo = textoDe(*tabela, 0, CTitulo);
        const QString menu = textoDe(*tabela, 0, CMenu);
        Transaction transacao(db());
        // The lookup, the question and all writes run inside one transaction, which is committed
        // only after every write; returning on a refusal leaves it uncommitted.
        const QVariant existente = idExistente(titulo, menu, textoDe(*tabela, 0, CSubMenu));
        if (!existente.isNull() && !substitui(titulo, menu))
            return false;
        const qint64 id = gravaRelatorio(*tabela, existente);
        // Wizard rows and objects are written after the report row, whose id they need.
        gravaAssistente(*tabela, id);
        gravaObjetos(*tabela, id);
        // These two updates touch every row of relatorios, turning null menus and submenus into
        // empty text.
        db().exec(QStringLiteral("update relatorios set menu = '' where menu is null"));
        db().exec(QStringLiteral("update relatorios set submenu = '' where submenu is null"));
        transacao.commit();
        return true;
    } catch (const AppError&) {
        return false;
    }
}

void CorrigeNomes(qint64 idRelatorio) {
    // The renaming and the reference rewrites are committed together.
    Transaction transacao(db());
    corrigeNomes(idRelatorio);
    transacao.commit();
}

} // namespace ArquivosRelatorio
