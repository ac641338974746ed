/*
 * Lists the incoming notes of the current institution dated on or after the date in DataIni,
 * newest first, and adds new invoices and stock adjustments, closing and reopening, and a search
 * across all dates. New rows go through newRow, which calls back newRowDefaults. The kind of note
 * travels in tipoNovo_, so each creation handler sets it before calling newRow. The start date is
 * read from storage under chaveDias when the program shows the window, and written back in done.
 * Any change of that date runs the query again.
 */
#include "warehouse/FrmNotasEntrada.h"

#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/data/Transaction.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/dialogs/FrmLoc.h"
#include "core/ui/UiService.h"
#include "core/windows/EditWindow.h"
#include "warehouse/InicioPeriodo.h"

#include <QAction>
#include <QDateEdit>
#include <QMenu>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// Settings key under which InicioPeriodo reads and writes this window's start date; the outgoing
// notes use a key of their own, so the two periods stay apart.
const QString chaveDias = QStringLiteral("DiasPeriodoEntrada");

} // namespace

TFrmNotasEntrada::TFrmNotasEntrada(QWidget* parent)
    : ListWindow(QStringLiteral("FrmNotasEntrada"), QStringLiteral("Notas de entrada"),
                 QStringLiteral("NotasEntrada"), parent) {
    setEditWindow(QStringLiteral("FrmCadNotaEntrada"));
    setColumns({{QStringLiteral("Data"), QStringLiteral("data"), 80},
                {QStringLiteral("Tipo"), QStringLiteral("tipo"), 170},
                {QStringLiteral("Almoxarifado"), QStringLiteral("almoxarifado"), 160},
                {QStringLiteral("Fornecedor / origem"), QStringLiteral("origem"), 250},
                {QStringLiteral("Número"), QStringLiteral("numero"), 80},
                {QStringLiteral("Valor"), QStringLiteral("valor"), 90},
                {QStringLiteral("Status"), QStringLiteral("cstatus"), 80}});
    setCurrentIdTarget(DM1::IDNotaEntrada);
    setInstitutionBound(
        QStringLiteral("Você deve selecionar uma instituição antes de cadastrar uma nova nota de entrada!"));

    // Deletion asks for the password first, then the question with No as default. The audit text
    // is built when the lambda runs, so it takes the origin from the row that is current at that
    // moment.
    Deletion deletion;
    deletion.question = QStringLiteral("Confirma a exclusão da nota de entrada ");
    deletion.nameField = QStringLiteral("numero");
    deletion.yesIsDefault = false;
    deletion.steps = Deletion::Steps::PasswordThenQuestion;
    deletion.removal = Deletion::Removal::Delete;
    deletion.auditText = [this](const QString& numero) {
        return QStringLiteral("Exclui nota de entrada - Nota: ") + numero +
               QStringLiteral(" - Fornecedor/origem: ") + origemAtual();
    };
    deletion.auditBefore = false;
    deletion.failureText = [](const QString& numero) {
        return QStringLiteral("Houve um erro ao excluir a nota de entrada \"") + numero +
               QStringLiteral("\"!");
    };
    setDeletion(deletion);

    // New offers the two kinds the program makes; a return starts as an invoice whose type is changed.
    auto* novo = new QMenu(ToolButton1);
    Notaparaajustedeestoque1 = novo->addAction(QStringLiteral("Nota de entrada para ajuste de estoque"));
    Notaparaajustedeestoque1->setObjectName(QStringLiteral("Notaparaajustedeestoque1"));
    Notaparaajustedeestoque1->setProperty("protegido", true);
    Notafiscaldeentrada1 = novo->addAction(QStringLiteral("Nota fiscal de entrada"));
    Notafiscaldeentrada1->setObjectName(QStringLiteral("Notafiscaldeentrada1"));
    // The button's own click still makes an invoice through ToolButton1Click, and its arrow opens
    // the menu; the invoice menu item goes to the same handler.
    ToolButton1->setMenu(novo);
    ToolButton1->setPopupMode(QToolButton::MenuButtonPopup);
    connect(Notaparaajustedeestoque1, &QAction::triggered, this, [this] { Notaparaajustedeestoque1Click(); });
    connect(Notafiscaldeentrada1, &QAction::triggered, this, [this] { ToolButton1Click(); });

    ToolButton6 = addButton(
        QStringLiteral("ToolButton6"), QStringLiteral("Encerramento [F4]"), Qt::Key_F4,
        [this] { ToolButton6Click(); }, Icones::Icone::Encerrar);
    ToolButton6->setProperty("protegido", true);
    ToolButton7 = addButton(
        QStringLiteral("ToolButton7"), QStringLiteral("Localizar [F5]"), Qt::Key_F5,
        [this] { ToolButton7Click(); }, Icones::Icone::Localizar);

    // InicioPeriodo::cria builds the date editor in this window; every later change of its date
    // calls reload(0).
    DataIni = InicioPeriodo::cria(*this);
    connect(DataIni, &QDateEdit::dateChanged, this, [this] { reload(0); });
}

ListWindow::Query TFrmNotasEntrada::query() const {
    return {QStringLiteral("select id, data, almoxarifado, idalmoxarifado, numero, idtipo, tipo, idorigem, "
                           "origem, valor, status, cstatus from cnotas_entrada where idinstituicao = ? and "
                           "data >= ?"),
            {DM1::IDInstituicao, DataIni->date()},
            QStringLiteral("data desc")};
}

void TFrmNotasEntrada::showEvent(QShowEvent* event) {
    // Only a show requested by the program reads the saved period. A spontaneous show from the
    // window system, such as restoring a minimized window, keeps the date the user set.
    if (!event->spontaneous())
        InicioPeriodo::le(*DataIni, chaveDias);
    ListWindow::showEvent(event);
}

void TFrmNotasEntrada::done(int result) {
    // The start date is saved before the base class closes, so the next opening starts from the
    // same period.
    InicioPeriodo::grava(*DataIni, chaveDias);
    ListWindow::done(result);
}

void TFrmNotasEntrada::defineInicio(const QDate& inicio) {
    // The blocker keeps dateChanged from calling reload(0) here; the caller then reloads once,
    // with the row it wants current.
    const QSignalBlocker semCarregar(DataIni);
    DataIni->setDate(inicio);
}

QString TFrmNotasEntrada::origemAtual() const {
    return currentValue(QStringLiteral("origem")).toString();
}

void TFrmNotasEntrada::ToolButton1Click() {
    // newRowDefaults reads tipoNovo_, so it must be set before newRow: 1 is an invoice, 0 a stock
    // adjustment.
    tipoNovo_ = 1;
    newRow(QStringLiteral("ToolButton1"));
}

void TFrmNotasEntrada::Notaparaajustedeestoque1Click() {
    tipoNovo_ = 0;
    newRow(QStringLiteral("Notaparaajustedeestoque1"));
}

// Fills the new note in the edit window with today's date and the kind from tipoNovo_. An
// adjustment (0) gets origin 0 and stops there. An invoice (1) is marked not electronic, and
// geraconta is stored as the text "True" or "False", following DM1::GeraContaPagar.
void TFrmNotasEntrada::newRowDefaults() {
    RecordEditor& nota = editWindow().editor();
    nota.setValue(QStringLiteral("data"), QDate::currentDate());
    nota.setValue(QStringLiteral("idtipo"), tipoNovo_);
    if (tipoNovo_ == 0) {
        nota.setValue(QStringLiteral("idorigem"), 0);
        return;
    }
    nota.setValue(QStringLiteral("eletronica"), QStringLiteral("False"));
    nota.setValue(QStringLiteral("geraconta"),
                  DM1::GeraContaPagar ? QStringLiteral("True") : QStringLiteral("False"));
}

void TFrmNotasEntrada::ToolButton6Click() {
    // Nothing happens on an empty list, without access to ToolButton6, or when the password check
    // fails.
    if (!hasRows() || !checkAccess(QStringLiteral("ToolButton6")) || !TFrmConfirmaSenha::Confirma())
        return;
    const qint64 id = currentId();
    const QString numero = currentValue(QStringLiteral("numero")).toString();
    // Status 1 is open and any other value counts as closed. An open note at 1 becomes 9 and is
    // audited with "Encerrou". A note at 9, or at any other status that is not 1, becomes 1 with
    // "Reabriu".
    const bool aberta = currentValue(QStringLiteral("status")).toInt() == 1;
    const QString pergunta = aberta ? QStringLiteral("Confirma o encerramento da nota de entrada \"")
                                    : QStringLiteral("Confirma a reabertura da nota de entrada \"");
    if (UiService::instance().confirmacao(pergunta + numero + QStringLiteral("\"?"),
                                          UiService::Resposta::Nao) != UiService::Resposta::Sim)
        return;
    // The audit text is read from the current row before the update, since refresh comes
    // afterwards.
    const QString auditoria = (aberta ? QStringLiteral("Encerrou") : QStringLiteral("Reabriu")) +
                              QStringLiteral(" nota de entrada - Nota: ") + numero +
                              QStringLiteral(" - Tipo: ") + currentValue(QStringLiteral("tipo")).toString() +
                              QStringLiteral(" - Origem: ") + origemAtual();
    {
        // The update and the audit row share one transaction and are committed together, only if
        // commit is reached.
        Transaction transaction(Database::principal());
        Database::principal().exec(QStringLiteral("update notas_entrada set status = ? where id = ?"),
                                   {aberta ? 9 : 1, id});
        Acesso::GravaAcesso(auditoria);
        transaction.commit();
    }
    // Reloads with the same note current, which now shows its new status.
    refresh(id);
}

void TFrmNotasEntrada::ToolButton7Click() {
    // Searches every note of the institution, whatever its date, so the chosen note may lie before
    // the start date.
    const std::optional<qint64> id = TFrmLoc::escolhe(
        {QStringLiteral("select id, numero as \"Número\", Data as \"Data\", Tipo as \"Tipo\", Origem as "
                        "\"Origem\", valor as \"Valor\" from cnotas_entrada where idinstituicao = ? order "
                        "by numero"),
         {DM1::IDInstituicao},
         QStringLiteral("Número"),
         QStringLiteral("Não existem notas de entrada cadastradas!"),
         {0, 60, 100, 120, 400, 120},
         {5}});
    if (!id)
        return;
    const QVariant data =
        Database::principal().scalar(QStringLiteral("select data from notas_entrada where id = ?"), {*id});
    // No date means the note has gone since the search was built, so the list is refreshed
    // instead.
    if (!data.isValid())
        return refresh();
    // The start date moves to the note's own date so that the query includes it; the list then
    // reloads once with that note current.
    defineInicio(data.toDate());
    reload(*id);
}
