/* An asset stands where its latest entry naming a location put it, in the status of its latest entry
   with a status effect. An entry dated before such a later entry would be saved and change nothing: a
   backdated transfer leaves the asset where the later one put it. Such an entry is refused where the
   entries are folded, so that the rule holds also when another terminal writes an entry of the same
   asset at the same moment (the second save waits for the asset's row and runs again). The window tells
   the exception's text. An entry whose date, location, type, or asset stays as it was is not judged
   again, so an older entry can still have its description mended. */

CREATE EXCEPTION E_HISTORICO_VARUDEVUVU_ORDEM 'Já existe um histórico posterior que define a situação do roduvidiro.';

SET TERM ^ ;

/* Refuses the entry (of the asset, at that date and id) when a later entry of the asset already sets
   what it sets: the location when it names one, the status when its type has an effect. */
CREATE PROCEDURE CONFERE_HISTORICO_VARUDEVUVU (IDBEM INTEGER, ID_HISTORICO INTEGER, DATA_HISTORICO DATE,
  LOCALIZACAO INTEGER, EFEITO SMALLINT)
AS
DECLARE VARIABLE POSTERIOR DATE;
DECLARE VARIABLE TIPO VARCHAR(100);
BEGIN
  SELECT FIRST 1 H.DATA, T.DESCRICAO FROM HISTORICO_VARUDEVUVU H
    LEFT JOIN TIPO_HISTORICO_VARUDEVUVU T ON T.ID = H.IDTIPOHISTORICO
    WHERE H.IDVARUDEVUVU = :IDBEM AND H.ID <> :ID_HISTORICO
      AND ((:LOCALIZACAO IS NOT NULL AND H.IDLOCALIZACAO IS NOT NULL) OR (:EFEITO <> 0 AND H.IDSTATUS <> 0))
      AND (H.DATA > :DATA_HISTORICO OR (H.DATA = :DATA_HISTORICO AND H.ID > :ID_HISTORICO))
    ORDER BY H.DATA DESC, H.ID DESC
    INTO :POSTERIOR, :TIPO;
  IF (POSTERIOR IS NOT NULL) THEN
    EXCEPTION E_HISTORICO_VARUDEVUVU_ORDEM '<|ATENÇÃO: o histórico "' || TRIM(COALESCE(TIPO, '')) || '" de ' ||
      LPAD(EXTRACT(DAY FROM POSTERIOR), 2, '0') || '/' || LPAD(EXTRACT(MONTH FROM POSTERIOR), 2, '0') || '/' || EXTRACT(YEAR FROM POSTERIOR) || ' já define a localização ou o status do item de ' ||
      'roduvidiro! A data do histórico não pode ser anterior a ' || LPAD(EXTRACT(DAY FROM POSTERIOR), 2, '0') || '/' || LPAD(EXTRACT(MONTH FROM POSTERIOR), 2, '0') || '/' || EXTRACT(YEAR FROM POSTERIOR) || '!|>';
END^

ALTER TRIGGER HISTORICO_VARUDEVUVU_BEM
AS
BEGIN
  IF (INSERTING OR (UPDATING AND (NEW.DATA IS DISTINCT FROM OLD.DATA OR
      NEW.IDLOCALIZACAO IS DISTINCT FROM OLD.IDLOCALIZACAO OR NEW.IDSTATUS IS DISTINCT FROM OLD.IDSTATUS OR
      NEW.IDVARUDEVUVU IS DISTINCT FROM OLD.IDVARUDEVUVU))) THEN
    EXECUTE PROCEDURE CONFERE_HISTORICO_VARUDEVUVU(NEW.IDVARUDEVUVU, NEW.ID, NEW.DATA, NEW.IDLOCALIZACAO,
      NEW.IDSTATUS);
  IF (NOT DELETING) THEN
    EXECUTE PROCEDURE SP_HISTORICO_VARUDEVUVU_BEM(NEW.IDVARUDEVUVU);
  IF (NOT INSERTING AND OLD.IDVARUDEVUVU IS DISTINCT FROM NEW.IDVARUDEVUVU) THEN
    EXECUTE PROCEDURE SP_HISTORICO_VARUDEVUVU_BEM(OLD.IDVARUDEVUVU);
END^

SET TERM ; ^
