/* Institution codes and documents are unique among all rows, deleted ones included: the edit window
   checks it first with its own messages; these keep two terminals that save at once from both getting
   in. An empty document is stored as NULL and so never clashes. */

ALTER TABLE INSTITUICOES ADD CONSTRAINT UQ_INSTITUICOES_CODIGO UNIQUE (CODIGO);
ALTER TABLE INSTITUICOES ADD CONSTRAINT UQ_INSTITUICOES_CNPJ UNIQUE (CNPJ);
