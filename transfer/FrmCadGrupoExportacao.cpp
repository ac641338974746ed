/*
 * Edit window for a group of exports: a description in grupo_exportacao and a grid of its members
 * in itens_grupo_exportacao, each pointing at one export of the module through idexportacao.
 * Adding or changing a member first saves the group. The user then picks an export with TFrmLoc,
 * and the member row is inserted or updated directly on the main database. Deleting asks for
 * confirmation first. After every save the editor goes back to edit state and the grid is listed
 * again.
 */
#include "transfer/FrmCadGrupoExportacao.h"

#include "core/base/DM1.h"
#include "core/data/Database.h"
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

TFrmCadGrupoExportacao::TFrmCadGrupoExportacao(QWidget* parent)
    : EditWindow(QStringLiteral("FrmCadGrupoExportacao"), QStringLiteral("Grupos de exportações"),
                 QStringLiteral("grupo_exportacao"), parent),
      DBEdit1(lineEdit(QStringLiteral("DBEdit1"))),
      Itens(new GradeDetalhe(QStringLiteral(" Itens do grupo: "),
                             {{QStringLiteral("Descrição"), QStringLiteral("descricao"), 370}}, body())) {
    Panel1->setText(QStringLiteral("Grupos de exportação..."));
    fields().bind(DBEdit1, QStringLiteral("descricao"));
    Itens->setObjectName(QStringLiteral("GroupBox1"));
    Itens->setComandos([this] { Button3Click(); }, [this] { Button4Click(); }, [this] { Button5Click(); });
    Itens->setMinimumSize(500, 300);
    auto* grade = new QGridLayout(body());
    grade->setContentsMargins(0, 0, 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Descrição:"), body()), 0, 0);
    grade->addWidget(DBEdit1, 0, 1);
    grade->addWidget(Itens, 1, 0, 1, 2);
}

void TFrmCadGrupoExportacao::prepare() {
    abreItens();
    DBEdit1->setFocus();
}

// The left join keeps a member whose export row is gone, shown with an empty description. Rows are
// sorted by export description.
void TFrmCadGrupoExportacao::abreItens(qint64 item) {
    // A new group has no items yet.
    Itens->abre(
        QStringLiteral("select itens_grupo_exportacao.id, descricao from itens_grupo_exportacao left "
                       "join exportacoes on exportacoes.id = itens_grupo_exportacao.idexportacao where "
                       "idgrupo = ? order by descricao"),
        {editor().isInsert() ? qint64(-1) : editor().id()}, item);
}

bool TFrmCadGrupoExportacao::validate() {
    if (trimmed(QStringLiteral("descricao")).isEmpty())
        return fail(QStringLiteral("Informe a descrição para o grupo de exportações!"), DBEdit1);
    // Group descriptions must be unique within the current module.
    if (findOther(QStringLiteral("select id from grupo_exportacao where modulo = ? and descricao = ?"),
                  {DM1::Modulo, editor().value(QStringLiteral("descricao"))})
            .isValid())
        return fail(QStringLiteral("Já existe um outro grupo de exportação de dados com a mesma descrição!"),
                    DBEdit1);
    return true;
}

void TFrmCadGrupoExportacao::setFixedColumns() {
    editor().setValue(QStringLiteral("modulo"), DM1::Modulo);
}

QString TFrmCadGrupoExportacao::auditText() const {
    // The audit text is the description as it stands in the field.
    return DBEdit1->text();
}

void TFrmCadGrupoExportacao::afterSave() {
    // The group stays in edit state: its items are added to the stored row.
    editor().edit();
    // Keeps the current member selected after listing.
    abreItens(Itens->idAtual());
}

bool TFrmCadGrupoExportacao::Gravar() {
    return save();
}

// Offers only the current module's exports. An empty result means nothing was chosen, and the
// callers then stop.
std::optional<qint64> TFrmCadGrupoExportacao::escolheExportacao() const {
    TFrmLoc::Pedido pedido;
    pedido.sql = QStringLiteral("select id, descricao as \"Descrição\" from exportacoes where modulo = ?");
    pedido.parametros = {DM1::Modulo};
    return TFrmLoc::escolhe(pedido);
}

void TFrmCadGrupoExportacao::Button3Click() {
    // A new group needs a stored id before a member can point at it.
    if (!Gravar())
        return;
    const auto exportacao = escolheExportacao();
    if (!exportacao)
        return;
    Database& db = Database::principal();
    Transaction transacao(db);
    // returning id gives the new member's id, so the grid can select it after listing.
    const qint64 item = db.scalar(QStringLiteral("insert into itens_grupo_exportacao (idgrupo, idexportacao) "
                                                 "values (?, ?) returning id"),
                                  {editor().id(), *exportacao})
                            .toLongLong();
    transacao.commit();
    abreItens(item);
}

void TFrmCadGrupoExportacao::Button4Click() {
    if (!Itens->temLinhas() || !Gravar())
        return;
    // Taken before the picker opens, so the member changed is the one selected when the button was
    // pressed.
    const qint64 item = Itens->idAtual();
    const auto exportacao = escolheExportacao();
    if (!exportacao)
        return;
    Database::principal().exec(
        QStringLiteral("update itens_grupo_exportacao set idexportacao = ? where id = ?"),
        {*exportacao, item});
    abreItens(item);
}

void TFrmCadGrupoExportacao::Button5Click() {
    if (!Itens->temLinhas())
        return;
    const auto resposta = UiService::instance().confirmacao(
        QStringLiteral("Confirma a exclusão do item \"") +
            Itens->valorAtual(QStringLiteral("descricao")).toString() + QStringLiteral("\" do grupo \"") +
            editor().value(QStringLiteral("descricao")).toString() + QStringLiteral("\"?"),
        UiService::Resposta::Sim);
    if (resposta != UiService::Resposta::Sim)
        return;
    // The grid is listed again with no particular row selected.
    Database::principal().exec(QStringLiteral("delete from itens_grupo_exportacao where id = ?"),
                               {Itens->idAtual()});
    abreItens();
}

void TFrmCadGrupoExportacao::keyPressEvent(QKeyEvent* event) {
    if (!Itens->teclaFuncao(event))
        EditWindow::keyPressEvent(event);
}
