/* What a delete may take along and what refuses it, where the rows that name the deleted
   one live in other areas' tables. A row that is part of its owner goes with it; a row
   that records money or identity (receipts, payments, bank movements, issued invoices,
   expenses and incomes, payments on account) refuses the delete of what it names, with a
   text (E_EN_USO) that says what still uses it, so the window that deleted can show it.
   A row deleted together with its association passes the member and account rules: the
   association's own rule has refused already if anything of money was left. */

SET TERM ^ ;

/* What of money a member (current or former) still has: the refusal text, empty when
   nothing. Receipts count whatever their state; the pending ones (not cancelled, not paid
   in full) with what they owe. */
CREATE PROCEDURE SOCIO_EN_USO (CODCLIENTE INTEGER) RETURNS (TEXTO VARCHAR(1000))
AS
  DECLARE RECIBOS INTEGER;
  DECLARE PENDIENTES INTEGER;
  DECLARE DEBE DOUBLE PRECISION;
  DECLARE ENTREGAS INTEGER;
  DECLARE PARTES VARCHAR(1000) = '';
BEGIN
  SELECT COUNT(*),
         COUNT(IIF(FECHABAJA IS NULL AND ROUND(COALESCE(EUROIMPORTE, 0) * 100, 0) > ROUND(COALESCE(AEUROIMPORTE, 0) * 100, 0), 1, NULL)),
         COALESCE(SUM(IIF(FECHABAJA IS NULL AND ROUND(COALESCE(EUROIMPORTE, 0) * 100, 0) > ROUND(COALESCE(AEUROIMPORTE, 0) * 100, 0),
                          ROUND(COALESCE(EUROIMPORTE, 0) * 100, 0) - ROUND(COALESCE(AEUROIMPORTE, 0) * 100, 0), 0)), 0)
    FROM VOLUNTA WHERE CODCLIENTE = :CODCLIENTE
    INTO :RECIBOS, :PENDIENTES, :DEBE;
  SELECT COUNT(*) FROM COMPENSACIONES WHERE CODPROPIETARIO = :CODCLIENTE INTO :ENTREGAS;
  PARTES = CON_PARTE(PARTES, PENDIENTES, 'recibo pendiente', 'recibos pendientes', ' (' || IMPORTE_TEXTO(DEBE) || ' €)');
  PARTES = CON_PARTE(PARTES, RECIBOS - PENDIENTES, 'recibo cobrado o anulado', 'recibos cobrados o anulados');
  PARTES = CON_PARTE(PARTES, ENTREGAS, 'entrega a cuenta', 'entregas a cuenta');
  TEXTO = LISTA_TEXTO(PARTES);
END^

/* What goes with a member removed for good: the member's fee rows and properties, and the
   association's president when it was this member. */
CREATE PROCEDURE QUITA_SOCIO (CODCLIENTE INTEGER, CODCOMUNIDAD INTEGER)
AS
BEGIN
  DELETE FROM COMUNIDAD_CONCEPTO_IMPORTES WHERE CODSOCIO = :CODCLIENTE;
  DELETE FROM INMUEBLES WHERE CODCLIENTE = :CODCLIENTE;
  UPDATE COMUNIDAD SET PRESIDENCIA = NULL WHERE CODIGO = :CODCOMUNIDAD AND PRESIDENCIA = :CODCLIENTE;
END^

/* A member removed for good (deleted without a leaving date) keeps nothing of money
   behind: one with receipts or payments on account stays. Leaving (a leaving date) moves
   the member with the receipts' key to the former members (CLIENTES_AD). */
CREATE TRIGGER CLIENTES_BD FOR CLIENTES
ACTIVE BEFORE DELETE POSITION 0
AS
  DECLARE TEXTO VARCHAR(1000);
BEGIN
  IF (OLD.FECHABAJA IS NOT NULL AND EXISTS (SELECT 1 FROM COMUNIDAD WHERE CODIGO = OLD.CODCOMUNIDAD)) THEN
    EXIT;
  EXECUTE PROCEDURE SOCIO_EN_USO OLD.CODIGO RETURNING_VALUES :TEXTO;
  IF (TEXTO <> '') THEN
    EXCEPTION E_EN_USO 'El socio tiene ' || TEXTO || ': no se puede eliminar';
  EXECUTE PROCEDURE QUITA_SOCIO OLD.CODIGO, OLD.CODCOMUNIDAD;
END^

/* The same for a former member removed for good; restoring one (the leaving date
   cleared) takes the receipts back with the member (CLIENTES_H_AD). */
CREATE TRIGGER CLIENTES_H_BD FOR CLIENTES_H
ACTIVE BEFORE DELETE POSITION 0
AS
  DECLARE TEXTO VARCHAR(1000);
BEGIN
  IF (OLD.FECHABAJA IS NULL AND EXISTS (SELECT 1 FROM COMUNIDAD WHERE CODIGO = OLD.CODCOMUNIDAD)) THEN
    EXIT;
  EXECUTE PROCEDURE SOCIO_EN_USO OLD.CODIGO RETURNING_VALUES :TEXTO;
  IF (TEXTO <> '') THEN
    EXCEPTION E_EN_USO 'El antiguo socio tiene ' || TEXTO || ': no se puede eliminar';
  IF (NOT EXISTS (SELECT 1 FROM CLIENTES WHERE CODIGO = OLD.CODIGO)) THEN
    EXECUTE PROCEDURE QUITA_SOCIO OLD.CODIGO, OLD.CODCOMUNIDAD;
END^

/* A member type that members or former members of its association have stays (a member
   without a type drops out of every member listing). One nobody has goes with the
   budget groups' rows for it. */
CREATE TRIGGER TIPO_FINCA_BD FOR TIPO_FINCA
ACTIVE BEFORE DELETE POSITION 0
AS
  DECLARE SOCIOS INTEGER;
  DECLARE ANTIGUOS INTEGER;
  DECLARE PARTES VARCHAR(1000) = '';
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM COMUNIDAD WHERE CODIGO = OLD.CODCOMUNIDAD)) THEN
    EXIT;
  SELECT COUNT(*) FROM CLIENTES WHERE CODCOMUNIDAD = OLD.CODCOMUNIDAD AND CODTIPOSOCIO = OLD.CODIGO INTO :SOCIOS;
  SELECT COUNT(*) FROM CLIENTES_H WHERE CODCOMUNIDAD = OLD.CODCOMUNIDAD AND CODTIPOSOCIO = OLD.CODIGO INTO :ANTIGUOS;
  PARTES = CON_PARTE(PARTES, SOCIOS, 'socio', 'socios');
  PARTES = CON_PARTE(PARTES, ANTIGUOS, 'antiguo socio', 'antiguos socios');
  IF (PARTES <> '') THEN
    EXCEPTION E_EN_USO 'El tipo de socio lo tienen ' || LISTA_TEXTO(PARTES) || ': no se puede eliminar';
  DELETE FROM PRESUPUESTO_CONCEPTOGRUPO WHERE CODCOMUNIDAD = OLD.CODCOMUNIDAD AND CODTIPOFINCA = OLD.CODIGO;
  UPDATE PRESUPUESTO_CONCEPTO SET CODTIPOFINCA = NULL
   WHERE CODCOMUNIDAD = OLD.CODCOMUNIDAD AND CODTIPOFINCA = OLD.CODIGO;
END^

/* An association's bank account that money went through, or that receipts, expenses,
   payments or payments on account name, stays: its movements are the bank's history. One
   that carried nothing goes with its opening movement, and stops being the association's
   collection account. */
CREATE TRIGGER COMUN_CUENTASCLIENTE_BD FOR COMUN_CUENTASCLIENTE
ACTIVE BEFORE DELETE POSITION 0
AS
  DECLARE N INTEGER;
  DECLARE PARTES VARCHAR(1000) = '';
BEGIN
  SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO
   WHERE CODCUENTACLIENTE = OLD.CODIGO AND CODIGOORDEN IS DISTINCT FROM 0 INTO :N;
  PARTES = CON_PARTE(PARTES, N, 'movimiento', 'movimientos');
  SELECT COUNT(*) FROM VOLUNTA WHERE CODCUENTACOBRO = OLD.CODIGO INTO :N;
  PARTES = CON_PARTE(PARTES, N, 'recibo', 'recibos');
  SELECT (SELECT COUNT(*) FROM COBRO_BASE WHERE CODCUENTACLI = OLD.CODIGO)
         + (SELECT COUNT(*) FROM GASTOS_COBRO_BASE_MVTO WHERE CODCUENTACLI = OLD.CODIGO)
    FROM RDB$DATABASE INTO :N;
  PARTES = CON_PARTE(PARTES, N, 'cobro o pago', 'cobros o pagos');
  SELECT COUNT(*) FROM GASTOSINGRESOS WHERE CODCUENTACOBRO = OLD.CODIGO INTO :N;
  PARTES = CON_PARTE(PARTES, N, 'gasto o ingreso', 'gastos o ingresos');
  SELECT COUNT(*) FROM COMPENSACIONES WHERE CODCUENTACOBRO = OLD.CODIGO INTO :N;
  PARTES = CON_PARTE(PARTES, N, 'entrega a cuenta', 'entregas a cuenta');
  SELECT COUNT(*) FROM VOLUNTA_HISTORICO WHERE CODCUENTACLI = OLD.CODIGO INTO :N;
  PARTES = CON_PARTE(PARTES, N, 'apunte del historial de recibos', 'apuntes del historial de recibos');
  IF (PARTES <> '') THEN
    EXCEPTION E_EN_USO 'La cuenta tiene ' || LISTA_TEXTO(PARTES) || ': no se puede eliminar';
  DELETE FROM COMUN_CUENTASCLIENTEMVTO WHERE CODCUENTACLIENTE = OLD.CODIGO;
  UPDATE COMUNIDAD SET CODCUENTACOBRO = NULL WHERE CODIGO = OLD.CODCOMUNIDAD AND CODCUENTACOBRO = OLD.CODIGO;
END^

/* A movement that carries receipt payments stays: the payments point at it (each one
   booked, as DARCOBRO and DARCOBRODOMI book it, to the movement's own account). No window
   deletes a movement; an account is only deleted with its opening movement alone. */
CREATE TRIGGER COMUN_CUENTASCLIENTEMVTO_BD FOR COMUN_CUENTASCLIENTEMVTO
ACTIVE BEFORE DELETE POSITION 0
AS
  DECLARE N INTEGER;
BEGIN
  SELECT COUNT(*) FROM COBRO_BASE WHERE CODCUENTACLI = OLD.CODCUENTACLIENTE AND CODMVTO = OLD.CODIGO INTO :N;
  IF (N > 0) THEN
    EXCEPTION E_EN_USO 'El movimiento lleva ' || CUENTA_TEXTO(N, 'cobro de recibo', 'cobros de recibos')
              || ': no se puede eliminar';
END^

/* An association that has issued fee invoices, receipts, bank movements, expenses or
   incomes, or payments on account stays: those are the firm's and the association's
   money records. Everything else of it (members, types, concepts, empty accounts,
   remittances without receipts, assemblies, tasks...) goes with it. */
CREATE TRIGGER COMUNIDAD_BD FOR COMUNIDAD
ACTIVE BEFORE DELETE POSITION 0
AS
  DECLARE N INTEGER;
  DECLARE IMPORTE DOUBLE PRECISION;
  DECLARE CUENTA INTEGER;
  DECLARE PARTES VARCHAR(1000) = '';
BEGIN
  SELECT COUNT(*), COALESCE(SUM(ROUND(COALESCE(EUROIMPORTE, 0) * 100, 0)), 0)
    FROM HONORARIO_FACTURAS WHERE CODCOMUNIDAD = OLD.CODIGO INTO :N, :IMPORTE;
  PARTES = CON_PARTE(PARTES, N, 'factura emitida', 'facturas emitidas', ' (' || IMPORTE_TEXTO(IMPORTE) || ' €)');
  SELECT COUNT(*) FROM VOLUNTA WHERE CODCOMUNIDAD = OLD.CODIGO INTO :N;
  PARTES = CON_PARTE(PARTES, N, 'recibo', 'recibos');
  N = 0;
  FOR SELECT CODIGO FROM COMUN_CUENTASCLIENTE WHERE CODCOMUNIDAD = OLD.CODIGO INTO :CUENTA DO
    N = N + (SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO
              WHERE CODCUENTACLIENTE = :CUENTA AND CODIGOORDEN IS DISTINCT FROM 0);
  PARTES = CON_PARTE(PARTES, N, 'movimiento bancario', 'movimientos bancarios');
  SELECT COUNT(*) FROM GASTOSINGRESOS WHERE CODCOMUNIDAD = OLD.CODIGO INTO :N;
  PARTES = CON_PARTE(PARTES, N, 'gasto o ingreso', 'gastos o ingresos');
  SELECT COUNT(*) FROM COMPENSACIONES WHERE CODCOMUNIDAD = OLD.CODIGO INTO :N;
  PARTES = CON_PARTE(PARTES, N, 'entrega a cuenta', 'entregas a cuenta');
  IF (PARTES <> '') THEN
    EXCEPTION E_EN_USO 'La asociación tiene ' || LISTA_TEXTO(PARTES) || ': no se puede eliminar';
END^

/* A supplier whose expenses are recorded stays. (Its services, associations and task
   actions refuse it by their foreign keys.) */
CREATE TRIGGER PROVEEDORES_BD FOR PROVEEDORES
ACTIVE BEFORE DELETE POSITION 0
AS
  DECLARE N INTEGER;
  DECLARE IMPORTE DOUBLE PRECISION;
BEGIN
  SELECT COUNT(*), COALESCE(SUM(ROUND(COALESCE(EUROIMPORTE, 0) * 100, 0)), 0)
    FROM GASTOSINGRESOS WHERE CODPROVEEDOR = OLD.CODIGO INTO :N, :IMPORTE;
  IF (N > 0) THEN
    EXCEPTION E_EN_USO 'El proveedor tiene ' || CUENTA_TEXTO(N, 'gasto o ingreso', 'gastos o ingresos')
              || ' (' || IMPORTE_TEXTO(IMPORTE) || ' €): no se puede eliminar';
END^

SET TERM ; ^
