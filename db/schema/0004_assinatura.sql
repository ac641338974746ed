/* The signature of the program file kept in the settings row: a terminal replaces its program file
   with the stored one only when this signature by the release key is valid. */
ALTER TABLE CONFIGURACOES ADD ASSINATURAEXE BLOB SUB_TYPE 0;
