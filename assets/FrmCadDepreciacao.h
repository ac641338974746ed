#pragma once

#include "core/windows/EditWindow.h"

// One depreciation entry of an asset, by hand: its date, reference month ("mm/yyyy"), value and
// description. The caller opens the editor on the entry (a new one with its asset, today and this
// month), sets Cancelou and shows the window; Cancelou false afterwards means the entry was saved.
class TFrmCadDepreciacao : public EditWindow {
    Q_OBJECT

public:
    explicit TFrmCadDepreciacao(QWidget* parent = nullptr);

    QLineEdit* DBEdit1; // data
    QLineEdit* DBEdit2; // referencia
    QLineEdit* DBEdit3; // valor
    QLineEdit* DBEdit4; // descricao

protected:
    bool validate() override;
    QString auditText() const override;
    void prepare() override;

private:
    bool referenciaAceita();
    bool depoisDaAquisicao();
    bool automaticaUnica();
};
