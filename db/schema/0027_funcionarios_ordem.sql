/* The employee list reads an institution's employees in code order: this index hands them over in that
   order, so the first screen is read without sorting the whole institution. Its selectivity and that of
   the institution's own index are counted now, so that a database that already holds employees weighs
   the two alike (an index made on an empty table counts as the most selective of all). */

CREATE INDEX IX_FUNCIONARIOS_ORDEM ON FUNCIONARIOS (IDINSTITUICAO, CODIGO);
SET STATISTICS INDEX FK_FUNCIONARIOS_INSTITUICAO;
