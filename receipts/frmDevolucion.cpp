/*
 * Collects a receipt's bank return: the date, a reason of at most kLargoMotivo characters, and an
 * optional fee. The fee is recorded by the dialog itself through SPGASTO_DEVOLUCION when Aceptar
 * is pressed. PideDevolucion runs the dialog modally and copies the date and reason out only when
 * lAcepta is set. Recording the return itself is left to the caller.
 */
#include "receipts/frmDevolucion.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounting/frmCuentaConta.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "members/ControlesListado.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Interaction.h"
#include "receipts/frmDarcobro.h"

namespace {

const char *const kSinCuenta = "Debe indicar la cuenta contable";
const char *const kFechaMal = "La fecha de la devolución no es correcta";
const char *const kImporteMal = "El importe del gasto no es correcto";

}  // namespace

// The date starts as today.
TfrmDevolucion::TfrmDevolucion(QWidget *owner) : ui::Window(owner, Qt::Dialog)
{
    setObjectName(QStringLiteral("frmDevolucion"));
    setWindowTitle(QStringLiteral("Devolución bancaria del recibo"));
    auto *raiz = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edFecha = EditFecha(this, "edFecha");
    edFecha->setText(ui::formatDate(QDate::currentDate()));
    form->addRow(QStringLiteral("Fecha de la Devolución"), edFecha);
    edMotivo = new QPlainTextEdit(this);
    edMotivo->setObjectName(QStringLiteral("edMotivo"));
    edMotivo->setTabChangesFocus(true);
    edMotivo->setMinimumWidth(380);
    edMotivo->setFixedHeight(60);
    // The reason is kept in a column of 45 characters: no more can be typed.
    connect(edMotivo, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = edMotivo->toPlainText();
        if (t.size() > kLargoMotivo) {
            edMotivo->setPlainText(t.left(kLargoMotivo));
            edMotivo->moveCursor(QTextCursor::End);
        }
    });
    form->addRow(QStringLiteral("Motivo de la devolución"), edMotivo);
    raiz->addLayout(form);

    auto *gasto = new QGroupBox(QStringLiteral("Puede incluir un gasto de devolución, que se sumará al importe del recibo"), this);
    gasto->setObjectName(QStringLiteral("gbGasto"));
    auto *formGasto = new QFormLayout(gasto);
    auto *filaCuenta = new QHBoxLayout;
    edCuenta = new QLineEdit(gasto);
    edCuenta->setObjectName(QStringLiteral("edCuenta"));
    // The account code takes at most 7 characters.
    edCuenta->setMaxLength(7);
    edCuenta->setMaximumWidth(110);
    bCuenta = new QPushButton(QStringLiteral("..."), gasto);
    bCuenta->setObjectName(QStringLiteral("bCuenta"));
    bCuenta->setToolTip(QStringLiteral("Elegir la cuenta contable"));
    filaCuenta->addWidget(edCuenta);
    filaCuenta->addWidget(bCuenta);
    filaCuenta->addStretch();
    formGasto->addRow(QStringLiteral("Cuenta Contable"), filaCuenta);
    edImporte = new ui::AmountEdit(gasto);
    edImporte->setObjectName(QStringLiteral("edImporte"));
    edImporte->setMaximumWidth(110);
    edImporte->setDotIsComma(true);
    formGasto->addRow(QStringLiteral("Importe"), edImporte);
    raiz->addWidget(gasto);

    const auto botones = ui::addButtonRow(raiz, this, {{"bAceptar", QStringLiteral("&Aceptar")},
                                                       {"bCancelar", QStringLiteral("&Cancelar")}});
    bAceptar = botones[0];
    bCancelar = botones[1];
    ui::onClick(bAceptar, [this] { bAceptarClick(); });
    ui::onClick(bCuenta, [this] {
        // Cancelling the picker leaves the typed account as it was.
        const QString cuenta = SeleccionaCuentaContableSinFiltro();
        if (!cuenta.isEmpty())
            edCuenta->setText(cuenta);
    });
    ui::onClick(bCancelar, [this] {
        lAcepta = false;
        reject();
    });
}

// The reason field is the first to be filled.
void TfrmDevolucion::showEvent(QShowEvent *e)
{
    ui::Window::showEvent(e);
    edMotivo->setFocus();
}

// The date is checked first. An empty amount counts as 0, and a non-empty one must parse. After
// rounding, only a fee above zero needs an account and runs SPGASTO_DEVOLUCION. A zero or negative
// fee accepts the dialog without recording anything.
void TfrmDevolucion::bAceptarClick()
{
    if (!FechaDe(edFecha).isValid()) {
        MuestraMensaje(QString::fromUtf8(kFechaMal), mtError, mbOK);
        edFecha->setFocus();
        return;
    }
    double importe = 0;
    if (!edImporte->text().trimmed().isEmpty()) {
        bool ok = false;
        importe = edImporte->value(&ok);
        if (!ok) {
            MuestraMensaje(QString::fromUtf8(kImporteMal), mtError, mbOK);
            edImporte->setFocus();
            return;
        }
    }
    const db::Currency gasto = db::toCurrency(importe).roundedToCents();
    if (gasto.value > 0) {
        if (edCuenta->text().trimmed().isEmpty()) {
            MuestraMensaje(QString::fromUtf8(kSinCuenta), mtError, mbOK);
            edCuenta->setFocus();
            return;
        }
        db::StoredProc sp(&dm->datos, &dm->transacion);
        sp.setStoredProcName(QStringLiteral("SPGASTO_DEVOLUCION"));
        sp.prepare();
        sp.paramByName(QStringLiteral("ICODRECAUDACION")).setValue(cCodrecaudacion);
        sp.paramByName(QStringLiteral("IMPORTE_GASTO")).setValue(gasto);
        // The account is passed trimmed, as it was checked above.
        sp.paramByName(QStringLiteral("CUENTA_GASTO")).setValue(edCuenta->text().trimmed());
        sp.execProc();
    }
    lAcepta = true;
    accept();
}

// fecha and motivo are left untouched when the dialog is cancelled. The reason is returned as
// typed, already cut to kLargoMotivo.
void PideDevolucion(int codRecaudacion, QDate &fecha, QString &motivo, bool &acepta)
{
    TfrmDevolucion w;
    w.cCodrecaudacion = codRecaudacion;
    ui::runModal(w);
    acepta = w.lAcepta;
    if (acepta) {
        fecha = FechaDe(w.edFecha);
        motivo = w.edMotivo->toPlainText();
    }
}
