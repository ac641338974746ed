#pragma once

#include "core/windows/ListWindow.h"

// The positions of the current institution, with the salary level each one is linked to.
class TFrmCargos : public ListWindow {
    Q_OBJECT

public:
    explicit TFrmCargos(QWidget* parent = nullptr);

protected:
    Query query() const override;
    // The positions keep their order by name: no type-to-locate box.
    void typeToLocate(const QString& text) override { Q_UNUSED(text); }
};
