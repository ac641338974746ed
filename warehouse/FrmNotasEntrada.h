#pragma once

#include "core/windows/ListWindow.h"

#include <QDate>

class QDateEdit;

// The incoming notes of the current institution from a start date on: invoices, returns and stock
// adjustments made here, and the receiving side of transfers that the database makes.
class TFrmNotasEntrada : public ListWindow {
    Q_OBJECT

public:
    explicit TFrmNotasEntrada(QWidget* parent = nullptr);

    // New invoice (also the asset program's quick add of an acquisition invoice).
    void ToolButton1Click() override;
    // New stock adjustment.
    void Notaparaajustedeestoque1Click();
    // Close the current open note, or reopen the current closed one.
    void ToolButton6Click();
    // Find any note of the institution; the start date moves to its date.
    void ToolButton7Click();

    QDateEdit* DataIni;
    QToolButton* ToolButton6;
    QToolButton* ToolButton7;
    QAction* Notaparaajustedeestoque1;
    QAction* Notafiscaldeentrada1;

protected:
    Query query() const override;
    void newRowDefaults() override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    // Moves the start date without running the list twice.
    void defineInicio(const QDate& inicio);
    QString origemAtual() const;

    int tipoNovo_ = 1;
};
