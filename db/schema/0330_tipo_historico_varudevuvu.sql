/* The history types of the asset program: one description per type over every institution (the edit
   window checks first with its own message; the key keeps two terminals from both getting in), and the
   protectable functions of their list. */

ALTER TABLE TIPO_HISTORICO_VARUDEVUVU ADD CONSTRAINT UQ_TIPO_HISTORICO_VARUDEVUVU UNIQUE (DESCRICAO);

EXECUTE PROCEDURE CADASTRA_FUNCAO('VARUDEVUVU', 'Tipos de histórico de roduvidiro - Novo', 'FrmTipoHistoricoVarudevuvu', 'ToolButton1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('VARUDEVUVU', 'Tipos de histórico de roduvidiro - Alterar', 'FrmTipoHistoricoVarudevuvu', 'ToolButton2');
EXECUTE PROCEDURE CADASTRA_FUNCAO('VARUDEVUVU', 'Tipos de histórico de roduvidiro - Excluir', 'FrmTipoHistoricoVarudevuvu', 'ToolButton3');
