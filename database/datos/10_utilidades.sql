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
CREATE EXCEPTION E_CUENTA_CON_MOVIMIENTOS 'Esta cuenta bancaria no se puede eliminar porque tiene movimientos';

SET TERM ^ ;

/* An amount in whole cents, rounded half away from zero (the cast rounds). */
CREATE FUNCTION CENTIMOS (IMPORTE DOUBLE PRECISION) RETURNS INTEGER
AS
BEGIN
  RETURN CAST(COALESCE(IMPORTE, 0) * 100 AS INTEGER);
END^

/* Two check digits of a numeric reference, ISO 7064 mod 97-10 (the IBAN rule). */
CREATE FUNCTION DC_MOD97 (NUMERO INTEGER) RETURNS CHAR(2)
AS
BEGIN
  RETURN LPAD(98 - MOD(MOD(NUMERO, 97) * 100, 97), 2, '0');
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

SET TERM ; ^
