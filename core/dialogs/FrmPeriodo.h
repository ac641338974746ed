#pragma once

#include <QDialog>

class SeletorData;
class QPushButton;

// Asks for a period. The caller presets DataIni and DataFim, sets DM1::Cancelou, shows the window
// modally and, when Cancelou came back false, reads both. A start after the end is accepted.
class TFrmPeriodo : public QDialog {
    Q_OBJECT

public:
    explicit TFrmPeriodo(QWidget* parent = nullptr);

    SeletorData* DataIni;
    SeletorData* DataFim;
    QPushButton* Button1; // Confirma
    QPushButton* Button2; // Cancela

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void confirma();
};
