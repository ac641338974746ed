#pragma once

#include "core/windows/ListWindow.h"

// The item catalogue: consumables, durable goods and services, shared by every institution. Its New is
// also the quick add of the windows that pick items; they read the new item's id, description and unit
// from the edit window's editor.
class TFrmItens : public ListWindow {
    Q_OBJECT

public:
    explicit TFrmItens(QWidget* parent = nullptr);
    // The type a new item starts with (0 "Material de consumo"); a window that can use only one type
    // sets it around its quick add.
    void setTipoNovo(int tipo) { tipoNovo_ = tipo; }

protected:
    Query query() const override;
    void newRowDefaults() override;

private:
    int tipoNovo_ = 0;
};
