// Varudevuvu: the fixed-asset register.

#include "assets/ProgramaVarudevuvu.h"
#include "core/app/Inicializacao.h"

int main(int argc, char** argv) {
    return Inicializacao::executa(argc, argv, ProgramaVarudevuvu());
}
