#pragma once
// The data side of the associations window, apart from its controls: the statements of
// its queries, the first collection account, the account as shown, the check that a row
// holds its stored values, and the query behind the detail report.
#include <QString>

namespace db {
class Query;
class StoredProc;
class UpdateSql;
}  // namespace db

// The associations window's queries, its update object and procedures.
struct ConsultasAsociacion {
    db::Query &asociaciones;  // every association
    db::UpdateSql &updAsociaciones;
    db::Query &cuentaCobro;  // the collection account (COMUN_CUENTASCLIENTE)
    db::Query &socios;       // the association's members, following it
    db::Query &presidente;   // the president's name, telephone and mobile
    db::Query &tipoFacturacion, &tipoLiquidacion, &empresa;
    db::StoredProc &codComunidad;  // the key of a new association
    db::StoredProc &grabaCuota;    // brings the members' fees up to date
};
void PreparaConsultasAsociacion(const ConsultasAsociacion &c);

// The method of calculating the fees that shows the fee table.
extern const char *const kImporteManual;

// The query reads every association, or only that one (the detail report's).
void LeeTodasLasAsociaciones(db::Query &asociaciones);
void LeeSoloLaAsociacion(db::Query &asociaciones, int codigo);

// The lowest account code of the association; 0 when it has none.
int PrimeraCuentaAsociacion(int codComunidad);

// The name of another association (the first by name) that has an account with the same
// groups as that account of `codComunidad`; empty when none has.
QString OtraAsociacionConLaCuenta(int codCuenta, int codComunidad);

// The open collection account as shown: its groups trimmed and joined by blanks.
QString TextoCuentaCobro(db::Query &cuenta);

// Whether every field of the row being edited still holds its stored value.
bool FilaSinCambios(db::Query &q);
