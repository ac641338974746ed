/* The protectable functions of the outgoing-note list and of the note window. */

EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Notas de saída - Nova nota de saída', 'FrmNotasSaida', 'ToolButton1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Notas de saída - Nova nota de ajuste de estoque', 'FrmNotasSaida',
  'Notadesaidaparaajustedeestoque1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Notas de saída - Nova transferência entre almoxarifados',
  'FrmNotasSaida', 'ransfernciadeestoqueentrealmoxarifados1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Notas de saída - Alterar', 'FrmNotasSaida', 'ToolButton2');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Notas de saída - Excluir', 'FrmNotasSaida', 'ToolButton3');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Notas de saída - Encerramento / reabertura', 'FrmNotasSaida',
  'ToolButton6');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Cadastro de notas de saída - Importar requisição',
  'FrmCadNotaSaida', 'Button6');
