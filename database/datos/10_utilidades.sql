/* Helpers shared by the procedures of the association data, and the errors they raise.
   Money is stored as double euros; every comparison of amounts goes through whole
   cents (CENTIMOS) so that binary noise never turns a paid receipt into a pending one. */

CREATE EXCEPTION E_RECIBO_NO_EXISTE 'El recibo no existe';
CREATE EXCEPTION E_RECIBO_DE_BAJA 'No se puede dar el cobro al recibo porque está dado de baja';
CREATE EXCEPTION E_COBRO_SIN_IMPORTE 'El importe del cobro debe ser mayor que cero';
CREATE EXCEPTION E_COBRO_EXCESO 'Está intentado dar un cobro de mas importe del pendiente';
CREATE EXCEPTION E_RECIBO_SIN_COBROS 'Este registro no está cobrado';
CREATE EXCEPTION E_SALDO_ENTREGAS 'El importe a compensar supera el saldo de las entregas a cuenta del socio';
CREATE EXCEPTION E_REMESA_NO_EXISTE 'La remesa no existe';
CREATE EXCEPTION E_REMESA_APLICADA 'La remesa ya ha sido aplicada';
CREATE EXCEPTION E_REMESA_EN_CIERRE 'Este remesa no se puede eliminar porque tiene recibos que están incluidos en un cierre de ejercicio';
CREATE EXCEPTION E_YA_DEVUELTO 'A este recibo ya se le ha aplicado la devolución';
CREATE EXCEPTION E_ENTREGA_COMPENSADA 'Esta entrega a cuenta no se puede eliminar porque tiene recibos compensados';
CREATE EXCEPTION E_GASTO_NO_EXISTE 'El gasto o ingreso no existe';
CREATE EXCEPTION E_CUENTA_NO_EXISTE 'La cuenta bancaria del cobro no existe';
/* Raised by the delete rules with a text of their own that says what still uses the row. */
CREATE EXCEPTION E_EN_USO 'No se puede eliminar porque otros registros lo usan';
CREATE EXCEPTION E_CIERRE_SOLAPADO 'Ya existe un cierre de ejercicio de la asociación que se solapa con esas fechas';
CREATE EXCEPTION E_CIERRE_POSTERIOR 'Ya existe un cierre de ejercicio posterior de esta asociación, del @1 al @2: un periodo anterior a un cierre ya hecho no se puede cerrar';

/* The keys of one run, for a statement that must see them all at once (joined),
   private to each attachment; its filler empties it after the run. */
CREATE GLOBAL TEMPORARY TABLE SELECCION_CLAVES (
  CLAVE INTEGER NOT NULL,
  CONSTRAINT PK_SELECCION_CLAVES PRIMARY KEY (CLAVE)
) ON COMMIT PRESERVE ROWS;

SET TERM ^ ;

/* An amount in whole cents, rounded half away from zero. A double: it holds every whole
   number of cents exactly up to 2^53 (an INTEGER overflows at 21,474,836.47; BIGINT is
   refused in dialect 1, and a cast to NUMERIC(18,0) does not round). */
CREATE FUNCTION CENTIMOS (IMPORTE DOUBLE PRECISION) RETURNS DOUBLE PRECISION
AS
BEGIN
  RETURN ROUND(COALESCE(IMPORTE, 0) * 100, 0);
END^

/* Two check digits of a numeric reference, ISO 7064 mod 97-10 (the IBAN rule). */
CREATE FUNCTION DC_MOD97 (NUMERO INTEGER) RETURNS CHAR(2)
AS
BEGIN
  RETURN LPAD(CAST(98 - MOD(MOD(NUMERO, 97) * 100, 97) AS INTEGER), 2, '0');
END^

/* One check digit of a text of digits: weights 3 and 1 alternating from the right,
   mod 10. Characters that are not digits count as 0. */
CREATE FUNCTION DC_MOD10 (TEXTO VARCHAR(40)) RETURNS CHAR(1)
AS
  DECLARE I INTEGER;
  DECLARE C CHAR(1);
  DECLARE PESO INTEGER = 3;
  DECLARE SUMA INTEGER = 0;
BEGIN
  I = CHAR_LENGTH(TRIM(TEXTO));
  WHILE (I > 0) DO
  BEGIN
    C = SUBSTRING(TRIM(TEXTO) FROM I FOR 1);
    IF (C BETWEEN '0' AND '9') THEN
      SUMA = SUMA + PESO * (ASCII_VAL(C) - 48);
    PESO = 4 - PESO;
    I = I - 1;
  END
  RETURN MOD(10 - MOD(SUMA, 10), 10);
END^


/* An amount of whole cents as a Spanish reader writes it: thousands point, decimal comma
   ("1.234,56", "-0,50"). */
CREATE FUNCTION IMPORTE_TEXTO (CENT DOUBLE PRECISION) RETURNS VARCHAR(40)
AS
  DECLARE C DOUBLE PRECISION;
  DECLARE EUROS DOUBLE PRECISION;
  DECLARE GRUPO DOUBLE PRECISION;
  DECLARE TEXTO VARCHAR(40) = '';
BEGIN
  C = ABS(ROUND(COALESCE(CENT, 0), 0));
  EUROS = FLOOR(C / 100);
  WHILE (EUROS >= 1000) DO
  BEGIN
    GRUPO = EUROS - FLOOR(EUROS / 1000) * 1000;
    TEXTO = '.' || LPAD(CAST(GRUPO AS INTEGER), 3, '0') || TEXTO;
    EUROS = FLOOR(EUROS / 1000);
  END
  TEXTO = CAST(EUROS AS INTEGER) || TEXTO || ',' || LPAD(CAST(C - FLOOR(C / 100) * 100 AS INTEGER), 2, '0');
  RETURN IIF(ROUND(COALESCE(CENT, 0), 0) < 0, CAST('-' AS VARCHAR(1)), CAST('' AS VARCHAR(1))) || TEXTO;
END^

/* "1 recibo", "3 recibos": a count with its noun. */
CREATE FUNCTION CUENTA_TEXTO (N INTEGER, UNO VARCHAR(60), VARIOS VARCHAR(60)) RETURNS VARCHAR(80)
AS
BEGIN
  RETURN CAST(N AS VARCHAR(12)) || ' ' || IIF(N = 1, UNO, VARIOS);
END^

/* The parts of a delete refusal, separated by '|', as Spanish lists them: "a", "a y b",
   "a, b y c". */
CREATE FUNCTION LISTA_TEXTO (LISTA VARCHAR(1000)) RETURNS VARCHAR(1000)
AS
  DECLARE P INTEGER;
BEGIN
  P = POSITION('|' IN REVERSE(LISTA));
  IF (P = 0) THEN
    RETURN LISTA;
  P = CHAR_LENGTH(LISTA) - P + 1;
  RETURN REPLACE(SUBSTRING(LISTA FROM 1 FOR P - 1), '|', ', ') || ' y ' || SUBSTRING(LISTA FROM P + 1);
END^

/* LISTA with one more part, "N uno|varios" (SUFIJO after it), when N is above zero. */
CREATE FUNCTION CON_PARTE (LISTA VARCHAR(1000), N INTEGER, UNO VARCHAR(60), VARIOS VARCHAR(60),
  SUFIJO VARCHAR(60) = '') RETURNS VARCHAR(1000)
AS
BEGIN
  IF (N IS NULL OR N <= 0) THEN
    RETURN LISTA;
  RETURN LISTA || IIF(LISTA = '', CAST('' AS VARCHAR(1)), '|') || CUENTA_TEXTO(N, UNO, VARIOS) || SUFIJO;
END^

/* The day of a date-time, at midnight. */
CREATE FUNCTION DIA_DE (FECHA DATE) RETURNS DATE
AS
BEGIN
  IF (FECHA IS NULL) THEN
    RETURN NULL;
  RETURN CAST(EXTRACT(YEAR FROM FECHA) || '-' || EXTRACT(MONTH FROM FECHA) || '-' || EXTRACT(DAY FROM FECHA)
              AS DATE);
END^

/* The keys of a list of integers separated by commas, one row each, so that one call
   takes thousands of keys rather than one statement a key. */
CREATE PROCEDURE CLAVES_DE_LISTA (LISTA VARCHAR(32000) CHARACTER SET NONE)
RETURNS (CLAVE INTEGER)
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
    BEGIN
      CLAVE = CAST(SUBSTRING(:LISTA FROM :I FOR CAST(:J - :I AS INTEGER)) AS INTEGER);
      SUSPEND;
    END
    I = J + 1;
  END
END^

/* Adds to SELECCION_CLAVES the keys of a list of integers separated by commas. */
CREATE PROCEDURE LLENA_SELECCION_CLAVES (LISTA VARCHAR(32000) CHARACTER SET NONE)
AS
BEGIN
  INSERT INTO SELECCION_CLAVES (CLAVE) SELECT CLAVE FROM CLAVES_DE_LISTA(:LISTA);
END^

SET TERM ; ^
