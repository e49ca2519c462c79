/*
 * Loads the task fixture on top of the member fixture and copies report layouts into a data
 * folder. CreaGestionesPrueba calls CreaSociosPrueba first, then inserts lookup rows, tasks,
 * actions and follow-ups. After each table it sets that table's generator to the highest code
 * inserted, so rows the windows add later get fresh codes. Task dates are built relative to the
 * current year, so filters keyed on the year give the same counts whatever the date.
 */
#include "FixturaGestiones.h"

#include <QDir>
#include <QFile>

#include "FixturaSocios.h"
#include "core/Ajustes.h"
#include "support/Calendario.h"

void CreaGestionesPrueba(prueba::ModuloDatosPrueba &m)
{
    CreaSociosPrueba(m);
    // Two suppliers share the name REPARACIONES SUR and two task types share AVERIA, so filtering
    // by code and filtering by text give different results.
    const char *const sql[] = {
        "INSERT INTO PROVEEDORES_SERVICIOS (CODIGO, DESCRIPCION) VALUES (1, 'IMPRENTA')",
        "INSERT INTO PROVEEDORES_SERVICIOS (CODIGO, DESCRIPCION) VALUES (2, 'FONTANERIA')",
        "SET GENERATOR GEN_PROVEEDORES_SERVICIOS TO 2",
        "INSERT INTO PROVEEDORES (CODIGO, EMPRESA, CIF, TELEFONO, EMAIL) VALUES (1, 'REPARACIONES SUR', 'B41000011', '954100100', 'sur@example.com')",
        "INSERT INTO PROVEEDORES (CODIGO, EMPRESA, TELEFONO) VALUES (2, 'REPARACIONES SUR', '954200200')",
        "INSERT INTO PROVEEDORES (CODIGO, EMPRESA, MOVIL) VALUES (3, 'IMPRENTA NORTE', '600300300')",
        "SET GENERATOR GEN_PROVEEDORES TO 3",
        "INSERT INTO PROVEEDORES_SERVASOC (CODIGO, CODPROVEEDOR, CODSERVICIO) VALUES (1, 1, 2)",
        "SET GENERATOR GEN_PROVEEDORES_SERVASOC_ID TO 1",
        "INSERT INTO PROVEEDORES_COMASOC (CODIGO, CODPROVEEDOR, CODCOMUNIDAD) VALUES (1, 1, 1)",
        "SET GENERATOR GEN_PROVEEDORES_COMASOC_ID TO 1",
        "INSERT INTO CONTACTOS (CODIGO, NOMBRE, TELEFONO) VALUES (1, 'LUISA MARTIN', '954300300')",
        "INSERT INTO CONTACTOS (CODIGO, NOMBRE, TELEFONO) VALUES (2, 'PEDRO ROMERO', '954400400')",
        "SET GENERATOR GEN_CONTACTOS_ID TO 2",
        "INSERT INTO GESTIONES_TIPO (CODIGO, DESCRIPCION) VALUES (1, 'AVERIA')",
        "INSERT INTO GESTIONES_TIPO (CODIGO, DESCRIPCION) VALUES (2, 'QUEJA')",
        "INSERT INTO GESTIONES_TIPO (CODIGO, DESCRIPCION) VALUES (3, 'AVERIA')",
        "SET GENERATOR GEN_GESTIONES_TIPO_ID TO 3",
        "INSERT INTO GESTIONES_NOTIFICACION (CODIGO, DESCRIPCION) VALUES (1, 'TELEFONO')",
        "INSERT INTO GESTIONES_NOTIFICACION (CODIGO, DESCRIPCION) VALUES (2, 'CARTA')",
        "SET GENERATOR GEN_GEST_NOTIFICACION_ID TO 2",
    };
    for (const char *s : sql)
        m.ejecuta(QString::fromUtf8(s));
    // tipo, realizado and expediente are pasted into the SQL as they stand: tipo "NULL" leaves a
    // task untyped, and expediente carries its own quotes ('EXP-9') or is NULL.
    struct Tarea {
        int comunidad, codigo;
        QString fecha;
        const char *accion, *tipo, *realizado, *expediente;
    };
    using prueba::delAnio, prueba::enSql;
    // delAnio(n, month, day) gives that day n years from the current year; for example,
    // delAnio(-1, 3, 20) is 20 March of last year. Only task 1,1 also carries a time, 09:30.
    const Tarea tareas[] = {
        {1, 1, enSql(delAnio(0, 1, 10)) + QStringLiteral(" 09:30"), "Ha llamado", "1", "N", "NULL"},
        {1, 2, enSql(delAnio(0, 2, 15)), "Ha venido", "2", "S", "NULL"},
        {1, 3, enSql(delAnio(-1, 3, 20)), "Ha enviado Fax", "3", "N", "'EXP-9'"},
        {2, 1, enSql(delAnio(0, 5, 5)), "Ha enviado EMail", "1", "S", "NULL"},
        {2, 2, enSql(delAnio(0, 6, 6)), "Por correspondencia", "NULL", "N", "NULL"},
        {2, 3, enSql(delAnio(0, 7, 7)), "Por acuerdo en Junta", "2", "N", "NULL"},
        {2, 4, enSql(delAnio(-2, 8, 8)), "Ha llamado", "1", "N", "NULL"},
    };
    // ORIGEN, TEL and GESTION derive from the key; for example, task 2,3 gets 'ORIGEN 2-3',
    // '95423' and 'MOTIVO 2-3'.
    for (const Tarea &t : tareas)
        m.ejecuta(QStringLiteral("INSERT INTO GESTIONES (CODCOMUNIDAD, CODIGO, INICIO_LLAMADA, ACCION, ORIGEN, TEL, "
                                 "EXPEDIENTE, GESTION, TIPO, REALIZADO) VALUES (%1, %2, '%3', '%4', 'ORIGEN %1-%2', "
                                 "'954%1%2', %5, 'MOTIVO %1-%2', %6, '%7')")
                      .arg(t.comunidad)
                      .arg(t.codigo)
                      .arg(t.fecha, QLatin1String(t.accion), QLatin1String(t.expediente),
                           QLatin1String(t.tipo), QLatin1String(t.realizado)));
    struct Accion {
        int codigo, comunidad, gestion, proveedor;
    };
    // The braced fields are codigo, comunidad, gestion, proveedor, but the args bind %2 to gestion
    // and %3 to comunidad to match the column list, and %5 (the date) sits before %4 (the
    // supplier). So {3, 1, 2, 2} is action 3 on task 1,2 for supplier 2. Every action is dated 11
    // January of this year, has notification type 2 and is not done.
    for (const Accion &a : {Accion{1, 1, 1, 1}, Accion{2, 1, 1, 1}, Accion{3, 1, 2, 2}, Accion{4, 2, 1, 1},
                            Accion{5, 2, 3, 3}})
        m.ejecuta(QStringLiteral("INSERT INTO GESTIONES_DETALLE (CODIGO, CODIGOGESTION, CODCOMUNIDAD, FECHAGESTION, "
                                 "CODPROVEEDOR, TIPONOTIFICACION, GESTION_ENCARGADA, CONTRATO, REALIZADO) VALUES "
                                 "(%1, %2, %3, '%5', %4, 2, 'ENCARGO %1', 'N', 'N')")
                      .arg(a.codigo)
                      .arg(a.gestion)
                      .arg(a.comunidad)
                      .arg(a.proveedor)
                      .arg(enSql(delAnio(0, 1, 11))));
    m.ejecuta("SET GENERATOR GEN_GESTIONES_DETALLE_ID TO 5");
    // Both follow-ups belong to task 1,1 of association 1, on 12 and 13 January of this year.
    m.ejecuta(QStringLiteral("INSERT INTO GESTIONES_SEGUIMIENTO (CODIGO, CODGESTION, CODCOMUNIDAD, FECHAPASO, DESPASO) "
                             "VALUES (1, 1, 1, '%1', 'LLAMADO EL TECNICO')").arg(enSql(delAnio(0, 1, 12))));
    m.ejecuta(QStringLiteral("INSERT INTO GESTIONES_SEGUIMIENTO (CODIGO, CODGESTION, CODCOMUNIDAD, FECHAPASO, DESPASO) "
                             "VALUES (2, 1, 1, '%1', 'VIENE EL LUNES')").arg(enSql(delAnio(0, 1, 13))));
    m.ejecuta("SET GENERATOR GEN_GESTIONES_SEGUIMIENTO_ID TO 2");
}

// mkpath creates any missing parent folders. QFile::copy does not overwrite, so a layout already
// in carpeta/informes with the same name is kept.
void CopiaInformes(const QString &carpeta)
{
    RutaDatos = carpeta;
    QDir().mkpath(carpeta + QStringLiteral("/informes"));
    const QDir origen(QStringLiteral(ASOC_DIR_FUENTES "/data/informes"));
    for (const QString &n : origen.entryList({QStringLiteral("*.fr3")}, QDir::Files))
        QFile::copy(origen.filePath(n), carpeta + QStringLiteral("/informes/") + n);
}
