// Varudevuvu: the fixed-asset register.

#include "core/ProgramStub.h"

int main(int argc, char** argv) {
    return ProgramStub::run(argc, argv, QStringLiteral("VARUDEVUVU"));
}
