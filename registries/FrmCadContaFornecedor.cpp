/*
 * Gives the generic account window the supplier owner kind: dono() fills every Dono field with the
 * suppliers' tables, columns and wording.
 */
#include "registries/FrmCadContaFornecedor.h"

TFrmCadContaFornecedor::TFrmCadContaFornecedor(QWidget* parent)
    : TFrmCadConta(QStringLiteral("FrmCadContaFornecedor"), dono(), parent) {
}

ContasBancarias::Dono TFrmCadContaFornecedor::dono() {
    ContasBancarias::Dono fornecedor;
    fornecedor.tabela = QStringLiteral("contas_fornecedor");
    fornecedor.visao = QStringLiteral("ccontas_fornecedor");
    fornecedor.colunaDono = QStringLiteral("idfornecedor");
    fornecedor.colunaNome = QStringLiteral("fornecedor");
    fornecedor.janela = QStringLiteral("FrmCadContaFornecedor");
    fornecedor.titulo = QStringLiteral("fornecedor");
    fornecedor.nomeExclusao = QStringLiteral("fornecedor");
    fornecedor.nome = QStringLiteral("fornecedor");
    fornecedor.rotulo = QStringLiteral("Fornecedor");
    fornecedor.tabelaAuditoria = QStringLiteral("Contas_Fornecedor");
    return fornecedor;
}
