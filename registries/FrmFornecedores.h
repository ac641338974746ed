#pragma once

#include "core/windows/ListWindow.h"
#include "registries/PerfilFornecedor.h"

// The suppliers, shared by every institution. Its New is also the quick add of the windows that pick a
// supplier; they read the new supplier's id and company name from the edit window's editor.
class TFrmFornecedores : public ListWindow {
    Q_OBJECT

public:
    explicit TFrmFornecedores(QWidget* parent = nullptr);

protected:
    // The list of another registry kept as the suppliers are (the fleet program's customers).
    TFrmFornecedores(const PerfilFornecedor& perfil, QWidget* parent);

    Query query() const override;
    void newRowDefaults() override;

private:
    PerfilFornecedor perfil_;
};
