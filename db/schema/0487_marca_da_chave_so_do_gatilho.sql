/* The commit trigger. Only an attachment of the engine inside the program itself (no network protocol)
   commits without the session key; an attachment through a server commits only once it set, within
   itself, the key whose SHA-256 is written here, with blanks around it left out.
   Working the digest out in PSQL takes milliseconds, so the trigger does it once per attachment and keeps
   a mark of the key proven in CHAVE_PROVADA, a temporary table whose rows each attachment alone sees and
   which go with it (also when the server stops). The trigger trusts those marks, so no one but the trigger
   may write them: no role, not even PUBLIC, holds any right on the table (CONCEDE_DIREITOS leaves it out),
   the programs' user may create no routine or trigger, and the trigger holds the rights it needs itself.
   ${CHAVE_SESSAO_SHA256} is replaced by the SHA-256 of the installation's session key, in lower-case hex,
   when a database is made; a database made before this script is brought up to date by running it, with
   that digest put in, as the owner (after 0120_papel_programas.sql, which leaves the table out). */

SET TERM ^ ;

/* Whatever role or user holds a right on the marks, PUBLIC included, gives it up (the owner keeps his). */
EXECUTE BLOCK AS
DECLARE quem VARCHAR(63) CHARACTER SET UNICODE_FSS;
DECLARE tipo SMALLINT;
BEGIN
  FOR SELECT DISTINCT p.RDB$USER, p.RDB$USER_TYPE FROM RDB$USER_PRIVILEGES p
      JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = p.RDB$RELATION_NAME
      WHERE p.RDB$RELATION_NAME = 'CHAVE_PROVADA' AND p.RDB$USER <> r.RDB$OWNER_NAME
        AND p.RDB$USER_TYPE IN (8, 13)
      INTO quem, tipo
  DO
    EXECUTE STATEMENT 'REVOKE ALL ON CHAVE_PROVADA FROM ' ||
      CASE WHEN tipo = 13 THEN 'ROLE "' || REPLACE(TRIM(quem), '"', '""') || '"'
           WHEN TRIM(quem) = 'PUBLIC' THEN 'PUBLIC'
           ELSE 'USER "' || REPLACE(TRIM(quem), '"', '""') || '"' END;
END^

SET TERM ; ^

COMMIT;

SET TERM ^ ;

RECREATE TRIGGER DEFAULT2 ACTIVE ON TRANSACTION COMMIT POSITION 0
AS
DECLARE CHAVE VARCHAR(255) CHARACTER SET UTF8;
BEGIN
  IF (RDB$GET_CONTEXT('SYSTEM', 'NETWORK_PROTOCOL') IS NULL) THEN EXIT;
  CHAVE = TRIM(RDB$GET_CONTEXT('USER_SESSION', 'CHAVE'));
  IF (CHAVE IS NOT NULL) THEN
  BEGIN
    IF (EXISTS(SELECT 1 FROM CHAVE_PROVADA WHERE MARCA = HASH(:CHAVE))) THEN EXIT;
    IF (SHA256(CHAVE) = '${CHAVE_SESSAO_SHA256}') THEN
    BEGIN
      /* A transaction that may not write, or that began before the mark was committed and cannot see
         it, still commits: the digest is then worked out again next time. */
      BEGIN
        INSERT INTO CHAVE_PROVADA (MARCA) VALUES (HASH(:CHAVE));
        WHEN ANY DO
        BEGIN
        END
      END
      EXIT;
    END
  END
  EXCEPTION E_DEFAULT 'ACESSO NEGADO!';
END^

SET TERM ; ^

COMMIT;

GRANT SELECT, INSERT ON CHAVE_PROVADA TO TRIGGER DEFAULT2;
