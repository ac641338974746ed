/*
 * Fills the profile of the supplier registry: the tables, view, windows, titles, labels and
 * message words the shared supplier windows use, together with its bank-account owner. A profile
 * for another registry is built the same way with its own values.
 */
#include "registries/PerfilFornecedor.h"

#include "core/base/DM1.h"
#include "core/security/Acesso.h"
#include "registries/FrmCadContaFornecedor.h"

PerfilFornecedor PerfilFornecedor::fornecedores() {
    PerfilFornecedor perfil;
    perfil.tabela = QStringLiteral("fornecedores");
    perfil.visao = QStringLiteral("cfornecedores");
    perfil.tabelaAuditoria = QStringLiteral("Fornecedores");
    perfil.lista = QStringLiteral("FrmFornecedores");
    perfil.janela = QStringLiteral("FrmCadFornecedor");
    perfil.relatorios = QStringLiteral("Fornecedores");
    perfil.tituloLista = QStringLiteral("Fornecedores");
    perfil.tituloJanela = QStringLiteral("Cadastro de fornecedores");
    perfil.entidade = QStringLiteral("fornecedor");
    perfil.colunaTipo = QStringLiteral("idtipofornecedor");
    perfil.campoTipo = QStringLiteral("tipofornecedor");
    // Points at the session value that the supplier list's current row keeps up to date.
    perfil.idAtual = &DM1::IDFornecedor;
    // New is refused with the access module's SemAcessoNivel text.
    perfil.recusaNovo = Acesso::SemAcessoNivel;
    perfil.rotuloTipo = QStringLiteral("Tipo de fornecedor:");
    perfil.rotuloRazao = QStringLiteral("Razão social:");
    perfil.rotuloDocumento = QStringLiteral("CPF \\ CNPJ \\ Doc. Estrangeiro:");
    perfil.rotuloIE = QStringLiteral("IE \\ RG:");
    perfil.rotuloCPFResponsavel = QStringLiteral("CPF \\ Doc. Estrangeiro:");
    perfil.rotuloPISResponsavel = QStringLiteral("PIS \\ PASEP:");
    perfil.tipoVazio =
        QStringLiteral("Não existem tipos de fornecedor cadastrados! Clique no botão \"cadastrar tipo de "
                       "fornecedor\" na tela de cadastro de fornecedores antes de selecionar um tipo!");
    perfil.localizarTipo = QStringLiteral("Localizar tipo de fornecedor");
    perfil.cadastrarTipo = QStringLiteral("Cadastrar tipo de fornecedor");
    perfil.usoTipo = TFrmCoringa::TiposFornecedor;
    perfil.semRazao = QStringLiteral("Informe a razão social do fornecedor!");
    perfil.documento = QStringLiteral("\"CPF\\CNPJ\\Doc. estrangeiro\"");
    // Suppliers must give a document, and an empty box is not asked the foreign-document question.
    perfil.documentoObrigatorio = true;
    perfil.perguntaEstrangeiro = QStringLiteral(
        "ATENÇÃO: o documento digitado não é um CPF\\CNPJ válido! Trata-se de um documento estrangeiro?");
    perfil.perguntaDocumentoVazio = false;
    // The supplier bank accounts' owner description, as TFrmCadContaFornecedor gives it.
    perfil.contas = TFrmCadContaFornecedor::dono();
    return perfil;
}
