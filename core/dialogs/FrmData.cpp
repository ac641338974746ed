/*
 * A single-date prompt that reports the outcome in DM1::Cancelou: confirma clears it only for a
 * date that Funcoes::ValidaData accepts, and every way of rejecting sets it.
 */
#include "core/dialogs/FrmData.h"

#include "core/base/DM1.h"
#include "core/base/Funcoes.h"
#include "core/ui/DialogoPadrao.h"
#include "core/ui/KeyNavigation.h"
#include "core/ui/SeletorData.h"
#include "core/ui/UiService.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmData::TFrmData(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmData"));
    setWindowTitle(QStringLiteral("Data"));
    DataIni = new SeletorData(this);
    DataIni->setObjectName(QStringLiteral("DataIni"));
    Button1 = DialogoPadrao::botao(this, QStringLiteral("Button1"), QStringLiteral("Confirma"));
    Button2 = DialogoPadrao::botao(this, QStringLiteral("Button2"), QStringLiteral("Cancela"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DialogoPadrao::cabecalho(this, QStringLiteral("Informe a data...")));
    layout->addWidget(new QLabel(QStringLiteral("Data:"), this));
    layout->addWidget(DataIni);
    layout->addLayout(DialogoPadrao::rodape({Button1, Button2}));
    // The window takes the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, &TFrmData::confirma);
    connect(Button2, &QPushButton::clicked, this, &TFrmData::reject);
    KeyNavigation::install(this);
}

void TFrmData::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    DataIni->setFocus();
}

// An invalid date keeps the window open with the focus back on the field, and Cancelou stays as
// the caller set it.
void TFrmData::confirma() {
    if (!Funcoes::ValidaData(DataIni->text())) {
        UiService::instance().informacao(QStringLiteral("Data inválida!"));
        DataIni->setFocus();
        return;
    }
    DM1::Cancelou = false;
    accept();
}

// Cancela, Esc and closing the window all come here, so each of them reports a cancel.
void TFrmData::reject() {
    DM1::Cancelou = true;
    QDialog::reject();
}
