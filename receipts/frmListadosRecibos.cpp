/*
 * Builds the receipt listing dialogs from one base whose constructor lays out a "Filtrar por" tab
 * from a Forma: the association range always, then a member range, a single member field and a
 * date range only when their labels are given. Filtro reads those fields into a FiltroRecibos, and
 * the print button passes that filter to the subclass's Sentencia for the SQL condition and to
 * Informe for the layout name, then hands both to ImprimeListadoFiltrado. Each subclass supplies
 * only labels, extra choices added to the page layout, and these two hooks. The four free
 * functions at the end open one dialog each through AbreListado.
 */
#include "receipts/frmListadosRecibos.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/Tdm.h"
#include "members/ControlesListado.h"
#include "members/ListadoSocios.h"
#include "platform/ui/Interaction.h"

// The page layout is kept in pagina so a subclass constructor can add its choices inside the tab
// after this constructor returns. A member edit left null means its row was never built, and
// Filtro tests this before reading it.
TfrmListadoRecibosBase::TfrmListadoRecibosBase(const Forma &forma, QWidget *owner)
    : TfrmListado(forma.nombre, forma.titulo, owner)
{
    auto *raiz = new QVBoxLayout(this);
    auto *hojas = new QTabWidget(this);
    hojas->setObjectName(QStringLiteral("PageControl1"));
    auto *hoja = new QWidget(hojas);
    hojas->addTab(hoja, QStringLiteral("Filtrar por"));
    raiz->addWidget(hojas);
    pagina = new QVBoxLayout(hoja);
    auto *f = new QFormLayout;
    pagina->addLayout(f);
    // The association rows are built for every Forma, so desdeComunidad and hastaComunidad must
    // always be given.
    FilasComunidadListado(f, hoja, forma.desdeComunidad, forma.hastaComunidad, edDesdeComunidad, edHastaComunidad, 340);
    // Only desdeSocio is tested, so a Forma that gives it must also give hastaSocio: both edits
    // and both rows are created together.
    if (forma.desdeSocio) {
        // Each search button calls BuscaNombreSocio on its own edit, so a search fills only the
        // field whose button was pressed.
        edDesdeSocio = EditConBusqueda(hoja, "edDesdeSocio", kAnchoNombreSocio, "bDesdeSocio",
                                       [this] { BuscaNombreSocio(edDesdeSocio); });
        edHastaSocio = EditConBusqueda(hoja, "edHastaSocio", kAnchoNombreSocio, "bHastaSocio",
                                       [this] { BuscaNombreSocio(edHastaSocio); });
        f->addRow(QString::fromUtf8(forma.desdeSocio), edDesdeSocio);
        f->addRow(QString::fromUtf8(forma.hastaSocio), edHastaSocio);
    }
    if (forma.socio) {
        edSocio = EditConBusqueda(hoja, "edSocio", kAnchoNombreSocio, "bSocio", [this] { BuscaNombreSocio(edSocio); });
        f->addRow(QString::fromUtf8(forma.socio), edSocio);
    }
    // Date rows exist only when desdeFecha is given. Otherwise edDesdeFecha is not set here, and
    // bImprimirClick passes that as the listing having no dates.
    if (forma.desdeFecha)
        FilasFechasListado(f, hoja, forma.desdeFecha, forma.hastaFecha, edDesdeFecha, edHastaFecha);
    // The button row goes on the outer layout, below the tab, so choices that subclasses add to
    // pagina appear above the buttons.
    FilaBotones(raiz);
}

FiltroRecibos TfrmListadoRecibosBase::Filtro() const
{
    FiltroRecibos f;
    LeeFiltro(f.desdeComunidad, f.hastaComunidad, f.desde, f.hasta);
    if (edDesdeSocio) {
        f.desdeSocio = edDesdeSocio->text();
        f.hastaSocio = edHastaSocio->text();
    }
    // A single member field fills both bounds with the same text, e.g. "GARCIA" gives desdeSocio =
    // hastaSocio = "GARCIA". It is read last, so it would override a range if a Forma ever built
    // both.
    if (edSocio)
        f.desdeSocio = f.hastaSocio = edSocio->text();
    return f;
}

void TfrmListadoRecibosBase::bImprimirClick()
{
    // Filtro is virtual, so TfrmListadoRecibos adds its four tick boxes here. Sentencia and
    // Informe are then taken from the concrete dialog.
    const FiltroRecibos f = Filtro();
    ImprimeListadoFiltrado(qryDatos, edDesdeFecha != nullptr, f.desde, f.hasta, Sentencia(f), Informe(), QStringLiteral("fsDatos"),
                           QStringLiteral("fsEmpresa"));
}

TfrmListadoRecibos::TfrmListadoRecibos(QWidget *owner)
    : TfrmListadoRecibosBase({.nombre = "frmListadoRecibos",
                              .titulo = "Informe de Recibos",
                              .desdeComunidad = "Desde la asociación",
                              .hastaComunidad = "Hasta la asociación",
                              .desdeSocio = "Desde el Socio",
                              .hastaSocio = "Hasta el Socio",
                              .desdeFecha = "Desde fecha Venci.",
                              .hastaFecha = "Hasta Fecha Venci."},
                             owner)
{
    // All four boxes start ticked, so by default the listing takes paid, pending, domiciled and
    // non-domiciled receipts.
    auto *g = new QGroupBox(QStringLiteral("Seleccionar"), this);
    auto *rejilla = new QGridLayout(g);
    auto casilla = [g](const char *nombre, const char *texto) {
        auto *c = new QCheckBox(QString::fromUtf8(texto), g);
        c->setObjectName(QLatin1String(nombre));
        c->setChecked(true);
        return c;
    };
    chkCobrados = casilla("chkCobrados", "Recibos Cobrados");
    chkPendientes = casilla("chkPendientes", "Recibos Pendientes");
    chkDomiciliados = casilla("chkDomiciliados", "Recibos Domiciliados");
    chkSinDomiciliar = casilla("chkSinDomiciliar", "Recibos sin domiciliar");
    rejilla->addWidget(chkCobrados, 0, 0);
    rejilla->addWidget(chkPendientes, 0, 1);
    rejilla->addWidget(chkDomiciliados, 1, 0);
    rejilla->addWidget(chkSinDomiciliar, 1, 1);
    pagina->addWidget(g);
    // Of paid and pending one stays ticked: clearing the last ticked one ticks it again.
    for (auto [esta, otra] : {std::pair{chkCobrados, chkPendientes}, std::pair{chkPendientes, chkCobrados}})
        connect(esta, &QCheckBox::toggled, esta, [esta = esta, otra = otra](bool marcada) {
            if (!marcada && !otra->isChecked())
                esta->setChecked(true);
        });
}

FiltroRecibos TfrmListadoRecibos::Filtro() const
{
    // The base filter already holds the associations, members and dates; this override only adds
    // the four choices.
    FiltroRecibos f = TfrmListadoRecibosBase::Filtro();
    f.cobrados = chkCobrados->isChecked();
    f.pendientes = chkPendientes->isChecked();
    f.domiciliados = chkDomiciliados->isChecked();
    f.sinDomiciliar = chkSinDomiciliar->isChecked();
    return f;
}

// Pending receipts are filtered by one member field, with no member range and no dates.
TfrmListadoPendientes::TfrmListadoPendientes(QWidget *owner)
    : TfrmListadoRecibosBase({.nombre = "frmListadoPendientes",
                              .titulo = "Informe de Recibos pendientes",
                              .desdeComunidad = "Desde la Asociación",
                              .hastaComunidad = "Hasta la Asociación",
                              .socio = "Socio"},
                             owner)
{
}

// Cancellations take no member, only associations and dates.
TfrmListadoBajas::TfrmListadoBajas(QWidget *owner)
    : TfrmListadoRecibosBase({.nombre = "frmListadoBajas",
                              .titulo = "Informe de Bajas",
                              .desdeComunidad = "Desde la asociación",
                              .hastaComunidad = "Hasta la asociación",
                              .desdeFecha = "Desde la Fecha",
                              .hastaFecha = "Hasta la Fecha"},
                             owner)
{
}

TfrmListadoRecibosFecha::TfrmListadoRecibosFecha(QWidget *owner)
    : TfrmListadoRecibosBase({.nombre = "frmListadoRecibosFecha",
                              .titulo = "Listado de recibos cobrados entre fechas",
                              .desdeComunidad = "Desde la asociacion",
                              .hastaComunidad = "Hasta la asociacion",
                              .desdeSocio = "Desde el socio",
                              .hastaSocio = "Hasta el socio",
                              .desdeFecha = "Desde fecha de pago",
                              .hastaFecha = "Hasta Fecha de pago"},
                             owner)
{
    // The box starts unticked; it only changes the layout that Informe chooses, not the filter.
    chkRemesa = new QCheckBox(QStringLiteral("Especificar la remesa a la que pertenece el recibo"), this);
    chkRemesa->setObjectName(QStringLiteral("chkRemesa"));
    pagina->addWidget(chkRemesa);
}

QString TfrmListadoRecibosFecha::Informe() const
{
    // Ticked selects the layout variant; the rows come from the same SqlRecibosCobrados condition
    // either way.
    return chkRemesa->isChecked() ? QStringLiteral("aso_RecibosCobrado2") : QStringLiteral("aso_RecibosCobrado");
}

// Each opener only picks the dialog class; building, showing and freeing are left to AbreListado.
void InformeRecibos() { AbreListado<TfrmListadoRecibos>(); }
void InformeRecibosPendientes() { AbreListado<TfrmListadoPendientes>(); }
void MostrarInformeRecibosBaja() { AbreListado<TfrmListadoBajas>(); }
void InformeRecibosCobrados() { AbreListado<TfrmListadoRecibosFecha>(); }
