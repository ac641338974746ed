/* The protectable functions of the purchase-order windows: the list, the requisition commands it offers
   and the line commands of the order's edit window. */

EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Ordens de compra - Novo', 'FrmCompras', 'ToolButton1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Ordens de compra - Alterar', 'FrmCompras', 'ToolButton2');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Ordens de compra - Excluir', 'FrmCompras', 'ToolButton3');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Ordens de compra - Encerrar', 'FrmCompras', 'ToolButton7');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Ordens de compra - Importar requisição', 'FrmCompras', 'Importarrequisio1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Ordens de compra - Recusar requisição', 'FrmCompras', 'Recusarrequisio1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Ordens de compra - Adicionar item', 'FrmCadCompra', 'Button3');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Ordens de compra - Alterar item', 'FrmCadCompra', 'Button4');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Ordens de compra - Excluir item', 'FrmCadCompra', 'Button5');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Ordens de compra - Importar itens de requisição', 'FrmCadCompra', 'Button6');
