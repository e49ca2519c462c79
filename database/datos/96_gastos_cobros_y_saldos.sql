/* The removal of an expense's or income's payment, and the association's pending
   incomes and expenses as sums.

   SALDOVARIOS (what the association's incomes still have to bring in) and DEUDAVARIOS
   (what its expenses still have to pay) are the sums over its GASTOSINGRESOS rows of
   the total less the part paid, in whole cents: no expense or payment writes the
   figures row, so two workstations working on one association never meet there. */

ALTER TABLE CUENTAS_COMUNIDAD DROP SALDOVARIOS, DROP DEUDAVARIOS;
COMMIT;

ALTER TABLE CUENTAS_COMUNIDAD
  ADD SALDOVARIOS DOUBLE PRECISION COMPUTED BY (
    (SELECT COALESCE(SUM(CENTIMOS(G.EUROIMPORTE) - CENTIMOS(G.AEUROIMPORTE)), 0) / 100.0
       FROM GASTOSINGRESOS G
      WHERE G.CODCOMUNIDAD = CUENTAS_COMUNIDAD.CODCOMUNIDAD AND G.TIPO = 'INGRESO')),
  ADD DEUDAVARIOS DOUBLE PRECISION COMPUTED BY (
    (SELECT COALESCE(SUM(CENTIMOS(G.EUROIMPORTE) - CENTIMOS(G.AEUROIMPORTE)), 0) / 100.0
       FROM GASTOSINGRESOS G
      WHERE G.CODCOMUNIDAD = CUENTAS_COMUNIDAD.CODCOMUNIDAD AND G.TIPO = 'GASTO'));
COMMIT;

ALTER TABLE CUENTAS_COMUNIDAD
  ALTER SALDOVARIOS POSITION 6,
  ALTER DEUDAVARIOS POSITION 11;
COMMIT;

SET TERM ^ ;

/* Removes the payment of an expense or income: each of its payment movements is
   reversed on the bank account it went through (an 'ANULACION' movement of today, of the
   opposite sign: a paid expense took the amount out, an income brought it in) and
   removed; the paid parts go back to 0 and the payment date and account are cleared.
   The entry's row is locked first, so two workstations cannot remove the same payment
   twice. The payment movements hold the amount paid, positive. Only movements are
   written: the account's balance is their sum. */
CREATE OR ALTER PROCEDURE ELIMINACOBROGASTO (CODGASTO INTEGER)
AS
  DECLARE TIPO VARCHAR(7);
  DECLARE REFERENCIA VARCHAR(200);
  DECLARE ORDEN INTEGER;
  DECLARE IMPORTE DOUBLE PRECISION;
  DECLARE CUENTA INTEGER;
  DECLARE MVTO INTEGER;
  DECLARE HOY DATE;
BEGIN
  SELECT TRIM(TIPO), DESCRIPCION FROM GASTOSINGRESOS WHERE CODIGO = :CODGASTO
    WITH LOCK INTO :TIPO, :REFERENCIA;
  IF (TIPO IS NULL) THEN
    EXIT;
  HOY = CAST('TODAY' AS DATE);
  FOR SELECT CODCOBROBASE_MVTO, EUROIMPORTE, CODCUENTACLI
        FROM GASTOS_COBRO_BASE_MVTO
       WHERE CODIGOGASTO = :CODGASTO
       ORDER BY CODCOBROBASE_MVTO
        INTO :ORDEN, :IMPORTE, :CUENTA
  DO
  BEGIN
    IF (CUENTA IS NOT NULL AND CENTIMOS(IMPORTE) <> 0) THEN
      EXECUTE PROCEDURE GRABA_MOVIMIENTO_CUENTA :CUENTA, 'ANULACION',
          IIF(:TIPO = 'GASTO', CENTIMOS(:IMPORTE), -CENTIMOS(:IMPORTE)) / 100.0, :HOY,
          CAST(:CODGASTO AS VARCHAR(12)), :REFERENCIA, NULL, NULL
        RETURNING_VALUES :MVTO;
    DELETE FROM GASTOS_COBRO_BASE_MVTO WHERE CODIGOGASTO = :CODGASTO AND CODCOBROBASE_MVTO = :ORDEN;
  END
  UPDATE GASTOSINGRESOS
     SET AEUROPRINCIPAL = 0, AEUROIVA = 0, AEUROIRPF = 0, AEUROIMPORTE = 0,
         FECHACOBRO = NULL, CODCUENTACOBRO = NULL
   WHERE CODIGO = :CODGASTO;
END^

SET TERM ; ^
