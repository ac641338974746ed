#pragma once

#include "core/app/Form1.h"

// The main window of Tavon: its tool buttons and menus on the shared main window. A fleet command stays
// off until the program registers its window; each button follows its menu item.
class TForm1Tavon : public TForm1 {
    Q_OBJECT

public:
    explicit TForm1Tavon(QWidget* parent = nullptr);

    // "Tipos de combustível", after its access check: a warning, then the fuel types.
    static void iposdecombustvel1Click();

private:
    void comandosFrota(QMenu* cadastro);
    void botoesFrota();
    // A fleet command with an action of its own: on only while the window of that name is registered.
    QAction* itemFrota(QMenu* menu, const QString& nome, const QString& texto, const QString& janela,
                       std::function<void()> acao);
};
