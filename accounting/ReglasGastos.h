#pragma once
// The rules of an expense or income, without the windows: its totals and its checks.
#include <QDate>
#include <QString>

#include "platform/db/Currency.h"

struct TotalesGasto {
    db::Currency iva, irpf, total;
};

// VAT and withholding rounded to two decimals, half away from zero; the total is the base
// plus the VAT less the withholding.
TotalesGasto CalculaTotalesGasto(double base, double porcentajeIva, double porcentajeIrpf);

// What the entry dialog checks before saving, in its order.
struct EntradaGasto {
    QString tipo, descripcion, cuenta;
    double base = 0;
    double irpf = 0;  // the withholding amount
    bool conProveedor = false;
};

// The first failed check: its message and the field to focus (empty: none). An empty
// message: the entry may be saved, but for the account, which is looked up apart.
struct FalloGasto {
    QString mensaje;
    QString campo;
};
FalloGasto ValidaGasto(const EntradaGasto &e);

// The filter of the expenses window: conditions joined with " and ", inserted before the
// list's ORDER part.
struct OpcionesFiltroGastos {
    enum Tipo { Gastos, Ingresos, AmbosTipos };
    enum Importes { Pagados, Pendientes, AmbosImportes };
    QDate desde, hasta;  // ignored up to 24/07/1998 (so an empty date adds nothing)
    Tipo tipo = AmbosTipos;
    Importes importes = AmbosImportes;
};
QString FiltroGastos(const OpcionesFiltroGastos &o);
