/*
 * Takes a Spanish account number typed into four digit-only parts, checks its control digits and
 * derives from it the IBAN's country code and check digits. The dialog is accepted only after
 * CompruebaCCC passes, and that check has already left-filled each part with zeros, so
 * CalculaIBANDesdeCCC reads padded parts from the edits. CalculaGruposIBAN runs the same dialog
 * and splits the result into the six typed groups. The button beside the bank edit fills the bank
 * and branch from the bank file.
 */
#include "receipts/frmCalculoIban.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/RutinasTexto.h"
#include "core/RutinasValidacion.h"
#include "core/frmMensajes.h"
#include "platform/ui/Interaction.h"
#include "core/Iban.h"
#include "receipts/frmBancos.h"

namespace {

// Accepts digits only, at most ancho of them. The width is 20 px plus 12 per digit: 4 digits give
// 68 px and 10 give 140.
QLineEdit *Digitos(QWidget *padre, const char *nombre, int ancho)
{
    auto *ed = new QLineEdit(padre);
    ed->setObjectName(QLatin1String(nombre));
    ed->setMaxLength(ancho);
    ed->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ed));
    ed->setMaximumWidth(20 + ancho * 12);
    return ed;
}

}  // namespace

TfrmCalculoIban::TfrmCalculoIban(QWidget *owner) : ui::Window(owner, Qt::Dialog)
{
    setObjectName(QStringLiteral("frmCalculoIban"));
    setWindowTitle(QStringLiteral("Calcular IBAN a partir de un CCC"));
    auto *raiz = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Calcular IBAN a partir de un número de cuenta corriente ( ccc )"), this);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    raiz->addWidget(titulo);

    auto *fila = new QHBoxLayout;
    fila->addWidget(new QLabel(QStringLiteral("Número de cuenta "), this));
    edBanco = Digitos(this, "edBanco", 4);
    bBuscaBanco = new QToolButton(this);
    bBuscaBanco->setObjectName(QStringLiteral("bBuscaBanco"));
    bBuscaBanco->setText(QStringLiteral("..."));
    edSucursal = Digitos(this, "edSucursal", 4);
    edDc = Digitos(this, "edDc", 2);
    edCuenta = Digitos(this, "edCuenta", 10);
    fila->addWidget(edBanco);
    fila->addWidget(bBuscaBanco);
    fila->addWidget(edSucursal);
    fila->addWidget(edDc);
    fila->addWidget(edCuenta);
    fila->addStretch();
    raiz->addLayout(fila);

    auto *pie = new QHBoxLayout;
    pie->addStretch();
    bCalcular = new QPushButton(QStringLiteral("Calcular iban"), this);
    bCalcular->setObjectName(QStringLiteral("bCalcular"));
    bCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bCancelar->setObjectName(QStringLiteral("bCancelar"));
    pie->addWidget(bCalcular);
    pie->addWidget(bCancelar);
    raiz->addLayout(pie);

    ui::onClick(bBuscaBanco, [this] { BuscaBanco(); });
    // The dialog closes as accepted only when the checks pass; a failed check keeps it open with
    // its message shown.
    ui::onClick(bCalcular, [this] {
        if (CompruebaCCC())
            accept();
    });
    ui::onClick(bCancelar, [this] { reject(); });
}

void TfrmCalculoIban::showEvent(QShowEvent *e)
{
    ui::Window::showEvent(e);
    edBanco->setFocus();
}

void TfrmCalculoIban::BuscaBanco()
{
    // The typed codes go in as the picker's search text. Its return value is not used: an empty
    // bank code is the only case taken as "no choice", and it leaves both edits as they were.
    QString banco = edBanco->text();
    QString sucursal = edSucursal->text();
    SeleccionaBancoSucursal(banco, sucursal);
    if (banco.isEmpty())
        return;
    edBanco->setText(banco);
    edSucursal->setText(sucursal);
    // Bank and branch are now filled, so the focus moves to the control digits, the next part to
    // type.
    edDc->setFocus();
}

bool TfrmCalculoIban::CompruebaCCC()
{
    for (QLineEdit *ed : {edBanco, edSucursal, edDc, edCuenta}) {
        // A blank part is rejected before any padding, so it never turns into a run of zeros.
        if (ed->text().trimmed().isEmpty()) {
            MuestraMensaje(QStringLiteral(" La cuenta de bancaria no es correcta"), mtError, mbOK);
            return false;
        }
    }
    // Padding comes before the control digits are computed because they depend on the full-width
    // parts: a bank typed as "49" is taken as "0049".
    edBanco->setText(RellenaIzquierda(edBanco->text(), 4, QLatin1Char('0')));
    edSucursal->setText(RellenaIzquierda(edSucursal->text(), 4, QLatin1Char('0')));
    edDc->setText(RellenaIzquierda(edDc->text(), 2, QLatin1Char('0')));
    edCuenta->setText(RellenaIzquierda(edCuenta->text(), 10, QLatin1Char('0')));
    const QString esperado = CalculaDcCcc(edBanco->text(), edSucursal->text(), edCuenta->text());
    // An empty expected value skips the comparison; the account is rejected only when a computed
    // pair differs from the typed one.
    if (!esperado.isEmpty() && esperado != edDc->text()) {
        MuestraMensaje(QStringLiteral(" La cuenta de bancaria no es correcta, el dígito de control debería ser el: ")
                           + esperado,
                       mtError, mbOK);
        edDc->setFocus();
        return false;
    }
    return true;
}

void CalculaIBANDesdeCCC(QString &iban, QString &banco, QString &sucursal, QString &dc, QString &cuenta,
                         bool &aceptado)
{
    TfrmCalculoIban w;
    aceptado = ui::runModal(w) == QDialog::Accepted;
    if (!aceptado)
        return;
    banco = w.edBanco->text();
    sucursal = w.edSucursal->text();
    dc = w.edDc->text();
    cuenta = w.edCuenta->text();
    // The parts are read back already padded, so they join into the 20-digit CCC (4 + 4 + 2 + 10
    // digits), from which the check digits are computed for country "ES".
    iban = QLatin1String("ES") + DigitosControlIBAN(banco + sucursal + dc + cuenta, QStringLiteral("ES"));
}

bool CalculaGruposIBAN(CuentaTecleada &grupos)
{
    QString dc, cuenta;
    bool aceptado = false;
    CalculaIBANDesdeCCC(grupos.iban, grupos.banco, grupos.sucursal, dc, cuenta, aceptado);
    // PartesCuenta runs only on acceptance. When the dialog is cancelled, CalculaIBANDesdeCCC
    // returns early, and none of the groups changes.
    if (aceptado)
        PartesCuenta(dc, cuenta, grupos.cuenta1, grupos.cuenta2, grupos.cuenta3);
    return aceptado;
}
