/*
 * List window of the current institution's purchase orders, read from the ccompras view newest
 * first, with FrmCadCompra as the edit window. Besides the list's own commands it adds closing an
 * order (F5), importing a requisition into a new order (F4 and the Editar menu), refusing a
 * requisition, and a menu entry that hands a requisition's close to the requisitions window.
 * Delete and close first reread the stored status through statusGravado, so the decision rests on
 * the database, not on the list's possibly stale row. Writes run through paraUsuario so a database
 * refusal is shown before it propagates.
 */
#include "warehouse/FrmCompras.h"

#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Funcoes.h"
#include "core/base/ValueText.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/data/Transaction.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"
#include "core/windows/EditWindow.h"
#include "warehouse/FrmRequisicoes.h"
#include "warehouse/RequisicaoCompra.h"

#include <QAction>
#include <QDate>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>
#include <optional>

// %1 receives the stored status text of the order that may not be deleted.
const QString TFrmCompras::NaoExclui = QStringLiteral(
    "ATENÇÃO: o status desta ordem de compra esta definido como \"%1\" e por este motivo ela não pode mais "
    "ser excluída!");

namespace {

// Status value written when an order is closed; closing is skipped when the stored status already
// equals it.
constexpr int Encerrada = 99;

UiService& ui() {
    return UiService::instance();
}

QString aspas(const QVariant& valor) {
    return QLatin1Char('"') + valor.toString() + QLatin1Char('"');
}

// Runs a write the user asked for; a refusal of the database is always shown to them.
template <typename Acao> auto paraUsuario(Acao acao) {
    try {
        return acao();
    } catch (AppError& erro) {
        erro.paraUsuario();
        // After showing the error it rethrows, so the caller's next steps such as refresh or
        // editRow do not run, and a Transaction declared inside the action is destroyed while
        // unwinding without reaching commit.
        throw;
    }
}

// A numeric status code together with the text the view gives for it.
struct Status {
    int status = 0;
    QString texto;
};

// The order's status as stored now: another terminal may have closed or deleted it since the list was
// read. Nothing when it is gone.
std::optional<Status> statusGravado(qint64 id) {
    QSqlQuery compra =
        Database::principal().exec(QStringLiteral("select status, cstatus from ccompras where id = ?"), {id});
    if (!compra.next())
        return std::nullopt;
    return Status{compra.value(0).toInt(), compra.value(1).toString()};
}

} // namespace

TFrmCompras::TFrmCompras(QWidget* parent)
    : ListWindow(QStringLiteral("FrmCompras"), QStringLiteral("Ordens de compra"), QStringLiteral("Compras"),
                 parent) {
    setEditWindow(QStringLiteral("FrmCadCompra"));
    setColumns({{QStringLiteral("Número"), QStringLiteral("numero"), 70},
                {QStringLiteral("Data"), QStringLiteral("data"), 80},
                {QStringLiteral("Almoxarifado"), QStringLiteral("almoxarifado"), 150},
                {QStringLiteral("Requisitante"), QStringLiteral("requisitante"), 150},
                {QStringLiteral("Departamento"), QStringLiteral("departamento"), 150},
                {QStringLiteral("Autorizado por"), QStringLiteral("autorizador"), 120},
                {QStringLiteral("Fornecedor"), QStringLiteral("fornecedor"), 150},
                {QStringLiteral("Status"), QStringLiteral("cstatus"), 80}});
    setCurrentIdTarget(DM1::IDCompra);
    setInstitutionBound(
        QStringLiteral("Você deve selecionar uma instituição antes de cadastrar uma nova ordem de compra!"));
    // Deletion asks for the password first, then a question defaulting to No; the audit text adds
    // the current row's stockroom, as in 'Excluiu ordem de compra "12" - Almoxarifado:
    // <stockroom>'.
    Deletion deletion;
    deletion.question = QStringLiteral("Confirma a exclusão da ordem de compra ");
    deletion.nameField = QStringLiteral("numero");
    deletion.yesIsDefault = false;
    deletion.steps = Deletion::Steps::PasswordThenQuestion;
    deletion.removal = Deletion::Removal::Delete;
    deletion.auditText = [this](const QString& numero) {
        return QStringLiteral("Excluiu ordem de compra \"") + numero + QStringLiteral("\" - Almoxarifado: ") +
               currentValue(QStringLiteral("almoxarifado")).toString();
    };
    setDeletion(deletion);

    ToolButton6 = addButton(QStringLiteral("ToolButton6"), QStringLiteral(" Importar requisição [F4] "),
                            Qt::Key_F4, [this] { Importarrequisio1Click(); });
    ToolButton7 = addButton(QStringLiteral("ToolButton7"), QStringLiteral("Encerrar [F5]"), Qt::Key_F5,
                            [this] { ToolButton7Click(); });

    // The Editar menu goes into the main menu bar just before the reports menu.
    Editar1 = new QMenu(QStringLiteral("Editar"), MainMenu1);
    Editar1->setObjectName(QStringLiteral("Editar1"));
    MainMenu1->insertMenu(reportsMenu()->menuAction(), Editar1);
    Importarrequisio1 =
        Editar1->addAction(QStringLiteral("Importar requisição"), this, &TFrmCompras::Importarrequisio1Click);
    Importarrequisio1->setObjectName(QStringLiteral("Importarrequisio1"));
    Editar1->addSeparator();
    Encerrarrequisio1 =
        Editar1->addAction(QStringLiteral("Encerrar requisição"), this, &TFrmCompras::Encerrarrequisio1Click);
    Encerrarrequisio1->setObjectName(QStringLiteral("Encerrarrequisio1"));
    Recusarrequisio1 =
        Editar1->addAction(QStringLiteral("Recusar requisição"), this, &TFrmCompras::Recusarrequisio1Click);
    Recusarrequisio1->setObjectName(QStringLiteral("Recusarrequisio1"));
    // The import button asks for the menu item's grant.
    for (QObject* controle :
         std::initializer_list<QObject*>{ToolButton7, Importarrequisio1, Recusarrequisio1})
        controle->setProperty("protegido", true);

    // The popup starts empty; showEvent fills it from Editar.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QTableView::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos)); });
}

// Orders of the institution current when the list is read, newest date first.
ListWindow::Query TFrmCompras::query() const {
    return {
        QStringLiteral("select id, numero, data, almoxarifado, requisitante, departamento, status, cstatus, "
                       "autorizador, fornecedor from ccompras where idinstituicao = ?"),
        {DM1::IDInstituicao},
        QStringLiteral("data desc")};
}

// Non-spontaneous show events come from the program itself rather than from the window system, so
// a window restored by the system does not copy the menu again.
void TFrmCompras::showEvent(QShowEvent* event) {
    ListWindow::showEvent(event);
    if (!event->spontaneous())
        Funcoes::CopiaMenuPopup(Editar1, PopupMenu1);
}

// The next number is the highest of this institution's orders plus one, or 1 when it has none: a
// highest number of 41 gives 42. The date defaults to today.
void TFrmCompras::newRowDefaults() {
    RecordEditor& compra = editWindow().editor();
    compra.setValue(QStringLiteral("numero"),
                    Database::principal()
                        .scalar(QStringLiteral("select coalesce(max(numero), 0) + 1 from ccompras where "
                                               "idinstituicao = ?"),
                                {DM1::IDInstituicao})
                        .toLongLong());
    compra.setValue(QStringLiteral("data"), QDate::currentDate());
}

// Deletion is only allowed for an order still open. An order already gone just reloads the list;
// an order with another status shows its status text and reloads the list positioned on it; an
// open one goes to the list's own deletion.
void TFrmCompras::ToolButton3Click() {
    if (!hasRows() || !checkAccess(QStringLiteral("ToolButton3")))
        return;
    const qint64 id = currentId();
    const std::optional<Status> gravado = statusGravado(id);
    if (!gravado) {
        refresh();
        return;
    }
    if (gravado->status != RequisicaoCompra::Aberta) {
        ui().informacao(NaoExclui.arg(gravado->texto));
        refresh(id);
        return;
    }
    ListWindow::ToolButton3Click();
}

// Closing asks for the password before reading the status. When the order is gone or already
// closed no question is asked and the list is simply reloaded. Otherwise a question defaulting to
// No is asked, and the audit row and the status update run in one transaction committed after
// both.
void TFrmCompras::ToolButton7Click() {
    if (!hasRows() || !checkAccess(QStringLiteral("ToolButton7")))
        return;
    if (!TFrmConfirmaSenha::Confirma())
        return;
    const qint64 id = currentId();
    const QVariant numero = currentValue(QStringLiteral("numero"));
    const std::optional<Status> gravado = statusGravado(id);
    if (gravado && gravado->status != Encerrada) {
        if (ui().confirmacao(QStringLiteral("Confirma o encerramento da ordem de compra ") + aspas(numero) +
                                 QLatin1Char('?'),
                             UiService::Resposta::Nao) != UiService::Resposta::Sim)
            return;
        paraUsuario([&] {
            Database& db = Database::principal();
            Transaction transaction(db);
            Acesso::GravaAcesso(QStringLiteral("Encerrou ordem de compra - Ordem de Compra: ") +
                                numero.toString());
            db.exec(QStringLiteral("update compras set status = ? where id = ?"), {Encerrada, id});
            transaction.commit();
        });
    }
    refresh(id);
}

// When the requisition is already attended, its order's number and date are shown (zero and empty
// when that order is not found) and the question defaults to No; the new order is then not linked.
// When it is not attended, the user chooses whether to link it, with Yes as default. novaCompra
// returns the new order's id, and the list is reloaded on it.
void TFrmCompras::Importarrequisio1Click() {
    if (!checkAccess(QStringLiteral("Importarrequisio1")))
        return;
    const auto requisicao = RequisicaoCompra::escolhe(RequisicaoCompra::NenhumaParaImportar);
    if (!requisicao)
        return;
    bool vincula = false;
    if (requisicao->idcompra > 0) {
        // A requisition already attended keeps its order; the new one only copies it.
        const auto atual =
            RequisicaoCompra::compra(requisicao->idcompra).value_or(RequisicaoCompra::NumeroData{});
        if (ui().confirmacao(
                QStringLiteral(
                    "ATENÇÃO: a requisição selecionada já esta marcada como tendo sido atendida pela "
                    "ordem de compra número \"") +
                    QString::number(atual.numero) + QStringLiteral("\" do dia ") + ValueText::of(atual.data) +
                    QStringLiteral("! Confirma a importação da requisição para uma nova ordem de compra?"),
                UiService::Resposta::Nao) != UiService::Resposta::Sim)
            return;
    } else {
        vincula =
            ui().confirmacao(QStringLiteral("ATENÇÃO: a requisição selecionada ainda não foi marcada como "
                                            "com tendo sido atendida por alguma ordem de compra! Gostaria de "
                                            "vincular a requisição selecionada a esta nova ordem de compra?"),
                             UiService::Resposta::Sim) == UiService::Resposta::Sim;
    }
    const qint64 id = paraUsuario([&] { return RequisicaoCompra::novaCompra(*requisicao, vincula); });
    refresh(id);
    // The user reviews the new order and confirms it there.
    editRow(id);
}

// Refusal covers every item of the chosen requisition, after a question defaulting to Yes; the
// order list is not reloaded, since no order changes here.
void TFrmCompras::Recusarrequisio1Click() {
    if (!checkAccess(QStringLiteral("Recusarrequisio1")))
        return;
    const auto requisicao =
        RequisicaoCompra::escolhe(QStringLiteral("Não existem requisições a serem recusadas!"));
    if (!requisicao)
        return;
    if (ui().confirmacao(QStringLiteral("Confirma a recusa de todos os itens da requisição ") +
                             aspas(requisicao->numero) + QLatin1Char('?'),
                         UiService::Resposta::Sim) != UiService::Resposta::Sim)
        return;
    paraUsuario([&] { RequisicaoCompra::recusa(*requisicao); });
}

// Only the choice of requisition happens here; the chooser has its own message when none can be
// closed.
void TFrmCompras::Encerrarrequisio1Click() {
    const auto requisicao =
        RequisicaoCompra::escolhe(QStringLiteral("Não existem requisições a serem encerradas!"));
    if (!requisicao)
        return;
    // The requisitions' own close: its access check, question, password and audit row.
    WindowRegistry::instance()
        .get<TFrmRequisicoes>(QStringLiteral("FrmRequisicoes"))
        .Encerrar(requisicao->id);
}
