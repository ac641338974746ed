// Mirel: the warehouse program.

#include "core/app/Inicializacao.h"
#include "warehouse/ProgramaMirel.h"

int main(int argc, char** argv) {
    return Inicializacao::executa(argc, argv, ProgramaMirel());
}
