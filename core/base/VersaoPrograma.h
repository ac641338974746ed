#pragma once

#include <QString>

// The program's version as one number that orders versions correctly, stored in the settings row
// beside the program file. Each part has fixed digits, a.b.c.d giving a*1000000 + b*10000 + c*100 + d,
// so 2.0.10.0 (2001000) stays below 2.1.0.0 (2010000). Joining the digits instead would put 2.0.10.0
// (20100) above 2.1.0.0 (2100).
namespace VersaoPrograma {

// The number of a version text such as "Versão : 2.0.1.9" (the text up to the numbers is ignored; one to
// four parts, the missing ones 0). 0 when there is no version, or a part is out of range (b, c and d at
// most 99, a at most 2146, so that the number fits an INTEGER column).
int numero(const QString& versao);

} // namespace VersaoPrograma
