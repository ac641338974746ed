/* The protectable commands of the fleet program's main menu. */

EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Menu principal - Agenda', 'Form1', 'Agenda1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Menu principal - Clientes', 'Form1', 'Clientes1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Menu principal - Históricos', 'Form1', 'Histricos1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Menu principal - Pneus', 'Form1', 'Pneus1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Menu principal - Rotas', 'Form1', 'Rotas1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Menu principal - Veículos', 'Form1', 'Veculos1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('TAVON', 'Menu principal - Tipos de histórico', 'Form1', 'iposdehistrico1');
