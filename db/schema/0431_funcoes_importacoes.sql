/* The protectable functions of the import definitions and import groups, and the main window's items
   that open their lists. */

EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Menu principal - Importações - Gerador', 'Form1', 'Gerador1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Menu principal - Importações - Grupos', 'Form1', 'Grupos1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Importação de dados - Novo', 'FrmImportacoes', 'ToolButton1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Importação de dados - Alterar', 'FrmImportacoes', 'ToolButton2');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Importação de dados - Excluir', 'FrmImportacoes', 'ToolButton3');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Grupos para importação de dados - Novo', 'FrmGruposImportacao', 'ToolButton1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Grupos para importação de dados - Alterar', 'FrmGruposImportacao', 'ToolButton2');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Grupos para importação de dados - Excluir', 'FrmGruposImportacao', 'ToolButton3');
