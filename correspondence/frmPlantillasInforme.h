#pragma once
// The template tables: the LIST_INFORME rows of one data source on the templates
// connection, a page with the short code and the name, and the list. A family of
// templates (the assembly notices, the minutes, the letters...) is given as data:
//
//     FamiliaPlantillas f;
//     f.fuente = 46; f.semilla = 1; f.noBorrables = {1};
//     f.titulo = "Diseño de plantillas de CONVOCATORIAS";
//     f.tituloListado = "Listado de plantillas de convocatorias";
//     TfrmPlantillasInforme w(f);
//
// A new row takes its key from LIST_NUEVOINFORME and, as its document, a copy of the
// seed row's (copied by the database: the documents are never read here). A new row's
// short code and name must not exist in any data source; a changed row is checked for
// emptiness only. Every failure of a save is shown as information with `errorGrabar`
// and the error's text, and the change stays pending.
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

#include "core/frmHijoM.h"
#include "platform/db/UpdateSql.h"

class QPushButton;
class QTabWidget;
class PaginasBloqueadas;
namespace ui {
class DbEdit;
class DbGrid;
}  // namespace ui

struct FamiliaPlantillas {
    QString nombre;          // the window's object name
    int fuente = 0;          // CODFUENTE of the rows
    int semilla = 0;         // CODLISTADO whose document a new row copies (0: none)
    int codTema = 11;
    QList<int> noBorrables;  // rows the window refuses to delete
    QString titulo;          // the caption
    QString tituloListado;   // the list page's caption
    QString errorGrabar = QStringLiteral("No se ha podido grabar la plantilla: ");
    bool errorConTexto = true;   // the error's own text follows errorGrabar
    // The rows listed (SQL over LIST_INFORME); empty: CODFUENTE = fuente.
    QString filtro;
    QVariant codUsuario;         // CODUSUARIO of a new row (null: not set)
    bool nombreEnMayusculas = true;
    QString etiquetaCodigo = QStringLiteral("Código de la Plantilla");
    QString etiquetaNombre = QStringLiteral("Nombre de la Plantilla");
    QString textoDisenar = QStringLiteral("Diseñar Plantilla");
    QString faltaNombre = QStringLiteral("Debe indicar la descripción de la plantilla");
    QString antesDeDisenar = QStringLiteral("Antes de diseñar la plantilla debe grabar los cambios");
    // Opens the template editor on a short code; empty: "Diseñar Plantilla" disabled.
    std::function<void(const QString &)> disena;
};

class TfrmPlantillasInforme : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmPlantillasInforme(FamiliaPlantillas familia, QWidget *owner = nullptr);

    const FamiliaPlantillas &familia() const { return familia_; }

    db::UpdateSql updPlantillas;
    QTabWidget *PageControl1;  // "Datos" and the list
    QWidget *tsDatos;
    QWidget *tsListado;
    ui::DbEdit *edCodigo;      // NOMBRECORTO
    ui::DbEdit *edNombre;      // DESCRIP
    QPushButton *bDisenar;     // "Diseñar Plantilla" ("Diseñar la carta")
    ui::DbGrid *cxGrid1;

    // The checks before a save, in order; a failure shows its message and returns false.
    bool Comprueba();
    // Shows the list page (the window opens on it).
    void MuestraListado();

protected:
    void bInsertClick() override;
    void bPostClick() override;
    void bDeleteClick() override;
    void qryDatosAfterInsert(db::Query &q) override;

private:
    void bDisenarClick();
    bool Existe(const char *columna, const QString &valor);
    FamiliaPlantillas familia_;
    PaginasBloqueadas *paginas_;
};

// Opens the list, runs the window modally and frees it (also when an error interrupts).
void MuestraPlantillasModal(TfrmPlantillasInforme *ventana);
// The same for a window of the family.
void MostrarPlantillasInforme(const FamiliaPlantillas &familia);
