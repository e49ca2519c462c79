#pragma once
// Grouped bank remittances: the pending domiciled receipts of several remittances with
// one charge date gathered into one direct-debit file, and their collections applied
// in one step.
//
//     RemesasBancarias();   // the grouped remittances with their receipts
#include <QDate>
#include <QString>

#include "core/wndMantenimiento2SQL.h"
#include "platform/report/QueryDataset.h"
#include "platform/ui/DataControls.h"
#include "receipts/ControlesRemesa.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TfrmRemesasBancarias : public TwndMantenimiento2SQL {
    Q_OBJECT
public:
    explicit TfrmRemesasBancarias(QWidget *owner = nullptr);

    int semaforo = 0;         // 1 while a print is prepared
    db::Query qryImprime;     // the current grouped remittance with its CuantosDomi, for the print
    db::Query tbEmpresa;
    QAction *bGenerarFichero;

    // Opens both lists after purging the remittances left empty.
    void Abre();
    void Nuevo();
    void Borrar();
    void GenerarFichero();
    void Pagos();
    void Imprimir();

    void FormShow() override;
    void btnAltaClick() override;
    void btnBorrarClick() override;

private:
    bool HayAgrupada() const;
    int Actual() const;
    void Reabre(int codigo);
    report::QueryDataset fsDatos_, fsDatos2_, fsEmpresa_;
};

// "Alta de remesas bancarias agrupadas": the unapplied remittances of a charge date not
// yet grouped, marked in the list only, grouped on "Grabar".
class TfrmAltaRemesaBancaria : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmAltaRemesaBancaria(QWidget *owner = nullptr);

    db::Query qryRemesas;
    ui::DataSource dsRemesas{&qryRemesas};
    ui::DateEdit *edEmision;
    ui::DateEdit *edCargo;
    QLineEdit *edTexto;
    QComboBox *cbSeparar;
    QLabel *lbSeparar;
    ui::DbGrid *grRemesas;
    QRadioButton *rbMarcar;
    QRadioButton *rbDesmarcar;
    QPushButton *bGrabar;
    QPushButton *bCerrar;

    void CargaRemesas();
    void Marca(bool marcar);
    void bGrabarClick();

protected:
    void showEvent(QShowEvent *e) override;
};

// "Modalidad domiciliados SEPA" of a grouped remittance: the firm's presenter and the
// receiving bank, written into the grouped remittance, and the concept (the common fields
// and buttons are presentador_sepa::Controles').
class TfrmPresentadorSepa : public ui::Window, public presentador_sepa::Controles {
    Q_OBJECT
public:
    explicit TfrmPresentadorSepa(QWidget *owner = nullptr);

    int cCodremesas = 0;
    QDate cFechaEmision;
    bool Acepta = false;

    db::Query tbEmpresa;
    db::UpdateSql updEmpresa;
    ui::DataSource dsEmpresa{&tbEmpresa};
    QLineEdit *edBanco;
    QLineEdit *edSucursal;
    QPushButton *bBanco;

    void Prepara(const QString &banco);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void bAceptarClick();
    void bCancelarClick();
};

void RemesasBancarias();
void AltaRemesaBancaria();
void PresentadorSepa(int codRemesa, const QString &banco, const QDate &fechaEmision, QString &concepto, bool &acepta);
