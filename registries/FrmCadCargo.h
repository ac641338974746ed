#pragma once

#include "core/windows/EditWindow.h"

class QLineEdit;
class QToolButton;

// One position of the current institution. Its salary level is shown, not chosen here.
class TFrmCadCargo : public EditWindow {
    Q_OBJECT

public:
    explicit TFrmCadCargo(QWidget* parent = nullptr);

protected:
    bool validate() override;
    void setFixedColumns() override;
    QString auditText() const override;
    void prepare() override;

private:
    QLineEdit* DBEdit1; // descricao
    QLineEdit* Edit1;   // the salary level
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
};
