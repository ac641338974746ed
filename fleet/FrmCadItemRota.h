#pragma once

#include "warehouse/LinhaDocumentoWindow.h"

// One stop of a route: its name, unique within the route, and its distance in kilometres from the
// previous stop. A new stop goes to the end of the itinerary. Cancela stores nothing.
class TFrmCadItemRota : public LinhaDocumentoWindow {
    Q_OBJECT

public:
    explicit TFrmCadItemRota(QWidget* parent = nullptr);

    QLineEdit* DBEdit1; // descricao
    QLineEdit* DBEdit2; // distancia

protected:
    bool validate() override;
    void setFixedColumns() override;
    QString auditText() const override;
    void prepare() override;
};
