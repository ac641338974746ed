/* The commit trigger. Only an attachment of the engine inside the program itself (no network protocol)
   commits without the session key; any attachment through a server proves itself first with the key,
   whatever process name its client sends. The key is compared whole, at any length. ${CHAVE_SESSAO}
   is replaced by the installation's session key when a database is made; a database made before
   this trigger is brought up to date by running this script with its key put in. */

SET TERM ^ ;

RECREATE TRIGGER DEFAULT2 ACTIVE ON TRANSACTION COMMIT POSITION 0
AS
BEGIN
  IF (RDB$GET_CONTEXT('SYSTEM', 'NETWORK_PROTOCOL') IS NULL) THEN EXIT;
  IF (RDB$GET_CONTEXT('USER_SESSION', 'CHAVE') = '${CHAVE_SESSAO}') THEN EXIT;
  EXCEPTION E_DEFAULT 'ACESSO NEGADO!';
END^

SET TERM ; ^
