/*
 * Imports and exports import definitions and import groups through table files inside transfer
 * packages. Writers read rows from the main database with definicoes, build a table with or
 * without the group's Tipo and Ordem fields, and pass the rows to PacoteTabela::grava. Readers
 * open a package with PacoteTabela::abre and a checking function, then look up existing rows by
 * description within DM1::Modulo inside one transaction, and write each definition through
 * gravaDefinicao. Overwrite questions go through substitui, which reads and updates the remembered
 * answer the header declares for each kind of file.
 */
#include "transfer/ArquivosImportacao.h"

#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/Transaction.h"
#include "transfer/DadosConexao.h"
#include "transfer/PacoteTabela.h"

#include <QScopeGuard>
#include <QSqlQuery>

namespace ArquivosImportacao {

namespace {

using Resposta = UiService::Resposta;
using Tipo = CampoTabela::Tipo;
using Linha = QVariantMap;

const QString falhaImportacao = QStringLiteral("Houve um erro ao tentar abrir o arquivo de relatório!");
const QString falhaGrupo = QStringLiteral("Houve um erro ao tentar abrir o arquivo de grupo de importações!");

// The columns of a definition in the files' order; each file field is its column's name.
const QStringList colunas{QStringLiteral("dadosconexao"),    QStringLiteral("descricao"),
                          QStringLiteral("sqlorigem"),       QStringLiteral("sqlconferencia"),
                          QStringLiteral("idtipoalteracao"), QStringLiteral("sqlalteracao"),
                          QStringLiteral("idtipoexclusao"),  QStringLiteral("sqlexclusao"),
                          QStringLiteral("idtipoinsersao"),  QStringLiteral("sqlinsersao")};

// Every query here runs on the program's main database.
Database& db() {
    return Database::principal();
}

// The fields of both files, in their order; the group file starts with Tipo and Ordem.
QList<CampoTabela> campos(bool grupo) {
    QList<CampoTabela> lista;
    // In the group file Tipo and Ordem come first, so a definition column c sits at field c + 2
    // there, while campo() always indexes the definition-only list.
    if (grupo)
        lista = {{QStringLiteral("Tipo"), Tipo::Inteiro32}, {QStringLiteral("Ordem"), Tipo::Inteiro32}};
    lista.append({{QStringLiteral("DadosConexao"), Tipo::Texto, 250},
                  {QStringLiteral("Descricao"), Tipo::Texto, 50},
                  {QStringLiteral("SQLOrigem"), Tipo::Blob},
                  {QStringLiteral("SQLConferencia"), Tipo::Blob},
                  {QStringLiteral("IDTipoAlteracao"), Tipo::Inteiro32},
                  {QStringLiteral("SQLAlteracao"), Tipo::Blob},
                  {QStringLiteral("IDTipoExclusao"), Tipo::Inteiro32},
                  {QStringLiteral("SQLExclusao"), Tipo::Blob},
                  {QStringLiteral("IDTipoInsersao"), Tipo::Inteiro32},
                  {QStringLiteral("SQLInsersao"), Tipo::Blob}});
    return lista;
}

// The file's field of a definition column.
QString campo(int coluna) {
    // Built once from the definition-only list, so index c names the file field of colunas[c];
    // both lists hold ten entries in the same order, and campo(0) is DadosConexao.
    static const QList<CampoTabela> definicao = campos(false);
    return definicao.at(coluna).nome;
}

// Five of the ten columns match: sqlorigem, sqlconferencia, sqlalteracao, sqlexclusao and
// sqlinsersao; only these go through the blob conversions.
bool ehSql(const QString& coluna) {
    return coluna.startsWith(QStringLiteral("sql"));
}

// The descriptor with the password of guardado (another descriptor) in place of its own.
QString comSenhaDe(const QString& descritor, const QString& guardado) {
    // An empty descriptor stays empty instead of becoming the text of a parsed, empty descriptor.
    if (descritor.isEmpty())
        return descritor;
    DadosConexao dados = DadosConexao::le(descritor);
    // An empty guardado clears the password; definicoes relies on this to write files without one.
    dados.senha = guardado.isEmpty() ? QString() : DadosConexao::le(guardado).senha;
    return dados.texto();
}

// The definitions the condition selects (one bound value), as rows of a file: passwords left out.
QList<Linha> definicoes(const QString& deOnde, qint64 valor, const QString& ordem) {
    // The statement reads "select <ordem>, importacoes.dadosconexao, ..., importacoes.sqlinsersao
    // from <deOnde>" with one bound value, so column 0 is the position and definition column c is
    // read at c + 1.
    QSqlQuery q =
        db().exec(QStringLiteral("select ") + ordem + QStringLiteral(", importacoes.") +
                      colunas.join(QStringLiteral(", importacoes.")) + QStringLiteral(" from ") + deOnde,
                  {valor});
    QList<Linha> linhas;
    while (q.next()) {
        // Every row read here is marked Tipo 1, a definition; Tipo 0 is the group row that
        // ExportaGrupo writes by hand.
        Linha l{{QStringLiteral("Tipo"), 1}, {QStringLiteral("Ordem"), q.value(0)}};
        for (int c = 0; c < colunas.size(); ++c) {
            const QVariant valor = q.value(c + 1);
            l.insert(campo(c), ehSql(colunas.at(c)) ? PacoteTabela::blob(valor) : valor);
        }
        // Passing an empty stored descriptor strips the password from what goes into the file.
        l[campo(0)] = comSenhaDe(l.value(campo(0)).toString(), {});
        linhas.append(l);
    }
    return linhas;
}

// Looks only within the running module; the callers take a null result as no existing row.
QVariant idPorDescricao(const QString& tabela, const QString& descricao) {
    return db().scalar(QStringLiteral("select id from ") + tabela +
                           QStringLiteral(" where modulo = ? and descricao = ?"),
                       {DM1::Modulo, descricao});
}

// The definition of the file's row l: the existing one of that description changed (keeping its id
// and password) or a new one. Its id.
qint64 gravaDefinicao(const ArquivoTabela& tabela, int l, const QVariant& existente) {
    // The values follow the order of colunas, with the SQL texts turned back from their file form
    // by PacoteTabela::texto.
    QVariantList valores;
    for (const QString& coluna : colunas) {
        const QVariant valor = tabela.valor(l, coluna);
        valores.append(ehSql(coluna) ? PacoteTabela::texto(valor) : valor);
    }
    // When a definition is replaced, its stored descriptor supplies the password that the file
    // lacks; a new definition gets none.
    const QString guardado =
        existente.isNull()
            ? QString()
            : db().scalar(QStringLiteral("select dadosconexao from importacoes where id = ?"), {existente})
                  .toString();
    valores[0] = comSenhaDe(valores.at(0).toString(), guardado);
    // With ten columns the text becomes "values (?, ?, ... ?)" with eleven marks: one for modulo
    // and one per column, matching DM1::Modulo followed by the ten values.
    if (existente.isNull())
        return db()
            .scalar(QStringLiteral("insert into importacoes (modulo, ") + colunas.join(QStringLiteral(", ")) +
                        QStringLiteral(") values (?") + QStringLiteral(", ?").repeated(colunas.size()) +
                        QStringLiteral(") returning id"),
                    QVariantList{DM1::Modulo} + valores)
            .toLongLong();
    // Joining with " = ?, " and appending " = ?" gives "dadosconexao = ?, ..., sqlinsersao = ?
    // where id = ?": ten values, then the id.
    db().exec(QStringLiteral("update importacoes set ") + colunas.join(QStringLiteral(" = ?, ")) +
                  QStringLiteral(" = ? where id = ?"),
              valores + QVariantList{existente});
    return existente.toLongLong();
}

// A definition file carries one definition; a group file one group (Tipo 0) and its definitions.
QString confereImportacao(const ArquivoTabela& tabela) {
    // For example, a file of three rows is refused with a message naming 3.
    if (tabela.linhas() == 0)
        return QStringLiteral("O arquivo não traz nenhuma importação de dados.");
    if (tabela.linhas() > 1)
        return QStringLiteral("O arquivo traz %1 importações de dados; um arquivo de importação traz uma só.")
            .arg(tabela.linhas());
    return {};
}

QString confereGrupo(const ArquivoTabela& tabela) {
    // Only the rows with Tipo 0 count here; the definition rows (Tipo 1) may be any number,
    // including none.
    const qsizetype grupos = tabela.localiza({QStringLiteral("Tipo")}, {qint64(0)}).size();
    if (grupos == 0)
        return QStringLiteral("O arquivo não traz o grupo de importações.");
    if (grupos > 1)
        return QStringLiteral("O arquivo traz %1 grupos de importações; um arquivo de grupo traz um só.")
            .arg(grupos);
    return {};
}

// Whether an existing row may be replaced: asked unless the remembered answer is All.
bool substitui(const QString& pergunta, Resposta& lembrada) {
    // Yes and All both allow the replacement; an All stays remembered, so the following calls that
    // share lembrada replace without asking.
    if (lembrada == Resposta::SimParaTodos)
        return true;
    lembrada = UiService::instance().confirmacaoTodos(pergunta, Resposta::Sim);
    return lembrada != Resposta::Nao;
}

} // namespace

bool ExportaImportacao(qint64 id, const QString& arquivo) {
    QList<Linha> linhas;
    try {
        // The literal "0" as the position column keeps the same query shape as for groups; the row
        // gets Ordem 0.
        linhas = definicoes(QStringLiteral("importacoes where id = ?"), id, QStringLiteral("0"));
    } catch (const AppError&) {
        return false;
    }
    // No row for that id gives false without writing anything; grava may ask about an existing
    // package through RespostaImportacao.
    return !linhas.isEmpty() &&
           PacoteTabela::grava(linhas, campos(false), arquivo, QStringLiteral(".imp"), RespostaImportacao);
}

bool ImportarImportacao(const QString& pacote) {
    // Reset before every read, so an All from an earlier file never carries over.
    RespostaImportacao = Resposta::Nao;
    const auto tabela = PacoteTabela::abre(pacote, falhaImportacao, campos(false), false, confereImportacao);
    if (!tabela)
        return false;
    try {
        const QString descricao = tabela->valor(0, QStringLiteral("Descricao")).toString();
        // The lookup and the write share one transaction; every return before commit leaves it
        // uncommitted.
        Transaction transacao(db());
        const QVariant existente = idPorDescricao(QStringLiteral("importacoes"), descricao);
        if (!existente.isNull() &&
            !substitui(
                QStringLiteral("ATENÇÃO: já existe uma importação de dados com esta mesma descrição (") +
                    descricao + QStringLiteral(")!\r\n\r\nSubstituir a importação existente?"),
                RespostaImportacao))
            return false;
        gravaDefinicao(*tabela, 0, existente);
        transacao.commit();
        return true;
    } catch (const AppError&) {
        return false;
    }
}

bool ExportaGrupo(qint64 id, const QString& arquivo) {
    QList<Linha> linhas;
    try {
        // A group id that does not exist yields false before any file is written.
        const QVariant descricao =
            db().scalar(QStringLiteral("select descricao from grupo_importacao where id = ?"), {id});
        if (descricao.isNull())
            return false;
        // The group row carries only its description, an empty connection and zero type ids; it
        // has no SQL texts.
        linhas.append({{QStringLiteral("Tipo"), 0},
                       {QStringLiteral("Ordem"), 0},
                       {QStringLiteral("Descricao"), descricao},
                       {QStringLiteral("DadosConexao"), QString()},
                       {QStringLiteral("IDTipoAlteracao"), 0},
                       {QStringLiteral("IDTipoExclusao"), 0},
                       {QStringLiteral("IDTipoInsersao"), 0}});
        // The definitions come through the group's items in item order, each with the item's
        // position as its Ordem.
        linhas += definicoes(QStringLiteral("importacoes inner join itens_grupo_importacao on "
                                            "itens_grupo_importacao.idimportacao = importacoes.id where "
                                            "idgrupo = ? order by ordem"),
                             id, QStringLiteral("ordem"));
    } catch (const AppError&) {
        return false;
    }
    return PacoteTabela::grava(linhas, campos(true), arquivo, QStringLiteral(".gim"), RespostaGrupo);
}

bool ImportarGrupo(const QString& pacote) {
    // Resets the group answer on every way out: success, a No, a failed open or an error.
    const auto fim = qScopeGuard([] { RespostaGrupo = Resposta::Nao; });
    const auto tabela = PacoteTabela::abre(pacote, falhaGrupo, campos(true), false, confereGrupo);
    if (!tabela)
        return false;
    try {
        // confereGrupo has already ensured exactly one Tipo 0 row, so first() is the group.
        const QList<int> grupos = tabela->localiza({QStringLiteral("Tipo")}, {qint64(0)});
        const QString descricao = tabela->valor(grupos.first(), QStringLiteral("Descricao")).toString();
        Transaction transacao(db());
        QVariant grupo = idPorDescricao(QStringLiteral("grupo_importacao"), descricao);
        if (grupo.isNull()) {
            // A group not found in this module is created, and its new id receives the items.
            grupo = db().scalar(
                QStringLiteral("insert into grupo_importacao (descricao, modulo) values (?, ?) returning id"),
                {descricao, DM1::Modulo});
        } else {
            if (!substitui(
                    QStringLiteral("ATENÇÃO: já existe um grupo de importações de dados com esta mesma "
                                   "descrição (") +
                        descricao + QStringLiteral(")!\r\n\r\nSubstituir o grupo existente?"),
                    RespostaGrupo))
                return false;
            // Only the items of the existing group are dropped; the definitions they pointed to
            // stay and are matched again by description below.
            db().exec(QStringLiteral("delete from itens_grupo_importacao where idgrupo = ?"), {grupo});
        }
        // Each definition row replaces the definition of the same description, if there is one,
        // without a question of its own.
        for (const int l : tabela->localiza({QStringLiteral("Tipo")}, {qint64(1)})) {
            const qint64 definicao =
                gravaDefinicao(*tabela, l,
                               idPorDescricao(QStringLiteral("importacoes"),
                                              tabela->valor(l, QStringLiteral("Descricao")).toString()));
            // The item keeps the position read from the file.
            db().exec(
                QStringLiteral("insert into itens_grupo_importacao (idgrupo, idimportacao, ordem) values "
                               "(?, ?, ?)"),
                {grupo, definicao, tabela->valor(l, QStringLiteral("Ordem"))});
        }
        transacao.commit();
        return true;
    } catch (const AppError&) {
        return false;
    }
}

} // namespace ArquivosImportacao
