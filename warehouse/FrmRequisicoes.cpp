/*
 * Lists the requisitions of the current institution, sorted by status code ascending and then
 * newest date first, with columns for requester, department, supplier and linked purchase order. A
 * new requisition takes the next number within the institution and today's date. Deletion first
 * reads the status again and allows only status 1. Closing sets status 99 after a question and the
 * password, with the audit row in the same transaction.
 */
#include "warehouse/FrmRequisicoes.h"

#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/data/Transaction.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/ui/DelegateValor.h"
#include "core/ui/UiService.h"
#include "core/windows/EditWindow.h"

#include <QDate>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>

TFrmRequisicoes::TFrmRequisicoes(QWidget* parent)
    : ListWindow(QStringLiteral("FrmRequisicoes"), QStringLiteral("Requisições"),
                 QStringLiteral("Requisicoes"), parent) {
    setEditWindow(QStringLiteral("FrmCadRequisicao"));
    setColumns({{QStringLiteral("Número"), QStringLiteral("numero"), 70},
                {QStringLiteral("Data"), QStringLiteral("data"), 80},
                {QStringLiteral("Almoxarifado"), QStringLiteral("almoxarifado"), 160},
                {QStringLiteral("Requisitante"), QStringLiteral("requisitante"), 160},
                {QStringLiteral("Departamento"), QStringLiteral("departamento"), 140},
                {QStringLiteral("Fornecedor"), QStringLiteral("fornecedor"), 160},
                {QStringLiteral("Status"), QStringLiteral("cstatus"), 80},
                {QStringLiteral("Ordem de compra"), QStringLiteral("ordemcompra"), 100}});
    grid()->setItemDelegate(new DelegateValor(grid()));
    setCurrentIdTarget(DM1::IDRequisicao);
    setInstitutionBound(
        QStringLiteral("Você deve selecionar uma instituição antes de cadastrar uma nova requisição!"));
    Deletion deletion;
    deletion.question = QStringLiteral("Confirma a exclusão da requisição ");
    deletion.nameField = QStringLiteral("numero");
    deletion.yesIsDefault = false;
    // Password before the question, with No as default. The audit text reads almoxarifado and
    // requisitante from the current row when it runs.
    deletion.steps = Deletion::Steps::PasswordThenQuestion;
    deletion.removal = Deletion::Removal::Delete;
    deletion.auditText = [this](const QString& numero) {
        return QStringLiteral("Excluiu requisição \"") + numero + QStringLiteral("\" - Almoxarifado: ") +
               currentValue(QStringLiteral("almoxarifado")).toString() + QStringLiteral(" - Requisitante: ") +
               currentValue(QStringLiteral("requisitante")).toString();
    };
    setDeletion(deletion);
    ToolButton7 = addButton(
        QStringLiteral("ToolButton7"), QStringLiteral("Encerrar [F4]"), Qt::Key_F4,
        [this] { ToolButton7Click(); }, Icones::Icone::Encerrar);
    ToolButton7->setProperty("protegido", true);
}

ListWindow::Query TFrmRequisicoes::query() const {
    return {
        QStringLiteral("select id, numero, data, almoxarifado, requisitante, departamento, status, cstatus, "
                       "fornecedor, ordemcompra from crequisicoes where idinstituicao = ?"),
        {DM1::IDInstituicao},
        QStringLiteral("status, data desc")};
}

void TFrmRequisicoes::newRowDefaults() {
    RecordEditor& editor = editWindow().editor();
    // For example, with requisitions numbered 1 to 17 in the institution, the new one gets 18;
    // with none, coalesce gives 0 and the number is 1. Every status counts here.
    editor.setValue(QStringLiteral("numero"),
                    Database::principal().scalar(QStringLiteral("select coalesce(max(numero), 0) + 1 from "
                                                                "crequisicoes where idinstituicao = ?"),
                                                 {DM1::IDInstituicao}));
    editor.setValue(QStringLiteral("data"), QDate::currentDate());
}

void TFrmRequisicoes::ToolButton3Click() {
    // Without rows, or without access, the click goes to the base handler unchanged.
    if (!hasRows() || !Acesso::TemAcesso(QStringLiteral("ToolButton3"), objectName()))
        return ListWindow::ToolButton3Click();
    // As it stands now: another terminal may have linked or closed it since the list was read.
    QSqlQuery requisicao = Database::principal().exec(
        QStringLiteral("select status, cstatus from crequisicoes where id = ?"), {currentId()});
    // The requisition has gone, so the list is refreshed and nothing is deleted.
    if (!requisicao.next()) {
        refresh();
        return;
    }
    // Only status 1 may be deleted. Any other status shows its status text and stops before the
    // password or question.
    if (requisicao.value(0).toInt() != 1) {
        UiService::instance().informacao(
            QStringLiteral("ATENÇÃO: o status desta requisição esta definido como \"") +
            requisicao.value(1).toString() +
            QStringLiteral("\"! Esta requisição não pode mais ser excluída!"));
        return;
    }
    ListWindow::ToolButton3Click();
}

void TFrmRequisicoes::ToolButton7Click() {
    if (hasRows())
        Encerrar(currentId());
}

void TFrmRequisicoes::Encerrar(qint64 id) {
    if (!checkAccess(QStringLiteral("ToolButton7")))
        return;
    Database& db = Database::principal();
    QSqlQuery requisicao =
        db.exec(QStringLiteral("select numero, status from requisicoes where id = ?"), {id});
    // Gone or already closed (perhaps by another terminal): the list shows how it stands.
    if (requisicao.next() && requisicao.value(1).toInt() != 99) {
        // The number shown and audited comes from this fresh read, not from the grid.
        const QString numero = requisicao.value(0).toString();
        // Here the question comes before the password, the reverse of deletion. Declining either
        // one returns without a refresh.
        if (UiService::instance().confirmacao(QStringLiteral("Confirma o encerramento da requisição \"") +
                                                  numero + QStringLiteral("\"?"),
                                              UiService::Resposta::Nao) != UiService::Resposta::Sim ||
            !TFrmConfirmaSenha::Confirma())
            return;
        // If the audit or the update throws, commit is never reached. The error goes to the user
        // through paraUsuario and is then rethrown to the caller.
        try {
            Transaction transaction(db);
            Acesso::GravaAcesso(QStringLiteral("Encerrou requisição - Requisição: ") + numero);
            db.exec(QStringLiteral("update requisicoes set status = 99 where id = ?"), {id});
            transaction.commit();
        } catch (AppError& erro) {
            erro.paraUsuario();
            throw;
        }
    }
    // The list is refreshed only while the window is shown. This line is also reached when the
    // requisition was gone or already at 99, so the list catches up with how it stands.
    if (isVisible())
        refresh(id);
}
