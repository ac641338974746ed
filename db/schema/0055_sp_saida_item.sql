/* Posting of an outgoing line, for the warehouse's item window and requisition import and the fleet
   program's vehicle entries alike.

   SP_SAIDA_ITEM (previous item, item, note, quantity, unit value): afterwards the note holds exactly one
   line for the item, with that quantity and value (-1: the item's moving average, or a service's latest
   incoming value); the previous item's line, when given, other than the item and present, is gone and
   its quantity is stock again. The stock, the note's total and a transfer's receiving side follow in the
   same transaction (the line triggers). Refusals are database errors whose text for the user stands
   between "<|" and "|>": a quantity not above zero, a value below zero other than -1, a missing note or
   item, a closed note, a stock item on a note without a stockroom, stock that does not cover the
   quantity. */

SET TERM ^ ;

CREATE PROCEDURE SP_SAIDA_ITEM (IDITEMANTERIOR INTEGER, IDITEM INTEGER, IDNOTA INTEGER,
  QUANTIDADE NUMERIC(18,4), VALOR NUMERIC(18,4))
AS
DECLARE VARIABLE STATUSNOTA SMALLINT;
BEGIN
  IF (QUANTIDADE IS NULL OR QUANTIDADE <= 0) THEN
    EXCEPTION E_DEFAULT '<|Informe a quantidade da saída!|>';
  IF (VALOR IS NULL OR (VALOR < 0 AND VALOR <> -1)) THEN
    EXCEPTION E_DEFAULT '<|Informe um valor válido para a saída!|>';
  /* The note first: it orders the postings on it, and its status is read under that lock. */
  SELECT STATUS FROM NOTAS_SAIDA WHERE ID = :IDNOTA WITH LOCK INTO :STATUSNOTA;
  IF (ROW_COUNT = 0) THEN
    EXCEPTION E_DEFAULT '<|A nota de saída não existe mais!|>';
  IF (STATUSNOTA = 9) THEN
    EXCEPTION E_DEFAULT '<|Esta nota já foi encerrada e não pode ser alterada!|>';
  IF (NOT EXISTS (SELECT 1 FROM ITENS WHERE ID = :IDITEM)) THEN
    EXCEPTION E_DEFAULT '<|Informe o item a ser feita a saída!|>';
  IF (IDITEMANTERIOR > 0 AND IDITEMANTERIOR <> IDITEM) THEN
    DELETE FROM ITENS_NOTA_SAIDA WHERE IDNOTASAIDA = :IDNOTA AND IDITEM = :IDITEMANTERIOR;
  /* A line of the item already on the note is replaced in place: only the difference moves, so a
     transfer whose receiving stockroom used part of it can still be changed within what is left. */
  UPDATE ITENS_NOTA_SAIDA SET QUANTIDADE = :QUANTIDADE, VALOR = :VALOR
  WHERE IDNOTASAIDA = :IDNOTA AND IDITEM = :IDITEM;
  IF (ROW_COUNT = 0) THEN
    INSERT INTO ITENS_NOTA_SAIDA (IDNOTASAIDA, IDITEM, QUANTIDADE, VALOR)
    VALUES (:IDNOTA, :IDITEM, :QUANTIDADE, :VALOR);
END^

SET TERM ; ^
