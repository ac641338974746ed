#pragma once

#include "core/windows/ListWindow.h"

// The departments of the current institution. Its New is also the quick add of the windows that pick
// a department (stockrooms, requisitions, purchase orders, vehicles, assets).
class TFrmDepartamentos : public ListWindow {
    Q_OBJECT

public:
    explicit TFrmDepartamentos(QWidget* parent = nullptr);

protected:
    Query query() const override;
    void newRowDefaults() override;
    void showEvent(QShowEvent* event) override;
};
