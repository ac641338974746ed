#pragma once

#include "core/windows/ListWindow.h"

// The users of the running program.
class TFrmUsuarios : public ListWindow {
    Q_OBJECT

public:
    explicit TFrmUsuarios(QWidget* parent = nullptr);

protected:
    Query query() const override;
    void newRowDefaults() override;
};
