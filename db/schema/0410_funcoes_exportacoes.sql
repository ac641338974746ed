/* The protectable functions of the export definitions and export groups, and the main window's items
   that open their lists. */

EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Menu principal - Exportações - Gerador', 'Form1', 'Geradordeexportaes1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Menu principal - Exportações - Listas de grupos', 'Form1', 'Listasdegrupos1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Exportação de dados - Novo', 'FrmExportacao', 'ToolButton1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Exportação de dados - Alterar', 'FrmExportacao', 'ToolButton2');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Exportação de dados - Excluir', 'FrmExportacao', 'ToolButton3');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Grupos para exportação - Novo', 'FrmGruposExportacao', 'ToolButton1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Grupos para exportação - Alterar', 'FrmGruposExportacao', 'ToolButton2');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Grupos para exportação - Excluir', 'FrmGruposExportacao', 'ToolButton3');
