/*
 * Lists the assets of DM1::IDInstituicao from cvarudevuvu, ordered by code, with FrmCadVarudevuvu
 * as the edit window and an F4 button that opens the history. After New and Change,
 * DM1::IDVarudevuvu is set back to the current row. Delete builds its question and audit text
 * again from the current row each time, asks for the password first, and removes the asset by
 * status. F4 triggers the main window's history action instead of opening the history list
 * directly.
 */
#include "assets/FrmListaVarudevuvu.h"

#include "assets/FrmCadVarudevuvu.h"
#include "core/base/DM1.h"
#include "core/data/RecordEditor.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"

#include <QAction>
#include <QDate>
#include <QSpinBox>

TFrmListaVarudevuvu::TFrmListaVarudevuvu(QWidget* parent)
    : ListWindow(QStringLiteral("FrmListaVarudevuvu"), QStringLiteral("Roduvidiro"),
                 QStringLiteral("Varudevuvu"), parent) {
    setEditWindow(QStringLiteral("FrmCadVarudevuvu"));
    setColumns({{QStringLiteral("Código"), QStringLiteral("codigo"), 140},
                {QStringLiteral("Descrição"), QStringLiteral("descricao"), 300},
                {QStringLiteral("Tipo de item"), QStringLiteral("tipoitem"), 250},
                {QStringLiteral("Grupo patrimonial"), QStringLiteral("grupo"), 200},
                {QStringLiteral("Dep. de origem"), QStringLiteral("departamento"), 200},
                {QStringLiteral("Localização atual"), QStringLiteral("localizacao"), 200},
                {QStringLiteral("Estado"), QStringLiteral("CESTADO"), 120},
                {QStringLiteral("Status"), QStringLiteral("cstatus"), 100}});
    // The current row's id is kept in DM1::IDVarudevuvu, which the history list reads.
    setCurrentIdTarget(DM1::IDVarudevuvu);
    ToolButton6 = addButton(QStringLiteral("ToolButton6"), QStringLiteral("Histórico [F4]"), Qt::Key_F4,
                            [this] { ToolButton6Click(); });
}

ListWindow::Query TFrmListaVarudevuvu::query() const {
    // The ? is bound to DM1::IDInstituicao, so the list shows a single institution's assets.
    return {QStringLiteral(
                "select id, codigo, descricao, tipoitem, departamento, localizacao, grupo, fornecedor, "
                "nota, codigocontadepreciacao, cstatus, cestado from cvarudevuvu where idinstituicao = ?"),
            {DM1::IDInstituicao},
            QStringLiteral("codigo")};
}

void TFrmListaVarudevuvu::ToolButton1Click() {
    // The institution is asked for before the access level here.
    if (DM1::IDInstituicao <= 0) {
        UiService::instance().informacao(
            QStringLiteral("Selecione uma instituição antes de cadastrar seu roduvidiro!"));
        return;
    }
    // Once the edit window closes, the current asset is taken from the list's row again.
    ListWindow::ToolButton1Click();
    voltaALinha();
}

void TFrmListaVarudevuvu::newRowDefaults() {
    // The asset window is fetched with its own type rather than through editWindow(), because
    // CurrencyEdit1 is a member of TFrmCadVarudevuvu; the code comes from ProximoCodigo for the
    // current institution, and the two flags are stored as the text "True".
    auto& cad = WindowRegistry::instance().get<TFrmCadVarudevuvu>(QStringLiteral("FrmCadVarudevuvu"));
    RecordEditor& bem = cad.editor();
    cad.CurrencyEdit1->setValue(1);
    bem.setValue(QStringLiteral("codigo"), TFrmCadVarudevuvu::ProximoCodigo(DM1::IDInstituicao));
    bem.setValue(QStringLiteral("depreciacaoautomatica"), QStringLiteral("True"));
    bem.setValue(QStringLiteral("geraconta"), QStringLiteral("True"));
    bem.setValue(QStringLiteral("datacadastro"), QDate::currentDate());
}

void TFrmListaVarudevuvu::ToolButton2Click() {
    ListWindow::ToolButton2Click();
    voltaALinha();
}

void TFrmListaVarudevuvu::voltaALinha() {
    const qint64 id = currentId();
    // Clamps the id so DM1::IDVarudevuvu is never negative; an id of 0 or less becomes 0.
    DM1::IDVarudevuvu = id > 0 ? id : 0;
}

void TFrmListaVarudevuvu::ToolButton3Click() {
    // The early return matters because the next lines read values from the current row.
    if (!hasRows())
        return;
    const QString descricao = currentValue(QStringLiteral("descricao")).toString();
    const QString codigo = currentValue(QStringLiteral("codigo")).toString();
    // Rebuilt on every delete because the question and the audit text name the current row. For
    // description "Mesa" and code "001" the question reads: Confirma a exclusão do roduvidiro
    // "Mesa" de código "001"?
    Deletion exclusao;
    exclusao.question = QStringLiteral("Confirma a exclusão do roduvidiro \"") + descricao +
                        QStringLiteral("\" de código \"") + codigo + QStringLiteral("\"?");
    exclusao.nameInQuestion = false;
    exclusao.yesIsDefault = false;
    exclusao.steps = Deletion::Steps::PasswordThenQuestion;
    exclusao.removal = Deletion::Removal::Status;
    // The lambda ignores its argument and uses the description and code captured above.
    exclusao.auditText = [descricao, codigo](const QString&) {
        return QStringLiteral("Excluiu roduvidiro - \"") + descricao + QStringLiteral("\" - código \"") +
               codigo + QLatin1Char('"');
    };
    setDeletion(exclusao);
    ListWindow::ToolButton3Click();
}

void TFrmListaVarudevuvu::ToolButton6Click() {
    WindowRegistry& janelas = WindowRegistry::instance();
    // Does nothing when "Form1" does not exist, or when it has no QAction named "Histrico1".
    if (!janelas.existe(QStringLiteral("Form1")))
        return;
    if (auto* historico =
            janelas.janela(QStringLiteral("Form1")).findChild<QAction*>(QStringLiteral("Histrico1")))
        historico->trigger();
}
