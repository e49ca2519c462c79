#pragma once
// "Generación remesa honorarios": the invoice date, the associations to invoice (all
// marked at opening; the marks live in the dialog only), the VAT and withholding
// percentages proposed from the last use, and an optional fee remittance.
#include <QDialog>

#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
namespace ui {
class DbGrid;
}

class TfrmAltaHonorarios : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAltaHonorarios(QWidget *owner = nullptr);

    db::Query qryComunidades;
    ui::DataSource dsComunidades{&qryComunidades};
    QLineEdit *edFecha;
    ui::DbGrid *grComunidades;
    QPushButton *bMarcarTodos, *bDesmarcarTodos;
    QDoubleSpinBox *edIva, *edIrpf;
    QGroupBox *gbRemesa;  // "Generar remesa bancaria asociada", checkable
    QLineEdit *edFechaEmision, *edFechaCargo, *edNombreRemesa;
    QPushButton *bIniciar, *bCerrar;

    void Marca(bool marcar);
    bool CompruebaGeneracion();
    void IniciarClick();
    // The marked associations' codes.
    QList<int> Marcadas();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;
};

// The generation dialog, modal.
void AltaHonorarios();
