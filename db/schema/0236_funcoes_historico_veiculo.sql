/* The protectable functions of the fleet program's vehicle history and schedules. */

EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Históricos e agendamentos - Novo', 'FrmHistorico', 'ToolButton1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Históricos e agendamentos - Alterar', 'FrmHistorico', 'ToolButton2');
EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Históricos e agendamentos - Excluir', 'FrmHistorico', 'ToolButton3');
EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Agendamentos - Converter', 'FrmHistorico', 'ToolButton4');
