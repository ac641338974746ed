/*
 * Edits one position in tipo_cargo for the current institution. Its description is bound to
 * DBEdit1, and its salary level, stored as idnivelsalarial, is read through a lookup into a
 * disabled box. validate requires a trimmed description that no other position of the same
 * institution uses, and setFixedColumns puts the institution on the record.
 */
#include "registries/FrmCadCargo.h"

#include "core/base/DM1.h"
#include "core/data/RecordEditor.h"
#include "core/ui/FieldBinder.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Tab never stops on these buttons, and they start disabled.
QToolButton* levelButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    button->setEnabled(false);
    return button;
}

} // namespace

TFrmCadCargo::TFrmCadCargo(QWidget* parent)
    : EditWindow(QStringLiteral("FrmCadCargo"), QStringLiteral("Cadastro de cargos"),
                 QStringLiteral("Tipo_Cargo"), parent),
      DBEdit1(new QLineEdit(body())), Edit1(new QLineEdit(body())),
      SpeedButton1(levelButton(body(), QStringLiteral("SpeedButton1"), QStringLiteral("..."),
                               QStringLiteral("Selecionar nível salarial"))),
      SpeedButton2(levelButton(body(), QStringLiteral("SpeedButton2"), QStringLiteral("+"),
                               QStringLiteral("Cadastrar nível salarial"))) {
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    fields().bind(DBEdit1, QStringLiteral("descricao"));
    // The salary level is database content that no window edits: the box only shows it.
    LookupEdit::Definition nivel;
    nivel.column = QStringLiteral("idnivelsalarial");
    nivel.read = QStringLiteral("select id, descricao from niveis_salariais where id = ?");
    // No pick button is given, so the lookup only reads the description for the stored id.
    addLookup(Edit1, nullptr, nivel);
    Edit1->setEnabled(false);

    auto* grid = new QGridLayout(body());
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Descrição:"), body()), 0, 0);
    // The description spans the three columns that the level row fills with its box and two
    // buttons.
    grid->addWidget(DBEdit1, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Nível salarial:"), body()), 1, 0);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(SpeedButton1, 1, 2);
    grid->addWidget(SpeedButton2, 1, 3);
    grid->setColumnMinimumWidth(1, 350);
}

void TFrmCadCargo::prepare() {
    DBEdit1->setFocus();
}

bool TFrmCadCargo::validate() {
    const QString descricao = trimmed(QStringLiteral("descricao"));
    if (descricao.isEmpty())
        return fail(QStringLiteral("Informe a descrição do cargo!"), DBEdit1);
    // Duplicates are looked up only inside DM1::IDInstituicao, so another institution can use the
    // same description.
    const QVariant outro =
        findOther(QStringLiteral("select id from tipo_cargo where idinstituicao = ? and descricao = ?"),
                  {DM1::IDInstituicao, descricao});
    if (outro.isValid())
        return fail(QStringLiteral("Já existe um cargo cadastrado com esta mesma descrição!"), DBEdit1);
    return true;
}

void TFrmCadCargo::setFixedColumns() {
    // The institution comes from DM1, not from any field of the window.
    editor().setValue(QStringLiteral("idinstituicao"), DM1::IDInstituicao);
}

QString TFrmCadCargo::auditText() const {
    // For example, a position named Motorista is audited as "Cadastro de tipos de cargo -
    // Motorista".
    return QStringLiteral("Cadastro de tipos de cargo - ") +
           editor().value(QStringLiteral("descricao")).toString();
}
