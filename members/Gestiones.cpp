/*
 * Holds the SQL and checks of the task screens. Condiciones turns a FiltroGestiones into one WHERE
 * clause with its named parameters. SqlGestiones, SqlGestionesPorTipo and SqlGestionesPorEntrada
 * wrap that same clause in a list, a count per type and a count per entry kind, so all three share
 * its conditions. PreparaConsultasGestion wires the task window's queries, with actions and
 * follow-ups tied to the task query as master. The rest reads a member as a task's origin, numbers
 * a new task through a stored procedure and picks a report layout per state.
 */
#include "members/Gestiones.h"

#include "core/Tdm.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"
#include "platform/db/UpdateSql.h"

namespace {

// A task is keyed by its association and its number together.
const char *const kSelect =
    "SELECT G.*, C.NOMBRE FROM GESTIONES G JOIN COMUNIDAD C ON C.CODIGO = G.CODCOMUNIDAD "
    "WHERE G.CODCOMUNIDAD = :CODCOMUNIDAD AND G.CODIGO = :CODIGO";
const char *const kInsert =
    "INSERT INTO GESTIONES (CODCOMUNIDAD, CODIGO, INICIO_LLAMADA, FIN_LLAMADA, DURACION, ACCION, ORIGEN, TEL, "
    "EXPEDIENTE, GESTION, TIPO, REALIZADO) VALUES (:CODCOMUNIDAD, :CODIGO, :INICIO_LLAMADA, :FIN_LLAMADA, "
    ":DURACION, :ACCION, :ORIGEN, :TEL, :EXPEDIENTE, :GESTION, :TIPO, :REALIZADO)";
// Both key columns may change, so the row is found by their OLD_ values.
const char *const kModify =
    "UPDATE GESTIONES SET CODCOMUNIDAD = :CODCOMUNIDAD, CODIGO = :CODIGO, INICIO_LLAMADA = :INICIO_LLAMADA, "
    "FIN_LLAMADA = :FIN_LLAMADA, DURACION = :DURACION, ACCION = :ACCION, ORIGEN = :ORIGEN, TEL = :TEL, "
    "EXPEDIENTE = :EXPEDIENTE, GESTION = :GESTION, TIPO = :TIPO, REALIZADO = :REALIZADO "
    "WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD AND CODIGO = :OLD_CODIGO";
const char *const kDelete = "DELETE FROM GESTIONES WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD AND CODIGO = :OLD_CODIGO";

const char *const kTipos = "SELECT * FROM GESTIONES_TIPO ORDER BY DESCRIPCION";
const char *const kProveedores = "SELECT CODIGO, EMPRESA FROM PROVEEDORES ORDER BY EMPRESA";
const char *const kNotificaciones = "SELECT * FROM GESTIONES_NOTIFICACION";
const char *const kComunidad = "SELECT CODIGO, NOMBRE FROM COMUNIDAD WHERE CODIGO = :CODIGO";
const char *const kSocio = "SELECT APEYNOM, TEL, FAX FROM CLIENTES WHERE CODIGO = :CODIGO";

// The supplier's name comes with each action, for the report.
const char *const kTareas =
    "SELECT D.*, P.EMPRESA AS NOMBREPROVEEDOR FROM GESTIONES_DETALLE D "
    "LEFT JOIN PROVEEDORES P ON P.CODIGO = D.CODPROVEEDOR "
    "WHERE D.CODIGOGESTION = :CODIGO AND D.CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY D.FECHAGESTION, D.CODIGO";
// Actions get only a delete statement, matched on their own CODIGO.
const char *const kTareaDelete = "DELETE FROM GESTIONES_DETALLE WHERE CODIGO = :OLD_CODIGO";

// Newest step first; CODIGO DESC orders steps of the same date.
const char *const kSeguimiento =
    "SELECT * FROM GESTIONES_SEGUIMIENTO WHERE CODGESTION = :CODIGO AND CODCOMUNIDAD = :CODCOMUNIDAD "
    "ORDER BY FECHAPASO DESC, CODIGO DESC";
const char *const kSeguimientoInsert =
    "INSERT INTO GESTIONES_SEGUIMIENTO (CODIGO, CODGESTION, CODCOMUNIDAD, FECHAPASO, DESPASO) "
    "VALUES (:CODIGO, :CODGESTION, :CODCOMUNIDAD, :FECHAPASO, :DESPASO)";
const char *const kSeguimientoModify =
    "UPDATE GESTIONES_SEGUIMIENTO SET CODIGO = :CODIGO, CODGESTION = :CODGESTION, CODCOMUNIDAD = :CODCOMUNIDAD, "
    "FECHAPASO = :FECHAPASO, DESPASO = :DESPASO WHERE CODIGO = :OLD_CODIGO";
const char *const kSeguimientoDelete = "DELETE FROM GESTIONES_SEGUIMIENTO WHERE CODIGO = :OLD_CODIGO";

constexpr int kAnchoNombre = 40;

// Inner join: a task whose association row is missing is not counted.
const char *const kDesde =
    " FROM GESTIONES G JOIN COMUNIDAD C ON C.CODIGO = G.CODCOMUNIDAD";
// Inner join to the types, so untyped tasks drop out of the count per type.
const char *const kConTipo = " JOIN GESTIONES_TIPO T ON T.CODIGO = G.TIPO";
const char *const kLista = "SELECT G.*, C.NOMBRE, T.DESCRIPCION AS TIPO_GESTION";
// The list with the task leading the joins, so the server walks the tasks in the order of
// IX_GESTIONES_CODIGO_DESC and hands over the first rows without sorting them all; every
// task has its association, and one without a type is left out by the condition.
const char *const kDesdeLista =
    " FROM GESTIONES G LEFT JOIN COMUNIDAD C ON C.CODIGO = G.CODCOMUNIDAD "
    "LEFT JOIN GESTIONES_TIPO T ON T.CODIGO = G.TIPO";
// Counted per type code first (a sort of integers), then summed per description.
const char *const kPorTipo =
    "SELECT T.DESCRIPCION, CAST(SUM(X.CUANTOS) AS INTEGER) AS CUANTOS FROM (SELECT G.TIPO, COUNT(*) AS CUANTOS";
// Two type codes with the same description end up as one row, their counts summed.
const char *const kPorTipoFin =
    " GROUP BY G.TIPO) X JOIN GESTIONES_TIPO T ON T.CODIGO = X.TIPO GROUP BY T.DESCRIPCION";
const char *const kPorEntrada = "SELECT G.ACCION AS DESCRIPCION, COUNT(*) AS CUANTOS";
// One row per GESTIONES_DETALLE row of the supplier, so a task with several of its actions appears
// more than once.
const char *const kProveedor =
    "SELECT G.*, C.NOMBRE, P.EMPRESA AS PROVEEDOR FROM GESTIONES_DETALLE D "
    "JOIN GESTIONES G ON G.CODCOMUNIDAD = D.CODCOMUNIDAD AND G.CODIGO = D.CODIGOGESTION "
    "JOIN COMUNIDAD C ON C.CODIGO = G.CODCOMUNIDAD "
    "JOIN PROVEEDORES P ON P.CODIGO = D.CODPROVEEDOR WHERE D.CODPROVEEDOR = :CODPROVEEDOR";

// The conditions shared by the list and both counts, after WHERE.
CondicionSql Condiciones(const FiltroGestiones &f)
{
    // The association name range comes from RangoNombres; when its text is empty no name condition
    // is added here.
    CondicionSql r = RangoNombres(QStringLiteral("C.NOMBRE"), f.desdeComunidad, f.hastaComunidad,
                                  QStringLiteral("DESDECOMUNIDAD"), QStringLiteral("HASTACOMUNIDAD"), kAnchoNombre, true);
    QStringList w;
    if (!r.texto.isEmpty())
        w << r.texto;
    // The date condition is always present, so the result always starts with WHERE and callers may
    // append " AND ..." after it.
    w << QStringLiteral("G.INICIO_LLAMADA >= :DESDEFECHA");
    // DESDEFECHA is midnight opening the year f.anio, so every task entered in that year or later
    // matches.
    r.parametros.append({QStringLiteral("DESDEFECHA"), QDateTime(QDate(f.anio, 1, 1), QTime(0, 0))});
    if (!f.accion.isEmpty()) {
        w << QStringLiteral("G.ACCION = :ACCION");
        r.parametros.append({QStringLiteral("ACCION"), f.accion});
    }
    if (!f.tipo.isNull()) {
        w << QStringLiteral("G.TIPO = :TIPO");
        // The type is bound as an integer.
        r.parametros.append({QStringLiteral("TIPO"), f.tipo.toInt()});
    }
    // Pendientes needs REALIZADO to be 'N' exactly; Todas adds nothing.
    if (f.estado == FiltroGestiones::Pendientes)
        w << QStringLiteral("G.REALIZADO = 'N'");
    else if (f.estado == FiltroGestiones::Realizadas)
        w << QStringLiteral("G.REALIZADO = 'S'");
    // A blank-only expediente adds nothing; otherwise it is matched trimmed.
    if (!f.expediente.trimmed().isEmpty()) {
        w << QStringLiteral("G.EXPEDIENTE = :EXPEDIENTE");
        r.parametros.append({QStringLiteral("EXPEDIENTE"), f.expediente.trimmed()});
    }
    // Example: accion set, estado Realizadas and nothing from RangoNombres give " WHERE
    // G.INICIO_LLAMADA >= :DESDEFECHA AND G.ACCION = :ACCION AND G.REALIZADO = 'S'".
    r.texto = QStringLiteral(" WHERE ") + w.join(QStringLiteral(" AND "));
    return r;
}

}  // namespace

const QStringList &EntradasGestion()
{
    // Built once on the first call; the filter lists put "Todas" before these, so each sits one
    // index higher there.
    static const QStringList entradas = {
        QStringLiteral("Ha llamado"),      QStringLiteral("Ha venido"),           QStringLiteral("Ha enviado Fax"),
        QStringLiteral("Ha enviado EMail"), QStringLiteral("Por correspondencia"), QStringLiteral("Por acuerdo en Junta"),
    };
    return entradas;
}

FalloGestion CompruebaGestion(const DatosGestion &g)
{
    // Checked in this order: name, entry, type, date, origin, motive. The first failure is
    // returned with the field name the window focuses.
    if (g.nombreComunidad.trimmed().isEmpty())
        return {QStringLiteral("Debe indicar la asociacion"), QStringLiteral("NOMBRE")};
    if (g.accion.trimmed().isEmpty())
        return {QStringLiteral("Debe indicar el tipo de entrada"), QStringLiteral("ACCION")};
    // A type set to an empty string is refused like a missing one.
    if (g.tipo.isNull() || g.tipo.toString().isEmpty())
        return {QStringLiteral("Debe indicar el tipo de gestión"), QStringLiteral("TIPO")};
    // An invalid date or one before 1980 is refused.
    if (!g.inicio.isValid() || g.inicio.date() < QDate(1980, 1, 1))
        return {QStringLiteral("Debe indicar una fecha de alta correcta"), QStringLiteral("INICIO_LLAMADA")};
    if (g.origen.trimmed().isEmpty())
        return {QStringLiteral("Debe indicar el origen de la gestión"), QStringLiteral("ORIGEN")};
    if (g.motivo.trimmed().isEmpty())
        return {QStringLiteral("Debe indicar el motivo de la gestión"), QStringLiteral("GESTION")};
    // An empty mensaje makes valido() true.
    return {};
}

int NumeroGestion(int codComunidad)
{
    // Runs on the shared connection and transaction; COD_GESTION gets the association code and
    // returns the number in OCODIGO.
    db::StoredProc sp(&dm->datos, &dm->transacion);
    sp.setStoredProcName(QStringLiteral("COD_GESTION"));
    sp.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    sp.execProc();
    return sp.paramByName(QStringLiteral("OCODIGO")).asInteger();
}

bool EsClaveRepetida(const std::exception &e)
{
    // The server code is checked first; otherwise the message text decides, so a std::exception
    // that isn't a db::DbError can still match.
    if (const auto *d = dynamic_cast<const db::DbError *>(&e); d && d->gdsCode() == 335544665L)
        return true;  // isc_unique_key_violation
    const QString t = QString::fromUtf8(e.what());
    return t.contains(QStringLiteral("PRIMARY or UNIQUE KEY"), Qt::CaseInsensitive);
}

CondicionSql SqlGestiones(const FiltroGestiones &f)
{
    CondicionSql r = Condiciones(f);
    // The list leads with GESTIONES, so the joins are LEFT and T.CODIGO IS NOT NULL then drops
    // untyped tasks. This AND relies on Condiciones always producing a WHERE.
    r.texto = QLatin1String(kLista) + QLatin1String(kDesdeLista) + r.texto +
              QStringLiteral(" AND T.CODIGO IS NOT NULL ORDER BY G.CODIGO DESC, G.INICIO_LLAMADA DESC");
    return r;
}

CondicionSql SqlGestionesPorTipo(const FiltroGestiones &f)
{
    CondicionSql r = Condiciones(f);
    // kPorTipo opens the inner SELECT, and the shared FROM and WHERE go inside it. kPorTipoFin
    // closes it with its GROUP BY before joining the types.
    r.texto = QLatin1String(kPorTipo) + QLatin1String(kDesde) + QLatin1String(kConTipo) + r.texto +
              QLatin1String(kPorTipoFin);
    return r;
}

CondicionSql SqlGestionesPorEntrada(const FiltroGestiones &f)
{
    CondicionSql r = Condiciones(f);
    // No type join, so tasks without a type are counted too.
    r.texto = QLatin1String(kPorEntrada) + QLatin1String(kDesde) + r.texto + QStringLiteral(" GROUP BY G.ACCION");
    return r;
}

CondicionSql SqlGestionesProveedor(int codProveedor, const QString &desdeComunidad, const QString &hastaComunidad,
                                   FiltroGestiones::Estado estado)
{
    CondicionSql r = RangoNombres(QStringLiteral("C.NOMBRE"), desdeComunidad, hastaComunidad,
                                  QStringLiteral("DESDECOMUNIDAD"), QStringLiteral("HASTACOMUNIDAD"), kAnchoNombre, true);
    // kProveedor already ends in a WHERE on the supplier, so the name range and the state join
    // with AND.
    QString sql = QLatin1String(kProveedor);
    if (!r.texto.isEmpty())
        sql += QStringLiteral(" AND ") + r.texto;
    // Here Pendientes means any non-NULL value other than 'S', where Condiciones tests for 'N'.
    if (estado == FiltroGestiones::Pendientes)
        sql += QStringLiteral(" AND G.REALIZADO <> 'S'");
    else if (estado == FiltroGestiones::Realizadas)
        sql += QStringLiteral(" AND G.REALIZADO = 'S'");
    r.texto = sql + QStringLiteral(" ORDER BY C.NOMBRE, G.INICIO_LLAMADA");
    // The supplier code is bound after the name parameters.
    r.parametros.append({QStringLiteral("CODPROVEEDOR"), codProveedor});
    return r;
}

QString InformeGestiones(FiltroGestiones::Estado estado)
{
    // Todas and any other value fall to the plain layout.
    switch (estado) {
    case FiltroGestiones::Pendientes: return QStringLiteral("aso_gestionesN");
    case FiltroGestiones::Realizadas: return QStringLiteral("aso_gestionesS");
    default: return QStringLiteral("aso_gestiones");
    }
}

QString InformeGestionesProveedor(FiltroGestiones::Estado estado)
{
    switch (estado) {
    case FiltroGestiones::Pendientes: return QStringLiteral("aso_gestionesPN");
    case FiltroGestiones::Realizadas: return QStringLiteral("aso_gestionesPS");
    default: return QStringLiteral("aso_gestionesP");
    }
}

void PreparaConsultasGestion(const ConsultasGestion &c)
{
    // The update object is attached once its statements are in place.
    c.gestion.setSql(QLatin1String(kSelect));
    c.updGestion.setInsertSql(QLatin1String(kInsert));
    c.updGestion.setModifySql(QLatin1String(kModify));
    c.updGestion.setDeleteSql(QLatin1String(kDelete));
    c.gestion.setUpdateObject(&c.updGestion);
    c.tipos.setSql(QLatin1String(kTipos));
    c.proveedores.setSql(QLatin1String(kProveedores));
    c.notificaciones.setSql(QLatin1String(kNotificaciones));
    c.comunidad.setSql(QLatin1String(kComunidad));

    c.tareas.setSql(QLatin1String(kTareas));
    // Actions and follow-ups are detail queries of gestion; their :CODIGO and :CODCOMUNIDAD
    // parameters match the task's columns of those names.
    c.tareas.setCachedUpdates(true);
    c.updTareas.setDeleteSql(QLatin1String(kTareaDelete));
    c.tareas.setUpdateObject(&c.updTareas);
    c.tareas.setMasterSource(&c.gestion);
    c.seguimiento.setSql(QLatin1String(kSeguimiento));
    c.seguimiento.setCachedUpdates(true);
    c.updSeguimiento.setInsertSql(QLatin1String(kSeguimientoInsert));
    c.updSeguimiento.setModifySql(QLatin1String(kSeguimientoModify));
    c.updSeguimiento.setDeleteSql(QLatin1String(kSeguimientoDelete));
    c.seguimiento.setUpdateObject(&c.updSeguimiento);
    c.seguimiento.setMasterSource(&c.gestion);
    // The generator fills CODIGO for each new follow-up.
    c.seguimiento.setGeneratorField(QStringLiteral("CODIGO"), QStringLiteral("GEN_GESTIONES_SEGUIMIENTO_ID"));
}

bool LeeOrigenGestion(int codSocio, QString &nombre, QString &telefono)
{
    db::Query s(&dm->datos, &dm->transacion);
    s.setSql(QLatin1String(kSocio));
    s.paramByName(QStringLiteral("CODIGO")).setValue(codSocio);
    s.open();
    // No member with that code: the outputs are left unchanged.
    if (s.isEmpty())
        return false;
    nombre = s.fieldByName(QStringLiteral("APEYNOM")).asString().left(50);
    telefono = s.fieldByName(QStringLiteral("TEL")).asString().trimmed();
    // A member without a telephone gives its FAX; the result is trimmed, then cut to 15
    // characters, as the name is cut to 50.
    if (telefono.isEmpty())
        telefono = s.fieldByName(QStringLiteral("FAX")).asString().trimmed();
    telefono = telefono.left(15);
    return true;
}
