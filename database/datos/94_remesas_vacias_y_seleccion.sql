/* The purge of empty remittances, and the selection table of keys.

   PURGA_REMESAS_VACIAS deletes, over every association, each remittance that holds no
   receipt (in VOLUNTA or in a closing's LIQUIDACIONES_VOLUNTA); with MOVIMIENTOS 'S'
   also only those no bank-account movement names. It spares a remittance still being
   filled: a new remittance is committed with NUMERORECIBOS empty before its receipts
   are written (on another workstation they are not visible yet), so one created today
   whose NUMERORECIBOS is still empty stays. A row the database refuses to delete (held
   by another workstation) is skipped: the purge never fails because of it.

   SELECCION_CLAVES holds the keys of one run for a statement that must see them all at
   once (joined), private to each attachment; its filler empties it after the run.
   LLENA_SELECCION_CLAVES adds the keys of a list of integers separated by commas, in one
   call rather than one insert a key. */

CREATE GLOBAL TEMPORARY TABLE SELECCION_CLAVES (
  CLAVE INTEGER NOT NULL,
  CONSTRAINT PK_SELECCION_CLAVES PRIMARY KEY (CLAVE)
) ON COMMIT PRESERVE ROWS;

SET TERM ^ ;

CREATE OR ALTER PROCEDURE PURGA_REMESAS_VACIAS (MOVIMIENTOS CHAR(1))
AS
  DECLARE REMESA INTEGER;
BEGIN
  FOR SELECT R.CODREMESAS FROM REMESAS R
       WHERE NOT EXISTS (SELECT 1 FROM VOLUNTA V WHERE V.CODREMESAS = R.CODREMESAS)
         AND NOT EXISTS (SELECT 1 FROM LIQUIDACIONES_VOLUNTA L WHERE L.CODREMESAS = R.CODREMESAS)
         AND (COALESCE(:MOVIMIENTOS, 'N') <> 'S'
              OR NOT EXISTS (SELECT 1 FROM COMUN_CUENTASCLIENTEMVTO M WHERE M.CODREMESAS = R.CODREMESAS))
         AND NOT (R.NUMERORECIBOS IS NULL
                  AND R.FALTA >= CAST('TODAY' AS DATE) AND R.FALTA < CAST('TOMORROW' AS DATE))
        INTO :REMESA
  DO
  BEGIN
    DELETE FROM REMESAS WHERE CODREMESAS = :REMESA;
    WHEN GDSCODE deadlock, GDSCODE foreign_key DO
    BEGIN
      /* held by another workstation: left for a later purge */
    END
  END
END^

CREATE OR ALTER PROCEDURE LLENA_SELECCION_CLAVES (LISTA VARCHAR(32000) CHARACTER SET NONE)
AS
  DECLARE I INTEGER = 1;
  DECLARE J INTEGER;
  DECLARE N INTEGER;
BEGIN
  N = CHAR_LENGTH(LISTA);
  WHILE (I <= N) DO
  BEGIN
    J = POSITION(',', LISTA, I);
    IF (J = 0) THEN
      J = N + 1;
    IF (J > I) THEN
      INSERT INTO SELECCION_CLAVES (CLAVE)
      VALUES (CAST(SUBSTRING(:LISTA FROM :I FOR CAST(:J - :I AS INTEGER)) AS INTEGER));
    I = J + 1;
  END
END^

SET TERM ; ^
