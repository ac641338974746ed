/* The stock items of vehicle entries: the lines of the entries' outgoing notes (kind 3). */

/* The lines of every kind-3 note of each entry, each with its own note and value. */
CREATE VIEW CITENS_HISTORICO_VEICULO AS
SELECT L.ID, N.IDDESTINO AS IDHISTORICOVEICULO, L.IDNOTASAIDA, L.IDITEM, I.DESCRICAO, L.QUANTIDADE, L.VALOR
FROM NOTAS_SAIDA N
JOIN ITENS_NOTA_SAIDA L ON L.IDNOTASAIDA = N.ID
JOIN ITENS I ON I.ID = L.IDITEM
WHERE N.IDTIPO = 3;
