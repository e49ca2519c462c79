/*
 * Sets the statements and update object of the associations window and gives small lookups over
 * its data. PreparaConsultasAsociacion wires the queries and names the procedures; the procedures
 * are not run here. LeeTodasLasAsociaciones and LeeSoloLaAsociacion swap the main query between
 * every row and one. Each lookup opens its own query on dm->datos within dm->transacion and reads
 * the first row. TextoCuentaCobro and FilaSinCambios read a query that is already open.
 */
#include "members/ReglasAsociacion.h"

#include <QStringList>

#include "core/Tdm.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/db/UpdateSql.h"

// A const at namespace scope has internal linkage by default; `extern` on the definition gives it
// external linkage, so the header's declaration links to it.
extern const char *const kImporteManual = "IMPORTE MANUAL";

namespace {
const char *const kSelect = "SELECT * FROM COMUNIDAD";
const char *const kSelectUna = "SELECT * FROM COMUNIDAD WHERE CODIGO = :CODIGO";
const char *const kInsert =
    "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, NIF, DIRSIGLA, DIR, DIRNUM, POB, CP, PRESIDENCIA, OBSERVACIONES, "
    "FECHAINICIO, HONORARIOS, RETENCIONES, COLESCRITURAS, PROVINCIA, TIPOFACTURACION, TIPOLIQUIDACION, "
    "CODCUENTACOBRO, ORDENANZA) VALUES (:CODIGO, :NOMBRE, :NIF, :DIRSIGLA, :DIR, :DIRNUM, :POB, :CP, :PRESIDENCIA, "
    ":OBSERVACIONES, :FECHAINICIO, :HONORARIOS, :RETENCIONES, :COLESCRITURAS, :PROVINCIA, :TIPOFACTURACION, "
    ":TIPOLIQUIDACION, :CODCUENTACOBRO, :ORDENANZA)";
// The update also writes CODPRESUPUESTO, which the insert leaves out. A changed key is found
// through OLD_CODIGO.
const char *const kModify =
    "UPDATE COMUNIDAD SET CODIGO = :CODIGO, NOMBRE = :NOMBRE, NIF = :NIF, DIRSIGLA = :DIRSIGLA, DIR = :DIR, "
    "DIRNUM = :DIRNUM, POB = :POB, CP = :CP, PRESIDENCIA = :PRESIDENCIA, OBSERVACIONES = :OBSERVACIONES, "
    "FECHAINICIO = :FECHAINICIO, HONORARIOS = :HONORARIOS, RETENCIONES = :RETENCIONES, COLESCRITURAS = "
    ":COLESCRITURAS, PROVINCIA = :PROVINCIA, TIPOFACTURACION = :TIPOFACTURACION, TIPOLIQUIDACION = "
    ":TIPOLIQUIDACION, CODCUENTACOBRO = :CODCUENTACOBRO, ORDENANZA = :ORDENANZA, CODPRESUPUESTO = :CODPRESUPUESTO "
    "WHERE CODIGO = :OLD_CODIGO";
const char *const kDelete = "DELETE FROM COMUNIDAD WHERE CODIGO = :OLD_CODIGO";
const char *const kRefresh = "SELECT * FROM COMUNIDAD WHERE CODIGO = :CODIGO";
const char *const kCuentaCobro = "SELECT * FROM COMUN_CUENTASCLIENTE WHERE CODIGO = :CODIGO";
const char *const kPrimeraCuenta = "SELECT MIN(CODIGO) FROM COMUN_CUENTASCLIENTE WHERE CODCOMUNIDAD = :CODCOMUNIDAD";
// The member's account as one text: empty without a bank, else the groups joined by blanks.
const char *const kPropietarios =
    "SELECT CODIGO, CODIGOSOCIO, APEYNOM, NIF, IBAN, BANCO, SUCURSAL, DC, CUENTA, EUROCUOTA, EUROIMPORTE, ACCIONES, "
    "CUENTA1, CUENTA2, CUENTA3, IIF(TRIM(COALESCE(BANCO, '')) = '', CAST('' AS VARCHAR(40)), CAST(TRIM(COALESCE(IBAN, "
    "'')) || ' ' || TRIM(BANCO) || ' ' || TRIM(COALESCE(SUCURSAL, '')) || ' ' || TRIM(COALESCE(CUENTA1, '')) || ' ' || "
    "TRIM(COALESCE(CUENTA2, '')) || ' ' || TRIM(COALESCE(CUENTA3, '')) AS VARCHAR(40))) AS CUENTA_IBAN "
    "FROM CLIENTES WHERE CODCOMUNIDAD = :CODIGO ORDER BY APEYNOM";
// Finds the president only among the association's own members. The parameters are named after the
// association's columns.
const char *const kPresidente =
    "SELECT APEYNOM, TEL, FAX FROM CLIENTES WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CODIGO = :PRESIDENCIA";
const char *const kTipoFacturacion = "SELECT * FROM TIPOFACTURACION";
const char *const kTipoLiquidacion = "SELECT * FROM TIPOLIQUIDACION";
const char *const kEmpresa = "SELECT * FROM EMPRESA";
// Groups are compared trimmed, with NULL treated as empty, and only against other associations'
// accounts. An account whose CUENTA3 is empty never matches anything. FIRST 1 with the ORDER BY
// returns the first name alphabetically.
const char *const kMismaCuenta =
    "SELECT FIRST 1 C.NOMBRE FROM COMUN_CUENTASCLIENTE X JOIN COMUN_CUENTASCLIENTE O ON O.CODCOMUNIDAD <> X.CODCOMUNIDAD "
    "AND TRIM(COALESCE(O.IBAN, '')) = TRIM(COALESCE(X.IBAN, '')) AND TRIM(COALESCE(O.BANCO, '')) = TRIM(COALESCE(X.BANCO, '')) "
    "AND TRIM(COALESCE(O.SUCURSAL, '')) = TRIM(COALESCE(X.SUCURSAL, '')) "
    "AND TRIM(COALESCE(O.CUENTA1, '')) = TRIM(COALESCE(X.CUENTA1, '')) "
    "AND TRIM(COALESCE(O.CUENTA2, '')) = TRIM(COALESCE(X.CUENTA2, '')) "
    "AND TRIM(COALESCE(O.CUENTA3, '')) = TRIM(COALESCE(X.CUENTA3, '')) "
    "JOIN COMUNIDAD C ON C.CODIGO = O.CODCOMUNIDAD "
    "WHERE X.CODIGO = :CODIGO AND X.CODCOMUNIDAD = :CODCOMUNIDAD AND TRIM(COALESCE(X.CUENTA3, '')) <> '' "
    "ORDER BY C.NOMBRE";
}  // namespace

void PreparaConsultasAsociacion(const ConsultasAsociacion &c)
{
    c.updAsociaciones.setInsertSql(QLatin1String(kInsert));
    c.updAsociaciones.setModifySql(QLatin1String(kModify));
    c.updAsociaciones.setDeleteSql(QLatin1String(kDelete));
    c.updAsociaciones.setRefreshSql(QLatin1String(kRefresh));
    c.asociaciones.setSql(QLatin1String(kSelect));
    c.asociaciones.setUpdateObject(&c.updAsociaciones);
    c.cuentaCobro.setSql(QLatin1String(kCuentaCobro));
    c.socios.setSql(QLatin1String(kPropietarios));
    // The member list follows the current association.
    c.socios.setMasterSource(&c.asociaciones);
    c.presidente.setSql(QLatin1String(kPresidente));
    c.tipoFacturacion.setSql(QLatin1String(kTipoFacturacion));
    c.tipoLiquidacion.setSql(QLatin1String(kTipoLiquidacion));
    c.empresa.setSql(QLatin1String(kEmpresa));
    c.codComunidad.setStoredProcName(QStringLiteral("CODCOMUNIDAD"));
    c.grabaCuota.setStoredProcName(QStringLiteral("GRABA_CUOTA_365"));
}

void LeeTodasLasAsociaciones(db::Query &asociaciones)
{
    // The query is closed before its statement is replaced, and reopened after.
    asociaciones.close();
    asociaciones.setSql(QLatin1String(kSelect));
    asociaciones.open();
}

void LeeSoloLaAsociacion(db::Query &asociaciones, int codigo)
{
    asociaciones.close();
    asociaciones.setSql(QLatin1String(kSelectUna));
    // The parameter is set after setSql, because the new statement defines it.
    asociaciones.paramByName(QStringLiteral("CODIGO")).setValue(codigo);
    asociaciones.open();
}

int PrimeraCuentaAsociacion(int codComunidad)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kPrimeraCuenta));
    q.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    q.open();
    // MIN over no rows still returns one row holding NULL; that NULL becomes 0.
    return q.field(0).isNull() ? 0 : q.field(0).asInteger();
}

QString OtraAsociacionConLaCuenta(int codCuenta, int codComunidad)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kMismaCuenta));
    q.paramByName(QStringLiteral("CODIGO")).setValue(codCuenta);
    q.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    q.open();
    // No row means no other association shares the account; the result is then an empty string.
    return q.isEmpty() ? QString() : q.field(0).asString().trimmed();
}

QString TextoCuentaCobro(db::Query &cuenta)
{
    QStringList partes;
    // Empty groups are still joined, so they leave double blanks. For example, groups "A", "" and
    // "B" give "A  B".
    for (const char *c : {"IBAN", "BANCO", "SUCURSAL", "CUENTA1", "CUENTA2", "CUENTA3"})
        partes << cuenta.fieldByName(QLatin1String(c)).asString().trimmed();
    return partes.join(QLatin1Char(' '));
}

bool FilaSinCambios(db::Query &q)
{
    // Compares each field's current value with the value it held when read, and stops at the first
    // difference.
    for (int i = 0; i < q.fieldCount(); ++i)
        if (q.field(i).value() != q.field(i).oldValue())
            return false;
    return true;
}
