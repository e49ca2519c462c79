#pragma once
// The assemblies browser: the assemblies of a range of associations, dates and type,
// newest first; a double click opens one, and new ones are created and deleted from here.
// One instance at most, a child of the main window.
#include "core/FiltrosListado.h"
#include "members/CalculosAsamblea.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Window.h"

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
namespace ui {
class DbGrid;
}

class Tfrmlistadoasambleas : public ui::Window {
    Q_OBJECT
public:
    explicit Tfrmlistadoasambleas(QWidget *owner = nullptr);

    db::Query qryDatos;
    ui::DataSource dsDatos{&qryDatos};
    QLineEdit *edDesde, *edHasta;  // association names
    QLineEdit *edFechaDesde, *edFechaHasta;
    QComboBox *cbTipo;
    QPushButton *bConsulta, *bLimpiar;
    QAction *bNueva, *bEliminar, *bExportar, *bsalir;
    ui::DbGrid *cxGrid1;

    FiltroAsambleas Filtro() const;
    // Runs the search; then on the row of that assembly and association when given and
    // still listed, otherwise on the first row.
    void Consulta(int codAsamblea = 0, int codComunidad = 0);
    void Limpia();
    void Abre();    // double click
    void Nueva();
    void Elimina();
};

void MostrarListadoAsambleas();
