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
CREATE EXCEPTION E_CUENTA_CON_MOVIMIENTOS 'Esta cuenta bancaria no se puede eliminar porque tiene movimientos';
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
