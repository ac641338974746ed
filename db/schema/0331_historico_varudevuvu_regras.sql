/* What the history entries do to their asset, kept by the database on every insert, change and delete
   of an entry, and the protectable functions of the asset program's history list.

   - An entry's IDSTATUS is its type's status effect, copied when the entry is written with a type (a
     new entry, or another type chosen): a later change of the type rewrites no history.
   - The asset stands where its latest entry (by DATA, then ID) that names a location put it; with none,
     in its owning department.
   - Its status is that of its latest entry with an effect other than 0; with none, 1 ("Ativo"). A
     deleted asset (status 0) stays deleted whatever its entries say.
   - VALORDEPRECIACAO is the sum of the depreciation entries and of the history entries' DEPRECIACAO;
     VALORATUAL, the acquisition value less that sum. An entry's VALOR (what the entry cost) leaves the
     asset's value alone.
   Deriving location and status from the latest entries, rather than from the entry just written, keeps
   an older entry that is edited, or one deleted, from moving the asset back. */

SET TERM ^ ;

CREATE OR ALTER TRIGGER VARUDEVUVU_VALORES FOR VARUDEVUVU ACTIVE BEFORE INSERT OR UPDATE POSITION 1
AS
DECLARE VARIABLE HISTORICOS NUMERIC(18,2);
BEGIN
  /* A new asset (a copy too) has no entries yet. */
  IF (INSERTING) THEN
  BEGIN
    NEW.VALORDEPRECIACAO = 0;
    NEW.ULTIMAREFERENCIA = NULL;
  END
  ELSE
  BEGIN
    SELECT COALESCE(SUM(VALOR), 0), MAX(MES) FROM DEPRECIACAO_VARUDEVUVU WHERE IDVARUDEVUVU = NEW.ID
      INTO NEW.VALORDEPRECIACAO, NEW.ULTIMAREFERENCIA;
    SELECT COALESCE(SUM(DEPRECIACAO), 0) FROM HISTORICO_VARUDEVUVU WHERE IDVARUDEVUVU = NEW.ID
      INTO :HISTORICOS;
    NEW.VALORDEPRECIACAO = NEW.VALORDEPRECIACAO + HISTORICOS;
  END
  NEW.VALORATUAL = NEW.VALORAQUISICAO - NEW.VALORDEPRECIACAO;
END^

/* The asset's location and status from its entries as they are now; writing the asset row also works
   its values out again. */
CREATE PROCEDURE SP_HISTORICO_VARUDEVUVU_BEM (IDBEM INTEGER)
AS
DECLARE VARIABLE LOCAL INTEGER;
DECLARE VARIABLE EFEITO SMALLINT;
BEGIN
  IF (IDBEM IS NULL) THEN
    EXIT;
  SELECT FIRST 1 IDLOCALIZACAO FROM HISTORICO_VARUDEVUVU
    WHERE IDVARUDEVUVU = :IDBEM AND IDLOCALIZACAO IS NOT NULL
    ORDER BY DATA DESC, ID DESC
    INTO :LOCAL;
  SELECT FIRST 1 IDSTATUS FROM HISTORICO_VARUDEVUVU
    WHERE IDVARUDEVUVU = :IDBEM AND IDSTATUS <> 0
    ORDER BY DATA DESC, ID DESC
    INTO :EFEITO;
  UPDATE VARUDEVUVU SET
    IDLOCALIZACAO = COALESCE(:LOCAL, IDDEPARTAMENTO),
    STATUS = IIF(STATUS = 0, 0, COALESCE(:EFEITO, 1))
  WHERE ID = :IDBEM;
END^

CREATE TRIGGER HISTORICO_VARUDEVUVU_STATUS FOR HISTORICO_VARUDEVUVU ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  IF (INSERTING OR NEW.IDTIPOHISTORICO IS DISTINCT FROM OLD.IDTIPOHISTORICO) THEN
    NEW.IDSTATUS = COALESCE((SELECT IDSTATUS FROM TIPO_HISTORICO_VARUDEVUVU WHERE ID = NEW.IDTIPOHISTORICO), 0);
  ELSE
    NEW.IDSTATUS = OLD.IDSTATUS;
END^

CREATE TRIGGER HISTORICO_VARUDEVUVU_BEM FOR HISTORICO_VARUDEVUVU ACTIVE
  AFTER INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
  IF (NOT DELETING) THEN
    EXECUTE PROCEDURE SP_HISTORICO_VARUDEVUVU_BEM(NEW.IDVARUDEVUVU);
  IF (NOT INSERTING AND OLD.IDVARUDEVUVU IS DISTINCT FROM NEW.IDVARUDEVUVU) THEN
    EXECUTE PROCEDURE SP_HISTORICO_VARUDEVUVU_BEM(OLD.IDVARUDEVUVU);
END^

SET TERM ; ^

/* The latest entries of an asset first. */
CREATE DESCENDING INDEX IX_HISTORICO_VARUDEVUVU_DATA ON HISTORICO_VARUDEVUVU (IDVARUDEVUVU, DATA, ID);

EXECUTE PROCEDURE CADASTRA_FUNCAO('VARUDEVUVU', 'Histórico de roduvidiro - Novo', 'FrmHistorico', 'ToolButton1');
EXECUTE PROCEDURE CADASTRA_FUNCAO('VARUDEVUVU', 'Histórico de roduvidiro - Alterar', 'FrmHistorico', 'ToolButton2');
EXECUTE PROCEDURE CADASTRA_FUNCAO('VARUDEVUVU', 'Histórico de roduvidiro - Excluir', 'FrmHistorico', 'ToolButton3');
