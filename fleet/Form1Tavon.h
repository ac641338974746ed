#pragma once

#include "core/app/Form1.h"

// The main window of Tavon: its tool buttons and menus on the shared main window.
class TForm1Tavon : public TForm1 {
    Q_OBJECT

public:
    explicit TForm1Tavon(QWidget* parent = nullptr);

    // "Tipos de combustível", after its access check: a warning, then the fuel types.
    static void iposdecombustvel1Click();
};
