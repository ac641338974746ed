/* The stock engine's routines: the one place where a balance moves, the texts of its refusals, and the
   value of a service.

   Concurrency: every change of a balance row goes through SP_ESTOQUE, which locks the row before it
   reads it, so the quantity it checks is the one it writes. Two terminals that post against the same
   balance queue on that lock; with READ COMMITTED WAIT transactions the second one sees the first's
   result once it commits (or gets an update conflict, which the program answers by running its
   transaction again). Locks are always taken in the same order: the note first, then the balances. */

SET TERM ^ ;

/* A quantity as the windows write it: decimal comma, no trailing zeros ("2,5", "10"). */
CREATE FUNCTION FORMATA_QUANTIDADE (VALOR NUMERIC(18,4)) RETURNS VARCHAR(30)
AS
DECLARE VARIABLE TEXTO VARCHAR(30);
BEGIN
  TEXTO = CAST(VALOR AS VARCHAR(30));
  IF (POSITION('.' IN TEXTO) > 0) THEN
    TEXTO = TRIM(TRAILING '.' FROM TRIM(TRAILING '0' FROM TEXTO));
  RETURN REPLACE(TEXTO, '.', ',');
END^

/* The refusal of a move that would take a balance below zero, for the program to show (between "<|" and
   "|>"). MOTIVO: 1 an outgoing line, 2 an incoming line reduced or removed, 3 a transfer reduced or
   removed after the receiving stockroom issued part of it. */
CREATE FUNCTION MENSAGEM_ESTOQUE (IDITEM INTEGER, IDALMOXARIFADO INTEGER, DISPONIVEL NUMERIC(18,4),
  PRETENDIDA NUMERIC(18,4), MOTIVO SMALLINT) RETURNS VARCHAR(1000)
AS
DECLARE VARIABLE ITEM VARCHAR(100);
DECLARE VARIABLE ALMOXARIFADO VARCHAR(50);
DECLARE VARIABLE QUEBRA VARCHAR(2);
BEGIN
  QUEBRA = ASCII_CHAR(13) || ASCII_CHAR(10);
  SELECT DESCRICAO FROM ITENS WHERE ID = :IDITEM INTO :ITEM;
  SELECT DESCRICAO FROM ALMOXARIFADOS WHERE ID = :IDALMOXARIFADO INTO :ALMOXARIFADO;
  IF (MOTIVO = 2) THEN
    RETURN '<|Não é possível reduzir ou excluir a entrada do item "' || ITEM || '": parte dela já saiu do '
      || 'almoxarifado "' || ALMOXARIFADO || '"!' || QUEBRA || QUEBRA || 'Estoque atual: '
      || FORMATA_QUANTIDADE(DISPONIVEL) || QUEBRA || 'Redução pretendida: ' || FORMATA_QUANTIDADE(PRETENDIDA)
      || '|>';
  IF (MOTIVO = 3) THEN
    RETURN '<|Não é possível reduzir ou excluir a transferência do item "' || ITEM || '": o almoxarifado de '
      || 'destino "' || ALMOXARIFADO || '" já deu saída a parte dela!' || QUEBRA || QUEBRA
      || 'Estoque atual no destino: ' || FORMATA_QUANTIDADE(DISPONIVEL) || QUEBRA || 'Redução pretendida: '
      || FORMATA_QUANTIDADE(PRETENDIDA) || '|>';
  RETURN '<|Não existe estoque suficiente do item "' || ITEM || '" para a saida pretendida!' || QUEBRA
    || QUEBRA || 'Estoque atual: ' || FORMATA_QUANTIDADE(DISPONIVEL) || QUEBRA || 'Saida pretendida: '
    || FORMATA_QUANTIDADE(PRETENDIDA) || '|>';
END^

/* Services keep no stock: their value is the unit value of their latest incoming line (by the note's
   date), 0 while they never came in. */
CREATE FUNCTION VALOR_SERVICO (IDITEM INTEGER) RETURNS NUMERIC(18,4)
AS
DECLARE VARIABLE VALOR NUMERIC(18,4) = 0;
BEGIN
  SELECT FIRST 1 L.VALOR FROM ITENS_NOTA_ENTRADA L
  INNER JOIN NOTAS_ENTRADA N ON N.ID = L.IDNOTAENTRADA
  WHERE L.IDITEM = :IDITEM
  ORDER BY N.DATA DESC, L.ID DESC
  INTO :VALOR;
  RETURN VALOR;
END^

/* Whether an item keeps stock (anything but a service). */
CREATE FUNCTION ITEM_DE_ESTOQUE (IDITEM INTEGER) RETURNS SMALLINT
AS
DECLARE VARIABLE TIPO SMALLINT;
BEGIN
  SELECT COALESCE(IDTIPO, 0) FROM ITENS WHERE ID = :IDITEM INTO :TIPO;
  RETURN IIF(TIPO = 2, 0, 1);
END^

/* Moves the stock of an item in a stockroom under the balance row's lock and refuses to take it below
   zero. QUANTIDADE enters (+) or leaves (-); VALOR is the value that moves with it (same sign), or NULL
   for a quantity that leaves at the moving average: the quantity times the average rounded to four
   places, or the whole value when the last units leave. A balance without units keeps no value.
   Returns the new quantity, the value moved and the average unit value before the move. */
CREATE PROCEDURE SP_ESTOQUE (IDITEM INTEGER, IDALMOXARIFADO INTEGER, QUANTIDADE NUMERIC(18,4),
  VALOR NUMERIC(18,4), MOTIVO SMALLINT)
RETURNS (SALDO NUMERIC(18,4), VALORMOVIDO NUMERIC(18,4), VALORMEDIO NUMERIC(18,4))
AS
DECLARE VARIABLE ATUAL NUMERIC(18,4);
DECLARE VARIABLE TOTAL NUMERIC(18,4);
DECLARE VARIABLE EXISTE SMALLINT;
DECLARE VARIABLE TENTATIVAS SMALLINT = 0;
BEGIN
  WHILE (1 = 1) DO
  BEGIN
    ATUAL = 0;
    TOTAL = 0;
    SELECT QUANTIDADE, VALORTOTAL FROM SALDO_ITEM
    WHERE IDITEM = :IDITEM AND IDALMOXARIFADO = :IDALMOXARIFADO
    WITH LOCK
    INTO :ATUAL, :TOTAL;
    EXISTE = ROW_COUNT;
    VALORMEDIO = IIF(ATUAL > 0, CAST(TOTAL / ATUAL AS NUMERIC(18,4)), 0);
    SALDO = ATUAL + QUANTIDADE;
    IF (SALDO < 0) THEN
      EXCEPTION E_DEFAULT MENSAGEM_ESTOQUE(IDITEM, IDALMOXARIFADO, ATUAL, -QUANTIDADE, MOTIVO);
    IF (VALOR IS NOT NULL) THEN
      VALORMOVIDO = VALOR;
    ELSE IF (SALDO = 0) THEN
      VALORMOVIDO = -TOTAL;
    ELSE
      VALORMOVIDO = -MINVALUE(TOTAL, CAST(-QUANTIDADE * VALORMEDIO AS NUMERIC(18,4)));
    TOTAL = TOTAL + VALORMOVIDO;
    /* What a moving average cannot undo exactly (an old entry removed after issues) leaves no value
       behind once the units are gone, and never a negative one. */
    IF (SALDO = 0 OR TOTAL < 0) THEN
      TOTAL = 0;
    IF (EXISTE > 0) THEN
      UPDATE SALDO_ITEM SET QUANTIDADE = :SALDO, VALORTOTAL = :TOTAL
      WHERE IDITEM = :IDITEM AND IDALMOXARIFADO = :IDALMOXARIFADO;
    ELSE
      INSERT INTO SALDO_ITEM (IDITEM, IDALMOXARIFADO, QUANTIDADE, VALORTOTAL)
      VALUES (:IDITEM, :IDALMOXARIFADO, :SALDO, :TOTAL);
    LEAVE;
    /* Another terminal made the same new balance row at the same moment and committed it: a READ
       COMMITTED transaction sees it now and moves it; any other gets the error. */
    WHEN GDSCODE UNIQUE_KEY_VIOLATION DO
    BEGIN
      TENTATIVAS = TENTATIVAS + 1;
      IF (TENTATIVAS > 1 OR RDB$GET_CONTEXT('SYSTEM', 'ISOLATION_LEVEL') <> 'READ COMMITTED') THEN
        EXCEPTION;
    END
  END
END^

SET TERM ; ^
