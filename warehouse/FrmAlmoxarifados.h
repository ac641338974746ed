#pragma once

#include "core/windows/ListWindow.h"

// The stockrooms: of the current institution, or of every institution while there is none.
class TFrmAlmoxarifados : public ListWindow {
    Q_OBJECT

public:
    explicit TFrmAlmoxarifados(QWidget* parent = nullptr);

    // Delete refuses a stockroom that holds stock before asking anything.
    void ToolButton3Click() override;

    static const QString PossuiEstoque;

protected:
    Query query() const override;
};
