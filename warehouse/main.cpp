// Mirel: the warehouse program.

#include "core/FrmSetup.h"
#include "core/Inicializacao.h"
#include "core/Programa.h"
#include "core/WindowRegistry.h"

namespace {

// The windows of the program in the order start-up creates them: "FrmEvolucao", "Form1", then the form
// list. Each window joins here, in its place, when it is built.
void registraJanelas(WindowRegistry& janelas) {
    // After FrmBackupRestaura.
    janelas.registra<TFrmSetup>(QStringLiteral("FrmSetup"));
}

} // namespace

int main(int argc, char** argv) {
    Programa mirel;
    mirel.modulo = QStringLiteral("MIREL");
    mirel.titulo = QStringLiteral("MIREL - Controle de Almoxarifado");
    mirel.maximoBarra = 60;
    mirel.exibeErros = true;
    mirel.leAlteraValorSaida = true;
    mirel.leGeraContaPagar = true;
    mirel.registraJanelas = registraJanelas;
    return Inicializacao::executa(argc, argv, mirel);
}
