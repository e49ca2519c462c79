#pragma once
// The statements of the member and association listings, built from plain filter values
// so that they can be run and tested without their dialogs.
#include <QDate>
#include <QString>

#include "core/FiltrosListado.h"

struct FiltroSocios {
    enum Domiciliacion { Todos, SoloDomiciliados, SoloNoDomiciliados };
    enum Orden { ApellidosYNombre, Codigo, FechaAlta, FechaNacimiento };

    bool historico = false;  // the former members (CLIENTES_H), by leaving date
    QString desdeComunidad, hastaComunidad;
    QString desdeSocio, hastaSocio;
    QDate desdeFecha, hastaFecha;  // joining date (former members: leaving date); invalid: empty
    QDate desdeNacimiento, hastaNacimiento;
    Domiciliacion domiciliacion = Todos;
    QString tipoSocio, seccion, categoria;  // a description; empty: "Todos"
    Orden orden = ApellidosYNombre;
};

// Every column of the member (C.*) and its type's description DESTIPOSOCIO, of the members
// whose type their association defines, filtered and ordered as `f` says. Dates go in as
// literals; the names, the type, the section and the category as parameters.
CondicionSql SqlListadoSocios(const FiltroSocios &f, const QDate &hoy = QDate::currentDate());

// Every column of the associations whose names are in the range, with their president's
// APEYNOM and TEL (as TELEFONO), empty when there is none; by name.
CondicionSql SqlListadoAsociaciones(const QString &desde, const QString &hasta);

// The widths of the names compared.
inline constexpr int kAnchoNombreComunidad = 40;
inline constexpr int kAnchoNombreSocio = 50;
