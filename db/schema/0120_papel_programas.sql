/* The programs attach as a user that does not own the database: only the owner (and the server's
   administrator) may attach with the database's triggers switched off, and so commit without the session
   key. The programs' rights come through the role PROGRAMAS, which their attachments ask for.
   CONCEDE_DIREITOS gives the role every right on every table and view, execution of every procedure and
   function, and use of every sequence and exception: the create tool runs it after the last script and the
   script runner after each alteration script, so that no script has to grant anything of its own. It is the
   owner's alone. ${USUARIO_BANCO} is replaced by the programs' user of the installation when a database is
   made; run by the new owner on a database restored from one that the programs' user owned, this script
   brings it along.
   The SQL that users write (report queries, the query editors, query validation, "Exibir dados") runs in an
   attachment of its own under the role LEITURA, which may only read: SELECT on every table and view,
   execution of the selectable procedures and of the functions their queries call, and nothing that writes.
   It has no use of any sequence, since a read-only transaction does not stop NEXT VALUE FOR or GEN_ID.
   CONCEDE_DIREITOS grants it too, and gives the role to every user that holds PROGRAMAS.
   Neither role gets any right on CHAVE_PROVADA, the marks of the attachments that proved the session key:
   the commit trigger alone writes them (0487_marca_da_chave_so_do_gatilho.sql). */

SET TERM ^ ;

EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$ROLES WHERE RDB$ROLE_NAME = 'PROGRAMAS')) THEN
    EXECUTE STATEMENT 'CREATE ROLE PROGRAMAS';
  IF (NOT EXISTS (SELECT 1 FROM RDB$ROLES WHERE RDB$ROLE_NAME = 'LEITURA')) THEN
    EXECUTE STATEMENT 'CREATE ROLE LEITURA';
END^

CREATE OR ALTER PROCEDURE CONCEDE_DIREITOS
AS
DECLARE tipo VARCHAR(40);
DECLARE nome VARCHAR(63) CHARACTER SET UNICODE_FSS;
BEGIN
  FOR SELECT 'ALL ON TABLE', RDB$RELATION_NAME FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0
        AND RDB$RELATION_NAME <> 'CHAVE_PROVADA'
      UNION ALL
      SELECT 'EXECUTE ON PROCEDURE', RDB$PROCEDURE_NAME FROM RDB$PROCEDURES
      WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL
        AND RDB$PROCEDURE_NAME <> 'CONCEDE_DIREITOS'
      UNION ALL
      SELECT 'EXECUTE ON FUNCTION', RDB$FUNCTION_NAME FROM RDB$FUNCTIONS
      WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL
      UNION ALL
      SELECT 'EXECUTE ON PACKAGE', RDB$PACKAGE_NAME FROM RDB$PACKAGES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0
      UNION ALL
      SELECT 'USAGE ON SEQUENCE', RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0
      UNION ALL
      SELECT 'USAGE ON EXCEPTION', RDB$EXCEPTION_NAME FROM RDB$EXCEPTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0
      INTO tipo, nome
  DO
    EXECUTE STATEMENT 'GRANT ' || tipo || ' "' || REPLACE(TRIM(nome), '"', '""') || '" TO ROLE PROGRAMAS';
  FOR SELECT 'SELECT ON TABLE', RDB$RELATION_NAME FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0
        AND RDB$RELATION_NAME <> 'CHAVE_PROVADA'
      UNION ALL
      SELECT 'EXECUTE ON PROCEDURE', RDB$PROCEDURE_NAME FROM RDB$PROCEDURES
      WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL AND RDB$PROCEDURE_TYPE = 1
      UNION ALL
      SELECT 'EXECUTE ON FUNCTION', RDB$FUNCTION_NAME FROM RDB$FUNCTIONS
      WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL
      INTO tipo, nome
  DO
    EXECUTE STATEMENT 'GRANT ' || tipo || ' "' || REPLACE(TRIM(nome), '"', '""') || '" TO ROLE LEITURA';
  FOR SELECT DISTINCT RDB$USER FROM RDB$USER_PRIVILEGES
      WHERE RDB$RELATION_NAME = 'PROGRAMAS' AND RDB$PRIVILEGE = 'M' AND RDB$USER_TYPE = 8
      INTO nome
  DO
    EXECUTE STATEMENT 'GRANT LEITURA TO USER "' || REPLACE(TRIM(nome), '"', '""') || '"';
END^

SET TERM ; ^

COMMIT;

GRANT PROGRAMAS TO USER "${USUARIO_BANCO}";
GRANT LEITURA TO USER "${USUARIO_BANCO}";
EXECUTE PROCEDURE CONCEDE_DIREITOS;
