/* The note windows' line commands (Adicionar, Alterar, Excluir) ask for no access level: a database made
   before they stopped asking loses their functions, and the grants go with them. */

DELETE FROM TIPO_NIVEL_ACESSO WHERE FORMULARIO IN ('FrmCadNotaEntrada', 'FrmCadNotaSaida')
  AND CONTROLE IN ('Button3', 'Button4', 'Button5');
