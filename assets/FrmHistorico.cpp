/*
 * Lists the history entries of the asset held in DM1::IDVarudevuvu, newest first, under a
 * read-only box that names that asset as "code - description". Another asset is picked through the
 * locate dialog, opened by the button, a typed letter or digit, or Backspace; the pick sets
 * DM1::IDVarudevuvu, refills the box and reloads the list. New and Change fill the entry window,
 * hook its save so this list and the asset list are refreshed, and run it modally. Each action
 * first sets DM1::Cancelou true, and removed() sets it false after a deletion.
 */
#include "assets/FrmHistorico.h"

#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmLoc.h"
#include "core/ui/DelegateMoeda.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"
#include "core/windows/EditWindow.h"

#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShowEvent>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace Roduvidiro {

// GroupBox1 is the parent of Edit1 and SpeedButton3, so it has to be built first; the class
// declares the three members in that order, which fixes the order of these initialisers.
TFrmHistorico::TFrmHistorico(QWidget* parent)
    : ListWindow(QStringLiteral("FrmHistorico"), QStringLiteral("Histórico de roduvidiro"),
                 QStringLiteral("Historico"), parent),
      GroupBox1(new QGroupBox(QStringLiteral(" Item \\ Roduvidiro: "), this)),
      Edit1(new QLineEdit(GroupBox1)), SpeedButton3(new QToolButton(GroupBox1)) {
    setEditWindow(QStringLiteral("FrmCadHistoricoVarudevuvu"));
    setColumns({{QStringLiteral("Data"), QStringLiteral("data"), 70},
                {QStringLiteral("Tipo de histórico"), QStringLiteral("tipohistorico"), 250},
                {QStringLiteral("Descrição"), QStringLiteral("descricao"), 320},
                {QStringLiteral("Valor"), QStringLiteral("valor"), 100}});
    // DM1::IDHistorico is named as the target for the current row's id.
    setCurrentIdTarget(DM1::IDHistorico);
    Deletion exclusao;
    exclusao.question = QStringLiteral("Confirma a exclusão do histórico selecionado?");
    exclusao.nameInQuestion = false;
    exclusao.yesIsDefault = true;
    // Deleting an entry asks the question first and the password after it, with Yes as the default
    // answer, and removes the row itself rather than changing a status.
    exclusao.steps = Deletion::Steps::QuestionThenPassword;
    exclusao.removal = Deletion::Removal::Delete;
    // No audit text: deleting an entry writes no audit row.
    setDeletion(exclusao);

    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setMinimumWidth(400);
    // The filter lets eventFilter see key presses in the read-only box, which otherwise would only
    // ignore them.
    Edit1->installEventFilter(this);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setText(QStringLiteral("..."));
    SpeedButton3->setToolTip(QStringLiteral("Localizar item / roduvidiro"));
    // Without focus the button leaves focus in Edit1, so the next typed key still reaches the
    // filter.
    SpeedButton3->setFocusPolicy(Qt::NoFocus);
    auto* linha = new QHBoxLayout(GroupBox1);
    linha->addWidget(Edit1, 1);
    linha->addWidget(SpeedButton3);
    // This cast assumes the window's layout is a QVBoxLayout; index 1 places the asset box right
    // after that layout's first item.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, GroupBox1);
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
}

// The ? is bound to DM1::IDVarudevuvu when the query is built, so reloading picks up a newly
// chosen asset; entries on the same date show the higher id first.
ListWindow::Query TFrmHistorico::query() const {
    return {
        QStringLiteral("select id, idvarudevuvu, data, tipohistorico, descricao, departamento, "
                       "funcionario, localizacao, valor from chistorico_varudevuvu where idvarudevuvu = ?"),
        {DM1::IDVarudevuvu},
        QStringLiteral("data desc, id desc")};
}

void TFrmHistorico::open() {
    ListWindow::open();
    // The check keeps repeated opens from stacking delegates: a second open finds the
    // DelegateMoeda already set on the valor column and leaves it in place.
    const int valor = list().fieldIndex(QStringLiteral("valor"));
    if (qobject_cast<DelegateMoeda*>(DBGrid1->itemDelegateForColumn(valor)) == nullptr)
        DBGrid1->setItemDelegateForColumn(valor, new DelegateMoeda(2, DBGrid1));
}

// Only shows started by the program, not those from the window system such as a restore, refill
// the asset box before the list opens and then focus Edit1.
void TFrmHistorico::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        mostraBem();
    ListWindow::showEvent(event);
    if (!event->spontaneous())
        Edit1->setFocus();
}

void TFrmHistorico::mostraBem() {
    // Clearing first leaves the box empty when the id is 0 or below, or when no asset row matches.
    Edit1->clear();
    if (DM1::IDVarudevuvu <= 0)
        return;
    QSqlQuery bem = Database::principal().exec(
        QStringLiteral("select codigo, descricao from varudevuvu where id = ?"), {DM1::IDVarudevuvu});
    if (bem.next())
        Edit1->setText(bem.value(0).toString() + QStringLiteral(" - ") + bem.value(1).toString());
}

void TFrmHistorico::Carregar(qint64 idHistorico) {
    reload(idHistorico);
}

bool TFrmHistorico::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString texto = key->text();
        // A single letter or digit opens the pick already seeded with that key, and Backspace
        // opens it empty; both are consumed so the read-only editor never sees them, and any other
        // key falls through to ListWindow.
        if (texto.size() == 1 && texto.at(0).isLetterOrNumber()) {
            SpeedButton3Click(texto);
            return true;
        }
        if (key->key() == Qt::Key_Backspace) {
            SpeedButton3Click();
            return true;
        }
    }
    return ListWindow::eventFilter(watched, event);
}

// The pick offers every asset of DM1::IDInstituicao, sorted by description, and searches the
// "Item" column; the id column gets width 0 in the widths list.
void TFrmHistorico::SpeedButton3Click(const QString& tecla) {
    TFrmLoc::Pedido pedido;
    pedido.sql = QStringLiteral("select id, codigo as \"Código\", descricao as \"Item\", departamento as "
                                "\"Departamento\", localizacao as \"Localização\" from cvarudevuvu where "
                                "idinstituicao = ? order by descricao");
    pedido.parametros = {DM1::IDInstituicao};
    pedido.campo = QStringLiteral("Item");
    pedido.mensagemVazia = QStringLiteral("Não existem itens droduvidiro cadastrados!");
    pedido.larguras = {0, 120, 250, 150, 150};
    pedido.textoInicial = tecla;
    const std::optional<qint64> id = TFrmLoc::escolhe(pedido);
    // A cancelled pick, or one that returns an id of 0 or less, keeps the current asset and list
    // unchanged.
    if (!id || *id <= 0)
        return;
    DM1::IDVarudevuvu = *id;
    mostraBem();
    // Carregar() with no argument reloads with no entry chosen, so the first row becomes current.
    Carregar();
}

bool TFrmHistorico::confirmaStatus() const {
    QSqlQuery bem = Database::principal().exec(
        QStringLiteral("select status, descricao from varudevuvu where id = ?"), {DM1::IDVarudevuvu});
    // No asset row, or a status below 98, lets the entry through without a question.
    if (!bem.next() || bem.value(0).toInt() < 98)
        return true;
    // Status 98 is shown as "Inservível" and any higher status as "Baixado"; for example 99 asks
    // about "Baixado". The default answer is No.
    const QString status =
        bem.value(0).toInt() == 98 ? QStringLiteral("Inservível") : QStringLiteral("Baixado");
    return UiService::instance().confirmacao(
               QStringLiteral("ATENÇÃO: o status do item de roduvidiro \"") + bem.value(1).toString() +
                   QStringLiteral("\" esta definido como \"") + status +
                   QStringLiteral("\"! Confirma o lançamento de um novo histórico para o item selecionado?"),
               UiService::Resposta::Nao) == UiService::Resposta::Sim;
}

void TFrmHistorico::ToolButton1Click() {
    // Set before any check, so every early return below reports a cancellation.
    DM1::Cancelou = true;
    if (!checkAccess(QStringLiteral("ToolButton1")))
        return;
    // The focus is only moved when the list is visible, because the asset window may run this
    // action while the list is hidden.
    if (DM1::IDVarudevuvu <= 0) {
        UiService::instance().informacao(
            QStringLiteral("Selecione um item de roduvidiro antes de adicionar novos históricos!"));
        if (isVisible())
            Edit1->setFocus();
        return;
    }
    if (!confirmaStatus())
        return;
    EditWindow& cad = editWindow();
    // The order matters: the empty record has to exist before newRowDefaults writes into it, and
    // the save hook must be in place before the modal run.
    cad.editor().openEmpty();
    newRowDefaults();
    acompanhaGravacao();
    UiService::instance().executaModal(cad);
}

void TFrmHistorico::newRowDefaults() {
    RecordEditor& entrada = editWindow().editor();
    // The entry is tied to the current asset and dated today.
    entrada.setValue(QStringLiteral("idvarudevuvu"), DM1::IDVarudevuvu);
    entrada.setValue(QStringLiteral("data"), QDate::currentDate());
}

void TFrmHistorico::ToolButton2Click() {
    DM1::Cancelou = true;
    if (!hasRows() || !checkAccess(QStringLiteral("ToolButton2")))
        return;
    EditWindow& cad = editWindow();
    // When the row can no longer be opened, the list is re-read instead of showing the entry
    // window.
    if (!cad.editor().openById(currentId()))
        return refresh();
    cad.editor().edit();
    acompanhaGravacao();
    UiService::instance().executaModal(cad);
}

void TFrmHistorico::acompanhaGravacao() {
    // The hook is set again before every modal run. A save refreshes this list, standing on the
    // saved id, only while the list is visible; the asset list is refreshed with the asset id read
    // back from the saved entry, not with DM1::IDVarudevuvu.
    editWindow().setOnSaved([this](qint64 id) {
        if (isVisible())
            refresh(id);
        atualizaBens(editWindow().editor().value(QStringLiteral("idvarudevuvu")).toLongLong());
    });
}

void TFrmHistorico::ToolButton3Click() {
    DM1::Cancelou = true;
    ListWindow::ToolButton3Click();
}

void TFrmHistorico::removed(qint64 id) {
    Q_UNUSED(id);
    // False marks that a deletion took place; the asset list is then refreshed because the entries
    // affect the asset's row.
    DM1::Cancelou = false;
    atualizaBens(DM1::IDVarudevuvu);
}

// This does nothing when the asset list has never been created or is hidden; being static, it
// reaches that list only through the window registry.
void TFrmHistorico::atualizaBens(qint64 idVarudevuvu) {
    WindowRegistry& janelas = WindowRegistry::instance();
    if (!janelas.existe(QStringLiteral("FrmListaVarudevuvu")))
        return;
    auto& bens = janelas.get<ListWindow>(QStringLiteral("FrmListaVarudevuvu"));
    if (bens.isVisible())
        bens.refresh(idVarudevuvu);
}

} // namespace Roduvidiro
