// Tavon: the fleet program.

#include "core/ProgramStub.h"

int main(int argc, char** argv) {
    return ProgramStub::run(argc, argv, QStringLiteral("TAVON"));
}
