/*
 * Runs the new-closing dialog for one association and, when its dates are accepted, creates the
 * closing. AltaLiquidacion fills in the name and the caller's dates, then ProponeFechaInicio may
 * replace the start with the day after the last closing and lock it. CompruebaFechas checks order
 * and overlap with LiquidacionSolapada before bGrabarClick closes the receipts and expenses
 * windows and accepts. CreaLiquidacion then runs behind a wait window, and database refusals known
 * to TextoErrorLiquidacion become messages instead of errors.
 */
#include "accounting/frmAltaLiquidacion.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounting/Liquidaciones.h"
#include "accounting/frmLiquidaciones.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "core/frmProgreso.h"
#include "members/ControlesListado.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Window.h"

namespace {

const char *const kNombre = "SELECT NOMBRE FROM COMUNIDAD WHERE CODIGO = :CODIGO";

QString TextoFecha(const QDate &d)
{
    // An invalid date gives an empty text, which clears the field.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

}  // namespace

TfrmAltaLiquidacion::TfrmAltaLiquidacion(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAltaLiquidacion"));
    setWindowTitle(QStringLiteral("Alta de liquidaciones"));
    auto *raiz = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Alta nuevo cierre"), this);
    titulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    titulo->setFont(f);
    raiz->addWidget(titulo);
    lbComunidad = new QLabel(this);
    lbComunidad->setObjectName(QStringLiteral("lbComunidad"));
    raiz->addWidget(lbComunidad);
    auto *fechas = new QFormLayout;
    edFechaInicio = EditFecha(this, "edFechaInicio");
    edFechaFin = EditFecha(this, "edFechaFin");
    fechas->addRow(QStringLiteral("Fecha Inicio"), edFechaInicio);
    fechas->addRow(QStringLiteral("Fecha Fin"), edFechaFin);
    raiz->addLayout(fechas);
    const auto botones = ui::addButtonRow(raiz, this, {{"bGrabar", "&Grabar"}, {"bCerrar", "&Cerrar"}});
    bGrabar = botones[0];
    bCerrar = botones[1];
    ui::onClick(bGrabar, [this] { bGrabarClick(); });
    ui::onClick(bCerrar, [this] {
        Acepta = false;
        reject();
    });
    setMinimumWidth(420);
}

void TfrmAltaLiquidacion::ProponeFechaInicio(int codComunidad)
{
    CodComunidad = codComunidad;
    // No valid date (e.g. the association has no closing yet) leaves the start as set and
    // editable.
    const QDate inicio = InicioSiguienteLiquidacion(codComunidad);
    if (!inicio.isValid())
        return;
    edFechaInicio->setText(TextoFecha(inicio));
    edFechaInicio->setEnabled(false);
}

bool TfrmAltaLiquidacion::CompruebaFechas()
{
    const QDate inicio = FechaDe(edFechaInicio);
    const QDate fin = FechaDe(edFechaFin);
    const char *mensaje = nullptr;
    if (!inicio.isValid())
        mensaje = "Debe indicar la fecha de inicio";
    else if (!fin.isValid())
        mensaje = "Debe indicar la fecha de fin";
    else if (fin < inicio)
        mensaje = "la fecha inicio debe ser menor que la fecha fin";
    if (mensaje) {
        MuestraMensaje(QString::fromUtf8(mensaje), mtWarning, mbOK);
        return false;
    }
    // Another workstation may have closed the period since the dialog opened: the start
    // it proposed is proposed again.
    QDate desde, hasta;
    // On overlap, desde and hasta receive the conflicting closing's period for the message.
    if (!LiquidacionSolapada(CodComunidad, inicio, fin, &desde, &hasta))
        return true;
    MuestraMensaje(QString::fromUtf8(kLiquidacionSolapada).arg(TextoFecha(desde), TextoFecha(hasta)), mtWarning, mbOK);
    // Re-reads the proposal, which may now lock a later start.
    ProponeFechaInicio(CodComunidad);
    return false;
}

void TfrmAltaLiquidacion::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    (edFechaInicio->isEnabled() ? edFechaInicio : edFechaFin)->setFocus();
}

void TfrmAltaLiquidacion::bGrabarClick()
{
    if (!CompruebaFechas())
        return;
    CierraVentanasDeCaja();
    Acepta = true;
    accept();
}

bool AltaLiquidacion(int codComunidad, const QDate &inicio, const QDate &fin, int *codigo)
{
    // Cleared first, so every false return leaves 0.
    if (codigo)
        *codigo = 0;
    TfrmAltaLiquidacion d;
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kNombre));
    q.paramByName(QStringLiteral("CODIGO")).setValue(codComunidad);
    q.open();
    // An unknown association shows an empty name.
    d.lbComunidad->setText(q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("NOMBRE")).asString());
    d.edFechaInicio->setText(TextoFecha(inicio));
    d.edFechaFin->setText(TextoFecha(fin));
    d.CodComunidad = codComunidad;
    // Called after the caller's dates are set, so a proposed start replaces the given one.
    d.ProponeFechaInicio(codComunidad);
    ui::runModal(d);

    int hecha = 0;
    QString rechazo;
    bool ocupada = false;
    {
        // The block bounds the wait window's lifetime, so it is gone before any message below.
        TfrmProgreso espera;
        espera.PonTexto(QString::fromUtf8("Generando Liquidación ...."));
        espera.Muestra();
        if (!d.Acepta)
            return false;
        try {
            hecha = CreaLiquidacion(codComunidad, FechaDe(d.edFechaInicio), FechaDe(d.edFechaFin));
        } catch (const db::DbError &e) {
            rechazo = TextoErrorLiquidacion(e);
            // When the translation is just the raw text, the error is not a known refusal and is
            // rethrown unchanged.
            if (rechazo == e.text())
                throw;  // the standard error box
            // A lock conflict is shown as information, any other known refusal as a warning.
            ocupada = e.isLockConflict();
        }
        TfrmProgreso::Refresca();
    }
    if (!rechazo.isEmpty()) {
        MuestraMensaje(rechazo, ocupada ? mtInformation : mtWarning, mbOK);
        return false;
    }
    if (codigo)
        *codigo = hecha;
    return true;
}
