#pragma once

#include "core/windows/ListWindow.h"

// The suppliers, shared by every institution. Its New is also the quick add of the windows that pick a
// supplier; they read the new supplier's id and company name from the edit window's editor.
class TFrmFornecedores : public ListWindow {
    Q_OBJECT

public:
    explicit TFrmFornecedores(QWidget* parent = nullptr);

protected:
    Query query() const override;
    void newRowDefaults() override;
};
