/*
 * Shows the year closings of one association. qryDatos lists them, tbComunidad holds the
 * association, and qryDetalle holds the figures of the current closing; each opening or closing of
 * qryDetalle redraws those figures. Two stacked panels show them, new or old format chosen by
 * NUEVO_FORMATO, and each figure widget carries its field name in its object name, read back on
 * every redraw. A reports menu opens named query sets whose datasets stay registered for the
 * layouts while the window lives. Adding or deleting a closing reloads the list; the functions at
 * the end open the window and refresh or close two other windows by name.
 */
#include "accounting/frmLiquidaciones.h"

#include <QAction>
#include <QChartView>
#include <QCursor>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPieSeries>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "accounting/ConsultasLiquidacion.h"
#include "accounting/GraficosLiquidacion.h"
#include "accounting/Liquidaciones.h"
#include "accounting/frmAltaLiquidacion.h"
#include "accounting/frmEliminaLiquidacion.h"
#include "core/Tdm.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmImprimir.h"
#include "core/frmMensajes.h"
#include "core/frmProgreso.h"
#include "core/mainform.h"
#include "platform/db/Currency.h"
#include "platform/db/StoredProc.h"
#include "platform/report/Report.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Interaction.h"

// --------------------------------------------------------------- TfrmLiquidaciones

struct TfrmLiquidaciones::Conjunto {
    // Each named set owns a query on the shared database and transaction and a report dataset over
    // it. The name is both the registration name and the key Consulta looks up.
    explicit Conjunto(const QString &n) : nombre(n), consulta(&dm->datos, &dm->transacion) {}
    QString nombre;
    db::Query consulta;
    report::QueryDataset dataset{&consulta};
};

TfrmLiquidaciones::TfrmLiquidaciones(QWidget *owner)
    : TwndMANTENIMIENTOSQL_NUEVO(owner),
      tbComunidad(&dm->datos, &dm->transacion),
      qryDetalle(&dm->datos, &dm->transacion),
      fsDatos_(&qryDatos),
      fsDetalle_(&qryDetalle),
      fsDetalleX_(&qryDetalle)
{
    setObjectName(QStringLiteral("frmLiquidaciones"));
    setWindowTitle(QStringLiteral("Cierre de Ejercicio, Balances"));
    PreparaConsultasLiquidacion(qryDatos, tbComunidad, qryDetalle);

    // The toolbar: no modify command, no search.
    menuBar1->removeAction(btnModi);
    menuBar1->removeAction(btnBuscar);
    btnModi->setEnabled(false);
    btnBuscar->setEnabled(false);
    pmbuscar->hide();
    // The fifth large button is relabelled to change the association; it is wired to
    // dxBarLargeButton5Click further down.
    dxBarLargeButton5->setText(QStringLiteral("Cambiar asociacion"));
    dxBarLargeButton5->setToolTip(QStringLiteral("Cambiar asociacion"));
    dxBarLargeButton5->setIconText(QStringLiteral("Cambiar asociacion"));

    auto *m = grTabla->datasetModel();
    m->addColumn(QStringLiteral("NOMBRE"), QStringLiteral("Asociacion"));
    m->addColumn(QStringLiteral("FECHAINICIO"), QStringLiteral("Fecha de Inicio"), ui::DatasetModel::Date);
    m->addColumn(QStringLiteral("FECHAFIN"), QStringLiteral("Fecha Final"), ui::DatasetModel::Date);
    FCreate();
    auto *mAntiguo = new ui::DatasetModel(&dsDatos, this);
    mAntiguo->addColumn(QStringLiteral("NOMBRE"), QStringLiteral("Nombre de la asociacion"));
    mAntiguo->addColumn(QStringLiteral("FECHAINICIO"), QStringLiteral("Fecha de Inicio"), ui::DatasetModel::Date);
    mAntiguo->addColumn(QStringLiteral("FECHAFIN"), QStringLiteral("Fecha Fin"), ui::DatasetModel::Date);
    grAntiguo = new ui::DbGrid(mAntiguo);
    grAntiguo->setObjectName(QStringLiteral("grAntiguo"));
    grAntiguo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grAntiguo->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Shows the number of closings; its text is set each time qryDatos opens.
    auto *cuenta = new QLabel(Panel1);
    cuenta->setObjectName(QStringLiteral("lbNumero"));
    Panel1->layout()->addWidget(cuenta);

    // New-format panel: the list, the pie chart and the two pages of figures.
    caja->removeWidget(Panel1);
    pcFormatos = new QStackedWidget(this);
    pcFormatos->setObjectName(QStringLiteral("pcFormatos"));
    caja->addWidget(pcFormatos, 1);
    panNuevo = new QWidget(pcFormatos);
    panNuevo->setObjectName(QStringLiteral("panNuevo"));
    auto *filaNuevo = new QHBoxLayout(panNuevo);
    // Panel1 moves from the window's layout into the new-format panel, so the main list appears
    // only on that page. The old format has its own grid on the same dsDatos.
    Panel1->setParent(panNuevo);
    Panel1->setMinimumWidth(420);
    filaNuevo->addWidget(Panel1, 2);
    auto *derecha = new QVBoxLayout;
    chEstadistica = GraficoLiquidacion(panNuevo, "chEstadistica", QString::fromUtf8("Estadística"));
    serieEstadistica = new QPieSeries;
    chEstadistica->chart()->addSeries(serieEstadistica);
    chEstadistica->chart()->legend()->setAlignment(Qt::AlignRight);
    chEstadistica->setMinimumHeight(260);
    derecha->addWidget(chEstadistica, 1);
    pcDatos = new QTabWidget(panNuevo);
    pcDatos->setObjectName(QStringLiteral("pcDatos"));
    // Builds one page of dotted lines. Each line's object name is lin, the field and the page
    // index, which is 0 for the first page and 1 for the second because the tab is added after its
    // lines. A field F on the second page becomes linF1, and MuestraLiquidacion turns that back
    // into F.
    auto pagina = [this](const char *titulo, std::span<const CifraLiquidacion> cifras) {
        auto *p = new QWidget(pcDatos);
        auto *v = new QVBoxLayout(p);
        for (const CifraLiquidacion &c : cifras) {
            auto *l = new TLineaPuntos(QString::fromUtf8(c.titulo), p);
            l->setObjectName(QStringLiteral("lin") + QLatin1String(c.campo) + QString::number(pcDatos->count()));
            Lineas.push_back(l);
            v->addWidget(l);
        }
        v->addStretch();
        pcDatos->addTab(p, QString::fromUtf8(titulo));
    };
    pagina("Datos económicos del ejercicio", DatosEconomicosLiquidacion());
    pagina("JUSTIFICACION DEL SALDO", JustificacionLiquidacion());
    derecha->addWidget(pcDatos);
    filaNuevo->addLayout(derecha, 3);
    pcFormatos->addWidget(panNuevo);

    // Old-format panel: its list, the four groups of totals and the three bar charts.
    panAntiguo = new QWidget(pcFormatos);
    panAntiguo->setObjectName(QStringLiteral("panAntiguo"));
    auto *filaAntiguo = new QHBoxLayout(panAntiguo);
    grAntiguo->setParent(panAntiguo);
    grAntiguo->setMinimumWidth(460);
    filaAntiguo->addWidget(grAntiguo, 1);
    auto *columna = new QVBoxLayout;
    auto *grupos = new QGridLayout;
    int g = 0;
    // The first three groups go side by side in row 0; the fourth spans the three columns of row
    // 1.
    for (const GrupoLiquidacion &grupo : GruposAntiguosLiquidacion()) {
        auto *caja2 = new QGroupBox(QString::fromUtf8(grupo.titulo), panAntiguo);
        auto *f = new QFormLayout(caja2);
        for (const CifraLiquidacion &c : grupo.cifras) {
            auto *l = new QLabel(caja2);
            // The label's object name, lb followed by the field, is how MuestraLiquidacion finds
            // the value to show.
            l->setObjectName(QStringLiteral("lb") + QLatin1String(c.campo));
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Antiguos.push_back(l);
            f->addRow(QString::fromUtf8(c.titulo), l);
        }
        if (g == 3)
            grupos->addWidget(caja2, 1, 0, 1, 3);
        else
            grupos->addWidget(caja2, 0, g);
        ++g;
    }
    columna->addLayout(grupos);
    auto *graficos = new QHBoxLayout;
    chRecibos = GraficoLiquidacion(panAntiguo, "chRecibos", QStringLiteral("Recibos cobrados y pendientes"));
    chIngresos = GraficoLiquidacion(panAntiguo, "chIngresos", QStringLiteral("Ingresos extras cobrados y pendientes"));
    chPagos = GraficoLiquidacion(panAntiguo, "chPagos", QStringLiteral("Pagos realizados y pendientes"));
    for (QChartView *v : {chRecibos, chIngresos, chPagos}) {
        v->setMinimumHeight(300);
        graficos->addWidget(v);
    }
    columna->addLayout(graficos, 1);
    filaAntiguo->addLayout(columna, 2);
    pcFormatos->addWidget(panAntiguo);

    // The reports.
    pmInformes = new QMenu(this);
    pmInformes->setObjectName(QStringLiteral("pmInformes"));
    QMenu *pendientes = nullptr;
    for (const InformeLiquidacion &e : InformesLiquidacion()) {
        const QString entrada = QString::fromUtf8(e.entrada);
        QMenu *destino = pmInformes;
        // Both pending-receipt entries go into one submenu, created with the first of them; every
        // other entry goes straight into the menu.
        if (entrada == QLatin1String(kEntradaPendientesDetallado) || entrada == QLatin1String(kEntradaPendientesResumido)) {
            if (!pendientes)
                pendientes = pmInformes->addMenu(QString::fromUtf8("Recibos pendientes de cobro ( solo de esta liquidación )"));
            destino = pendientes;
        }
        QAction *a = destino->addAction(entrada);
        // Each action carries its entry text, which Informe uses to find the layout.
        connect(a, &QAction::triggered, this, [this, entrada] { ui::guarded([&] { Informe(entrada); }); });
    }

    // One closed query per named set, in ConjuntosLiquidacion's order. The first is later handed
    // to the layouts as fsEmpresa.
    for (const ConjuntoLiquidacion &d : ConjuntosLiquidacion()) {
        auto *c = new Conjunto(QLatin1String(d.nombre));
        c->consulta.setSql(QLatin1String(d.sql));
        conjuntos_.emplace_back(c);
    }
    // Registers the list, the detail twice under two names, and every set, so layouts find them by
    // name. The handles are kept in registros_ and released in the destructor.
    registros_.push_back(report::registerDataset(QStringLiteral("fsdatos"), &fsDatos_));
    registros_.push_back(report::registerDataset(QStringLiteral("fsLiquidacion_Detalle"), &fsDetalle_));
    registros_.push_back(report::registerDataset(QStringLiteral("fsLiquidacion_detallex"), &fsDetalleX_));
    for (auto &c : conjuntos_)
        registros_.push_back(report::registerDataset(c->nombre, &c->dataset));

    qryDatos.afterOpen.add([this, cuenta](db::Query &q) {
        cuenta->setText(QStringLiteral("Cierres: %1").arg(q.recordCount()));
    });
    // Opening or closing the detail redraws both panels; that is how the figures follow the
    // current closing.
    qryDetalle.afterOpen.add([this](db::Query &) { MuestraLiquidacion(); });
    qryDetalle.afterClose.add([this](db::Query &) { MuestraLiquidacion(); });

    ui::onClick(binsert, [this] { binsertClick(); });
    ui::onClick(btnBorrar, [this] { btnBorrarClick(); });
    EnlazaReapertura(dxBarLargeButton5, [this] { dxBarLargeButton5Click(); });
    ui::onClick(btnImprimir, [this] { btnImprimirClick(); });
    // Draws the empty state before any data is open.
    MuestraLiquidacion();
}

TfrmLiquidaciones::~TfrmLiquidaciones()
{
    // Releases the registrations in the destructor's body, before any member dataset they point to
    // is destroyed.
    registros_.clear();
}

// 0 stands for no current closing: the list is closed or empty.
int TfrmLiquidaciones::Liquidacion()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return 0;
    return qryDatos.fieldByName(QStringLiteral("CODIGO")).asInteger();
}

bool TfrmLiquidaciones::NuevoFormato()
{
    // With no closing the new-format panel is shown; otherwise NUEVO_FORMATO equal to S picks it.
    return Liquidacion() == 0 || qryDatos.fieldByName(QStringLiteral("NUEVO_FORMATO")).asString() == QLatin1String("S");
}

void TfrmLiquidaciones::MuestraLiquidacion()
{
    const bool nuevo = NuevoFormato();
    pcFormatos->setCurrentWidget(nuevo ? panNuevo : panAntiguo);
    // Without detail rows every figure is blank and the charts get zeros, since an invalid
    // QVariant converts to 0.
    const bool hay = qryDetalle.isOpen() && !qryDetalle.isEmpty();
    auto valor = [&](const QString &campo) { return hay ? qryDetalle.fieldByName(campo).value() : QVariant(); };
    for (TLineaPuntos *l : Lineas) {
        // Drops the three-letter prefix and the single page digit to get the field name.
        const QString campo = l->objectName().mid(3).chopped(1);
        l->setImporte(hay ? ImporteLiquidacion(valor(campo)) : QString());
    }
    for (QLabel *l : Antiguos) {
        const QString campo = l->objectName().mid(2);
        l->setText(hay ? ImporteLiquidacion(valor(campo)) : QString());
    }
    DibujaEstadistica();
    // Chart values are the amounts rounded to cents, as doubles.
    auto d = [&](const char *campo) { return db::toCurrency(valor(QLatin1String(campo)).toDouble()).roundedToCents().toDouble(); };
    DibujaBarras(chRecibos, QStringLiteral("Cobrados"), d("RECIBOS_COBRADO"), QStringLiteral("Pendientes"),
                 d("RECIBOS_PENDIENTE"));
    DibujaBarras(chIngresos, QStringLiteral("Cobrados"), d("INGRESOS_COBRADOS"), QStringLiteral("Pendientes"),
                 d("INGRESOS_PENDIENTE"));
    DibujaBarras(chPagos, QStringLiteral("Realizados"), d("PAGOS_PAGADOS"), QStringLiteral("Pendientes"),
                 d("PAGOS_PENDIENTES"));
}

void TfrmLiquidaciones::DibujaEstadistica()
{
    DibujaEstadisticaLiquidacion(serieEstadistica, qryDetalle);
}

namespace {

// The caption names the association by its name, also after a reload: its code tells the
// clerk nothing.
QString TituloCierre(db::Query &comunidad)
{
    return QStringLiteral("Cierre de Ejercicio, Balances ")
           + (comunidad.isEmpty() ? QString() : comunidad.fieldByName(QStringLiteral("NOMBRE")).asString());
}

}  // namespace

void TfrmLiquidaciones::AbreComunidad(int codComunidad)
{
    // Stores the code, which RecargaLiquidaciones and EsUltimaLiquidacion reuse, then reloads
    // association, caption and list in that order.
    CodComunidad = codComunidad;
    tbComunidad.close();
    tbComunidad.paramByName(QStringLiteral("CODIGO")).setValue(codComunidad);
    tbComunidad.open();
    setWindowTitle(TituloCierre(tbComunidad));
    qryDatos.close();
    qryDatos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    qryDatos.open();
    AbreDetalle();
}

// Closes the list, the association and every named set, then reopens association and list with the
// stored code so that a new or deleted closing shows. The sets are reopened only when a report
// asks for them.
void TfrmLiquidaciones::RecargaLiquidaciones()
{
    qryDatos.close();
    tbComunidad.close();
    for (auto &c : conjuntos_)
        c->consulta.close();
    tbComunidad.open();
    setWindowTitle(TituloCierre(tbComunidad));
    qryDatos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(CodComunidad);
    qryDatos.open();
    AbreDetalle();
}

// The figures follow the current closing once open; a closed list closes them.
void TfrmLiquidaciones::AbreDetalle()
{
    // Called after each list open; it does nothing when the detail is already open.
    if (!qryDetalle.isOpen())
        qryDetalle.open();
}

bool TfrmLiquidaciones::EsUltimaLiquidacion()
{
    // Passes the association and the start date of the current closing to the free function of the
    // same name.
    return ::EsUltimaLiquidacion(CodComunidad, qryDatos.fieldByName(QStringLiteral("FECHAINICIO")).asDate());
}

void TfrmLiquidaciones::RellenaCobrados(int codLiquidacion)
{
    ::RellenaCobrados(codLiquidacion);
}

void TfrmLiquidaciones::RellenaPendientes(int codLiquidacion)
{
    ::RellenaPendientes(codLiquidacion);
}

void TfrmLiquidaciones::BorraRecibosPendientes(int codLiquidacion)
{
    ::BorraRecibosPendientes(codLiquidacion);
}

bool TfrmLiquidaciones::HayFacturasPendientes()
{
    return ::HayFacturasPendientes(Liquidacion());
}

void TfrmLiquidaciones::binsertClick()
{
    // Reads the fiscal year's start and end from the association row.
    tbComunidad.first();
    const QDate inicio = tbComunidad.fieldByName(QStringLiteral("FECHA_INICIO_EJERCICIO")).asDate();
    const QDate fin = tbComunidad.fieldByName(QStringLiteral("FECHA_FIN_EJERCICIO")).asDate();
    // The closing, its lists and the removal of the copies it does not keep are one
    // committed step; the window then shows the closing it made, whatever another
    // workstation made meanwhile.
    int codigo = 0;
    // codigo receives the new closing's code. When it stays 0, the reloaded list is left where it
    // opens.
    AltaLiquidacion(CodComunidad, inicio, fin, &codigo);
    RecargaLiquidaciones();
    if (codigo > 0)
        qryDatos.locate(QStringLiteral("CODIGO"), codigo);
}

void TfrmLiquidaciones::btnBorrarClick()
{
    // Only the last closing of the association can be deleted, and only after confirmation. A
    // progress window stays up while EliminarLiquidacion runs and the list reloads.
    if (Liquidacion() == 0)
        return;
    if (!EsUltimaLiquidacion()) {
        MuestraMensaje(QString::fromUtf8("Esta liquidación no se puede eliminar porque hay liquidaciones posteriores, "
                                         "debe eliminar las liquidaciones en orden inverso a su creación"),
                       mtError, mbOK);
        return;
    }
    if (MuestraMensaje(QString::fromUtf8("Está seguro de eliminar el registro actual?"), mtConfirmation, mbYesNo)
        != mrYes)
        return;
    TfrmProgreso espera;
    espera.PonTexto(QString::fromUtf8("Eliminando liquidación, espere un momento ..."));
    espera.Muestra();
    EliminarLiquidacion(Liquidacion());
    TfrmProgreso::Refresca();
    RecargaLiquidaciones();
}

void TfrmLiquidaciones::dxBarLargeButton5Click()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    // A cancelled search keeps the current association.
    BuscaComunidad(campo, acepta);
    if (acepta)
        AbreComunidad(campo.toInt());
}

void TfrmLiquidaciones::btnImprimirClick()
{
    pmInformes->popup(QCursor::pos());
}

// Looks up a named set; an unknown name throws std::logic_error carrying that name.
db::Query &TfrmLiquidaciones::Consulta(const char *dataset)
{
    for (auto &c : conjuntos_)
        if (c->nombre == QLatin1String(dataset))
            return c->consulta;
    throw std::logic_error(dataset);
}

// Closes each set and reopens it with whichever of CODIGO, CODCOMUNIDAD, INICIO and FIN1 it
// declares. FIN1 is the day after the closing's end, so a closing ending on day D includes all of
// D.
void TfrmLiquidaciones::AbreDatosInforme()
{
    const QDate inicio = qryDatos.fieldByName(QStringLiteral("FECHAINICIO")).asDate();
    const QDate fin = qryDatos.fieldByName(QStringLiteral("FECHAFIN")).asDate();
    for (auto &c : conjuntos_) {
        db::Query &q = c->consulta;
        q.close();
        if (c->nombre == QLatin1String("fsVolunta"))
            continue;  // open only while a list is being filled
        const std::pair<const char *, QVariant> valores[] = {
            {"CODIGO", Liquidacion()}, {"CODCOMUNIDAD", CodComunidad}, {"INICIO", inicio}, {"FIN1", fin.addDays(1)}};
        for (const auto &[nombre, v] : valores)
            if (db::Param *p = q.params().find(QLatin1String(nombre)))
                p->setValue(v);
        q.open();
    }
}

void TfrmLiquidaciones::ImprimeLayout(const QString &nombre)
{
    TfrmImprimir imp;
    // The print window has closed datasets of its own under these names: the layouts read ours.
    imp.Report->setDataset(QStringLiteral("fsEmpresa"), &conjuntos_.front()->dataset);
    imp.CargaInforme(nombre);
    imp.Report->showPreview();
}

// Rebuilds a closing's list when a report finds it empty; once both lists hold what they
// should, the copies of receipts not fully paid go.
void TfrmLiquidaciones::RellenaSiVacia(bool cobrados)
{
    // Nothing is done for a list that has rows. Otherwise the debtors are filled first, then the
    // collected or pending list; the copies are removed only when ListasCompletas reports both
    // lists done, and the list is reopened to show the new rows.
    const int codigo = Liquidacion();
    db::Query &lista = Consulta(cobrados ? "fsLiquidacion_Cobrados" : "fsLiquidacion_Pendientes");
    if (!lista.isEmpty())
        return;
    RellenaDeudores(codigo);
    if (cobrados)
        RellenaCobrados(codigo);
    else
        RellenaPendientes(codigo);
    if (ListasCompletas(codigo))
        BorraRecibosPendientes(codigo);
    lista.close();
    lista.open();
}

// With no closing or an unknown entry nothing happens. The layout is the entry's new or old name,
// depending on the closing's format.
void TfrmLiquidaciones::Informe(const QString &entrada)
{
    if (Liquidacion() == 0)
        return;
    const InformeLiquidacion *e = BuscaInformeLiquidacion(entrada);
    if (!e)
        return;
    const bool nuevo = NuevoFormato();
    const QString layout = QString::fromUtf8(nuevo ? e->nuevo : e->antiguo);
    // Unpaid invoices exist only for new-format closings. SP_PAGADOCIERRE runs for the association
    // and closing before the sets open, and an empty result shows a message instead of the
    // preview.
    if (entrada == QLatin1String(kEntradaFacturasPendientes)) {
        if (!nuevo) {
            MuestraMensaje(QStringLiteral("Listado no disponible en este cierre de ejercicio"), mtInformation, mbOK);
            return;
        }
        db::StoredProc sp(&dm->datos, &dm->transacion);
        sp.setStoredProcName(QStringLiteral("SP_PAGADOCIERRE"));
        sp.prepare();
        sp.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(CodComunidad);
        sp.paramByName(QStringLiteral("CODLIQUIDACION")).setValue(Liquidacion());
        sp.execProc();
        AbreDatosInforme();
        if (!HayFacturasPendientes()) {
            MuestraMensaje(QStringLiteral("No existen facturas pendientes de pagar"), mtInformation, mbOK);
            return;
        }
    } else {
        // The pending set's statement is replaced with the detailed or summarised one before
        // AbreDatosInforme opens it with its parameters.
        if (entrada == QLatin1String(kEntradaPendientesDetallado) || entrada == QLatin1String(kEntradaPendientesResumido)) {
            db::Query &p = Consulta("fsLiquidacion_Pendientes");
            p.setSql(SqlPendientesLiquidacion(entrada == QLatin1String(kEntradaPendientesDetallado)));
        }
        AbreDatosInforme();
        // For the collected and pending lists, an empty list is rebuilt before printing.
        if (entrada == QLatin1String(kEntradaCobrados))
            RellenaSiVacia(true);
        else if (entrada == QLatin1String(kEntradaPendientesDetallado) || entrada == QLatin1String(kEntradaPendientesResumido))
            RellenaSiVacia(false);
    }
    ImprimeLayout(layout);
}

// ------------------------------------------------------------------------- openers

namespace {

// Object names of the cash windows; frmGastos is the name TfrmGastos gives itself.
const char *const kVentanasDeCaja[] = {"frmControlCaja", "frmGastos"};

}  // namespace

void RefrescaVentanasDeCaja()
{
    // Each window found open as a TListaSQL has its list closed and reopened so it reads current
    // data; a window that is not open is skipped.
    for (const char *nombre : kVentanasDeCaja)
        if (auto *w = dynamic_cast<TListaSQL *>(DameFormularioAbierto(QLatin1String(nombre)))) {
            w->qryDatos.close();
            w->qryDatos.open();
        }
}

void CierraVentanasDeCaja()
{
    // Closes whichever of the two windows is open.
    for (const char *nombre : kVentanasDeCaja)
        if (QWidget *w = DameFormularioAbierto(QLatin1String(nombre)))
            w->close();
}

void CierreEjercicio()
{
    RefrescaVentanasDeCaja();
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    BuscaComunidad(campo, acepta);
    if (!acepta)
        return;
    QPointer<TfrmLiquidaciones> w = new TfrmLiquidaciones;
    // Deletes the window when this function leaves, also if runModal throws. The QPointer turns
    // the delete into a no-op if the window is already gone.
    struct Libera {
        QPointer<TfrmLiquidaciones> &w;
        ~Libera() { delete w.data(); }
    } libera{w};
    w->FormTipo = ftMantenimiento;
    w->AbreComunidad(campo.toInt());
    ui::runModal(*w);
}
