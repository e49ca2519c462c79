#pragma once
// The rules of the tasks ("gestiones") without their windows: the check before a task is
// saved, the number a new task takes, and the statements of the task browser and its
// reports, built from plain filter values.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/FiltrosListado.h"

namespace db {
class Query;
class UpdateSql;
}  // namespace db

// The task window's queries and the update objects they write through.
struct ConsultasGestion {
    db::Query &gestion;  // one task of an association, with its association's name
    db::UpdateSql &updGestion;
    db::Query &tipos, &proveedores, &notificaciones, &comunidad;
    db::Query &tareas;  // its actions, cached, with the supplier's name
    db::UpdateSql &updTareas;
    db::Query &seguimiento;  // its follow-ups, cached, newest first
    db::UpdateSql &updSeguimiento;
};
// Sets the statements; the actions and follow-ups follow the task, a follow-up takes its
// code from GEN_GESTIONES_SEGUIMIENTO_ID.
void PreparaConsultasGestion(const ConsultasGestion &c);

// The origin of a task taken from a member: the name (50 characters) and the telephone,
// or the mobile without one (15); false when there is no such member.
bool LeeOrigenGestion(int codSocio, QString &nombre, QString &telefono);

// How a task came in (GESTIONES.ACCION), in the order the lists offer them.
const QStringList &EntradasGestion();

// What the task check reads.
struct DatosGestion {
    QString nombreComunidad;
    QString accion;
    QVariant tipo;  // NULL: none chosen
    QDateTime inicio;
    QString origen;
    QString motivo;
};

// The first rule a task breaks, in the order they are checked: its message and the field
// that gets the focus. Empty mensaje: the task may be saved.
struct FalloGestion {
    QString mensaje;
    QString campo;
    bool valido() const { return mensaje.isEmpty(); }
};
FalloGestion CompruebaGestion(const DatosGestion &g);

// The number of a new task of that association (COD_GESTION).
int NumeroGestion(int codComunidad);

// Whether a database error is the refusal of a repeated key.
bool EsClaveRepetida(const std::exception &e);

// The filters of the task browser and of its list dialog.
struct FiltroGestiones {
    enum Estado { Todas, Pendientes, Realizadas };
    QString desdeComunidad, hastaComunidad;
    QString accion;         // empty: every entry kind
    QVariant tipo;          // a GESTIONES_TIPO.CODIGO; NULL: every type
    Estado estado = Todas;
    QString expediente;     // empty: any (the browser only)
    int anio = 1970;        // tasks entered from 1 January of that year
};

// Every column of the tasks (G.*), their association's NOMBRE and their type's
// description as TIPO_GESTION, newest number first.
CondicionSql SqlGestiones(const FiltroGestiones &f);
// The count of those tasks (CUANTOS) per type description (DESCRIPCION).
CondicionSql SqlGestionesPorTipo(const FiltroGestiones &f);
// The count per entry kind (ACCION as DESCRIPCION), the type not joined: tasks without a
// type count too.
CondicionSql SqlGestionesPorEntrada(const FiltroGestiones &f);

// One row per action of the supplier: the task's columns, its association's NOMBRE and
// the supplier's EMPRESA as PROVEEDOR, by association name and then entry date.
CondicionSql SqlGestionesProveedor(int codProveedor, const QString &desdeComunidad, const QString &hastaComunidad,
                                   FiltroGestiones::Estado estado);

// The layouts of the list dialog and of the supplier dialog for each Estado.
QString InformeGestiones(FiltroGestiones::Estado estado);
QString InformeGestionesProveedor(FiltroGestiones::Estado estado);
