#pragma once
// The new-closing dialog ("Alta de liquidaciones"): the association's name and the period.
// A later closing starts the day after the previous one ends, and its start cannot be
// changed. Accepting it closes the receipts control and expenses windows, so that they
// are opened again on fresh data.
#include <QDate>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmAltaLiquidacion : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAltaLiquidacion(QWidget *owner = nullptr);

    bool Acepta = false;  // the dates were accepted
    int CodComunidad = 0;

    QLabel *lbComunidad;
    QLineEdit *edFechaInicio;
    QLineEdit *edFechaFin;
    QPushButton *bGrabar;
    QPushButton *bCerrar;

    // A later closing's start: the day after the latest end of the association's closed
    // closings, not editable.
    void ProponeFechaInicio(int codComunidad);
    // The dates in order and free of the association's closings (read again, as another
    // workstation may have closed them meanwhile), or the message that stops the saving.
    bool CompruebaFechas();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void bGrabarClick();
};

// Asks for the period of the association's next closing, proposing those dates; when
// accepted, the closing is made whole in one committed step (CreaLiquidacion) behind a
// wait window. Returns whether it was made, and its code in `codigo`. A closing refused
// because another workstation holds or has closed the period says so in Spanish.
bool AltaLiquidacion(int codComunidad, const QDate &inicio, const QDate &fin, int *codigo = nullptr);
