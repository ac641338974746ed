/*
 * Describes the customer registry as a PerfilFornecedor and opens the supplier window on it. The
 * constructor passes perfil() to TFrmCadFornecedor, which takes its tables, view, window names,
 * labels, messages and rules from the fields set here.
 */
#include "fleet/FrmCadCliente.h"

#include "core/security/Acesso.h"
#include "fleet/FrmCadContaCliente.h"

TFrmCadCliente::TFrmCadCliente(QWidget* parent) : TFrmCadFornecedor(perfil(), parent) {
}

PerfilFornecedor TFrmCadCliente::perfil() {
    PerfilFornecedor perfil;
    perfil.tabela = QStringLiteral("clientes");
    perfil.visao = QStringLiteral("cclientes");
    perfil.tabelaAuditoria = QStringLiteral("Clientes");
    perfil.lista = QStringLiteral("FrmClientes");
    perfil.janela = QStringLiteral("FrmCadCliente");
    perfil.relatorios = QStringLiteral("Clientes");
    perfil.tituloLista = QStringLiteral("Clientes");
    perfil.tituloJanela = QStringLiteral("Cadastro de clientes");
    perfil.entidade = QStringLiteral("cliente");
    perfil.colunaTipo = QStringLiteral("idtipocliente");
    perfil.campoTipo = QStringLiteral("tipocliente");
    perfil.recusaNovo = Acesso::SemAcessoFuncao;
    perfil.rotuloTipo = QStringLiteral("Tipo de cliente:");
    perfil.rotuloRazao = QStringLiteral("Nome / Razão social:");
    perfil.rotuloDocumento = QStringLiteral("CPF / CNPJ / Doc. Estrangeiro:");
    perfil.rotuloIE = QStringLiteral("IE / RG:");
    perfil.rotuloCPFResponsavel = QStringLiteral("CPF / Doc. Estrangeiro:");
    perfil.rotuloPISResponsavel = QStringLiteral("PIS / PASEP:");
    perfil.tipoVazio =
        QStringLiteral("Não existem tipos de cliente cadastrados! Clique no botão \"cadastrar tipo de "
                       "cliente\" na tela de cadastro de clientes antes de selecionar um tipo!");
    perfil.localizarTipo = QStringLiteral("Localizar tipo de cliente");
    perfil.cadastrarTipo = QStringLiteral("Cadastrar tipo de clientes");
    // The type lookup uses the customer types list of TFrmCoringa.
    perfil.usoTipo = TFrmCoringa::TiposCliente;
    perfil.semRazao = QStringLiteral("Informe a nome / razão social do cliente!");
    perfil.documento = QStringLiteral("CNPJ");
    // The document may be left empty. Because perguntaDocumentoVazio is set, an empty box still
    // leads to the question of whether it is a foreign document.
    perfil.documentoObrigatorio = false;
    perfil.perguntaEstrangeiro = QStringLiteral(
        "ATENÇÃO: o documento digitado não é um CPF/CNPJ válido! Trata-se de um documento estrangeiro?");
    perfil.perguntaDocumentoVazio = true;
    // Links the customer accounts to this registry through the same owner that TFrmCadContaCliente
    // uses, so both name the same account tables.
    perfil.contas = TFrmCadContaCliente::dono();
    return perfil;
}
