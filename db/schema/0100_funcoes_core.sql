/* The protectable functions of the core windows of the three programs. */

EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Usuários - Novo', 'FrmUsuarios', 'ToolButton1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Usuários - Alterar', 'FrmUsuarios', 'ToolButton2');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Usuários - Excluir', 'FrmUsuarios', 'ToolButton3');
