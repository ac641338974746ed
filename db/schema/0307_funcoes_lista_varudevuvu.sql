/* The protectable functions of the asset list. */

EXECUTE PROCEDURE CADASTRA_FUNCAO('VARUDEVUVU', 'Roduvidiro - Novo', 'FrmListaVarudevuvu', 'ToolButton1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('VARUDEVUVU', 'Roduvidiro - Alterar', 'FrmListaVarudevuvu', 'ToolButton2');
EXECUTE PROCEDURE CADASTRA_FUNCAO('VARUDEVUVU', 'Roduvidiro - Excluir', 'FrmListaVarudevuvu', 'ToolButton3');
