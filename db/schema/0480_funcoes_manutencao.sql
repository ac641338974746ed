/* The protectable functions of the database's maintenance in the three programs. */

EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Menu principal - Restaurar backup', 'Form1', 'Restaurarbackup1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('MIREL,TAVON,VARUDEVUVU', 'Menu principal - Manutenção da base de dados', 'Form1', 'Manutenodabasededados1');
