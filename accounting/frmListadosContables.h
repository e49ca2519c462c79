#pragma once
// The accounting listings: small dialogs with the association range and, for some, an
// account range, a date range or the fee-invoice boxes; "&Imprimir" previews the
// listing's layout over the rows the filter takes.
//
//     ListadoIvaSoportado();   // an opener: the dialog, shown modally, then freed
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "accounting/ListadosContables.h"
#include "members/ControlesListado.h"

class TfrmListadoContable : public TfrmListado {
    Q_OBJECT
public:
    // What a member of the family shows and prints.
    struct Forma {
        const char *nombre;   // component name
        const char *titulo;   // caption
        const char *informe;  // layout, without ".fr3"
        const char *datos;    // the report dataset of the query
        CondicionSql (*sentencia)(const FiltroContable &);
        bool cuentas = false;            // "Desde la Cuenta" / "Hasta la Cuenta"
        const char *desdeFecha = nullptr, *hastaFecha = nullptr;  // date labels; none: no dates
        bool compruebaFechas = false;    // an end date before the start stops the print
        bool facturas = false;           // "Facturas Emitidas" / "Facturas Pendientes"
        const char *hastaComunidad = "Hasta la asociación";
        const char *empresa = "fsEmpresa";
    };

    TfrmListadoContable(const Forma &forma, QWidget *owner = nullptr);

    // The filter as typed.
    FiltroContable Filtro() const;

    QLineEdit *edDesdeCuenta = nullptr, *edHastaCuenta = nullptr;
    QCheckBox *chkEmitidas = nullptr, *chkPendientes = nullptr;

protected:
    void bImprimirClick() override;

private:
    Forma forma_;
};

class TfrmListadoGastosIngresos : public TfrmListadoContable {
    Q_OBJECT
public:
    explicit TfrmListadoGastosIngresos(QWidget *owner = nullptr);
};
class TfrmListadoSaldos : public TfrmListadoContable {
    Q_OBJECT
public:
    explicit TfrmListadoSaldos(QWidget *owner = nullptr);
};
class TfrmIvaSoportado : public TfrmListadoContable {
    Q_OBJECT
public:
    explicit TfrmIvaSoportado(QWidget *owner = nullptr);
};
class TfrmListadoHonorarios : public TfrmListadoContable {
    Q_OBJECT
public:
    explicit TfrmListadoHonorarios(QWidget *owner = nullptr);
};
class TfrmListadoFacturaHonorario : public TfrmListadoContable {
    Q_OBJECT
public:
    explicit TfrmListadoFacturaHonorario(QWidget *owner = nullptr);
};
class TfrmListadoMovimientos : public TfrmListadoContable {
    Q_OBJECT
public:
    explicit TfrmListadoMovimientos(QWidget *owner = nullptr);
};
class Tfrm347 : public TfrmListadoContable {
    Q_OBJECT
public:
    explicit Tfrm347(QWidget *owner = nullptr);
};

// The openers. The cumulative flag of the expenses listing changes nothing; its callers
// always pass false.
void ListadoGastosIngresos(bool acumulado = false);
void ListadoSaldos();
void ListadoIvaSoportado();
void ListadoHonorarios();
void ListadoFacturasHonorarios();
void ListadoMovimientosCuentas();
void Listado347();
