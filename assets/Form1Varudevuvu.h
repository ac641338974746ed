#pragma once

#include "core/app/Form1.h"

// The main window of Varudevuvu: its tool buttons and menus on the shared main window.
class TForm1Varudevuvu : public TForm1 {
    Q_OBJECT

public:
    explicit TForm1Varudevuvu(QWidget* parent = nullptr);
};
