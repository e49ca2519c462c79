#pragma once
// The report of an association's members who pay by direct debit (those with a bank):
// the window asks for the association (chosen through the search, or typed by its name); the report itself is run by a window that
// is never shown and holds the report datasets fsDatos (the members), fsEmpresa (the firm)
// and fsComunidad (the association), read by informes/aso_domiciliados.fr3.
#include <QLineEdit>
#include <QPushButton>

#include "platform/db/Query.h"
#include "platform/report/QueryDataset.h"
#include "platform/report/ReportDataset.h"
#include "platform/ui/Window.h"

class TfrmDomiciliados : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmDomiciliados(QWidget *owner = nullptr);

    QLineEdit *edAsociacion;  // its button opens the association search
    QPushButton *bImprimir;
    QPushButton *bCerrar;
    int cCodComunidad = 0;  // the association chosen through the search; 0 when typed

protected:
    void showEvent(QShowEvent *e) override;

private:
    void BuscaAsociacion();
    void bImprimirClick();
};

// The carrier of the report's data.
class TfrmInformeDomiciliados : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmInformeDomiciliados(QWidget *owner = nullptr);

    db::Query qryDatos;     // the association's members
    db::Query tbComunidad;  // the association
    db::Query tbEmpresa;    // the firm

    // Previews the report of the association's domiciled members; afterwards (also after
    // an error) the member query holds every member of the association again.
    void Imprime(int codComunidad);

private:
    report::QueryDataset fsDatos_, fsComunidad_, fsEmpresa_;
    report::DatasetRegistry::Registration regDatos_, regComunidad_, regEmpresa_;
};

void ListadoDomiciliados();
