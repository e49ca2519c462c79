#pragma once
// The bank accounts of every association with their balances, the movements of the
// current account and the chart of its balance ("Movimientos de las cuentas bancarias").
// Only the opening movement and reversals can be changed here; every other movement comes
// from its receipt or invoice.
#include <QList>
#include <QPointF>
#include <QStringList>

#include "core/wndMantenimiento2SQL.h"

class QCategoryAxis;
class QChart;
class QChartView;
class QLineSeries;
class QScatterSeries;
class QDateTimeAxis;

class TfrmCuentasMvto : public TwndMantenimiento2SQLN {
    Q_OBJECT
public:
    explicit TfrmCuentasMvto(QWidget *owner = nullptr);

    QChartView *Chart1;  // "Evolución del saldo en la cuenta corriente"
    QLineSeries *Series1;

    // Brings up to date the balances of every account not marked up to date, then
    // reopens the accounts.
    void RecalculaSaldos();
    // The chart's points, in the order the running balances are summed: the movement's
    // day (milliseconds since the epoch, as the date axis takes it) and its balance.
    QList<QPointF> Puntos() const;
    // What the chart writes: the balance axis's marks and the points' balances.
    QStringList EtiquetasEje() const;
    QStringList EtiquetasPuntos() const;

    void FormShow() override;
    void btnModi2Click() override;
    void grTablaDblClick() override;
    void grTabla2DblClick() override;

private:
    QDateTimeAxis *EjeX;
    QCategoryAxis *EjeSaldo;
    QList<QScatterSeries *> Etiquetas;
    void Dibuja();
    void Recalcula(const char *procedimiento, int cuenta);
    void Recarga();
};

// The opener: the window on every account, balances recomputed, shown modally.
void MovimientosCuentasBancarias();
