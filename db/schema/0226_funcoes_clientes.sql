/* The protectable functions of the fleet program's customers. */

EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Clientes - Novo', 'FrmClientes', 'ToolButton1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Clientes - Alterar', 'FrmClientes', 'ToolButton2');
EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Clientes - Excluir', 'FrmClientes', 'ToolButton3');
