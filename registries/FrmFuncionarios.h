#pragma once

#include "core/windows/ListWindow.h"

// The employees of the current institution. Its New is also the quick add of the windows that pick an
// employee (a department's responsible, a requester, a driver...).
class TFrmFuncionarios : public ListWindow {
    Q_OBJECT

public:
    explicit TFrmFuncionarios(QWidget* parent = nullptr);

protected:
    // The fleet program presents the employees as its drivers, under its own caption.
    TFrmFuncionarios(const QString& caption, QWidget* parent);

    Query query() const override;
    void newRowDefaults() override;
};
