#pragma once
// The database side of the direct-debit files and of what follows them, kept apart from
// the windows: the three selections a file is written from (one remittance, a grouped
// bank remittance, the returned receipts of a remittance marked for re-sending), the
// check that every bank involved has a BIC, the grouping of remittances, the collection
// of a grouped remittance and the record of the receipts a written file holds (the
// returns are in DevolucionesSepa.h). Everything runs on the data module's shared
// transaction.
#include <QDate>
#include <QList>
#include <QMap>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>
#include <optional>

#include "receipts/SepaDomiciliaciones.h"

enum class SeleccionSepa {
    Remesa,    // the domiciled receipts of one remittance, a block per association and account
    Agrupada,  // the receipts of a grouped bank remittance (codigo: REMESAS_BANCARIAS.CODIGO)
    Reenvio,   // a remittance's returned receipts marked 'S', under the association's current account
};

namespace db {
class Database;
class Query;
class Transaction;
}

// The pending receipts of a selection in file order, as the writer takes them. Every
// selection takes what DARCOBRODOMI collects: a bank code, not cancelled, above zero and
// above what was paid (whole cents), a collection account that exists. The BIC is read
// once per bank code; the mandate date comes with the receipt. A remittance's or grouped
// remittance's receipts are read once, by the amounts walk, and the file walk after it
// gives those rows (the writer's two walks then cannot differ).
struct FicheroSinAplicar;

class OrigenSepaRemesas : public OrigenSepa {
public:
    using Swift = std::function<QString(const QString &banco)>;
    OrigenSepaRemesas(SeleccionSepa seleccion, int codigo, const QString &concepto, Swift swift = {});

    void recorre(const std::function<void(const BloqueSepa &)> &bloque,
                 const std::function<void(const TransaccionSepa &)> &transaccion) override;
    // One narrow statement for every block's amounts.
    void recorreImportes(const std::function<void()> &bloque,
                         const std::function<void(db::Currency importe)> &importe) override;

    // Every bank code whose BIC is unknown, each once: of the domiciled receipts of the
    // selection (paid or not) in the order of their first receipt, then of the blocks'
    // collection accounts. Only Spanish accounts are looked up in the banks table: a
    // foreign IBAN goes without a BIC. A receipt domiciled only outside the Spanish scheme
    // gives an empty code. Empty when every bank has its BIC.
    QStringList bancosSinSwift();

    // The group header: the presenter of the association (or of the grouped remittance).
    CabeceraSepa cabecera(const QDate &hoy = QDate::currentDate()) const;

    // The receipts the last walk (recorre) took, in file order.
    const QList<int> &recibos() const { return recibos_; }
    // The receipts a file of the selection would hold now (a walk that writes nothing).
    QList<int> recibosDelFichero();
    // What FicheroDeRecibos says of those receipts, read in one statement.
    std::optional<FicheroSinAplicar> ficheroSinAplicar();
    // Locks the selection's remittance (a grouped one's row for a grouped remittance) until
    // the shared transaction's next commit; another workstation holding it raises the
    // lock conflict.
    void bloquea();

private:
    struct BloqueLeido;
    struct CamposRecibo;
    QString bic(const QString &banco);
    QStringList bancosSinSwiftReenvio();
    BloqueSepa bloqueDe(db::Query &bloques);
    TransaccionSepa transaccionDe(const CamposRecibo &recibo, const QDate &hoy);
    // The blocks with their receipts, read in one statement.
    std::shared_ptr<std::vector<BloqueLeido>> lee();
    // What the amounts walk read, until the file walk takes it.
    std::shared_ptr<std::vector<BloqueLeido>> leidos_;
    QList<int> recibos_;
    SeleccionSepa seleccion_;
    int codigo_;
    QString concepto_;
    Swift swift_;
};

// The receipts a file takes, as a condition on VOLUNTA V (" AND ..."): what DARCOBRODOMI
// collects.
QString CondicionPendienteSepa();

// The notice of a bank whose BIC is missing, or of several, all named at once.
QString AvisoSinSwift(const QString &banco);
QString AvisoSinSwift(const QStringList &bancos);

// Whether an account's IBAN (its first characters, the country) is Spanish, or not given
// (an account kept by its Spanish parts alone): only such a bank code has its BIC in the
// banks table.
bool CuentaEspanola(const QString &iban);

// The BIC of a bank code, trimmed, each code looked up once per file: `swift` (the banks
// table's, by default) asked only the first time a code comes.
std::function<QString(const QString &banco)> BicsDeFichero(std::function<QString(const QString &banco)> swift = {});

// The signature date written for a mandate: the day before the member's mandate date, or
// today when there is none (or it is before 9 April 1900).
QDate FechaFirmaMandato(const QDate &fechaMandato, const QDate &hoy = QDate::currentDate());

// The receiving bank and branch the presenter dialog shows for a grouped remittance's
// text: characters 1-4 and 6-9 of it, or the firm's stored ones for "VARIOS".
struct BancoReceptor {
    QString banco;
    QString sucursal;
};
BancoReceptor BancoReceptorDeTexto(const QString &texto, const BancoReceptor &empresa);

// --- Grouping -------------------------------------------------------------------------

struct RemesaMarcada {
    int codremesas = 0;
    QString bancoSucursal;
};

struct Agrupacion {
    QString texto;
    QDate emision;
    QDate cargo;
    bool separarBancos = true;
    QList<RemesaMarcada> marcadas;
};

// The groups a grouping makes: each distinct "Banco-Sucursal" text in order of first
// appearance with its remittances, or (without separating) one group of them all whose
// text is the only one or "VARIOS".
struct GrupoRemesas {
    QString banco;
    QList<int> remesas;
};
QList<GrupoRemesas> GruposDeRemesas(const Agrupacion &a);

// Inserts the grouped remittances and gives them the free pending domiciled receipts of
// their remittances, all in one step committed at its end; the number of receipts they
// took. On any error nothing stays written and the error is raised.
int AgrupaRemesas(const Agrupacion &a);


// Collects the grouped remittance's receipts: DARCOBRODOMI for each of its remittances
// not yet applied, narrowed to the receipts of the group, and the group marked applied,
// in one step committed at its end. False when it was applied already (nothing done).
bool PagaRemesaAgrupada(int codigoAgrupada);

inline constexpr const char *kRemesaOcupada = "La remesa está siendo modificada en otro puesto; inténtelo de nuevo";

// --- Receipts in a written file ----------------------------------------------------------
// A written file goes to the bank, which charges its receipts: until "Pagos" collects them
// the program records which file holds each, and asks before a payment by hand, the
// cancellation of a payment, a deletion or another file of one of them.

struct FicheroSinAplicar {
    QString fichero;  // the file's full name as written
    QDateTime fecha;  // when it was written
    int recibos = 0;  // how many of the receipts asked about it holds
};

// The written file, not yet collected, that holds the receipt (nothing when none). It is
// read under a lock on the receipt's remittance and grouped remittance, kept until the
// caller's commit: a file of them being written on another workstation holds that lock
// until its receipts are recorded, so the caller meets the lock conflict (and tries again)
// instead of missing the file; and no file of them starts before the caller is done.
std::optional<FicheroSinAplicar> FicheroDeRecibo(int codRecaudacion);
std::optional<FicheroSinAplicar> FicheroDeReciboBloqueado(db::Database &datos, db::Transaction &tr, int codRecaudacion);
// Writes the selection's file and records the receipts it holds, committed, with the
// selection's remittance locked (OrigenSepaRemesas::bloquea) from before its receipts are
// read until they are recorded. On failure, or when nothing was written, the lock is let
// go and the error raised; another workstation holding the remittance raises the lock
// conflict before anything is read.
ResultadoSepa EscribeYRegistraFicheroSepa(const QString &elegido, OrigenSepaRemesas &origen,
                                          const QDate &hoy = QDate::currentDate());
// The latest such file among the receipts', with how many of them are in such files.
std::optional<FicheroSinAplicar> FicheroDeRecibos(const QList<int> &recibos);
// Records that the file holds these receipts (a receipt in an earlier file moves to this
// one), committed.
void RegistraFicheroSepa(const QString &fichero, const QList<int> &recibos);
// Forgets the receipts of the remittance, inside the caller's "Pagos" step.
void OlvidaFicheroDeRemesa(int codRemesa);
// The account of a row's IBAN, BANCO, SUCURSAL and CUENTA1-3 columns as one text, trimmed.
QString CuentaDeFila(db::Query &q);
// "El recibo está en el fichero de domiciliaciones ..." naming the file and its date.
QString TextoReciboEnFichero(const FicheroSinAplicar &f);
// True when the receipt is in no such file, or the person answers Sí to the text above
// followed by `pregunta`.
bool ConfirmaReciboEnFichero(int codRecaudacion, const QString &pregunta);
// "N recibos de esta selección están ya en el fichero ...": the same of a selection's
// receipts (f.recibos of them).
QString TextoRecibosEnFichero(const FicheroSinAplicar &f);

// The text shown for a lock held by another workstation, or the error's own text.
QString TextoErrorRemesa(const std::exception &e);
