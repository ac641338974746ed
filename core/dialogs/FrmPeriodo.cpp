/*
 * Asks for a start and an end date with two date selectors and a Confirma/Cancela footer, and
 * reports the outcome through DM1::Cancelou as well as through the dialog's result. Confirma
 * checks the start text first and then the end text with Funcoes::ValidaData. The first one that
 * fails shows a message, takes the focus and leaves the dialog open. Cancela, and the other ways
 * QDialog leaves through reject, such as closing the window, set Cancelou to true.
 */
#include "core/dialogs/FrmPeriodo.h"

#include "core/base/DM1.h"
#include "core/base/Funcoes.h"
#include "core/ui/DialogoPadrao.h"
#include "core/ui/KeyNavigation.h"
#include "core/ui/SeletorData.h"
#include "core/ui/UiService.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmPeriodo::TFrmPeriodo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmPeriodo"));
    setWindowTitle(QStringLiteral("Período"));
    DataIni = new SeletorData(this);
    DataIni->setObjectName(QStringLiteral("DataIni"));
    DataFim = new SeletorData(this);
    DataFim->setObjectName(QStringLiteral("DataFim"));
    Button1 = DialogoPadrao::botao(this, QStringLiteral("Button1"), QStringLiteral("Confirma"));
    Button2 = DialogoPadrao::botao(this, QStringLiteral("Button2"), QStringLiteral("Cancela"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Período inicial:"), this));
    layout->addWidget(DataIni);
    layout->addWidget(new QLabel(QStringLiteral("Período final:"), this));
    layout->addWidget(DataFim);
    layout->addLayout(DialogoPadrao::rodape({Button1, Button2}));
    // Fixed size: the dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, &TFrmPeriodo::confirma);
    connect(Button2, &QPushButton::clicked, this, &TFrmPeriodo::reject);
    KeyNavigation::install(this);
}

void TFrmPeriodo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs after the base class on every show, so the start date has the focus each time and not
    // only the first.
    DataIni->setFocus();
}

void TFrmPeriodo::confirma() {
    if (!Funcoes::ValidaData(DataIni->text())) {
        UiService::instance().informacao(QStringLiteral("Data inicial inválida!"));
        DataIni->setFocus();
        return;
    }
    if (!Funcoes::ValidaData(DataFim->text())) {
        UiService::instance().informacao(QStringLiteral("Data final inválida!"));
        DataFim->setFocus();
        return;
    }
    // Set to false only once both dates have passed the check.
    DM1::Cancelou = false;
    accept();
}

void TFrmPeriodo::reject() {
    DM1::Cancelou = true;
    QDialog::reject();
}
