/*
 * Opens one association with its member types for the member windows, and runs multi-step changes
 * on the member query inside a savepoint. While PasoSeguro runs its steps it keeps enPaso_ set,
 * and the two overridden dataset hooks read that flag. A post inside a step only applies its
 * updates, and a delete skips the base window's before-delete handling, so the savepoint alone
 * decides what stays. Outside a step both hooks take the base path.
 */
#include "members/frmHijoSocios.h"

#include "core/MotivoRechazo.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "platform/db/Savepoint.h"

namespace {
const char *const kComunidad = "SELECT * FROM COMUNIDAD WHERE CODIGO = :CODIGO";
const char *const kTipos = "SELECT * FROM TIPO_FINCA WHERE CODCOMUNIDAD = :CODCOMUNIDAD";
}  // namespace

TfrmHijoSocios::TfrmHijoSocios(QWidget *owner)
    : TfrmHijoM(owner), tbComunidad(&dm->datos, &dm->transacion), qryTipos(&dm->datos, &dm->transacion)
{
    tbComunidad.setSql(QLatin1String(kComunidad));
    qryTipos.setSql(QLatin1String(kTipos));
}

void TfrmHijoSocios::AbreAsociacion(int codComunidad)
{
    // The code is stored even when no row matches; in that case the caption is left as it was.
    CodComunidad = codComunidad;
    tbComunidad.close();
    tbComunidad.paramByName(QStringLiteral("CODIGO")).setValue(codComunidad);
    tbComunidad.open();
    if (!tbComunidad.isEmpty())
        setWindowTitle(QStringLiteral("Socios ") + tbComunidad.fieldByName(QStringLiteral("NOMBRE")).asString());
    qryTipos.close();
    qryTipos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    qryTipos.open();
}

namespace {

// Why the step failed, from inside a catch: the rule that refused, the row held by
// another workstation, or `aviso`.
QString MotivoDelFallo(const char *aviso)
{
    // This must only be called from a catch handler, because the bare throw rethrows the exception
    // in flight so it can be sorted by type.
    try {
        throw;
    } catch (const std::exception &e) {
        return TextoRechazoBorrado(e, QString::fromUtf8(aviso));
    } catch (...) {
        return QString::fromUtf8(aviso);
    }
}

}  // namespace

bool TfrmHijoSocios::PasoSeguro(const char *aviso, const std::function<void()> &pasos)
{
    // The code is read before the steps run, so that after the refresh the failure path can find
    // the same row again.
    const int codigo = qryDatos.fieldByName(QStringLiteral("CODIGO")).asInteger();
    // The flag is cleared on both paths, so only posts made during pasos skip the base commit.
    enPaso_ = true;
    try {
        db::Savepoint sp(dm->datos, dm->transacion);
        pasos();
        // The savepoint is released first and the whole transaction is committed after it, so a
        // step's changes are only kept when every step succeeded.
        sp.release();
        enPaso_ = false;
        dm->transacion.commitRetaining();
        return true;
    } catch (...) {
        // The flag is cleared first, so the cancel and refresh below are not treated as part of
        // the step.
        enPaso_ = false;
        MuestraMensaje(MotivoDelFallo(aviso), mtInformation, mbOK);
        // An insert or edit left open by the failing step is cancelled before the cached updates
        // are dropped.
        if (qryDatos.state() != db::DatasetState::Browse)
            qryDatos.cancel();
        qryDatos.cancelUpdates();
        qryDatos.refresh();  // what was applied inside is undone in the database: show it so
        qryDatos.locate(QStringLiteral("CODIGO"), codigo);
        EstadoNavegacion();
        return false;
    }
}

void TfrmHijoSocios::qryDatosAfterPost(db::Query &q)
{
    if (!enPaso_) {
        TfrmHijoM::qryDatosAfterPost(q);
        return;
    }
    q.applyUpdates();  // inside the step: the commit comes at its end
    EstadoNavegacion();
}

void TfrmHijoSocios::qryDatosBeforeDelete(db::Query &q)
{
    if (!enPaso_)
        TfrmHijoM::qryDatosBeforeDelete(q);
}
