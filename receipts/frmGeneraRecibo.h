#pragma once
// A receipt for one member outside the fee table: up to four free concept lines, each
// with its amount and accounting account, written as the one receipt of a remittance of
// its own. "&Aceptar" writes the remittance, the receipt, its lines and their
// accounting split and raises the association's pending balance, all in one step of the
// shared transaction (nothing commits here; a failure part-way leaves nothing behind).
//
//     GeneraReciboSocio(codCliente, apeynom);   // the caller reopens its list afterwards
#include <QDate>
#include <QString>
#include <array>

#include "platform/db/Currency.h"
#include "platform/ui/Window.h"

class QLabel;
class QLineEdit;
namespace ui {
class AmountEdit;
}
class QPushButton;

// One concept line as typed.
struct LineaRecibo {
    QString concepto;
    db::Currency importe;
    QString cuenta;
};

// The check of "&Aceptar" that fails first, in order, as the message to show (empty when
// all pass); `error` tells the error box from the information one. A line's account is
// asked for only while its concept is given.
QString CompruebaReciboSocio(const QDate &fecha, const QString &remesa, const std::array<LineaRecibo, 4> &lineas,
                             bool &error);

class TfrmGeneraRecibo : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmGeneraRecibo(QWidget *owner = nullptr);

    int CodCliente = 0;
    QString NombreCliente;

    QLineEdit *edFecha;
    QLineEdit *edRemesa;
    std::array<QLineEdit *, 4> edConcepto;
    std::array<ui::AmountEdit *, 4> edImporte;
    std::array<QLineEdit *, 4> edCuenta;
    std::array<QPushButton *, 4> bCuenta;
    QLineEdit *edTotal;
    QPushButton *bAceptar;
    QPushButton *bCancelar;

    // The lines as typed (an empty or unreadable amount is 0).
    std::array<LineaRecibo, 4> Lineas() const;
    db::Currency Total() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void ConceptoCambiado(int linea);
    void bAceptarClick();
    void Graba(const std::array<LineaRecibo, 4> &lineas, db::Currency total);
};

void GeneraReciboSocio(int codCliente, const QString &nombre);
