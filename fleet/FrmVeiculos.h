#pragma once

#include "core/windows/ListWindow.h"

class QAbstractItemDelegate;

// The active vehicles and equipment of the current institution. "Histórico [F4]" and "Agenda [F5]" run
// the main window's commands, with the main menu's access levels; the entries window they open starts
// on the vehicle last chosen there, and on this list's row while none was chosen there.
class TFrmVeiculos : public ListWindow {
    Q_OBJECT

public:
    explicit TFrmVeiculos(QWidget* parent = nullptr);

    void ToolButton4Click();
    void ToolButton7Click();

    QToolButton* ToolButton4;
    QToolButton* ToolButton7;

protected:
    Query query() const override;
    void open() override;
    void newRowDefaults() override;

private:
    void abreEntradas(const QString& comando);

    QAbstractItemDelegate* direita_;
};
