#pragma once
// The statements of the accounting listings, built from plain filter values so that they
// can be run and tested without their dialogs. Every bound and date goes as a parameter.
#include <QDate>
#include <QString>

#include "core/FiltrosListado.h"

struct FiltroContable {
    QString desdeComunidad, hastaComunidad;  // association names; empty: no limit
    QString desdeCuenta, hastaCuenta;        // accounting accounts (expenses and incomes)
    QDate desde, hasta;                      // invalid or before day 100: no limit
    bool emitidas = true, pendientes = true; // fee invoices issued / not yet issued
};

// Every column of the expenses and incomes (G.*) with their association's NOMBRE, of
// the associations, accounts and entry dates in range; by entry date.
CondicionSql SqlListadoGastosIngresos(const FiltroContable &f, const QDate &hoy = QDate::currentDate());
// The associations' bank accounts with their balances and their association's columns
// (its CODIGO as CODIGO1); by association name.
CondicionSql SqlListadoSaldos(const FiltroContable &f);
// The paid expenses (input VAT: incomes are left out) with their association's NOMBRE and
// NIF, by payment date; by association name, then entry date.
CondicionSql SqlListadoIvaSoportado(const FiltroContable &f, const QDate &hoy = QDate::currentDate());
// Every column of the associations in range; by name.
CondicionSql SqlListadoHonorarios(const FiltroContable &f);
// The fee invoices (F.*) with their association's NOMBRE and NIF, by invoice date, issued,
// pending or both as the two boxes say; by association name.
CondicionSql SqlListadoFacturasHonorarios(const FiltroContable &f, const QDate &hoy = QDate::currentDate());
// The movements (M.*) of the associations' accounts, with the account's columns but its
// computed balances (its CODIGO as CODCUENTA) and the association's NOMBRE, by movement date; by association,
// account, order and date.
CondicionSql SqlListadoMovimientosCuentas(const FiltroContable &f, const QDate &hoy = QDate::currentDate());
// The yearly totals per supplier tax number: CIF, NOMBREFISCAL, TIPO, TOTALBASE, TOTALIVA,
// TOTALIRPF, TOTALFACTURA and TOTALPAGADO of the entries in range by entry date; entries
// without a supplier form one group with an empty tax number, and expenses and incomes
// are never added together.
CondicionSql SqlListado347(const FiltroContable &f, const QDate &hoy = QDate::currentDate());
