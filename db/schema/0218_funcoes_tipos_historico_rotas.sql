/* The protectable functions of the fleet program's history types and routes. */

EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Tipos de histórico - Novo', 'FrmTiposHistorico', 'ToolButton1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Tipos de histórico - Alterar', 'FrmTiposHistorico', 'ToolButton2');
EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Tipos de histórico - Excluir', 'FrmTiposHistorico', 'ToolButton3');
EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Rotas - Novo', 'FrmRotas', 'ToolButton1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Rotas - Alterar', 'FrmRotas', 'ToolButton2');
EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Rotas - Excluir', 'FrmRotas', 'ToolButton3');
