/* What an asset is worth now, kept from its depreciation entries, and the monthly run that writes the
   automatic entries.

   VALORDEPRECIACAO is the sum of the asset's entries, VALORATUAL its acquisition value less that sum and
   ULTIMAREFERENCIA the latest month of its entries; they are worked out again whenever the asset row is
   written, and an entry written, changed or deleted writes its asset row. Nothing the programs send for
   them is kept. */

/* "Yes" to the question about a reference that names no month stores the entry without one. */
ALTER TABLE DEPRECIACAO_VARUDEVUVU ALTER COLUMN REFERENCIA DROP NOT NULL;

/* One automatic entry per asset and month: two terminals that log in at once lock each asset before
   they write its months, and this key stops a second entry should anything get past the lock. */
CREATE UNIQUE INDEX UQ_DEPRECIACAO_AUTOMATICA ON DEPRECIACAO_VARUDEVUVU
  COMPUTED BY (IIF(DESCRICAO = 'Depreciação automática', IDVARUDEVUVU || '-' || REFERENCIA, NULL));

/* The first day of the month the reference names, kept by the trigger below; NULL when it names none. */
ALTER TABLE DEPRECIACAO_VARUDEVUVU ADD MES DATE;

/* The latest month of the asset's entries (those whose reference names one), kept as its values are:
   what the run after each login looks at. */
ALTER TABLE VARUDEVUVU ADD ULTIMAREFERENCIA DATE;

/* The automatic run without locks (TRAVA 0 below) met an asset that changed while its months were written. */
CREATE EXCEPTION E_DEPRECIACAO_CONCORRENTE 'O roduvidiro mudou enquanto sua depreciação era gravada.';

SET TERM ^ ;

CREATE TRIGGER DEPRECIACAO_VARUDEVUVU_MES FOR DEPRECIACAO_VARUDEVUVU ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  NEW.MES = CASE WHEN NEW.REFERENCIA SIMILAR TO '(0[1-9]|1[0-2])/[1-9][0-9]{3}' THEN
    CAST(SUBSTRING(NEW.REFERENCIA FROM 4 FOR 4) || '-' || SUBSTRING(NEW.REFERENCIA FROM 1 FOR 2) || '-01' AS DATE)
  END;
END^

CREATE TRIGGER VARUDEVUVU_VALORES FOR VARUDEVUVU ACTIVE BEFORE INSERT OR UPDATE POSITION 1
AS
BEGIN
  /* A new asset (a copy too) has no entries yet. */
  IF (INSERTING) THEN
  BEGIN
    NEW.VALORDEPRECIACAO = 0;
    NEW.ULTIMAREFERENCIA = NULL;
  END
  ELSE
    SELECT COALESCE(SUM(VALOR), 0), MAX(MES) FROM DEPRECIACAO_VARUDEVUVU WHERE IDVARUDEVUVU = NEW.ID
      INTO NEW.VALORDEPRECIACAO, NEW.ULTIMAREFERENCIA;
  NEW.VALORATUAL = NEW.VALORAQUISICAO - NEW.VALORDEPRECIACAO;
END^

/* The asset's trigger reads the entries again: the value set here is only the occasion. */
CREATE TRIGGER DEPRECIACAO_VARUDEVUVU_VALORES FOR DEPRECIACAO_VARUDEVUVU ACTIVE
  AFTER INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
  IF (NOT DELETING) THEN
    UPDATE VARUDEVUVU SET VALORDEPRECIACAO = NULL WHERE ID = NEW.IDVARUDEVUVU;
  IF (NOT INSERTING AND OLD.IDVARUDEVUVU IS DISTINCT FROM NEW.IDVARUDEVUVU) THEN
    UPDATE VARUDEVUVU SET VALORDEPRECIACAO = NULL WHERE ID = OLD.IDVARUDEVUVU;
END^

/* The automatic entries due by the month that begins on INICIOMES, for the flagged assets with ids from
   DEID to ATEID, dated DATA; one row per entry written. An asset is due while it has a monthly value,
   is worth more than its residual value and its latest month is before INICIOMES, or it has none yet;
   each entry is the month after the latest, the first one the month after the acquisition (the
   registration without one). The last entry takes only what is left above the residual value.

   With TRAVA 1 each asset that looks due is locked and read again before its months are written, so a
   second terminal running at the same time waits for it and then finds them written. Assets are locked
   in id order: two runs never hold one asset each while waiting for the other's.

   With TRAVA 0 no asset is locked first, which spares a write of every asset row: the first entry of an
   asset writes its row (the trigger above), which takes it as the lock would, and the asset is then read
   again. It must be as its months were worked out from, but for the entries just written: the same
   flag, monthly, residual and acquisition values and description, its current value lowered by exactly
   these entries, the same latest month before them and no other entry in or after them. Anything else
   (another terminal or a hand entry got there first), or another run's entry of the same month, fails
   the whole call; its caller runs the same assets again with TRAVA 1. */
CREATE PROCEDURE SP_DEPRECIA_VARUDEVUVU (INICIOMES DATE, DATA DATE, DEID INTEGER, ATEID INTEGER,
  TRAVA SMALLINT)
RETURNS (IDVARUDEVUVU INTEGER, VARUDEVUVU VARCHAR(1000), REFERENCIA VARCHAR(10), VALOR NUMERIC(18,2))
AS
DECLARE VARIABLE AQUISICAO DATE;
DECLARE VARIABLE MENSAL NUMERIC(18,2);
DECLARE VARIABLE ATUAL NUMERIC(18,2);
DECLARE VARIABLE RESIDUAL NUMERIC(18,2);
DECLARE VARIABLE AUTOMATICA VARCHAR(5);
DECLARE VARIABLE ULTIMO DATE;
DECLARE VARIABLE PRIMEIRO DATE;
DECLARE VARIABLE MES DATE;
DECLARE VARIABLE ESCRITAS INTEGER;
DECLARE VARIABLE IGUAL SMALLINT;
DECLARE VARIABLE ANTERIOR DATE;
DECLARE VARIABLE DEPOIS INTEGER;
BEGIN
  FOR SELECT ID, DESCRICAO, COALESCE(DATAAQUISICAO, DATACADASTRO), VALORDEPRECIACAOMENSAL, VALORATUAL,
      VALORRESIDUAL, UPPER(DEPRECIACAOAUTOMATICA), ULTIMAREFERENCIA
    FROM VARUDEVUVU
    WHERE ID BETWEEN :DEID AND :ATEID AND UPPER(DEPRECIACAOAUTOMATICA) = 'TRUE'
      AND VALORDEPRECIACAOMENSAL > 0 AND VALORATUAL > VALORRESIDUAL
      AND (ULTIMAREFERENCIA IS NULL OR ULTIMAREFERENCIA < :INICIOMES)
    ORDER BY ID
    INTO :IDVARUDEVUVU, :VARUDEVUVU, :AQUISICAO, :MENSAL, :ATUAL, :RESIDUAL, :AUTOMATICA, :ULTIMO
  DO
  BEGIN
    /* What another run wrote while this one waited for the lock counts now. */
    IF (TRAVA = 1) THEN
      SELECT DESCRICAO, COALESCE(DATAAQUISICAO, DATACADASTRO), VALORDEPRECIACAOMENSAL, VALORATUAL,
          VALORRESIDUAL, UPPER(DEPRECIACAOAUTOMATICA), ULTIMAREFERENCIA
        FROM VARUDEVUVU WHERE ID = :IDVARUDEVUVU
        WITH LOCK
        INTO :VARUDEVUVU, :AQUISICAO, :MENSAL, :ATUAL, :RESIDUAL, :AUTOMATICA, :ULTIMO;
    IF (AUTOMATICA = 'TRUE' AND MENSAL > 0 AND (ULTIMO IS NULL OR ULTIMO < INICIOMES)) THEN
    BEGIN
      /* With no entry yet the first month is the one after the acquisition's, whenever that is. */
      MES = COALESCE(ULTIMO, AQUISICAO - EXTRACT(DAY FROM AQUISICAO) + 1);
      PRIMEIRO = DATEADD(1 MONTH TO MES);
      ESCRITAS = 0;
      WHILE (ATUAL > RESIDUAL) DO
      BEGIN
        MES = DATEADD(1 MONTH TO MES);
        VALOR = MINVALUE(MENSAL, ATUAL - RESIDUAL);
        REFERENCIA = LPAD(EXTRACT(MONTH FROM MES), 2, '0') || '/' || EXTRACT(YEAR FROM MES);
        INSERT INTO DEPRECIACAO_VARUDEVUVU (IDVARUDEVUVU, DATA, REFERENCIA, DESCRICAO, VALOR)
          VALUES (:IDVARUDEVUVU, :DATA, :REFERENCIA, 'Depreciação automática', :VALOR);
        ATUAL = ATUAL - VALOR;
        ESCRITAS = ESCRITAS + 1;
        SUSPEND;
        IF (MES >= INICIOMES) THEN
          LEAVE;
      END
      IF (TRAVA = 0 AND ESCRITAS > 0) THEN
      BEGIN
        SELECT IIF(UPPER(DEPRECIACAOAUTOMATICA) IS NOT DISTINCT FROM 'TRUE'
            AND VALORDEPRECIACAOMENSAL IS NOT DISTINCT FROM :MENSAL
            AND VALORRESIDUAL IS NOT DISTINCT FROM :RESIDUAL
            AND VALORATUAL IS NOT DISTINCT FROM :ATUAL
            AND COALESCE(DATAAQUISICAO, DATACADASTRO) IS NOT DISTINCT FROM :AQUISICAO
            AND DESCRICAO IS NOT DISTINCT FROM :VARUDEVUVU, 1, 0)
          FROM VARUDEVUVU WHERE ID = :IDVARUDEVUVU
          INTO :IGUAL;
        SELECT MAX(IIF(D.MES < :PRIMEIRO, D.MES, NULL)), COUNT(IIF(D.MES >= :PRIMEIRO, 1, NULL))
          FROM DEPRECIACAO_VARUDEVUVU D WHERE D.IDVARUDEVUVU = :IDVARUDEVUVU
          INTO :ANTERIOR, :DEPOIS;
        IF (IGUAL = 0 OR ANTERIOR IS DISTINCT FROM ULTIMO OR DEPOIS <> ESCRITAS) THEN
          EXCEPTION E_DEPRECIACAO_CONCORRENTE;
      END
    END
  END
END^

SET TERM ; ^
