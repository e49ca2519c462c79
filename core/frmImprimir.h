#pragma once
// The print window: never shown, it holds the report component into which every report
// layout is loaded, the datasets of one printable receipt and of the firm, and prints a
// receipt by first flattening it into one IMP_RECIBO row (PreparaImpRecibo).
//
//     TfrmImprimir imp;                            // "fsRecibo", "fsEmpresa", ... exist meanwhile
//     imp.CargaInforme("listado_socios");          // RutaDatos/informes/listado_socios.fr3
//     imp.Report->showPreview();
#include <QDialog>
#include <QString>
#include <memory>

#include "platform/db/Query.h"
#include "platform/report/QueryDataset.h"
#include "platform/report/Report.h"

class TfrmImprimir : public QDialog {
    Q_OBJECT
public:
    // Its queries use the data module's main connection and shared transaction.
    explicit TfrmImprimir(QWidget *owner = nullptr);
    ~TfrmImprimir() override;

    // Loads RutaDatos + "/informes/" + nombre + ".fr3" into Report; ReportError when missing.
    void CargaInforme(const QString &nombre);

    report::Report *Report;
    db::Query *qryRecibo;     // fsRecibo: the printable receipt
    db::Query *tbEmpresa;     // fsEmpresa: the firm
    db::Query *qryAtrivar_r;  // fsAtrivar: the concept lines of a receipt
    db::Query *qryGastos;     // fsGastos: the budget lines the receipt's remittance charges

private:
    report::QueryDataset fsRecibo_, fsEmpresa_, fsAtrivar_, fsGastos_;
    report::DatasetRegistry::Registration regRecibo_, regEmpresa_, regAtrivar_, regGastos_;
};

// The layout file of a report: RutaDatos + "/informes/" + nombre + ".fr3", or the file
// there whose name differs from it in letter case only.
QString FicheroInforme(const QString &nombre);

// Writes the printable row of a receipt (VOLUNTA.CODRECAUDACION) in the shared
// transaction, without committing, and returns its IMP_RECIBO key. Throws
// std::runtime_error when the receipt's reference or pending amount is no whole number
// (nothing is written then).
int PreparaImpRecibo(int codigo);

// A locality as an address is written: "41930 BORMUJOS (SEVILLA)"; the province is left
// out when empty or the town's own name ("41003 SEVILLA"), the postcode when empty.
QString LocalidadPostal(const QString &cp, const QString &poblacion, const QString &provincia);

// The two check digits of a receipt payable at bank counters.
void CalculaDcCsb57(qint64 emisora, qint64 sufijo, qint64 identificacion, QString &dc, qint64 importe,
                    qint64 referencia);

// Prints one receipt with the receipt layout `modelo` in the preview window; returns
// when it closes.
void ImprimeRecibo(int codigo, const QString &modelo);
// The same receipt exported to a PDF file, with no dialog and no progress.
void ExportaReciboPdf(int codigo, const QString &modelo, const QString &pdf);
