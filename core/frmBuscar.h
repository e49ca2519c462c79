#pragma once
// The search dialogs: the rows of one query in a grid with a search field and a field
// chooser, narrowed as the user types; Enter, a double click or "&Seleccionar" picks the
// current row. The search runs once the changes of the text stop coming (each change
// posts it, and the changes before it runs share it); the row count under the grid comes
// after the rows, counted by the server once typing pauses. A derived dialog gives the query's SQL (or its opener does), fills the
// search fields in its FormShow before the base's and adds its grid columns:
//
//     class TfrmBuscaRemesa : public TTfrmBuscar {
//         void FormShow() override { Campos[0] = {"TEXTOREMESA", "Texto de la remesa"};
//                                    TTfrmBuscar::FormShow(); }
//     };
//     TfrmBuscaRemesa d;  d.qrybuscar.setSql(...);  ui::runModal(d);
//     if (d.btnAceptar) ... d.qrybuscar.fieldByName("CODREMESAS") ...
#include <QString>

#include "core/RutinasBusqueda.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Window.h"

class QComboBox;
class QLabel;
class QTimer;
class QLineEdit;
class QPushButton;

namespace ui {
class DbGrid;
}

// The search fields: one table for all search dialogs, whose captions each dialog clears
// when it is created.
extern TCampos CamposBuscar;

class TTfrmBuscar : public ui::Window {
    Q_OBJECT
public:
    explicit TTfrmBuscar(QWidget *owner = nullptr);

    QString CadenaSql;    // the query's text before its ORDER part
    QString CadenaOrden;  // its ORDER part, or empty
    bool btnAceptar = false;
    TCampos &Campos = CamposBuscar;

    db::Query qrybuscar;  // the data module's connection and shared transaction (dm must exist)
    ui::DataSource dsBusca{&qrybuscar};
    QWidget *cxGrid1;
    ui::DbGrid *cxGrid1DBTableView1;
    QLabel *lbCuenta;  // the footer: how many rows (empty until they are counted)
    QLineEdit *edBuscar;
    QComboBox *cbCampos;
    QPushButton *FlatButton1;  // "&Seleccionar"
    QPushButton *FlatButton2;  // "&Cancelar"

    virtual void FormShow();
    virtual void RellenaCombo();
    virtual void cbCamposChange();
    // Posts the search (Localiza) for the text as it will be when it runs.
    virtual void edBuscarChange();
    virtual bool edBuscarKeyPress(QKeyEvent *key);
    virtual void Localiza();
    virtual void FlatButton1Click();
    virtual void FlatButton2Click();
    virtual void cxGrid1DBTableView1CellDblClick();
    virtual bool FormKeyDown(QKeyEvent *key);

protected:
    void showEvent(QShowEvent *event) override;
    bool keyPreview(QKeyEvent *event) override;

    // How long typing must pause before the rows are counted, in milliseconds.
    static constexpr int kPausaCuenta = 300;

private:
    void buscaPendiente();
    void cuentaFilas();
    void cuentaEnElServidor();
    bool busquedaPendiente_ = false;
    QTimer *esperaCuenta_;
};
