/*
 * Builds the Programa description of the fleet program TAVON. It sets the module, the title,
 * maximoBarra and the date warning, and attaches the report services, the window registration, the
 * package processing and the fleet's after-login step. Only function pointers are stored.
 * registraJanelas names each window by the string other code passes to WindowRegistry's get and
 * existe, such as "Form1", "FrmCadPneu" or "FrmHistoricoPneu". Those lookups depend on these
 * entries, and some shared names are mapped to fleet classes.
 */
#include "fleet/ProgramaTavon.h"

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
#include "fleet/AlertasFrota.h"
#include "fleet/Form1Tavon.h"
#include "fleet/FrmCadCliente.h"
#include "fleet/FrmCadContaCliente.h"
#include "fleet/FrmCadFuncionarioTavon.h"
#include "fleet/FrmCadHistorico.h"
#include "fleet/FrmCadHistoricoPneu.h"
#include "fleet/FrmCadItemRota.h"
#include "fleet/FrmCadItensHistorico.h"
#include "fleet/FrmCadPneu.h"
#include "fleet/FrmCadRota.h"
#include "fleet/FrmCadTipoHistorico.h"
#include "fleet/FrmCadVeiculos.h"
#include "fleet/FrmClientes.h"
#include "fleet/FrmFuncionariosTavon.h"
#include "fleet/FrmHistorico.h"
#include "fleet/FrmHistoricoPneu.h"
#include "fleet/FrmOcorrencias.h"
#include "fleet/FrmPneus.h"
#include "fleet/FrmRotas.h"
#include "fleet/FrmTiposHistorico.h"
#include "fleet/FrmVeiculos.h"
#include "registries/FrmCadCargo.h"
#include "registries/FrmCadContaFornecedor.h"
#include "registries/FrmCadContaFuncionario.h"
#include "registries/FrmCadCoringa.h"
#include "registries/FrmCadDepartamento.h"
#include "registries/FrmCadFornecedor.h"
#include "registries/FrmCadInstituicao.h"
#include "registries/FrmCadItem.h"
#include "registries/FrmCargos.h"
#include "registries/FrmCoringa.h"
#include "registries/FrmDepartamentos.h"
#include "registries/FrmFornecedores.h"
#include "registries/FrmInstituicoes.h"
#include "registries/FrmItens.h"
#include "reports/builder/FrmRelatorios.h"
#include "reports/builder/ServicosRelatorios.h"
#include "reports/designer/JanelasRelatorios.h"
#include "transfer/JanelasExportacao.h"
#include "transfer/JanelasImportacao.h"

namespace {

// The windows of the program in the order start-up creates them: "FrmEvolucao", "Form1", the shared
// windows, then the fleet's own. Each window joins here, in its place, when it is built.
void registraJanelas(WindowRegistry& janelas) {
    // JanelasComuns::registra takes the name of one shared window. JanelasManutencao and the three
    // groups at the end each register their own set in a single call.
    JanelasComuns::registra(QStringLiteral("FrmEvolucao"), janelas);
    // comandoPrincipal in FrmVeiculos checks this "Form1" entry and triggers actions found among
    // its children.
    janelas.registra<TForm1Tavon>(QStringLiteral("Form1"));
    janelas.registra<TFrmCadCoringa>(QStringLiteral("FrmCadCoringa"));
    janelas.registra<TFrmCoringa>(QStringLiteral("FrmCoringa"));
    JanelasManutencao::registra(janelas);
    janelas.registra<TFrmCadCargo>(QStringLiteral("FrmCadCargo"));
    janelas.registra<TFrmCadContaFornecedor>(QStringLiteral("FrmCadContaFornecedor"));
    janelas.registra<TFrmCadContaFuncionario>(QStringLiteral("FrmCadContaFuncionario"));
    janelas.registra<TFrmCadDepartamento>(QStringLiteral("FrmCadDepartamento"));
    // The employees are the fleet's drivers, under the shared names.
    janelas.registra<TFrmCadFuncionarioTavon>(QStringLiteral("FrmCadFuncionario"));
    janelas.registra<TFrmCadFornecedor>(QStringLiteral("FrmCadFornecedor"));
    janelas.registra<TFrmCadInstituicao>(QStringLiteral("FrmCadInstituicao"));
    janelas.registra<TFrmCadItem>(QStringLiteral("FrmCadItem"));
    janelas.registra<TFrmCadUsuario>(QStringLiteral("FrmCadUsuario"));
    janelas.registra<TFrmCargos>(QStringLiteral("FrmCargos"));
    janelas.registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
    JanelasComuns::registra(QStringLiteral("FrmData"), janelas);
    janelas.registra<TFrmDepartamentos>(QStringLiteral("FrmDepartamentos"));
    JanelasComuns::registra(QStringLiteral("FrmExibeDados"), janelas);
    // The shared list name "FrmFuncionarios" likewise gets the fleet's class, so code asking for
    // that name gets TFrmFuncionariosTavon.
    janelas.registra<TFrmFuncionariosTavon>(QStringLiteral("FrmFuncionarios"));
    janelas.registra<TFrmFornecedores>(QStringLiteral("FrmFornecedores"));
    janelas.registra<TFrmInstituicoes>(QStringLiteral("FrmInstituicoes"));
    janelas.registra<TFrmItens>(QStringLiteral("FrmItens"));
    JanelasComuns::registra(QStringLiteral("FrmLoc"), janelas);
    JanelasComuns::registra(QStringLiteral("FrmLocReg"), janelas);
    JanelasComuns::registra(QStringLiteral("FrmPeriodo"), janelas);
    janelas.registra<TFrmRelatorios>(QStringLiteral("FrmRelatorios"));
    janelas.registra<TFrmSenha>(QStringLiteral("FrmSenha"));
    JanelasComuns::registra(QStringLiteral("FrmSobre"), janelas);
    janelas.registra<TFrmUsuarios>(QStringLiteral("FrmUsuarios"));
    janelas.registra<TFrmSetup>(QStringLiteral("FrmSetup"));
    // From here on come the fleet's own windows. Lists name their edit windows by these strings,
    // as with setEditWindow("FrmCadVeiculos"), so a name changed here must also change there.
    janelas.registra<TFrmCadVeiculos>(QStringLiteral("FrmCadVeiculos"));
    janelas.registra<TFrmCadRota>(QStringLiteral("FrmCadRota"));
    janelas.registra<TFrmRotas>(QStringLiteral("FrmRotas"));
    janelas.registra<TFrmCadItemRota>(QStringLiteral("FrmCadItemRota"));
    janelas.registra<TFrmVeiculos>(QStringLiteral("FrmVeiculos"));
    janelas.registra<TFrmClientes>(QStringLiteral("FrmClientes"));
    janelas.registra<TFrmCadCliente>(QStringLiteral("FrmCadCliente"));
    janelas.registra<TFrmCadContaCliente>(QStringLiteral("FrmCadContaCliente"));
    janelas.registra<TFrmCadTipoHistorico>(QStringLiteral("FrmCadTipoHistorico"));
    janelas.registra<TFrmHistorico>(QStringLiteral("FrmHistorico"));
    janelas.registra<TFrmTiposHistorico>(QStringLiteral("FrmTiposHistorico"));
    janelas.registra<TFrmCadHistorico>(QStringLiteral("FrmCadHistorico"));
    janelas.registra<TFrmCadItensHistorico>(QStringLiteral("FrmCadItensHistorico"));
    janelas.registra<TFrmOcorrencias>(QStringLiteral("FrmOcorrencias"));
    janelas.registra<TFrmPneus>(QStringLiteral("FrmPneus"));
    janelas.registra<TFrmCadPneu>(QStringLiteral("FrmCadPneu"));
    // FrmPneus fetches this entry with get<TFrmHistoricoPneu>, so its name and class must agree
    // with that call.
    janelas.registra<TFrmHistoricoPneu>(QStringLiteral("FrmHistoricoPneu"));
    janelas.registra<TFrmCadHistoricoPneu>(QStringLiteral("FrmCadHistoricoPneu"));
    JanelasExportacao::registra(janelas);
    JanelasImportacao::registra(janelas);
    JanelasRelatorios::registra(janelas);
}

} // namespace

Programa ProgramaTavon() {
    Programa tavon;
    // modulo and titulo are plain texts kept by the Programa.
    tavon.modulo = QStringLiteral("TAVON");
    tavon.titulo = QStringLiteral("TAVON - Controle de Frota");
    tavon.maximoBarra = 50;
    // The fleet program reads neither AlteraValorSaida nor GeraContaPagar, and stores a typed date
    // without the "Valor improvável" warning.
    tavon.avisaDataImprovavel = false;
    // These are assigned, not called here; the Programa holds the functions for later.
    tavon.registraServicos = ServicosRelatorios::registra;
    tavon.registraJanelas = registraJanelas;
    tavon.processaPacotes = EntradaPacotes::ProcessaPacotes;
    tavon.aposLogin = AlertasFrota::aposLogin;
    return tavon;
}
