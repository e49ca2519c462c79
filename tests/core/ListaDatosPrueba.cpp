/*
 * Fills the database for the list fixtures and gives them two read helpers. SetUp clears
 * UltimaComunidad and ModoBusqueda, makes a fresh data module, runs the fixed INSERTs in kDatos,
 * then inserts each kSocios row into the table it names and commits while keeping the transaction
 * open. TearDown frees the module and resets the same two globals, so no search mode or
 * association carries into the next test. columna walks every row of an open query for one field.
 * cuentaAparte counts in a transaction of its own, so only committed rows are seen.
 */
#include "ListaDatosPrueba.h"

#include "core/Ajustes.h"
#include "platform/db/Transaction.h"

namespace prueba {

namespace {

// Run in this order as plain SQL. The doubled quote in 'SOCIO O''NEIL' is SQL's escape, so the
// stored description is SOCIO O'NEIL.
const char *const kDatos[] = {
    "INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (1, 'GARAJES DEL NORTE')",
    "INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (2, 'ASOCIACION LA GARZA')",
    "INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (3, 'CLUB NAUTICO')",
    "INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (12, 'VECINOS DEL CENTRO')",
    "INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (21, 'PEÑA EL OLIVO')",
    "INSERT INTO TIPO_CATEGORIA (CODIGO, DESCRIPCION) VALUES (1, 'ORDINARIO')",
    "INSERT INTO TIPO_CATEGORIA (CODIGO, DESCRIPCION) VALUES (2, 'DE HONOR')",
    "INSERT INTO TIPO_CATEGORIA (CODIGO, DESCRIPCION) VALUES (3, 'JUVENIL')",
    "INSERT INTO TIPO_CATEGORIA (CODIGO, DESCRIPCION) VALUES (4, 'SOCIO O''NEIL')",
    "INSERT INTO TIPO_CATEGORIA (CODIGO, DESCRIPCION) VALUES (10, 'FUNDADOR')",
};

// One member row. tabla picks CLIENTES or CLIENTES_H. A null comercial is stored as a NULL trade
// name, and a zero categoria as a NULL category.
struct Socio {
    const char *tabla;
    int codigo, comunidad;
    const char *numero, *nombre, *nif, *comercial, *pob;
    int categoria;
};
const Socio kSocios[] = {
    {"CLIENTES", 101, 1, "1", "O'NEIL, ANA", "11111111H", nullptr, "MADRID", 2},
    {"CLIENTES", 102, 1, "2", "GARCIA PEREZ, JUAN", "22222222J", "TALLERES GARCIA", "GETAFE", 0},
    {"CLIENTES", 103, 1, "10", "DELGADO RUIZ, EVA", "33333333P", nullptr, "MADRID", 0},
    {"CLIENTES", 201, 2, "1", "GARCIA LOPEZ, LUIS", "44444444A", "BAR LUIS", "SORIA", 0},
    {"CLIENTES", 202, 2, "2", "ONEIL, PEDRO", "55555555K", "ONEIL HNOS", "SORIA", 0},
    {"CLIENTES_H", 151, 1, "7", "ANTIGUO SOCIO, ROSA", "66666666Q", nullptr, "MADRID", 0},
    {"CLIENTES_H", 251, 2, "3", "OTRO ANTIGUO, JOSE", "77777777B", nullptr, "SORIA", 0},
};

}  // namespace

void ListaPrueba::SetUp()
{
    UltimaComunidad.clear();
    ModoBusqueda = 0;
    m = std::make_unique<ModuloDatosPrueba>();
    for (const char *s : kDatos)
        m->ejecuta(QString::fromUtf8(s));
    for (const Socio &s : kSocios) {
        db::Query q(&dm->datos, &dm->transacion);
        // Only the table name is spliced in by arg. Every value is bound as a parameter, so a name
        // such as O'NEIL, ANA is passed as data and not as SQL.
        q.setSql(QStringLiteral("INSERT INTO %1 (CODIGO, CODCOMUNIDAD, CODIGOSOCIO, APEYNOM, NIF, NOMBRE_COMERCIAL, "
                                "DIRSIGLA, DIR, POB, PROVINCIA, PAIS, REGIMENIVA, CODTIPO_CATEGORIA) VALUES (:CODIGO, "
                                ":COM, :NUM, :NOMBRE, :NIF, :NC, 'C', 'MAYOR', :POB, 'MADRID', 'ESPAÑA', 0, :CAT)")
                     .arg(QLatin1String(s.tabla)));
        q.paramByName(QStringLiteral("CODIGO")).setValue(s.codigo);
        q.paramByName(QStringLiteral("COM")).setValue(s.comunidad);
        q.paramByName(QStringLiteral("NUM")).setValue(QString::fromUtf8(s.numero));
        q.paramByName(QStringLiteral("NOMBRE")).setValue(QString::fromUtf8(s.nombre));
        q.paramByName(QStringLiteral("NIF")).setValue(QString::fromUtf8(s.nif));
        q.paramByName(QStringLiteral("NC")).setValue(s.comercial ? QVariant(QString::fromUtf8(s.comercial)) : QVariant());
        q.paramByName(QStringLiteral("POB")).setValue(QString::fromUtf8(s.pob));
        q.paramByName(QStringLiteral("CAT")).setValue(s.categoria ? QVariant(s.categoria) : QVariant());
        q.execSql();
    }
    dm->transacion.commitRetaining();
}

void ListaPrueba::TearDown()
{
    m.reset();
    UltimaComunidad.clear();
    ModoBusqueda = 0;
}

QStringList ListaPrueba::columna(db::Query &q, const char *campo)
{
    QStringList r;
    if (!q.isOpen())
        return r;
    // The row is read before the walk moves the cursor and is put back afterwards. A negative
    // recNo is not restored.
    const int fila = q.recNo();
    for (q.first(); !q.eof(); q.next())
        r << q.fieldByName(QLatin1String(campo)).asString();
    if (fila >= 0)
        q.setRecNo(fila);
    return r;
}

int ListaPrueba::cuentaAparte(const QString &sql)
{
    // Only the shared connection is added, with a transaction separate from the shared one. Rows
    // the shared transaction has not committed are therefore not counted, as GemelaBorra… shows.
    db::Transaction otra;
    otra.addDatabase(&dm->datos);
    otra.start();
    db::Query q(&dm->datos, &otra);
    q.setSql(sql);
    q.open();
    // Only column 0 of the first row is read, so the SQL must return a single value, such as
    // SELECT COUNT(*).
    const int n = q.field(0).asInteger();
    q.close();
    otra.commit();
    return n;
}

}  // namespace prueba
