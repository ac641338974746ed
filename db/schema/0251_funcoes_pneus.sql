/* The protectable functions of the fleet program's tyres and tyre events. */

EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Pneus - Novo', 'FrmPneus', 'ToolButton1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Pneus - Alterar', 'FrmPneus', 'ToolButton2');
EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Pneus - Excluir', 'FrmPneus', 'ToolButton3');
EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Pneus - Históricos', 'FrmPneus', 'ToolButton6');
EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Histórico de pneu - Novo', 'FrmHistoricoPneu', 'ToolButton1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Histórico de pneu - Alterar', 'FrmHistoricoPneu', 'ToolButton2');
EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Histórico de pneu - Excluir', 'FrmHistoricoPneu', 'ToolButton3');
