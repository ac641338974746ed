#pragma once

#include <QString>

// The programs' entry until their start-up sequence lands: connects to the database beside the
// program folder and says whether it is reachable. With --check it prints instead of showing a window.
namespace ProgramStub {
int run(int argc, char** argv, const QString& modulo);
} // namespace ProgramStub
