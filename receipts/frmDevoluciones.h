#pragma once
// The returns of a bank's report applied to the receipts ("Fichero de Devoluciones"), and
// the returned receipts of a remittance sent to the bank again in a new file.
//
//     CargaDevoluciones(fichero);   // the preview of the file, then "Aplicar"
//     ReenvioDevueltos();           // asks for the association
#include <QSet>
#include <QString>

#include "core/wndMantenimientoSQL.h"
#include "platform/report/QueryDataset.h"

class QPlainTextEdit;
class QPushButton;
class QGroupBox;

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

class TfrmDiscoDevolucion : public TwndMantenimientoSQL {
    Q_OBJECT
public:
    explicit TfrmDiscoDevolucion(QWidget *owner = nullptr);

    int cCodComunidad = 0;
    db::Query qryRecibos;   // the returned receipts of the current remittance
    db::UpdateSql updRecibos;
    db::Query tbEmpresa;
    ui::DataSource dsRecibos{&qryRecibos};
    QGroupBox *gbRecibos;
    ui::DbGrid *grRecibos;
    QAction *bModificarFecha;
    QAction *bGenerarFichero;

    void Abre();
    void CambiarAsociacion();
    void ModificarFecha();
    void GenerarFichero();
    void Imprimir();
    // Every receipt of the list marked to be sent (cached).
    void SeleccionaTodos();

    void FormShow() override;

private:
    bool HayRemesa() const;
    void AplicaMarcas();
    void AbreRecibos(bool soloMarcados);
    bool marcaAlAbrir_ = true;  // off while "Imprimir" reopens the list: the marks stay
    report::QueryDataset fsDatos_, fsVolunta_, fsEmpresa_;
};

void CargaDevoluciones(const QString &fichero);
void ReenvioDevueltos();
