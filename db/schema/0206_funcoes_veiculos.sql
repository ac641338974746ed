/* The protectable functions of the fleet program's vehicles. */

EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Veículos - Novo', 'FrmVeiculos', 'ToolButton1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Veículos - Alterar', 'FrmVeiculos', 'ToolButton2');
EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Veículos - Excluir', 'FrmVeiculos', 'ToolButton3');
