/* The protectable functions of the incoming-note windows, which the warehouse and the asset-register
   programs both carry. */

EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,VARUDEVUVU', 'Notas de entrada - Nova nota fiscal', 'FrmNotasEntrada', 'ToolButton1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,VARUDEVUVU', 'Notas de entrada - Nova nota para ajuste de estoque', 'FrmNotasEntrada', 'Notaparaajustedeestoque1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,VARUDEVUVU', 'Notas de entrada - Alterar', 'FrmNotasEntrada', 'ToolButton2');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,VARUDEVUVU', 'Notas de entrada - Excluir', 'FrmNotasEntrada', 'ToolButton3');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,VARUDEVUVU', 'Notas de entrada - Encerramento', 'FrmNotasEntrada', 'ToolButton6');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,VARUDEVUVU', 'Cadastro de notas de entrada - Importar ordem de compra', 'FrmCadNotaEntrada', 'Button6');
