#pragma once
// Printing every receipt of one remittance in one run ("Impresión masiva de Recibos"):
// in the order chosen, from a reference or only that one, with or without the domiciled
// receipts, in one of the receipt formats; the receipts are shown together in one preview.
#include <QDialog>

#include "platform/db/Query.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TfrmImprimirRecibos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImprimirRecibos(int codRemesa, QWidget *owner = nullptr);

    int CodRemesa;
    db::Query qryRecibos;  // the remittance's VOLUNTA rows, parameter CODREMESA

    QComboBox *cbOrden;          // "Ordenar por:"
    QLineEdit *edReferencia;     // "Desde la Referencia"
    QCheckBox *chkSolo;          // "Solo esta Referencia"
    QComboBox *cbFormato;        // "Formato Recibos"
    QCheckBox *chkDomiciliados;  // "Imprimir tambien los domiciliados"
    QProgressBar *ProgressBar1;
    QPushButton *bImprimir;
    QPushButton *bCerrar;

    // Prints the current receipt of qryRecibos with the dot-matrix model.
    void Matricial();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void bImprimirClick();
    // The receipts of the run, in order: VOLUNTA.CODRECAUDACION with its reference.
    QList<QPair<int, QString>> RecibosAImprimir();
};

// Opens the dialog for the remittance REMESAS.CODREMESAS = codRemesa.
void ImprimirRecibosRemesa(int codRemesa);
