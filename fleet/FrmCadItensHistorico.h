#pragma once

#include "warehouse/FrmCadItemNotaSaida.h"

// One stock item of a vehicle entry, a line of the entry's outgoing note: a part or lubricant leaves
// its stockroom at the average value (the database decides it), a service at the value typed. The
// first stock item gives the note its stockroom, written with the line. A new line of an item the note
// already has replaces that line, once the user said so: it may take the stock and that line's quantity.
class TFrmCadItensHistorico : public TFrmCadItemNotaSaida {
    Q_OBJECT

public:
    explicit TFrmCadItensHistorico(QWidget* parent = nullptr);

protected:
    void prepare() override;
    // The items with stock of the note's stockroom (of every stockroom while the note has none) and
    // every service, each row keyed by its stockroom and item.
    std::optional<qint64> pickItem(const QString& typed) override;
    qint64 almoxarifadoSaida() const override;
    std::optional<Decimal> valorSaida() override;
    void antesDaSaida(LockingTransaction& transacao) override;

private:
    qint64 almoxarifadoNota() const;
    void defineServico(bool servico);

    qint64 almoxarifadoItem_ = 0; // the chosen item's stockroom; 0 for a service
    bool servico_ = false;
};
