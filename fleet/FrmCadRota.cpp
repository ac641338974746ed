/*
 * Edits a route's description and lists its stops from itens_rota in ordem order, with buttons
 * that swap the current stop with a neighbour. Stop rows are written by a separate window. This
 * window renumbers ordem after a deletion and swaps two ordem values in one transaction for a
 * move. After the lines change, the route row is read again, so the total distance and the row
 * under edit match the database.
 */
#include "fleet/FrmCadRota.h"

#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/data/Transaction.h"
#include "core/ui/FieldBinder.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace {

// Describes the stop grid to the base document window: its select takes the route id, and the
// delete question quotes the stop's description.
DocumentoWindow::Lines paradas() {
    DocumentoWindow::Lines lines;
    lines.title = QStringLiteral(" Itinerário: ");
    lines.select = QStringLiteral(
        "select id, ordem, descricao, distancia from itens_rota where idrota = ? order by ordem");
    lines.columns = {{QStringLiteral("Descrição"), QStringLiteral("descricao"), 250},
                     {QStringLiteral("Distância (Km)"), QStringLiteral("distancia"), 100}};
    lines.window = QStringLiteral("FrmCadItemRota");
    lines.question = [](const QString& descricao) {
        return QStringLiteral("Confirma a exclusão do item \"") + descricao + QStringLiteral("\"?");
    };
    lines.deleteYesIsDefault = true;
    lines.lineAccess = false;
    lines.totalLabel = QStringLiteral("Distância total (Km): ");
    lines.totalPlaces = 2;
    return lines;
}

} // namespace

TFrmCadRota::TFrmCadRota(QWidget* parent)
    : DocumentoWindow(QStringLiteral("FrmCadRota"), QStringLiteral("Rotas"), QStringLiteral("rotas"),
                      paradas(), parent) {
    DBEdit1 = lineEdit(QStringLiteral("DBEdit1"), header());
    fields().bind(DBEdit1, QStringLiteral("descricao"));
    addHeaderRow(QStringLiteral("Descrição:"), DBEdit1);
    Button3->setText(QStringLiteral("Novo [F1]"));
    // Neither move button gets a shortcut key.
    Button6 = addLineButton(
        QStringLiteral("Button6"), QStringLiteral("Mover acima"), Qt::Key(0), [this] { Button6Click(); },
        false);
    Button7 = addLineButton(
        QStringLiteral("Button7"), QStringLiteral("Mover abaixo"), Qt::Key(0), [this] { Button7Click(); },
        false);
    setUniqueKeys({QStringLiteral("UQ_ROTAS_DESCRICAO")});
}

void TFrmCadRota::prepare() {
    DocumentoWindow::prepare();
    DBEdit1->setFocus();
}

bool TFrmCadRota::validate() {
    const QString descricao = trimmed(QStringLiteral("descricao"));
    if (descricao.isEmpty())
        return fail(QStringLiteral("Informe a descrição para a rota!"), DBEdit1);
    // Every route of every institution counts, deleted ones too.
    if (findOther(QStringLiteral("select id from rotas where descricao = ?"), {descricao}).isValid())
        return fail(QStringLiteral("Já existe uma outra rota com esta mesma descrição!"), DBEdit1);
    return true;
}

void TFrmCadRota::setFixedColumns() {
    // Stamps the route with the current institution held by DM1.
    editor().setValue(QStringLiteral("idinstituicao"), DM1::IDInstituicao);
}

QString TFrmCadRota::auditText() const {
    return editor().value(QStringLiteral("descricao")).toString();
}

QString TFrmCadRota::numberText() const {
    return editor().value(QStringLiteral("descricao")).toString();
}

void TFrmCadRota::refreshLines(qint64 lineId) {
    // Only a saved route is reopened by its id and put back into edit mode; a route still being
    // inserted keeps its unsaved values.
    if (!editor().isInsert() && editor().id() > 0 && editor().openById(editor().id()))
        editor().edit();
    DocumentoWindow::refreshLines(lineId);
}

QVariant TFrmCadRota::total() const {
    const RecordEditor& rota = editor();
    // Only a route read from the database (Browse or Edit) shows its stored distance; an insert
    // gets an invalid QVariant.
    const bool lida =
        rota.state() == RecordEditor::State::Browse || rota.state() == RecordEditor::State::Edit;
    return lida ? rota.value(QStringLiteral("distancia")) : QVariant();
}

void TFrmCadRota::lineDeleted(qint64 lineId) {
    Q_UNUSED(lineId);
    // The stops left keep their order, numbered 1 to n again.
    Database& db = Database::principal();
    // Sorting by id after ordem gives a fixed order when two stops share a number. Stops left at
    // 1, 3 and 4 become 1, 2 and 3, and the ordem <> ? clause skips rows already right.
    QSqlQuery stops = db.exec(QStringLiteral("select id from itens_rota where idrota = ? order by ordem, id"),
                              {editor().id()});
    QList<qint64> ids;
    while (stops.next())
        ids << stops.value(0).toLongLong();
    for (int i = 0; i < ids.size(); ++i)
        db.exec(QStringLiteral("update itens_rota set ordem = ? where id = ? and ordem <> ?"),
                {i + 1, ids.at(i), i + 1});
}

void TFrmCadRota::Button6Click() {
    move(-1);
}

void TFrmCadRota::Button7Click() {
    move(1);
}

void TFrmCadRota::move(int step) {
    // With no rows there is no current stop to move.
    if (!lineModel().hasRows())
        return;
    const qint64 id = currentLineId();
    // The grid is refreshed only after a real swap, passing the moved stop's id back.
    if (trocaPosicao(id, step))
        refreshLines(id);
}

bool TFrmCadRota::trocaPosicao(qint64 id, int step) {
    const qint64 rota = editor().id();
    Database& db = Database::principal();
    // The two stops change places together or not at all.
    Transaction transaction(db);
    // A stop that is not found reads as 0 and fails from < 1. to < 1 stops the first stop going
    // up, and a missing neighbour at to stops the last one going down.
    const int from = db.scalar(QStringLiteral("select ordem from itens_rota where id = ?"), {id}).toInt();
    const int to = from + step;
    if (from < 1 || to < 1 ||
        !db.scalar(QStringLiteral("select id from itens_rota where idrota = ? and ordem = ?"), {rota, to})
             .isValid())
        return false;
    // The neighbour is moved first, found by its ordem while the stop still holds from. Moving the
    // stop first would make this update match both rows. For example, with the stop at 3 moving
    // up, the neighbour at 2 becomes 3 and then the stop becomes 2.
    db.exec(QStringLiteral("update itens_rota set ordem = ? where idrota = ? and ordem = ?"),
            {from, rota, to});
    db.exec(QStringLiteral("update itens_rota set ordem = ? where id = ?"), {to, id});
    transaction.commit();
    return true;
}
