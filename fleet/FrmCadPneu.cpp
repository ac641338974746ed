/*
 * Edits one tyre row: five text fields bound to columns, a marking-type combo whose index is
 * written to idtipomarcacao, and brand and model completion from values already stored. The
 * constructor wires widgets, bindings and layout. prepare shows the row's marking type without
 * writing it back. validate checks the code, the marking type and a duplicate code before the base
 * window saves.
 */
#include "fleet/FrmCadPneu.h"

#include "core/data/RecordEditor.h"
#include "core/ui/ComboSoLista.h"
#include "core/ui/CompletaTexto.h"
#include "core/ui/FieldBinder.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// Every institution's tyres give the values proposed.
QString emUso(const QString& coluna) {
    // Gives the distinct non-null values of one column in sorted order for a completer; the column
    // name is spliced into all three %1 places.
    return QStringLiteral("select %1 from pneus where not %1 is null group by %1 order by %1").arg(coluna);
}

} // namespace

TFrmCadPneu::TFrmCadPneu(QWidget* parent)
    : EditWindow(QStringLiteral("FrmCadPneu"), QStringLiteral("Cadastro de pneus"), QStringLiteral("pneus"),
                 parent) {
    DBEdit1 = lineEdit(QStringLiteral("DBEdit1"));
    DBEdit4 = lineEdit(QStringLiteral("DBEdit4"));
    DBEdit2 = lineEdit(QStringLiteral("DBEdit2"));
    DBEdit3 = lineEdit(QStringLiteral("DBEdit3"));
    DBEdit5 = lineEdit(QStringLiteral("DBEdit5"));
    ComboBox1 = new QComboBox(body());
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QString(), QStringLiteral("Km"), QStringLiteral("Horas")});
    ComboSoLista::instala(ComboBox1);
    using Format = FieldBinder::Format;
    fields().bind(DBEdit1, QStringLiteral("codigo"));
    fields().bind(DBEdit4, QStringLiteral("aquisicao"), Format::Date);
    fields().bind(DBEdit2, QStringLiteral("marca"));
    fields().bind(DBEdit3, QStringLiteral("modelo"));
    fields().bind(DBEdit5, QStringLiteral("valor"), Format::Decimal);
    // Only the brand completer is kept, for completaMarca(); the model completer lives on as a
    // child of the window.
    completaMarca_ = new CompletaTexto(DBEdit2, emUso(QStringLiteral("marca")), this);
    new CompletaTexto(DBEdit3, emUso(QStringLiteral("modelo")), this);
    // The entry's index is the type: 0 none, 1 Km, 2 Horas.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
            [this](int indice) { editor().setValue(QStringLiteral("idtipomarcacao"), qMax(indice, 0)); });
    setAuditTable(QStringLiteral("Pneus"));
    setUniqueKeys({QStringLiteral("UQ_PNEUS_CODIGO")});

    auto* layout = new QFormLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addRow(QStringLiteral("Código / identificação:"), DBEdit1);
    layout->addRow(QStringLiteral("Data aquisição:"), DBEdit4);
    layout->addRow(QStringLiteral("Marca:"), DBEdit2);
    layout->addRow(QStringLiteral("Modelo:"), DBEdit3);
    layout->addRow(QStringLiteral("Valor de aquisição:"), DBEdit5);
    layout->addRow(QStringLiteral("Tipo de marcação:"), ComboBox1);
    DBEdit1->setMinimumWidth(300);
}

void TFrmCadPneu::prepare() {
    {
        // Blocking signals keeps the index change from writing idtipomarcacao back into the row
        // while it is only being shown.
        const QSignalBlocker bloqueio(ComboBox1);
        const int tipo = editor().value(QStringLiteral("idtipomarcacao")).toInt();
        // The combo has three items, so only 1 and 2 are shown as such; a stored 0, null or 5
        // shows the empty item.
        ComboBox1->setCurrentIndex(tipo > 0 && tipo < ComboBox1->count() ? tipo : 0);
    }
    DBEdit1->setFocus();
}

bool TFrmCadPneu::validate() {
    const QString codigo = trimmed(QStringLiteral("codigo"));
    if (codigo.isEmpty())
        return fail(QStringLiteral("Informe o código / identificação do pneu!"), DBEdit1);
    // Index 0 is the empty item, so a tyre must be marked in Km or Horas.
    if (ComboBox1->currentIndex() <= 0)
        return fail(QStringLiteral("Informe o tipo de marcação do pneu!"), ComboBox1);
    // Within the tyre's own institution, as the code's key compares them.
    if (findOther(QStringLiteral("select id from pneus where idinstituicao = ? and codigo = ?"),
                  {editor().value(QStringLiteral("idinstituicao")), codigo})
            .isValid())
        return fail(
            QStringLiteral("Já existe um outro pneu cadastrado com este mesmo código / identificação!"),
            DBEdit1);
    return true;
}
