#pragma once
// The list windows: the rows of one query in a read-only grid with a search panel above
// it, rows added and modified through an add/edit dialog (TwndAltaModiSQL), deleted and
// navigated from the toolbar.
//
// A derived window builds on `Panel1`, adds its grid columns, binds its own handlers to
// the toolbar items that have none, fills `Campos` in its FormShow before the base's:
//
//     class TfrmDiscoDomi : public TwndMantenimientoSQL {
//         void FormShow() override { Campos[0] = {"TEXTOREMESA", "Texto de la remesa"};
//                                    TwndMantenimientoSQL::FormShow(); }
//     };
//     // the opener
//     TfrmDiscoDomi w;
//     w.FormTipo = ftMantenimiento;
//     w.TFormAltaModi = ClaseDe<TfrmAltaDisco>();
//     w.qryDatos.setSql(...); w.qryDatos.paramByName("CODCOMUNIDAD").setValue(c); w.qryDatos.open();
//     ui::runModal(w);
//
// TListaSQL holds what both list bases share; TwndMantenimientoSQL (here) and its twin
// TwndMANTENIMIENTOSQL_NUEVO add their toolbars, keys and closing.
#include <QList>
#include <QString>
#include <functional>
#include <vector>

#include "core/RutinasBusqueda.h"
#include "core/wndAltaModiSQL.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Window.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QVBoxLayout;

namespace db {
class Field;
}
namespace ui {
class BarManager;
class DbGrid;
}  // namespace ui

// Whether a list window serves as a picker or for maintenance.
enum TFormTipo { ftAyuda, ftMantenimiento };

// Saved dataset settings of a list window.
struct RTabla {
    QString IndexFieldNames;
    QString MasterSource;
    QString MasterFields;
    QString IndexName;
    QString Filter;
    bool Filtered = false;
    bool Marca = false;
};

class TListaSQL : public ui::Window {
    Q_OBJECT
public:
    explicit TListaSQL(QWidget *owner = nullptr);
    ~TListaSQL() override;

    // Public fields.
    int Foco = 0;          // the tag of the panel that last took the focus
    QString cIndice;       // column search: the marked column's field
    QString CadenaSql;     // the query's text before its ORDER part, taken on show
    QString CadenaOrden;   // the ORDER part, empty when there is none
    TCampos Campos;        // the searchable fields, filled from index 0 without gaps
    RTabla Tabla;
    int nLong = 0;         // column search: the marked field's size
    Clase TFormAltaModi;   // the dialog of "Nuevo" and "Modificar"; empty: no dialog
    TFormTipo FormTipo = ftMantenimiento;
    db::Field *Resultado = nullptr;
    QString Devuelve;
    QString cCadIndice;

    // Components. The query uses the data module's connection and shared transaction
    // (dm must exist when the window is created).
    db::Query qryDatos;
    db::UpdateSql IBUpdateSQL1;
    ui::DataSource dsDatos{&qryDatos};
    QWidget *Panel1;
    ui::DbGrid *grTabla;
    QWidget *pmbuscar;
    QLabel *lbenter;
    QLineEdit *edBuscar;
    QComboBox *cbCampos;
    QMenu *pm;

    // Handlers.
    virtual void FormShow();
    virtual void rellenaCombo();
    virtual void cbCamposChange();
    // True when the key was used up.
    virtual bool edBuscarKeyPress(QKeyEvent *key);
    virtual void edBuscarChange();
    virtual void edBuscarKeyUp(QKeyEvent *key);
    virtual void localiza();
    // Add or modify a row of grid g's dataset through a dialog of class C.
    void btnAClick(ui::DbGrid *g, const Clase &C);
    void btnMClick(ui::DbGrid *g, const Clase &C);
    // Deletes the current row of g's dataset in the cache only, after confirmation.
    void btnBClick(ui::DbGrid *g);
    virtual void btnFirstClick();
    virtual void btnlastClick();
    virtual void btnPriorClick();
    virtual void btnNextClick();
    virtual bool FormKeyDown(QKeyEvent *key);
    virtual bool FormCloseQuery();
    // Commit-retains the shared transaction, then applies what the window's queries hold;
    // when the database refuses and the person keeps the changes, raises db::Abort (the
    // window stays open).
    virtual void FormClose();
    virtual void FClose();
    virtual void Panel1Enter(QWidget *panel);
    virtual void Panel1Exit(QWidget *panel);
    virtual void btnSalirClick();
    // Column search: no window sets it up.
    virtual void PMarca(int columna);

    // The queries whose pending cached updates the closing applies (qryDatos first);
    // a derived window adds its own.
    QList<db::Query *> Consultas;

    // Binds a command that moves the window to another association or reopens its data:
    // when it runs, an edit still open in one of Consultas (a grid's tick) is dropped
    // only after the record windows' closing question, and what is posted but pending is
    // applied and committed first. Nothing runs when the person keeps the edit or the
    // database refuses and the changes are kept.
    void EnlazaReapertura(QAction *a, std::function<void()> accion);
    // That check on its own: true when the command may go on.
    bool PendientesResueltos();

protected:
    void showEvent(QShowEvent *event) override;
    bool keyPreview(QKeyEvent *event) override;
    bool closeQuery() override;
    bool closing() override;

    QVBoxLayout *caja;  // toolbar (menu bar) on top, then Panel1 and what derived bases add
    // The navigation of the toolbar items and buttons, while the query is open.
    enum class Movimiento { Primero, Ultimo, Anterior, Siguiente };
    static void Mueve(db::Query &q, Movimiento m);
    // Panels with a tag: entering one sets Foco.
    void vigilaPanel(QWidget *panel, int tag);
    // The dataset a grid shows.
    static db::Query *consultaDe(ui::DbGrid *g);

private:
    void cambioDeFoco(QWidget *antes, QWidget *ahora);
    void dialogo(ui::DbGrid *g, const Clase &C, bool alta);
    QList<QWidget *> paneles_;
    QMetaObject::Connection foco_;
};

class TwndMantenimientoSQL : public TListaSQL {
    Q_OBJECT
public:
    explicit TwndMantenimientoSQL(QWidget *owner = nullptr);

    ui::BarManager *dxBarManager1;
    QToolBar *dxBarDockControl2;
    QAction *dxBarLargeButton1;   // "Nuevo"
    QAction *dxBarLargeButton2;   // "Modificar"
    QAction *dxBarLargeButton3;   // "Borrar"
    QAction *dxBarLargeButton4;   // "Anterior"
    QAction *dxBarLargeButton5;   // "Siguiente"
    QAction *dxBarLargeButton6;   // "Buscar"
    QAction *dxBarLargeButton7;   // "Cambiar comunidad"
    QAction *dxBarLargeButton8;   // "Pagos"
    QAction *dxBarLargeButton9;   // "Imprimir"
    QAction *dxBarLargeButton10;  // "Cerrar"

    virtual void btnAltaClick();
    virtual void btnModiClick();
    // The delete of the record windows: confirmation, delete, apply, commit-retaining.
    virtual void btnBorrarClick();
    virtual void dxBarLargeButton4Click();
    virtual void dxBarLargeButton5Click();
    virtual void dxBarLargeButton6Click();
    virtual void dxBarLargeButton10Click();
    virtual void grTablaDblClick();
    virtual void FormActivate();
    virtual void refrescar_navegador();
    bool FormKeyDown(QKeyEvent *key) override;

protected:
    bool event(QEvent *e) override;

private:
    void aplicaYRefresca();
};
