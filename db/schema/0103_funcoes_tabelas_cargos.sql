/* The protectable functions of the code tables and the positions of the three programs. One grant
   covers every code table: the window is the same for all of them. */

EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Tabelas operacionais - Novo', 'FrmCoringa', 'ToolButton1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Tabelas operacionais - Alterar', 'FrmCoringa', 'ToolButton2');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Tabelas operacionais - Excluir', 'FrmCoringa', 'ToolButton3');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Cargos - Novo', 'FrmCargos', 'ToolButton1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Cargos - Alterar', 'FrmCargos', 'ToolButton2');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Cargos - Excluir', 'FrmCargos', 'ToolButton3');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Menu principal - Cargos', 'Form1', 'Cargos1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,VARUDEVUVU', 'Menu principal - Tipos de fornecedor', 'Form1', 'iposdefornecedor1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Menu principal - Tipos de fornecedor / cliente', 'Form1', 'iposdefornecedorcliente1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Menu principal - Tipos de combustível', 'Form1', 'iposdecombustvel1');
