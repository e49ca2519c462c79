/*
 * Lists and edits the member types of one association, stored in TIPO_FINCA under CODCOMUNIDAD and
 * CODIGO, in the window inherited from TfrmHijoTipos. Codcomunidad must be set before Abre, which
 * reads the association's name for the caption and loads its types. Each new row then gets the
 * next free code and that association.
 */
#include "members/frmTipoSocio.h"

#include "core/Tdm.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmMensajes.h"
#include "members/AbreVentana.h"

namespace {
const char *const kSelect = "select * from tipo_finca where codcomunidad = :codcomunidad";
const char *const kInsert =
    "INSERT INTO TIPO_FINCA (CODCOMUNIDAD, CODIGO, DESCRIPCION) VALUES (:CODCOMUNIDAD, :CODIGO, :DESCRIPCION)";
const char *const kModify =
    "UPDATE TIPO_FINCA SET CODIGO = :CODIGO, DESCRIPCION = :DESCRIPCION "
    "WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD AND CODIGO = :OLD_CODIGO";
const char *const kDelete = "DELETE FROM TIPO_FINCA WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD AND CODIGO = :OLD_CODIGO";
const char *const kRefresh = "SELECT * FROM TIPO_FINCA WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CODIGO = :CODIGO";
// Highest code plus one. On an association with no types, MAX is null and so is the sum.
const char *const kSiguiente = "SELECT MAX(CODIGO) + 1 as Codigo FROM TIPO_FINCA WHERE CODCOMUNIDAD = :CODCOMUNIDAD";
const char *const kComunidad = "SELECT * FROM COMUNIDAD WHERE CODIGO = :CODIGO";
}  // namespace

TfrmTipoSocio::TfrmTipoSocio(QWidget *owner)
    : TfrmHijoTipos(QStringLiteral("Tipos de Socios"), mtInformation, owner),
      tbComunidad(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmTipoSocio"));
    setWindowTitle(QStringLiteral("Tipo de Socios "));
    qryDatos.setSql(QLatin1String(kSelect));
    IBUpdateSQL1.setInsertSql(QLatin1String(kInsert));
    IBUpdateSQL1.setModifySql(QLatin1String(kModify));
    IBUpdateSQL1.setDeleteSql(QLatin1String(kDelete));
    IBUpdateSQL1.setRefreshSql(QLatin1String(kRefresh));
    tbComunidad.setSql(QLatin1String(kComunidad));
    qryDatos.onNewRecord.add([this](db::Query &q) { qryDatosNewRecord(q); });
}

void TfrmTipoSocio::Abre()
{
    // Codcomunidad is text. It is trimmed and read as a number, and text that is not a number
    // gives 0.
    const int codigo = Codcomunidad.trimmed().toInt();
    tbComunidad.close();
    tbComunidad.paramByName(QStringLiteral("CODIGO")).setValue(codigo);
    tbComunidad.open();
    if (!tbComunidad.isEmpty())
        setWindowTitle(QStringLiteral("Tipo de Socios ") + tbComunidad.fieldByName(QStringLiteral("NOMBRE")).asString());
    qryDatos.close();
    qryDatos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codigo);
    qryDatos.open();
}

void TfrmTipoSocio::qryDatosNewRecord(db::Query &q)
{
    // The association's highest code + 1, taken as the row starts.
    const int codigo = Codcomunidad.trimmed().toInt();
    db::Query s(&dm->datos, &dm->transacion);
    s.setSql(QLatin1String(kSiguiente));
    s.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codigo);
    s.open();
    const db::Field &siguiente = s.field(0);
    // A null result means no types yet, so the first code is 1. Codes 1, 2 and 5 give 6.
    q.fieldByName(QStringLiteral("CODIGO")).setValue(siguiente.isNull() ? 1 : siguiente.asInteger());
    q.fieldByName(QStringLiteral("CODCOMUNIDAD")).setValue(codigo);
}

void MostrarTiposSocioAsociacion(const QString &codComunidad)
{
    AbreVentanaModal<TfrmTipoSocio>([&](TfrmTipoSocio &w) {
        // Codcomunidad is set before Abre, which reads it.
        w.Codcomunidad = codComunidad;
        w.Abre();
    });
}

void MostrarTiposSocio()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    BuscaComunidad(campo, acepta);
    // campo now holds the chosen association code as text.
    if (acepta)
        MostrarTiposSocioAsociacion(campo);
}
