/*
 * Opens the bank account window on the customers' account tables. The constructor passes the
 * window name and the owner built by dono(), which TFrmCadCliente also hands to its profile.
 */
#include "fleet/FrmCadContaCliente.h"

TFrmCadContaCliente::TFrmCadContaCliente(QWidget* parent)
    : TFrmCadConta(QStringLiteral("FrmCadContaCliente"), dono(), parent) {
}

ContasBancarias::Dono TFrmCadContaCliente::dono() {
    ContasBancarias::Dono cliente;
    // Accounts are tied to their customer by idcliente in contas_cliente.
    cliente.tabela = QStringLiteral("contas_cliente");
    cliente.visao = QStringLiteral("ccontas_cliente");
    cliente.colunaDono = QStringLiteral("idcliente");
    cliente.colunaNome = QStringLiteral("cliente");
    cliente.janela = QStringLiteral("FrmCadContaCliente");
    cliente.titulo = QStringLiteral("cliente");
    cliente.nomeExclusao = QStringLiteral("cliente");
    cliente.nome = QStringLiteral("cliente");
    cliente.rotulo = QStringLiteral("Cliente");
    cliente.tabelaAuditoria = QStringLiteral("Contas_Cliente");
    return cliente;
}
