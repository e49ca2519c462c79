/*
 * Shows one member's receipts in a grid and runs receipt actions on the current row. Abre binds
 * CODCLIENTE and opens the query. Each action takes the receipt code from ReciboActual, where 0
 * means there is no row, and calls a shared receipt command. The list is then re-read in full
 * after an add or a delete, and only for the current row after a payment change. For most actions
 * this happens only when the command reports that something was done. The query keeps cached
 * updates, and updDatos writes back only the cancellation and return columns. RecibosSocio owns
 * the window, runs it modally and closes the query afterwards.
 */
#include "receipts/frmRecibosSocio.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>

#include "accounting/frmLiquidaciones.h"
#include "core/RutinasDatos.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Toolbar.h"
#include "receipts/ComandosRecibo.h"
#include "receipts/RejillaRecibos.h"
#include "receipts/frmGeneraRecibo.h"
#include "receipts/frmHistoricoVolunta.h"

namespace {

// Rows come highest receipt code first.
const char *const kRecibos =
    "SELECT CODRECAUDACION, CODCLIENTE, CODCOMUNIDAD, CODCUENTACOBRO, APEYNOM, DEPARTAMENTO, MESEMISION, "
    "ANOEMISION, REFRECIBO, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, EUROIMPORTE, AEUROIMPORTE, FECHABAJA, "
    "MOTIVOBAJA, CODPRESUPUESTO, CODIGOLIQUIDACION, DEVUELTO, FECHADEVOLUCION, MOTIVODEVOLUCION "
    "FROM VOLUNTA WHERE CODCLIENTE = :CODCLIENTE ORDER BY CODRECAUDACION DESC";
// Only the marks of a cancellation or a return go back from this window's rows.
const char *const kModifica =
    "UPDATE VOLUNTA SET FECHABAJA = :FECHABAJA, MOTIVOBAJA = :MOTIVOBAJA, CODPRESUPUESTO = :CODPRESUPUESTO, "
    "CODIGOLIQUIDACION = :CODIGOLIQUIDACION, DEVUELTO = :DEVUELTO, FECHADEVOLUCION = :FECHADEVOLUCION, "
    "MOTIVODEVOLUCION = :MOTIVODEVOLUCION WHERE CODRECAUDACION = :OLD_CODRECAUDACION";
// Re-reads one row by its key with the same column list as kRecibos, so a refreshed row has the
// same fields as a loaded one.
const char *const kRefresca =
    "SELECT CODRECAUDACION, CODCLIENTE, CODCOMUNIDAD, CODCUENTACOBRO, APEYNOM, DEPARTAMENTO, MESEMISION, "
    "ANOEMISION, REFRECIBO, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, EUROIMPORTE, AEUROIMPORTE, FECHABAJA, "
    "MOTIVOBAJA, CODPRESUPUESTO, CODIGOLIQUIDACION, DEVUELTO, FECHADEVOLUCION, MOTIVODEVOLUCION "
    "FROM VOLUNTA WHERE CODRECAUDACION = :CODRECAUDACION";
const char *const kTitulo = "Listado de Recibos del socio: ";
const char *const kSinDeuda = "Este registro no tiene deuda pendiente";

}  // namespace

TfrmRecibosInmueble::TfrmRecibosInmueble(QWidget *owner)
    : ui::Window(owner), qryDatos(&dm->datos, &dm->transacion), updDatos({}, QLatin1String(kModifica), {}, QLatin1String(kRefresca))
{
    setObjectName(QStringLiteral("frmRecibosInmueble"));
    setWindowTitle(QLatin1String(kTitulo));
    resize(1100, 600);
    qryDatos.setSql(QLatin1String(kRecibos));
    qryDatos.setCachedUpdates(true);
    qryDatos.setUpdateObject(&updDatos);

    menu = new ui::BarManager(this);
    menuBar1 = menu->addToolBar(QStringLiteral("menuBar1"));
    btnNuevo = menu->addItem(QStringLiteral("btnNuevo"), QStringLiteral("Nuevo"), QStringLiteral("Generar un recibo para el socio"));
    btnBorrar = menu->addItem(QStringLiteral("btnBorrar"), QStringLiteral("Borrar"), QStringLiteral("Eliminar el recibo"));
    banterior = menu->addItem(QStringLiteral("banterior"), QStringLiteral("Anterior"));
    bsiguiente = menu->addItem(QStringLiteral("bsiguiente"), QStringLiteral("Siguiente"));
    btnPagos = menu->addItem(QStringLiteral("btnPagos"), QStringLiteral("Pagos"), QStringLiteral("Pagos del recibo"));
    btnImprimir = menu->addItem(QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"), QStringLiteral("Imprimir el recibo"));
    btnExcel = menu->addItem(QStringLiteral("btnExcel"), QStringLiteral("Excel"), QStringLiteral("Exportar la lista a Excel"));
    btnHistorico = menu->addItem(QStringLiteral("btnHistorico"), QStringLiteral("Historico"),
                                 QStringLiteral("Histórico de movimientos del recibo"));
    btnCerrar = menu->addItem(QStringLiteral("btnCerrar"), QStringLiteral("Cerrar"));
    menu->place(menuBar1, {btnNuevo, btnBorrar, banterior, bsiguiente, btnPagos, btnImprimir, btnExcel, btnHistorico,
                           btnCerrar});

    // The column order fixes the indexes used below: APEYNOM is 0, through IBAN 5, EUROIMPORTE 6
    // and AEUROIMPORTE 7. ColoreaRecibos receives 6 and 7, so reordering columns means changing
    // those numbers and the widths.
    auto *m = new ModeloRecibos(&dsDatos, this);
    m->addColumn(QStringLiteral("APEYNOM"), QStringLiteral("Socio"));
    m->addColumn(QStringLiteral("DEPARTAMENTO"), QStringLiteral("Numero Socio"));
    m->addColumn(QStringLiteral("MESEMISION"), QStringLiteral("Mes"));
    m->addColumn(QStringLiteral("ANOEMISION"), QStringLiteral("Año"));
    m->addColumn(QStringLiteral("REFRECIBO"), QStringLiteral("Referencia"));
    m->columnaCuenta = m->addColumn(QStringLiteral("IBAN"), QStringLiteral("Cuenta bancaria"), ui::DatasetModel::Text);
    m->addColumn(QStringLiteral("EUROIMPORTE"), QStringLiteral("Importe"), ui::DatasetModel::Money);
    m->addColumn(QStringLiteral("AEUROIMPORTE"), QStringLiteral("Pagado"), ui::DatasetModel::Money);
    grTabla = new ui::DbGrid(m, this);
    grTabla->setObjectName(QStringLiteral("grTabla"));
    grTabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grTabla->setSelectionBehavior(QAbstractItemView::SelectRows);
    grTabla->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // One width per column, by index, for the eight columns above; a new column needs a width here
    // too.
    const int anchos[] = {260, 100, 50, 60, 110, 290, 100, 100};
    for (int c = 0; c < int(std::size(anchos)); ++c)
        grTabla->setColumnWidth(c, anchos[c]);
    ColoreaRecibos(*grTabla, qryDatos, 6, 7);
    grTabla->showFooterSum(QStringLiteral("EUROIMPORTE"));
    grTabla->showFooterSum(QStringLiteral("AEUROIMPORTE"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setMenuBar(menuBar1);
    v->addWidget(grTabla);

    pmPagos = new QMenu(this);
    pmPagos->setObjectName(QStringLiteral("pmPagos"));
    // Each menu entry calls the member function given as a pointer on this window.
    auto entrada = [this](const char *nombre, const char *texto, void (TfrmRecibosInmueble::*accion)()) {
        QAction *a = pmPagos->addAction(QString::fromUtf8(texto));
        a->setObjectName(QLatin1String(nombre));
        ui::onClick(a, [this, accion] { (this->*accion)(); });
    };
    entrada("mnDarCobro", "Dar como cobrado el recibo", &TfrmRecibosInmueble::DarCobro);
    entrada("mnDevolucion", "Devolución bancaria del recibo", &TfrmRecibosInmueble::Devolucion);
    entrada("mnAnulaCobro", "Anula el pago del recibo", &TfrmRecibosInmueble::AnulaCobro);
    pmImprimir = new QMenu(this);
    pmImprimir->setObjectName(QStringLiteral("pmImprimir"));
    // A getter is passed instead of a value, so the print entries read the current receipt when
    // chosen, not when the menu is built.
    AnadeEntradasImprimir(*pmImprimir, [this] { return ReciboActual(); }, /*matricialEnMinusculas*/ true);

    ui::onClick(btnNuevo, [this] { btnNuevoClick(); });
    ui::onClick(btnBorrar, [this] { btnBorrarClick(); });
    ui::onClick(btnPagos, [this] { pmPagos->popup(QCursor::pos()); });
    ui::onClick(btnImprimir, [this] { pmImprimir->popup(QCursor::pos()); });
    ui::onClick(btnExcel, [this] { ExportaRecibosExcel(*grTabla); });
    ui::onClick(btnHistorico, [this] { Historico(); });
    ui::onClick(btnCerrar, [this] { close(); });
    // "Anterior" and "Siguiente" stay on the toolbar and do nothing.
}

void TfrmRecibosInmueble::Abre(int codigo, const QString &nombre)
{
    codigocliente = codigo;
    NombreCliente = nombre;
    setWindowTitle(QLatin1String(kTitulo) + nombre);
    // The query is closed before rebinding so that Abre can be called again for another member.
    qryDatos.close();
    qryDatos.paramByName(QStringLiteral("CODCLIENTE")).setValue(codigo);
    qryDatos.open();
}

int TfrmRecibosInmueble::ReciboActual()
{
    // A closed or empty query gives 0, and every action treats 0 as no receipt.
    return qryDatos.isOpen() && !qryDatos.isEmpty()
               ? qryDatos.fieldByName(QStringLiteral("CODRECAUDACION")).asInteger()
               : 0;
}

void TfrmRecibosInmueble::btnNuevoClick()
{
    GeneraReciboSocio(codigocliente, NombreCliente);
    // The whole query is re-read because the new receipt adds a row.
    RefrescaQuery(qryDatos);
}

void TfrmRecibosInmueble::btnBorrarClick()
{
    // ResultadoRecibo::Nada means nothing was done, so the list is re-read only after an actual
    // deletion.
    if (const int r = ReciboActual())
        if (BorraRecibo(r) != ResultadoRecibo::Nada)
            RefrescaQuery(qryDatos);
}

void TfrmRecibosInmueble::DarCobro()
{
    const int r = ReciboActual();
    if (!r) {
        // Only the payment action explains an empty list; the other actions just return.
        MuestraMensaje(QString::fromUtf8(kSinDeuda), mtInformation, mbOK);
        return;
    }
    // Re-read also when it was refused or left: another workstation may have paid or
    // changed the receipt meanwhile.
    CobraRecibo(r, /*conCompensacion*/ false);
    RefrescaQueryCampo(qryDatos, QStringLiteral("CODRECAUDACION"));
    RefrescaVentanasDeCaja();
}

void TfrmRecibosInmueble::Devolucion()
{
    const int r = ReciboActual();
    if (!r)
        return;
    // The list row and the cash windows are refreshed only when the return was carried out.
    if (DevuelveRecibo(r, /*eliminaConHoy*/ true) != ResultadoRecibo::Nada) {
        RefrescaQueryCampo(qryDatos, QStringLiteral("CODRECAUDACION"));
        RefrescaVentanasDeCaja();
    }
}

void TfrmRecibosInmueble::AnulaCobro()
{
    // Unlike payment and return, cancelling a payment refreshes only this row, not the cash
    // windows.
    if (const int r = ReciboActual())
        if (AnulaCobroRecibo(r) != ResultadoRecibo::Nada)
            RefrescaQueryCampo(qryDatos, QStringLiteral("CODRECAUDACION"));
}

void TfrmRecibosInmueble::Historico()
{
    // Does nothing when there is no current receipt.
    if (const int r = ReciboActual())
        MuestraHistoricoRecibo(r);
}

void RecibosSocio(int codigo, const QString &apeynom)
{
    // setFreeOnClose(false) keeps closing from freeing the window, leaving its lifetime to the
    // unique_ptr, which still needs w->qryDatos after runModal returns.
    std::unique_ptr<TfrmRecibosInmueble> w(new TfrmRecibosInmueble);
    w->setFreeOnClose(false);
    w->Abre(codigo, apeynom);
    ui::runModal(*w);
    w->qryDatos.close();
}
