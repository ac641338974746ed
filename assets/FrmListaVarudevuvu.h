#pragma once

#include "core/windows/ListWindow.h"

// The assets of the current institution, deleted ones included with their status: new, change,
// delete (status 0, the password first), and the history of the current asset.
class TFrmListaVarudevuvu : public ListWindow {
    Q_OBJECT

public:
    explicit TFrmListaVarudevuvu(QWidget* parent = nullptr);

    void ToolButton1Click() override;
    void ToolButton2Click() override;
    void ToolButton3Click() override;
    // "Histórico [F4]": the main window's history command, for the current asset.
    void ToolButton6Click();

    QToolButton* ToolButton6;

protected:
    Query query() const override;
    void newRowDefaults() override;

private:
    // The edit window closed: the current asset is the list's row again.
    void voltaALinha();
};
