/* The commit trigger. Only an attachment of the engine inside the program itself (no network protocol)
   commits without the session key; any attachment through a server proves itself first with the key,
   whatever process name its client sends. The check of the key itself, by its digest, comes with
   0487_marca_da_chave_so_do_gatilho.sql. */

SET TERM ^ ;

RECREATE TRIGGER DEFAULT2 ACTIVE ON TRANSACTION COMMIT POSITION 0
AS
BEGIN
  IF (RDB$GET_CONTEXT('SYSTEM', 'NETWORK_PROTOCOL') IS NULL) THEN EXIT;
  EXCEPTION E_DEFAULT 'ACESSO NEGADO!';
END^

SET TERM ; ^
