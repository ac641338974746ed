/*
 * A password prompt for the logged-in user. Confirma opens the shared window through
 * WindowRegistry and reports the result through DM1::Cancelou, which only Button1Click clears.
 * showEvent refills the fields each time the window is shown, so a window that is shown again
 * starts with the current user and an empty password. The typed password is checked against the
 * stored value of the user's row in the main database.
 */
#include "core/dialogs/FrmConfirmaSenha.h"

#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/security/SenhaUsuario.h"
#include "core/ui/HeadingPanel.h"
#include "core/ui/KeyNavigation.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmConfirmaSenha::TFrmConfirmaSenha(QWidget* parent)
    : QDialog(parent), Edit1(new QLineEdit(this)), Edit2(new QLineEdit(this)),
      Button1(new QPushButton(QStringLiteral("Confirma"), this)),
      Button2(new QPushButton(QStringLiteral("Cancela"), this)) {
    setObjectName(QStringLiteral("FrmConfirmaSenha"));
    setWindowTitle(QStringLiteral("Confirmar senha"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    // The user name is shown only: Tab passes over it and goes to the password.
    Edit1->setFocusPolicy(Qt::ClickFocus);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setEchoMode(QLineEdit::Password);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Usuário:"), Edit1);
    fields->addRow(QStringLiteral("Senha:"), Edit2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new HeadingPanel(
        QStringLiteral("É necessário a confirmação da senha de usuário para efetivar a operação..."), this));
    layout->addLayout(fields);
    layout->addLayout(buttons);
    resize(329, 252);

    connect(Button1, &QPushButton::clicked, this, &TFrmConfirmaSenha::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    KeyNavigation::install(this);
}

bool TFrmConfirmaSenha::Confirma() {
    // Set before the window opens, so closing it in any way other than a confirmed password leaves
    // the action cancelled.
    DM1::Cancelou = true;
    if (!DM1::ConfirmaAcao) {
        DM1::Cancelou = false;
        return true;
    }
    UiService::instance().executaModal(
        WindowRegistry::instance().get<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha")));
    return !DM1::Cancelou;
}

void TFrmConfirmaSenha::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Edit1->setText(DM1::NomeUsuario);
    Edit2->clear();
    Edit2->setFocus();
}

void TFrmConfirmaSenha::Button1Click() {
    // A password of only spaces counts as empty, but the untrimmed text is what gets compared.
    if (Edit2->text().trimmed().isEmpty()) {
        UiService::instance().informacao(QStringLiteral("Informe a senha do usuário!"));
        Edit2->setFocus();
        return;
    }
    // The stored value for DM1::IDUsuario is read on each confirmation, so a password changed
    // meanwhile takes effect at once.
    const QString stored =
        Database::principal()
            .scalar(QStringLiteral("select senha from usuarios where id = ?"), {DM1::IDUsuario})
            .toString();
    if (!SenhaUsuario::Confere(Edit2->text(), stored)) {
        UiService::instance().informacao(QStringLiteral("A senha do usuário não confere!"));
        Edit2->setFocus();
        return;
    }
    DM1::Cancelou = false;
    accept();
}
