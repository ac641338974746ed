/*
 * Lists one tyre's events from chistorico_pneu, newest date first, shown modally by mostra with
 * the tyre id and a callback. query() and newRowDefaults read that id. After a confirmed new or
 * edit, and after each deletion, the callback runs.
 */
#include "fleet/FrmHistoricoPneu.h"

#include "core/base/DM1.h"
#include "core/data/RecordEditor.h"
#include "core/ui/UiService.h"
#include "core/windows/EditWindow.h"

#include <QDate>

TFrmHistoricoPneu::TFrmHistoricoPneu(QWidget* parent)
    : ListWindow(QStringLiteral("FrmHistoricoPneu"), QStringLiteral("Histórico de pneu"),
                 QStringLiteral("HistoricoPneu"), parent) {
    setEditWindow(QStringLiteral("FrmCadHistoricoPneu"));
    setColumns({{QStringLiteral("Data"), QStringLiteral("data"), 70},
                {QStringLiteral("Tipo"), QStringLiteral("tipo"), 200},
                {QStringLiteral("Descrição"), QStringLiteral("descricao"), 250},
                {QStringLiteral("Veículo"), QStringLiteral("veiculo"), 150},
                {QStringLiteral("Marcação"), QStringLiteral("marcacao"), 100}});
    // Deleting asks for the password first, then asks a question whose default answer is No.
    Deletion deletion;
    deletion.question = QStringLiteral("Confirma a exclusão do histórico de pneu selecionado?");
    deletion.nameInQuestion = false;
    deletion.yesIsDefault = false;
    deletion.steps = Deletion::Steps::PasswordThenQuestion;
    deletion.removal = Deletion::Removal::Delete;
    setDeletion(deletion);
}

void TFrmHistoricoPneu::mostra(qint64 idPneu, std::function<void()> pneuMudou) {
    // Both are set before the modal show, because query() and newRowDefaults read the id. Each
    // call replaces the earlier callback, and an empty one is allowed.
    idPneu_ = idPneu;
    pneuMudou_ = std::move(pneuMudou);
    UiService::instance().executaModal(*this);
}

ListWindow::Query TFrmHistoricoPneu::query() const {
    return {QStringLiteral("select id, idpneu, data, tipo, descricao, veiculo, marcacao from chistorico_pneu "
                           "where idpneu = ?"),
            {idPneu_},
            QStringLiteral("data desc")};
}

void TFrmHistoricoPneu::newRowDefaults() {
    RecordEditor& evento = editWindow().editor();
    evento.setValue(QStringLiteral("idpneu"), idPneu_);
    evento.setValue(QStringLiteral("data"), QDate::currentDate());
    // A new event starts with eixo, lado and roda at 0.
    for (const char* posicao : {"eixo", "lado", "roda"})
        evento.setValue(QLatin1String(posicao), 0);
}

void TFrmHistoricoPneu::ToolButton1Click() {
    // Set first, so the callback runs only when the base call clears the flag. A click that leaves
    // it true tells the caller nothing.
    DM1::Cancelou = true;
    ListWindow::ToolButton1Click();
    if (!DM1::Cancelou)
        pneuMudou();
}

void TFrmHistoricoPneu::ToolButton2Click() {
    // Same handshake on DM1::Cancelou as ToolButton1Click.
    DM1::Cancelou = true;
    ListWindow::ToolButton2Click();
    if (!DM1::Cancelou)
        pneuMudou();
}

void TFrmHistoricoPneu::removed(qint64 id) {
    Q_UNUSED(id);
    // Each deletion runs the callback; no confirmation flag is involved.
    pneuMudou();
}

void TFrmHistoricoPneu::pneuMudou() const {
    // An empty callback, the default in mostra, is skipped.
    if (pneuMudou_)
        pneuMudou_();
}
