/* A removed stockroom holds no stock. Postings refuse to bring units into one (SP_ESTOQUE); a removal
   first locks the stockroom's balance rows, so that it waits for the postings holding them and then
   sees the stock they left, and a posting that makes a new balance row locks the stockroom's row, so
   that the removal waits for it in the same way. Whichever of the two comes second is refused. */

SET TERM ^ ;

/* A stockroom that holds stock is not deleted: its stock would be out of reach (the look-ups list active
   stockrooms only). The list window checks first with the same text. */
CREATE OR ALTER TRIGGER ALMOXARIFADOS_ESTOQUE FOR ALMOXARIFADOS ACTIVE BEFORE UPDATE OR DELETE POSITION 1
AS
DECLARE VARIABLE ITEM INTEGER;
BEGIN
  IF (DELETING OR (OLD.STATUS = 1 AND NEW.STATUS IS DISTINCT FROM 1)) THEN
  BEGIN
    FOR SELECT IDITEM FROM SALDO_ITEM WHERE IDALMOXARIFADO = OLD.ID ORDER BY IDITEM
    INTO :ITEM
    DO
      EXECUTE PROCEDURE SP_BLOQUEIA_SALDOS(ITEM, OLD.ID, OLD.ID);
    IF (EXISTS (SELECT 1 FROM SALDO_ITEM WHERE IDALMOXARIFADO = OLD.ID AND QUANTIDADE > 0)) THEN
      EXCEPTION E_DEFAULT '<|O almoxarifado "' || OLD.DESCRICAO || '" possui itens em estoque e não pode ser '
        || 'excluído!|>';
  END
  /* Outgoing notes name their stockroom without a foreign key (a fleet note keeps 0 for a while). */
  IF (DELETING AND EXISTS (SELECT 1 FROM NOTAS_SAIDA WHERE IDALMOXARIFADO = OLD.ID
                           OR (IDTIPO = 2 AND IDDESTINO = OLD.ID))) THEN
    EXCEPTION E_DEFAULT '<|O almoxarifado "' || OLD.DESCRICAO || '" possui notas de saída e não pode ser '
      || 'excluído!|>';
END^

SET TERM ; ^
