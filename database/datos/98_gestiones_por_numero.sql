/* The task browser lists the tasks newest number first: a descending index on that order
   lets the server hand over the first rows without sorting every task first. */
CREATE DESCENDING INDEX IX_GESTIONES_CODIGO_DESC ON GESTIONES (CODIGO, INICIO_LLAMADA);
