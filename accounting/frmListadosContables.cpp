/*
 * Builds every accounting listing dialog from one Forma description. The base constructor lays out
 * the association range, then the account edits, date rows and invoice boxes that the Forma asks
 * for. Filtro reads back only the controls that were created and leaves the other FiltroContable
 * fields at their defaults. bImprimirClick hands that filter to the Forma's sentencia function for
 * the SQL, then to ImprimeListadoFiltrado with the layout and dataset names. Each concrete class
 * is only its Forma, and each opener instantiates its class through AbreListado.
 */
#include "accounting/frmListadosContables.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "accounting/EnlacesContables.h"
#include "core/Tdm.h"
#include "members/ControlesListado.h"
#include "members/ListadoSocios.h"
#include "platform/ui/Interaction.h"

namespace {

// The account length given to EditConBusqueda; the validator on the start edit allows the same
// seven digits.
constexpr int kAnchoCuenta = 7;

// Each forwards the filter to its SQL builder unchanged, so that a Forma can hold it as its
// sentencia pointer.
CondicionSql GastosIngresos(const FiltroContable &f) { return SqlListadoGastosIngresos(f); }
CondicionSql IvaSoportado(const FiltroContable &f) { return SqlListadoIvaSoportado(f); }
CondicionSql Facturas(const FiltroContable &f) { return SqlListadoFacturasHonorarios(f); }
CondicionSql Movimientos(const FiltroContable &f) { return SqlListadoMovimientosCuentas(f); }
CondicionSql Proveedores347(const FiltroContable &f) { return SqlListado347(f); }

// An account edit whose button opens the chart-of-accounts picker (disabled while the
// picker is not bound).
QLineEdit *EditCuenta(QWidget *padre, const char *nombre, const char *boton)
{
    // The lookup callback passed here does nothing, because it cannot yet capture the edit; the
    // button's trigger is rewired below once the edit exists.
    QLineEdit *ed = EditConBusqueda(padre, nombre, kAnchoCuenta, boton, [] {});
    ed->setMinimumWidth(120);
    ed->setMaximumWidth(160);
    // The button action is found by its object name. It stays enabled only while
    // Enlaces().SeleccionaCuentaContable is bound.
    if (auto *b = ed->findChild<QAction *>(QLatin1String(boton))) {
        b->setEnabled(bool(Enlaces().SeleccionaCuentaContable));
        QObject::disconnect(b, &QAction::triggered, nullptr, nullptr);  // the edit is known only now
        // The edit is the connection's context, so the connection goes away with the edit. The
        // picker starts from the trimmed text, and an empty answer leaves the typed account as it
        // was.
        QObject::connect(b, &QAction::triggered, ed, [ed] {
            ui::guarded([ed] {
                const QString cuenta = Enlaces().SeleccionaCuentaContable(ed->text().trimmed());
                if (!cuenta.isEmpty())
                    ed->setText(cuenta);
            });
        });
    }
    return ed;
}

}  // namespace

TfrmListadoContable::TfrmListadoContable(const Forma &forma, QWidget *owner)
    : TfrmListado(forma.nombre, forma.titulo, owner), forma_(forma)
{
    auto *raiz = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    // The association rows are always present; forma.hastaComunidad is only the label of the end
    // row, which the movements listing changes.
    FilasComunidadListado(f, this, "Desde la asociación", forma.hastaComunidad, edDesdeComunidad, edHastaComunidad);
    if (forma.cuentas) {
        edDesdeCuenta = EditCuenta(this, "edDesdeCuenta", "bDesdeCuenta");
        edDesdeCuenta->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,7}")), edDesdeCuenta));
        edHastaCuenta = EditCuenta(this, "edHastaCuenta", "bHastaCuenta");
        f->addRow(QStringLiteral("Desde la Cuenta"), edDesdeCuenta);
        f->addRow(QStringLiteral("Hasta la Cuenta"), edHastaCuenta);
    }
    // The date rows exist only when the Forma gives a start label; Filtro reads the dates through
    // LeeFiltro in either case.
    if (forma.desdeFecha)
        FilasFechasListado(f, this, forma.desdeFecha, forma.hastaFecha, edDesdeFecha, edHastaFecha);
    raiz->addLayout(f);
    if (forma.facturas) {
        auto *g = new QGroupBox(QStringLiteral("Seleccionar"), this);
        chkEmitidas = new QCheckBox(QStringLiteral("Facturas Emitidas"), g);
        chkEmitidas->setObjectName(QStringLiteral("chkEmitidas"));
        chkPendientes = new QCheckBox(QStringLiteral("Facturas Pendientes"), g);
        chkPendientes->setObjectName(QStringLiteral("chkPendientes"));
        // Both boxes start checked, so the filter initially covers issued and pending invoices.
        chkEmitidas->setChecked(true);
        chkPendientes->setChecked(true);
        auto *h = new QHBoxLayout(g);
        h->addWidget(chkEmitidas);
        h->addWidget(chkPendientes);
        h->addStretch();
        raiz->addWidget(g);
        // One of the two is always checked.
        auto unaAlMenos = [](QCheckBox *esta, QCheckBox *otra) {
            QObject::connect(esta, &QCheckBox::toggled, esta, [esta, otra](bool marcada) {
                if (!marcada && !otra->isChecked())
                    otra->setChecked(true);
            });
        };
        unaAlMenos(chkEmitidas, chkPendientes);
        unaAlMenos(chkPendientes, chkEmitidas);
    }
    FilaBotones(raiz);
}

// The start account edit stands for both account edits, and chkEmitidas for both boxes, because
// each pair is created together in the constructor or not at all.
FiltroContable TfrmListadoContable::Filtro() const
{
    FiltroContable f;
    LeeFiltro(f.desdeComunidad, f.hastaComunidad, f.desde, f.hasta);
    if (edDesdeCuenta) {
        f.desdeCuenta = edDesdeCuenta->text();
        f.hastaCuenta = edHastaCuenta->text();
    }
    if (chkEmitidas) {
        f.emitidas = chkEmitidas->isChecked();
        f.pendientes = chkPendientes->isChecked();
    }
    return f;
}

// The dates given separately are the ones the SQL was built from, so the date check and the query
// see the same range.
void TfrmListadoContable::bImprimirClick()
{
    const FiltroContable f = Filtro();
    ImprimeListadoFiltrado(qryDatos, forma_.compruebaFechas, f.desde, f.hasta, forma_.sentencia(f),
                           QLatin1String(forma_.informe), QLatin1String(forma_.datos), QLatin1String(forma_.empresa));
}

// Designated initializers must follow Forma's declaration order; any field left out keeps its
// default. This listing is the only one with account edits.
TfrmListadoGastosIngresos::TfrmListadoGastosIngresos(QWidget *owner)
    : TfrmListadoContable({.nombre = "frmListadoGastosIngresos",
                           .titulo = "Informe de Gastos e Ingresos",
                           .informe = "aso_gastosingresos",
                           .datos = "fsGastosIngresos",
                           .sentencia = GastosIngresos,
                           .cuentas = true,
                           .desdeFecha = "Desde Fecha Venci.",
                           .hastaFecha = "Hasta Fecha Venci."},
                          owner)
{
}

// No dates, accounts or boxes: only the association range filters the balances.
TfrmListadoSaldos::TfrmListadoSaldos(QWidget *owner)
    : TfrmListadoContable({.nombre = "frmListadoSaldos",
                           .titulo = "Informe Saldo de Cuentas",
                           .informe = "aso_SaldoCuentas",
                           .datos = "fsDatosYY",
                           .sentencia = SqlListadoSaldos},
                          owner)
{
}

TfrmIvaSoportado::TfrmIvaSoportado(QWidget *owner)
    : TfrmListadoContable({.nombre = "frmIvaSoportado",
                           .titulo = "Listado Iva Soportado",
                           .informe = "aso_IvaSoportado",
                           .datos = "fsDatos",
                           .sentencia = IvaSoportado,
                           .desdeFecha = "Desde fecha Emisión",
                           .hastaFecha = "Hasta Fecha Emisión",
                           .compruebaFechas = true},
                          owner)
{
}

TfrmListadoHonorarios::TfrmListadoHonorarios(QWidget *owner)
    : TfrmListadoContable({.nombre = "frmListadoHonorarios",
                           .titulo = "Informe de Honorarios",
                           .informe = "aso_honorarios",
                           .datos = "fsDatos",
                           .sentencia = SqlListadoHonorarios},
                          owner)
{
}

// facturas adds the two boxes, whose states reach the SQL through f.emitidas and f.pendientes.
TfrmListadoFacturaHonorario::TfrmListadoFacturaHonorario(QWidget *owner)
    : TfrmListadoContable({.nombre = "frmListadoFacturaHonorario",
                           .titulo = "Informes Factura de Honorarios",
                           .informe = "aso_HonorariosEntreFechas",
                           .datos = "fsDatosXX",
                           .sentencia = Facturas,
                           .desdeFecha = "Desde fecha Factura",
                           .hastaFecha = "Hasta Fecha Factura",
                           .facturas = true},
                          owner)
{
}

// The only Forma that changes hastaComunidad.
TfrmListadoMovimientos::TfrmListadoMovimientos(QWidget *owner)
    : TfrmListadoContable({.nombre = "frmListadoMovimientos",
                           .titulo = "Informe movimiento de cuentas",
                           .informe = "aso_movimientoCuentas",
                           .datos = "fsDatosZZ",
                           .sentencia = Movimientos,
                           .desdeFecha = "Desde la Fecha",
                           .hastaFecha = "Hasta la Fecha",
                           .compruebaFechas = true,
                           .hastaComunidad = "Hasta la asociacion"},
                          owner)
{
}

// The only Forma that changes the company dataset name, to "fsempresa".
Tfrm347::Tfrm347(QWidget *owner)
    : TfrmListadoContable({.nombre = "frm347",
                           .titulo = "Listado de Facturas por proveedor",
                           .informe = "aso_347",
                           .datos = "fsDatos",
                           .sentencia = Proveedores347,
                           .desdeFecha = "Desde fecha Emisión",
                           .hastaFecha = "Hasta Fecha Emisión",
                           .compruebaFechas = true,
                           .empresa = "fsempresa"},
                          owner)
{
}

void ListadoGastosIngresos(bool) { AbreListado<TfrmListadoGastosIngresos>(); }
void ListadoSaldos() { AbreListado<TfrmListadoSaldos>(); }
void ListadoIvaSoportado() { AbreListado<TfrmIvaSoportado>(); }
void ListadoHonorarios() { AbreListado<TfrmListadoHonorarios>(); }
void ListadoFacturasHonorarios() { AbreListado<TfrmListadoFacturaHonorario>(); }
void ListadoMovimientosCuentas() { AbreListado<TfrmListadoMovimientos>(); }
void Listado347() { AbreListado<Tfrm347>(); }
