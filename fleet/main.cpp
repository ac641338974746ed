// Tavon: the vehicle fleet program.

#include "core/app/Inicializacao.h"
#include "fleet/ProgramaTavon.h"

int main(int argc, char** argv) {
    return Inicializacao::executa(argc, argv, ProgramaTavon());
}
