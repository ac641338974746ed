/* The protectable functions of the asset-register program's main menu. */

EXECUTE PROCEDURE CADASTRA_FUNCAO('VARUDEVUVU', 'Menu principal - Histórico', 'Form1', 'Histrico1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('VARUDEVUVU', 'Menu principal - Roduvidiro', 'Form1', 'Patrimnio1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('VARUDEVUVU', 'Menu principal - Tipos de histórico de roduvidiro', 'Form1', 'iposdehistricodepatrimnio1');
