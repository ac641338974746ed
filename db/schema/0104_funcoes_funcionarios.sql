/* The protectable functions of the departments and employees windows of the three programs, and of the
   main windows' commands that open them (the fleet program presents its employees as drivers). */

EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Departamentos - Novo', 'FrmDepartamentos', 'ToolButton1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Departamentos - Alterar', 'FrmDepartamentos', 'ToolButton2');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Departamentos - Excluir', 'FrmDepartamentos', 'ToolButton3');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Funcionários - Novo', 'FrmFuncionarios', 'ToolButton1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Funcionários - Alterar', 'FrmFuncionarios', 'ToolButton2');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Funcionários - Excluir', 'FrmFuncionarios', 'ToolButton3');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Menu principal - Departamentos', 'Form1', 'Departamentos1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,VARUDEVUVU', 'Menu principal - Funcionários', 'Form1', 'Funcionrios1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Menu principal - Condutores (funcionários)', 'Form1', 'Funcionrios1');
