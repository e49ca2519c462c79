/*
 * Shows the firm's creditor data for a fee remittance's direct-debit file and drives the writing
 * of that file. GeneraFicheroHonorarios loads the stored data into the dialog with Prepara, runs
 * it modally, takes the result back through Acreedor, then saves and commits it before any other
 * check. It then stops for banks lacking a SWIFT code, and asks before going on when the
 * remittance already has a file or has invoices whose association lacks a collection account.
 * Finally it asks where to save and hands the writing to the SEPA writer, whose callback records
 * and commits the file.
 */
#include "accounting/frmSepaHonorarios.h"

#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Interaction.h"
#include "receipts/frmDiscoDomi.h"

namespace {

// The messages are UTF-8 literals, turned into QString through u8 only when shown.
const char *const kFaltaCif = "Debe indicar el CIF de la empresa en los datos de la empresa";
const char *const kFaltaNombre = "Debe indicar el nombre de la empresa en los datos de la empresa";
const char *const kFaltaSufijo = "Debe indicar el SUFIJO del presentador";
const char *const kFaltaIban = "Debe indicar la cuenta de abono de los honorarios";
const char *const kIbanIncorrecto = "La cuenta de abono no es un IBAN correcto";
// %1 takes the invoices' list joined with commas and a blank.
const char *const kSinCuenta =
    "Estas facturas no irán en el fichero porque su asociación no tiene cuenta bancaria de cobro: %1. "
    "¿Desea generar el fichero con las demás?";

QString u8(const char *s) { return QString::fromUtf8(s); }

// A typed IBAN in groups of four, as a person reads it.
QString EnGrupos(const QString &iban)
{
    QString t;
    // Steps of four from the start: "ABCDEFGHIJ" gives "ABCD EFGH IJ", and the last group keeps
    // whatever is left over.
    for (int i = 0; i < iban.size(); i += 4)
        t += (i ? QStringLiteral(" ") : QString()) + iban.mid(i, 4);
    return t;
}

}  // namespace

TfrmSepaHonorarios::TfrmSepaHonorarios(QWidget *owner) : ui::Window(owner, Qt::Dialog)
{
    setObjectName(QStringLiteral("frmSepaHonorarios"));
    setWindowTitle(QStringLiteral("Fichero SEPA de honorarios"));
    auto *raiz = new QVBoxLayout(this);
    auto *g = new QGroupBox(QStringLiteral("Datos de la empresa como acreedor"), this);
    g->setObjectName(QStringLiteral("gbAcreedor"));
    auto *f = new QFormLayout(g);
    // Every field is built the same way: a line edit inside the group, given its object name and
    // its maximum length.
    auto campo = [&](const char *nombre, int largo) {
        auto *ed = new QLineEdit(g);
        ed->setObjectName(QLatin1String(nombre));
        ed->setMaxLength(largo);
        return ed;
    };
    edCif = campo("edCif", 9);
    edCif->setReadOnly(true);
    edCif->setMaximumWidth(140);
    edNombre = campo("edNombre", 60);
    edNombre->setReadOnly(true);
    edNombre->setMinimumWidth(420);
    edSufijo = campo("edSufijo", 3);
    edSufijo->setMaximumWidth(70);
    // 42 holds a 34-character IBAN, the standard's longest, with the eight blanks EnGrupos puts
    // between its nine groups.
    edIban = campo("edIban", 42);
    edIban->setMinimumWidth(320);
    // Only these two are forced to upper case while typing, since CIF and name are read-only.
    for (QLineEdit *ed : {edSufijo, edIban})
        ui::upperCaseAsTyped(ed);
    f->addRow(QStringLiteral("Cif"), edCif);
    f->addRow(QStringLiteral("Nombre"), edNombre);
    f->addRow(QStringLiteral("Sufijo"), edSufijo);
    f->addRow(QStringLiteral("Cuenta de abono (IBAN)"), edIban);
    raiz->addWidget(g);
    const auto botones = ui::addButtonRow(raiz, this, {{"bAceptar", QStringLiteral("&Aceptar")},
                                                       {"bCancelar", QStringLiteral("&Cancelar")}});
    bAceptar = botones[0];
    bCancelar = botones[1];
    ui::onClick(bAceptar, [this] { bAceptarClick(); });
    ui::onClick(bCancelar, [this] { reject(); });
}

void TfrmSepaHonorarios::Prepara(const AcreedorHonorarios &a)
{
    // Kept whole so that Acreedor returns the fields this dialog does not edit exactly as they
    // were read.
    leido_ = a;
    edCif->setText(a.cif);
    edNombre->setText(a.nombre);
    edSufijo->setText(a.sufijo);
    edIban->setText(EnGrupos(a.iban));
}

AcreedorHonorarios TfrmSepaHonorarios::Acreedor() const
{
    AcreedorHonorarios a = leido_;
    a.sufijo = edSufijo->text().trimmed().toUpper();
    a.iban = NormalizaIban(edIban->text());
    return a;
}

void TfrmSepaHonorarios::showEvent(QShowEvent *e)
{
    // After the base class has shown the window, focus goes to the suffix when it is blank and
    // otherwise to the account.
    ui::Window::showEvent(e);
    (edSufijo->text().trimmed().isEmpty() ? edSufijo : edIban)->setFocus();
}

void TfrmSepaHonorarios::bAceptarClick()
{
    // Each failing check shows its message, moves the focus and returns without accepting; the
    // checks run in field order, so only the first missing item is reported.
    auto falta = [](QLineEdit *ed, const char *texto) {
        MuestraMensaje(u8(texto), mtError, mbOK);
        ed->setFocus();
    };
    // CIF and name cannot be typed here (read-only, taken from the company settings), so their
    // messages put the focus on the suffix instead.
    if (edCif->text().trimmed().isEmpty())
        return falta(edSufijo, kFaltaCif);
    if (edNombre->text().trimmed().isEmpty())
        return falta(edSufijo, kFaltaNombre);
    if (edSufijo->text().trimmed().isEmpty())
        return falta(edSufijo, kFaltaSufijo);
    if (edIban->text().trimmed().isEmpty())
        return falta(edIban, kFaltaIban);
    // A non-empty text whose normalised form is empty counts as an incorrect IBAN.
    if (NormalizaIban(edIban->text()).isEmpty())
        return falta(edIban, kIbanIncorrecto);
    accept();
}

bool GeneraFicheroHonorarios(QWidget *parent, int remesa)
{
    TfrmSepaHonorarios w(parent);
    w.Prepara(LeeAcreedorHonorarios());
    if (ui::runModal(w) != QDialog::Accepted)
        return false;
    const AcreedorHonorarios acreedor = w.Acreedor();
    // The accepted data is saved and committed before the checks below, so it is kept even when no
    // file ends up written.
    GuardaAcreedorHonorarios(acreedor);
    dm->transacion.commitRetaining();

    OrigenSepaHonorarios origen(remesa, acreedor);
    // Banks lacking a SWIFT code are asked for and the command ends; the file can be generated on
    // a later run.
    if (const QStringList bancos = origen.bancosSinSwift(); !bancos.isEmpty()) {
        PideSwiftBanco(bancos);
        return false;
    }
    // The bank charges what a written file holds: a second file would charge every
    // association again.
    if (const std::optional<FicheroSinAplicar> f = FicheroDeRemesaHonorarios(remesa))
        if (MuestraMensaje(TextoRemesaHonorariosEnFichero(*f), mtConfirmation, mbYesNo) != mrYes)
            return false;
    // Invoices whose association has no collection account are listed by name; agreeing goes on
    // without them.
    const QStringList sinCuenta = origen.facturasSinCuenta();
    if (!sinCuenta.isEmpty() &&
        MuestraMensaje(u8(kSinCuenta).arg(sinCuenta.join(QStringLiteral(", "))), mtConfirmation, mbYesNo) != mrYes)
        return false;
    // The proposed name carries the remittance: remittance 57 offers "honorarios_57.xml", which is
    // chopped below to "honorarios_57".
    QString elegido = ui::saveFileName(parent, QStringLiteral("Guardar el fichero de domiciliaciones"),
                                       QStringLiteral("honorarios_%1.xml").arg(remesa),
                                       QStringLiteral("Fichero XML (*.xml)"));
    if (elegido.isEmpty())
        return false;
    // The writer always adds ".xml": a name chosen with it keeps just the one.
    if (elegido.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
        elegido.chop(4);
    // The callback records the file name it is given, with the current time, against the
    // remittance and commits that record; the function's result is the writer's own.
    return EscribeFicheroSepaYAvisa(elegido, origen.cabecera(), origen, [remesa](const QString &fichero) {
        RegistraFicheroHonorarios(remesa, fichero, QDateTime::currentDateTime());
        dm->transacion.commitRetaining();
    });
}
