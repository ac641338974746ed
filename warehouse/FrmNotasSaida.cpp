/*
 * Lists the outgoing notes of the current institution from the start date in DataIni, newest
 * first, with the grid drawn by DelegateValor. The New button's menu creates issues, stock
 * adjustments and transfers between storerooms. Each of these goes through nova, which stores the
 * kind in tipoNovo_ for newRowDefaults and then calls newRow. Closing and reopening flips the
 * status and writes the audit row in one transaction. The search moves the start date to the
 * chosen note, and the period is read under DiasPeriodo on a program-requested show and saved in
 * done.
 */
#include "warehouse/FrmNotasSaida.h"

#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/data/Transaction.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/dialogs/FrmLoc.h"
#include "core/ui/DelegateValor.h"
#include "core/ui/UiService.h"
#include "core/windows/EditWindow.h"
#include "warehouse/InicioPeriodo.h"

#include <QAction>
#include <QDate>
#include <QDateEdit>
#include <QMenu>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>

namespace {

// Settings key for this window's start date, kept apart from the one used by the incoming notes.
const QString DiasPeriodo = QStringLiteral("DiasPeriodoSaida");

} // namespace

TFrmNotasSaida::TFrmNotasSaida(QWidget* parent)
    : ListWindow(QStringLiteral("FrmNotasSaida"), QStringLiteral("Notas de saida"),
                 QStringLiteral("NotasSaida"), parent) {
    setEditWindow(QStringLiteral("FrmCadNotaSaida"));
    setColumns({{QStringLiteral("Data"), QStringLiteral("data"), 80},
                {QStringLiteral("Tipo"), QStringLiteral("tipo"), 160},
                {QStringLiteral("Almoxarifado"), QStringLiteral("almoxarifado"), 160},
                {QStringLiteral("Consumidor / destino"), QStringLiteral("destino"), 220},
                {QStringLiteral("Número"), QStringLiteral("numero"), 70},
                {QStringLiteral("Valor"), QStringLiteral("valor"), 90},
                {QStringLiteral("Status"), QStringLiteral("cstatus"), 80}});
    // One DelegateValor serves every column of the grid, and it is parented to the grid.
    grid()->setItemDelegate(new DelegateValor(grid()));
    setCurrentIdTarget(DM1::IDNotaSaida);
    setInstitutionBound(
        QStringLiteral("Você deve selecionar uma instituição antes de cadastrar uma nova nota de saída!"));
    // Password first, then the question with No as default. The audit text takes the destination
    // from the row that is current when it runs.
    Deletion deletion;
    deletion.question = QStringLiteral("Confirma a exclusão da nota de saida ");
    deletion.nameField = QStringLiteral("numero");
    deletion.yesIsDefault = false;
    deletion.steps = Deletion::Steps::PasswordThenQuestion;
    deletion.auditText = [this](const QString& numero) {
        return QStringLiteral("Exclui nota de saida - Nota: ") + numero +
               QStringLiteral(" - Consumidor/Destino: ") + currentValue(QStringLiteral("destino")).toString();
    };
    // Written with the delete, so that a refused delete leaves no audit row.
    deletion.auditBefore = false;
    deletion.failureText = [](const QString& numero) {
        return QStringLiteral("Houve um erro ao excluir a nota de saída \"") + numero + QStringLiteral("\"!");
    };
    setDeletion(deletion);

    // PopupMenu1 belongs to the window and becomes the New button's drop-down; the button's own
    // click still makes an ordinary issue.
    PopupMenu1 = new QMenu(this);
    Notadesaidaparaajustedeestoque1 =
        PopupMenu1->addAction(QStringLiteral("Nota de saída para ajuste de estoque"));
    Notadesaidaparaajustedeestoque1->setObjectName(QStringLiteral("Notadesaidaparaajustedeestoque1"));
    Notadesaida1 = PopupMenu1->addAction(QStringLiteral("Nota de saída"));
    Notadesaida1->setObjectName(QStringLiteral("Notadesaida1"));
    ransfernciadeestoqueentrealmoxarifados1 =
        PopupMenu1->addAction(QStringLiteral("Transferência de estoque entre almoxarifados"));
    ransfernciadeestoqueentrealmoxarifados1->setObjectName(
        QStringLiteral("ransfernciadeestoqueentrealmoxarifados1"));
    // Adjustments and transfers carry the "protegido" property, as the close button does; the
    // plain issue does not.
    for (QAction* item : {Notadesaidaparaajustedeestoque1, ransfernciadeestoqueentrealmoxarifados1})
        item->setProperty("protegido", true);
    ToolButton1->setMenu(PopupMenu1);
    ToolButton1->setPopupMode(QToolButton::MenuButtonPopup);
    connect(Notadesaidaparaajustedeestoque1, &QAction::triggered, this, [this] { NovaNotaAjuste(); });
    connect(Notadesaida1, &QAction::triggered, this, [this] { ToolButton1Click(); });
    connect(ransfernciadeestoqueentrealmoxarifados1, &QAction::triggered, this,
            [this] { NovaTransferencia(); });

    ToolButton6 = addButton(
        QStringLiteral("ToolButton6"), QStringLiteral("Encerramento [F4]"), Qt::Key_F4,
        [this] { ToolButton6Click(); }, Icones::Icone::Encerrar);
    ToolButton6->setProperty("protegido", true);
    ToolButton7 = addButton(
        QStringLiteral("ToolButton7"), QStringLiteral("Localizar [F5]"), Qt::Key_F5,
        [this] { ToolButton7Click(); }, Icones::Icone::Localizar);

    DataIni = InicioPeriodo::cria(*this);
    // A date change runs the query only while the window is visible, and passes the current id so
    // that the same row stays current.
    connect(DataIni, &QDateEdit::dateChanged, this, [this] {
        if (isVisible())
            reload(currentId());
    });
}

ListWindow::Query TFrmNotasSaida::query() const {
    return {QStringLiteral("select id, data, almoxarifado, idalmoxarifado, numero, idtipo, tipo, iddestino, "
                           "destino, departamento, valor, status, cstatus from cnotas_saida where "
                           "idinstituicao = ? and data >= ?"),
            {DM1::IDInstituicao, DataIni->date()},
            QStringLiteral("data desc")};
}

void TFrmNotasSaida::showEvent(QShowEvent* event) {
    // A spontaneous show from the window system keeps the date on screen; only a show requested by
    // the program reads the saved period.
    if (!event->spontaneous())
        InicioPeriodo::le(*DataIni, DiasPeriodo);
    ListWindow::showEvent(event);
}

void TFrmNotasSaida::done(int result) {
    InicioPeriodo::grava(*DataIni, DiasPeriodo);
    ListWindow::done(result);
}

// tipoNovo_ is set before newRow because newRow calls newRowDefaults, which reads it: 1 is an
// issue, 0 an adjustment, 2 a transfer.
void TFrmNotasSaida::nova(int tipo, const QString& controle) {
    tipoNovo_ = tipo;
    newRow(controle);
}

void TFrmNotasSaida::ToolButton1Click() {
    nova(1, QStringLiteral("ToolButton1"));
}

void TFrmNotasSaida::NovaNotaAjuste() {
    nova(0, QStringLiteral("Notadesaidaparaajustedeestoque1"));
}

void TFrmNotasSaida::NovaTransferencia() {
    nova(2, QStringLiteral("ransfernciadeestoqueentrealmoxarifados1"));
}

void TFrmNotasSaida::newRowDefaults() {
    RecordEditor& nota = editWindow().editor();
    nota.setValue(QStringLiteral("data"), QDate::currentDate());
    nota.setValue(QStringLiteral("idtipo"), tipoNovo_);
    // Issues are numbered within the institution, adjustments and transfers over every note.
    const QVariant numero =
        tipoNovo_ == 1 ? Database::principal().scalar(
                             QStringLiteral("select coalesce(max(numero), 0) + 1 from cnotas_saida "
                                            "where status >= 1 and idinstituicao = ?"),
                             {DM1::IDInstituicao})
                       : Database::principal().scalar(QStringLiteral(
                             "select coalesce(max(numero), 0) + 1 from notas_saida where status >= 1"));
    // For example, if the highest issue of this institution with status 1 or more is 41, a new
    // issue gets 42; with none, coalesce gives 0 and the number is 1. An adjustment or transfer
    // takes the highest number over notas_saida, with no institution filter, plus one.
    nota.setValue(QStringLiteral("numero"), numero);
}

void TFrmNotasSaida::ToolButton6Click() {
    if (!hasRows() || !checkAccess(QStringLiteral("ToolButton6")) || !TFrmConfirmaSenha::Confirma())
        return;
    // Nothing happens on an empty list, without access to ToolButton6, or when the password check
    // fails.
    const qint64 id = currentId();
    const QString numero = currentValue(QStringLiteral("numero")).toString();
    // Status 1 is open and any other value counts as closed. Closing an open note turns 1 into 9;
    // reopening turns any other status into 1.
    const bool aberta = currentValue(QStringLiteral("status")).toInt() == 1;
    const QString pergunta = aberta ? QStringLiteral("Confirma o encerramento da nota de saida \"")
                                    : QStringLiteral("Confirma a reabertura da nota de saida \"");
    if (UiService::instance().confirmacao(pergunta + numero + QStringLiteral("\"?"),
                                          UiService::Resposta::Nao) != UiService::Resposta::Sim)
        return;
    // The audit text is read from the current row before the update changes it.
    const QString auditoria =
        (aberta ? QStringLiteral("Encerrou nota de saida - Nota: ")
                : QStringLiteral("Reabriu nota de saida - Nota: ")) +
        numero + QStringLiteral(" - Tipo: ") + currentValue(QStringLiteral("tipo")).toString() +
        QStringLiteral(" - Destino: ") + currentValue(QStringLiteral("destino")).toString();
    // The audit row is written first, in the same transaction as the status change; both are
    // committed together, only if commit is reached.
    Transaction transacao(Database::principal());
    Acesso::GravaAcesso(auditoria);
    Database::principal().exec(QStringLiteral("update notas_saida set status = ? where id = ?"),
                               {aberta ? 9 : 1, id});
    transacao.commit();
    // Reloads with the same note current, showing its new status.
    refresh(id);
}

void TFrmNotasSaida::ToolButton7Click() {
    // Searches every note of the institution, whatever its date, so the chosen note may lie before
    // the start date.
    const std::optional<qint64> id = TFrmLoc::escolhe(
        {QStringLiteral("select id, numero as \"Número\", Data as \"Data\", Tipo as \"Tipo\", destino as "
                        "\"Destino\", valor as \"Valor\" from cnotas_saida where idinstituicao = ? order by "
                        "numero"),
         {DM1::IDInstituicao},
         QStringLiteral("Número"),
         QStringLiteral("Não existem notas de saída cadastradas!"),
         {0, 60, 100, 120, 400, 120},
         {5}});
    if (!id)
        return;
    const QDate data = Database::principal()
                           .scalar(QStringLiteral("select data from notas_saida where id = ?"), {*id})
                           .toDate();
    // An invalid date, meaning the note has gone since the search, leaves the window as it is.
    if (!data.isValid())
        return;
    {
        // The signal is blocked so that setting the date does not reload through dateChanged;
        // reload(*id) below then queries once, with the found note current.
        const QSignalBlocker semRecarga(DataIni);
        DataIni->setDate(data);
    }
    reload(*id);
}
