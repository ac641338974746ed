#pragma once

#include "core/windows/ListWindow.h"

class QStyledItemDelegate;

// The asset-history types, shared by every institution: their flags as "Sim" or "Não" and the status
// their entries give an asset. A type is deleted outright, after the password and the question; one that
// entries use stays, and the user is told why.
class TFrmTipoHistoricoVarudevuvu : public ListWindow {
    Q_OBJECT

public:
    explicit TFrmTipoHistoricoVarudevuvu(QWidget* parent = nullptr);

protected:
    Query query() const override;
    void open() override;
    void newRowDefaults() override;

private:
    QStyledItemDelegate* simNao_;
    QStyledItemDelegate* status_;
};
