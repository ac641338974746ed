/* A transfer's outgoing note states the value that left the source, as its receiving note states the value
   that arrived: a stock line is worth what it took from the stock (VALORCUSTO), a service its quantity
   times its unit value, each to the cent as the receiving note adds them up. Any other note still adds up
   its lines' quantities times their unit values.

   The computed total cannot change while the notes' view depends on it, so the view goes and comes back
   with it; the rights on the view come back with the programs' role procedure. The script runs alike on a
   new database and on one made before it, also again after a run that stopped halfway. It changes nothing
   while another attachment is open: a program attached meanwhile would go on with the notes as it had
   read their structure, and could not read the list again until it restarts. */

SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
  IF (EXISTS (SELECT 1 FROM MON$ATTACHMENTS
              WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0)) THEN
    EXCEPTION E_DEFAULT '<|O total das notas de saída só pode ser atualizado com os outros terminais desconectados!|>';
  IF (EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'CNOTAS_SAIDA')) THEN
    EXECUTE STATEMENT 'DROP VIEW CNOTAS_SAIDA';
  IF (EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
              WHERE RDB$RELATION_NAME = 'NOTAS_SAIDA' AND RDB$FIELD_NAME = 'VALOR')) THEN
    EXECUTE STATEMENT 'ALTER TABLE NOTAS_SAIDA DROP VALOR';
END^
SET TERM ; ^
COMMIT;
ALTER TABLE NOTAS_SAIDA ADD VALOR NUMERIC(18,2) COMPUTED BY (CAST(COALESCE(
  (SELECT SUM(IIF(NOTAS_SAIDA.IDTIPO = 2,
                  IIF(ITEM_DE_ESTOQUE(L.IDITEM) = 1, CAST(L.VALORCUSTO AS NUMERIC(18,2)),
                      CAST(CAST(L.QUANTIDADE * L.VALOR AS NUMERIC(18,4)) AS NUMERIC(18,2))),
                  CAST(L.QUANTIDADE * L.VALOR AS NUMERIC(18,2))))
   FROM ITENS_NOTA_SAIDA L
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
