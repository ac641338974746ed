/* The protectable functions of the warehouse program's main menu and of its stockroom list. */

EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Menu principal - Almoxarifados', 'Form1', 'Almoxarifados1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Menu principal - Notas de entrada', 'Form1', 'Notasdeentrada1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Menu principal - Notas de saída', 'Form1', 'Notasdesada1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Menu principal - Requisições', 'Form1', 'Requisies1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Menu principal - Ordens de compra', 'Form1', 'Ordensdecompra1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Almoxarifados - Novo', 'FrmAlmoxarifados', 'ToolButton1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Almoxarifados - Alterar', 'FrmAlmoxarifados', 'ToolButton2');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL', 'Almoxarifados - Excluir', 'FrmAlmoxarifados', 'ToolButton3');
