#include "accounting/frmCuentasMvto.h"

#include <QAction>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "accounting/frmListadosContables.h"
#include "accounting/frmModificaFecha.h"
#include "core/RutinasDatos.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Interaction.h"

namespace {

const char *const kCuentas =
    "SELECT C.CODIGO, C.CODCOMUNIDAD, C.IBAN, C.BANCO, C.SUCURSAL, C.DC, C.CUENTA, C.SUFIJO, C.CUENTA_AMERICA, "
    "C.SALDO, C.SALDO_MOVIMIENTOS, C.ACTUALIZADA, CO.NOMBRE FROM COMUN_CUENTASCLIENTE C "
    "JOIN COMUNIDAD CO ON CO.CODIGO = C.CODCOMUNIDAD ORDER BY CO.NOMBRE, C.CODIGO";
const char *const kMovimientos =
    "SELECT CODIGO, CODCUENTACLIENTE, TIPOMVTO, IMPORTE, FECHAMVTO, REFRECIBO, SALDO_MOVIMIENTO, REFERENCIA "
    "FROM COMUN_CUENTASCLIENTEMVTO WHERE CODCUENTACLIENTE = :CODIGO "
    "ORDER BY CODIGOORDEN DESC, DIA_DE(FECHAMVTO) DESC, CODIGO DESC";
// At most this many balances are written on the chart, one a day at the most, and two are
// never closer than this share of the dates' span, so that no label covers another.
constexpr int kPuntosConEtiqueta = 6;
constexpr int kMarcasEje = 6;
constexpr qint64 kMsDia = 24LL * 3600 * 1000;

// A round step (1, 2 or 5 times a power of ten) that cuts the span into about `cuantas`
// marks.
double Paso(double tramo, int cuantas)
{
    const double bruto = tramo / (cuantas - 1);
    const double potencia = std::pow(10.0, std::floor(std::log10(bruto)));
    for (double f : {1.0, 2.0, 5.0})
        if (bruto <= f * potencia)
            return f * potencia;
    return potencia * 10;
}

// The marks of that step between the lowest and the highest balance.
QList<double> Marcas(double desde, double hasta, int cuantas)
{
    QList<double> m;
    const double tramo = hasta - desde;
    if (!(tramo > 0) || cuantas < 2)
        return m;
    const double paso = Paso(tramo, cuantas);
    for (double v = std::ceil(desde / paso) * paso; v <= hasta + paso * 1e-9; v += paso)
        m << (std::fabs(v) < paso * 1e-9 ? 0.0 : v);
    return m;
}
const char *const kSinActualizar = "SELECT CODIGO FROM COMUN_CUENTASCLIENTE WHERE ACTUALIZADA <> 'S' ORDER BY CODIGO";

}  // namespace

TfrmCuentasMvto::TfrmCuentasMvto(QWidget *owner) : TwndMantenimiento2SQLN(owner)
{
    setObjectName(QStringLiteral("frmCuentasMvto"));
    setWindowTitle(QStringLiteral("Movimientos de las cuentas bancarias"));
    qryDatos.setSql(QLatin1String(kCuentas));
    qryDatos2.setSql(QLatin1String(kMovimientos));

    // Toolbar: Anterior, Siguiente, Buscar, Imprimir, Cerrar.
    for (QAction *a : {dxBarLargeButton1, dxBarLargeButton2, dxBarLargeButton3, dxBarLargeButton7, dxBarLargeButton8})
        a->setVisible(false);
    ui::onClick(dxBarLargeButton9, [] { ListadoMovimientosCuentas(); });
    // Movements are only changed, never added or deleted here.
    btnAlta2->hide();
    btnBorrar2->hide();

    ui::DatasetModel *m = grTabla->datasetModel();
    m->addColumn(QStringLiteral("NOMBRE"), QStringLiteral("Nombre de la asociacion"));
    m->addColumn(QStringLiteral("IBAN"), QStringLiteral("Iban"));
    m->addColumn(QStringLiteral("BANCO"), QStringLiteral("Banco"));
    m->addColumn(QStringLiteral("DC"), QStringLiteral("Dc"));
    m->addColumn(QStringLiteral("CUENTA"), QStringLiteral("Cuenta"));
    m->addColumn(QStringLiteral("SUFIJO"), QStringLiteral("Sufijo"));
    m->addColumn(QStringLiteral("SALDO"), QStringLiteral("Saldo"), ui::DatasetModel::Money);
    ui::DatasetModel *m2 = grTabla2->datasetModel();
    m2->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Codigo"));
    m2->addColumn(QStringLiteral("TIPOMVTO"), QStringLiteral("Tipo Movimiento"));
    m2->addColumn(QStringLiteral("IMPORTE"), QStringLiteral("Importe"), ui::DatasetModel::Money);
    m2->addColumn(QStringLiteral("FECHAMVTO"), QStringLiteral("Fecha Movimiento"), ui::DatasetModel::Date);
    m2->addColumn(QStringLiteral("REFRECIBO"), QStringLiteral("Referencia"));
    m2->addColumn(QStringLiteral("SALDO_MOVIMIENTO"), QStringLiteral("Saldo"), ui::DatasetModel::Money);

    // The chart beside the movements.
    Series1 = new QLineSeries;
    Series1->setPointsVisible(true);
    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("Evolución del saldo en la cuenta corriente"));
    chart->addSeries(Series1);
    chart->legend()->hide();
    // The x axis is the movements' dates, in the order the running balance is summed; the
    // balances on the y axis and on the points are written by the program's one money
    // format, as the grids write them (Qt's own number labels would group them after its
    // locale data, "3005.604,77").
    EjeX = new QDateTimeAxis;
    EjeX->setFormat(QStringLiteral("dd/MM/yyyy"));
    EjeX->setTickCount(4);
    EjeSaldo = new QCategoryAxis;
    EjeSaldo->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    chart->addAxis(EjeX, Qt::AlignBottom);
    chart->addAxis(EjeSaldo, Qt::AlignLeft);
    Series1->attachAxis(EjeX);
    Series1->attachAxis(EjeSaldo);
    Chart1 = new QChartView(chart, Panel2);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setRenderHint(QPainter::Antialiasing);
    auto *cajaDetalle = static_cast<QVBoxLayout *>(Panel2->layout());
    cajaDetalle->removeWidget(grTabla2);
    auto *abajo = new QWidget(Panel2);
    auto *h = new QHBoxLayout(abajo);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(grTabla2, 3);
    h->addWidget(Chart1, 2);
    cajaDetalle->addWidget(abajo, 1);

    qryDatos2.afterOpen.add([this](db::Query &) { Dibuja(); });
}

void TfrmCuentasMvto::FormShow()
{
    Campos[0] = {QStringLiteral("NOMBRE"), QStringLiteral("Nombre de la asociacion")};
    Campos2[0] = {QStringLiteral("TIPOMVTO"), QStringLiteral("Tipo de movimiento")};
    Campos2[1] = {QStringLiteral("codigo"), QStringLiteral("Código")};
    Campos2[2] = {QStringLiteral("REFRECIBO"), QStringLiteral("Referencia")};
    TwndMantenimiento2SQLN::FormShow();
}

void TfrmCuentasMvto::Recalcula(const char *procedimiento, int cuenta)
{
    db::StoredProc sp(&dm->datos, QLatin1String(procedimiento));
    sp.paramByName(QStringLiteral("CODCUENTACLIENTE")).setValue(cuenta);
    sp.execProc();
}

void TfrmCuentasMvto::RecalculaSaldos()
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kSinActualizar));
    q.open();
    q.fetchAll();
    QList<int> cuentas;
    for (; !q.eof(); q.next())
        cuentas << q.field(0).asInteger();
    q.close();
    // The list is read again only when a figure changed: on ten years of movements each
    // reading sums them all.
    if (cuentas.isEmpty() && qryDatos.isOpen())
        return;
    for (int c : cuentas)
        Recalcula("ACTUALIZA_CUENTAS2", c);
    qryDatos.close();
    qryDatos.open();
}

QList<QPointF> TfrmCuentasMvto::Puntos() const
{
    QList<QPointF> p;
    auto &q = const_cast<db::Query &>(qryDatos2);
    if (!q.isOpen())
        return p;
    q.fetchAll();
    const int fecha = q.fieldByName(QStringLiteral("FECHAMVTO")).index();
    const int saldo = q.fieldByName(QStringLiteral("SALDO_MOVIMIENTO")).index();
    for (int r = q.fetchedCount() - 1; r >= 0; --r)  // the list is newest first
        p << QPointF(double(QDateTime(q.value(r, fecha).toDateTime().date(), QTime()).toMSecsSinceEpoch()),
                     q.value(r, saldo).toDouble());
    // The opening movement comes first whatever its date: it stands on the first day shown.
    for (qsizetype i = p.size() - 2; i >= 0; --i)
        p[i].setX(std::min(p[i].x(), p[i + 1].x()));
    return p;
}

QStringList TfrmCuentasMvto::EtiquetasEje() const { return EjeSaldo->categoriesLabels(); }

QStringList TfrmCuentasMvto::EtiquetasPuntos() const
{
    QStringList t;
    for (QScatterSeries *e : Etiquetas)
        t << e->pointLabelsFormat();
    return t;
}

void TfrmCuentasMvto::Dibuja()
{
    const QList<QPointF> p = Puntos();
    Series1->replace(p);
    QChart *chart = Chart1->chart();
    for (QScatterSeries *e : Etiquetas) {
        chart->removeSeries(e);
        delete e;
    }
    Etiquetas.clear();
    for (const QString &c : EjeSaldo->categoriesLabels())
        EjeSaldo->remove(c);
    if (p.isEmpty())
        return;
    // The balance of a day is its last point's; a day's balance is written while it stands
    // far enough from the one written before it, the latest always.
    double x0 = p.first().x(), x1 = p.last().x(), y0 = p.first().y(), y1 = y0;
    const double separacion = (x1 - x0) / kPuntosConEtiqueta;
    QList<QPointF> escritos;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const bool ultimoDelDia = i + 1 == p.size() || p[i + 1].x() != p[i].x();
        if (!ultimoDelDia)
            continue;
        if (!escritos.isEmpty() && p[i].x() - escritos.last().x() < separacion) {
            if (i + 1 != p.size())
                continue;
            escritos.removeLast();  // the latest balance takes the place of the one too close
        }
        escritos << p[i];
    }
    for (const QPointF &q : escritos) {
        auto *e = new QScatterSeries;
        e->append(q);
        e->setMarkerSize(1);
        e->setColor(Qt::transparent);
        e->setBorderColor(Qt::transparent);
        e->setPointLabelsFormat(ui::formatNumber(q.y(), 2));
        e->setPointLabelsVisible(true);
        e->setPointLabelsClipping(false);
        chart->addSeries(e);
        e->attachAxis(EjeX);
        e->attachAxis(EjeSaldo);
        Etiquetas << e;
    }
    for (const QPointF &q : p) {
        y0 = std::min(y0, q.y());
        y1 = std::max(y1, q.y());
    }
    const double margen = std::max(1.0, (y1 - y0) * 0.1);
    // A day on either side, so that the first and last labels stay inside the chart.
    const double lado = std::max(double(kMsDia), (x1 - x0) * 0.08);
    EjeX->setRange(QDateTime::fromMSecsSinceEpoch(qint64(x0 - lado)), QDateTime::fromMSecsSinceEpoch(qint64(x1 + lado)));
    EjeSaldo->setRange(y0 - margen, y1 + margen);
    for (double v : Marcas(y0 - margen, y1 + margen, kMarcasEje))
        EjeSaldo->append(ui::formatNumber(v, 2), v);
}

void TfrmCuentasMvto::Recarga()
{
    RefrescaQuery(qryDatos);
    qryDatos2.close();
    qryDatos2.open();
}

void TfrmCuentasMvto::btnModi2Click()
{
    if (!qryDatos2.isOpen() || qryDatos2.isEmpty())
        return;
    const QString tipo = qryDatos2.fieldByName(QStringLiteral("TIPOMVTO")).asString().trimmed();
    const QString referencia = qryDatos2.fieldByName(QStringLiteral("REFRECIBO")).asString().trimmed();
    const int codigo = qryDatos2.fieldByName(QStringLiteral("CODIGO")).asInteger();
    const int cuenta = qryDatos.fieldByName(QStringLiteral("CODIGO")).asInteger();
    const double importe = qryDatos2.fieldByName(QStringLiteral("IMPORTE")).asDouble();
    const QDate fecha = qryDatos2.fieldByName(QStringLiteral("FECHAMVTO")).asDateTime().date();
    if (tipo == QLatin1String("SALDO INICIAL") && referencia == QLatin1String("INICIO")) {
        ModificaSaldoInicial(codigo, cuenta, importe, fecha);
        // Whatever the dialog did.
        Recalcula("ACTUALIZA_CUENTAS", cuenta);
        Recalcula("ACTUALIZA_CUENTAS2", cuenta);
        Recarga();
    } else if (tipo == QLatin1String("ANULACION")) {
        // A reversal: its date and amount only, never the opening journal entry.
        ModificaSaldoInicial(codigo, cuenta, importe, fecha, true);
        Recalcula("ACTUALIZA_CUENTAS", cuenta);
        Recarga();
    } else {
        MuestraMensaje(QStringLiteral("Para modificar este movimiento debe modificar el recibo/factura de procedencia"),
                       mtInformation, mbOK);
    }
}

void TfrmCuentasMvto::grTablaDblClick()
{
    // The accounts are not changed here.
}

void TfrmCuentasMvto::grTabla2DblClick()
{
    btnModi2Click();
}

void MovimientosCuentasBancarias()
{
    TfrmCuentasMvto w;
    w.FormTipo = ftMantenimiento;
    w.RecalculaSaldos();  // opens the list once the figures are up to date
    ui::runModal(w);
}
