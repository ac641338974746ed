/*
 * Find box for a QTextEdit. The button stores the typed text in the shared UltimoTexto and passes
 * it to the static localiza, which searches the editor's document and moves the editor's cursor
 * onto the match. Showing the box refills the field from UltimoTexto and selects it, so the last
 * search is offered again.
 */
#include "reports/designer/LocalizarTexto.h"

#include "core/ui/DialogoPadrao.h"
#include "core/ui/UiService.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>

// The editor is also the dialog's Qt parent, so the dialog is deleted with it.
LocalizarTexto::LocalizarTexto(QTextEdit& texto) : QDialog(&texto), texto_(texto) {
    setObjectName(QStringLiteral("FindDialog1"));
    setWindowTitle(QStringLiteral("Localizar"));
    EditLocalizar = new QLineEdit(this);
    EditLocalizar->setObjectName(QStringLiteral("EditLocalizar"));
    ButtonLocalizar =
        DialogoPadrao::botao(this, QStringLiteral("ButtonLocalizar"), QStringLiteral("Localizar próxima"));
    ButtonLocalizar->setDefault(true);
    ButtonFechar = DialogoPadrao::botao(this, QStringLiteral("ButtonFechar"), QStringLiteral("Fechar"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Localizar:"), this));
    layout->addWidget(EditLocalizar);
    layout->addWidget(ButtonLocalizar);
    layout->addWidget(ButtonFechar);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(ButtonLocalizar, &QPushButton::clicked, this, [this] {
        UltimoTexto = EditLocalizar->text();
        // An empty text is still kept, but nothing is searched.
        if (!UltimoTexto.isEmpty())
            localiza(texto_, UltimoTexto);
    });
    connect(ButtonFechar, &QPushButton::clicked, this, &LocalizarTexto::close);
}

void LocalizarTexto::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    EditLocalizar->setText(UltimoTexto);
    EditLocalizar->selectAll();
    EditLocalizar->setFocus();
}

bool LocalizarTexto::localiza(QTextEdit& editor, const QString& texto) {
    const QTextCursor atual = editor.textCursor();
    // Starting after the selection makes a repeated search move on to the next match instead of
    // finding the same one again; with no selection it starts at the top of the text, not at the
    // caret.
    const int inicio = atual.hasSelection() ? atual.selectionEnd() : 0;
    const QTextCursor achado = editor.document()->find(texto, inicio, QTextDocument::FindCaseSensitively);
    if (achado.isNull()) {
        UiService::instance().informacao(QStringLiteral("Texto não encontrado."));
        return false;
    }
    editor.setTextCursor(achado);
    return true;
}
