#pragma once

#include "warehouse/ItemDocumentoWindow.h"

// One line of an outgoing note, posted at once through the stock posting: the item, its quantity and,
// when the settings let the value of an outgoing item change, its unit value (otherwise the item's
// average). The stock is tested first for a friendly message; the database decides.
class TFrmCadItemNotaSaida : public ItemDocumentoWindow {
    Q_OBJECT

public:
    explicit TFrmCadItemNotaSaida(QWidget* parent = nullptr);

    void Button1Click() override;

protected:
    void prepare() override;
    // The items of the note's stockroom with their stock, and every service.
    std::optional<qint64> pickItem(const QString& typed) override;

private:
    bool posta();
    void avisaEstoqueMinimo(qint64 almoxarifado, qint64 item);
};
