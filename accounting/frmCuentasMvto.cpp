#include "accounting/frmCuentasMvto.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QLocale>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QToolButton>
#include <algorithm>

#include "accounting/frmListadosContables.h"
#include "accounting/frmModificaFecha.h"
#include "core/RutinasDatos.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"

namespace {

const char *const kCuentas =
    "SELECT C.CODIGO, C.CODCOMUNIDAD, C.IBAN, C.BANCO, C.SUCURSAL, C.DC, C.CUENTA, C.SUFIJO, C.CUENTA_AMERICA, "
    "C.SALDO, C.SALDO_MOVIMIENTOS, C.ACTUALIZADA, CO.NOMBRE FROM COMUN_CUENTASCLIENTE C "
    "JOIN COMUNIDAD CO ON CO.CODIGO = C.CODCOMUNIDAD ORDER BY CO.NOMBRE, C.CODIGO";
const char *const kMovimientos =
    "SELECT CODIGO, CODCUENTACLIENTE, TIPOMVTO, IMPORTE, FECHAMVTO, REFRECIBO, SALDO_MOVIMIENTO, REFERENCIA "
    "FROM COMUN_CUENTASCLIENTEMVTO WHERE CODCUENTACLIENTE = :CODIGO ORDER BY FECHAMVTO DESC, CODIGO DESC";
constexpr int kPuntosConEtiqueta = 15;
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
    Series1->setPointLabelsVisible(true);
    Series1->setPointLabelsFormat(QStringLiteral("@yPoint"));
    Series1->setPointsVisible(true);
    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("Evolución del saldo en la cuenta corriente"));
    chart->addSeries(Series1);
    chart->legend()->hide();
    chart->setLocalizeNumbers(true);  // decimal comma
    chart->setLocale(QLocale(QLocale::Spanish, QLocale::Spain));
    auto *ejeX = new QValueAxis;
    ejeX->setLabelFormat(QStringLiteral("%.0f"));
    auto *ejeY = new QValueAxis;
    ejeY->setLabelFormat(QStringLiteral("%.2f"));
    chart->addAxis(ejeX, Qt::AlignBottom);
    chart->addAxis(ejeY, Qt::AlignLeft);
    Series1->attachAxis(ejeX);
    Series1->attachAxis(ejeY);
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
    const int codigo = q.fieldByName(QStringLiteral("CODIGO")).index();
    const int saldo = q.fieldByName(QStringLiteral("SALDO_MOVIMIENTO")).index();
    for (int r = q.fetchedCount() - 1; r >= 0; --r)  // oldest first
        p << QPointF(q.value(r, codigo).toDouble(), q.value(r, saldo).toDouble());
    std::sort(p.begin(), p.end(), [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
    return p;
}

void TfrmCuentasMvto::Dibuja()
{
    const QList<QPointF> p = Puntos();
    Series1->replace(p);
    // Each point carries its balance while the labels have room; a long history shows
    // its line alone.
    Series1->setPointLabelsVisible(p.size() <= kPuntosConEtiqueta);
    const auto ejes = Series1->attachedAxes();
    if (ejes.size() < 2 || p.isEmpty())
        return;
    double x0 = p.first().x(), x1 = p.last().x(), y0 = p.first().y(), y1 = y0;
    for (const QPointF &q : p) {
        y0 = std::min(y0, q.y());
        y1 = std::max(y1, q.y());
    }
    const double margen = std::max(1.0, (y1 - y0) * 0.1);
    ejes[0]->setRange(x0 - 1, x1 + 1);
    ejes[1]->setRange(y0 - margen, y1 + margen);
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
    w.qryDatos.open();
    w.RecalculaSaldos();
    ui::runModal(w);
}
