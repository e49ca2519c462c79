#pragma once
// What the assemblies window and its documents compute, without widgets: the vote totals
// of an agenda item, the lines of the lists the documents merge, and the statements the
// documents and the assemblies browser run.
#include <QDate>
#include <QString>
#include <vector>

#include "core/FiltrosListado.h"
#include "platform/db/Currency.h"

namespace db {
class Query;
}

// One vote row of an attending member.
struct FilaVoto {
    int codCliente = 0;
    QChar voto;  // 'S', 'N', 'A' or '-'
    double coeficiente = 0;
};

// The totals of an agenda item: members (each counted once) and weights (every row)
// per answer, and the percentages in favour. '-' counts nowhere.
struct TotalesVotacion {
    int votosFavor = 0, votosContra = 0, votosAbs = 0;
    db::Currency coefFavor, coefContra, coefAbs;  // truncated to two decimals
    db::Currency resulVotos, resulCoef;           // rounded to two decimals; 0 for no votes
};
TotalesVotacion CalculaTotales(const std::vector<FilaVoto> &filas);

// The totals over the rows a vote list has read (CODCLIENTE, VOTO, COEFICIENTE): the
// list holds the item's vote rows of attending members, so its totals are the item's.
TotalesVotacion TotalesDeLista(db::Query &q);

// List lines, each ending in a carriage return.
// A debtor's name, padded (or cut) to `ancho` (67 in a notice, 65 in minutes).
QString LineaDeudor(const QString &nombre, int ancho);
// An amount owed: rounded to cents, shortest form, "." decimals, padded to 10.
QString LineaImporteDeudor(double importe);
// An attending member: with a representative the name, " *Rep.Por(", the representative
// and ")" in 75; otherwise the name in 50 and, in a constitutive assembly, a blank and
// the NIF.
QString LineaAsistente(const QString &nombre, const QString &representante, const QString &nif, bool constitutiva);
// A weight: shortest form, "." decimals, padded to 10.
QString LineaCoeficiente(double coeficiente);
// The sum of the weights: rounded to two decimals, shortest form, "." decimals.
QString TextoSumaCoeficientes(db::Currency suma);
// An agenda item: its number, a blank and the trimmed title (no carriage return).
QString LineaOrdenDelDia(int numero, const QString &titulo);
// A number in its shortest form with "." as decimal separator (12.5, not 12.50).
QString NumeroCorto(double valor);

// The master statements of the documents, one row per chosen member (notice and
// minutes) or per agenda item (votes). The chosen members are the ones the member dialog
// left marked (CondicionSociosElegidos).
QString SqlMaestraConvocatoria(int codAsamblea);
QString SqlMaestraActa(int codAsamblea);
QString SqlMaestraVotaciones(int codComunidad, int codAsamblea);
// The condition on the member alias `c` that takes the members chosen in the member
// dialog: any number of them, in one statement.
QString CondicionSociosElegidos(const QString &c);
// The detail conditions the commands append to their data sources.
extern const char *const kDetalleConvocatoriaActa;
extern const char *const kDetalleVotaciones;

// The assemblies browser's filter.
struct FiltroAsambleas {
    QString desde, hasta;      // association names
    QDate fechaDesde, fechaHasta;  // empty: no limit
    QString tipo;              // "TODOS" or the type
};
// The browser's statement and its parameters: the assemblies with their association,
// newest first.
CondicionSql ConsultaListadoAsambleas(const FiltroAsambleas &f);
