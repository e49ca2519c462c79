#pragma once
// The data side of the year-end closings window, apart from its controls: the statements
// of its queries and of the report datasets that follow the current closing, the figures
// each panel shows with their captions, the report menu, and how an amount is shown.
#include <QString>
#include <QVariant>
#include <span>

namespace db {
class Query;
}

// Sets the statements of the closings of one association (newest first), of the
// association itself and of the current closing's figures, which follow the closings.
void PreparaConsultasLiquidacion(db::Query &liquidaciones, db::Query &comunidad, db::Query &detalle);

// A report dataset that follows the current closing: its name and statement. The firm's
// row ("fsEmpresa") comes first.
struct ConjuntoLiquidacion {
    const char *nombre;
    const char *sql;
};
std::span<const ConjuntoLiquidacion> ConjuntosLiquidacion();
// The pending receipts of a closing ordered by member number (detallado) or by name.
QString SqlPendientesLiquidacion(bool detallado);

// A figure of a panel: its column and its caption.
struct CifraLiquidacion {
    const char *campo, *titulo;
};
std::span<const CifraLiquidacion> DatosEconomicosLiquidacion();
std::span<const CifraLiquidacion> JustificacionLiquidacion();
// The old format's boxes of two figures each.
struct GrupoLiquidacion {
    const char *titulo;
    CifraLiquidacion cifras[2];
};
std::span<const GrupoLiquidacion> GruposAntiguosLiquidacion();

// The report menu: entry, layout of a new-format closing, of an old one (empty: not
// available there).
struct InformeLiquidacion {
    const char *entrada, *nuevo, *antiguo;
};
std::span<const InformeLiquidacion> InformesLiquidacion();
// The entry of that caption, or null.
const InformeLiquidacion *BuscaInformeLiquidacion(const QString &entrada);
extern const char *const kEntradaFacturasPendientes;
extern const char *const kEntradaCobrados;
extern const char *const kEntradaPendientesDetallado;
extern const char *const kEntradaPendientesResumido;

// An amount as the panels show it: rounded to cents, two decimals, Spanish separators.
QString ImporteLiquidacion(const QVariant &v);
