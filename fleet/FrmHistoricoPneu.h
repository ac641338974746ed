#pragma once

#include "core/windows/ListWindow.h"

// The events of one tyre, the latest first. Each event saved or deleted changes what the database
// derives for the tyre, so the window that opened this one is told.
class TFrmHistoricoPneu : public ListWindow {
    Q_OBJECT

public:
    explicit TFrmHistoricoPneu(QWidget* parent = nullptr);

    // Shows the events of the tyre modally; pneuMudou runs after each change.
    void mostra(qint64 idPneu, std::function<void()> pneuMudou = {});
    qint64 idPneu() const { return idPneu_; }

    void ToolButton1Click() override;
    void ToolButton2Click() override;

protected:
    Query query() const override;
    void newRowDefaults() override;
    void removed(qint64 id) override;

private:
    void pneuMudou() const;

    qint64 idPneu_ = 0;
    std::function<void()> pneuMudou_;
};
