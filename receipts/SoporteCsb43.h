#pragma once
// Storing a CSB 43 statement for an association and posting its movements as the
// association's expenses and incomes. Both complete or write nothing.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/db/Currency.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// What a load stored.
struct CargaCsb43 {
    int cabeceras = 0;
    int movimientos = 0;
};

// Reads the file once to find format errors (ErrorCsb43, nothing stored), then stores every
// header (CSB43_CABECERA) and movement (CSB43_DETALLE, CONTABILIZAR 'S') for the association
// in one step of the shared transaction and commit-retains once. A database error leaves
// none of the file's rows. `avance` gets the movements stored so far now and then. On the
// data module's connection unless another is given.
CargaCsb43 CargaFicheroCsb43(const QString &fichero, int codComunidad,
                             const std::function<void(int movimientos)> &avance = {});
CargaCsb43 CargaFicheroCsb43(db::Database &bd, db::Transaction &tr, const QString &fichero, int codComunidad,
                             const std::function<void(int movimientos)> &avance = {});

// The questions to ask before the file is stored for the association, each ending in
// its "¿Desea…?": a block whose account, period and movements match a statement loaded
// before for the association (when it was loaded, whether it was posted), and a block
// whose account is none of the association's. Empty when there is nothing to ask. Reads
// the file as the load does (ErrorCsb43, std::runtime_error).
QStringList PreguntasCargaCsb43(const QString &fichero, int codComunidad);
QStringList PreguntasCargaCsb43(db::Database &bd, db::Transaction &tr, const QString &fichero, int codComunidad);

// A movement to post, as the posting window holds it.
struct MovimientoContaCsb43 {
    QDate fechaOperacion;
    QDate fechaValor;
    QString desConcepto;
    QString numDoc;
    QString cuentaConta;
    db::Currency importeDebe;
    db::Currency importeHaber;
    QString referencia1;
    QString referencia2;
};

// The credit lines among `movimientos` that match a collection the account
// `codCuentaCobro` already holds (CSB43_COBRO_ANOTADO), each as the clerk reads it:
// "05/01/2025 240,75: COBRO REMESA CUOTAS ENERO del 05/01/2025". Posted as incomes they
// would count that money twice.
QStringList CobrosYaAnotadosCsb43(int codCuentaCobro, const std::vector<MovimientoContaCsb43> &movimientos);
QStringList CobrosYaAnotadosCsb43(db::Database &bd, db::Transaction &tr, int codCuentaCobro,
                                  const std::vector<MovimientoContaCsb43> &movimientos);

// Said to the workstation that meets another one posting the same header.
inline constexpr const char *kSoporteOcupado = "El soporte está siendo modificado en otro puesto; inténtelo de nuevo";

// The header was posted before (by this or another workstation).
class ErrorYaContabilizado : public std::runtime_error {
public:
    ErrorYaContabilizado();  // "El soporte ya ha sido contabilizado"
};

// Posts the movements of header `codCabecera` in order: each one a paid expense ("GASTO",
// its debit) or a collected income ("INGRESO", its credit) of the association, entered on
// the operation date and paid on the value date through the collection account
// (DARCOBROGASTO); then the header is posted and the shared transaction commit-retained.
// The header is marked first, so a header posted meanwhile stops it with
// ErrorYaContabilizado, and one being posted by another workstation with the database's
// lock conflict (db::DbError). Any failure leaves nothing written. The movements go to the
// server in blocks of rows; `avance` is called for each movement once its block is
// written, inside the step.
void ContabilizaSoporteCsb43(int codCabecera, int codComunidad, int codCuentaCobro,
                             const std::vector<MovimientoContaCsb43> &movimientos,
                             const std::function<void(int hechos)> &avance = {});
void ContabilizaSoporteCsb43(db::Database &bd, db::Transaction &tr, int codCabecera, int codComunidad, int codCuentaCobro,
                             const std::vector<MovimientoContaCsb43> &movimientos,
                             const std::function<void(int hechos)> &avance = {});
