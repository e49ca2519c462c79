/*
 * Builds and writes a one-off receipt for one member. The dialog has four concept lines. Each
 * line's amount, account and picker are enabled only while its concept has text, and a running
 * total is shown. bAceptarClick validates in a fixed order: amount syntax, then
 * CompruebaReciboSocio, then accounts in the chart, then the user's confirmation. It then calls
 * Graba. Inside one savepoint, Graba reads the member and association, creates a remittance and
 * inserts the VOLUNTA receipt. It adds one ATRIVAR_R line and one ATRIVAR_GASTOS split for each
 * non-zero line, then runs the pending-balance and remittance-update procedures. Keys come from
 * stored procedures through Clave, and inserts go through Inserta.
 */
#include "receipts/frmGeneraRecibo.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <initializer_list>
#include <memory>
#include <utility>

#include "accounting/frmAltaGastos.h"
#include "accounting/frmCuentaConta.h"
#include "core/RutinasDatos.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "members/ControlesListado.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Interaction.h"
#include "receipts/ReglasRemesas.h"
#include "receipts/frmDarcobro.h"

namespace {

// The member row supplies every field the receipt copies. The join adds the association's
// collection account code and name, so a member with no matching association row returns no row at
// all.
const char *const kSocio =
    "SELECT C.CODIGO, C.IBAN, C.APEYNOM, C.NIF, C.DIRSIGLA, C.DIR, C.DIRNUM, C.DIRPISO, C.DIRLETRA, C.POB, C.CP, "
    "C.PROVINCIA, C.CODCOMUNIDAD, CO.CODCUENTACOBRO, C.BANCO, C.SUCURSAL, C.DC, C.CUENTA, C.CUENTA1, C.CUENTA2, "
    "C.CUENTA3, C.REFDOMICI, C.DCREFDOMI, C.TITULAR, CO.NOMBRE AS DESCOMUNIDAD, CO.CODPRESUPUESTO, C.CODIGOSOCIO "
    "FROM CLIENTES C JOIN COMUNIDAD CO ON CO.CODIGO = C.CODCOMUNIDAD WHERE C.CODIGO = :CODIGO";
const char *const kRecibo =
    "INSERT INTO VOLUNTA (CODRECAUDACION, CODCLIENTE, APEYNOM, NIF, DIRSIGLA, DIR, DIRNUM, DIRPISO, DIRLETRA, PAIS, "
    "PROVINCIA, POBLACION, CODPOSTAL, CODCOMUNIDAD, DEPARTAMENTO, CODCUENTACOBRO, BANCO, SUCURSAL, DC, CUENTA, "
    "TITULAR, REFDOMICI, DCREFDOMI, FECHAEMISION, FECHACARGO, CODREMESAS, MESEMISION, ANOEMISION, DESCOMUNIDAD, "
    "EUROPRINCIPAL, EUROIVA, EUROIMPORTE, IBAN, CUENTA1, CUENTA2, CUENTA3) "
    "VALUES (:CODRECAUDACION, :CODCLIENTE, :APEYNOM, :NIF, :DIRSIGLA, :DIR, :DIRNUM, :DIRPISO, :DIRLETRA, :PAIS, "
    ":PROVINCIA, :POBLACION, :CODPOSTAL, :CODCOMUNIDAD, :DEPARTAMENTO, :CODCUENTACOBRO, :BANCO, :SUCURSAL, :DC, "
    ":CUENTA, :TITULAR, :REFDOMICI, :DCREFDOMI, :FECHAEMISION, :FECHACARGO, :CODREMESAS, :MESEMISION, :ANOEMISION, "
    ":DESCOMUNIDAD, :EUROPRINCIPAL, :EUROIVA, :EUROIMPORTE, :IBAN, :CUENTA1, :CUENTA2, :CUENTA3)";
const char *const kLinea =
    "INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, DESCONCEPTO, EUROIMPORTE) "
    "VALUES (:CODTRIVAR_R, :CODRECAUDACION, :DESCONCEPTO, :EUROIMPORTE)";
const char *const kReparto =
    "INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION, EUROIMPORTE) "
    "VALUES (:CODTRIVAR_R, :CODGASTO, :CUENTACONTABLE, :DESCRIPCION, :EUROIMPORTE)";

const char *const kSinFecha = "Debe introducir la fecha del recibo";
const char *const kSinImporte = "El recibo debe tener importe";
const char *const kSinRemesa = "Debe indicar el texto de la remesa";
// Indexed by line position 0 to 3, in the same order as lineas and edCuenta.
const char *const kSinCuenta[] = {
    "Debe indicar la cuenta contable del primer concepto", "Debe indicar la cuenta contable del segundo concepto",
    "Debe indicar la cuenta contable del tercer concepto", "Debe indicar la cuenta contable del  cuarto concepto"};
const char *const kFueraDelPlan[] = {
    "La cuenta contable del primer concepto no está dada de alta en el plan contable",
    "La cuenta contable del segundo concepto no está dada de alta en el plan contable",
    "La cuenta contable del tercer concepto no está dada de alta en el plan contable",
    "La cuenta contable del cuarto concepto no está dada de alta en el plan contable"};
const char *const kConfirma = "¿Está seguro que desea generar un recibo a ";
const char *const kHecho = "El recibo se ha generado correctamente";
const char *const kFallo = "Ha ocurrido el siguente error: ";

QString u8(const char *t) { return QString::fromUtf8(t); }

// Runs the named stored procedure with no inputs and returns its CODIGO output as the next key.
// Graba calls it with CODRECAUDACION for the receipt and with CODTRIVAR_R for each line.
int Clave(const char *procedimiento)
{
    db::StoredProc sp(&dm->datos, &dm->transacion);
    sp.setStoredProcName(QLatin1String(procedimiento));
    sp.execProc();
    return sp.paramByName(QStringLiteral("CODIGO")).value().toInt();
}

// Binds each name/value pair to the parameter of that name, then executes the statement once on
// the shared transaction.
void Inserta(const char *sql, std::initializer_list<std::pair<const char *, QVariant>> valores)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(sql));
    for (const auto &[nombre, valor] : valores)
        q.paramByName(QLatin1String(nombre)).setValue(valor);
    q.execSql();
}

QVariant Euros(db::Currency c) { return QVariant::fromValue(c); }

// An edit that does not parse reads as zero. A parsed value is brought to whole cents, so the line
// amounts, Total and the stored amounts agree.
db::Currency LeeImporte(const ui::AmountEdit *ed)
{
    bool ok = false;
    const double v = ed->value(&ok);
    return ok ? db::toCurrency(v).roundedToCents() : db::Currency{};
}

}  // namespace

QString CompruebaReciboSocio(const QDate &fecha, const QString &remesa, const std::array<LineaRecibo, 4> &lineas,
                             bool &error)
{
    // Only a missing date sets error. Every other failure returns with error false and is shown in
    // an information box.
    error = false;
    if (!fecha.isValid()) {
        error = true;
        return u8(kSinFecha);
    }
    db::Currency total;
    for (const LineaRecibo &l : lineas)
        total += l.importe;
    // The sum must be positive, not each line: lines of 10 and -4 total 6 and pass, while 5 and -5
    // total 0 and are refused.
    if (total.value <= 0)
        return u8(kSinImporte);
    if (remesa.trimmed().isEmpty())
        return u8(kSinRemesa);
    // The first line by position that has a concept but no account decides the message. A line
    // with neither concept nor account is ignored.
    for (size_t i = 0; i < lineas.size(); ++i)
        if (!lineas[i].concepto.trimmed().isEmpty() && lineas[i].cuenta.trimmed().isEmpty())
            return u8(kSinCuenta[i]);
    return {};
}

TfrmGeneraRecibo::TfrmGeneraRecibo(QWidget *owner) : ui::Window(owner, Qt::Dialog)
{
    setObjectName(QStringLiteral("frmGeneraRecibo"));
    setWindowTitle(QStringLiteral("Genera un Recibo para el inmueble"));
    auto *raiz = new QVBoxLayout(this);
    auto *rejilla = new QGridLayout;
    edFecha = EditFecha(this, "edFecha");
    edRemesa = new QLineEdit(this);
    edRemesa->setObjectName(QStringLiteral("edRemesa"));
    edRemesa->setMaxLength(60);
    rejilla->addWidget(new QLabel(QStringLiteral("Fecha"), this), 0, 0);
    rejilla->addWidget(edFecha, 0, 1);
    rejilla->addWidget(new QLabel(QStringLiteral("Remesa"), this), 1, 0);
    rejilla->addWidget(edRemesa, 1, 1, 1, 4);
    rejilla->addWidget(new QLabel(QStringLiteral("Importe"), this), 2, 2);
    rejilla->addWidget(new QLabel(QStringLiteral("Cuenta Contable"), this), 2, 3);
    for (int i = 0; i < 4; ++i) {
        const int fila = 3 + i;
        const QString n = QString::number(i + 1);
        edConcepto[i] = new QLineEdit(this);
        edConcepto[i]->setObjectName(QStringLiteral("edConcepto") + n);
        edConcepto[i]->setMaxLength(40);
        edConcepto[i]->setMinimumWidth(360);
        edImporte[i] = new ui::AmountEdit(this);
        edImporte[i]->setObjectName(QStringLiteral("edImporte") + n);
        edImporte[i]->setProperty("caption", QStringLiteral("Importe del concepto ") + n);
        edImporte[i]->setMaximumWidth(110);
        edImporte[i]->setDotIsComma(true);
        edCuenta[i] = new QLineEdit(this);
        edCuenta[i]->setObjectName(QStringLiteral("edCuenta") + n);
        edCuenta[i]->setMaxLength(7);
        edCuenta[i]->setMaximumWidth(100);
        bCuenta[i] = new QPushButton(QStringLiteral("..."), this);
        bCuenta[i]->setObjectName(QStringLiteral("bCuenta") + n);
        bCuenta[i]->setToolTip(QStringLiteral("Elegir la cuenta contable"));
        bCuenta[i]->setMaximumWidth(32);
        rejilla->addWidget(new QLabel(QStringLiteral("Concepto ") + n, this), fila, 0);
        rejilla->addWidget(edConcepto[i], fila, 1);
        rejilla->addWidget(edImporte[i], fila, 2);
        auto *cuenta = new QHBoxLayout;
        cuenta->addWidget(edCuenta[i]);
        cuenta->addWidget(bCuenta[i]);
        rejilla->addLayout(cuenta, fila, 3);
        connect(edConcepto[i], &QLineEdit::textChanged, this, [this, i] { ConceptoCambiado(i); });
        // Any amount change recomputes the total from all four edits rather than adjusting the
        // previous sum.
        connect(edImporte[i], &QLineEdit::textChanged, this,
                [this] { edTotal->setText(ui::formatNumber(Total().toDouble(), 2)); });
        // The chart picker opens at the account already typed. An empty result, meaning no choice,
        // keeps the current text.
        ui::onClick(bCuenta[i], [this, i] {
            const QString c = SeleccionaCuentaContableSinFiltro(edCuenta[i]->text().trimmed());
            if (!c.isEmpty())
                edCuenta[i]->setText(c);
        });
    }
    edTotal = new QLineEdit(this);
    edTotal->setObjectName(QStringLiteral("edTotal"));
    edTotal->setReadOnly(true);
    edTotal->setFocusPolicy(Qt::NoFocus);
    edTotal->setAlignment(Qt::AlignRight);
    edTotal->setMaximumWidth(110);
    rejilla->addWidget(new QLabel(QStringLiteral("Total"), this), 7, 1, Qt::AlignRight);
    rejilla->addWidget(edTotal, 7, 2);
    raiz->addLayout(rejilla);
    raiz->addStretch(1);
    // Upper case as typed, in the remittance text and the concepts.
    for (QLineEdit *ed : {edRemesa, edConcepto[0], edConcepto[1], edConcepto[2], edConcepto[3]})
        ui::upperCaseAsTyped(ed);
    // Every concept is empty at this point, so this sets every amount to zero and disables every
    // amount, account and picker.
    for (int i = 0; i < 4; ++i)
        ConceptoCambiado(i);
    edTotal->setText(ui::formatNumber(0, 2));

    const auto botones = ui::addButtonRow(raiz, this, {{"bAceptar", QStringLiteral("&Aceptar")},
                                                       {"bCancelar", QStringLiteral("&Cancelar")}});
    bAceptar = botones[0];
    bCancelar = botones[1];
    ui::onClick(bAceptar, [this] { bAceptarClick(); });
    // Cancel only closes the window; nothing has been written at that stage.
    ui::onClick(bCancelar, [this] { close(); });
}

void TfrmGeneraRecibo::showEvent(QShowEvent *e)
{
    ui::Window::showEvent(e);
    edRemesa->setFocus();
}

void TfrmGeneraRecibo::ConceptoCambiado(int i)
{
    // A concept of blanks only counts as empty. Clearing a concept resets its amount to zero,
    // which refreshes the total through textChanged, and empties its account, so a disabled line
    // never adds to the receipt.
    const bool hay = !edConcepto[i]->text().trimmed().isEmpty();
    if (!hay) {
        edImporte[i]->setText(ui::formatNumber(0, 2));
        edCuenta[i]->clear();
    }
    edImporte[i]->setEnabled(hay);
    edCuenta[i]->setEnabled(hay);
    bCuenta[i]->setEnabled(hay);
}

std::array<LineaRecibo, 4> TfrmGeneraRecibo::Lineas() const
{
    std::array<LineaRecibo, 4> l;
    for (size_t i = 0; i < l.size(); ++i)
        l[i] = {edConcepto[i]->text().trimmed(), LeeImporte(edImporte[i]), edCuenta[i]->text().trimmed()};
    return l;
}

db::Currency TfrmGeneraRecibo::Total() const
{
    db::Currency t;
    // Sums all four edits; disabled ones hold zero, set by ConceptoCambiado.
    for (const ui::AmountEdit *ed : edImporte)
        t += LeeImporte(ed);
    return t;
}

void TfrmGeneraRecibo::bAceptarClick()
{
    // A line amount that is no amount ("1,2,3") is refused, never left out of the receipt.
    for (ui::AmountEdit *ed : edImporte)
        if (ed->isEnabled() && !ed->check())
            return;
    // Read only after the syntax check, so an unreadable amount cannot reach the lines as a silent
    // zero.
    const auto lineas = Lineas();
    const QDate fecha = FechaDe(edFecha);
    bool error = false;
    const QString fallo = CompruebaReciboSocio(fecha, edRemesa->text(), lineas, error);
    if (!fallo.isEmpty()) {
        MuestraMensaje(fallo, error ? mtError : mtInformation, mbOK);
        return;
    }
    // The accounts come from the chart: one typed by hand must be there too.
    for (size_t i = 0; i < lineas.size(); ++i)
        if (edCuenta[i]->isEnabled() && !TfrmAltaGastos::ExisteCuenta(lineas[i].cuenta)) {
            // Only enabled lines, that is those with a concept, are looked up. By this point
            // CompruebaReciboSocio has ensured their account is not blank.
            MuestraMensaje(u8(kFueraDelPlan[i]), mtError, mbOK);
            edCuenta[i]->setFocus();
            edCuenta[i]->selectAll();
            return;
        }
    // The sum shown in the confirmation is the one written as the receipt's principal and total.
    const db::Currency total = Total();
    // Any database or other exception out of Graba is reported and the window stays open with its
    // entries, so the user can correct them and retry. Only success closes it.
    try {
        if (MuestraMensaje(u8(kConfirma) + NombreCliente + QStringLiteral(" por importe de \r\n") +
                               ui::formatNumber(total.toDouble(), 2) + QStringLiteral(" Euros?"),
                           mtConfirmation, mbYesNo) != mrYes)
            return;
        Graba(lineas, total);
    } catch (const db::DbError &e) {
        MuestraMensaje(u8(kFallo) + e.text(), mtInformation, mbOK);
        return;
    } catch (const std::exception &e) {
        MuestraMensaje(u8(kFallo) + QString::fromUtf8(e.what()), mtInformation, mbOK);
        return;
    }
    MuestraMensaje(u8(kHecho), mtInformation, mbOK);
    close();
}

void TfrmGeneraRecibo::Graba(const std::array<LineaRecibo, 4> &lineas, db::Currency total)
{
    db::Query s(&dm->datos, &dm->transacion);
    s.setSql(QLatin1String(kSocio));
    s.paramByName(QStringLiteral("CODIGO")).setValue(CodCliente);
    s.open();
    // A member code with no row throws here, before the savepoint, and bAceptarClick shows the
    // text.
    if (s.isEmpty())
        throw std::runtime_error("el socio no existe");
    auto v = [&](const char *c) { return s.fieldByName(QLatin1String(c)).value(); };
    auto t = [&](const char *c) { return s.fieldByName(QLatin1String(c)).asString(); };
    // Read from the edit again; bAceptarClick has already refused an invalid date.
    const QDate fecha = FechaDe(edFecha);
    const int comunidad = s.fieldByName(QStringLiteral("CODCOMUNIDAD")).asInteger();

    // Everything from the remittance on is one step: a failure removes what it wrote. No
    // event is handled inside it: another window's commit would end its savepoint.
    db::Savepoint paso(dm->datos, dm->transacion);
    // CreaRemesa receives the association, the member's name, the receipt date as both dates, the
    // flag "S" and the remittance text as typed. It returns the new remittance key used by
    // CODREMESAS and by ACTUREMESAS.
    const int remesa = CreaRemesa(comunidad, t("APEYNOM"), fecha, fecha, QStringLiteral("S"), edRemesa->text());
    const int recibo = Clave("CODRECAUDACION");
    // The receipt copies the member's name, address and bank fields as they are now. NIF is cut to
    // its first 9 characters, VAT is zero, and principal and total both equal the sum of the
    // lines.
    Inserta(kRecibo, {{"CODRECAUDACION", recibo},
                      {"CODCLIENTE", CodCliente},
                      {"APEYNOM", v("APEYNOM")},
                      {"NIF", t("NIF").left(9)},
                      {"DIRSIGLA", v("DIRSIGLA")},
                      {"DIR", v("DIR")},
                      {"DIRNUM", v("DIRNUM")},
                      {"DIRPISO", v("DIRPISO")},
                      {"DIRLETRA", v("DIRLETRA")},
                      {"PAIS", QStringLiteral("ESPAÑA")},
                      {"PROVINCIA", v("PROVINCIA")},
                      {"POBLACION", v("POB")},
                      {"CODPOSTAL", v("CP")},
                      {"CODCOMUNIDAD", comunidad},
                      {"DEPARTAMENTO", v("CODIGOSOCIO")},
                      {"CODCUENTACOBRO", v("CODCUENTACOBRO")},
                      {"BANCO", v("BANCO")},
                      {"SUCURSAL", v("SUCURSAL")},
                      {"DC", v("DC")},
                      {"CUENTA", v("CUENTA")},
                      {"TITULAR", TitularRecibo(t("BANCO"), t("TITULAR"), t("APEYNOM"))},
                      {"REFDOMICI", v("REFDOMICI")},
                      {"DCREFDOMI", v("DCREFDOMI")},
                      {"FECHAEMISION", fecha},
                      {"FECHACARGO", fecha},
                      {"CODREMESAS", remesa},
                      {"MESEMISION", fecha.month()},
                      {"ANOEMISION", fecha.year()},
                      {"DESCOMUNIDAD", v("DESCOMUNIDAD")},
                      {"EUROPRINCIPAL", Euros(total)},
                      {"EUROIVA", Euros({})},
                      {"EUROIMPORTE", Euros(total)},
                      {"IBAN", v("IBAN")},
                      {"CUENTA1", v("CUENTA1")},
                      {"CUENTA2", v("CUENTA2")},
                      {"CUENTA3", v("CUENTA3")}});
    for (size_t i = 0; i < lineas.size(); ++i) {
        const LineaRecibo &l = lineas[i];
        // A line with a zero amount writes neither a line nor a split.
        if (l.importe.value == 0)
            continue;
        // Each written line gets its own key, shared by its ATRIVAR_R row and its ATRIVAR_GASTOS
        // split.
        const int clave = Clave("CODTRIVAR_R");
        Inserta(kLinea, {{"CODTRIVAR_R", clave},
                         {"CODRECAUDACION", recibo},
                         {"DESCONCEPTO", l.concepto},
                         {"EUROIMPORTE", Euros(l.importe)}});
        Inserta(kReparto, {{"CODTRIVAR_R", clave},
                           {"CODGASTO", int(i + 1)},
                           {"CUENTACONTABLE", l.cuenta},
                           {"DESCRIPCION", l.concepto},
                           {"EUROIMPORTE", Euros(l.importe)}});
    }
    {
        // Adds the receipt total, passed as a double, to the association's pending balance.
        db::StoredProc sp(&dm->datos, &dm->transacion);
        sp.setStoredProcName(QStringLiteral("SUMA_SALDO_PENDIENTE"));
        sp.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(comunidad);
        sp.paramByName(QStringLiteral("IMPORTE")).setValue(total.toDouble());
        sp.execProc();
    }
    {
        // Called with the new remittance's key after its receipt and lines have been inserted.
        db::StoredProc sp(&dm->datos, &dm->transacion);
        sp.setStoredProcName(QStringLiteral("ACTUREMESAS"));
        sp.paramByName(QStringLiteral("ICODREMESAS")).setValue(remesa);
        sp.execProc();
    }
    // Reached only when every step above has succeeded; an exception earlier leaves the function
    // without this release.
    paso.release();
}

void GeneraReciboSocio(int codCliente, const QString &nombre)
{
    // The unique_ptr owns the window and deletes it after the modal run, so free-on-close is
    // turned off.
    std::unique_ptr<TfrmGeneraRecibo> w(new TfrmGeneraRecibo);
    w->setFreeOnClose(false);
    w->CodCliente = codCliente;
    w->NombreCliente = nombre;
    // The date starts as today in the application's date format; the user may change it.
    w->edFecha->setText(ui::formatDate(QDate::currentDate()));
    ui::runModal(*w);
}
