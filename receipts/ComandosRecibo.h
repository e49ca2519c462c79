#pragma once
// The commands on one receipt that the receipts control window and the receipts of one
// member share: the manual payment (with or without compensation against the member's
// payments on account), the bank return, the cancellation of a payment, the delete, the
// six print entries and the export of the grid.
//
// Each command decides on the receipt as the database holds it: it reads the receipt
// again under a row lock when its step starts (never the list's row, which another
// workstation may have changed meanwhile). Each step runs inside a savepoint and
// commit-retains once at its end; a refusal, a "No" or an error rolls it back, which
// frees the lock. The caller reopens its list when a command returns Hecho or Rechazado.
//
//     if (DevuelveRecibo(codigo, /*eliminaConHoy*/ false) != ResultadoRecibo::Nada)
//         RefrescaQueryCampo(qryDatos, "CODRECAUDACION");
#include <QDate>
#include <QString>
#include <functional>

#include "platform/db/Currency.h"

class QMenu;
namespace remesa_sql {
class Preparadas;
}
namespace ui {
class DbGrid;
}

// A receipt as the database holds it at the start of a step.
struct ReciboActual {
    int codigo = 0;
    int comunidad = 0;
    int cliente = 0;
    int cuentaCobro = 0;
    int remesa = 0;
    double importe = 0;
    double pagado = 0;
    QDate fechaBaja;
    QDate fechaEmision;
    bool devuelto = false;
    bool domiciliado = false;  // a bank is given

    db::Currency pendiente() const { return db::toCurrency(importe) - db::toCurrency(pagado); }
    bool cobrado() const { return db::toCurrency(pagado).roundedToCents().value > 0; }
};

// Reads the receipt under a row lock, inside the caller's step. False when it no longer
// exists. A receipt another workstation holds raises the database's lock conflict.
bool LeeReciboBloqueado(int codigo, ReciboActual &recibo);

// The message of a receipt another workstation holds (information, Ok).
inline constexpr const char *kReciboOcupado = "El recibo está siendo modificado en otro puesto; inténtelo de nuevo";

// Runs `paso` inside a savepoint on the association data. When it returns true what it
// wrote is kept and the shared transaction commit-retains; when it returns false, or
// raises, the savepoint is rolled back. A lock conflict shows kReciboOcupado and returns
// false; any other error reaches the caller after the rollback. Returns what `paso`
// returned.
bool PasoRecibo(const std::function<bool()> &paso);

enum class ResultadoRecibo {
    Nada,       // nothing was asked or recorded ("No", a closed dialog)
    Hecho,      // recorded and committed
    Rechazado,  // refused on the receipt's state in the database
};

// "Dar como cobrado el recibo". With `conCompensacion` a member's balance of payments on
// account is offered first (the receipts control window); `trasCompensar` runs after a
// compensation was recorded, before the payment dialog is offered for the rest.
ResultadoRecibo CobraRecibo(int codigo, bool conCompensacion, const std::function<void()> &trasCompensar = {});
// "Devolución bancaria del recibo": the return dialog, the return's marks, its payments
// removed (with the return date, or today when `eliminaConHoy`), the history row.
ResultadoRecibo DevuelveRecibo(int codigo, bool eliminaConHoy);
// "Anula el cobro del recibo": the latest payment removed with today's date, the history row.
ResultadoRecibo AnulaCobroRecibo(int codigo);
// "Borrar": an unpaid receipt deleted after confirmation, its remittance's totals
// recomputed in the same step.
ResultadoRecibo BorraRecibo(int codigo);

// The print entries of a receipt and their models.
struct ModeloRecibo {
    const char *entrada;
    const char *modelo;
};
inline constexpr ModeloRecibo kModelosRecibo[] = {
    {"Imprimir Recibo formato CSB.57", "aso_recibo57"},
    {"Imprimir Recibo en formato Simple", "aso_recibo"},
    {"Imprimir Recibo con bordes", "aso_recibobordes"},
    {"Imprimir Recibo Simple", "aso_recibosimple"},
    {"Imprimir Recibo formato A4", "aso_reciboA4"},
    {"Imprimir Recibo Matricial", "aso_reciboMatricial"},
};
// Adds the six entries to `menu`; each prints the receipt `recibo` gives (nothing when it
// gives 0). `matricialEnMinusculas` names the last model "aso_recibomatricial".
void AnadeEntradasImprimir(QMenu &menu, std::function<int()> recibo, bool matricialEnMinusculas = false);

// "Excel": every row of the receipts grid to a spreadsheet opened with the desktop's program.
bool ExportaRecibosExcel(ui::DbGrid &grid);

// The history row of a receipt (SPVOLUNTA_HIST) with this workstation's name; through a
// run's prepared statements when it writes one for every row of a file.
void EscribeHistorico(int codigo, const QDate &fecha, const QString &movimiento, db::Currency importe, int cuenta);
void EscribeHistorico(remesa_sql::Preparadas &p, int codigo, const QDate &fecha, const QString &movimiento,
                      db::Currency importe, int cuenta);
