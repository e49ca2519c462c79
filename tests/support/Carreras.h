#pragma once
// Races of two workstations, each with attachments of its own on a thread of its own,
// both starting an operation at the same moment (one of them 0 to 20 ms late, in turn),
// and what every race ended in counted. The suite runs a few races of each; the
// benchmark program "carreras" runs a thousand and prints the counts.
#include <QString>
#include <QtGlobal>

namespace prueba::carreras {

enum class Motor { Embebido, Servidor };

// Two workstations closing association 1 of FixturaCierres.h (its 2024) at once:
// - MismoPeriodo: both the whole year; a fault is a second closing of it.
// - FueraDeOrden: one the second half, the other the first half; a fault is the first half
//   closed after the second (the second would count it again), or a closing whose treasury
//   at the start is not the accounts' own or the previous closing's.
enum class Cierres { MismoPeriodo, FueraDeOrden };

struct Recuento {
    int carreras = 0;
    int malas = 0;         // races that ended in the fault looked for
    int hechas = 0;        // operations that went through
    int rechazadas = 0;    // refused as the program tells the clerk: held by the other, or a rule
    int otrosErrores = 0;  // anything else (a fault too)
    double segundos = 0;
    QString ultimoError;
};

Recuento CarrerasDeCierres(Cierres tipo, Motor motor, int carreras);

// One workstation writes a remittance's direct-debit file (written and recorded as the
// file window does) while the other pays one of its receipts by hand as the payment
// dialog does: the receipt under its lock, the question when a file holds it, the
// payment. A fault is the receipt written in the file and paid without the question.
Recuento CarrerasDeCobroDuranteFichero(int carreras);

// Two workstations paying a cent of a different receipt of one association (the
// association of the collection-cycle scenarios), then generating its remittance, at
// once; whatever failed, the association's pending figure must stay the sum of its
// receipts' (both in cents).
struct CobrosYGeneraciones {
    Recuento cobros, generaciones;
    qint64 saldoPendiente = 0, sumaPendiente = 0;
};
CobrosYGeneraciones CarrerasDeCobrosYGeneraciones(int carreras);

// One line: what raced, the races, the faults and the rest.
QString Describe(const QString &que, const Recuento &r);

// The number of races the environment asks for (ASOC_CARRERAS), or `porDefecto`.
int NumeroDeCarreras(int porDefecto);

}  // namespace prueba::carreras
