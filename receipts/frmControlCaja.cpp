/*
 * A maintenance window over one association's receipts that belong to a remittance. It shows the
 * list, a read-only panel with the current receipt's accounts, address, dates and payments, and a
 * status line, plus toolbar menus for payments, filters, printing and history. AbreAsociacion
 * stores the association code, and PonSql binds it each time it replaces the list's SQL, so
 * filters and resets stay within that association. Each action gets its receipt from ReciboActual,
 * works through the receipt routines and then reopens the list with Reabre. The status line
 * follows each opening, scroll and closing of the list, and AbreControlCaja reuses a window that
 * is already open.
 */
#include "receipts/frmControlCaja.h"

#include <QAction>
#include <QCursor>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/RutinasDatos.h"
#include "core/RutinasTexto.h"
#include "core/Tdm.h"
#include "core/frmBuscaComunidad.h"
#include "core/mainform.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Toolbar.h"
#include "receipts/ComandosRecibo.h"
#include "receipts/EstadoRecibo.h"
#include "receipts/RejillaRecibos.h"
#include "receipts/frmDomiRecibo.h"
#include "receipts/frmFiltro.h"
#include "receipts/frmHistoricoVolunta.h"

// Only receipts of a remittance, as an inner join would give them; written as a left join
// so the server reads the receipts first, walking IX_VOLUNTA_COMUNIDAD_EMISION in the
// list's order, whatever it guesses of the sizes (with few remittances it would read them
// first and sort ten years of receipts before showing one).
const char *const TfrmControlCaja::kSqlBase =
    "SELECT v.CODRECAUDACION, v.CODCOMUNIDAD, v.DESCOMUNIDAD, v.APEYNOM, v.NIF, v.DEPARTAMENTO, v.REFRECIBO, "
    "v.EUROIMPORTE, v.AEUROIMPORTE, v.CODCLIENTE, v.CODCUENTACOBRO, v.IBAN, v.BANCO, v.SUCURSAL, v.CUENTA1, "
    "v.CUENTA2, v.CUENTA3, v.DIRSIGLA, v.DIR, v.DIRNUM, v.DIRPISO, v.DIRLETRA, v.POBLACION, v.CODPOSTAL, "
    "v.PROVINCIA, v.FECHAEMISION, v.FECHACARGO, v.FECHABAJA, v.DEVUELTO, v.CODREMESAS, r.TEXTOREMESA, "
    "c.IBAN AS C_IBAN, c.BANCO AS C_BANCO, c.SUCURSAL AS C_SUCURSAL, c.CUENTA1 AS C_CUENTA1, "
    "c.CUENTA2 AS C_CUENTA2, c.CUENTA3 AS C_CUENTA3 "
    "FROM VOLUNTA v LEFT JOIN REMESAS r ON r.CODREMESAS = v.CODREMESAS "
    "LEFT JOIN COMUN_CUENTASCLIENTE c ON c.CODIGO = v.CODCUENTACOBRO "
    "WHERE v.CODCOMUNIDAD = :CODCOMUNIDAD AND r.CODREMESAS IS NOT NULL ORDER BY v.FECHAEMISION, v.CODRECAUDACION";

namespace {

// The payments of one receipt, ordered by their code. Set as a detail of qryDatos below, so
// :CODRECAUDACION follows the current receipt.
const char *const kPagos =
    "SELECT CODCOBROBASE, CODRECAUDACION, FECHACOBRO, EUROIMPORTE, COMPENSACION FROM COBRO_BASE "
    "WHERE CODRECAUDACION = :CODRECAUDACION ORDER BY CODCOBROBASE";
const char *const kComunidad = "SELECT CODIGO, NOMBRE FROM COMUNIDAD WHERE CODIGO = :CODIGO";
const char *const kTitulo = " RECIBOS GENERADOS EN LA ASOCIACION:";

// The edit is read-only and takes no focus, so tabbing skips it. A width of 0 leaves it
// unconstrained. It is named "ed" plus the field, as in "edDIRSIGLA".
ui::DbEdit *Muestra(ui::DataSource *ds, const char *campo, QWidget *padre, int ancho = 0)
{
    auto *ed = new ui::DbEdit(ds, QLatin1String(campo), padre);
    ed->setObjectName(QStringLiteral("ed") + QLatin1String(campo));
    ed->setReadOnly(true);
    ed->setFocusPolicy(Qt::NoFocus);
    if (ancho)
        ed->setMaximumWidth(ancho);
    return ed;
}

// Six read-only groups of an account, on one row.
QWidget *Cuenta(ui::DataSource *ds, const QString &prefijo, QWidget *padre)
{
    // An empty prefix reads the receipt's own IBAN, BANCO, ... CUENTA3; "C_" reads the collection
    // account's columns, aliased C_IBAN to C_CUENTA3 in kSqlBase.
    auto *fila = new QWidget(padre);
    auto *h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 0, 0, 0);
    for (const char *c : {"IBAN", "BANCO", "SUCURSAL", "CUENTA1", "CUENTA2", "CUENTA3"})
        h->addWidget(Muestra(ds, (prefijo + QLatin1String(c)).toLatin1().constData(), fila, 56));
    h->addStretch();
    return fila;
}

// A bold label in the given colour, used for the legend under the status line.
QLabel *Leyenda(QWidget *padre, const char *texto, const QColor &color)
{
    auto *l = new QLabel(QString::fromUtf8(texto), padre);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

TfrmControlCaja::TfrmControlCaja(QWidget *owner)
    : TwndMANTENIMIENTOSQL_NUEVO(owner), qryPagos(&dm->datos, &dm->transacion), tbComunidad(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmControlCaja"));
    setWindowTitle(QStringLiteral("Control de Recibos"));
    qryDatos.setSql(QLatin1String(kSqlBase));
    qryPagos.setSql(QLatin1String(kPagos));
    // With qryDatos as master, the payments grid follows the receipt in view as the list scrolls.
    qryPagos.setMasterSource(&qryDatos);
    // Each reopening of the list (after a payment, a return, a cancelled payment, or from
    // another window) reads the payments again: the detail alone would keep what it read,
    // or stay closed, while the receipt in view is the same.
    qryDatos.afterOpen.add([this](db::Query &) {
        qryPagos.close();
        qryPagos.open();
    });
    tbComunidad.setSql(QLatin1String(kComunidad));
    // The three fields the base search offers: name, NIF and receipt reference.
    Campos[0] = {QStringLiteral("APEYNOM"), QStringLiteral("Apellidos y nombre")};
    Campos[1] = {QStringLiteral("NIF"), QStringLiteral("Nif")};
    Campos[2] = {QStringLiteral("REFRECIBO"), QStringLiteral("Referencia del recibo")};

    // The grid of receipts.
    ui::DatasetModel *m = grTabla->datasetModel();
    m->addColumn(QStringLiteral("DESCOMUNIDAD"), QStringLiteral("Asociacion"));
    m->addColumn(QStringLiteral("APEYNOM"), QStringLiteral("Apellidos y Nombre"));
    m->addColumn(QStringLiteral("DEPARTAMENTO"), QStringLiteral("Socio"));
    m->addColumn(QStringLiteral("REFRECIBO"), QStringLiteral("Referencia"));
    m->addColumn(QStringLiteral("EUROIMPORTE"), QStringLiteral("Importe"), ui::DatasetModel::Money);
    m->addColumn(QStringLiteral("AEUROIMPORTE"), QStringLiteral("Pagado"), ui::DatasetModel::Money);
    // One -1 per grid column, six here, set only after all the columns exist; AbreControlCaja
    // overwrites the first four.
    Indices.assign(size_t(m->columnCount()), -1);
    // 4 and 5 are the model indices of Importe and Pagado, the fifth and sixth columns added
    // above.
    ColoreaRecibos(*grTabla, qryDatos, 4, 5);
    grTabla->showFooterSum(QStringLiteral("EUROIMPORTE"));
    grTabla->showFooterSum(QStringLiteral("AEUROIMPORTE"));

    // The title line, under the toolbar.
    lbTitulo = new QLabel(this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont grande = lbTitulo->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.2);
    lbTitulo->setFont(grande);
    lbTitulo->setContentsMargins(6, 4, 6, 4);
    // The title goes in at Panel1's position in caja, which puts it just above Panel1.
    caja->insertWidget(caja->indexOf(Panel1), lbTitulo);

    // The detail panel of the current receipt.
    auto *detalle = new QWidget(this);
    detalle->setObjectName(QStringLiteral("Panel2"));
    auto *rejilla = new QGridLayout(detalle);
    rejilla->setContentsMargins(6, 4, 6, 4);

    auto *domi = new QGroupBox(QStringLiteral("Cuenta de Domiciliación"), detalle);
    auto *cajaDomi = new QVBoxLayout(domi);
    cajaDomi->addWidget(Cuenta(&dsDatos, QString(), domi));
    bCambiaDomiciliacion = new QPushButton(QStringLiteral("Cambiar domiciliación"), domi);
    bCambiaDomiciliacion->setObjectName(QStringLiteral("bCambiaDomiciliacion"));
    cajaDomi->addWidget(bCambiaDomiciliacion, 0, Qt::AlignLeft);
    auto *cobro = new QGroupBox(QStringLiteral("Cuenta de Cobro"), detalle);
    (new QVBoxLayout(cobro))->addWidget(Cuenta(&dsDatos, QStringLiteral("C_"), cobro));
    auto *pagos = new QGroupBox(QStringLiteral("Pagos del recibo"), detalle);
    auto *modeloPagos = new ui::DatasetModel(&dsPagos);
    modeloPagos->addColumn(QStringLiteral("FECHACOBRO"), QStringLiteral("Fecha Pago"), ui::DatasetModel::Date);
    modeloPagos->addColumn(QStringLiteral("EUROIMPORTE"), QStringLiteral("Importe"), ui::DatasetModel::Money);
    // The payments grid is read-only and at most 120 px high, so the detail panel stays compact.
    grPagos = new ui::DbGrid(modeloPagos, pagos);
    grPagos->setObjectName(QStringLiteral("grPagos"));
    grPagos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grPagos->setColumnWidth(0, 110);
    grPagos->horizontalHeader()->setStretchLastSection(true);
    grPagos->setMaximumHeight(120);
    (new QVBoxLayout(pagos))->addWidget(grPagos);
    auto *izquierda = new QVBoxLayout;
    izquierda->addWidget(domi);
    izquierda->addWidget(cobro);
    rejilla->addLayout(izquierda, 0, 0);
    rejilla->addWidget(pagos, 0, 1);

    auto *direccion = new QGroupBox(QStringLiteral("Dirección"), detalle);
    auto *formDir = new QFormLayout(direccion);
    auto *filaVia = new QHBoxLayout;
    filaVia->addWidget(Muestra(&dsDatos, "DIRSIGLA", direccion, 40));
    filaVia->addWidget(new QLabel(QStringLiteral("Nombre de la vía"), direccion));
    filaVia->addWidget(Muestra(&dsDatos, "DIR", direccion), 1);
    formDir->addRow(QStringLiteral("Sigla"), filaVia);
    auto *filaNum = new QHBoxLayout;
    filaNum->addWidget(Muestra(&dsDatos, "DIRNUM", direccion, 70));
    filaNum->addWidget(new QLabel(QStringLiteral("Piso"), direccion));
    filaNum->addWidget(Muestra(&dsDatos, "DIRPISO", direccion, 50));
    filaNum->addWidget(new QLabel(QStringLiteral("Letra"), direccion));
    filaNum->addWidget(Muestra(&dsDatos, "DIRLETRA", direccion, 50));
    filaNum->addStretch();
    formDir->addRow(QStringLiteral("Número"), filaNum);
    auto *filaMun = new QHBoxLayout;
    filaMun->addWidget(Muestra(&dsDatos, "POBLACION", direccion), 1);
    filaMun->addWidget(new QLabel(QStringLiteral("C.P."), direccion));
    filaMun->addWidget(Muestra(&dsDatos, "CODPOSTAL", direccion, 70));
    formDir->addRow(QStringLiteral("Municipio"), filaMun);
    formDir->addRow(QStringLiteral("Provincia"), Muestra(&dsDatos, "PROVINCIA", direccion));
    rejilla->addWidget(direccion, 0, 2);

    auto *datos = new QGroupBox(QStringLiteral("Recibo"), detalle);
    auto *formDatos = new QFormLayout(datos);
    auto *filaFechas = new QHBoxLayout;
    filaFechas->addWidget(Muestra(&dsDatos, "FECHAEMISION", datos, 100));
    filaFechas->addWidget(new QLabel(QStringLiteral("Fecha de Cargo"), datos));
    filaFechas->addWidget(Muestra(&dsDatos, "FECHACARGO", datos, 100));
    filaFechas->addStretch();
    formDatos->addRow(QStringLiteral("Fecha de Emisión"), filaFechas);
    formDatos->addRow(QStringLiteral("Remesa a la que pertenece"), Muestra(&dsDatos, "TEXTOREMESA", datos));
    auto *filaBaja = new QHBoxLayout;
    filaBaja->addWidget(Muestra(&dsDatos, "FECHABAJA", datos, 100));
    filaBaja->addWidget(new QLabel(QStringLiteral("Numero de socio"), datos));
    filaBaja->addWidget(Muestra(&dsDatos, "DEPARTAMENTO", datos, 100));
    filaBaja->addStretch();
    formDatos->addRow(QStringLiteral("Fecha Baja"), filaBaja);
    // The receipt group spans columns 0 and 1 of the second row, leaving column 2 for the status
    // line and the legend.
    rejilla->addWidget(datos, 1, 0, 1, 2);

    auto *pie = new QVBoxLayout;
    lbEstado = new QLabel(detalle);
    lbEstado->setObjectName(QStringLiteral("lbEstado"));
    lbEstado->setFont(grande);
    pie->addWidget(lbEstado);
    auto *leyenda = new QHBoxLayout;
    leyenda->addWidget(Leyenda(detalle, "Pagado", QColor(0, 0, 0)));
    leyenda->addWidget(Leyenda(detalle, "Pendiente", QColor(255, 0, 0)));
    leyenda->addWidget(Leyenda(detalle, "Devuelto", QColor(128, 128, 255)));
    leyenda->addWidget(Leyenda(detalle, "Reclamado Judicialmente", QColor(0, 128, 0)));
    leyenda->addStretch();
    pie->addLayout(leyenda);
    rejilla->addLayout(pie, 1, 2);
    // Column stretches of 3, 2 and 4 give the address column the most width.
    rejilla->setColumnStretch(0, 3);
    rejilla->setColumnStretch(1, 2);
    rejilla->setColumnStretch(2, 4);
    caja->addWidget(detalle);

    // The toolbar: its own order, three menus at the mouse position.
    dxBarLargeButton5->setText(QStringLiteral("Cambiar asociacion"));
    dxBarLargeButton5->setToolTip(QStringLiteral("Cambiar asociacion"));
    btnHistorico = menu->addItem(QStringLiteral("btnHistorico"), QStringLiteral("Histórico"),
                                 QStringLiteral("Histórico de movimientos del recibo"));
    btnExcel->setToolTip(QStringLiteral("Exportar la lista a Excel"));
    // The bar is cleared and rebuilt in the listed order; the new btnHistorico goes between the
    // Excel button and dxBarLargeButton3.
    menuBar1->clear();
    menu->place(menuBar1, {btnBorrar, banterior, bsiguiente, btnBuscar, dxBarLargeButton5, btnPagos, btnFiltrar,
                           btnImprimir, btnExcel, btnHistorico, dxBarLargeButton3});

    pmPagos = new QMenu(this);
    pmPagos->setObjectName(QStringLiteral("pmPagos"));
    // Adds a named menu entry and binds it to its action.
    auto entrada = [](QMenu *menu, const char *nombre, const char *texto, std::function<void()> accion) {
        QAction *a = menu->addAction(QString::fromUtf8(texto));
        a->setObjectName(QLatin1String(nombre));
        ui::onClick(a, std::move(accion));
        return a;
    };
    entrada(pmPagos, "mnDarCobro", "Dar como cobrado el recibo", [this] { DarCobro(); });
    entrada(pmPagos, "mnDevolucion", "Devolución bancaria del recibo", [this] { Devolucion(); });
    entrada(pmPagos, "mnAnulaCobro", "Anula el cobro del recibo", [this] { AnulaCobro(); });
    pmFiltrar = new QMenu(this);
    pmFiltrar->setObjectName(QStringLiteral("pmFiltrar"));
    entrada(pmFiltrar, "mnActivaFiltro", "Activar filtro de busqueda", [this] { ActivaFiltro(); });
    entrada(pmFiltrar, "mnDesactivaFiltro", "Desactivar el filtro", [this] { DesactivaFiltro(); });
    pmImprimir = new QMenu(this);
    pmImprimir->setObjectName(QStringLiteral("pmImprimir"));
    // The print entries receive a function rather than a code, so they can ask for the receipt
    // that is current when they are used.
    AnadeEntradasImprimir(*pmImprimir, [this] { return ReciboActual(); });

    ui::onClick(btnBorrar, [this] { btnBorrarClick(); });
    ui::onClick(btnPagos, [this] { pmPagos->popup(QCursor::pos()); });
    ui::onClick(btnFiltrar, [this] { pmFiltrar->popup(QCursor::pos()); });
    ui::onClick(btnImprimir, [this] { pmImprimir->popup(QCursor::pos()); });
    ui::onClick(btnHistorico, [this] { Historico(); });
    ui::onClick(btnExcel, [this] { ExportaRecibosExcel(*grTabla); });
    EnlazaReapertura(dxBarLargeButton5, [this] { CambiarAsociacion(); });
    ui::onClick(bCambiaDomiciliacion, [this] { CambiaDomiciliacion(); });

    // The status line is refreshed after each opening and each scroll, and cleared when the list
    // closes.
    qryDatos.afterOpen.add([this](db::Query &) { MuestraEstado(); });
    qryDatos.afterScroll.add([this](db::Query &) { MuestraEstado(); });
    qryDatos.afterClose.add([this](db::Query &) { lbEstado->clear(); });
}

int TfrmControlCaja::ReciboActual()
{
    // Gives 0 when the list is closed or empty; every action below treats 0 as "no receipt" and
    // does nothing.
    return qryDatos.isOpen() && !qryDatos.isEmpty() ? qryDatos.fieldByName(QStringLiteral("CODRECAUDACION")).asInteger()
                                                    : 0;
}

void TfrmControlCaja::MuestraEstado()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty()) {
        lbEstado->clear();
        return;
    }
    const db::Field &baja = qryDatos.fieldByName(QStringLiteral("FECHABAJA"));
    // A null FECHABAJA is passed as an invalid QDate.
    lbEstado->setText(LineaEstadoRecibo(qryDatos.fieldByName(QStringLiteral("EUROIMPORTE")).asDouble(),
                                        qryDatos.fieldByName(QStringLiteral("AEUROIMPORTE")).asDouble(),
                                        baja.isNull() ? QDate() : baja.asDate()));
}

void TfrmControlCaja::PonSql(const QString &sql)
{
    // The list is closed before its SQL changes, and the parameter is bound after setSql because
    // the new text carries :CODCOMUNIDAD: a cCodcomunidad of "12" binds 12.
    qryDatos.close();
    qryDatos.setSql(sql);
    qryDatos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(cCodcomunidad.toInt());
    const PartesSql p = SeparaOrden(sql);  // the search works on the list as it now is
    CadenaSql = p.CadenaSql;
    CadenaOrden = p.CadenaOrden;
    qryDatos.open();
}

void TfrmControlCaja::AbreAsociacion(int codigo)
{
    // The code is kept as text; PonSql converts it back on each rebinding.
    cCodcomunidad = QString::number(codigo);
    tbComunidad.close();
    tbComunidad.paramByName(QStringLiteral("CODIGO")).setValue(codigo);
    tbComunidad.open();
    // Opening an association always starts from kSqlBase, so any active filter is dropped.
    PonSql(QLatin1String(kSqlBase));
    // When no association has that code, the name is empty and the title ends at the colon.
    const QString nombre = tbComunidad.isEmpty() ? QString() : tbComunidad.fieldByName(QStringLiteral("NOMBRE")).asString().trimmed();
    lbTitulo->setText(QLatin1String(kTitulo) + nombre);
}

void TfrmControlCaja::Reabre()
{
    RefrescaQueryCampo(qryDatos, QStringLiteral("CODRECAUDACION"));
}

void TfrmControlCaja::btnBorrarClick()
{
    // The list is reopened only when BorraRecibo reports something other than Nada; the same rule
    // applies to returns and cancelled payments below.
    if (const int r = ReciboActual())
        if (BorraRecibo(r) != ResultadoRecibo::Nada)
            Reabre();
}

void TfrmControlCaja::DarCobro()
{
    const int r = ReciboActual();
    if (!r)
        return;
    // Reabre is also handed to CobraRecibo as its callback.
    CobraRecibo(r, true, [this] { Reabre(); });
    // Also when it was refused or left: another workstation may have paid or changed the
    // receipt meanwhile, and the list and its payments show it as the database has it now.
    Reabre();
    // The payments are read again directly, after the list.
    qryPagos.close();
    qryPagos.open();
}

void TfrmControlCaja::Devolucion()
{
    if (const int r = ReciboActual())
        if (DevuelveRecibo(r, false) != ResultadoRecibo::Nada)
            Reabre();
}

void TfrmControlCaja::AnulaCobro()
{
    if (const int r = ReciboActual())
        if (AnulaCobroRecibo(r) != ResultadoRecibo::Nada)
            Reabre();
}

void TfrmControlCaja::ActivaFiltro()
{
    QString condicion;
    PideFiltroRecibos(cCodcomunidad, condicion);
    // The condition is inserted before kSqlBase's ORDER BY, so the association and remittance
    // tests still apply and the order is kept.
    PonSql(InsertaAntesOrder(QLatin1String(kSqlBase), condicion));
}

// Returns to the unfiltered list of the same association.
void TfrmControlCaja::DesactivaFiltro() { PonSql(QLatin1String(kSqlBase)); }

void TfrmControlCaja::CambiarAsociacion()
{
    // An empty result from PideAsociacion leaves the window on its current association.
    if (const std::optional<int> asociacion = PideAsociacion())
        AbreAsociacion(*asociacion);
}

void TfrmControlCaja::CambiaDomiciliacion()
{
    // The result of CambiaDomiciliacionRecibo is not checked; the list is reopened whenever there
    // was a receipt.
    if (const int r = ReciboActual()) {
        CambiaDomiciliacionRecibo(r);
        Reabre();
    }
}

void TfrmControlCaja::Historico()
{
    if (const int r = ReciboActual())
        MuestraHistoricoRecibo(r);
}

void AbreControlCaja()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    BuscaComunidad(campo, acepta);
    if (!acepta)
        return;
    // The window is found by the object name its constructor sets, so this entry point keeps a
    // single one; a new window is added as a child.
    auto *w = qobject_cast<TfrmControlCaja *>(DameFormularioAbierto(QStringLiteral("frmControlCaja")));
    if (!w) {
        w = new TfrmControlCaja;
        AgregaHijo(w);
    }
    w->FormTipo = ftMantenimiento;
    // Grid columns 2, 1, 0 and 4 are Socio, Apellidos y Nombre, Asociacion and Importe. The loop
    // also stops at the vector's size, which is six after construction.
    const int columnas[] = {2, 1, 0, 4};
    for (size_t i = 0; i < 4 && i < w->Indices.size(); ++i)
        w->Indices[i] = columnas[i];
    // The association is opened on every call, on a reused window as well, and then the window is
    // shown without blocking.
    w->AbreAsociacion(campo.toInt());
    w->show();
}
