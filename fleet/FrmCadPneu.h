#pragma once

#include "core/windows/EditWindow.h"

class CompletaTexto;
class QComboBox;

// A tyre: its code, unique within the institution, brand, model, acquisition and the kind of marking it
// is measured in. Its status and place come from its events, never from here.
class TFrmCadPneu : public EditWindow {
    Q_OBJECT

public:
    explicit TFrmCadPneu(QWidget* parent = nullptr);

    CompletaTexto& completaMarca() const { return *completaMarca_; }

    QLineEdit* DBEdit1;   // codigo
    QLineEdit* DBEdit4;   // aquisicao
    QLineEdit* DBEdit2;   // marca
    QLineEdit* DBEdit3;   // modelo
    QLineEdit* DBEdit5;   // valor
    QComboBox* ComboBox1; // marking type: blank, "Km", "Horas"

protected:
    bool validate() override;
    QString auditText() const override { return {}; }
    void prepare() override;

private:
    CompletaTexto* completaMarca_;
};
