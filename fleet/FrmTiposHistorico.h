#pragma once

#include "core/windows/ListWindow.h"

class DelegateSimNao;
class QMenu;

// The active history types of the current institution, their flags shown as "Sim" or "Não". Types the
// system created are changed and deleted only after a warning. No key deletes: F3 does nothing here.
class TFrmTiposHistorico : public ListWindow {
    Q_OBJECT

public:
    explicit TFrmTiposHistorico(QWidget* parent = nullptr);

    void ToolButton2Click() override;
    void ToolButton3Click() override;

    QMenu* PopupMenu1;

protected:
    Query query() const override;
    void open() override;
    void newRowDefaults() override;

private:
    // The current type was created by the system.
    bool sistema() const;
    // The access to the button and a current row; for a type of the system, the user's yes to the
    // warning about the change ("alteração", "exclusão").
    bool podeMudar(const QString& button, const QString& mudanca) const;

    DelegateSimNao* simNao_;
};
