/*
 * Builds a modal dialog with a date range and two groups of three exclusive options: the entry
 * type and the paid state. Opciones reads the controls into OpcionesFiltroGastos, and
 * construyeFiltro turns that into the SQL condition through FiltroGastos. PideFiltroComunidad
 * shows the dialog and then builds the filter from it.
 */
#include "accounting/frmFiltro3.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "members/ControlesListado.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Window.h"

namespace {
QGroupBox *Grupo(const QString &titulo, QWidget *padre, std::initializer_list<QRadioButton *> botones)
{
    // Giving the buttons the box as parent makes them one exclusive group, since Qt radio buttons
    // are auto-exclusive among siblings. The stretch keeps them packed to the left.
    auto *g = new QGroupBox(titulo, padre);
    auto *h = new QHBoxLayout(g);
    for (QRadioButton *b : botones) {
        b->setParent(g);
        h->addWidget(b);
    }
    h->addStretch();
    return g;
}

QRadioButton *Opcion(const char *nombre, const char *texto)
{
    // Made without a parent, which Grupo gives it later.
    auto *b = new QRadioButton(QString::fromUtf8(texto));
    b->setObjectName(QLatin1String(nombre));
    return b;
}
}  // namespace

TfrmFiltro3::TfrmFiltro3(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmFiltro3"));
    setWindowTitle(QStringLiteral("Opciones de Filtrado"));
    auto *v = new QVBoxLayout(this);
    auto *fechas = new QGroupBox(QStringLiteral("Entre las Fechas"), this);
    edDesde = EditFecha(fechas, "edDesde");
    edHasta = EditFecha(fechas, "edHasta");
    auto *hf = new QHBoxLayout(fechas);
    hf->addWidget(edDesde);
    hf->addWidget(edHasta);
    hf->addStretch();
    v->addWidget(fechas);
    rbGastos = Opcion("rbGastos", "Gastos");
    rbIngresos = Opcion("rbIngresos", "Ingresos");
    rbAmbosTipos = Opcion("rbAmbosTipos", "Ambos");
    v->addWidget(Grupo(QStringLiteral("Tipo"), this, {rbGastos, rbIngresos, rbAmbosTipos}));
    rbPagados = Opcion("rbPagados", "Pagados");
    rbPendientes = Opcion("rbPendientes", "Pendientes");
    rbAmbosImportes = Opcion("rbAmbosImportes", "Ambos");
    v->addWidget(Grupo(QStringLiteral("Importes"), this, {rbPagados, rbPendientes, rbAmbosImportes}));
    // "Ambos" is checked in both groups, so an untouched dialog chooses both types and both
    // payment states.
    rbAmbosTipos->setChecked(true);
    rbAmbosImportes->setChecked(true);
    const auto botones = ui::addButtonRow(v, this, {{"bAceptar", QStringLiteral("&Aceptar")}});
    bAceptar = botones[0];
    ui::onClick(bAceptar, [this] { accept(); });
}

void TfrmFiltro3::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Focus goes to the first date each time the dialog is shown, after the base handling.
    edDesde->setFocus();
}

OpcionesFiltroGastos TfrmFiltro3::Opciones() const
{
    OpcionesFiltroGastos o;
    o.desde = FechaDe(edDesde);
    o.hasta = FechaDe(edHasta);
    // When neither of the first two buttons is checked, the choice falls to the "Ambos" value; the
    // same holds for the amounts below.
    o.tipo = rbGastos->isChecked()     ? OpcionesFiltroGastos::Gastos
             : rbIngresos->isChecked() ? OpcionesFiltroGastos::Ingresos
                                       : OpcionesFiltroGastos::AmbosTipos;
    o.importes = rbPagados->isChecked()      ? OpcionesFiltroGastos::Pagados
                 : rbPendientes->isChecked() ? OpcionesFiltroGastos::Pendientes
                                             : OpcionesFiltroGastos::AmbosImportes;
    return o;
}

void TfrmFiltro3::construyeFiltro(QString &filtro) const
{
    filtro = FiltroGastos(Opciones());
}

void PideFiltroComunidad(QString &filtro)
{
    TfrmFiltro3 d;
    // The filter is built from the controls however the dialog was closed.
    ui::runModal(d);
    d.construyeFiltro(filtro);
}
