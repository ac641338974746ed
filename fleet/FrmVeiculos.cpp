/*
 * Lists the current institution's vehicles and equipment from cveiculos and edits them in
 * "FrmCadVeiculos". Deletion asks its question, default Yes, then the password, and changes the
 * status. The F4 and F5 buttons open nothing themselves. They set DM1::IDVeiculo to the current
 * row when no vehicle is set yet, then trigger the main window's action of that name. After each
 * open, the marking and average consumption columns are right-aligned. A new vehicle gets the next
 * code of its institution.
 */
#include "fleet/FrmVeiculos.h"

#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/ui/DelegateDireita.h"
#include "core/ui/WindowRegistry.h"
#include "core/windows/EditWindow.h"

#include <QAction>
#include <QTableView>

namespace {

// Runs a command of the main window as its menu item does, so that the item's access level applies; a
// command whose window the program does not have yet does nothing.
void comandoPrincipal(const QString& item) {
    WindowRegistry& janelas = WindowRegistry::instance();
    if (!janelas.existe(QStringLiteral("Form1")))
        return;
    // The action is found by object name among all of Form1's children, and trigger() runs
    // whatever is connected to it. A name that matches no QAction does nothing.
    if (auto* acao = janelas.janela(QStringLiteral("Form1")).findChild<QAction*>(item))
        acao->trigger();
}

} // namespace

TFrmVeiculos::TFrmVeiculos(QWidget* parent)
    : ListWindow(QStringLiteral("FrmVeiculos"), QStringLiteral("Veículos e equipamentos"),
                 QStringLiteral("Veiculos"), parent) {
    setEditWindow(QStringLiteral("FrmCadVeiculos"));
    setColumns({{QStringLiteral("Código"), QStringLiteral("codigo"), 80},
                {QStringLiteral("Descrição"), QStringLiteral("descricao"), 240},
                {QStringLiteral("Placa"), QStringLiteral("placa"), 60},
                {QStringLiteral("Departamento"), QStringLiteral("departamento"), 200},
                {QStringLiteral("Marcação atual"), QStringLiteral("dmarcacao"), 80},
                {QStringLiteral("Média de consumo"), QStringLiteral("mediaconsumo"), 100},
                {QStringLiteral("Modelo"), QStringLiteral("modelo"), 80},
                {QStringLiteral("Marca"), QStringLiteral("marca"), 100}});
    // query() leaves its order empty; the sort starts on "codigo" and is kept under
    // "OrdemVeiculos".
    setRememberedSort(QStringLiteral("OrdemVeiculos"), QStringLiteral("codigo"));
    setInstitutionBound(
        QStringLiteral("É necessário definir uma instituição ativa antes de fazer novos cadastros!"));
    Deletion deletion;
    deletion.question = QStringLiteral("Confirma a exclusão do veículo ");
    deletion.nameField = QStringLiteral("descricao");
    deletion.yesIsDefault = true;
    // The question comes first and the password second, the reverse of the tyre list.
    deletion.steps = Deletion::Steps::QuestionThenPassword;
    deletion.removal = Deletion::Removal::Status;
    deletion.auditText = [](const QString& descricao) {
        return QStringLiteral("Excluiu veículo [") + descricao + QLatin1Char(']');
    };
    setDeletion(deletion);
    ToolButton4 = addButton(QStringLiteral("ToolButton4"), QStringLiteral("Histórico [F4]"), Qt::Key_F4,
                            [this] { ToolButton4Click(); });
    ToolButton7 = addButton(QStringLiteral("ToolButton7"), QStringLiteral("Agenda [F5]"), Qt::Key_F5,
                            [this] { ToolButton7Click(); });
    // A single delegate, owned by the window, serves both of the columns that open() sets.
    direita_ = new DelegateDireita(this);
}

void TFrmVeiculos::ToolButton4Click() {
    // "Histricos1" is the object name the main window's action is looked up by, exactly as
    // written.
    abreEntradas(QStringLiteral("Histricos1"));
}

void TFrmVeiculos::ToolButton7Click() {
    abreEntradas(QStringLiteral("Agenda1"));
}

void TFrmVeiculos::abreEntradas(const QString& comando) {
    // With no vehicle chosen there yet, the entries window would start empty: it starts on this row.
    if (DM1::IDVeiculo <= 0)
        DM1::IDVeiculo = currentId();
    comandoPrincipal(comando);
}

ListWindow::Query TFrmVeiculos::query() const {
    return {
        QStringLiteral("select id, codigo, descricao, iddepartamento, departamento, placa, marca, modelo, "
                       "mediaconsumo, trim(dmarcacao) as dmarcacao, tipo from cveiculos where "
                       "idinstituicao = ?"),
        {DM1::IDInstituicao},
        QString()};
}

void TFrmVeiculos::open() {
    // The base open runs first, so that fieldIndex finds the fields of the query.
    ListWindow::open();
    // The marking and the average read as numbers: right-aligned.
    for (const char* campo : {"dmarcacao", "mediaconsumo"})
        grid()->setItemDelegateForColumn(list().fieldIndex(QLatin1String(campo)), direita_);
}

void TFrmVeiculos::newRowDefaults() {
    // Codes of deleted vehicles still count: a new vehicle never takes one.
    editWindow().editor().setValue(
        QStringLiteral("codigo"),
        Database::principal()
            .scalar(
                QStringLiteral("select coalesce(max(codigo), 0) + 1 from veiculos where idinstituicao = ?"),
                {DM1::IDInstituicao})
            .toLongLong());
}
