#pragma once
// The year-end closings as the program drives them, without windows: creating a closing
// (the database freezes the period), filling its lists of collected and pending
// receipts, removing the copies of receipts it does not keep, and the checks of the
// closings window. Everything runs in the data module's shared transaction.
#include <QDate>
#include <QString>

class Tdm;
namespace db {
class DbError;
}

// Said when another closing of the association overlaps the period (the dialog names it).
inline constexpr const char *kLiquidacionSolapada =
    "Ya existe un cierre de ejercicio de esta asociación del %1 al %2, que se solapa con las fechas indicadas";
// Said when another workstation is closing the same association at that moment.
inline constexpr const char *kLiquidacionOcupada =
    "La asociación está siendo modificada en otro puesto; inténtelo de nuevo";

// Runs SPLIQUIDACION for the association and period: a closed closing in the new format,
// created now on this computer; returns its code. Not committed. The database refuses a
// period that overlaps another closing of the association (E_CIERRE_SOLAPADO) or ends
// before one (E_CIERRE_POSTERIOR).
int GeneraLiquidacion(int codComunidad, const QDate &inicio, const QDate &fin);

// The whole closing of "Nuevo" in one committed step: SPLIQUIDACION, both lists of the
// closing it made, and the removal of the copies of receipts not fully paid. Returns the
// new closing's code. On any failure nothing of it is left and the error is raised.
int CreaLiquidacion(int codComunidad, const QDate &inicio, const QDate &fin);
// The same on a data module of its own (another workstation's, or another thread's).
int CreaLiquidacion(Tdm &modulo, int codComunidad, const QDate &inicio, const QDate &fin);

// The closing of the association that overlaps the period, by its dates (false when none).
bool LiquidacionSolapada(int codComunidad, const QDate &inicio, const QDate &fin, QDate *desde, QDate *hasta);

// The Spanish text a refused closing shows: another workstation holding the association,
// the database's overlap rule, its refusal of a period before a closing already made
// (naming that closing's dates), or the server's own text.
QString TextoErrorLiquidacion(const db::DbError &e);

// SP_RELLENA_DEUDORES: rewrites the closing's per-receipt figures for its own dates.
void RellenaDeudores(int codLiquidacion);

// The two lists of a closing, one row per frozen receipt with something collected in the
// period (LIQUIDACION_COBRADOS) or still owed at its end (LIQUIDACION_PENDIENTES), in
// DEPARTAMENTO order. A list is written whole or not at all: a failure undoes that
// walk's rows and is raised again. The shared transaction is commit-retained after the
// walk, also when it fails.
void RellenaCobrados(int codLiquidacion);
void RellenaPendientes(int codLiquidacion);

// Both lists of the closing hold what they should: each has its rows, or there is
// nothing for it in the per-receipt figures.
bool ListasCompletas(int codLiquidacion);

// Deletes the closing's copies of receipts whose amount due exceeds what is paid, in
// whole cents; not committed.
void BorraRecibosPendientes(int codLiquidacion);

// Whether the closing holds expenses still to pay at its end (after SP_PAGADOCIERRE).
bool HayFacturasPendientes(int codLiquidacion);

// Whether a closing of the association that starts on `inicio` may be deleted: none of
// its closed closings starts later.
bool EsUltimaLiquidacion(int codComunidad, const QDate &inicio);

// The start proposed for the association's next closing: the day after the latest end
// of its closed closings; invalid when it has none.
QDate InicioSiguienteLiquidacion(int codComunidad);
