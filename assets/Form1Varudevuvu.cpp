#include "assets/Form1Varudevuvu.h"

TForm1Varudevuvu::TForm1Varudevuvu(QWidget* parent) : TForm1(parent) {
    menusComuns();
}
