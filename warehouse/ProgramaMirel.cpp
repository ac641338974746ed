/*
 * Describes the warehouse program to the shared start-up code: a Programa value with its module
 * name, title, flags and three callbacks. registraJanelas ties each window name to the type or
 * helper that builds it. Other code opens windows by these names, for example the item line window
 * checks "FrmItens" before allowing a quick add. The callbacks are only stored here, and the code
 * that receives the Programa decides when to run them.
 */
#include "warehouse/ProgramaMirel.h"

#include "core/app/EntradaPacotes.h"
#include "core/app/FrmCadUsuario.h"
#include "core/app/FrmSenha.h"
#include "core/app/FrmSetup.h"
#include "core/app/FrmUsuarios.h"
#include "core/app/JanelasManutencao.h"
#include "core/base/Programa.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/dialogs/JanelasComuns.h"
#include "core/ui/WindowRegistry.h"
#include "registries/FrmCadCargo.h"
#include "registries/FrmCadContaFornecedor.h"
#include "registries/FrmCadContaFuncionario.h"
#include "registries/FrmCadCoringa.h"
#include "registries/FrmCadDepartamento.h"
#include "registries/FrmCadFornecedor.h"
#include "registries/FrmCadFuncionario.h"
#include "registries/FrmCadInstituicao.h"
#include "registries/FrmCadItem.h"
#include "registries/FrmCargos.h"
#include "registries/FrmCoringa.h"
#include "registries/FrmDepartamentos.h"
#include "registries/FrmFornecedores.h"
#include "registries/FrmFuncionarios.h"
#include "registries/FrmInstituicoes.h"
#include "registries/FrmItens.h"
#include "reports/builder/FrmRelatorios.h"
#include "reports/builder/ServicosRelatorios.h"
#include "reports/designer/JanelasRelatorios.h"
#include "transfer/JanelasExportacao.h"
#include "transfer/JanelasImportacao.h"
#include "warehouse/Form1Mirel.h"
#include "warehouse/FrmAlmoxarifados.h"
#include "warehouse/FrmCadAlmoxarifado.h"
#include "warehouse/FrmCadCompra.h"
#include "warehouse/FrmCadItemCompra.h"
#include "warehouse/FrmCadItemNotaEntrada.h"
#include "warehouse/FrmCadItemNotaSaida.h"
#include "warehouse/FrmCadItemRequisicao.h"
#include "warehouse/FrmCadNotaEntrada.h"
#include "warehouse/FrmCadNotaSaida.h"
#include "warehouse/FrmCadRequisicao.h"
#include "warehouse/FrmCompras.h"
#include "warehouse/FrmNotasEntrada.h"
#include "warehouse/FrmNotasSaida.h"
#include "warehouse/FrmRequisicoes.h"

namespace {

// The windows of the program in the order start-up creates them: "FrmEvolucao", "Form1", then the form
// list. Each window joins here, in its place, when it is built.
void registraJanelas(WindowRegistry& janelas) {
    // JanelasComuns registers one shared window per call, chosen by the name given.
    JanelasComuns::registra(QStringLiteral("FrmEvolucao"), janelas);
    // "Form1" is this program's main window type.
    janelas.registra<TForm1Mirel>(QStringLiteral("Form1"));
    janelas.registra<TFrmRelatorios>(QStringLiteral("FrmRelatorios"));
    JanelasComuns::registra(QStringLiteral("FrmPeriodo"), janelas);
    JanelasComuns::registra(QStringLiteral("FrmData"), janelas);
    JanelasComuns::registra(QStringLiteral("FrmLoc"), janelas);
    // JanelasManutencao registers its own set of windows in one call, at this point in the order.
    JanelasManutencao::registra(janelas);
    janelas.registra<TFrmSetup>(QStringLiteral("FrmSetup"));
    JanelasComuns::registra(QStringLiteral("FrmExibeDados"), janelas);
    // List windows and their edit windows are registered as pairs under the names they are opened
    // by.
    janelas.registra<TFrmCadCargo>(QStringLiteral("FrmCadCargo"));
    janelas.registra<TFrmCargos>(QStringLiteral("FrmCargos"));
    janelas.registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
    janelas.registra<TFrmInstituicoes>(QStringLiteral("FrmInstituicoes"));
    janelas.registra<TFrmCadInstituicao>(QStringLiteral("FrmCadInstituicao"));
    janelas.registra<TFrmFuncionarios>(QStringLiteral("FrmFuncionarios"));
    janelas.registra<TFrmCadFuncionario>(QStringLiteral("FrmCadFuncionario"));
    janelas.registra<TFrmFornecedores>(QStringLiteral("FrmFornecedores"));
    janelas.registra<TFrmCadFornecedor>(QStringLiteral("FrmCadFornecedor"));
    janelas.registra<TFrmSenha>(QStringLiteral("FrmSenha"));
    JanelasComuns::registra(QStringLiteral("FrmSobre"), janelas);
    JanelasComuns::registra(QStringLiteral("FrmLocReg"), janelas);
    janelas.registra<TFrmAlmoxarifados>(QStringLiteral("FrmAlmoxarifados"));
    janelas.registra<TFrmCadAlmoxarifado>(QStringLiteral("FrmCadAlmoxarifado"));
    // The requisition list, its edit window and its line window; the purchase-order and note
    // groups follow.
    janelas.registra<TFrmRequisicoes>(QStringLiteral("FrmRequisicoes"));
    janelas.registra<TFrmCadRequisicao>(QStringLiteral("FrmCadRequisicao"));
    janelas.registra<TFrmCadItemRequisicao>(QStringLiteral("FrmCadItemRequisicao"));
    janelas.registra<TFrmCompras>(QStringLiteral("FrmCompras"));
    janelas.registra<TFrmCadCompra>(QStringLiteral("FrmCadCompra"));
    janelas.registra<TFrmCadItemCompra>(QStringLiteral("FrmCadItemCompra"));
    janelas.registra<TFrmNotasEntrada>(QStringLiteral("FrmNotasEntrada"));
    janelas.registra<TFrmCadNotaEntrada>(QStringLiteral("FrmCadNotaEntrada"));
    janelas.registra<TFrmCadItemNotaEntrada>(QStringLiteral("FrmCadItemNotaEntrada"));
    janelas.registra<TFrmNotasSaida>(QStringLiteral("FrmNotasSaida"));
    janelas.registra<TFrmCadNotaSaida>(QStringLiteral("FrmCadNotaSaida"));
    janelas.registra<TFrmCadItemNotaSaida>(QStringLiteral("FrmCadItemNotaSaida"));
    // "FrmItens" is the name the item line window looks up before it enables quick add.
    janelas.registra<TFrmItens>(QStringLiteral("FrmItens"));
    janelas.registra<TFrmCadItem>(QStringLiteral("FrmCadItem"));
    janelas.registra<TFrmCadCoringa>(QStringLiteral("FrmCadCoringa"));
    janelas.registra<TFrmCoringa>(QStringLiteral("FrmCoringa"));
    janelas.registra<TFrmCadDepartamento>(QStringLiteral("FrmCadDepartamento"));
    janelas.registra<TFrmDepartamentos>(QStringLiteral("FrmDepartamentos"));
    janelas.registra<TFrmCadContaFornecedor>(QStringLiteral("FrmCadContaFornecedor"));
    janelas.registra<TFrmCadContaFuncionario>(QStringLiteral("FrmCadContaFuncionario"));
    janelas.registra<TFrmUsuarios>(QStringLiteral("FrmUsuarios"));
    janelas.registra<TFrmCadUsuario>(QStringLiteral("FrmCadUsuario"));
    // The export, import and report-designer windows register themselves as groups, after every
    // single window.
    JanelasExportacao::registra(janelas);
    JanelasImportacao::registra(janelas);
    JanelasRelatorios::registra(janelas);
}

} // namespace

// Returns the description by value, and nothing runs while it is built.
Programa ProgramaMirel() {
    Programa mirel;
    mirel.modulo = QStringLiteral("MIREL");
    mirel.titulo = QStringLiteral("MIREL - Controle de Almoxarifado");
    // 60 is passed to the start-up code as is.
    mirel.maximoBarra = 60;
    // The three switches are turned on here; every member not set keeps Programa's own default.
    mirel.exibeErros = true;
    mirel.leAlteraValorSaida = true;
    mirel.leGeraContaPagar = true;
    // Function pointers only: the report services, the windows and the package input are run by
    // whoever starts the program.
    mirel.registraServicos = ServicosRelatorios::registra;
    mirel.registraJanelas = registraJanelas;
    mirel.processaPacotes = EntradaPacotes::ProcessaPacotes;
    return mirel;
}
