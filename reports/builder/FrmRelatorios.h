#pragma once

#include <QWidget>

class QMenu;

// The reports' own window, never shown: while it exists, every list window fills its "Relatórios" menu
// from the report tables when it shows, and the fixed reports (a picture's print) are found by title.
class TFrmRelatorios : public QWidget {
    Q_OBJECT

public:
    explicit TFrmRelatorios(QWidget* parent = nullptr);
    ~TFrmRelatorios() override;

    // The main window's "Relatórios" menu, filled once the program is connected.
    static void carregaMenuPrincipal(QMenu& menu);
    // The id of the running program's report of that title; 0 when it has none.
    static qint64 idRelatorioFixo(const QString& titulo);
    // Previews the running program's report of that title; false when it has none.
    static bool geraRelatorioFixo(const QString& titulo);
};
