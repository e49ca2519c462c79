#pragma once
// The returns of a bank's report applied to the receipts ("Fichero de Devoluciones"), and
// the returned receipts of a remittance sent to the bank again in a new file.
//
//     CargaDevoluciones(fichero);   // the preview of the file, then "Aplicar"
//     ReenvioDevueltos();           // asks for the association
#include <QSet>
#include <QString>

#include "core/wndMantenimientoSQL.h"
#include "receipts/ControlesRemesa.h"
#include "receipts/frmDiscoDomi.h"

class QPlainTextEdit;
class QPushButton;

class TfrmDevoluciones : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmDevoluciones(QWidget *owner = nullptr);

    QString Fichero;
    QPlainTextEdit *libro;
    QPushButton *btnAplica;
    QPushButton *btnCerrar;

    // Fills the preview from Fichero.
    void Previa();
    void btnAplicaClick();

private:
    QSet<int> devueltos_;  // returned by this window: a retry skips them
};

// qryRecibos: the returned receipts of the current remittance, their ticks cached.
class TfrmDiscoDevolucion : public TfrmRemesasFichero {
    Q_OBJECT
public:
    explicit TfrmDiscoDevolucion(QWidget *owner = nullptr);

    db::UpdateSql updRecibos;

    void ModificarFecha() override;
    void GenerarFichero() override;
    void Imprimir() override;
    // Every receipt of the list marked to be sent (cached).
    void SeleccionaTodos();

private:
    void AplicaMarcas();
    void AbreRecibos(bool soloMarcados);
    bool marcaAlAbrir_ = true;  // off while "Imprimir" reopens the list: the marks stay
    ConceptoSepa concepto_;
};

void CargaDevoluciones(const QString &fichero);
void ReenvioDevueltos();
