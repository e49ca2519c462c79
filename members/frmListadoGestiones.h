#pragma once
// The task browser ("Gestión de incidencias - Control de tareas"): the tasks of a range of
// associations with filters, two charts of counts, and from it tasks are created, opened
// and deleted. A child of the main window, one at most.
#include <QWidget>

#include "members/Gestiones.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataSource.h"

class QChartView;
class QHorizontalBarSeries;
class QLineEdit;
class QPieSeries;
class QPushButton;
class QTabWidget;
class FiltrosGestiones;
namespace ui {
class DbGrid;
}

class TfrmListadoGestiones : public QWidget {
    Q_OBJECT
public:
    explicit TfrmListadoGestiones(QWidget *parent = nullptr);

    db::Query qryDatos;     // the task list
    db::Query qryTipos;     // the counts by type
    db::Query qryEntradas;  // the counts by entry kind
    ui::DataSource dsDatos{&qryDatos};
    db::UpdateSql updDatos;

    FiltrosGestiones *filtros;
    QLineEdit *edExpediente;
    QTabWidget *PageControl1;  // result, statistics by type, statistics by entry
    ui::DbGrid *cxGrid1;
    QChartView *chTipos, *chEntradas;
    QHorizontalBarSeries *serieTipos;
    QPieSeries *serieEntradas;
    QPushButton *bConsulta, *bLimpiar, *bNueva, *bEliminar, *bImprimir, *bProveedor, *bExcel, *bCerrar;

    FiltroGestiones Filtro() const;
    void RealizarConsulta();
    void LimpiarConsulta();
    void NuevaGestionClick();
    void EliminarGestionClick();
    void AbreGestionActual();
    void ImprimirListados();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void PintaGraficos();
    bool mostrado_ = false;
};

// Opens the browser (or brings up the one open) and runs its search; the window.
TfrmListadoGestiones *MostrarListadoGestiones();
// The list dialog, with its year set to that text.
void MostrarInformeGestiones(const QString &anio);
// The dialog of the tasks with actions of one supplier.
void MostrarInformeGestionesProveedor();
