/*
 * Builds and runs the dialog that picks which remittances to send by mail. SqlRemesasMail starts
 * from a fixed test that the member's MAIL holds an @, adds whichever association, member and
 * issue-date range conditions are not empty, and returns the query text with the merged
 * parameters. The dialog's Aceptar handler checks the dates, runs that query, stores the codes in
 * Remesas and sets aceptar before accepting; Cerrar clears aceptar and closes.
 * SeleccionaRemesasMail shows the dialog modally and copies Remesas back only when aceptar was
 * set.
 */
#include "correspondence/frmSelecremesas.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "members/ControlesListado.h"
#include "members/ListadoSocios.h"
#include "platform/db/Query.h"
#include "platform/ui/Interaction.h"

// Each of the three range helpers yields a CondicionSql, and one whose text comes back empty adds
// nothing. With only desdeSocio filled, for example, the WHERE clause reads "V.CODREMESAS IS NOT
// NULL AND C.MAIL LIKE '%@%' AND <member condition>".
CondicionSql SqlRemesasMail(const QString &desdeComunidad, const QString &hastaComunidad, const QString &desdeSocio,
                            const QString &hastaSocio, const QDate &desde, const QDate &hasta, const QDate &hoy)
{
    // The address test is always in the list, so the join below never starts from an empty list
    // and the statement never ends in a bare AND.
    QStringList w{QStringLiteral("C.MAIL LIKE '%@%'")};
    CondicionSql r;
    for (const CondicionSql &c :
         {RangoNombres(QStringLiteral("V.DESCOMUNIDAD"), desdeComunidad, hastaComunidad, QStringLiteral("DESDECOMUNIDAD"),
                       QStringLiteral("HASTACOMUNIDAD"), kAnchoNombreComunidad, true),
          RangoNombres(QStringLiteral("V.APEYNOM"), desdeSocio, hastaSocio, QStringLiteral("DESDESOCIO"),
                       QStringLiteral("HASTASOCIO"), kAnchoNombreSocio, true),
          RangoFechas(QStringLiteral("V.FECHAEMISION"), desde, hasta, QStringLiteral("DESDEFECHA"),
                      QStringLiteral("HASTAFECHA"), hoy)}) {
        if (c.texto.isEmpty())
            continue;
        w << c.texto;
        // Only the parameters of conditions whose text was kept are merged, so the statement
        // carries no parameter without a matching placeholder.
        r.parametros += c.parametros;
    }
    // DISTINCT collapses the many receipts of one remittance into a single code, and ORDER BY
    // hands the caller the codes in ascending order.
    r.texto = QStringLiteral("SELECT DISTINCT V.CODREMESAS FROM VOLUNTA V JOIN CLIENTES C ON C.CODIGO = V.CODCLIENTE "
                             "WHERE V.CODREMESAS IS NOT NULL AND ")
              + w.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY V.CODREMESAS");
    return r;
}

TfrmSelecremesas::TfrmSelecremesas(QWidget *owner) : ui::Window(owner, Qt::Dialog)
{
    setObjectName(QStringLiteral("frmSelecremesas"));
    setWindowTitle(QStringLiteral("Envio masivo de recibos por mail"));
    auto *v = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    // Each name field gets a search button whose lambda fills that same field, so the four lookups
    // differ only in the helper and the target edit.
    edDesdeComunidad = EditConBusqueda(this, "edDesdeComunidad", kAnchoNombreComunidad, "bDesdeComunidad",
                                       [this] { BuscaNombreComunidad(edDesdeComunidad); });
    edHastaComunidad = EditConBusqueda(this, "edHastaComunidad", kAnchoNombreComunidad, "bHastaComunidad",
                                       [this] { BuscaNombreComunidad(edHastaComunidad); });
    edDesdeSocio = EditConBusqueda(this, "edDesdeSocio", kAnchoNombreSocio, "bDesdeSocio",
                                   [this] { BuscaNombreSocio(edDesdeSocio); });
    edHastaSocio = EditConBusqueda(this, "edHastaSocio", kAnchoNombreSocio, "bHastaSocio",
                                   [this] { BuscaNombreSocio(edHastaSocio); });
    edDesdeFecha = EditFecha(this, "edDesdeFecha");
    edHastaFecha = EditFecha(this, "edHastaFecha");
    f->addRow(QStringLiteral("Desde la asociacion"), edDesdeComunidad);
    f->addRow(QStringLiteral("Hasta la asociacion"), edHastaComunidad);
    f->addRow(QStringLiteral("Desde el socio"), edDesdeSocio);
    f->addRow(QStringLiteral("Hasta el socio"), edHastaSocio);
    f->addRow(QStringLiteral("Desde fecha Emision"), edDesdeFecha);
    f->addRow(QStringLiteral("Hasta Fecha Emision"), edHastaFecha);
    v->addLayout(f);
    const auto b = ui::addButtonRow(v, this, {{"bAceptar", QStringLiteral("&Aceptar")}, {"bCerrar", QStringLiteral("&Cerrar")}});
    bAceptar = b[0];
    bCerrar = b[1];
    ui::onClick(bAceptar, [this] { AceptarClick(); });
    // Cerrar clears aceptar before closing, so SeleccionaRemesasMail reads false and leaves the
    // caller's list alone.
    ui::onClick(bCerrar, [this] {
        aceptar = false;
        close();
    });
}

void TfrmSelecremesas::showEvent(QShowEvent *e)
{
    ui::Window::showEvent(e);
    edDesdeComunidad->setFocus();
}

void TfrmSelecremesas::AceptarClick()
{
    const QDate desde = FechaDe(edDesdeFecha), hasta = FechaDe(edHastaFecha);
    // When the date pair fails CompruebaFechasListado, the dialog stays open and nothing is
    // stored.
    if (!CompruebaFechasListado(desde, hasta))
        return;
    // hoy is left to its default, the current date.
    const CondicionSql c = SqlRemesasMail(edDesdeComunidad->text(), edHastaComunidad->text(), edDesdeSocio->text(),
                                          edHastaSocio->text(), desde, hasta);
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(c.texto);
    c.PonParametros(q);
    QStringList r;
    // field(0) is CODREMESAS, the query's only column.
    for (q.open(); !q.eof(); q.next())
        r << q.field(0).asString();
    // An empty result keeps the dialog open with aceptar unchanged, so the user can widen the
    // ranges and try again.
    if (r.isEmpty()) {
        MuestraMensaje(QStringLiteral("No existen registros para esta consulta."), mtConfirmation, mbOK);
        return;
    }
    bAceptar->setEnabled(false);
    Remesas = r;
    aceptar = true;
    accept();
}

// Remesas is written only on acceptance, so after Cerrar the caller still holds the list it passed
// in.
void SeleccionaRemesasMail(QStringList &Remesas, bool &Acepta)
{
    TfrmSelecremesas d;
    ui::runModal(d);
    Acepta = d.aceptar;
    if (Acepta)
        Remesas = d.Remesas;
}
