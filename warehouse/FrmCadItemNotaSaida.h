#pragma once

#include "core/base/Decimal.h"
#include "warehouse/ItemDocumentoWindow.h"

class LockingTransaction;

// One line of an outgoing note, posted at once through the stock posting: the item, its quantity and,
// when the settings let the value of an outgoing item change, its unit value (otherwise the item's
// average). The stock is tested first for a friendly message; the database decides.
class TFrmCadItemNotaSaida : public ItemDocumentoWindow {
    Q_OBJECT

public:
    explicit TFrmCadItemNotaSaida(QWidget* parent = nullptr);

    void Button1Click() override;
    // The texts of an outgoing line.
    static Texts textosSaida();

protected:
    // For the windows of other outgoing notes built on this one (the vehicle entries').
    TFrmCadItemNotaSaida(const QString& name, const QString& caption, const Texts& texts, QWidget* parent);

    void prepare() override;
    // The items of the note's stockroom with their stock, and every service.
    std::optional<qint64> pickItem(const QString& typed) override;
    // The stockroom the item leaves from: the note's.
    virtual qint64 almoxarifadoSaida() const;
    // The unit value posted: -1 (the item's average) unless the settings let it be typed; nothing when
    // the typed value was refused.
    virtual std::optional<Decimal> valorSaida();
    // What the line may take of the item: the stock plus the note's own line of the item, which the
    // posting replaces; nothing for a service. `anterior` is the line's item as it opened (0: a new line).
    virtual std::optional<Decimal> disponivel(qint64 nota, qint64 almoxarifado, qint64 item,
                                              qint64 anterior) const;
    // Written in the posting's transaction, before the line.
    virtual void antesDaSaida(LockingTransaction& transacao) { Q_UNUSED(transacao); }
    // Checks the stock and posts the line; false when refused (the window stays open).
    bool posta();

private:
    void avisaEstoqueMinimo(qint64 almoxarifado, qint64 item);
};
