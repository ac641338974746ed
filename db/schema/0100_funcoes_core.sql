/* The protectable functions of the core windows of the three programs. */

EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Usuários - Novo', 'FrmUsuarios', 'ToolButton1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Usuários - Alterar', 'FrmUsuarios', 'ToolButton2');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Usuários - Excluir', 'FrmUsuarios', 'ToolButton3');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Menu principal - Usuários', 'Form1', 'Usuarios1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Menu principal - Gerar backup', 'Form1', 'Gerarbackup1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Menu principal - Configurações', 'Form1', 'Setup1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Menu principal - Instituições', 'Form1', 'Instituies1');
