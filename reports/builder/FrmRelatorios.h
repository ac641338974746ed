#pragma once

#include <QWidget>

class QMenu;

// The reports' own window, never shown: while it exists, every list window fills its "Relatórios" menu
// from the report tables when it shows.
class TFrmRelatorios : public QWidget {
    Q_OBJECT

public:
    explicit TFrmRelatorios(QWidget* parent = nullptr);
    ~TFrmRelatorios() override;

    // The main window's "Relatórios" menu, filled once the program is connected.
    static void carregaMenuPrincipal(QMenu& menu);
};
