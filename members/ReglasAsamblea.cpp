/*
 * Sets the statements the assemblies window's queries read and write with, and gives small helpers
 * over those queries. The agenda and attendance lists follow the assembly query as their master.
 * The votes list gets no master here. The three lists are cached: edits stay in the query until
 * applyUpdates. AplicaYConfirma pairs applyUpdates with a commit of the shared dm->transacion.
 * PonTodos and ValoresAsambleaNueva work on a query that is already open and in the right state.
 */
#include "members/ReglasAsamblea.h"

#include <QDateTime>

#include "core/Tdm.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Formats.h"

namespace {

const char *const kAsamblea =
    "SELECT CODCOMUNIDAD, CODIGO, TIPO, FECHA, LUGAR, HORA1, HORA2, CONV, ACTA, CODIGOINFORME FROM ASAMBLEA "
    "WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CODIGO = :CODIGO";
const char *const kInsAsamblea =
    "INSERT INTO ASAMBLEA (CODCOMUNIDAD, CODIGO, TIPO, FECHA, LUGAR, HORA1, HORA2, ACTA, CONV) "
    "VALUES (:CODCOMUNIDAD, :CODIGO, :TIPO, :FECHA, :LUGAR, :HORA1, :HORA2, :ACTA, :CONV)";
// Key columns can be changed, so the row is found by its OLD_ values rather than the new ones.
const char *const kModAsamblea =
    "UPDATE ASAMBLEA SET CODCOMUNIDAD = :CODCOMUNIDAD, CODIGO = :CODIGO, TIPO = :TIPO, FECHA = :FECHA, "
    "LUGAR = :LUGAR, HORA1 = :HORA1, HORA2 = :HORA2, ACTA = :ACTA, CONV = :CONV "
    "WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD AND CODIGO = :OLD_CODIGO";
const char *const kRefAsamblea =
    "SELECT CODCOMUNIDAD, CODIGO, TIPO, FECHA, LUGAR, HORA1, HORA2, CONV, ACTA, CODIGOINFORME FROM ASAMBLEA "
    "WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CODIGO = :CODIGO";

// Parameters are named after the assembly's columns CODCOMUNIDAD and CODIGO, which the list reads
// while following the assembly.
const char *const kVotaciones =
    "SELECT CODCOMUNIDAD, CODASAMBLEA, CODVOTACION, NOMBRE, TEXTO FROM ASAMBLEA_VOTACIONES "
    "WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CODASAMBLEA = :CODIGO ORDER BY CODVOTACION";
const char *const kInsVotacion =
    "INSERT INTO ASAMBLEA_VOTACIONES (CODCOMUNIDAD, CODASAMBLEA, CODVOTACION, NOMBRE, TEXTO) "
    "VALUES (:CODCOMUNIDAD, :CODASAMBLEA, :CODVOTACION, :NOMBRE, :TEXTO)";
const char *const kModVotacion =
    "UPDATE ASAMBLEA_VOTACIONES SET NOMBRE = :NOMBRE, TEXTO = :TEXTO WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD "
    "AND CODASAMBLEA = :OLD_CODASAMBLEA AND CODVOTACION = :OLD_CODVOTACION";
const char *const kDelVotacion =
    "DELETE FROM ASAMBLEA_VOTACIONES WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD AND CODASAMBLEA = :OLD_CODASAMBLEA "
    "AND CODVOTACION = :OLD_CODVOTACION";
const char *const kRefVotacion =
    "SELECT CODCOMUNIDAD, CODASAMBLEA, CODVOTACION, NOMBRE, TEXTO FROM ASAMBLEA_VOTACIONES "
    "WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CODASAMBLEA = :CODASAMBLEA AND CODVOTACION = :CODVOTACION";

const char *const kAsistencias =
    "SELECT CODASAMBLEA, CODCLIENTE, APEYNOM, NIF, COEFICIENTE, ASISTE, REPRESENTANTE FROM ASAMBLEA_ASISTENCIAS "
    "WHERE CODASAMBLEA = :CODIGO ORDER BY APEYNOM";
const char *const kModAsistencia =
    "UPDATE ASAMBLEA_ASISTENCIAS SET CODASAMBLEA = :CODASAMBLEA, APEYNOM = :APEYNOM, COEFICIENTE = :COEFICIENTE, "
    "CODCLIENTE = :CODCLIENTE, REPRESENTANTE = :REPRESENTANTE, ASISTE = :ASISTE "
    "WHERE CODASAMBLEA = :OLD_CODASAMBLEA AND CODCLIENTE = :OLD_CODCLIENTE";

// Only votes of members marked ASISTE = 'S' in the attendance appear. Left-padding the trimmed
// department with zeros orders numeric departments by value: "2" becomes ...0002 and sorts before
// "10" (...0010). The raw department and CODVOTO break ties.
const char *const kVotos =
    "SELECT V.CODCOMUNIDAD, V.CODASAMBLEA, V.CODVOTACION, V.CODVOTO, V.CODCLIENTE, V.VOTO, V.DEPARTAMENTO, "
    "V.PROPIETARIO, V.COEFICIENTE FROM ASAMBLEA_VOTOS V JOIN ASAMBLEA_ASISTENCIAS A "
    "ON A.CODASAMBLEA = V.CODASAMBLEA AND A.CODCLIENTE = V.CODCLIENTE "
    "WHERE V.CODCOMUNIDAD = :CODCOMUNIDAD AND V.CODASAMBLEA = :CODASAMBLEA AND V.CODVOTACION = :CODVOTACION "
    "AND A.ASISTE = 'S' ORDER BY LPAD(TRIM(V.DEPARTAMENTO), 100, '0'), V.DEPARTAMENTO, V.CODVOTO";
const char *const kModVoto =
    "UPDATE ASAMBLEA_VOTOS SET VOTO = :VOTO WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD AND CODASAMBLEA = :OLD_CODASAMBLEA "
    "AND CODVOTACION = :OLD_CODVOTACION AND CODVOTO = :OLD_CODVOTO";

const char *const kComunidad = "SELECT * FROM COMUNIDAD WHERE CODIGO = :CODIGO";
const char *const kEmpresa = "SELECT * FROM EMPRESA";
const char *const kFirmas =
    "SELECT CODASAMBLEA, APEYNOM, COEFICIENTE, CODCLIENTE, ASISTE, REPRESENTANTE, NIF FROM ASAMBLEA_ASISTENCIAS "
    "WHERE CODASAMBLEA = :CODASAMBLEA ORDER BY APEYNOM";

}  // namespace

void PreparaConsultasAsamblea(const ConsultasAsamblea &c, std::function<int()> codComunidad,
                              std::function<int()> codAsamblea)
{
    c.updAsamblea.setInsertSql(QLatin1String(kInsAsamblea));
    c.updAsamblea.setModifySql(QLatin1String(kModAsamblea));
    c.updAsamblea.setRefreshSql(QLatin1String(kRefAsamblea));
    c.asamblea.setSql(QLatin1String(kAsamblea));
    c.asamblea.setUpdateObject(&c.updAsamblea);
    // A new assembly's CODIGO is taken from the generator GEN_ASAMBLEA.
    c.asamblea.setGeneratorField(QStringLiteral("CODIGO"), QStringLiteral("GEN_ASAMBLEA"));

    // Cached: edits are held in the query until applyUpdates writes them.
    for (db::Query *q : {&c.votaciones, &c.asistencias, &c.votos})
        q->setCachedUpdates(true);
    c.updVotaciones.setInsertSql(QLatin1String(kInsVotacion));
    c.updVotaciones.setModifySql(QLatin1String(kModVotacion));
    c.updVotaciones.setDeleteSql(QLatin1String(kDelVotacion));
    c.updVotaciones.setRefreshSql(QLatin1String(kRefVotacion));
    c.votaciones.setSql(QLatin1String(kVotaciones));
    c.votaciones.setUpdateObject(&c.updVotaciones);
    c.votaciones.setMasterSource(&c.asamblea);
    // The association and assembly are read from the two functions on each new row, not at setup.
    // COD_VOTACION then returns the item number in its CODVOTACION parameter.
    c.votaciones.onNewRecord.add([codComunidad, codAsamblea](db::Query &q) {
        db::StoredProc sp(&dm->datos, QStringLiteral("COD_VOTACION"));
        sp.prepare();
        sp.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad());
        sp.paramByName(QStringLiteral("CODASAMBLEA")).setValue(codAsamblea());
        sp.execProc();
        q.fieldByName(QStringLiteral("CODVOTACION")).setValue(sp.paramByName(QStringLiteral("CODVOTACION")).value());
        q.fieldByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad());
        q.fieldByName(QStringLiteral("CODASAMBLEA")).setValue(codAsamblea());
    });
    // Deletes are applied and committed as well, so the agenda never holds pending changes between
    // rows.
    c.votaciones.afterPost.add([](db::Query &q) { AplicaYConfirma(q); });
    c.votaciones.afterDelete.add([](db::Query &q) { AplicaYConfirma(q); });

    // Attendance has only a modify statement: rows are edited here but never inserted or deleted
    // through this object.
    c.updAsistencias.setModifySql(QLatin1String(kModAsistencia));
    c.asistencias.setSql(QLatin1String(kAsistencias));
    c.asistencias.setUpdateObject(&c.updAsistencias);
    c.asistencias.setMasterSource(&c.asamblea);
    c.asistencias.afterPost.add([](db::Query &q) { AplicaYConfirma(q); });

    // Only VOTO is written, so other vote columns changed in the list are not stored.
    c.updVotos.setModifySql(QLatin1String(kModVoto));
    c.votos.setSql(QLatin1String(kVotos));
    c.votos.setUpdateObject(&c.updVotos);

    c.comunidad.setSql(QLatin1String(kComunidad));
    c.empresa.setSql(QLatin1String(kEmpresa));
    c.firmas.setSql(QLatin1String(kFirmas));
}

void ValoresAsambleaNueva(db::Query &asamblea, int codComunidad, const QDate &hoy)
{
    asamblea.fieldByName(QStringLiteral("TIPO")).setValue("ORDINARIA");
    asamblea.fieldByName(QStringLiteral("FECHA")).setValue(QDateTime(hoy, QTime()));
    asamblea.fieldByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    asamblea.fieldByName(QStringLiteral("CONV")).clear();
    asamblea.fieldByName(QStringLiteral("ACTA")).clear();
}

void AplicaYConfirma(db::Query &q)
{
    // applyUpdates alone leaves the write in the open transaction. commitRetaining commits the
    // shared dm->transacion, which every query on it shares.
    q.applyUpdates();
    dm->transacion.commitRetaining();
}

void PonTodos(db::Query &q, const QString &campo, const QString &valor)
{
    // Each edit and post only caches the change; the single applyUpdates afterwards writes every
    // row. On a list with an afterPost hook from PreparaConsultasAsamblea, such as the attendance,
    // each post also applies and commits row by row.
    for (q.first(); !q.eof(); q.next()) {
        q.edit();
        q.fieldByName(campo).setValue(valor);
        q.post();
    }
    q.applyUpdates();
    // Returns to the first row so the list is not left past its end.
    q.first();
}

QString TextoTotal(db::Currency valor)
{
    // The currency is converted to double before formatting to two decimals.
    return ui::formatNumber(valor.toDouble(), 2);
}
