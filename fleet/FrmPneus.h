#pragma once

#include "core/windows/ListWindow.h"

// The tyres of the current institution, with the status, place, retreads and markings the database
// derives from their events; "Históricos [F4]" opens the events of the current tyre.
class TFrmPneus : public ListWindow {
    Q_OBJECT

public:
    explicit TFrmPneus(QWidget* parent = nullptr);

    void ToolButton6Click();

    QToolButton* ToolButton6;

protected:
    Query query() const override;
    void newRowDefaults() override;
};
