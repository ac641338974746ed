/*
 * Keeps one import group: its description plus an ordered list of import definitions kept in
 * itens_grupo_importacao, one row per item with its group, definition and position. The buttons
 * write each item change straight to the database, each in its own transaction, and then reload
 * the grid through abreItens. Adding an item first saves the group, and afterSave keeps it in edit
 * state, so editor().id() is the stored id that every item refers to. Insert, delete and move keep
 * the positions a run 1 to n, and move relies on that run.
 */
#include "transfer/FrmCadGrupoImportacao.h"

#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/data/Transaction.h"
#include "core/dialogs/FrmLoc.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/HeadingPanel.h"
#include "core/ui/UiService.h"
#include "core/windows/GradeDetalhe.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFrmCadGrupoImportacao::TFrmCadGrupoImportacao(QWidget* parent)
    : EditWindow(QStringLiteral("FrmCadGrupoImportacao"), QStringLiteral("Grupos de importação"),
                 QStringLiteral("grupo_importacao"), parent),
      DBEdit1(lineEdit(QStringLiteral("DBEdit1"))),
      Itens(new GradeDetalhe(QStringLiteral(" Importações: "),
                             {{QStringLiteral("Ordem"), QStringLiteral("ordem"), 40},
                              {QStringLiteral("Descrição"), QStringLiteral("descricao"), 340}},
                             body())) {
    // Panel1 is a member of EditWindow; here only its heading text is set.
    Panel1->setText(QStringLiteral("Grupos de importação..."));
    fields().bind(DBEdit1, QStringLiteral("descricao"));
    Itens->setObjectName(QStringLiteral("GroupBox1"));
    // The grid's own three commands (new, change, delete) call the window's handlers; the two move
    // buttons are added as extra grid buttons below.
    Itens->setComandos([this] { Button3Click(); }, [this] { Button4Click(); }, [this] { Button5Click(); });
    Button6 = Itens->adicionaBotao(QStringLiteral("Button6"), QStringLiteral("Mover acima"),
                                   [this] { Button6Click(); });
    Button7 = Itens->adicionaBotao(QStringLiteral("Button7"), QStringLiteral("Mover abaixo"),
                                   [this] { Button7Click(); });
    Itens->setMinimumSize(500, 300);
    auto* grade = new QGridLayout(body());
    grade->setContentsMargins(0, 0, 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Descrição:"), body()), 0, 0);
    grade->addWidget(DBEdit1, 0, 1);
    // The description label and field sit on row 0, and the item grid spans both columns of row 1.
    grade->addWidget(Itens, 1, 0, 1, 2);
}

void TFrmCadGrupoImportacao::prepare() {
    // Reloads the grid on each opening, so a group opened after another never shows the previous
    // group's items.
    abreItens();
    DBEdit1->setFocus();
}

// Callers pass the id of the item they just wrote or moved along with the reload; 0 passes none.
void TFrmCadGrupoImportacao::abreItens(qint64 item) {
    // A new group has no items yet.
    Itens->abre(
        QStringLiteral("select itens_grupo_importacao.id, ordem, descricao from itens_grupo_importacao "
                       "left join importacoes on importacoes.id = itens_grupo_importacao.idimportacao "
                       "where idgrupo = ? order by ordem"),
        {editor().isInsert() ? qint64(-1) : editor().id()}, item);
}

bool TFrmCadGrupoImportacao::validate() {
    if (trimmed(QStringLiteral("descricao")).isEmpty())
        return fail(QStringLiteral("Informe a descrição para o grupo de importações!"), DBEdit1);
    // The description must be unique within the current module; the query matches the module and
    // the description, and findOther makes the check.
    if (findOther(QStringLiteral("select id from grupo_importacao where modulo = ? and descricao = ?"),
                  {DM1::Modulo, editor().value(QStringLiteral("descricao"))})
            .isValid())
        return fail(QStringLiteral("Já existe um grupo de importações cadastrado com esta descrição!"),
                    DBEdit1);
    return true;
}

void TFrmCadGrupoImportacao::setFixedColumns() {
    // The module is stamped on every save, so groups from one module never appear in another's
    // list.
    editor().setValue(QStringLiteral("modulo"), DM1::Modulo);
}

QString TFrmCadGrupoImportacao::auditText() const {
    return DBEdit1->text();
}

void TFrmCadGrupoImportacao::afterSave() {
    // The group stays in edit state: its items are added to the stored row.
    editor().edit();
    // Reloads the grid with the stored group id in place of -1, keeping the current item.
    abreItens(Itens->idAtual());
}

bool TFrmCadGrupoImportacao::Gravar() {
    return save();
}

// item is the row being changed, whose own definition is ignored in the duplicate check;
// Button3Click passes 0 for a new item.
std::optional<qint64> TFrmCadGrupoImportacao::escolheImportacao(qint64 item) const {
    TFrmLoc::Pedido pedido;
    pedido.sql = QStringLiteral(
        "select id, descricao as \"Importação\" from importacoes where modulo = ? order by descricao");
    pedido.parametros = {DM1::Modulo};
    const auto importacao = TFrmLoc::escolhe(pedido);
    if (!importacao)
        return std::nullopt;
    // A row of this group, other than item, that already holds the chosen definition makes the
    // pick fail. This keeps each definition in a group at most once.
    if (Database::principal()
            .scalar(QStringLiteral("select id from itens_grupo_importacao where id <> ? and idgrupo = ? and "
                                   "idimportacao = ?"),
                    {item, editor().id(), *importacao})
            .isValid()) {
        UiService::instance().informacao(QStringLiteral("Esta importação já foi adicionada a este grupo!"));
        return std::nullopt;
    }
    return importacao;
}

void TFrmCadGrupoImportacao::Button3Click() {
    // Saving first gives a new group its id; if a check fails, nothing is added.
    if (!Gravar())
        return;
    const auto importacao = escolheImportacao(0);
    if (!importacao)
        return;
    Database& db = Database::principal();
    Transaction transacao(db);
    // The position is computed in the same statement as max(ordem)+1 within the group. For an
    // empty group coalesce gives 0 + 1 = 1; for positions 1..3 the new item gets 4.
    const qint64 item =
        db.scalar(
              QStringLiteral("insert into itens_grupo_importacao (idgrupo, idimportacao, ordem) values (?, "
                             "?, (select coalesce(max(ordem), 0) + 1 from itens_grupo_importacao where "
                             "idgrupo = ?)) returning id"),
              {editor().id(), *importacao, editor().id()})
            .toLongLong();
    transacao.commit();
    abreItens(item);
}

void TFrmCadGrupoImportacao::Button4Click() {
    // Only the current row can be changed, so an empty grid does nothing. The group already has a
    // stored id, because it has items.
    if (!Itens->temLinhas())
        return;
    const qint64 item = Itens->idAtual();
    const auto importacao = escolheImportacao(item);
    if (!importacao)
        return;
    // Only the definition changes; the item keeps its id and its position.
    Database::principal().exec(
        QStringLiteral("update itens_grupo_importacao set idimportacao = ? where id = ?"),
        {*importacao, item});
    abreItens(item);
}

void TFrmCadGrupoImportacao::Button5Click() {
    if (!Itens->temLinhas())
        return;
    const auto resposta = UiService::instance().confirmacao(
        QStringLiteral("Confirma a exclusão da importação \"") +
            Itens->valorAtual(QStringLiteral("descricao")).toString() + QStringLiteral("\" do grupo \"") +
            editor().value(QStringLiteral("descricao")).toString() + QStringLiteral("\"?"),
        UiService::Resposta::Nao);
    if (resposta != UiService::Resposta::Sim)
        return;
    // The later items move up a place with it.
    Database& db = Database::principal();
    Transaction transacao(db);
    // The grid is not reloaded until after the commit, so valorAtual("ordem") below still reads
    // the deleted row's position.
    db.exec(QStringLiteral("delete from itens_grupo_importacao where id = ?"), {Itens->idAtual()});
    // For example, deleting position 2 of 1..4 turns 3 and 4 into 2 and 3, which keeps the run
    // 1..n with no gap.
    db.exec(QStringLiteral(
                "update itens_grupo_importacao set ordem = ordem - 1 where idgrupo = ? and ordem >= ?"),
            {editor().id(), Itens->valorAtual(QStringLiteral("ordem"))});
    transacao.commit();
    abreItens();
}

void TFrmCadGrupoImportacao::Button6Click() {
    move(-1);
}

void TFrmCadGrupoImportacao::Button7Click() {
    move(1);
}

void TFrmCadGrupoImportacao::move(int passo) {
    const int linha = Itens->linhaAtual();
    // Does nothing with no current row or at an edge: up on row 0, or down on the last row.
    if (linha < 0 || linha + passo < 0 || linha + passo >= Itens->modelo().count())
        return;
    const qint64 id = Itens->idAtual();
    // The neighbour's id comes from the grid row next to the current one, in the same ordem order
    // as the query.
    const qint64 outro = Itens->modelo().value(linha + passo, QStringLiteral("id")).toLongLong();
    // The two items change places together or not at all.
    Database& db = Database::principal();
    Transaction transacao(db);
    // This swap is correct only because positions are the run 1..n matching the rows. For example,
    // moving row 1 (ordem 2) up: it gets 2 + (-1) = 1 and row 0 gets 1 - (-1) = 2.
    db.exec(QStringLiteral("update itens_grupo_importacao set ordem = ordem + ? where id = ?"), {passo, id});
    db.exec(QStringLiteral("update itens_grupo_importacao set ordem = ordem - ? where id = ?"),
            {passo, outro});
    transacao.commit();
    abreItens(id);
}

void TFrmCadGrupoImportacao::keyPressEvent(QKeyEvent* event) {
    // The item grid gets the key first; only keys it does not take reach the base window.
    if (!Itens->teclaFuncao(event))
        EditWindow::keyPressEvent(event);
}
