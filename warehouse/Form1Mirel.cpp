#include "warehouse/Form1Mirel.h"

TForm1Mirel::TForm1Mirel(QWidget* parent) : TForm1(parent) {
    menusComuns();
}
