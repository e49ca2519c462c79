// Every column of both databases that holds another table's key has a rule for the delete
// of what it names: a foreign key, or a trigger of the named table that refuses the delete
// or takes the row along. The columns that have neither stand below, each with its reason;
// a new one fails until it gets a rule or a reason.
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>
#include <iostream>
#include <map>

#include "platform/db/Query.h"
#include "support/ConexionPrueba.h"

namespace {

// Sets how a listed column is checked. Disparador names delete triggers that must exist and read
// the column. Excepcion gives a reason only. NoEsClave marks a name that looks like a key but
// holds none and is not counted as a reference.
enum class Regla { Disparador, Excepcion, NoEsClave };

// One entry of a list: the rule that covers the column and the text that goes with it.
struct Columna {
    // Chooses which branch of Revisa's switch checks the column.
    Regla regla;
    // For Disparador, Revisa splits this on blanks and checks each name; for the other rules it is
    // kept only as text.
    const char *que;  // the triggers (separated by blanks), or the reason
};

// Reasons shared by several entries, so the same text is not repeated in each one.
const char *const kCopiaCierre = "copia congelada de un cierre de ejercicio: guarda las claves como eran y va con su cierre";
const char *const kNumeroPropio = "número propio de la fila dentro de su clave";
const char *const kCodigoPostal = "código postal";

// The association data (DataSP78.IB).
const std::map<QString, Columna> kDatos = {
    // Member rules: a member or former member with money stays; what is the member's own goes.
    {"VOLUNTA.CODCLIENTE", {Regla::Disparador, "CLIENTES_BD CLIENTES_H_BD"}},
    {"COMPENSACIONES.CODPROPIETARIO", {Regla::Disparador, "CLIENTES_BD CLIENTES_H_BD"}},
    {"COMUNIDAD_CONCEPTO_IMPORTES.CODSOCIO", {Regla::Disparador, "CLIENTES_BD CLIENTES_H_BD"}},
    {"INMUEBLES.CODCLIENTE", {Regla::Disparador, "CLIENTES_BD CLIENTES_H_BD"}},
    {"COMUNIDAD.PRESIDENCIA", {Regla::Disparador, "CLIENTES_BD CLIENTES_H_BD"}},
    {"CLIENTES_SECCIONES.CODCLIENTE", {Regla::Disparador, "CLIENTES_AD CLIENTES_H_AD"}},
    {"CLIENTES_H.CODTIPO_CATEGORIA", {Regla::Disparador, "CLIENTES_H_AD"}},
    // A member type in use stays.
    {"CLIENTES.CODTIPOSOCIO", {Regla::Disparador, "TIPO_FINCA_BD"}},
    {"CLIENTES_H.CODTIPOSOCIO", {Regla::Disparador, "TIPO_FINCA_BD"}},
    {"PRESUPUESTO_CONCEPTO.CODTIPOFINCA", {Regla::Disparador, "TIPO_FINCA_BD"}},
    {"PRESUPUESTO_CONCEPTOGRUPO.CODTIPOFINCA", {Regla::Disparador, "TIPO_FINCA_BD"}},
    // An association or an account with money stays.
    {"VOLUNTA.CODCOMUNIDAD", {Regla::Disparador, "COMUNIDAD_BD"}},
    {"VOLUNTA.CODCUENTACOBRO", {Regla::Disparador, "COMUN_CUENTASCLIENTE_BD"}},
    {"COBRO_BASE.CODCUENTACLI", {Regla::Disparador, "COMUN_CUENTASCLIENTE_BD"}},
    {"GASTOS_COBRO_BASE_MVTO.CODCUENTACLI", {Regla::Disparador, "COMUN_CUENTASCLIENTE_BD"}},
    {"GASTOSINGRESOS.CODCUENTACOBRO", {Regla::Disparador, "COMUN_CUENTASCLIENTE_BD"}},
    {"COMPENSACIONES.CODCUENTACOBRO", {Regla::Disparador, "COMUN_CUENTASCLIENTE_BD"}},
    {"VOLUNTA_HISTORICO.CODCUENTACLI", {Regla::Disparador, "COMUN_CUENTASCLIENTE_BD"}},
    {"COMUNIDAD.CODCUENTACOBRO", {Regla::Disparador, "COMUN_CUENTASCLIENTE_BD"}},
    {"COBRO_BASE.CODMVTO", {Regla::Disparador, "COMUN_CUENTASCLIENTEMVTO_BD"}},
    // A closing deleted frees what it froze; a budget deleted stops being the current one.
    {"VOLUNTA.CODIGOLIQUIDACION", {Regla::Disparador, "LIQUIDACIONES_BD"}},
    {"GASTOSINGRESOS.CODIGOLIQUIDACION", {Regla::Disparador, "LIQUIDACIONES_BD"}},
    {"COMUNIDAD.CODPRESUPUESTO", {Regla::Disparador, "PRESUPUESTOS_AD"}},

    {"AGENDAX.CODCLIENTE", {Regla::Excepcion, "a quién se refiere la cita: la cita queda en la agenda como historia"}},
    {"AGENDAX.CODACTUACION", {Regla::Excepcion, "a qué actuación se refiere la cita: la cita queda como historia"}},
    {"AGENDAX.CODUSUARIO",
     {Regla::Excepcion, "el nombre del usuario de la cita (USUARIOS se clava por nombre): queda para quien vuelva a entrar con él"}},
    {"AGENDAX.PARENTID", {Regla::Excepcion, "la serie de la cita, en la misma tabla: la agenda borra la serie con sus citas"}},
    {"ASAMBLEA.CODIGOINFORME", {Regla::Excepcion, "una plantilla de la otra base de datos (LISTADOSA.IB): ninguna clave cruza bases"}},
    {"ASAMBLEA_ASISTENCIAS.CODCLIENTE", {Regla::Excepcion, "la asistencia copia el nombre del socio: el acta queda como fue"}},
    {"ASAMBLEA_VOTOS.CODCLIENTE", {Regla::Excepcion, "el voto copia el propietario: el acta queda como fue"}},
    {"ASAMBLEA_PENDIENTES.CODCOMUNIDAD", {Regla::Excepcion, "repite la asociación de su asamblea, con la que se va"}},
    {"ATRIVAR_R.CODCONCEPTO", {Regla::Excepcion, "la línea del recibo copia el texto y el importe del concepto: el recibo queda como se emitió"}},
    {"ATRIVAR_R.CODINMUEBLE", {Regla::Excepcion, "la propiedad tal como se emitió el recibo (DEPARTAMENTO copiado)"}},
    {"VOLUNTA.CODINMUEBLE", {Regla::Excepcion, "la propiedad tal como se emitió el recibo (DEPARTAMENTO copiado)"}},
    {"VOLUNTA.CODPRESUPUESTO", {Regla::Excepcion, "el presupuesto del que salió el recibo: el recibo lleva sus importes"}},
    {"COBRO_BASE_MVTO.CODCOMUNIDAD", {Regla::Excepcion, "reparto de un cobro: va con su cobro y repite su asociación"}},
    {"COBRO_BASE_MVTO.CODRECAUDACION", {Regla::Excepcion, "reparto de un cobro: va con su cobro y repite su recibo"}},
    {"COBRO_BASE_MVTO.CODTRIVAR_R", {Regla::Excepcion, "reparto de un cobro: va con su cobro y repite la línea del recibo"}},
    {"COBRO_BASE_MVTO.CODGASTO", {Regla::Excepcion, "reparto de un cobro: va con su cobro y repite la cuenta de la línea"}},
    {"COMUN_CUENTASCLIENTE.CODREMESAS", {Regla::Excepcion, "campo heredado que el programa no escribe"}},
    {"COMUN_CUENTASCLIENTEMVTO.CODRECAUDACION",
     {Regla::Excepcion, "de qué recibo vino el movimiento: la historia del banco queda (un cobro se deshace con otro movimiento)"}},
    {"COMUN_CUENTASCLIENTEMVTO.CODREMESAS", {Regla::Excepcion, "de qué remesa vino el movimiento: la historia del banco queda"}},
    {"CONTA_DIARIO.CODCOMUNIDAD", {Regla::Excepcion, "repite la asociación de su cuenta, con la que se va (FK_DIARIO_CUENTA)"}},
    {"CSB43_DETALLE.CODCONCEPTO", {Regla::Excepcion, "el concepto común leído del banco: la tabla de la norma viene con la base y no se edita"}},
    {"CUOTAS_GRUPOS.CODCONCEPTO", {Regla::Excepcion, "filas de trabajo de un cálculo (tabla temporal)"}},
    {"GASTOSINGRESOS.REMESA", {Regla::Excepcion, "número que acompaña a la línea; ninguna tabla se clava por él"}},
    {"PRESUPUESTO_GASTOSCOMUNIDAD.REMESA", {Regla::Excepcion, "número que acompaña a la línea; ninguna tabla se clava por él"}},
    {"REMESA_GASTOSCOMUNIDAD.REMESA", {Regla::Excepcion, "número que acompaña a la línea; ninguna tabla se clava por él"}},
    {"IMAGENES.CODINMUEBLE", {Regla::Excepcion, "número de expediente por el que las plantillas combinan imágenes; ninguna tabla se clava por él"}},
    {"IMP_RECIBO.CODIGOCLIENTE", {Regla::Excepcion, "copia de impresión de un recibo, escrita para un diseño y no leída después"}},
    {"INMUEBLES.CODCOMUNIDAD", {Regla::Excepcion, "repite la asociación de su socio, con el que se va (CLIENTES_BD)"}},
    {"PRESUPUESTO_CONCEPTO.CODCOMUNIDAD", {Regla::Excepcion, "repite la asociación de su presupuesto, con el que se va"}},
    {"REMESA_COMUNIDAD_CONCEPTOS_DET.CODCOMUNIDAD", {Regla::Excepcion, "copia de lo que cargó la remesa; va con ella"}},
    {"REMESA_GASTOSCOMUNIDAD.CODCOMUNIDAD", {Regla::Excepcion, "copia de la línea de presupuesto que cargó la remesa; va con ella"}},
    {"REMESA_GASTOSCOMUNIDAD.CODCONCEPTO", {Regla::Excepcion, "copia de la línea de presupuesto que cargó la remesa; va con ella"}},
    {"REMESA_GASTOSCOMUNIDAD.CODPRESUPUESTO", {Regla::Excepcion, "copia de la línea de presupuesto que cargó la remesa; va con ella"}},
    {"LIQUIDACIONES_COBR_DEUDA.CODRECAUDACION", {Regla::Excepcion, kCopiaCierre}},
    {"LIQUIDACIONES_GAS_ING.CODCOMUNIDAD", {Regla::Excepcion, kCopiaCierre}},
    {"LIQUIDACIONES_GAS_ING.CODCUENTACOBRO", {Regla::Excepcion, kCopiaCierre}},
    {"LIQUIDACIONES_GAS_ING.CODIGO", {Regla::Excepcion, kCopiaCierre}},
    {"LIQUIDACIONES_GAS_ING.CODPROVEEDOR", {Regla::Excepcion, kCopiaCierre}},
    {"LIQUIDACIONES_GAS_ING.REMESA", {Regla::Excepcion, kCopiaCierre}},
    {"LIQUIDACIONES_VOLUNTA.CODCLIENTE", {Regla::Excepcion, kCopiaCierre}},
    {"LIQUIDACIONES_VOLUNTA.CODCOMUNIDAD", {Regla::Excepcion, kCopiaCierre}},
    {"LIQUIDACIONES_VOLUNTA.CODCUENTACOBRO", {Regla::Excepcion, kCopiaCierre}},
    {"LIQUIDACIONES_VOLUNTA.CODINMUEBLE", {Regla::Excepcion, kCopiaCierre}},
    {"LIQUIDACIONES_VOLUNTA.CODPRESUPUESTO", {Regla::Excepcion, kCopiaCierre}},
    {"LIQUIDACIONES_VOLUNTA.CODRECAUDACION", {Regla::Excepcion, kCopiaCierre}},
    {"LIQUIDACIONES_VOLUNTA.CODREMESAS", {Regla::Excepcion, kCopiaCierre}},
    {"LIQUIDACIONES_VOLUNTA.CODREMESA_BANCARIA", {Regla::Excepcion, kCopiaCierre}},

    {"ASAMBLEA.CODIGO", {Regla::NoEsClave, kNumeroPropio}},
    {"ASAMBLEA_VOTACIONES.CODVOTACION", {Regla::NoEsClave, kNumeroPropio}},
    {"ASAMBLEA_VOTOS.CODVOTO", {Regla::NoEsClave, kNumeroPropio}},
    {"ATRIVAR_GASTOS.CODGASTO", {Regla::NoEsClave, kNumeroPropio}},
    {"COMUNIDAD_CONCEPTOS.CODIGO", {Regla::NoEsClave, kNumeroPropio}},
    {"COMUN_SUCURSALES.CODSUCUR", {Regla::NoEsClave, kNumeroPropio}},
    {"GASTOS_COBRO_BASE_MVTO.CODCOBROBASE_MVTO", {Regla::NoEsClave, kNumeroPropio}},
    {"GESTIONES.CODIGO", {Regla::NoEsClave, kNumeroPropio}},
    {"HONORARIO_CONCEPTOS.CODCONCEPTO", {Regla::NoEsClave, kNumeroPropio}},
    {"PRESUPUESTO_CONCEPTO.CODIGO", {Regla::NoEsClave, kNumeroPropio}},
    {"PRESUPUESTO_GASTOSCOMUNIDAD.CODIGO", {Regla::NoEsClave, kNumeroPropio}},
    {"REMESA_GASTOSCOMUNIDAD.CODIGO", {Regla::NoEsClave, kNumeroPropio}},
    {"TIPO_FINCA.CODIGO", {Regla::NoEsClave, kNumeroPropio}},
    {"COMUN_CUENTASCLIENTEMVTO.CODIGOORDEN", {Regla::NoEsClave, "marca de orden (0 el movimiento de apertura)"}},
    {"CLIENTES.CODIGOSOCIO", {Regla::NoEsClave, "número de socio tecleado"}},
    {"CLIENTES_H.CODIGOSOCIO", {Regla::NoEsClave, "número de socio tecleado"}},
    {"IMP_RECIBO.CODIGOBARRAS", {Regla::NoEsClave, "texto del código de barras"}},
    {"EMPRESA.CODPOSTAL", {Regla::NoEsClave, kCodigoPostal}},
    {"COMUN_SUCURSALES.CODPOSTAL", {Regla::NoEsClave, kCodigoPostal}},
    {"CONTACTOS.CODPOSTAL", {Regla::NoEsClave, kCodigoPostal}},
    {"PROVEEDORES.CODPOSTAL", {Regla::NoEsClave, kCodigoPostal}},
    {"VOLUNTA.CODPOSTAL", {Regla::NoEsClave, kCodigoPostal}},
    {"LIQUIDACIONES_VOLUNTA.CODPOSTAL", {Regla::NoEsClave, kCodigoPostal}},
};

// The templates (LISTADOSA.IB).
const std::map<QString, Columna> kInformes = {
    {"LIST_INFORME.CODUSUARIO",
     {Regla::Excepcion, "el usuario de la plantilla: USUARIOS está en la otra base de datos y se clava por nombre"}},
    {"LIST_INFORME.CODTEMA", {Regla::NoEsClave, "número de tema de la lista de plantillas; ninguna tabla lo tiene"}},
    {"IMAGENES.CODINMUEBLE", {Regla::Excepcion, "número de expediente por el que las plantillas combinan imágenes; ninguna tabla se clava por él"}},
};

// Columns that hold a key by their name (COD..., and the few others this schema has),
// leaving out a column that alone is its table's primary key (the table's own key) unless
// a foreign key makes it a reference too; and every column of a foreign key.
const char *const kColumnas =
    "SELECT TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME), "
    "  IIF(EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS C JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
    "              WHERE C.RDB$RELATION_NAME = RF.RDB$RELATION_NAME AND C.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' "
    "                AND S.RDB$FIELD_NAME = RF.RDB$FIELD_NAME), 1, 0) "
    "FROM RDB$RELATION_FIELDS RF JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
    "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL "
    "  AND ((RF.RDB$FIELD_NAME STARTING WITH 'COD' OR RF.RDB$FIELD_NAME IN ('REMESA', 'PRESIDENCIA', 'PARENTID')) "
    "       AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS C JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
    "                       WHERE C.RDB$RELATION_NAME = RF.RDB$RELATION_NAME AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
    "                         AND S.RDB$FIELD_NAME = RF.RDB$FIELD_NAME "
    "                         AND (SELECT COUNT(*) FROM RDB$INDEX_SEGMENTS S2 WHERE S2.RDB$INDEX_NAME = C.RDB$INDEX_NAME) = 1) "
    "       OR EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS C JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
    "                  WHERE C.RDB$RELATION_NAME = RF.RDB$RELATION_NAME AND C.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' "
    "                    AND S.RDB$FIELD_NAME = RF.RDB$FIELD_NAME)) "
    "ORDER BY 1";
// A delete trigger (of any table) by name, with its source.
const char *const kDisparador =
    "SELECT RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :NOMBRE "
    "AND RDB$TRIGGER_TYPE IN (5, 6, 25, 26, 27, 28, 113, 114) AND COALESCE(RDB$TRIGGER_INACTIVE, 0) = 0";
// Names and sources of every procedure, which TextoDeDisparador reads to append the bodies of the
// procedures a trigger mentions.
const char *const kProcedimientos = "SELECT TRIM(RDB$PROCEDURE_NAME), RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES";

// Per-database counts that the test prints. referencias is the sum of conClaveAjena, conDisparador
// and excepciones: 3 foreign-key columns, 2 with triggers and 1 exception give 6. noSonClaves, and
// unlisted columns without a foreign key, are left out of it.
struct Recuento {
    int referencias = 0, conClaveAjena = 0, conDisparador = 0, excepciones = 0, noSonClaves = 0;
};

// The text a delete trigger runs: its own and that of the procedures it calls.
QString TextoDeDisparador(db::Database &bd, db::Transaction &tr, const QString &nombre)
{
    // kDisparador matches the name only among active triggers of the type codes it lists, so a
    // trigger that exists but is inactive or of another kind gives no row.
    db::Query q(&bd, &tr);
    q.setSql(QLatin1String(kDisparador));
    q.paramByName(QStringLiteral("NOMBRE")).setValue(nombre);
    q.open();
    // No row gives an empty string, which Revisa reports as not an active delete trigger.
    if (q.isEmpty())
        return {};
    // Field 0 is RDB$TRIGGER_SOURCE, taken from the first matching row.
    QString texto = q.field(0).asString();
    db::Query p(&bd, &tr);
    p.setSql(QLatin1String(kProcedimientos));
    // Each procedure whose name occurs anywhere in the text is appended. The check is a plain
    // substring search on the growing text, so a procedure named only inside an appended body is
    // picked up only if it comes later in the query's order.
    p.open();
    for (; !p.eof(); p.next())
        if (texto.contains(p.field(0).asString()))
            texto += p.field(1).asString();
    // The returned text is only searched for column names; it is never run.
    return texto;
}

// Walks every key-like column of one database against its list and returns the counts; base only
// labels the messages. Failures are recorded with EXPECT and ADD_FAILURE, so one bad column does
// not stop the check of the rest.
Recuento Revisa(db::Database &bd, db::Transaction &tr, const std::map<QString, Columna> &lista, const char *base)
{
    Recuento r;
    // Every column the query returned, kept for the closing check of list entries that no longer
    // match a row.
    QSet<QString> vistas;
    db::Query q(&bd, &tr);
    q.setSql(QLatin1String(kColumnas));
    // Rows come sorted by name (ORDER BY 1), so failures appear in alphabetical order of
    // TABLE.COLUMN.
    q.open();
    for (; !q.eof(); q.next()) {
        // The name comes as TABLE.COLUMN, the same form as the list keys, for example
        // VOLUNTA.CODCLIENTE.
        const QString columna = q.field(0).asString().trimmed();
        // 1 when the column is part of any foreign key of its own table.
        const bool claveAjena = q.field(1).asInteger() == 1;
        vistas << columna;
        const auto it = lista.find(columna);
        // A foreign key already gives the delete its rule, so such a column is counted and must
        // not also be listed; an entry for it would be stale.
        if (claveAjena) {
            ++r.referencias;
            ++r.conClaveAjena;
            EXPECT_TRUE(it == lista.end()) << base << ": " << columna.toStdString()
                                           << " has a foreign key now: take it out of the list";
            // The column has no rule left to check, so the switch is skipped.
            continue;
        }
        // A key-like column with no foreign key and no entry fails here and is counted nowhere.
        if (it == lista.end()) {
            ADD_FAILURE() << base << ": " << columna.toStdString()
                          << " holds a key without a foreign key or a delete trigger: give it one, or a reason here";
            continue;
        }
        switch (it->second.regla) {
        // Counted apart and not as a reference; its reason is not checked against anything.
        case Regla::NoEsClave:
            ++r.noSonClaves;
            break;
        // The reason is taken as given, and nothing in the database is checked for it.
        case Regla::Excepcion:
            ++r.referencias;
            ++r.excepciones;
            break;
        case Regla::Disparador: {
            ++r.referencias;
            ++r.conDisparador;
            // The column alone, without its table: VOLUNTA.CODCLIENTE gives CODCLIENTE, the text
            // looked for in each trigger.
            const QString campo = columna.section(QLatin1Char('.'), 1);
            // Each named trigger is checked on its own: "CLIENTES_BD CLIENTES_H_BD" gives two
            // lookups, and both must exist and mention the column.
            for (const QString &d : QString::fromUtf8(it->second.que).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const QString texto = TextoDeDisparador(bd, tr, d);
                EXPECT_FALSE(texto.isEmpty()) << base << ": " << d.toStdString() << " is not an active delete trigger";
                // The trigger and the bodies appended for it only have to contain the column's
                // name as text, so a mention anywhere passes, even in a comment or inside a longer
                // name.
                EXPECT_TRUE(texto.contains(campo))
                    << base << ": " << d.toStdString() << " does not read " << campo.toStdString();
            }
            break;
        }
        }
    }
    // A listed entry that the query did not return fails here. An entry for a column with a
    // foreign key is in vistas, so it fails above instead.
    for (const auto &[columna, regla] : lista)
        EXPECT_TRUE(vistas.contains(columna)) << base << ": " << columna.toStdString()
                                              << " is no longer a key-like column: take it out of the list";
    return r;
}

// Fails for any key-like column without a rule, any listed entry that no longer fits, and any
// named trigger that is missing or does not read its column.
TEST(Referencias, EveryColumnHoldingAKeyHasAForeignKeyATriggerOrAListedReason)
{
    // One connection gives both databases, and the same transaction is passed to both reviews.
    prueba::ConexionPrueba c;
    const Recuento datos = Revisa(c.datos(), c.transaccion(), kDatos, "DataSP78.IB");
    // LISTADOSA.IB is checked against its own short list. IMAGENES.CODINMUEBLE is listed for both
    // databases because each list is checked only against its own database's columns.
    const Recuento informes = Revisa(c.informes(), c.transaccion(), kInformes, "LISTADOSA.IB");
    // The counts are only printed; passing or failing comes from the checks inside Revisa.
    for (const auto &[base, r] : {std::pair{"DataSP78.IB", datos}, std::pair{"LISTADOSA.IB", informes}})
        std::cout << base << ": " << r.referencias << " references, " << r.conClaveAjena << " with a foreign key, "
                  << r.conDisparador << " with a delete trigger, " << r.excepciones << " listed exceptions; "
                  << r.noSonClaves << " key-like names that hold no key\n";
}

}  // namespace
