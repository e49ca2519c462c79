#pragma once
// The printed budget: its text lines built from the budget's rows (no database in the
// builder), and the reading and writing of those rows for one budget.
//
//     DatosPresupuesto d = LeePresupuesto(codComunidad, codPresupuesto);
//     QStringList lineas = LineasPresupuesto(d, [](int socio) { return cuota(socio); });
//     GrabaImpresionPresupuesto(lineas);   // PRESUPUESTO_IMPRESION, emptied first
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/db/Currency.h"

struct LineaPresupuesto {
    QString descripcion;
    db::Currency importe;
};

struct GrupoPresupuesto {
    QString descripcion;
    db::Currency importe;  // the group's IMPORTE, its subtotal
    std::vector<LineaPresupuesto> lineas;
};

struct SocioPresupuesto {
    int codigo = 0;
    QString apeynom;
    QVariant acciones;  // NULL: no shares
};

struct DatosPresupuesto {
    QString nombreComunidad;
    QDate inicio, fin;
    int tipoFacturacion = 0;  // 1 MENSUAL ... 6 ANUAL
    std::vector<GrupoPresupuesto> grupos;
    std::vector<SocioPresupuesto> socios;  // by APEYNOM
};

// "MENSUAL", "BIMESTRAL", "TRIMESTRAL", "CUATRIMESTRAL", "SEMESTRAL", "ANUAL" for 1 to 6;
// empty for any other value.
QString PeriodoFacturacion(int tipo);

// The lines of the printed budget, in order; `cuota` gives a member's fee per receipt
// (PRINCIPAL + IVA).
QStringList LineasPresupuesto(const DatosPresupuesto &d, const std::function<db::Currency(int socio)> &cuota);

// The rows of one budget of an association, in the shared transaction.
DatosPresupuesto LeePresupuesto(int codComunidad, int codPresupuesto);
// A member's fee as CALCULACUOTA gives it, PRINCIPAL + IVA.
db::Currency CuotaSocio(int codComunidad, int codSocio);
// Every member's fee of the association, the same figure, read in one statement
// (CUOTAS_SOCIOS), by member code.
std::unordered_map<int, db::Currency> CuotasSocios(int codComunidad);
// What printing a budget writes before its preview: the budget read, every member's fee
// read in one statement, the lines written to PRESUPUESTO_IMPRESION (not committed).
void PreparaImpresionPresupuesto(int codComunidad, int codPresupuesto);
// Empties PRESUPUESTO_IMPRESION and writes the lines, numbered by its generator in
// order; nothing is committed.
void GrabaImpresionPresupuesto(const QStringList &lineas);
