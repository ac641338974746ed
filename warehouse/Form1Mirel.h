#pragma once

#include "core/app/Form1.h"

// The main window of Mirel: its tool buttons and menus on the shared main window.
class TForm1Mirel : public TForm1 {
    Q_OBJECT

public:
    explicit TForm1Mirel(QWidget* parent = nullptr);
};
