#pragma once
// The drawn pieces of the year-end closings window: the dotted line of a figure, the
// chart views, the two bars of an old-format figure pair and the slices of the pie.
#include <QString>
#include <QWidget>

namespace db {
class Query;
}
QT_BEGIN_NAMESPACE
class QChartView;
class QPieSeries;
QT_END_NAMESPACE

// A caption followed by a run of dots up to its amount, on one line.
class TLineaPuntos : public QWidget {
    Q_OBJECT
public:
    TLineaPuntos(const QString &titulo, QWidget *parent = nullptr);
    void setImporte(const QString &importe);
    const QString &titulo() const { return titulo_; }
    const QString &importe() const { return importe_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QString titulo_, importe_;
};

// An empty chart view of that name and title, small fonts, no animation.
QChartView *GraficoLiquidacion(QWidget *padre, const char *nombre, const QString &titulo);

// Two bars of one old-format figure pair, as shares of their total: the first green,
// the second red, each marked with its percentage.
void DibujaBarras(QChartView *v, const QString &uno, double a, const QString &otro, double b);

// The pie of the current closing's treasury and pending figures (empty values without
// one), each slice labelled with its percentage.
void DibujaEstadisticaLiquidacion(QPieSeries *serie, db::Query &detalle);
