#pragma once

#include "core/ui/DelegateValor.h"

// Shows a grid column of money with the places the program's settings give ("12,50"), whatever places
// the column keeps (a unit value kept with four). The value is rounded as the database rounds.
class DelegateMoeda : public DelegateValor {
    Q_OBJECT

public:
    DelegateMoeda(int casas, QObject* parent);
    void setCasas(int casas) { casas_ = casas; }
    // The text shown for the cell.
    QString texto(const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    int casas_;
};
