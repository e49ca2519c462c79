/*
 * Draws the closings window's pieces with Qt Charts and a custom widget. A figure line paints its
 * caption on the left, the amount on the right and dots in between, and it repaints when the
 * amount changes. The chart factory builds an empty view. The bar and pie functions clear whatever
 * the view or series already holds and redraw it, so they can be called again each time the
 * closing changes.
 */
#include "accounting/GraficosLiquidacion.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

#include "platform/db/Currency.h"
#include "platform/db/Query.h"
#include "platform/ui/Formats.h"

TLineaPuntos::TLineaPuntos(const QString &titulo, QWidget *parent) : QWidget(parent), titulo_(titulo)
{
    // Sets a fixed height while the widget stretches across the row, so the dot run grows with the
    // width.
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
    // Measures the caption plus a sample dotted amount, so the hint is wide enough for an amount
    // of that size; the height is the font height plus 6.
    return {fm.horizontalAdvance(titulo_ + QStringLiteral(" ...... 000.000.000,00")), fm.height() + 6};
}

void TLineaPuntos::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QFontMetrics fm(font());
    // Centres the text vertically. For example, a height of 20 with ascent 12 and descent 3 gives
    // a baseline of (20 + 12 - 3) / 2 = 14.
    const int base = (height() + fm.ascent() - fm.descent()) / 2;
    const int anchoImporte = fm.horizontalAdvance(importe_);
    p.drawText(0, base, titulo_);
    p.drawText(width() - anchoImporte, base, importe_);
    const int desde = fm.horizontalAdvance(titulo_ + QLatin1Char(' '));
    const int hasta = width() - anchoImporte - fm.horizontalAdvance(QLatin1Char(' '));
    const int punto = fm.horizontalAdvance(QLatin1Char('.'));
    // Fills the gap between the caption plus a space and the amount less a space with whole dots
    // only. When the amount reaches into the caption, no dots are drawn.
    if (punto > 0 && hasta > desde)
        p.drawText(desde, base, QString(std::max(0, (hasta - desde) / punto), QLatin1Char('.')));
}

QChartView *GraficoLiquidacion(QWidget *padre, const char *nombre, const QString &titulo)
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

void DibujaBarras(QChartView *v, const QString &uno, double a, const QString &otro, double b)
{
    QChart *c = v->chart();
    // Removes the old series and axes first, so repeated calls do not stack bars or axes.
    c->removeAllSeries();
    for (QAbstractAxis *eje : c->axes())
        c->removeAxis(eje);
    const double total = a + b;
    // Rounds to whole percent, halves away from zero. 1 and 2 give 33 and 67. A zero total gives 0
    // for both bars instead of dividing by zero.
    auto pct = [total](double x) { return total == 0 ? 0.0 : db::roundHalfAway(x * 100.0 / total, 0); };
    auto *conjunto = new QBarSet(QString());
    *conjunto << pct(a) << pct(b);
    conjunto->setColor(QColor(0, 128, 0));
    conjunto->setSelectedColor(QColor(255, 0, 0));
    // Marking the second bar as selected is what paints it in the red selected colour.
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
    // Runs past 100 to 110; with 12 ticks, the marks fall every 10.
    y->setRange(0, 110);
    y->setTickCount(12);
    y->setLabelFormat(QStringLiteral("%.0f"));
    c->addAxis(y, Qt::AlignLeft);
    serie->attachAxis(y);
    c->legend()->hide();
}

void DibujaEstadisticaLiquidacion(QPieSeries *serie, db::Query &detalle)
{
    serie->clear();
    const bool hay = detalle.isOpen() && !detalle.isEmpty();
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
        // Without an open, non-empty figures row, every slice is 0.
        const double v = hay ? db::toCurrency(detalle.fieldByName(QLatin1String(p.campo)).asDouble()).toDouble() : 0;
        QPieSlice *s = serie->append(QLatin1String(p.titulo), v);
        s->setColor(p.color);
    }
    // Runs after all slices are added, because each slice's percentage depends on the total.
    // QPieSlice::percentage is a fraction, so 600, 300, 100 and 0 give 60, 30 and 10 with one
    // decimal, and the zero slice stays unlabelled.
    for (QPieSlice *s : serie->slices()) {
        s->setLabel(QStringLiteral("%1 %2 %").arg(s->label(), ui::formatNumber(s->percentage() * 100.0, 1)));
        s->setLabelVisible(hay && s->value() > 0);
    }
}
