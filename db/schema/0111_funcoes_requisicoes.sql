/* The protectable functions of the requisition windows. */

EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Requisições - Novo', 'FrmRequisicoes', 'ToolButton1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Requisições - Alterar', 'FrmRequisicoes', 'ToolButton2');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Requisições - Excluir', 'FrmRequisicoes', 'ToolButton3');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Requisições - Encerrar', 'FrmRequisicoes', 'ToolButton7');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Requisições - Adicionar item', 'FrmCadRequisicao', 'Button3');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Requisições - Alterar item', 'FrmCadRequisicao', 'Button4');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Requisições - Excluir item', 'FrmCadRequisicao', 'Button5');
