/*
 * Describes the asset module to start-up: its module name, its title and its settings, plus the
 * hooks start-up calls for report services, window registration, packet processing and the
 * after-login step. Window registration mixes shared groups registered by name with single typed
 * windows, all in one fixed sequence. It also wires the after-login step to the automatic
 * depreciation window's static entry point.
 */
#include "assets/ProgramaVarudevuvu.h"

#include "assets/AposLoginVarudevuvu.h"
#include "assets/Form1Varudevuvu.h"
#include "assets/FrmCadDepreciacao.h"
#include "assets/FrmCadHistoricoVarudevuvu.h"
#include "assets/FrmCadTipoHistoricoVarudevuvu.h"
#include "assets/FrmCadVarudevuvu.h"
#include "assets/FrmDepreciacaoAutomatica.h"
#include "assets/FrmHistorico.h"
#include "assets/FrmListaVarudevuvu.h"
#include "assets/FrmTipoHistoricoVarudevuvu.h"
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
#include "warehouse/FrmCadItemNotaEntrada.h"
#include "warehouse/FrmCadNotaEntrada.h"
#include "warehouse/FrmNotasEntrada.h"

namespace {

// The windows of the program in the order start-up creates them: "FrmEvolucao", "Form1", the shared
// windows, then the asset and incoming-note windows. Each window joins here, in its place, when it is
// built.
void registraJanelas(WindowRegistry& janelas) {
    // The sequence here is the creation order: "FrmEvolucao" and "Form1" first, then the
    // maintenance group, then the shared registers and dialogs in rough name order.
    JanelasComuns::registra(QStringLiteral("FrmEvolucao"), janelas);
    janelas.registra<TForm1Varudevuvu>(QStringLiteral("Form1"));
    JanelasManutencao::registra(janelas);
    janelas.registra<TFrmCadCargo>(QStringLiteral("FrmCadCargo"));
    janelas.registra<TFrmCadCoringa>(QStringLiteral("FrmCadCoringa"));
    janelas.registra<TFrmCadContaFornecedor>(QStringLiteral("FrmCadContaFornecedor"));
    janelas.registra<TFrmCadContaFuncionario>(QStringLiteral("FrmCadContaFuncionario"));
    janelas.registra<TFrmCadDepartamento>(QStringLiteral("FrmCadDepartamento"));
    // A factory is used instead of a typed registration so the employee window gets
    // setNascimentoVerificado(true) before the registry owns it.
    janelas.registra(QStringLiteral("FrmCadFuncionario"), [] {
        // The asset program checks the birth date as its other dates.
        auto janela = std::make_unique<TFrmCadFuncionario>();
        janela->setNascimentoVerificado(true);
        // The lambda returns std::unique_ptr<QWidget>, the type handed to registra, so the derived
        // pointer is moved into it.
        return std::unique_ptr<QWidget>(std::move(janela));
    });
    janelas.registra<TFrmCadFornecedor>(QStringLiteral("FrmCadFornecedor"));
    janelas.registra<TFrmCadInstituicao>(QStringLiteral("FrmCadInstituicao"));
    janelas.registra<TFrmCadItem>(QStringLiteral("FrmCadItem"));
    janelas.registra<TFrmCadUsuario>(QStringLiteral("FrmCadUsuario"));
    janelas.registra<TFrmCargos>(QStringLiteral("FrmCargos"));
    janelas.registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
    janelas.registra<TFrmCoringa>(QStringLiteral("FrmCoringa"));
    JanelasComuns::registra(QStringLiteral("FrmData"), janelas);
    janelas.registra<TFrmDepartamentos>(QStringLiteral("FrmDepartamentos"));
    JanelasComuns::registra(QStringLiteral("FrmExibeDados"), janelas);
    janelas.registra<TFrmFuncionarios>(QStringLiteral("FrmFuncionarios"));
    janelas.registra<TFrmFornecedores>(QStringLiteral("FrmFornecedores"));
    janelas.registra<TFrmInstituicoes>(QStringLiteral("FrmInstituicoes"));
    janelas.registra<TFrmItens>(QStringLiteral("FrmItens"));
    JanelasComuns::registra(QStringLiteral("FrmLoc"), janelas);
    JanelasComuns::registra(QStringLiteral("FrmLocReg"), janelas);
    JanelasComuns::registra(QStringLiteral("FrmPeriodo"), janelas);
    janelas.registra<TFrmRelatorios>(QStringLiteral("FrmRelatorios"));
    janelas.registra<TFrmSenha>(QStringLiteral("FrmSenha"));
    janelas.registra<TFrmSetup>(QStringLiteral("FrmSetup"));
    JanelasComuns::registra(QStringLiteral("FrmSobre"), janelas);
    janelas.registra<TFrmUsuarios>(QStringLiteral("FrmUsuarios"));
    // The asset list and window, then the incoming-note windows, the warehouse's own, which an asset's
    // acquisition names.
    janelas.registra<TFrmListaVarudevuvu>(QStringLiteral("FrmListaVarudevuvu"));
    janelas.registra<TFrmCadVarudevuvu>(QStringLiteral("FrmCadVarudevuvu"));
    janelas.registra<TFrmNotasEntrada>(QStringLiteral("FrmNotasEntrada"));
    janelas.registra<TFrmCadNotaEntrada>(QStringLiteral("FrmCadNotaEntrada"));
    janelas.registra<TFrmCadItemNotaEntrada>(QStringLiteral("FrmCadItemNotaEntrada"));
    janelas.registra<TFrmCadDepreciacao>(QStringLiteral("FrmCadDepreciacao"));
    janelas.registra<TFrmCadTipoHistoricoVarudevuvu>(QStringLiteral("FrmCadTipoHistoricoVarudevuvu"));
    janelas.registra<TFrmTipoHistoricoVarudevuvu>(QStringLiteral("FrmTipoHistoricoVarudevuvu"));
    janelas.registra<Roduvidiro::TFrmHistorico>(QStringLiteral("FrmHistorico"));
    janelas.registra<TFrmCadHistoricoVarudevuvu>(QStringLiteral("FrmCadHistoricoVarudevuvu"));
    janelas.registra<TFrmDepreciacaoAutomatica>(QStringLiteral("FrmDepreciacaoAutomatica"));
    // The export, import and report-designer groups register last.
    JanelasExportacao::registra(janelas);
    JanelasImportacao::registra(janelas);
    JanelasRelatorios::registra(janelas);
}

} // namespace

// Called by main and passed straight to Inicializacao::executa.
Programa ProgramaVarudevuvu() {
    Programa varudevuvu;
    varudevuvu.modulo = QStringLiteral("VARUDEVUVU");
    varudevuvu.titulo = QStringLiteral("Teskal - Módulo Roduvidiro");
    varudevuvu.maximoBarra = 50;
    varudevuvu.leGeraContaPagar = true;
    varudevuvu.leDepreciacaoAutomatica = true;
    varudevuvu.registraServicos = ServicosRelatorios::registra;
    varudevuvu.registraJanelas = registraJanelas;
    varudevuvu.processaPacotes = EntradaPacotes::ProcessaPacotes;
    varudevuvu.aposLogin = AposLoginVarudevuvu::executa;
    // Besides building the value, this sets a static hook on AposLoginVarudevuvu; it happens
    // before the returned value reaches Inicializacao::executa, so the hook is already in place by
    // the time aposLogin can run.
    AposLoginVarudevuvu::depreciacaoPendente = TFrmDepreciacaoAutomatica::DepreciacaoPendente;
    return varudevuvu;
}
