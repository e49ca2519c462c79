/*
 * Edits the date and amount of one client-account movement and, unless SoloMovimiento is set, the
 * opening-balance journal line of the same account. It then runs ACTUALIZA_CUENTAS2 for that
 * account. ModificaSaldoInicial sets cCodigo, reads the movement, fills the edits and runs the
 * window modally. Aceptar validates and confirms, then Graba does every step under one savepoint.
 * On any failure ReleeTrasFallo reads the movement again, so the next attempt edits what the
 * database holds.
 */
#include "accounting/frmModificaFecha.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QVBoxLayout>

#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "platform/db/Currency.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Interaction.h"

namespace {

const char *const kLeeMovimiento = "SELECT CODIGO, FECHAMVTO, IMPORTE FROM COMUN_CUENTASCLIENTEMVTO WHERE CODIGO = :CODIGO";
// The update object of the read query, keyed by the CODIGO the row was read with.
const char *const kMovimiento =
    "UPDATE COMUN_CUENTASCLIENTEMVTO SET FECHAMVTO = :FECHAMVTO, IMPORTE = :IMPORTE WHERE CODIGO = :OLD_CODIGO";
// The amount keeps its sign: an opening balance of 0 or less is a debit.
const char *const kApertura =
    "UPDATE CONTA_DIARIO SET FECHA = :FECHA, DEBE = :DEBE, HABER = :HABER WHERE CODCUENTACLIENTE = :CUENTA "
    "AND CUENTACONTABLE = '7510001' AND DESCRIPCION = 'APERTURA INICIAL'";

}  // namespace

// The movement query uses the same connection and transaction as the savepoint and the journal
// update, so all of them roll back together.
TfrmModificaFecha::TfrmModificaFecha(QWidget *owner)
    : ui::Window(owner, Qt::Dialog), qryMovimiento(&dm->datos, &dm->transacion)
{
    updMovimiento.setModifySql(QLatin1String(kMovimiento));
    qryMovimiento.setSql(QLatin1String(kLeeMovimiento));
    // With cached updates, post only buffers the change; applyUpdates in Graba sends it through
    // updMovimiento.
    qryMovimiento.setCachedUpdates(true);
    qryMovimiento.setUpdateObject(&updMovimiento);
    setObjectName(QStringLiteral("frmModificaFecha"));
    setWindowTitle(QStringLiteral("Modifica Saldo Inicial"));
    auto *v = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    edFecha = new ui::DateEdit(this);
    edFecha->setObjectName(QStringLiteral("edFecha"));
    edFecha->setMaximumWidth(140);
    edImporte = new ui::AmountEdit(this);
    edImporte->setObjectName(QStringLiteral("edImporte"));
    edImporte->setMaximumWidth(160);
    f->addRow(QStringLiteral("Fecha Movimiento"), edFecha);
    f->addRow(QStringLiteral("Importe"), edImporte);
    v->addLayout(f);
    const auto botones = ui::addButtonRow(v, this, {{"bAceptar", QStringLiteral("&Aceptar")},
                                                    {"bCancelar", QStringLiteral("&Cancelar")}});
    bAceptar = botones[0];
    bCancelar = botones[1];
    ui::onClick(bAceptar, [this] { bAceptarClick(); });
    ui::onClick(bCancelar, [this] { close(); });
}

void TfrmModificaFecha::showEvent(QShowEvent *e)
{
    ui::Window::showEvent(e);
    edFecha->setFocus();
}

void TfrmModificaFecha::bAceptarClick()
{
    if (!edFecha->date().isValid()) {
        MuestraMensaje(QStringLiteral("Fecha de grabación inválida"), mtError, mbOK);
        edFecha->setFocus();
        return;
    }
    // An amount it cannot read is refused, never written as 0,00.
    if (!edImporte->check(true))
        return;
    if (MuestraMensaje(QStringLiteral("¿Está seguro de grabar los datos?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    const QDate fecha = edFecha->date();
    const double importe = edImporte->value();
    try {
        Graba(fecha, importe);
    } catch (const db::DbError &e) {
        // Another workstation changed the movement meanwhile: told, and the typed values
        // stay for an Aceptar that writes them over; anything else as before. The step
        // was rolled back: the movement is read again as the database has it.
        ReleeTrasFallo();
        // Only row-changed and lost-connection errors show the database's own text; every other
        // error shows the generic message.
        MuestraMensaje(e.isRowChanged() || e.isConnectionLost() ? e.text() : QStringLiteral("El proceso no se ha podido realizar"),
                       mtError, mbOK);
        return;
    } catch (const std::exception &) {
        ReleeTrasFallo();
        MuestraMensaje(QStringLiteral("El proceso no se ha podido realizar"), mtError, mbOK);
        return;
    }
    MuestraMensaje(QStringLiteral("El proceso ha finalizado correctamente"), mtInformation, mbOK);
    close();
}

void TfrmModificaFecha::Graba(const QDate &fecha, double importe)
{
    // Rounded once, so the movement and the journal line receive the same two-decimal value.
    const double euros = db::toCurrency(importe).roundedToCents().toDouble();
    // Nothing is left half-changed: the movement, the journal entry and the recompute go
    // together; the commit comes later, with the window's.
    db::Savepoint sp(dm->datos, dm->transacion);
    // The query is closed when a failed reread gave up, and is read again here.
    if (!qryMovimiento.isOpen())
        LeeMovimiento();
    // With no movement found, nothing is updated, but the journal line and the recompute still
    // run.
    if (!qryMovimiento.isEmpty()) {
        qryMovimiento.edit();
        qryMovimiento.fieldByName(QStringLiteral("FECHAMVTO")).setValue(fecha);
        qryMovimiento.fieldByName(QStringLiteral("IMPORTE")).setValue(euros);
        qryMovimiento.post();
        qryMovimiento.applyUpdates();
    }
    if (!SoloMovimiento) {
        db::Query a(&dm->datos, &dm->transacion);
        a.setSql(QLatin1String(kApertura));
        a.paramByName(QStringLiteral("FECHA")).setValue(fecha);
        // For example, -50 gives DEBE -50 and HABER 0, 50 gives DEBE 0 and HABER 50, and 0 gives
        // both 0.
        a.paramByName(QStringLiteral("DEBE")).setValue(euros <= 0 ? euros : 0.0);
        a.paramByName(QStringLiteral("HABER")).setValue(euros <= 0 ? 0.0 : euros);
        a.paramByName(QStringLiteral("CUENTA")).setValue(Codcuentacliente);
        a.execSql();
    }
    QCoreApplication::processEvents();
    db::StoredProc sp2(&dm->datos, QStringLiteral("ACTUALIZA_CUENTAS2"));
    sp2.paramByName(QStringLiteral("CODCUENTACLIENTE")).setValue(Codcuentacliente);
    sp2.execProc();
    QCoreApplication::processEvents();
    // Reached only after every step succeeded; an exception skips it and the savepoint is rolled
    // back.
    sp.release();
}

void TfrmModificaFecha::ReleeTrasFallo()
{
    try {
        LeeMovimiento();
    } catch (const std::exception &) {
        qryMovimiento.close();  // read again on the next Aceptar
    }
}

void TfrmModificaFecha::LeeMovimiento()
{
    qryMovimiento.close();
    qryMovimiento.paramByName(QStringLiteral("CODIGO")).setValue(cCodigo);
    qryMovimiento.open();
}

void ModificaSaldoInicial(int codigo, int codCuentaCliente, double importe, const QDate &fecha, bool soloMovimiento)
{
    TfrmModificaFecha d;
    d.cCodigo = codigo;
    d.LeeMovimiento();
    d.Codcuentacliente = codCuentaCliente;
    d.SoloMovimiento = soloMovimiento;
    d.edFecha->setText(ui::formatDate(fecha));
    // The amount is shown rounded the same way Graba rounds it before writing.
    d.edImporte->setText(ui::formatNumber(db::toCurrency(importe).roundedToCents().toDouble(), 2));
    ui::runModal(d);
}
