#pragma once
// The statements of the receipt listings, built from plain filter values so that they can
// be run and tested without their dialogs. Every bound and date goes as a parameter.
#include <QDate>
#include <QString>

#include "core/FiltrosListado.h"

struct FiltroRecibos {
    QString desdeComunidad, hastaComunidad;  // association names (DESCOMUNIDAD); empty: no limit
    QString desdeSocio, hastaSocio;          // member names (APEYNOM)
    QDate desde, hasta;                      // invalid or before day 100: no limit
    bool cobrados = true, pendientes = true;               // "Recibos Cobrados" / "Recibos Pendientes"
    bool domiciliados = true, sinDomiciliar = true;        // "Recibos Domiciliados" / "Recibos sin domiciliar"
};

// "Informe de Recibos": every VOLUNTA column of the receipts issued within the dates, paid,
// pending, domiciled or not as the boxes say (both or neither of a pair: no condition);
// by association and member.
CondicionSql SqlInformeRecibos(const FiltroRecibos &f, const QDate &hoy = QDate::currentDate());
// "Recibos pendientes": the receipts pending in whole cents and not cancelled; the member
// bounds are one name prefix (desdeSocio); by association and member.
CondicionSql SqlRecibosPendientes(const FiltroRecibos &f);
// "Listado de bajas": the cancelled receipts whose cancellation date is within the dates;
// by association and cancellation date.
CondicionSql SqlRecibosBaja(const FiltroRecibos &f, const QDate &hoy = QDate::currentDate());
// "Recibos cobrados entre fechas": one row per payment made within the dates, of the
// current receipts and of the fully paid receipts frozen in a closing that are no longer
// current; TEXTOREMESA, DESCOMUNIDAD, APEYNOM, FECHAEMISION, REFRECIBO, DEPARTAMENTO,
// FECHACOBRO, IMPORTERECIBO and IMPORTEPAGADO; by association, member and issue date. The
// same name in both association bounds takes that association alone.
CondicionSql SqlRecibosCobrados(const FiltroRecibos &f, const QDate &hoy = QDate::currentDate());
