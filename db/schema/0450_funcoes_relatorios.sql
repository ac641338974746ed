/* The protectable functions of the report list and the main window's item that opens it. */

EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Menu principal - Gerador de relatórios', 'Form1', 'Geradorderelatrios1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Relatórios - Novo', 'FrmListaRelatorios', 'ToolButton1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Relatórios - Alterar', 'FrmListaRelatorios', 'ToolButton2');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Relatórios - Excluir', 'FrmListaRelatorios', 'ToolButton3');
