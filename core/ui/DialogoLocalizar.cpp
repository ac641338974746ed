/*
 * A non-modal find and replace box over an EditorSql, which keeps no search text of its own.
 * abre() loads the editor's static TextoLocalizar and TextoSubstituir into the fields and shows or
 * hides the replace parts. Each button first copies the fields back into those statics with
 * guardaTextos() and then calls the editor's find or replace action.
 */
#include "core/ui/DialogoLocalizar.h"

#include "core/ui/EditorSql.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The editor's window is the parent, so the dialog is deleted with it; every child widget is
// parented to the dialog.
DialogoLocalizar::DialogoLocalizar(EditorSql& editor)
    : QDialog(editor.window()), EditLocalizar(new QLineEdit(this)), EditSubstituir(new QLineEdit(this)),
      ButtonLocalizar(new QPushButton(QStringLiteral("Localizar próxima"), this)),
      ButtonSubstituir(new QPushButton(QStringLiteral("Substituir"), this)),
      ButtonTodos(new QPushButton(QStringLiteral("Substituir todos"), this)),
      ButtonFechar(new QPushButton(QStringLiteral("Fechar"), this)), editor_(editor),
      rotuloSubstituir_(new QLabel(QStringLiteral("Substituir por:"), this)) {
    setObjectName(QStringLiteral("DialogoLocalizar"));
    // Non-modal, so the editor stays usable between one find and the next.
    setModal(false);
    EditLocalizar->setObjectName(QStringLiteral("EditLocalizar"));
    EditSubstituir->setObjectName(QStringLiteral("EditSubstituir"));
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Localizar:"), EditLocalizar);
    campos->addRow(rotuloSubstituir_, EditSubstituir);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* botao : {ButtonLocalizar, ButtonSubstituir, ButtonTodos, ButtonFechar})
        botoes->addWidget(botao);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addLayout(botoes);
    // The default button makes Enter in either field run "Localizar próxima".
    ButtonLocalizar->setDefault(true);
    connect(ButtonLocalizar, &QPushButton::clicked, this, [this] {
        // The fields are stored before each editor call, so the editor acts on the texts now
        // shown.
        guardaTextos();
        editor_.localizaProxima();
    });
    connect(ButtonSubstituir, &QPushButton::clicked, this, [this] {
        guardaTextos();
        editor_.substitui();
    });
    connect(ButtonTodos, &QPushButton::clicked, this, [this] {
        guardaTextos();
        editor_.substituiTodos();
    });
    // reject() only hides the dialog; the object survives for the next abre().
    connect(ButtonFechar, &QPushButton::clicked, this, &QDialog::reject);
}

void DialogoLocalizar::abre(bool substituir) {
    setWindowTitle(substituir ? QStringLiteral("Substituir") : QStringLiteral("Localizar"));
    // The fields are reloaded on every opening, so text typed but never used by a button gives way
    // to the kept texts.
    EditLocalizar->setText(EditorSql::TextoLocalizar);
    EditSubstituir->setText(EditorSql::TextoSubstituir);
    for (QWidget* parte : {static_cast<QWidget*>(rotuloSubstituir_), static_cast<QWidget*>(EditSubstituir),
                           static_cast<QWidget*>(ButtonSubstituir), static_cast<QWidget*>(ButtonTodos)})
        parte->setVisible(substituir);
    // raise() after show() brings a dialog that is already open to the front instead of leaving it
    // behind the editor.
    show();
    raise();
    EditLocalizar->setFocus();
    // With all of it selected, the next typing replaces the previous search.
    EditLocalizar->selectAll();
}

void DialogoLocalizar::guardaTextos() {
    EditorSql::TextoLocalizar = EditLocalizar->text();
    // In find mode the replacement field is hidden, and its content does not overwrite
    // TextoSubstituir.
    if (!EditSubstituir->isHidden())
        EditorSql::TextoSubstituir = EditSubstituir->text();
}
