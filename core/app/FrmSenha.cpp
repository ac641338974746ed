/*
 * Runs the login dialog of a program module: user name, password and, when more than one active
 * institution exists, the institution. Each showing reloads the last institution from the settings
 * file, resets the try counter and refills the combo. Button1Click checks the boxes, stores the
 * chosen institution, checks the password and either counts a failure or calls EfetuaLogin.
 * EfetuaLogin fills the session user, writes an audit row, emits autenticado, accepts the dialog,
 * runs the program's after-login step and queues the version offer. Shared state lives in DM1's
 * static fields and DM's connection.
 */
#include "core/app/FrmSenha.h"

#include "core/app/AtualizaVersao.h"

#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/base/IniFile.h"
#include "core/platform/Teclado.h"
#include "core/security/Acesso.h"
#include "core/security/SenhaUsuario.h"
#include "core/ui/HeadingPanel.h"
#include "core/ui/KeyNavigation.h"
#include "core/ui/UiService.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TFrmSenha::TFrmSenha(QWidget* parent)
    : QDialog(parent), Edit1(new QLineEdit(this)), Edit2(new QLineEdit(this)),
      RxDBLookupCombo1(new QComboBox(this)), Button1(new QPushButton(QStringLiteral("Confirma"), this)),
      Button2(new QPushButton(QStringLiteral("Cancela"), this)) {
    setObjectName(QStringLiteral("FrmSenha"));
    setWindowTitle(QStringLiteral("Autenticação"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Both boxes accept at most 20 characters.
    Edit1->setMaxLength(20);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(20);
    Edit2->setEchoMode(QLineEdit::Password);
    RxDBLookupCombo1->setObjectName(QStringLiteral("RxDBLookupCombo1"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));

    auto* usuario = new QGroupBox(QStringLiteral(" Usuário: "), this);
    auto* campos = new QFormLayout(usuario);
    campos->addRow(QStringLiteral("Login:"), Edit1);
    campos->addRow(QStringLiteral("Senha :"), Edit2);
    auto* instituicao = new QGroupBox(QStringLiteral(" Instituição: "), this);
    (new QVBoxLayout(instituicao))->addWidget(RxDBLookupCombo1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(Button1);
    botoes->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new HeadingPanel(QStringLiteral("Logon do sistema"), this));
    layout->addWidget(usuario);
    layout->addWidget(instituicao);
    layout->addLayout(botoes);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, &TFrmSenha::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    KeyNavigation::install(this);
}

void TFrmSenha::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Read on every showing so that the combo can preselect the institution escolheInstituicao
    // saved last; 0 when the key is absent.
    DM1::IDInstituicao =
        IniFile(DM1::arquivoIni()).readInteger(QStringLiteral("Config"), QStringLiteral("IDInstituicao"), 0);
    // The three-try count starts over with each showing.
    tentativas_ = 0;
    Edit1->clear();
    Edit2->clear();
    Edit1->setFocus();
    // The window's hint: shown over any of its controls while the mouse rests there.
    setToolTip(Teclado::CapsLockLigado() ? QStringLiteral("ATENÇÃO: CAPS LOOK está ligado...") : QString());
    carregaInstituicoes();
}

void TFrmSenha::carregaInstituicoes() {
    RxDBLookupCombo1->clear();
    // Only institutions with status 1 are offered, sorted by name, each carrying its id as item
    // data.
    QSqlQuery query = DM->ZConnection1.exec(
        QStringLiteral("select id, nome from instituicoes where status = 1 order by nome"));
    while (query.next())
        RxDBLookupCombo1->addItem(query.value(1).toString(), query.value(0).toInt());
    // With zero or one institution there is nothing to choose. The combo is disabled, and
    // Button1Click skips its selection check because it tests isEnabled. A single item is
    // preselected; none leaves index -1, and escolheInstituicao then stores 0.
    if (RxDBLookupCombo1->count() < 2) {
        RxDBLookupCombo1->setEnabled(false);
        RxDBLookupCombo1->setCurrentIndex(RxDBLookupCombo1->count() == 1 ? 0 : -1);
        return;
    }
    RxDBLookupCombo1->setEnabled(true);
    // findData gives -1 when the saved id is no longer active, so the user must pick one.
    RxDBLookupCombo1->setCurrentIndex(RxDBLookupCombo1->findData(DM1::IDInstituicao));
}

void TFrmSenha::escolheInstituicao() {
    // An id of 0 or less means no institution: the panel gets only the prefix.
    const int id = RxDBLookupCombo1->currentIndex() >= 0 ? RxDBLookupCombo1->currentData().toInt() : 0;
    DM1::IDInstituicao = id > 0 ? id : 0;
    Q_EMIT instituicaoEscolhida(QStringLiteral("Instituição: ") +
                                (id > 0 ? RxDBLookupCombo1->currentText() : QString()));
    // Written before the password is checked, so the choice is kept even after a failed attempt.
    IniFile ini(DM1::arquivoIni());
    ini.writeInteger(QStringLiteral("Config"), QStringLiteral("IDInstituicao"), DM1::IDInstituicao);
    ini.save();
}

bool TFrmSenha::senhaConfere(int& idUsuario) {
    // The login is a bound value and the password is checked here against its hash: nothing typed
    // reaches the SQL text.
    QSqlQuery query = DM->ZConnection1.exec(
        QStringLiteral("select id, senha from usuarios where modulo = ? and usuario = ?"),
        {DM1::Modulo, Edit1->text()});
    // An unknown login still goes through ConfereSemUsuario with the typed password, and its
    // answer decides; idUsuario then keeps the caller's value.
    if (!query.next())
        return SenhaUsuario::ConfereSemUsuario(Edit2->text());
    // The typed password is compared with the stored hash from the senha column.
    if (!SenhaUsuario::Confere(Edit2->text(), query.value(1).toString()))
        return false;
    idUsuario = query.value(0).toInt();
    return true;
}

void TFrmSenha::Button1Click() {
    UiService& ui = UiService::instance();
    // Text made only of spaces counts as empty.
    if (Edit1->text().trimmed().isEmpty()) {
        ui.informacao(QStringLiteral("Determine o nome do usuário!"));
        Edit1->setFocus();
        return;
    }
    if (Edit2->text().trimmed().isEmpty()) {
        ui.informacao(QStringLiteral("Determine a senha do usuário!"));
        Edit2->setFocus();
        return;
    }
    if (RxDBLookupCombo1->isEnabled() && RxDBLookupCombo1->currentIndex() < 0) {
        ui.informacao(QStringLiteral("Selecione a instituição!"));
        RxDBLookupCombo1->setFocus();
        return;
    }
    escolheInstituicao();
    int idUsuario = 0;
    if (!senhaConfere(idUsuario)) {
        // A wrong password writes no audit row: only a login does.
        if (++tentativas_ < 3) {
            ui.informacao(QStringLiteral("Senha inválida! Talvez o \"CAPS LOCK\" esteja ligado!"));
            Edit2->setFocus();
            Edit2->selectAll();
            return;
        }
        ui.erro(QStringLiteral("Você não tem acesso a este sistema!"));
        DM->ZConnection1.close();
        reject();
        Q_EMIT acessoNegado();
        return;
    }
    EfetuaLogin(idUsuario);
}

void TFrmSenha::EfetuaLogin(int idUsuario) {
    // The session fields are filled before the audit row and before the signals.
    DM1::IDUsuario = idUsuario;
    DM1::NomeUsuario = Edit1->text();
    Acesso::GravaAcesso(QStringLiteral("Efetuou login no sistema"));
    // Hidden before autenticado, so the main window enables itself with the dialog already out of
    // view.
    hide();
    Q_EMIT autenticado();
    accept();
    // DM and the program's after-login step are both optional; either missing skips the step.
    if (DM && DM->programa().aposLogin)
        DM->programa().aposLogin();
    // Queued behind the login and the program's own step: it may ask, download and end the program.
    QTimer::singleShot(0, qApp, &AtualizaVersao::OfereceVersao);
    DM1::Cancelou = false;
}
