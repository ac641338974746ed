/*
 * Writes export definitions, and groups of them, to table files and reads them back into the
 * current module's tables. Each file row has a Tipo: 0 an export, 1 one of its sources, 2 the
 * group, 3 a group item. Fields are reused by kind: a source keeps its master's id in
 * IDTipoArquivo and its relation in NomeArquivo, while a group item keeps its group id in Ordem
 * and its export id in IDTipoArquivo. Imports match exports and groups by description within
 * DM1::Modulo, ask before replacing one, and write inside a single transaction.
 */
#include "transfer/ArquivosExportacao.h"

#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/data/ArquivoTabela.h"
#include "core/data/Database.h"
#include "core/data/Transaction.h"
#include "transfer/PacoteTabela.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

namespace ArquivosExportacao {

namespace {

using Resposta = UiService::Resposta;
using Tipo = CampoTabela::Tipo;
using Linha = QVariantMap;

const QString falhaExportacao = QStringLiteral("Houve um erro ao tentar abrir o arquivo de relatório!");
const QString falhaGrupo = QStringLiteral("Houve um erro ao tentar abrir o arquivo de grupo de exportação!");

// Every query here runs on the main connection, so the import transactions cover all of the writes
// below.
Database& db() {
    return Database::principal();
}

// The fields of both files, in their order; the group file has IDExportacao after ID.
QList<CampoTabela> campos(bool grupo) {
    // The first two entries pass a trailing true that the later fields leave out; Tipo and ID are
    // the fields the file is searched by through localiza.
    QList<CampoTabela> lista{{QStringLiteral("Tipo"), Tipo::Inteiro32, 0, 0, true},
                             {QStringLiteral("ID"), Tipo::Inteiro32, 0, 0, true}};
    if (grupo)
        lista.append({QStringLiteral("IDExportacao"), Tipo::Inteiro32, 0, 0, true});
    lista.append({{QStringLiteral("Ordem"), Tipo::Inteiro32},
                  {QStringLiteral("Descricao"), Tipo::Texto, 100},
                  {QStringLiteral("IDTipoArquivo"), Tipo::Inteiro32},
                  {QStringLiteral("NomeArquivo"), Tipo::Texto, 255},
                  {QStringLiteral("Separador"), Tipo::Texto, 1},
                  {QStringLiteral("Nulos"), Tipo::Inteiro32},
                  {QStringLiteral("SQL"), Tipo::Blob}});
    return lista;
}

// A row of a file: every field not given is 0, an empty text or an empty blob, as the file's rows of
// another kind carry them.
Linha linha(int tipo, const QVariant& id) {
    // The map carries IDExportacao even for a definition file, whose field list has no such
    // column.
    return {{QStringLiteral("Tipo"), tipo},
            {QStringLiteral("ID"), id},
            {QStringLiteral("IDExportacao"), 0},
            {QStringLiteral("Ordem"), 0},
            {QStringLiteral("Descricao"), QString()},
            {QStringLiteral("IDTipoArquivo"), 0},
            {QStringLiteral("NomeArquivo"), QString()},
            {QStringLiteral("Separador"), QString()},
            {QStringLiteral("Nulos"), 0},
            {QStringLiteral("SQL"), QByteArray()}};
}

// Tipo 0: the exports whose ids the condition gives (one bound value).
void exportacoes(QList<Linha>& linhas, const QString& condicao, qint64 valor) {
    // The condition is spliced into the SQL while its one value is bound, so the callers pass only
    // fixed fragments with exactly one placeholder.
    QSqlQuery q = db().exec(QStringLiteral("select id, descricao, idtipoarquivo, nomearquivo, separador from "
                                           "exportacoes where ") +
                                condicao + QStringLiteral(" order by id"),
                            {valor});
    while (q.next()) {
        Linha l = linha(0, q.value(0));
        l[QStringLiteral("Descricao")] = q.value(1);
        l[QStringLiteral("IDTipoArquivo")] = q.value(2);
        l[QStringLiteral("NomeArquivo")] = q.value(3);
        l[QStringLiteral("Separador")] = q.value(4);
        linhas.append(l);
    }
}

// Tipo 1: the sources of those exports, by their order. The master's id goes in IDTipoArquivo and the
// relation in NomeArquivo.
void fontes(QList<Linha>& linhas, const QString& condicao, qint64 valor) {
    // Rows come ordered by ordem and then id. This places a source's master ahead of it when its
    // ordem is lower, which gravaFontes needs in order to find the master again.
    QSqlQuery q =
        db().exec(QStringLiteral("select id, idexportacao, ordem, descricao, idmestre, relacaomestre, "
                                 "nulos, sql from itens_exportacao where idexportacao in (select id "
                                 "from exportacoes where ") +
                      condicao + QStringLiteral(") order by ordem, id"),
                  {valor});
    while (q.next()) {
        Linha l = linha(1, q.value(0));
        l[QStringLiteral("IDExportacao")] = q.value(1);
        l[QStringLiteral("Ordem")] = q.value(2);
        l[QStringLiteral("Descricao")] = q.value(3);
        // idmestre lands in IDTipoArquivo; a value of zero or below is read back as having no
        // master.
        l[QStringLiteral("IDTipoArquivo")] = q.value(4);
        l[QStringLiteral("NomeArquivo")] = q.value(5);
        l[QStringLiteral("Nulos")] = q.value(6);
        l[QStringLiteral("SQL")] = PacoteTabela::blob(q.value(7));
        linhas.append(l);
    }
}

// The rows of one kind, in file order.
QList<int> doTipo(const ArquivoTabela& tabela, int tipo) {
    // Ids are compared as qint64, so a file value that reads as text is converted by toLongLong
    // before it is compared.
    return tabela.localiza({QStringLiteral("Tipo")}, {qint64(tipo)});
}

// How many rows of that kind carry that id.
qsizetype comId(const ArquivoTabela& tabela, int tipo, const QVariant& id) {
    return tabela.localiza({QStringLiteral("Tipo"), QStringLiteral("ID")}, {qint64(tipo), id.toLongLong()})
        .size();
}

// A file holds exactly one row of that kind (the export of a definition file, the group of a group file).
QString umaDoTipo(const ArquivoTabela& tabela, int tipo, const QString& nenhuma, const QString& mais) {
    // For example, two Tipo 0 rows give the second message, no rows give the first, and one row
    // gives an empty string, which means the file passes.
    const qsizetype quantas = doTipo(tabela, tipo).size();
    return quantas == 0 ? nenhuma : quantas > 1 ? mais : QString();
}

QString confereExportacao(const ArquivoTabela& tabela) {
    return umaDoTipo(tabela, 0, QStringLiteral("O arquivo não traz a exportação de dados."),
                     QStringLiteral("O arquivo traz mais de uma exportação de dados."));
}

// Every row of a group file finds in the file what it points at, each export once, so that a reader
// that goes by the file replaces nothing it cannot rebuild.
QString confereGrupo(const ArquivoTabela& tabela) {
    QString erro = umaDoTipo(tabela, 2, QStringLiteral("O arquivo não traz o grupo de exportações."),
                             QStringLiteral("O arquivo traz mais de um grupo de exportações."));
    // When the file has no group row, the index -1 is used here, but erro is already set by then
    // and the loop below never runs.
    const QVariant grupo = tabela.valor(doTipo(tabela, 2).value(0, -1), QStringLiteral("ID"));
    // The loop stops at the first fault, so only one message is reported even when a file has
    // several.
    for (int l = 0; erro.isEmpty() && l < tabela.linhas(); ++l) {
        const QString linha = QString::number(l + 1);
        switch (tabela.valor(l, QStringLiteral("Tipo")).toInt()) {
        case 0:
            // A duplicated export ID would make the group items and sources that point at it
            // ambiguous.
            if (comId(tabela, 0, tabela.valor(l, QStringLiteral("ID"))) > 1)
                erro =
                    QStringLiteral("A exportação da linha %1 tem o mesmo ID de outra do arquivo.").arg(linha);
            break;
        case 1:
            if (comId(tabela, 0, tabela.valor(l, QStringLiteral("IDExportacao"))) == 0)
                erro = QStringLiteral("A fonte \"%1\" (linha %2) é de uma exportação que o arquivo não traz.")
                           .arg(tabela.valor(l, QStringLiteral("Descricao")).toString(), linha);
            break;
        case 3:
            // The item's Ordem has to equal the file's single group ID, because ExportaGrupo
            // stores idgrupo there.
            if (tabela.valor(l, QStringLiteral("Ordem")).toLongLong() != grupo.toLongLong())
                erro = QStringLiteral("O item da linha %1 é de um grupo que o arquivo não traz.").arg(linha);
            else if (comId(tabela, 0, tabela.valor(l, QStringLiteral("IDTipoArquivo"))) == 0)
                erro = QStringLiteral("O item da linha %1 aponta uma exportação que o arquivo não traz.")
                           .arg(linha);
            break;
        default:
            break;
        }
    }
    return erro;
}

std::optional<ArquivoTabela> abre(const QString& pacote, const QString& falha, bool grupo) {
    // The definition file is checked only for its single export, while the group file is checked
    // row by row through confereGrupo.
    return PacoteTabela::abre(pacote, falha, campos(grupo), false, grupo ? confereGrupo : confereExportacao);
}

// The description of the file's row of that kind and id; empty when there is none.
QString descricaoDe(const ArquivoTabela& tabela, int tipo, const QVariant& id) {
    const QList<int> achadas =
        tabela.localiza({QStringLiteral("Tipo"), QStringLiteral("ID")}, {qint64(tipo), id.toLongLong()});
    // When ids repeat, only the first match in file order is used.
    return achadas.isEmpty() ? QString()
                             : tabela.valor(achadas.first(), QStringLiteral("Descricao")).toString();
}

QVariant idPorDescricao(const QString& tabela, const QString& descricao) {
    // The result is null when the module has no row with that description, and gravaLinha takes
    // that as its cue to insert.
    return db().scalar(QStringLiteral("select id from ") + tabela +
                           QStringLiteral(" where modulo = ? and descricao = ?"),
                       {DM1::Modulo, descricao});
}

// The row of that description in the module, changed or made new; nothing when it exists and the user
// keeps it. When it exists and may be replaced, limpa runs first on its id (its sources or items go).
std::optional<qint64> gravaLinha(const QString& tabela, const QString& descricao, const QString& pergunta,
                                 Resposta& lembrada, const QString& limpa, const QStringList& colunas,
                                 const QVariantList& valores) {
    const QVariant existente = idPorDescricao(tabela, descricao);
    // The insert puts descricao and modulo ahead of the caller's columns, with one placeholder for
    // each. For an export this gives five columns and five question marks.
    if (existente.isNull()) {
        const QStringList todas =
            QStringList{QStringLiteral("descricao"), QStringLiteral("modulo")} + colunas;
        // The insert returns the new id through "returning id" in the same statement, so no second
        // query is needed to read it.
        return db()
            .scalar(QStringLiteral("insert into ") + tabela + QStringLiteral(" (") +
                        todas.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                        QStringList(todas.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                        QStringLiteral(") returning id"),
                    QVariantList{descricao, DM1::Modulo} + valores)
            .toLongLong();
    }
    // After a SimParaTodos answer every later row is replaced without asking. Any answer other
    // than Nao, including a new SimParaTodos, goes on to replace the row.
    if (lembrada != Resposta::SimParaTodos) {
        lembrada = UiService::instance().confirmacaoTodos(pergunta, Resposta::Sim);
        if (lembrada == Resposta::Nao)
            return std::nullopt;
    }
    const qint64 id = existente.toLongLong();
    db().exec(limpa, {id});
    // For three columns this builds "set idtipoarquivo = ?, nomearquivo = ?, separador = ? where
    // id = ?", with the id bound last. A group has no columns, so only limpa runs for it.
    if (!colunas.isEmpty())
        db().exec(QStringLiteral("update ") + tabela + QStringLiteral(" set ") +
                      colunas.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ? where id = ?"),
                  valores + QVariantList{id});
    return id;
}

// The export of a Tipo 0 row; nothing when the user keeps the existing one.
std::optional<qint64> gravaExportacao(const ArquivoTabela& tabela, int l, const QString& pergunta,
                                      Resposta& lembrada) {
    const QString descricao = tabela.valor(l, QStringLiteral("Descricao")).toString();
    return gravaLinha(
        QStringLiteral("exportacoes"), descricao, pergunta.arg(descricao), lembrada,
        QStringLiteral("delete from itens_exportacao where idexportacao = ?"),
        {QStringLiteral("idtipoarquivo"), QStringLiteral("nomearquivo"), QStringLiteral("separador")},
        {tabela.valor(l, QStringLiteral("IDTipoArquivo")), tabela.valor(l, QStringLiteral("NomeArquivo")),
         tabela.valor(l, QStringLiteral("Separador"))});
}

// The sources of an export, in file order: the rows given. A master is found again by its description
// among the sources of the export written so far (none when it is not there).
void gravaFontes(const ArquivoTabela& tabela, const QList<int>& linhas, qint64 exportacao) {
    for (const int l : linhas) {
        QVariant mestre;
        // Only a positive master id triggers the lookup. The master's description comes from the
        // file's Tipo 1 row with that ID, and the lookup runs among the sources already inserted
        // for this export, so a master that appears later in the list is not found and the source
        // gets a null idmestre.
        if (tabela.valor(l, QStringLiteral("IDTipoArquivo")).toLongLong() > 0)
            mestre = db().scalar(
                QStringLiteral("select id from itens_exportacao where idexportacao = ? and descricao = ?"),
                {exportacao, descricaoDe(tabela, 1, tabela.valor(l, QStringLiteral("IDTipoArquivo")))});
        // The SQL blob is turned back into text here, which mirrors the PacoteTabela::blob call
        // made on export.
        db().exec(
            QStringLiteral("insert into itens_exportacao (idexportacao, ordem, descricao, relacaomestre, "
                           "nulos, sql, idmestre) values (?, ?, ?, ?, ?, ?, ?)"),
            {exportacao, tabela.valor(l, QStringLiteral("Ordem")),
             tabela.valor(l, QStringLiteral("Descricao")), tabela.valor(l, QStringLiteral("NomeArquivo")),
             tabela.valor(l, QStringLiteral("Nulos")),
             PacoteTabela::texto(tabela.valor(l, QStringLiteral("SQL"))), mestre});
    }
}

} // namespace

bool ExportaExportacao(qint64 id, const QString& arquivo) {
    QList<Linha> linhas;
    try {
        // Both queries use the same id condition: the export itself, then every source whose
        // export matches it.
        exportacoes(linhas, QStringLiteral("id = ?"), id);
        fontes(linhas, QStringLiteral("id = ?"), id);
    } catch (const AppError&) {
        return false;
    }
    // An id with no export gives no rows and returns false, and nothing is written to the file.
    return !linhas.isEmpty() &&
           PacoteTabela::grava(linhas, campos(false), arquivo, QStringLiteral(".exp"), RespostaExportacao);
}

bool ImportarExportacao(const QString& pacote) {
    // Resets the remembered answer so that a SimParaTodos left from an earlier run does not skip
    // the question this time.
    RespostaExportacao = Resposta::Nao;
    const auto tabela = abre(pacote, falhaExportacao, false);
    if (!tabela)
        return false;
    try {
        Transaction transacao(db());
        // constFirst is reached only when the file has passed confereExportacao, which requires
        // exactly one Tipo 0 row.
        const auto exportacao = gravaExportacao(
            *tabela, doTipo(*tabela, 0).constFirst(),
            QStringLiteral("ATENÇÃO: já existe uma exportação de dados com esta mesma descrição (%1)!\r\n\r\n"
                           "Substituir a exportação existente?"),
            RespostaExportacao);
        // A No returns before commit is called, so nothing from this import is committed.
        if (!exportacao)
            return false;
        gravaFontes(*tabela, doTipo(*tabela, 1), *exportacao);
        transacao.commit();
        return true;
    } catch (const AppError&) {
        return false;
    }
}

bool ExportaGrupo(qint64 id, const QString& arquivo) {
    QList<Linha> linhas;
    try {
        const QString doGrupo = QStringLiteral("id in (select idexportacao from itens_grupo_exportacao where "
                                               "idgrupo = ?)");
        exportacoes(linhas, doGrupo, id);
        fontes(linhas, doGrupo, id);
        // The exports and sources are collected before the group is looked up, so an unknown group
        // id returns false after those queries have already run.
        QSqlQuery grupo =
            db().exec(QStringLiteral("select id, descricao from grupo_exportacao where id = ?"), {id});
        if (!grupo.next())
            return false;
        // The group row carries only its id and description; every other field keeps the defaults
        // set by linha.
        Linha l = linha(2, grupo.value(0));
        l[QStringLiteral("Descricao")] = grupo.value(1);
        linhas.append(l);
        QSqlQuery itens = db().exec(
            QStringLiteral(
                "select id, idgrupo, idexportacao from itens_grupo_exportacao where idgrupo = ? order by id"),
            {id});
        while (itens.next()) {
            // Stores idgrupo in Ordem and idexportacao in IDTipoArquivo, the fields confereGrupo
            // checks for a Tipo 3 row.
            Linha item = linha(3, itens.value(0));
            item[QStringLiteral("Ordem")] = itens.value(1);
            item[QStringLiteral("IDTipoArquivo")] = itens.value(2);
            linhas.append(item);
        }
    } catch (const AppError&) {
        return false;
    }
    // A group with no items is still written, holding just its group row.
    return PacoteTabela::grava(linhas, campos(true), arquivo, QStringLiteral(".gex"), RespostaGrupo);
}

bool ImportarGrupo(const QString& pacote) {
    const auto tabela = abre(pacote, falhaGrupo, true);
    if (!tabela)
        return false;
    // Stays false on every early return or error, and becomes true only after the final commit.
    bool lido = false;
    try {
        Transaction transacao(db());
        // A No keeps what was written before it.
        const auto guarda = [&transacao] {
            transacao.commit();
            return false;
        };
        const QString pergunta =
            QStringLiteral("ATENÇÃO: já existe uma exportação de dados com a descrição (%1)!\r\n\r\n"
                           "Substituir a exportação existente?");
        // Each export with its sources, so that a No to a later one keeps the earlier ones whole.
        for (const int l : doTipo(*tabela, 0)) {
            // The sources passed along are the file's Tipo 1 rows whose IDExportacao equals this
            // export row's ID.
            const auto exportacao = gravaExportacao(*tabela, l, pergunta, RespostaGrupo);
            if (!exportacao)
                return guarda();
            gravaFontes(*tabela,
                        tabela->localiza({QStringLiteral("Tipo"), QStringLiteral("IDExportacao")},
                                         {qint64(1), tabela->valor(l, QStringLiteral("ID")).toLongLong()}),
                        *exportacao);
        }
        // Resets the answer so that a SimParaTodos given to the exports does not replace an
        // existing group without asking.
        RespostaGrupo = Resposta::Nao;
        const QString descricao =
            tabela->valor(doTipo(*tabela, 2).constFirst(), QStringLiteral("Descricao")).toString();
        const auto grupo = gravaLinha(
            QStringLiteral("grupo_exportacao"), descricao,
            QStringLiteral("ATENÇÃO: já existe um grupo de exportação com a descrição (") + descricao +
                QStringLiteral(")!\r\n\r\nSubstituir o grupo existente?"),
            RespostaGrupo, QStringLiteral("delete from itens_grupo_exportacao where idgrupo = ?"), {}, {});
        if (!grupo)
            return guarda();
        // Each item's group and export are found by first taking the description from the file and
        // then looking up the current id in the database. This reaches the export that was just
        // written or kept, not its old id from the file.
        for (const int l : doTipo(*tabela, 3)) {
            const QVariant idGrupo =
                idPorDescricao(QStringLiteral("grupo_exportacao"),
                               descricaoDe(*tabela, 2, tabela->valor(l, QStringLiteral("Ordem"))));
            const QVariant idExportacao =
                idPorDescricao(QStringLiteral("exportacoes"),
                               descricaoDe(*tabela, 0, tabela->valor(l, QStringLiteral("IDTipoArquivo"))));
            db().exec(
                QStringLiteral("insert into itens_grupo_exportacao (idgrupo, idexportacao) values (?, ?)"),
                {idGrupo, idExportacao});
        }
        transacao.commit();
        lido = true;
    } catch (const AppError&) {
        lido = false;
    }
    // Clears the remembered answer on every exit that reaches this line, whether or not the import
    // succeeded.
    RespostaGrupo = Resposta::Nao;
    return lido;
}

} // namespace ArquivosExportacao
