#pragma once

#include <QWidget>

class QMenu;

// The reports' own window, never shown. The menus and the fixed reports do not wait for it: the report
// builder's services are registered when the program starts (ServicosRelatorios).
class TFrmRelatorios : public QWidget {
    Q_OBJECT

public:
    explicit TFrmRelatorios(QWidget* parent = nullptr);

    // The main window's "Relatórios" menu, filled once the program is connected.
    static void carregaMenuPrincipal(QMenu& menu);
    // The id of the running program's report of that title; 0 when it has none.
    static qint64 idRelatorioFixo(const QString& titulo);
    // Previews the running program's report of that title; false when it has none.
    static bool geraRelatorioFixo(const QString& titulo);
};
