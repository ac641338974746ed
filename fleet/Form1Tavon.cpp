#include "fleet/Form1Tavon.h"

TForm1Tavon::TForm1Tavon(QWidget* parent) : TForm1(parent) {
    menusComuns();
}
