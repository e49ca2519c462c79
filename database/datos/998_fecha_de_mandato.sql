/* A mandate keeps one signature date: the day its reference is made, recorded with it.
   A member's reference is made by CLIENTES_BIU (a member who gets a bank account); a
   receipt gets one of its own when its debit account is changed, and keeps that day in
   its own FECHA_MANDATO (empty: the member's mandate). */
ALTER TABLE VOLUNTA ADD FECHA_MANDATO DATE;

SET TERM ^ ;

/* After CLIENTES_BIU: a reference new on this row takes today as its mandate date, unless
   the row brings a date of its own. */
CREATE OR ALTER TRIGGER CLIENTES_MANDATO_BIU FOR CLIENTES
ACTIVE BEFORE INSERT OR UPDATE POSITION 1
AS
BEGIN
  IF (TRIM(COALESCE(NEW.REFDOMICI, '')) <> '') THEN
  BEGIN
    IF (INSERTING AND NEW.FECHA_MANDATO IS NULL) THEN
      NEW.FECHA_MANDATO = CAST('TODAY' AS DATE);
    ELSE IF (UPDATING AND NEW.REFDOMICI IS DISTINCT FROM OLD.REFDOMICI
             AND NEW.FECHA_MANDATO IS NOT DISTINCT FROM OLD.FECHA_MANDATO) THEN
      NEW.FECHA_MANDATO = CAST('TODAY' AS DATE);
  END
END^

/* A receipt's new mandate reference (the debit-account dialog) is signed today. */
CREATE OR ALTER TRIGGER VOLUNTA_MANDATO_BU FOR VOLUNTA
ACTIVE BEFORE UPDATE POSITION 1
AS
BEGIN
  IF (NEW.REFDOMICI IS DISTINCT FROM OLD.REFDOMICI AND TRIM(COALESCE(NEW.REFDOMICI, '')) <> ''
      AND NEW.FECHA_MANDATO IS NOT DISTINCT FROM OLD.FECHA_MANDATO) THEN
    NEW.FECHA_MANDATO = CAST('TODAY' AS DATE);
END^

SET TERM ; ^
