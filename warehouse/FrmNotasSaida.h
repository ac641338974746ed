#pragma once

#include "core/windows/ListWindow.h"

class QDateEdit;
class QMenu;

// The outgoing notes of the current institution from a start date: new issues, adjustments and
// transfers, change, delete, closing and reopening, and finding any note of the institution. The start
// date is remembered as a number of days back from today.
class TFrmNotasSaida : public ListWindow {
    Q_OBJECT

public:
    explicit TFrmNotasSaida(QWidget* parent = nullptr);

    // New issue, from the button, F1, "Novo" and "Nota de saída".
    void ToolButton1Click() override;
    void NovaNotaAjuste();
    void NovaTransferencia();
    // Closes the current open note or reopens the current closed one.
    void ToolButton6Click();
    void ToolButton7Click();

    QDateEdit* dataIni() const { return DataIni; }

protected:
    Query query() const override;
    void newRowDefaults() override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void nova(int tipo, const QString& controle);

    QToolButton* ToolButton6;
    QToolButton* ToolButton7;
    QMenu* PopupMenu1;
    QAction* Notadesaidaparaajustedeestoque1;
    QAction* Notadesaida1;
    QAction* ransfernciadeestoqueentrealmoxarifados1;
    QDateEdit* DataIni;
    int tipoNovo_ = 1;
};
