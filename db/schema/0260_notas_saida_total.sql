/* An outgoing note's total is the sum of its lines, each its quantity times its value rounded to cents,
   worked out when the note is read: it is exact whatever writes the lines and however many terminals
   post at once, and a posting no longer changes the note's row a second time after locking it (keeping
   a stored total cost a sixth of the work of every posting: the update ran the note's own triggers and
   its computed number index for each line). The line trigger keeps only a transfer's receiving side.

   This comes after the vehicle entries' scripts because the notes' view names their tables. */

SET TERM ^ ;

CREATE OR ALTER TRIGGER NOTAS_SAIDA_INCLUSAO FOR NOTAS_SAIDA ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.STATUS IS NULL) THEN NEW.STATUS = 1;
  IF ((NEW.IDALMOXARIFADO <> 0 OR NEW.IDTIPO <> 3)
      AND NOT EXISTS (SELECT 1 FROM ALMOXARIFADOS WHERE ID = NEW.IDALMOXARIFADO)) THEN
    EXCEPTION E_DEFAULT '<|Informe o almoxarifado para a nota de saída!|>';
  IF (NEW.IDTIPO = 2 AND NOT EXISTS (SELECT 1 FROM ALMOXARIFADOS WHERE ID = NEW.IDDESTINO)) THEN
    EXCEPTION E_DEFAULT '<|Informe o almoxarifado para a tranferência!|>';
  IF (NEW.IDTIPO = 2 AND NEW.IDDESTINO = NEW.IDALMOXARIFADO) THEN
    EXCEPTION E_DEFAULT '<|O almoxarifado de destino não pode ser o mesmo almoxarifado de origem dos itens!|>';
END^

/* A transfer's receiving side follows each line change. The mirroring procedure is reached through a
   statement run only for a transfer's lines: named in this trigger, the procedure and everything it may
   write were made ready in every transaction that wrote any line, a fourteenth of the work of each
   posting. The statements are fixed texts; the values are bound. */
CREATE OR ALTER TRIGGER ITENS_NOTA_SAIDA_NOTA FOR ITENS_NOTA_SAIDA ACTIVE AFTER INSERT OR UPDATE OR DELETE
  POSITION 0
AS
DECLARE VARIABLE TIPO SMALLINT;
DECLARE VARIABLE NOTA INTEGER;
BEGIN
  IF (UPDATING AND NEW.IDNOTASAIDA <> OLD.IDNOTASAIDA) THEN
  BEGIN
    IF ((SELECT IDTIPO FROM NOTAS_SAIDA WHERE ID = OLD.IDNOTASAIDA) = 2) THEN
      EXECUTE STATEMENT ('EXECUTE PROCEDURE SP_ESPELHA_ITEM(?, ?, NULL, NULL, NULL)')
        (OLD.IDNOTASAIDA, OLD.IDITEM);
    IF ((SELECT IDTIPO FROM NOTAS_SAIDA WHERE ID = NEW.IDNOTASAIDA) = 2) THEN
      EXECUTE STATEMENT ('EXECUTE PROCEDURE SP_ESPELHA_ITEM(?, NULL, ?, ?, ?)')
        (NEW.IDNOTASAIDA, NEW.IDITEM, NEW.QUANTIDADE, NEW.VALOR);
    EXIT;
  END
  NOTA = IIF(DELETING, OLD.IDNOTASAIDA, NEW.IDNOTASAIDA);
  SELECT IDTIPO FROM NOTAS_SAIDA WHERE ID = :NOTA INTO :TIPO;
  IF (TIPO IS DISTINCT FROM 2) THEN
    EXIT;
  IF (INSERTING) THEN
    EXECUTE STATEMENT ('EXECUTE PROCEDURE SP_ESPELHA_ITEM(?, NULL, ?, ?, ?)')
      (NEW.IDNOTASAIDA, NEW.IDITEM, NEW.QUANTIDADE, NEW.VALOR);
  ELSE IF (DELETING) THEN
    EXECUTE STATEMENT ('EXECUTE PROCEDURE SP_ESPELHA_ITEM(?, ?, NULL, NULL, NULL)') (OLD.IDNOTASAIDA, OLD.IDITEM);
  ELSE
    EXECUTE STATEMENT ('EXECUTE PROCEDURE SP_ESPELHA_ITEM(?, ?, ?, ?, ?)')
      (NEW.IDNOTASAIDA, OLD.IDITEM, NEW.IDITEM, NEW.QUANTIDADE, NEW.VALOR);
END^

SET TERM ; ^

COMMIT;
DROP VIEW CNOTAS_SAIDA;
COMMIT;
ALTER TABLE NOTAS_SAIDA DROP VALOR;
COMMIT;
ALTER TABLE NOTAS_SAIDA ADD VALOR NUMERIC(18,2) COMPUTED BY (CAST(COALESCE(
  (SELECT SUM(CAST(L.QUANTIDADE * L.VALOR AS NUMERIC(18,2))) FROM ITENS_NOTA_SAIDA L
   WHERE L.IDNOTASAIDA = NOTAS_SAIDA.ID), 0) AS NUMERIC(18,2)));
COMMIT;

/* A fleet note without a stockroom yet (services only) belongs to the institution of its entry, so that
   the warehouse lists it too. */
CREATE VIEW CNOTAS_SAIDA AS
SELECT N.ID, N.DATA, A.DESCRICAO AS ALMOXARIFADO, N.IDALMOXARIFADO, N.NUMERO, N.IDTIPO,
  CASE N.IDTIPO WHEN 0 THEN CAST('Ajuste de estoque' AS VARCHAR(44)) WHEN 1 THEN 'Nota de saída'
    WHEN 2 THEN 'Transferência de estoque entre almoxarifados' WHEN 3 THEN 'Histórico de veículo' END AS TIPO,
  N.IDDESTINO,
  CASE N.IDTIPO WHEN 0 THEN CAST('Ajuste de estoque' AS VARCHAR(100)) WHEN 1 THEN F.NOME
    WHEN 2 THEN AD.DESCRICAO WHEN 3 THEN 'Histórico de veículo nº ' || N.IDDESTINO END AS DESTINO,
  N.IDDEPARTAMENTO, D.DESCRICAO AS DEPARTAMENTO, N.VALOR, N.STATUS,
  CASE N.STATUS WHEN 1 THEN CAST('Aberta' AS VARCHAR(9)) WHEN 9 THEN 'Encerrada' END AS CSTATUS,
  COALESCE(A.IDINSTITUICAO, V.IDINSTITUICAO, T.IDINSTITUICAO) AS IDINSTITUICAO, N.OBS
FROM NOTAS_SAIDA N
LEFT JOIN ALMOXARIFADOS A ON A.ID = N.IDALMOXARIFADO
LEFT JOIN FUNCIONARIOS F ON N.IDTIPO = 1 AND F.ID = N.IDDESTINO
LEFT JOIN ALMOXARIFADOS AD ON N.IDTIPO = 2 AND AD.ID = N.IDDESTINO
LEFT JOIN DEPARTAMENTOS D ON D.ID = N.IDDEPARTAMENTO
LEFT JOIN HISTORICO_VEICULO H ON N.IDTIPO = 3 AND N.IDALMOXARIFADO = 0 AND H.ID = N.IDDESTINO
LEFT JOIN VEICULOS V ON V.ID = H.IDVEICULO
LEFT JOIN TIPO_HISTORICO_VEICULO T ON T.ID = H.IDTIPOHISTORICO;
