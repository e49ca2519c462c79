#pragma once
// The choice of remittances to mail ("Envio masivo de recibos por mail"): the remittances
// holding receipts of members with an address, within ranges of associations, members
// and issue dates.
//
//     QStringList remesas; bool acepta = false;
//     SeleccionaRemesasMail(remesas, acepta);
#include <QStringList>

#include "core/FiltrosListado.h"
#include "platform/ui/Window.h"

class QLineEdit;
class QPushButton;

// The distinct CODREMESAS of the receipts within the bounds whose member has an address.
CondicionSql SqlRemesasMail(const QString &desdeComunidad, const QString &hastaComunidad, const QString &desdeSocio,
                            const QString &hastaSocio, const QDate &desde, const QDate &hasta,
                            const QDate &hoy = QDate::currentDate());

class TfrmSelecremesas : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmSelecremesas(QWidget *owner = nullptr);

    QLineEdit *edDesdeComunidad, *edHastaComunidad, *edDesdeSocio, *edHastaSocio, *edDesdeFecha, *edHastaFecha;
    QPushButton *bAceptar, *bCerrar;
    bool aceptar = false;
    QStringList Remesas;

    void AceptarClick();

protected:
    void showEvent(QShowEvent *e) override;
};

void SeleccionaRemesasMail(QStringList &Remesas, bool &Acepta);
