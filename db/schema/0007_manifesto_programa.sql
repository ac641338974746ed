/* The signed manifest of the program file kept in the settings row (module, version and SHA-256 of the
   file): the signature in ASSINATURAEXE is the release key's signature of this manifest, so a terminal
   takes the stored file only as the module's program of the version the row names. */
ALTER TABLE CONFIGURACOES ADD MANIFESTOEXE BLOB SUB_TYPE 0;
