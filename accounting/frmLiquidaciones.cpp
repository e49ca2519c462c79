#include "accounting/frmLiquidaciones.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsLayout>
#include <QChartView>
#include <QCursor>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QValueAxis>
#include <QVBoxLayout>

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

namespace {

const char *const kLiquidaciones =
    "SELECT L.*, C.NOMBRE FROM LIQUIDACIONES L JOIN COMUNIDAD C ON C.CODIGO = L.CODCOMUNIDAD "
    "WHERE L.CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY L.CODIGO DESC";
const char *const kComunidad =
    "SELECT CODIGO, NOMBRE, FECHA_INICIO_EJERCICIO, FECHA_FIN_EJERCICIO FROM COMUNIDAD WHERE CODIGO = :CODIGO";
const char *const kEmpresa = "SELECT * FROM EMPRESA";
// SALDO is read as SALDOSINENTREGAS; the two computed figures are currency values.
const char *const kDetalle =
    "SELECT D.CODIGO, D.CODLIQUIDACION, D.RECIBOS_IMPORTE, D.RECIBOS_COBRADO, D.RECIBOS_PENDIENTE, "
    "D.INGRESOS_IMPORTE, D.INGRESOS_COBRADOS, D.INGRESOS_PENDIENTE, D.PAGOS_IMPORTE, D.PAGOS_PAGADOS, "
    "D.PAGOS_PENDIENTES, D.SALDO_INICIAL, D.SALDO_INICIAL2, D.SALDO AS SALDOSINENTREGAS, D.ENTREGAS_PENDIENTES, "
    "D.PAGOS_PAGADOS_ANT, D.RECIBOS_COBRADOS_ANT, D.ENTREGAS_PENDIENTES_ANT, "
    "ROUND(COALESCE(D.SALDO, 0) + COALESCE(D.ENTREGAS_PENDIENTES, 0), 4) AS SALDO, "
    "ROUND(COALESCE(D.SALDO_INICIAL2, 0) + COALESCE(D.RECIBOS_COBRADOS_ANT, 0) - COALESCE(D.PAGOS_PAGADOS_ANT, 0) "
    "+ COALESCE(D.ENTREGAS_PENDIENTES_ANT, 0), 4) AS INICIOCALCULADO, "
    "D.X_TESORERIA_ANT, D.X_TOTAL_RECIBOS_EMITIDOS, D.X_TOTAL_RECIBOS_COBRADOS, D.X_INGRESOS_COBRADOS, "
    "D.X_GASTOS_PAGADOS, D.X_TESORERIA, D.X_DEUDORES, D.X_INGRE_EXTRAS_PEND, D.X_ACREEDORES, D.X_SALDO, "
    "D.X_DETALLE_BANCOS1, D.X_DETALLE_BANCOS1S, D.X_DETALLE_BANCOS2, D.X_DETALLE_BANCOS2S, "
    "D.X_DETALLE_BANCOS3, D.X_DETALLE_BANCOS3S, D.X_DETALLE_BANCOS4, D.X_DETALLE_BANCOS4S, "
    "D.X_DETALLE_BANCOS5, D.X_DETALLE_BANCOS5S, D.X_DETALLE_BANCOS6, D.X_DETALLE_BANCOS6S, "
    "D.X_DETALLE_BANCOS7, D.X_DETALLE_BANCOS7S, D.X_DETALLE_BANCOS8, D.X_DETALLE_BANCOS8S, "
    "D.X_DETALLE_BANCOS9, D.X_DETALLE_BANCOS9S "
    "FROM LIQUIDACION_DETALLE D WHERE D.CODLIQUIDACION = :CODIGO";

// The month of a movement date as the monthly reports name it.
#define ASOC_NOMBRE_MES(f)                                                                                   \
    "DECODE(EXTRACT(MONTH FROM " f "), 1, 'Enero', 2, 'Febrero', 3, 'Marzo', 4, 'Abril', 5, 'Mayo', 6, "   \
    "'Junio', 7, 'Julio', 8, 'Agosto', 9, 'Septiembre', 10, 'Octubre', 11, 'Noviembre', 'Diciembre')"
#define ASOC_LETRA_MES(f) "SUBSTRING('abcdefghijkl' FROM EXTRACT(MONTH FROM " f ") FOR 1) || ') ' || "
// Payment movements of the closing's frozen expenses or incomes within its dates.
#define ASOC_MOVIMIENTOS(tipo)                                                                               \
    "FROM LIQUIDACIONES_GAS_ING G JOIN GASTOS_COBRO_BASE_MVTO M ON M.CODIGOGASTO = G.CODIGO "               \
    "LEFT JOIN CONTA_CUENTAS C ON C.CUENTA = G.CUENTACONTABLE "                                             \
    "WHERE G.CODIGOLIQUIDACION = :CODIGO AND TRIM(G.TIPO) " tipo " "                                        \
    "AND M.FECHAMVTO >= :INICIO AND M.FECHAMVTO < :FIN1 "
#define ASOC_ES_GASTO "= 'GASTO'"
#define ASOC_ES_INGRESO "<> 'GASTO'"
#define ASOC_POR_CUENTA(tipo)                                                                                \
    "SELECT C.DESCRIPCION, SUM(G.EUROIMPORTE) AS IMPORTEGASTO FROM LIQUIDACIONES_GAS_ING G "                \
    "LEFT JOIN CONTA_CUENTAS C ON C.CUENTA = G.CUENTACONTABLE "                                             \
    "WHERE G.CODIGOLIQUIDACION = :CODIGO AND TRIM(G.TIPO) " tipo " GROUP BY C.DESCRIPCION ORDER BY 1"
#define ASOC_DETALLE(tipo, orden)                                                                            \
    "SELECT G.*, C.DESCRIPCION AS DESCUENTA FROM LIQUIDACIONES_GAS_ING G "                                  \
    "LEFT JOIN CONTA_CUENTAS C ON C.CUENTA = G.CUENTACONTABLE "                                             \
    "WHERE G.CODIGOLIQUIDACION = :CODIGO AND TRIM(G.TIPO) " tipo " ORDER BY G.CUENTACONTABLE, " orden
#define ASOC_X(tipo)                                                                                         \
    "SELECT G.CUENTACONTABLE AS CUENTA, C.DESCRIPCION, SUM(M.EUROIMPORTE) AS IMPORTEGASTO " ASOC_MOVIMIENTOS(tipo) \
    "GROUP BY G.CUENTACONTABLE, C.DESCRIPCION ORDER BY 1"
#define ASOC_X_MES(tipo)                                                                                     \
    "SELECT X.MES, X.CUENTA, X.DESCRIPCION, X.DESCRIPCIONMES, SUM(X.EUROIMPORTE) AS IMPORTE FROM ("         \
    "SELECT EXTRACT(MONTH FROM M.FECHAMVTO) AS MES, G.CUENTACONTABLE AS CUENTA, C.DESCRIPCION, "             \
    ASOC_LETRA_MES("M.FECHAMVTO") ASOC_NOMBRE_MES("M.FECHAMVTO") " AS DESCRIPCIONMES, M.EUROIMPORTE "        \
    ASOC_MOVIMIENTOS(tipo) ") X GROUP BY X.MES, X.CUENTA, X.DESCRIPCION, X.DESCRIPCIONMES ORDER BY X.MES, X.CUENTA"
#define ASOC_X2_MES(tipo)                                                                                    \
    "SELECT X.ANO, X.MES, X.CUENTA, X.DESCRIPCION, X.DESCRIPCIONMES, SUM(X.EUROIMPORTE) AS IMPORTE FROM ("  \
    "SELECT EXTRACT(YEAR FROM M.FECHAMVTO) AS ANO, EXTRACT(MONTH FROM M.FECHAMVTO) AS MES, "                 \
    "G.CUENTACONTABLE AS CUENTA, C.DESCRIPCION, EXTRACT(YEAR FROM M.FECHAMVTO) || ' - ' || "                 \
    ASOC_NOMBRE_MES("M.FECHAMVTO") " AS DESCRIPCIONMES, M.EUROIMPORTE " ASOC_MOVIMIENTOS(tipo)              \
    ") X GROUP BY X.ANO, X.MES, X.CUENTA, X.DESCRIPCION, X.DESCRIPCIONMES ORDER BY X.ANO, X.MES, X.CUENTA"

const char *const kJuntaRecibos =
    "SELECT V.*, R.TEXTOREMESA, C.NOMBRE, D.DEUDA, D.MES, D.PAGADO, D.TOTALDEUDA FROM LIQUIDACIONES_VOLUNTA V "
    "LEFT JOIN REMESAS R ON R.CODREMESAS = V.CODREMESAS LEFT JOIN COMUNIDAD C ON C.CODIGO = V.CODCOMUNIDAD "
    "LEFT JOIN LIQUIDACIONES_COBR_DEUDA D ON D.CODIGOLIQUIDACION = V.CODIGOLIQUIDACION "
    "AND D.CODRECAUDACION = V.CODRECAUDACION WHERE V.CODIGOLIQUIDACION = :CODIGO ORDER BY V.DEPARTAMENTO";
const char *const kPendientes = "SELECT * FROM LIQUIDACION_PENDIENTES WHERE CODIGOLIQUIDACION = :CODIGO ORDER BY ";

// The report datasets that follow the current closing, by name.
struct Definicion {
    const char *nombre;
    const char *sql;
} const kConjuntos[] = {
    {"dsGastos", ASOC_POR_CUENTA(ASOC_ES_GASTO)},
    {"dsIngresos", ASOC_POR_CUENTA(ASOC_ES_INGRESO)},
    {"fsCuotas", "SELECT SUM(EUROIMPORTE) AS TOTALRECIBOS FROM LIQUIDACIONES_VOLUNTA WHERE CODIGOLIQUIDACION = :CODIGO"},
    {"fsGastos_Detalle", ASOC_DETALLE(ASOC_ES_GASTO, "G.FECHAALTA")},
    {"fsIngresos_detalle", ASOC_DETALLE(ASOC_ES_INGRESO, "G.FECHACOBRO")},
    {"fsGastosX", ASOC_X(ASOC_ES_GASTO)},
    {"fsIngresosX", ASOC_X(ASOC_ES_INGRESO)},
    {"fsGastos_DetalleX",
     "SELECT G.FECHAALTA, G.DESCRIPCION AS TITULO, G.CUENTACONTABLE AS CUENTA, C.DESCRIPCION, M.EUROIMPORTE, "
     "M.FECHAMVTO " ASOC_MOVIMIENTOS(ASOC_ES_GASTO) "ORDER BY G.CUENTACONTABLE, G.FECHAALTA, M.FECHAMVTO"},
    {"fsIngreso_DetalleX",
     "SELECT G.CUENTACONTABLE AS CUENTA, G.DESCRIPCION, M.EUROIMPORTE, M.FECHAMVTO "
     ASOC_MOVIMIENTOS(ASOC_ES_INGRESO) "ORDER BY G.CUENTACONTABLE, G.FECHAALTA"},
    {"fsGastosxMes", ASOC_X_MES(ASOC_ES_GASTO)},
    {"fsIngresosXMes", ASOC_X_MES(ASOC_ES_INGRESO)},
    {"fsGastosx2Mes", ASOC_X2_MES(ASOC_ES_GASTO)},
    {"fsIngresosX2Mes", ASOC_X2_MES(ASOC_ES_INGRESO)},
    {"fsEstadisticaGatos",
     "SELECT X.MES, X.DESCRIPCIONMES, SUM(X.EUROIMPORTE) AS IMPORTE FROM (SELECT EXTRACT(MONTH FROM M.FECHAMVTO) "
     "AS MES, " ASOC_NOMBRE_MES("M.FECHAMVTO") " AS DESCRIPCIONMES, M.EUROIMPORTE " ASOC_MOVIMIENTOS(ASOC_ES_GASTO)
     ") X GROUP BY X.MES, X.DESCRIPCIONMES ORDER BY X.MES"},
    {"fsAcreedores",
     "SELECT CUENTACONTABLE, FECHAALTA, DESCRIPCION, EUROIMPORTE, PAGADO_CIERRE FROM LIQUIDACIONES_GAS_ING "
     "WHERE CODIGOLIQUIDACION = :CODIGO AND CENTIMOS(PAGADO_CIERRE) <> 0 ORDER BY CUENTACONTABLE, FECHAALTA"},
    {"fsLiquidacion_Cobrados",
     "SELECT * FROM LIQUIDACION_COBRADOS WHERE CODIGOLIQUIDACION = :CODIGO ORDER BY DEPARTAMENTO, MES"},
    {"fsLiquidacion_Pendientes",
     "SELECT * FROM LIQUIDACION_PENDIENTES WHERE CODIGOLIQUIDACION = :CODIGO ORDER BY DEPARTAMENTO, MES"},
    {"fsVolunta", kJuntaRecibos},
    {"fsAtrivar_Gastos",
     "SELECT X.CUENTACONTABLE, X.DESCRIPCION, X.IMPORTEPUESTOALCOBRO, "
     "(SELECT COALESCE(SUM(M.EUROPRINCIPAL), 0) FROM COBRO_BASE_MVTO M JOIN ATRIVAR_GASTOS A "
     "ON A.CODTRIVAR_R = M.CODTRIVAR_R AND A.CODGASTO = M.CODGASTO WHERE M.CODCOMUNIDAD = :CODCOMUNIDAD "
     "AND M.CUENTACONTABLE = X.CUENTACONTABLE AND M.FECHAMVTO >= :INICIO AND M.FECHAMVTO < :FIN1 "
     "AND TRIM(A.DESCRIPCION) = X.DESCRIPCION) AS IMPORTECOBRADO "
     "FROM (SELECT G.CUENTACONTABLE, TRIM(G.DESCRIPCION) AS DESCRIPCION, SUM(G.EUROIMPORTE) AS IMPORTEPUESTOALCOBRO "
     "FROM ATRIVAR_GASTOS G JOIN ATRIVAR_R R ON R.CODTRIVAR_R = G.CODTRIVAR_R "
     "JOIN LIQUIDACIONES_VOLUNTA V ON V.CODRECAUDACION = R.CODRECAUDACION "
     "WHERE V.CODIGOLIQUIDACION = :CODIGO GROUP BY G.CUENTACONTABLE, TRIM(G.DESCRIPCION)) X "
     "ORDER BY X.CUENTACONTABLE, X.DESCRIPCION"},
    {"dsListado", "SELECT * FROM VOLUNTA"},
};

// The figures of each panel: the column and its caption.
struct Cifra {
    const char *campo, *titulo;
};
const Cifra kDatosEconomicos[] = {
    {"X_TESORERIA_ANT", "- Tesorería ejercicio anterior"},
    {"X_TOTAL_RECIBOS_EMITIDOS", "- Total recibos emitidos en el ejercicio actual"},
    {"X_TOTAL_RECIBOS_COBRADOS", "- Total de ingresos durante el ejercicio actual"},
    {"X_INGRESOS_COBRADOS", "- Ingresos Extras"},
    {"X_GASTOS_PAGADOS", "- Facturas pagadas"},
    {"X_TESORERIA", "- Tesorería ( Tesorería ejercicio anterior + Ingresos - Gastos )"},
};
const Cifra kJustificacion[] = {
    {"X_TESORERIA", "- Tesorería"},
    {"X_DEUDORES", "- Recibos pendientes"},
    {"X_INGRE_EXTRAS_PEND", "- Ingresos Extras pendientes"},
    {"X_ACREEDORES", "- Pagos pendientes"},
    {"X_SALDO", "- SALDO TOTAL EJERCICIO"},
};
struct Grupo {
    const char *titulo;
    Cifra cifras[2];
} const kGruposAntiguos[] = {
    {" Recibos", {{"RECIBOS_IMPORTE", "Total Cuotas"}, {"RECIBOS_PENDIENTE", "Importe Pendiente"}}},
    {" Ingresos Extras", {{"INGRESOS_IMPORTE", "Total Extras"}, {"INGRESOS_PENDIENTE", "Importe Pendiente"}}},
    {" Gastos", {{"PAGOS_IMPORTE", "Total Gastos"}, {"PAGOS_PENDIENTES", "Gastos Pendientes"}}},
    {"SALDO DEL EJERCICIO ( SALDO INICIAL + INGRESOS - GASTOS )",
     {{"SALDO_INICIAL2", "Inicial"}, {"SALDO", "Saldo Ejercicio"}}},
};

// The report menu: entry, layout of a new-format closing, of an old one (empty: not
// available there).
struct EntradaInforme {
    const char *entrada, *nuevo, *antiguo;
};
const char *const kFacturasPendientes = "Facturas pendientes de pagar";
const char *const kCobrados = "Recibos cobrados";
const char *const kPendientesDetallado = "Formato detallado";
const char *const kPendientesResumido = "Formato resumido por socio";
const EntradaInforme kInformes[] = {
    {"Detalle de Gastos e Ingresos por cuentas contables", "aso_liquidacionGastosX", "aso_liquidacionGastos"},
    {"Detalle de gastos abonados por meses", "aso_liquidacionGastosMes2", "aso_liquidacionGastosMes2"},
    {"Detalle de gastos abonados por meses ( formato tabla )", "aso_liquidacionGastosMes", "aso_liquidacionGastosMes"},
    {"Balance de Situación", "aso_balanceX", "aso_balance"},
    {"Detalle de Ejercicio gastos detallados por cuentas contables", "aso_liquidaciondetalleX",
     "aso_liquidaciondetalle"},
    {"Gráfico evolución de gastos abonados por meses", "aso_liquidacionGastosGraf", "aso_liquidacionGastosGraf"},
    {kFacturasPendientes, "aso_liquidacionAcreedores", ""},
    {kCobrados, "aso_liquidacioncobrados", "aso_liquidacioncobrados"},
    {kPendientesDetallado, "aso_liquidacionPendientes", "aso_liquidacionPendientes"},
    {kPendientesResumido, "aso_liquidacionPendientes2", "aso_liquidacionPendientes2"},
};

QString Importe(const QVariant &v)
{
    return ui::formatNumber(db::toCurrency(v.toDouble()).roundedToCents().toDouble(), 2);
}

QChartView *Grafico(QWidget *padre, const char *nombre, const QString &titulo)
{
    auto *chart = new QChart;
    chart->setTitle(titulo);
    chart->legend()->setAlignment(Qt::AlignBottom);
    QFont f = chart->titleFont();
    f.setPointSizeF(8);
    chart->setTitleFont(f);
    f.setPointSizeF(7.5);
    chart->legend()->setFont(f);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto *v = new QChartView(chart, padre);
    v->setObjectName(QLatin1String(nombre));
    v->setRenderHint(QPainter::Antialiasing);
    return v;
}

// Two bars of one old-format figure pair, as shares of their total: the first green,
// the second red, each marked with its percentage.
void DibujaBarras(QChartView *v, const QString &uno, double a, const QString &otro, double b)
{
    QChart *c = v->chart();
    c->removeAllSeries();
    for (QAbstractAxis *eje : c->axes())
        c->removeAxis(eje);
    const double total = a + b;
    auto pct = [total](double x) { return total == 0 ? 0.0 : db::roundHalfAway(x * 100.0 / total, 0); };
    auto *conjunto = new QBarSet(QString());
    *conjunto << pct(a) << pct(b);
    conjunto->setColor(QColor(0, 128, 0));
    conjunto->setSelectedColor(QColor(255, 0, 0));
    conjunto->setBarSelected(1, true);
    auto *serie = new QBarSeries;
    serie->append(conjunto);
    serie->setLabelsVisible(true);
    serie->setLabelsFormat(QStringLiteral("@value %"));
    serie->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    conjunto->setLabelColor(Qt::black);
    c->addSeries(serie);
    auto *x = new QBarCategoryAxis;
    x->append({uno, otro});
    QFont f = x->labelsFont();
    f.setPointSizeF(7.5);
    x->setLabelsFont(f);
    x->setTruncateLabels(false);
    c->addAxis(x, Qt::AlignBottom);
    serie->attachAxis(x);
    auto *y = new QValueAxis;
    y->setRange(0, 110);
    y->setTickCount(12);
    y->setLabelFormat(QStringLiteral("%.0f"));
    c->addAxis(y, Qt::AlignLeft);
    serie->attachAxis(y);
    c->legend()->hide();
}

}  // namespace

// ------------------------------------------------------------------- TLineaPuntos

TLineaPuntos::TLineaPuntos(const QString &titulo, QWidget *parent) : QWidget(parent), titulo_(titulo)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TLineaPuntos::setImporte(const QString &importe)
{
    importe_ = importe;
    update();
}

QSize TLineaPuntos::sizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(titulo_ + QStringLiteral(" ...... 000.000.000,00")), fm.height() + 6};
}

void TLineaPuntos::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QFontMetrics fm(font());
    const int base = (height() + fm.ascent() - fm.descent()) / 2;
    const int anchoImporte = fm.horizontalAdvance(importe_);
    p.drawText(0, base, titulo_);
    p.drawText(width() - anchoImporte, base, importe_);
    const int desde = fm.horizontalAdvance(titulo_ + QLatin1Char(' '));
    const int hasta = width() - anchoImporte - fm.horizontalAdvance(QLatin1Char(' '));
    const int punto = fm.horizontalAdvance(QLatin1Char('.'));
    if (punto > 0 && hasta > desde)
        p.drawText(desde, base, QString(std::max(0, (hasta - desde) / punto), QLatin1Char('.')));
}

// --------------------------------------------------------------- TfrmLiquidaciones

struct TfrmLiquidaciones::Conjunto {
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
    qryDatos.setSql(QLatin1String(kLiquidaciones));
    tbComunidad.setSql(QLatin1String(kComunidad));
    qryDetalle.setSql(QLatin1String(kDetalle));
    qryDetalle.setMasterSource(&qryDatos);

    // The toolbar: no modify command, no search.
    menuBar1->removeAction(btnModi);
    menuBar1->removeAction(btnBuscar);
    btnModi->setEnabled(false);
    btnBuscar->setEnabled(false);
    pmbuscar->hide();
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
    Panel1->setParent(panNuevo);
    Panel1->setMinimumWidth(420);
    filaNuevo->addWidget(Panel1, 2);
    auto *derecha = new QVBoxLayout;
    chEstadistica = Grafico(panNuevo, "chEstadistica", QString::fromUtf8("Estadística"));
    serieEstadistica = new QPieSeries;
    chEstadistica->chart()->addSeries(serieEstadistica);
    chEstadistica->chart()->legend()->setAlignment(Qt::AlignRight);
    chEstadistica->setMinimumHeight(260);
    derecha->addWidget(chEstadistica, 1);
    pcDatos = new QTabWidget(panNuevo);
    pcDatos->setObjectName(QStringLiteral("pcDatos"));
    auto pagina = [this](const char *titulo, const Cifra *cifras, size_t n) {
        auto *p = new QWidget(pcDatos);
        auto *v = new QVBoxLayout(p);
        for (size_t i = 0; i < n; ++i) {
            auto *l = new TLineaPuntos(QString::fromUtf8(cifras[i].titulo), p);
            l->setObjectName(QStringLiteral("lin") + QLatin1String(cifras[i].campo) + QString::number(pcDatos->count()));
            Lineas.push_back(l);
            v->addWidget(l);
        }
        v->addStretch();
        pcDatos->addTab(p, QString::fromUtf8(titulo));
    };
    pagina("Datos económicos del ejercicio", kDatosEconomicos, std::size(kDatosEconomicos));
    pagina("JUSTIFICACION DEL SALDO", kJustificacion, std::size(kJustificacion));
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
    for (const Grupo &grupo : kGruposAntiguos) {
        auto *caja2 = new QGroupBox(QString::fromUtf8(grupo.titulo), panAntiguo);
        auto *f = new QFormLayout(caja2);
        for (const Cifra &c : grupo.cifras) {
            auto *l = new QLabel(caja2);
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
    chRecibos = Grafico(panAntiguo, "chRecibos", QStringLiteral("Recibos cobrados y pendientes"));
    chIngresos = Grafico(panAntiguo, "chIngresos", QStringLiteral("Ingresos extras cobrados y pendientes"));
    chPagos = Grafico(panAntiguo, "chPagos", QStringLiteral("Pagos realizados y pendientes"));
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
    for (const EntradaInforme &e : kInformes) {
        const QString entrada = QString::fromUtf8(e.entrada);
        QMenu *destino = pmInformes;
        if (entrada == QLatin1String(kPendientesDetallado) || entrada == QLatin1String(kPendientesResumido)) {
            if (!pendientes)
                pendientes = pmInformes->addMenu(QString::fromUtf8("Recibos pendientes de cobro ( solo de esta liquidación )"));
            destino = pendientes;
        }
        QAction *a = destino->addAction(entrada);
        connect(a, &QAction::triggered, this, [this, entrada] { ui::guarded([&] { Informe(entrada); }); });
    }

    auto *empresa = new Conjunto(QStringLiteral("fsEmpresa"));
    empresa->consulta.setSql(QLatin1String(kEmpresa));
    conjuntos_.emplace_back(empresa);
    for (const Definicion &d : kConjuntos) {
        auto *c = new Conjunto(QLatin1String(d.nombre));
        c->consulta.setSql(QLatin1String(d.sql));
        conjuntos_.emplace_back(c);
    }
    registros_.push_back(report::registerDataset(QStringLiteral("fsdatos"), &fsDatos_));
    registros_.push_back(report::registerDataset(QStringLiteral("fsLiquidacion_Detalle"), &fsDetalle_));
    registros_.push_back(report::registerDataset(QStringLiteral("fsLiquidacion_detallex"), &fsDetalleX_));
    for (auto &c : conjuntos_)
        registros_.push_back(report::registerDataset(c->nombre, &c->dataset));

    qryDatos.afterOpen.add([this, cuenta](db::Query &q) {
        cuenta->setText(QStringLiteral("Cierres: %1").arg(q.recordCount()));
    });
    qryDetalle.afterOpen.add([this](db::Query &) { MuestraLiquidacion(); });
    qryDetalle.afterClose.add([this](db::Query &) { MuestraLiquidacion(); });

    ui::onClick(binsert, [this] { binsertClick(); });
    ui::onClick(btnBorrar, [this] { btnBorrarClick(); });
    EnlazaReapertura(dxBarLargeButton5, [this] { dxBarLargeButton5Click(); });
    ui::onClick(btnImprimir, [this] { btnImprimirClick(); });
    MuestraLiquidacion();
}

TfrmLiquidaciones::~TfrmLiquidaciones()
{
    registros_.clear();
}

int TfrmLiquidaciones::Liquidacion()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return 0;
    return qryDatos.fieldByName(QStringLiteral("CODIGO")).asInteger();
}

bool TfrmLiquidaciones::NuevoFormato()
{
    return Liquidacion() == 0 || qryDatos.fieldByName(QStringLiteral("NUEVO_FORMATO")).asString() == QLatin1String("S");
}

void TfrmLiquidaciones::MuestraLiquidacion()
{
    const bool nuevo = NuevoFormato();
    pcFormatos->setCurrentWidget(nuevo ? panNuevo : panAntiguo);
    const bool hay = qryDetalle.isOpen() && !qryDetalle.isEmpty();
    auto valor = [&](const QString &campo) { return hay ? qryDetalle.fieldByName(campo).value() : QVariant(); };
    for (TLineaPuntos *l : Lineas) {
        const QString campo = l->objectName().mid(3).chopped(1);
        l->setImporte(hay ? Importe(valor(campo)) : QString());
    }
    for (QLabel *l : Antiguos) {
        const QString campo = l->objectName().mid(2);
        l->setText(hay ? Importe(valor(campo)) : QString());
    }
    DibujaEstadistica();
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
    serieEstadistica->clear();
    const bool hay = qryDetalle.isOpen() && !qryDetalle.isEmpty();
    struct Porcion {
        const char *titulo, *campo;
        QColor color;
    } const porciones[] = {
        {"Tesoreria", "X_TESORERIA", QColor(0, 128, 0)},
        {"Rec.Pendientes", "X_DEUDORES", QColor(255, 0, 0)},
        {"Ing.Pendientes", "X_INGRE_EXTRAS_PEND", QColor(255, 255, 0)},
        {"Pagos Pendientes", "X_ACREEDORES", QColor(255, 128, 0)},
    };
    for (const Porcion &p : porciones) {
        const double v = hay ? db::toCurrency(qryDetalle.fieldByName(QLatin1String(p.campo)).asDouble()).toDouble() : 0;
        QPieSlice *s = serieEstadistica->append(QLatin1String(p.titulo), v);
        s->setColor(p.color);
    }
    for (QPieSlice *s : serieEstadistica->slices()) {
        s->setLabel(QStringLiteral("%1 %2 %").arg(s->label(), ui::formatNumber(s->percentage() * 100.0, 1)));
        s->setLabelVisible(hay && s->value() > 0);
    }
}

void TfrmLiquidaciones::AbreComunidad(int codComunidad)
{
    CodComunidad = codComunidad;
    tbComunidad.close();
    tbComunidad.paramByName(QStringLiteral("CODIGO")).setValue(codComunidad);
    tbComunidad.open();
    setWindowTitle(QStringLiteral("Cierre de Ejercicio, Balances ")
                   + (tbComunidad.isEmpty() ? QString() : tbComunidad.fieldByName(QStringLiteral("NOMBRE")).asString()));
    qryDatos.close();
    qryDatos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    qryDatos.open();
    AbreDetalle();
}

void TfrmLiquidaciones::RecargaLiquidaciones()
{
    qryDatos.close();
    tbComunidad.close();
    for (auto &c : conjuntos_)
        c->consulta.close();
    setWindowTitle(QStringLiteral("Cierre de Ejercicio, Balances Comunidad ") + QString::number(CodComunidad));
    tbComunidad.open();
    qryDatos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(CodComunidad);
    qryDatos.open();
    AbreDetalle();
}

// The figures follow the current closing once open; a closed list closes them.
void TfrmLiquidaciones::AbreDetalle()
{
    if (!qryDetalle.isOpen())
        qryDetalle.open();
}

bool TfrmLiquidaciones::EsUltimaLiquidacion()
{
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
    tbComunidad.first();
    const QDate inicio = tbComunidad.fieldByName(QStringLiteral("FECHA_INICIO_EJERCICIO")).asDate();
    const QDate fin = tbComunidad.fieldByName(QStringLiteral("FECHA_FIN_EJERCICIO")).asDate();
    // The closing, its lists and the removal of the copies it does not keep are one
    // committed step; the window then shows the closing it made, whatever another
    // workstation made meanwhile.
    int codigo = 0;
    AltaLiquidacion(CodComunidad, inicio, fin, &codigo);
    RecargaLiquidaciones();
    if (codigo > 0)
        qryDatos.locate(QStringLiteral("CODIGO"), codigo);
}

void TfrmLiquidaciones::btnBorrarClick()
{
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
    BuscaComunidad(campo, acepta);
    if (acepta)
        AbreComunidad(campo.toInt());
}

void TfrmLiquidaciones::btnImprimirClick()
{
    pmInformes->popup(QCursor::pos());
}

db::Query &TfrmLiquidaciones::Consulta(const char *dataset)
{
    for (auto &c : conjuntos_)
        if (c->nombre == QLatin1String(dataset))
            return c->consulta;
    throw std::logic_error(dataset);
}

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

void TfrmLiquidaciones::Informe(const QString &entrada)
{
    if (Liquidacion() == 0)
        return;
    const EntradaInforme *e = nullptr;
    for (const EntradaInforme &i : kInformes)
        if (entrada == QString::fromUtf8(i.entrada))
            e = &i;
    if (!e)
        return;
    const bool nuevo = NuevoFormato();
    const QString layout = QString::fromUtf8(nuevo ? e->nuevo : e->antiguo);
    if (entrada == QLatin1String(kFacturasPendientes)) {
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
        if (entrada == QLatin1String(kPendientesDetallado) || entrada == QLatin1String(kPendientesResumido)) {
            db::Query &p = Consulta("fsLiquidacion_Pendientes");
            p.setSql(QLatin1String(kPendientes)
                     + QLatin1String(entrada == QLatin1String(kPendientesDetallado) ? "DEPARTAMENTO, MES" : "APEYNOM, MES"));
        }
        AbreDatosInforme();
        if (entrada == QLatin1String(kCobrados))
            RellenaSiVacia(true);
        else if (entrada == QLatin1String(kPendientesDetallado) || entrada == QLatin1String(kPendientesResumido))
            RellenaSiVacia(false);
    }
    ImprimeLayout(layout);
}

// ------------------------------------------------------------------------- openers

namespace {

const char *const kVentanasDeCaja[] = {"frmControlCaja", "frmGastos"};

}  // namespace

void RefrescaVentanasDeCaja()
{
    for (const char *nombre : kVentanasDeCaja)
        if (auto *w = dynamic_cast<TListaSQL *>(DameFormularioAbierto(QLatin1String(nombre)))) {
            w->qryDatos.close();
            w->qryDatos.open();
        }
}

void CierraVentanasDeCaja()
{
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
    struct Libera {
        QPointer<TfrmLiquidaciones> &w;
        ~Libera() { delete w.data(); }
    } libera{w};
    w->FormTipo = ftMantenimiento;
    w->AbreComunidad(campo.toInt());
    ui::runModal(*w);
}
