#pragma once
// The member list ("Informe de Socios"): current members, or in history mode the former
// members by leaving date, filtered by associations, names, dates, direct debit, type,
// section and category, printed with informes/aso_clientes.fr3 (aso_clientesH.fr3).
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "members/ListadoSocios.h"
#include "platform/db/Query.h"
#include "platform/ui/Window.h"

class TfrmListadoCliente : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmListadoCliente(bool historico = false, QWidget *owner = nullptr);

    QLineEdit *edDesdeComunidad, *edHastaComunidad;  // their buttons open the association search
    QLineEdit *edDesdeSocio, *edHastaSocio;          // their buttons open the member search
    QLabel *lbDesdeFecha, *lbHastaFecha;
    QLineEdit *edDesdeFecha, *edHastaFecha;          // joining (history: leaving) dates, empty at start
    QLineEdit *edDesdeNacimiento, *edHastaNacimiento;
    QComboBox *cbDomiciliacion, *cbTipoSocio, *cbSeccion, *cbCategoria, *cbOrden;
    QPushButton *bImprimir, *bCerrar;
    db::Query qryDatos;

    // The choice lists: "Todos" and the distinct descriptions in alphabetical order.
    void LlenaListas();
    // The filter as the dialog holds it.
    FiltroSocios Filtro() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void BuscaComunidadEn(QLineEdit *ed);
    void BuscaSocioEn(QLineEdit *ed);
    void bImprimirClick();
    bool historico_;
};

void MostrarInformeSocios();
void MostrarInformeSociosBaja();
