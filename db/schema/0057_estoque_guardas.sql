/* What the stock engine needs from the rows it stands on. */

SET TERM ^ ;

/* A stockroom that holds stock is not deleted: its stock would be out of reach (the look-ups list active
   stockrooms only). The list window checks first with the same text. */
CREATE TRIGGER ALMOXARIFADOS_ESTOQUE FOR ALMOXARIFADOS ACTIVE BEFORE UPDATE OR DELETE POSITION 1
AS
BEGIN
  IF ((DELETING OR (OLD.STATUS = 1 AND NEW.STATUS IS DISTINCT FROM 1))
      AND EXISTS (SELECT 1 FROM SALDO_ITEM WHERE IDALMOXARIFADO = OLD.ID AND QUANTIDADE > 0)) THEN
    EXCEPTION E_DEFAULT '<|O almoxarifado "' || OLD.DESCRICAO || '" possui itens em estoque e não pode ser '
      || 'excluído!|>';
  /* Outgoing notes name their stockroom without a foreign key (a fleet note keeps 0 for a while). */
  IF (DELETING AND EXISTS (SELECT 1 FROM NOTAS_SAIDA WHERE IDALMOXARIFADO = OLD.ID
                           OR (IDTIPO = 2 AND IDDESTINO = OLD.ID))) THEN
    EXCEPTION E_DEFAULT '<|O almoxarifado "' || OLD.DESCRICAO || '" possui notas de saída e não pode ser '
      || 'excluído!|>';
END^

/* An item does not turn into a service, nor a service into a stock item, once it has been on a note:
   the lines posted under its old type would give back stock that was never kept, or keep stock that
   is never given back. */
CREATE TRIGGER ITENS_TIPO_ESTOQUE FOR ITENS ACTIVE BEFORE UPDATE POSITION 1
AS
BEGIN
  IF ((COALESCE(NEW.IDTIPO, 0) = 2) IS DISTINCT FROM (COALESCE(OLD.IDTIPO, 0) = 2)
      AND (EXISTS (SELECT 1 FROM ITENS_NOTA_ENTRADA WHERE IDITEM = OLD.ID)
           OR EXISTS (SELECT 1 FROM ITENS_NOTA_SAIDA WHERE IDITEM = OLD.ID))) THEN
    EXCEPTION E_DEFAULT '<|O item "' || OLD.DESCRICAO || '" já possui entradas ou saídas e não pode passar a '
      || 'ser ou deixar de ser um serviço!|>';
END^

SET TERM ; ^
