/* The protectable functions of the institutions window of the three programs. */

EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Instituições - Novo', 'FrmInstituicoes', 'ToolButton1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Instituições - Alterar', 'FrmInstituicoes', 'ToolButton2');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Instituições - Excluir', 'FrmInstituicoes', 'ToolButton3');
