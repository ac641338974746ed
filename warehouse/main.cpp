// Mirel: the warehouse program.

#include "core/FrmCadUsuario.h"
#include "core/FrmConfirmaSenha.h"
#include "core/FrmUsuarios.h"
#include "core/Inicializacao.h"
#include "core/Programa.h"
#include "core/WindowRegistry.h"
#include "registries/FrmCadInstituicao.h"
#include "registries/FrmInstituicoes.h"

namespace {

// The windows of the program in the order start-up creates them: "FrmEvolucao", "Form1", then the form
// list. Each window joins here, in its place, when it is built.
void registraJanelas(WindowRegistry& janelas) {
    janelas.registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
    janelas.registra<TFrmInstituicoes>(QStringLiteral("FrmInstituicoes"));
    janelas.registra<TFrmCadInstituicao>(QStringLiteral("FrmCadInstituicao"));
    janelas.registra<TFrmUsuarios>(QStringLiteral("FrmUsuarios"));
    janelas.registra<TFrmCadUsuario>(QStringLiteral("FrmCadUsuario"));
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
