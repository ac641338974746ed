/* A tyre event must suit the tyre as it stood on the event's date, and must not leave a later event
   unsuited: the database folds the events by date, so an event that came before the state it changes
   (a removal dated before the installation it would undo) would be saved and change nothing. The check
   runs where the events are folded, after the row is written, so that it holds also when another
   terminal writes an event of the same tyre at the same moment: the second save waits for the tyre's row
   and folds again with the first's event. The window tells the exception's text. */

CREATE EXCEPTION E_HISTORICO_PNEU_ORDEM 'O histórico não combina com o status do pneu nesta data.';

/* The present status alone no longer decides: an event dated before others is checked in its place. */
DROP TRIGGER HISTORICO_PNEU_STATUS;

SET TERM ^ ;

/* Goes through the tyre's events in the order they are folded and refuses the first one, from the given
   date and id on, that does not suit the status the events before it left: an installation needs an
   available tyre, a removal an installed one, a retread and a write-off an available one; a repair goes
   in any status. Events before that point are not judged (a deletion may have left them odd, and they
   are the user's to mend). */
CREATE PROCEDURE CONFERE_HISTORICO_PNEU (ID_PNEU INTEGER, DESDE_DATA DATE, DESDE_ID INTEGER)
AS
DECLARE V_TIPO SMALLINT;
DECLARE V_DATA DATE;
DECLARE V_ID INTEGER;
DECLARE P_STATUS SMALLINT = 1;
DECLARE SEM_DATA DATE = '0001-01-01';
BEGIN
  FOR SELECT ID, DATA, IDTIPO FROM HISTORICO_PNEU WHERE IDPNEU = :ID_PNEU ORDER BY DATA, ID
      INTO :V_ID, :V_DATA, :V_TIPO
  DO
  BEGIN
    /* An event without a date is folded first, as if dated at the beginning of time. */
    IF ((COALESCE(V_DATA, SEM_DATA) > COALESCE(DESDE_DATA, SEM_DATA) OR
         (COALESCE(V_DATA, SEM_DATA) = COALESCE(DESDE_DATA, SEM_DATA) AND V_ID >= DESDE_ID))
        AND ((V_TIPO IN (1, 2) AND P_STATUS <> V_TIPO) OR (V_TIPO IN (4, 9) AND P_STATUS <> 1))) THEN
      EXCEPTION E_HISTORICO_PNEU_ORDEM '<|ATENÇÃO: em ' || COALESCE(LPAD(EXTRACT(DAY FROM V_DATA), 2, '0') || '/' || LPAD(EXTRACT(MONTH FROM V_DATA), 2, '0') || '/' || EXTRACT(YEAR FROM V_DATA), '') ||
        ' o status do pneu selecionado era "' ||
        TRIM(DECODE(P_STATUS, 1, 'Disponível', 2, 'Instalado', 9, 'Baixado')) ||
        '"! O pneu não pode ser utilizado para o histórico de "' ||
        TRIM(DECODE(V_TIPO, 1, 'Instalação', 2, 'Retirada', 4, 'Ressolagem', 9, 'Baixa')) ||
        '" desta data!|>';
    IF (V_TIPO = 1) THEN
      P_STATUS = 2;
    ELSE IF (V_TIPO = 2) THEN
      P_STATUS = 1;
    ELSE IF (V_TIPO = 9) THEN
      P_STATUS = 9;
  END
END^

/* A new event is judged from its own place on; a moved one from the earlier of its two places, since
   the events between them now follow another state. A deletion is not judged: it is how a user mends a
   history; nor is an event whose date, type and tyre stay as they were, so that the description of one
   left odd by a deletion can still be mended. */
ALTER TRIGGER HISTORICO_PNEU_DERIVA
AS
DECLARE DESDE_DATA DATE;
DECLARE DESDE_ID INTEGER;
BEGIN
  IF (INSERTING OR (UPDATING AND (NEW.DATA IS DISTINCT FROM OLD.DATA OR
      NEW.IDTIPO IS DISTINCT FROM OLD.IDTIPO OR NEW.IDPNEU IS DISTINCT FROM OLD.IDPNEU))) THEN
  BEGIN
    DESDE_DATA = NEW.DATA;
    DESDE_ID = NEW.ID;
    IF (UPDATING AND OLD.IDPNEU = NEW.IDPNEU AND COALESCE(OLD.DATA, DATE '0001-01-01') <
        COALESCE(NEW.DATA, DATE '0001-01-01')) THEN
    BEGIN
      DESDE_DATA = OLD.DATA;
      DESDE_ID = OLD.ID;
    END
    EXECUTE PROCEDURE CONFERE_HISTORICO_PNEU(NEW.IDPNEU, DESDE_DATA, DESDE_ID);
  END
  IF (DELETING OR (UPDATING AND OLD.IDPNEU <> NEW.IDPNEU)) THEN
    EXECUTE PROCEDURE DERIVA_PNEU(OLD.IDPNEU);
  IF (NOT DELETING) THEN
    EXECUTE PROCEDURE DERIVA_PNEU(NEW.IDPNEU);
END^

SET TERM ; ^
