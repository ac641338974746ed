#pragma once

#include "warehouse/ItemDocumentoWindow.h"

// One line of an incoming note: the item, its quantity and unit value, batch, expiry and location in
// the stockroom. The stock it brings in is the database's work.
class TFrmCadItemNotaEntrada : public ItemDocumentoWindow {
    Q_OBJECT

public:
    explicit TFrmCadItemNotaEntrada(QWidget* parent = nullptr);

    // A change the database refuses (stock of the line already issued) is shown and the window stays.
    void Button1Click() override;

    QLineEdit* DBEdit3; // validade
    QLineEdit* DBEdit4; // lote
    QLineEdit* DBEdit5; // localizacao

protected:
    bool validate() override;

private:
    // The item's usual location: where its latest entry with one put it, else the item's own.
    void propoeLocalizacao();
    bool checkExpiry();
    bool checkRepeatedEntry();
};
