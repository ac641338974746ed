/* Only an open purchase order is deleted: one closed on another terminal stays, whatever an old copy of
   the list says. The list window checks first with the same text. */

SET TERM ^ ;

/* A purchase order that goes gives its requisitions back: those it attended are open again, in the
   same transaction as the delete, and none keeps pointing to it. */
CREATE OR ALTER TRIGGER COMPRAS_EXCLUSAO FOR COMPRAS ACTIVE BEFORE DELETE POSITION 0
AS
BEGIN
  IF (OLD.STATUS IS DISTINCT FROM 1) THEN
    EXCEPTION E_DEFAULT '<|ATENÇÃO: o status desta ordem de compra esta definido como "'
      || IIF(OLD.STATUS = 99, 'Encerrada', COALESCE(OLD.STATUS, '')) || '" e por este motivo ela não pode '
      || 'mais ser excluída!|>';
  UPDATE REQUISICOES SET STATUS = IIF(STATUS = 2, 1, STATUS), IDCOMPRA = NULL WHERE IDCOMPRA = OLD.ID;
END^

SET TERM ; ^
