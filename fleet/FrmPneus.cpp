/*
 * Lists the current institution's tyres from cpneus, filtered by DM1::IDInstituicao, and edits
 * them in the window "FrmCadPneu". Deletion asks for the password before the question and uses the
 * Delete removal rather than a status change. A new row gets the institution, an eight-digit code
 * and today's acquisition date. The F4 button passes the current tyre's id to "FrmHistoricoPneu".
 * Each time that window reports a change, this list reloads on the same tyre, but only while it is
 * still visible.
 */
#include "fleet/FrmPneus.h"

#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/ui/WindowRegistry.h"
#include "core/windows/EditWindow.h"
#include "fleet/FrmHistoricoPneu.h"

#include <QDate>
#include <QToolButton>

TFrmPneus::TFrmPneus(QWidget* parent)
    : ListWindow(QStringLiteral("FrmPneus"), QStringLiteral("Pneus"), QStringLiteral("Pneus"), parent) {
    setEditWindow(QStringLiteral("FrmCadPneu"));
    // Each column is a title, a field of query() and a width; every field named here must be one
    // of the selected columns.
    setColumns({{QStringLiteral("Código"), QStringLiteral("codigo"), 120},
                {QStringLiteral("Marca"), QStringLiteral("marca"), 100},
                {QStringLiteral("Modelo"), QStringLiteral("modelo"), 100},
                {QStringLiteral("Ressolagens"), QStringLiteral("ressolagens"), 70},
                {QStringLiteral("Marcação atual"), QStringLiteral("marcacao"), 90},
                {QStringLiteral("Marcação total"), QStringLiteral("marcacaototal"), 90},
                {QStringLiteral("Localização / Veículo"), QStringLiteral("veiculo"), 200},
                {QStringLiteral("Eixo"), QStringLiteral("deixo"), 100},
                {QStringLiteral("Lado"), QStringLiteral("dlado"), 100},
                {QStringLiteral("Roda"), QStringLiteral("droda"), 100},
                {QStringLiteral("Status"), QStringLiteral("dstatus"), 120}});
    // query() gives no order of its own (its third part is empty), so the sort starts on "codigo"
    // and is kept under "OrdemPneus".
    setRememberedSort(QStringLiteral("OrdemPneus"), QStringLiteral("codigo"));
    setInstitutionBound(
        QStringLiteral("É necessário definir uma instituição ativa antes de fazer novos cadastros!"));
    Deletion deletion;
    deletion.question = QStringLiteral("Confirma a exclusão do pneu de código ");
    deletion.nameField = QStringLiteral("codigo");
    deletion.yesIsDefault = false;
    // Password first, then the question, whose default answer is No because yesIsDefault is false.
    deletion.steps = Deletion::Steps::PasswordThenQuestion;
    deletion.removal = Deletion::Removal::Delete;
    // For the code 00000042 the audit text reads "Excluiu pneu - Código: 00000042".
    deletion.auditText = [](const QString& codigo) {
        return QStringLiteral("Excluiu pneu - Código: ") + codigo;
    };
    setDeletion(deletion);
    ToolButton6 = addButton(QStringLiteral("ToolButton6"), QStringLiteral("Históricos [F4]"), Qt::Key_F4,
                            [this] { ToolButton6Click(); });
    // The click handler still checks access to "ToolButton6" itself before opening anything.
    ToolButton6->setProperty("protegido", true);
}

// The single ? takes the institution id from the list of bound values that follows.
ListWindow::Query TFrmPneus::query() const {
    return {QStringLiteral(
                "select id, codigo, marca, modelo, veiculo, deixo, droda, dlado, dstatus, ressolagens, "
                "marcacao, marcacaototal from cpneus where idinstituicao = ?"),
            {DM1::IDInstituicao},
            QString()};
}

void TFrmPneus::newRowDefaults() {
    RecordEditor& pneu = editWindow().editor();
    pneu.setValue(QStringLiteral("idinstituicao"), DM1::IDInstituicao);
    // The highest id of every institution's tyres plus one, as eight digits; the save's check and the
    // code's key catch a code that is taken already.
    const qint64 numero =
        Database::principal()
            .scalar(QStringLiteral("select coalesce((select max(id) from pneus), 0) + 1 from rdb$database"))
            .toLongLong();
    // A highest id of 41 gives 42, stored as "00000042"; rightJustified only pads, so a number
    // past eight digits keeps all its digits.
    pneu.setValue(QStringLiteral("codigo"), QString::number(numero).rightJustified(8, QLatin1Char('0')));
    pneu.setValue(QStringLiteral("aquisicao"), QDate::currentDate());
}

void TFrmPneus::ToolButton6Click() {
    // currentId() below needs a current row, so an empty list or a refused access opens nothing.
    if (!hasRows() || !checkAccess(QStringLiteral("ToolButton6")))
        return;
    auto& historico = WindowRegistry::instance().get<TFrmHistoricoPneu>(QStringLiteral("FrmHistoricoPneu"));
    // The id is captured now, so the callback refreshes onto this tyre even if the current row has
    // moved by then.
    const qint64 pneu = currentId();
    // Each event saved or deleted changes what the database derived for the tyre.
    historico.mostra(pneu, [this, pneu] {
        // A list that was closed meanwhile is not reloaded.
        if (isVisible())
            refresh(pneu);
    });
}
