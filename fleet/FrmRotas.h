#pragma once

#include "core/windows/ListWindow.h"

// The active routes of the current institution, with their total distance. The routes keep their order
// by name: no type-to-locate box and no sorting by title.
class TFrmRotas : public ListWindow {
    Q_OBJECT

public:
    explicit TFrmRotas(QWidget* parent = nullptr);

protected:
    Query query() const override;
    void newRowDefaults() override;
    void typeToLocate(const QString& text) override { Q_UNUSED(text); }
};
