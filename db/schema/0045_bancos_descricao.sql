/* Some participants of the banks catalogue have names longer than 100 characters (cooperatives with
   their full legal names): the name column holds them whole. */

ALTER TABLE BANCOS ALTER COLUMN DESCRICAO TYPE VARCHAR(150);
