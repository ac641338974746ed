/*
 * Lists the current institution's history types with status 1 from ctipo_historico_veiculo,
 * ordered by description. After each open, every column except the description, the financial
 * movement type and the chart of accounts is drawn by DelegateSimNao. Changing or deleting a type
 * whose "sistema" value is true first needs a Yes to a warning. The menu's "Novo" is disconnected
 * and F3 is disabled. A context menu on the grid offers New, Change and Delete through the same
 * handlers as the tool buttons.
 */
#include "fleet/FrmTiposHistorico.h"

#include "core/base/Booleano.h"
#include "core/base/DM1.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/ui/DelegateSimNao.h"
#include "core/ui/UiService.h"
#include "core/windows/EditWindow.h"

#include <QAction>
#include <QMenu>
#include <QTableView>

namespace {

// Shared by setColumns and open(): open() walks this same list to pick the columns that get the
// yes/no delegate.
const QList<ListWindow::Column> colunas = {
    {QStringLiteral("Descrição"), QStringLiteral("descricao"), 250},
    {QStringLiteral("Tipo de movimento financeiro"), QStringLiteral("tipo"), 150},
    {QStringLiteral("Data inicial"), QStringLiteral("data"), 90},
    {QStringLiteral("Data final"), QStringLiteral("data2"), 90},
    {QStringLiteral("Veículo"), QStringLiteral("veiculo"), 90},
    {QStringLiteral("Condutor"), QStringLiteral("condutor"), 90},
    {QStringLiteral("Fornecedor"), QStringLiteral("fornecedor"), 90},
    {QStringLiteral("Rota"), QStringLiteral("rota"), 90},
    {QStringLiteral("Marcação Inicial"), QStringLiteral("marcacaoinicial"), 90},
    {QStringLiteral("Marcação final"), QStringLiteral("marcacao"), 90},
    {QStringLiteral("Itens"), QStringLiteral("itens"), 90},
    {QStringLiteral("Quantidade"), QStringLiteral("quantidade"), 90},
    {QStringLiteral("Valor"), QStringLiteral("valor"), 90},
    {QStringLiteral("Cliente"), QStringLiteral("cliente"), 90},
    {QStringLiteral("Gerar conta"), QStringLiteral("geraconta"), 90},
    {QStringLiteral("Passageiros"), QStringLiteral("passageiros"), 90},
    {QStringLiteral("Plano de contas"), QStringLiteral("planocontas"), 200}};

// The columns of texts; every other one is a flag.
bool colunaDeTexto(const QString& field) {
    // This is a substring test on the upper-cased name. "tipo" matches "TIPO" and "descricao"
    // matches "DESCRICAO". Any other field of colunas, such as "data" or "valor", is absent from
    // the text and so counts as a flag.
    return QStringLiteral("DESCRICAO PLANOCONTAS TIPO").contains(field.toUpper());
}

} // namespace

TFrmTiposHistorico::TFrmTiposHistorico(QWidget* parent)
    : ListWindow(QStringLiteral("FrmTiposHistorico"), QStringLiteral("Tipos de histórico"), QString(),
                 parent),
      PopupMenu1(new QMenu(this)), simNao_(new DelegateSimNao(this)) {
    setEditWindow(QStringLiteral("FrmCadTipoHistorico"));
    setColumns(colunas);
    setInstitutionBound(
        QStringLiteral("É necessário definir uma instituição ativa antes de fazer novos cadastros!"));
    setRefusal(Acesso::SemAcessoNivel);
    // The refusal for this one button differs from the window's general refusal set just above.
    setRefusal(QStringLiteral("ToolButton1"), Acesso::SemAcessoFuncao);
    // Deletion still runs through ToolButton3Click, and that is where podeMudar's warning happens.
    disableKey(Qt::Key_F3);
    // The menu's "Novo" has no command; the pop-up menu's has.
    disconnect(Novo1, &QAction::triggered, this, nullptr);
    Deletion deletion;
    // The question already ends in "?" and names no type, hence nameInQuestion is false.
    deletion.question = QStringLiteral("Confirma a exclusão do tipo de  histórico selecionado?");
    deletion.nameField = QStringLiteral("descricao");
    deletion.nameInQuestion = false;
    deletion.yesIsDefault = false;
    deletion.steps = Deletion::Steps::QuestionOnly;
    deletion.removal = Deletion::Removal::Status;
    deletion.auditText = [](const QString& descricao) {
        return QStringLiteral("Excluiu tipo de histórico [") + descricao + QLatin1Char(']');
    };
    setDeletion(deletion);

    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Each entry is an object name, a text and the member the item calls. These are the tool
    // buttons' own handlers, so the access checks and the system warning also apply from the menu.
    const QList<std::tuple<QString, QString, void (TFrmTiposHistorico::*)()>> itens = {
        {QStringLiteral("Novo2"), QStringLiteral("Novo"), &TFrmTiposHistorico::ToolButton1Click},
        {QStringLiteral("Alterar2"), QStringLiteral("Alterar"), &TFrmTiposHistorico::ToolButton2Click},
        {QStringLiteral("Excluir2"), QStringLiteral("Excluir"), &TFrmTiposHistorico::ToolButton3Click}};
    for (const auto& [nome, texto, comando] : itens) {
        QAction* item = PopupMenu1->addAction(texto);
        item->setObjectName(nome);
        // Calling through a pointer to a virtual member dispatches virtually, so the overrides in
        // this class are the ones that run.
        connect(item, &QAction::triggered, this, [this, comando] { (this->*comando)(); });
    }
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates. Mapping from the viewport rather than the grid
    // keeps the menu under the cursor, below the header.
    connect(DBGrid1, &QTableView::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos)); });
}

ListWindow::Query TFrmTiposHistorico::query() const {
    // select * is used so that every field of colunas, and also "sistema" for sistema(), is
    // present.
    return {QStringLiteral("select * from ctipo_historico_veiculo where status = 1 and idinstituicao = ?"),
            {DM1::IDInstituicao},
            QStringLiteral("descricao")};
}

void TFrmTiposHistorico::open() {
    // The base open runs first, so list() already has the fields that fieldIndex looks up.
    ListWindow::open();
    for (const Column& coluna : colunas)
        if (!colunaDeTexto(coluna.field))
            DBGrid1->setItemDelegateForColumn(list().fieldIndex(coluna.field), simNao_);
}

void TFrmTiposHistorico::newRowDefaults() {
    RecordEditor& tipo = editWindow().editor();
    tipo.setValue(QStringLiteral("idinstituicao"), DM1::IDInstituicao);
    // A type created from this window is not a system type, so no warning precedes its later
    // changes.
    tipo.setValue(QStringLiteral("sistema"), QStringLiteral("False"));
}

bool TFrmTiposHistorico::sistema() const {
    // Read through Booleano::verdadeiro because newRowDefaults stores the value as the text
    // "False".
    return Booleano::verdadeiro(currentValue(QStringLiteral("sistema")));
}

bool TFrmTiposHistorico::podeMudar(const QString& button, const QString& mudanca) const {
    // Access is checked first and a current row second; if either is missing, nothing is asked.
    if (!checkAccess(button) || !hasRows())
        return false;
    // A type the user made passes at once. Otherwise the warning names the change twice, as in
    // "...e sua exclusão pode comprometer...\r\rConfirma a exclusão?", and only Sim lets the
    // change go on.
    return !sistema() ||
           UiService::instance().confirmacao(
               QStringLiteral("ATENÇÃO: este tipo de histórico foi criado pelo sistema e sua ") + mudanca +
                   QStringLiteral(" pode comprometer o bom funcionamento do mesmo!\r\rConfirma a ") +
                   mudanca + QLatin1Char('?'),
               UiService::Resposta::Sim) == UiService::Resposta::Sim;
}

void TFrmTiposHistorico::ToolButton2Click() {
    if (podeMudar(QStringLiteral("ToolButton2"), QStringLiteral("alteração")))
        editRow(currentId());
}

void TFrmTiposHistorico::ToolButton3Click() {
    // deleteCurrent then asks the setDeletion question as well, so a system type's deletion is
    // confirmed twice.
    if (podeMudar(QStringLiteral("ToolButton3"), QStringLiteral("exclusão")))
        deleteCurrent();
}
