/*
 * Gives the generic account window the employee owner kind: dono() fills every Dono field with the
 * employees' tables, columns and wording.
 */
#include "registries/FrmCadContaFuncionario.h"

TFrmCadContaFuncionario::TFrmCadContaFuncionario(QWidget* parent)
    : TFrmCadConta(QStringLiteral("FrmCadContaFuncionario"), dono(), parent) {
}

ContasBancarias::Dono TFrmCadContaFuncionario::dono() {
    ContasBancarias::Dono funcionario;
    funcionario.tabela = QStringLiteral("contas_funcionario");
    funcionario.visao = QStringLiteral("ccontas_funcionario");
    funcionario.colunaDono = QStringLiteral("idfuncionario");
    funcionario.colunaNome = QStringLiteral("funcionario");
    funcionario.janela = QStringLiteral("FrmCadContaFuncionario");
    funcionario.titulo = QStringLiteral("funcionário");
    funcionario.nomeExclusao = QStringLiteral("Funcionario");
    funcionario.nome = QStringLiteral("funcionario");
    funcionario.rotulo = QStringLiteral("Funcionario");
    funcionario.tabelaAuditoria = QStringLiteral("Contas_Funcionario");
    return funcionario;
}
