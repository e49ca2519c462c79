#pragma once
// The master/detail list: the list window's grid (the master) over a second grid with the
// detail rows of the current master row, with its own search, its own add/edit dialog
// class and its own buttons. qryDatos2 follows qryDatos: its parameters take the values
// of the master row's fields of the same names, and it opens again when the master moves.
//
//     class TfrmRemesa : public TwndMantenimiento2SQL {
//         void FormShow() override {
//             Campos[0] = {"TEXTOREMESA", "Texto de la remesa"};
//             Campos2[0] = {"APEYNOM", "Apellidos y nombre"};
//             TwndMantenimiento2SQL::FormShow();
//         }
//     };
//     // the opener: qryDatos2 gets "... WHERE CODREMESAS = :CODREMESAS ORDER BY ..." and
//     // opens by itself once qryDatos opens.
//
// Detail changes stay in qryDatos2's cache until the derived window or the closing
// applies them.
#include <QString>

#include "core/wndMantenimientoSQL.h"

class QSplitter;
class QStatusBar;
class QToolButton;

class TwndMantenimiento2SQL : public TwndMantenimientoSQL {
    Q_OBJECT
public:
    explicit TwndMantenimiento2SQL(QWidget *owner = nullptr);

    // Public fields added to the list window's.
    QString cIndice2;
    QString CadenaSql2;
    QString CadenaOrden2;
    TCampos Campos2;
    int nLong2 = 0;
    RTabla Tabla2;
    Clase TFormAltaModi2;
    QString cCadIndice2;

    db::Query qryDatos2;
    db::UpdateSql IBUpdateSQL2;
    ui::DataSource dsDatos2{&qryDatos2};
    QSplitter *Splitter2;
    QWidget *Panel2;
    QWidget *Panel4;
    ui::DbGrid *grTabla2;
    QToolButton *btnAlta2;
    QToolButton *btnModi2;
    QToolButton *btnBorrar2;
    QLineEdit *edBuscar2;
    QComboBox *cbCampos2;
    QMenu *PM2;
    QStatusBar *StatusBar1;

    void FormShow() override;
    virtual void rellenaCombo2();
    virtual void cbCampos2Change();
    virtual bool edBuscar2KeyPress(QKeyEvent *key);
    virtual void edBuscar2Change();
    virtual void edtBusca2Change();
    virtual void localiza2();
    virtual void btnAlta2Click();
    virtual void btnModi2Click();
    virtual void grTabla2DblClick();
    virtual void btnBorrar2Click();
    virtual void btnfisrt2Click();
    virtual void BtnLast2Click();
    virtual void btnPrior2Click();
    virtual void btnNext2Click();
    bool FormKeyDown(QKeyEvent *key) override;
};

// The same with the master grid filling its panel over a detail panel 285 pixels high.
class TwndMantenimiento2SQLN : public TwndMantenimiento2SQL {
    Q_OBJECT
public:
    explicit TwndMantenimiento2SQLN(QWidget *owner = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool colocado_ = false;
};
