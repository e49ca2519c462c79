#pragma once
// The year-end closings of one association ("Cierre de Ejercicio, Balances"): the list of
// its closings, newest first, with the figures of the current one (the new format's
// treasury and balance with their pie chart, or the old format's totals with three bar
// charts), the creation of the next closing, the deletion of the latest, and the ten
// reports of a closing. The two lists of collected and pending receipts of a closing are
// filled when it is created, or by the first report that finds them empty.
#include <QDate>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "accounting/GraficosLiquidacion.h"
#include "core/wndMANTENIMIENTOSQL_NUEVO.h"
#include "platform/db/Query.h"
#include "platform/report/QueryDataset.h"
#include "platform/report/ReportDataset.h"
#include "platform/ui/DataSource.h"

class QLabel;
class QMenu;
class QStackedWidget;
class QTabWidget;
namespace ui {
class DbGrid;
}
QT_BEGIN_NAMESPACE
class QChartView;
class QPieSeries;
QT_END_NAMESPACE

class TfrmLiquidaciones : public TwndMANTENIMIENTOSQL_NUEVO {
    Q_OBJECT
public:
    explicit TfrmLiquidaciones(QWidget *owner = nullptr);
    ~TfrmLiquidaciones() override;

    int CodComunidad = 0;

    db::Query tbComunidad;  // the association (CODIGO, NOMBRE, fiscal-year dates)
    db::Query qryDetalle;   // fsLiquidacion_Detalle: the current closing's figures
    ui::DataSource dsDetalle{&qryDetalle};

    QStackedWidget *pcFormatos;  // the new-format panel, then the old-format one
    QWidget *panNuevo;
    QWidget *panAntiguo;
    ui::DbGrid *grAntiguo;       // the old panel's grid of the same closings
    QChartView *chEstadistica;
    QPieSeries *serieEstadistica;
    QTabWidget *pcDatos;
    std::vector<TLineaPuntos *> Lineas;  // object names "lin" + the figure's column
    std::vector<QLabel *> Antiguos;      // object names "lb" + the figure's column
    QChartView *chRecibos, *chIngresos, *chPagos;
    QMenu *pmInformes;

    // Opens the association and its closings, the newest current.
    void AbreComunidad(int codComunidad);
    void RecargaLiquidaciones();
    bool EsUltimaLiquidacion();
    void RellenaCobrados(int codLiquidacion);
    void RellenaPendientes(int codLiquidacion);
    void BorraRecibosPendientes(int codLiquidacion);
    bool HayFacturasPendientes();
    void DibujaEstadistica();

    void binsertClick();      // Nuevo
    void btnBorrarClick() override;
    void dxBarLargeButton5Click();  // Cambiar asociacion
    void btnImprimirClick();  // the menu of reports, at the mouse
    // The reports of the menu, by their entry's caption.
    void Informe(const QString &entrada);

    // The current closing, or 0 when the list is empty.
    int Liquidacion();
    bool NuevoFormato();

private:
    struct Conjunto;
    void MuestraLiquidacion();
    void AbreDetalle();
    void AbreDatosInforme();
    db::Query &Consulta(const char *dataset);
    void ImprimeLayout(const QString &nombre);
    void RellenaSiVacia(bool cobrados);

    std::vector<std::unique_ptr<Conjunto>> conjuntos_;
    report::QueryDataset fsDatos_, fsDetalle_, fsDetalleX_;
    std::vector<report::DatasetRegistry::Registration> registros_;
};

// The receipts control and the expenses windows: when open, their list query is read
// again, or they are closed.
void RefrescaVentanasDeCaja();
void CierraVentanasDeCaja();

// The opener: asks for the association, then shows its closings modally.
void CierreEjercicio();
