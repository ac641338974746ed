#pragma once

#include <QDialog>

class SeletorData;
class QPushButton;

// Asks for one date. The caller presets DataIni, sets DM1::Cancelou, shows the window modally and,
// when Cancelou came back false, reads DataIni.
class TFrmData : public QDialog {
    Q_OBJECT

public:
    explicit TFrmData(QWidget* parent = nullptr);

    SeletorData* DataIni;
    QPushButton* Button1; // Confirma
    QPushButton* Button2; // Cancela

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void confirma();
};
