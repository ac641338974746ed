/*
 * Lists the chistorico_veiculo rows of one status (Modo) for the vehicle picked in the combo, or
 * the institution's vehicle-less rows under "Outros". Each programmatic show reapplies the mode
 * (title, the F4 button, the deletion texts) and refills the combo. A pick in the combo is stored
 * in DM1::IDVeiculo, and query() reads the combo and that id. New rows get the mode, today and
 * that vehicle. Converting opens the current schedule in FrmCadHistorico with status 1. Deleting
 * an entry refreshes the vehicle list.
 */
#include "fleet/FrmHistorico.h"

#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/ui/DelegateDireita.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"
#include "fleet/FrmCadHistorico.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The shared select: the first parameter binds Modo and the second the vehicle; the cast drops the
// time from data, for the column and for the sort.
const QString entradas = QStringLiteral(
    "select id, veiculo, idveiculo, cast(data as date) as data, marcacao, dmarcacao, dmarcacaoinicial, "
    "idtipohistorico, tipohistorico, idtipocombustivel, tipocombustivel, descricao, funcionario, "
    "fornecedor, rota, cliente from chistorico_veiculo where status = ? and idveiculo = ?");

} // namespace

TFrmHistorico::TFrmHistorico(QWidget* parent)
    : ListWindow(QStringLiteral("FrmHistorico"), QStringLiteral("Histórico de veículos"),
                 QStringLiteral("Historico"), parent),
      GroupBox1(new QGroupBox(QStringLiteral(" Veículo: "), this)),
      DBLookupComboBox1(new QComboBox(GroupBox1)),
      Button1(new QPushButton(QStringLiteral("Cadastrar veículo"), GroupBox1)),
      direita_(new DelegateDireita(this)) {
    // newRowDefaults and ToolButton4Click cast this edit window to TFrmCadHistorico, so it must
    // stay that class.
    setEditWindow(QStringLiteral("FrmCadHistorico"));
    setColumns({{QStringLiteral("Data"), QStringLiteral("data"), 70},
                {QStringLiteral("Tipo de histórico"), QStringLiteral("tipohistorico"), 200},
                {QStringLiteral("Descrição"), QStringLiteral("descricao"), 400},
                {QStringLiteral("Marcação inicial"), QStringLiteral("dmarcacaoinicial"), 100},
                {QStringLiteral("Marcação final"), QStringLiteral("dmarcacao"), 100},
                {QStringLiteral("Funcionário/Condutor"), QStringLiteral("funcionario"), 200},
                {QStringLiteral("Fornecedor"), QStringLiteral("fornecedor"), 200}});
    setInstitutionBound(
        QStringLiteral("É necessário definir uma instituição ativa antes de fazer novos cadastros!"));
    setRefusal(Acesso::SemAcessoNivel);
    setRefusal(QStringLiteral("ToolButton1"), Acesso::SemAcessoFuncao);
    setCurrentIdTarget(DM1::IDHistorico);
    // Added in every mode; aplicaModo hides it outside schedules.
    ToolButton4 = addButton(QStringLiteral("ToolButton4"), QStringLiteral("Converter [F4]"), Qt::Key_F4,
                            [this] { ToolButton4Click(); });
    ToolButton4->setProperty("protegido", true);

    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    auto* linha = new QHBoxLayout(GroupBox1);
    linha->addWidget(DBLookupComboBox1, 1);
    linha->addWidget(Button1);
    // The cast needs ListWindow's top layout to be a QVBoxLayout; index 1 puts the vehicle box
    // right after its first item.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, GroupBox1);
    DBLookupComboBox1->setMinimumWidth(400);
    // Only user picks reach this slot; carregaVeiculos blocks the combo's signals while it
    // refills.
    connect(DBLookupComboBox1, &QComboBox::currentIndexChanged, this, &TFrmHistorico::veiculoEscolhido);
    connect(Button1, &QPushButton::clicked, this, &TFrmHistorico::Button1Click);
}

QString TFrmHistorico::Entidade() const {
    // Any Modo other than 2 counts as history.
    return Modo == 2 ? QStringLiteral("agendamento") : QStringLiteral("histórico");
}

void TFrmHistorico::aplicaModo() {
    // Runs on each programmatic show, since Modo can change between shows.
    setWindowTitle(Modo == 2 ? QStringLiteral("Agendamentos de veículos")
                             : QStringLiteral("Histórico de veículos"));
    // A widget on a QToolBar is hidden through its QAction; hiding the button itself would not
    // take it off the bar.
    for (QAction* acao : ToolBar1->actions())
        if (ToolBar1->widgetForAction(acao) == ToolButton4)
            acao->setVisible(Modo == 2);
    // F4 only presses the button while it shows.
    ToolButton4->setEnabled(Modo == 2);
    // Rebuilt on each show because the question and the audit text hold Entidade().
    Deletion deletion;
    deletion.question =
        QStringLiteral("Confirma a exclusão do ") + Entidade() + QStringLiteral(" selecionado?");
    deletion.nameField = QStringLiteral("tipohistorico");
    deletion.nameInQuestion = false;
    deletion.yesIsDefault = true;
    deletion.steps = Deletion::Steps::QuestionOnly;
    deletion.removal = Deletion::Removal::Delete;
    // The combo is read when the row is deleted. For example, Modo 2, combo "Outros" and tipo
    // "Revisão" give "Excluiu agendamento de veículo [Outros - Revisão]".
    deletion.auditText = [this](const QString& tipo) {
        return QStringLiteral("Excluiu ") + Entidade() + QStringLiteral(" de veículo [") +
               DBLookupComboBox1->currentText() + QStringLiteral(" - ") + tipo + QLatin1Char(']');
    };
    setDeletion(deletion);
}

void TFrmHistorico::showEvent(QShowEvent* event) {
    // Spontaneous shows, such as a restore from minimized, skip this. A programmatic show sets the
    // mode and the vehicle before ListWindow handles the event.
    if (!event->spontaneous()) {
        aplicaModo();
        carregaVeiculos();
    }
    ListWindow::showEvent(event);
    // Done after the base handles the show, so the combo ends with the focus.
    if (!event->spontaneous())
        DBLookupComboBox1->setFocus();
}

void TFrmHistorico::carregaVeiculos() {
    // Without the blocker, clear() would move the index to -1 and veiculoEscolhido would zero
    // DM1::IDVeiculo, losing the vehicle to restore. Each later step would also reload the grid.
    const QSignalBlocker bloqueio(DBLookupComboBox1);
    DBLookupComboBox1->clear();
    // Firebird's one-row rdb$database supplies "Outros" with id 0. Its idtipo of 1 sorts it after
    // every vehicle (idtipo 0).
    QSqlQuery veiculos = Database::principal().exec(
        QStringLiteral("select * from (select 1 as idtipo, 0 as id, 'Outros' as descricao from rdb$database "
                       "union all select 0 as idtipo, id, descricao from cveiculos where idinstituicao = ?) "
                       "order by idtipo, descricao"),
        {DM1::IDInstituicao});
    while (veiculos.next())
        DBLookupComboBox1->addItem(veiculos.value(2).toString(), veiculos.value(1).toLongLong());
    // "Outros" (IDVeiculo 0) and a vehicle missing from this institution both give -1, so the
    // window opens with nothing chosen.
    DBLookupComboBox1->setCurrentIndex(DM1::IDVeiculo > 0 ? DBLookupComboBox1->findData(DM1::IDVeiculo) : -1);
}

void TFrmHistorico::veiculoEscolhido(int index) {
    // Index -1 also stores 0, the same id as "Outros"; query() tells the two apart by the combo's
    // index.
    DM1::IDVeiculo = index >= 0 ? DBLookupComboBox1->itemData(index).toLongLong() : 0;
    reload(0);
}

ListWindow::Query TFrmHistorico::query() const {
    // No vehicle is chosen: the filter on id -1 lists nothing.
    if (DBLookupComboBox1->currentIndex() < 0)
        return {QStringLiteral("select * from chistorico_veiculo where status = ? and id = -1"), {Modo}, {}};
    // The entries without a vehicle are those of the current institution's types.
    if (DM1::IDVeiculo <= 0)
        return {entradas + QStringLiteral(" and idinstituicao = ?"),
                {Modo, 0, DM1::IDInstituicao},
                QStringLiteral("cast(data as date) desc, id desc")};
    // Newest day first; within a day, the higher id first.
    return {entradas, {Modo, DM1::IDVeiculo}, QStringLiteral("cast(data as date) desc, id desc")};
}

void TFrmHistorico::open() {
    ListWindow::open();
    // Set after the base open, since the dmarcacao column's index is known only once the list has
    // its fields.
    grid()->setItemDelegateForColumn(list().fieldIndex(QStringLiteral("dmarcacao")), direita_);
}

void TFrmHistorico::newRowDefaults() {
    RecordEditor& entrada = editWindow().editor();
    // A row added in schedule mode is a schedule (status 2).
    entrada.setValue(QStringLiteral("status"), Modo);
    entrada.setValue(QStringLiteral("data"), QDate::currentDate());
    // Under "Outros" this stores 0, which is what query() lists there.
    entrada.setValue(QStringLiteral("idveiculo"), DM1::IDVeiculo);
    static_cast<TFrmCadHistorico&>(editWindow()).Entidade = Entidade();
}

void TFrmHistorico::ToolButton4Click() {
    if (!checkAccess(QStringLiteral("ToolButton4")) || !hasRows())
        return;
    auto& cad = static_cast<TFrmCadHistorico&>(editWindow());
    cad.Entidade = Entidade();
    // The row may be gone by now. A failed open then only refreshes the list.
    if (!cad.editor().openById(currentId()))
        return refresh();
    // The schedule becomes a history entry (status 1) in the editor. The edit window does the
    // save.
    cad.editor().setValue(QStringLiteral("status"), 1);
    // Refreshes only while this list is still visible when the save ends.
    cad.setOnSaved([this](qint64 id) {
        if (isVisible())
            refresh(id);
    });
    UiService::instance().executaModal(cad);
}

void TFrmHistorico::Button1Click() {
    WindowRegistry& janelas = WindowRegistry::instance();
    const std::optional<qint64> novo = janelas.get<ListWindow>(QStringLiteral("FrmVeiculos")).quickAdd();
    // No vehicle was saved: the list stays on its current row.
    if (!novo)
        return reload(currentId());
    DM1::IDVeiculo = *novo;
    // Filling the list again moves the combo, which shows the new vehicle's entries.
    carregaVeiculos();
    // Needed because carregaVeiculos blocks the combo's signals, so veiculoEscolhido does not run.
    reload(0);
}

void TFrmHistorico::removed(qint64 id) {
    Q_UNUSED(id);
    // The deleted entry's id is not needed; the vehicle list is refreshed on the current vehicle.
    atualizaVeiculos(DM1::IDVeiculo);
}

void TFrmHistorico::atualizaVeiculos(qint64 idVeiculo) {
    WindowRegistry& janelas = WindowRegistry::instance();
    // A vehicle list that was never opened is left alone, as is a hidden one.
    if (!janelas.existe(QStringLiteral("FrmVeiculos")))
        return;
    auto& veiculos = janelas.get<ListWindow>(QStringLiteral("FrmVeiculos"));
    if (veiculos.isVisible())
        veiculos.refresh(idVeiculo);
}
