/*
 * Edits the description of one row of whichever code table usa named last, so one window serves
 * all of them. usa switches the table, the caption and the heading, and validate rejects a blank
 * description or one already present in that table. Saves write no audit row, since setSaveAudited
 * is off and auditText is empty.
 */
#include "registries/FrmCadCoringa.h"

#include "core/data/RecordEditor.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/HeadingPanel.h"

#include <QFormLayout>
#include <QLineEdit>

TFrmCadCoringa::TFrmCadCoringa(QWidget* parent)
    // The table is the caller's; this one stands until the first caller names its own.
    : EditWindow(QStringLiteral("FrmCadCoringa"), QStringLiteral("Cadastro de "),
                 QStringLiteral("tipo_grupo_itens"), parent),
      DBEdit1(new QLineEdit(body())) {
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setMinimumWidth(400);
    fields().bind(DBEdit1, QStringLiteral("descricao"));
    setSaveAudited(false);
    auto* form = new QFormLayout(body());
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("Descrição:"), DBEdit1);
}

void TFrmCadCoringa::usa(const QString& tabela, const QString& entidade) {
    setTable(tabela);
    // For example, usa(t, "marcas") gives the title "Cadastro de marcas" and the heading "Cadastro
    // de marcas...".
    const QString caption = QStringLiteral("Cadastro de ") + entidade;
    setWindowTitle(caption);
    Panel1->setText(caption + QStringLiteral("..."));
}

void TFrmCadCoringa::prepare() {
    DBEdit1->setFocus();
}

bool TFrmCadCoringa::validate() {
    const QString descricao = trimmed(QStringLiteral("descricao"));
    if (descricao.isEmpty())
        return fail(QStringLiteral("Informe a descrição!"), DBEdit1);
    // The whole table: code tables belong to no institution and keep no deleted rows.
    const QVariant outra = findOther(QStringLiteral("select id from ") + editor().table() +
                                         QStringLiteral(" where descricao = ?"),
                                     {descricao});
    if (outra.isValid())
        return fail(QStringLiteral("Já existe um cadastro anterior com esta mesma descrição!"), DBEdit1);
    return true;
}
