/* Two workstations closing the same association: a closing that overlaps another of its
   association is refused. The check runs under a lock on the association's row, taken by
   every closing of that association before it writes its closing, so two closings of one
   association never check at the same time: the second waits for nothing (no-wait
   transactions) and is refused with a lock conflict while the first is uncommitted, or
   with E_CIERRE_SOLAPADO once it has committed. */

CREATE OR ALTER EXCEPTION E_CIERRE_SOLAPADO 'Ya existe un cierre de ejercicio de la asociación que se solapa con esas fechas';

SET TERM ^ ;

CREATE OR ALTER TRIGGER LIQUIDACIONES_SOLAPE FOR LIQUIDACIONES
ACTIVE BEFORE INSERT POSITION 0
AS
  DECLARE CODIGO INTEGER;
BEGIN
  IF (NEW.CODCOMUNIDAD IS NULL OR NEW.FECHAINICIO IS NULL OR NEW.FECHAFIN IS NULL) THEN
    EXIT;
  SELECT CODIGO FROM COMUNIDAD WHERE CODIGO = NEW.CODCOMUNIDAD WITH LOCK INTO :CODIGO;
  IF (EXISTS (SELECT 1 FROM LIQUIDACIONES L
               WHERE L.CODCOMUNIDAD = NEW.CODCOMUNIDAD
                 AND DIA_DE(L.FECHAINICIO) <= DIA_DE(NEW.FECHAFIN)
                 AND DIA_DE(L.FECHAFIN) >= DIA_DE(NEW.FECHAINICIO))) THEN
    EXCEPTION E_CIERRE_SOLAPADO;
END^

SET TERM ; ^

/* The receipts of each direct-debit file written and not yet collected by "Pagos": the
   bank will charge them, so a payment by hand, a deletion or a new file of one of them is
   asked first. A receipt written again is held by its latest file; "Pagos" forgets the
   receipts of its remittance. */
CREATE TABLE RECIBOS_EN_FICHERO (
  CODRECAUDACION INTEGER NOT NULL PRIMARY KEY,
  FICHERO VARCHAR(1000),
  FECHA DATE,
  MAQUINA VARCHAR(80),
  CONSTRAINT FK_RECIBOS_EN_FICHERO FOREIGN KEY (CODRECAUDACION) REFERENCES VOLUNTA (CODRECAUDACION) ON DELETE CASCADE);
