// The expenses and incomes window, its entry dialog and its filter, driven as a person
// would on the sample data with a small accounting file: totals, checks, the lock of a
// paid entry, payment removal, delete, filters, the payment offered after "Nuevo" and the
// one window moved to another association.
#include "accounting/EnlacesContables.h"
#include "accounting/ReglasGastos.h"
#include "accounting/frmAltaGastos.h"
#include "accounting/frmFiltro3.h"
#include "accounting/frmGastos.h"

#include "FixturaContable.h"
#include "core/Ajustes.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmMensajes.h"
#include "core/mainform.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "support/Guion.h"
#include "support/HojaPrueba.h"
#include "support/Ventana.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using prueba::Guion;
using prueba::ModuloDatosPrueba;

namespace {

// Fixture shared by every test in this file. Each test gets fresh accounting data, and
// UltimaComunidad is set to association 1. The global links are reset afterwards so that nothing
// one test installs reaches the next.
class GastosTest : public ::testing::Test {
protected:
    GastosTest()
    {
        // The accounting data is created before any window opens. This way every test starts from
        // the same six entries, and association 2 holds entry 4.
        CreaDatosContables(m);
        // UltimaComunidad decides which association the association search accepts when its first
        // button is pressed. The tests that move a window set it to "2" before searching.
        UltimaComunidad = QStringLiteral("1");
    }
    // Enlaces() is global. Resetting it to a default EnlacesContables drops any PideCobroGasto
    // lambda a test installed. Such a lambda captures that test's locals by reference and would
    // outlive them.
    ~GastosTest() override { Enlaces() = EnlacesContables{}; }

    // Reads through valorSinConfirmar. Checks that must prove a change was committed use m.valor
    // or valorDeOtroPuesto instead.
    QString valor(const QString &sql) { return m.valorSinConfirmar(sql).toString(); }
    qint64 centimos(const QString &sql)
    {
        // The value is rounded to cents and its value divided by 100, which gives cents. For
        // example, the 50 paid on entry 3 comes back as 5000.
        return db::toCurrency(m.valorSinConfirmar(sql).toDouble()).roundedToCents().value / 100;
    }
    // The window on association 1: entries 3, 2 and 1, newest first.
    prueba::Ventana<TfrmGastos> Ventana()
    {
        // TFormAltaModi is set before AbreComunidad, so "Nuevo" and "Modificar" open
        // TfrmAltaGastos. The script catches that dialog by its name "frmAltaGastos".
        auto w = prueba::abre<TfrmGastos>();
        w->TFormAltaModi = ClaseDe<TfrmAltaGastos>();
        w->AbreComunidad(1);
        return w;
    }
    static void Elige(prueba::Ventana<TfrmGastos> &w, int codigo)
    {
        // An ASSERT in a void helper returns only from Elige. If the row is missing, the calling
        // test goes on with whatever row is current.
        ASSERT_TRUE(w->qryDatos.locate("CODIGO", codigo));
    }
    // Types an entry into the dialog the program shows.
    static void Teclea(prueba::Conductor &d, const char *tipo, const char *descripcion, const char *cuenta,
                       const char *base, const char *iva, const char *irpf)
    {
        // The type is chosen first, because the later fields are typed after it. The account is
        // typed only when non-empty; the "SinCuenta" case uses this to leave it blank.
        d.campo("TIPO").elige(QLatin1String(tipo));
        d.campo("DESCRIPCION").teclea(QString::fromUtf8(descripcion));
        if (*cuenta)
            d.campo("CUENTACONTABLE").teclea(QLatin1String(cuenta));
        // Amounts use reemplaza, so whatever the dialog already shows in them is overwritten
        // rather than added to.
        d.campo("EUROPRINCIPAL").reemplaza(QLatin1String(base));
        d.campo("PORCENTAJEIVA").reemplaza(QLatin1String(iva));
        d.campo("PORCENTAJEIRPF").reemplaza(QLatin1String(irpf));
    }

    ModuloDatosPrueba m{true};
    // Scripts the dialogs: alAbrir runs a handler when a named dialog opens, espera queues an
    // expected message and its answer, and pendientes counts expectations not yet met.
    Guion guion;
};

TEST_F(GastosTest, TheEntryDialogComputesAndStoresVatWithholdingAndTotal)
{
    bool grabado = false;
    int codigo = 0;
    // The handler must be registered before AltaGasto, because the dialog opens inside that call
    // and the handler runs while it is modal.
    guion.alAbrir("frmAltaGastos", [&](QDialog &dlg) {
        auto d = prueba::conduce<TfrmAltaGastos>(dlg);
        EXPECT_EQ(d->windowTitle(), " Alta de Gastos");
        EXPECT_EQ(d->cbTipo->currentText(), "GASTO");
        EXPECT_EQ(QApplication::focusWidget(), d->cbTipo);
        // The trailing spaces in "minuta  " are dropped and the text is upper-cased on saving,
        // which is why the row stores "MINUTA".
        Teclea(d, "GASTO", "minuta  ", "6290001", "100", "21", "15");
        EXPECT_EQ(d->edIva->text(), "21,00");
        EXPECT_EQ(d->edIrpf->text(), "15,00");
        // Total is base plus VAT minus withholding: 100 + 21 − 15 = 106.
        EXPECT_EQ(d->edTotal->text(), "106,00");
        d->cbProveedor->setCurrentIndex(d->cbProveedor->findText("ASESORES LEGALES"));
        // setCurrentIndex alone does not emit activated, so the signal is emitted by hand as a
        // user's pick would. The supplier is then stored as CODPROVEEDOR 2.
        emit d->cbProveedor->activated(d->cbProveedor->currentIndex());
        // SpeedButton2 saves the entry; SpeedButton1, used elsewhere, cancels it.
        d.pulsa("SpeedButton2");
    });
    AltaGasto(1, grabado, &codigo);
    ASSERT_TRUE(grabado);
    // Six entries already exist, as the count checked after a refused save shows, and this one
    // receives code 7.
    EXPECT_EQ(codigo, 7);
    // Committed: another transaction sees it.
    EXPECT_EQ(m.valor("SELECT TIPO || '|' || DESCRIPCION || '|' || CODPROVEEDOR || '|' || CAST(EUROIVA * 100 AS INTEGER) "
                      "|| '|' || CAST(EUROIRPF * 100 AS INTEGER) || '|' || CAST(EUROIMPORTE * 100 AS INTEGER) || '|' || "
                      "CAST(AEUROIMPORTE * 100 AS INTEGER) FROM GASTOSINGRESOS WHERE CODIGO = 7")
                  .toString(),
              "GASTO|MINUTA|2|2100|1500|10600|0");
}

// One row per check. An empty mensaje means the entry is saved and no message is expected. foco is
// the objectName of the control focused after the message is dismissed.
struct CasoValida {
    const char *nombre;
    const char *tipo, *descripcion, *cuenta, *base, *irpf;
    const char *mensaje;  // empty: saved
    const char *foco;     // the control focused after the message
};

class ValidaGastoTest : public GastosTest, public ::testing::WithParamInterface<CasoValida> {};

TEST_P(ValidaGastoTest, ChecksTheEntryBeforeSaving)
{
    const CasoValida &c = GetParam();
    bool grabado = false;
    QString foco;
    guion.alAbrir("frmAltaGastos", [&](QDialog &dlg) {
        auto d = prueba::conduce<TfrmAltaGastos>(dlg);
        // VAT is fixed at "0" so that only the base and withholding vary between cases.
        Teclea(d, c.tipo, c.descripcion, c.cuenta, c.base, "0", c.irpf);
        if (*c.mensaje)
            guion.espera(QString::fromUtf8(c.mensaje), mtError, mbOK, mrOk);
        d.pulsa("SpeedButton2");
        if (*c.mensaje) {
            // Focus is read while the dialog is still open. SpeedButton1 then cancels, so
            // AltaGasto returns with grabado false.
            foco = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            d.pulsa("SpeedButton1");
        }
    });
    AltaGasto(1, grabado);
    EXPECT_EQ(grabado, !*c.mensaje);
    if (*c.mensaje) {
        EXPECT_EQ(foco.toStdString(), c.foco);
    }
    // Zero pending proves that a queued message was actually shown with that text, type and
    // buttons.
    EXPECT_EQ(guion.pendientes(), 0);
}

// A negative amount is refused for an income but accepted for an expense. Withholding without a
// supplier is refused only for a positive base: the case with −100 and 15 saves without a
// supplier.
INSTANTIATE_TEST_SUITE_P(
    Casos, ValidaGastoTest,
    ::testing::Values(
        CasoValida{"IngresoNegativoRechazado", "INGRESO", "DEVOLUCION", "7590001", "-10", "0",
                   "Un ingreso no puede tener importe negativo", "cbTipo"},
        CasoValida{"GastoNegativoAceptado", "GASTO", "ABONO", "6290001", "-10", "0", "", ""},
        CasoValida{"BaseCeroRechazada", "GASTO", "NADA", "6290001", "0", "0", "Debe indicar la base imponible", "edBase"},
        CasoValida{"SinDescripcion", "GASTO", "  ", "6290001", "10", "0", "Debe indicar la descripción", "edDescripcion"},
        CasoValida{"SinCuenta", "GASTO", "X", "", "10", "0", "Debe indicar la cuenta contable", "edCuenta"},
        CasoValida{"RetencionSinProveedorRechazada", "GASTO", "MINUTA", "6290001", "100", "15",
                   "Esta factura incluye IRPF, debe indicar el proveedor", "cbProveedor"},
        CasoValida{"RetencionNegativaSinProveedorAceptada", "GASTO", "ABONO MINUTA", "6290001", "-100", "15", "", ""}),
    [](const ::testing::TestParamInfo<CasoValida> &i) { return std::string(i.param.nombre); });

// One typed base: the total the dialog must show, and the base in cents the row must store.
struct CasoBase {
    const char *nombre;
    const char *tecleado;
    const char *total;  // as the dialog shows it
    qint64 centimos;    // the base stored
};

class BaseGastoTest : public GastosTest, public ::testing::WithParamInterface<CasoBase> {};

// A "." typed in the base amount is the decimal comma, as in a payment on account.
TEST_P(BaseGastoTest, APointInTheBaseIsTheDecimalComma)
{
    const CasoBase &c = GetParam();
    bool grabado = false;
    int codigo = 0;
    guion.alAbrir("frmAltaGastos", [&](QDialog &dlg) {
        auto d = prueba::conduce<TfrmAltaGastos>(dlg);
        Teclea(d, "GASTO", "material", "6290001", c.tecleado, "0", "0");
        EXPECT_EQ(d->edTotal->text(), QLatin1String(c.total));
        d.pulsa("SpeedButton2");
    });
    AltaGasto(1, grabado, &codigo);
    ASSERT_TRUE(grabado);
    EXPECT_EQ(m.valor(QStringLiteral("SELECT CAST(EUROPRINCIPAL * 100 AS INTEGER) FROM GASTOSINGRESOS WHERE CODIGO = %1")
                          .arg(codigo))
                  .toLongLong(),
              c.centimos);
}

// A point is always read as the decimal comma and never as a thousands separator. "1.250" becomes
// 1,25, stored as 125 cents, not 125000.
INSTANTIATE_TEST_SUITE_P(Casos, BaseGastoTest,
                         ::testing::Values(CasoBase{"DocePuntoCinco", "12.5", "12,50", 1250},
                                           CasoBase{"UnoPuntoDoscientosCincuenta", "1.250", "1,25", 125},
                                           CasoBase{"ConComa", "12,5", "12,50", 1250}),
                         [](const ::testing::TestParamInfo<CasoBase> &i) { return std::string(i.param.nombre); });

// "Modificar" shows the amounts with their thousands points; saving reads them back as
// shown, also when a paid entry's amounts are locked.
TEST_F(GastosTest, AnEntryOfAThousandOrMoreIsSavedFromModificarAsItShows)
{
    struct Caso {
        int codigo;
        double base;
        const char *base_mostrada, *total_mostrado;
    };
    // Entries 2 and 1 carry 21 % VAT and no withholding: 1250 × 1,21 = 1512,50. Entry 3 nets 6 %:
    // 2000000,50 × 1,06 = 2120000,53.
    const Caso casos[] = {
        {2, 1250, "1.250,00", "1.512,50"},       // an income, paid in full: amounts locked
        {3, 2000000.5, "2.000.000,50", "2.120.000,53"},  // partly paid: amounts locked
        {1, 1250, "1.250,00", "1.512,50"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo);
        // Recomputes VAT, withholding and total from the new base with the row's own percentages,
        // and clears the payment. .arg(c.base, 0, 'f', 2) writes the base with a point and two
        // decimals, e.g. 2000000.50.
        m.ejecuta(QStringLiteral("UPDATE GASTOSINGRESOS SET EUROPRINCIPAL = %1, EUROIVA = %1 * PORCENTAJEIVA / 100, "
                                 "EUROIRPF = %1 * PORCENTAJEIRPF / 100, EUROIMPORTE = %1 * (100 + PORCENTAJEIVA - "
                                 "PORCENTAJEIRPF) / 100, AEUROIMPORTE = 0 WHERE CODIGO = %2")
                      .arg(c.base, 0, 'f', 2)
                      .arg(c.codigo));
        // These two updates run on every pass because the update above may have zeroed a payment.
        // Entry 2 is then fully paid and entry 3 paid 50, so both show the lock message; entry 1
        // stays unpaid.
        m.ejecuta(QStringLiteral("UPDATE GASTOSINGRESOS SET AEUROIMPORTE = EUROIMPORTE WHERE CODIGO = 2"));
        m.ejecuta(QStringLiteral("UPDATE GASTOSINGRESOS SET AEUROIMPORTE = 50 WHERE CODIGO = 3"));
        // A new window on each pass, so the grid reads the rows just updated.
        auto w = Ventana();
        Elige(w, c.codigo);
        if (c.codigo != 1)
            guion.espera("Esta factura ya está pagada, no podrá modificar los importes", mtInformation, mbOK, mrOk);
        guion.alAbrir("frmAltaGastos", [&](QDialog &dlg) {
            auto d = prueba::conduce<TfrmAltaGastos>(dlg);
            EXPECT_EQ(d->edBase->text(), QLatin1String(c.base_mostrada));
            EXPECT_EQ(d->edTotal->text(), QLatin1String(c.total_mostrado));
            d.campo("DESCRIPCION").reemplaza("CORREGIDA");
            d.pulsa("SpeedButton2");
            // If saving did not close the dialog, cancel it so that the failure shows in the check
            // above instead of leaving a modal dialog open.
            EXPECT_FALSE(d.abierta());
            if (d.abierta())
                d.pulsa("SpeedButton1");
        });
        w.pulsa("btnModi");
        EXPECT_EQ(guion.pendientes(), 0);
        const QString fila = QStringLiteral("SELECT TRIM(DESCRIPCION) || '|' || CAST(CENTIMOS(EUROPRINCIPAL) AS INTEGER) "
                                            "FROM GASTOSINGRESOS WHERE CODIGO = %1")
                                 .arg(c.codigo);
        // valorDeOtroPuesto reads through another connection, so a match means the save was
        // committed. It also shows that "2.000.000,50" was read back as 200000050 cents, not cut
        // at a thousands point.
        EXPECT_EQ(m.valorDeOtroPuesto(fila).toString(), QStringLiteral("CORREGIDA|%1").arg(qRound64(c.base * 100)));
    }
}

TEST_F(GastosTest, AnUnknownAccountIsClearedOnLeavingItAndAtSaving)
{
    guion.alAbrir("frmAltaGastos", [&](QDialog &dlg) {
        auto d = prueba::conduce<TfrmAltaGastos>(dlg);
        // Unlike in the base amount, a letter here does not just vanish. It removes the character
        // typed before it, so "62a9" ends as "69".
        d.campo("CUENTACONTABLE").teclea("62a9");  // a letter rubs out the character before it
        EXPECT_EQ(d.campo("CUENTACONTABLE").texto(), "69");
        d.campo("CUENTACONTABLE").reemplaza("9999999");
        guion.espera(QString::fromUtf8("La cuenta no está dada de alta"), mtError, mbOK, mrOk);
        // Leaving the field runs the lookup. An unknown account shows the message and is cleared.
        d.campo("CUENTACONTABLE").tecla(Qt::Key_Tab);
        EXPECT_EQ(d.campo("CUENTACONTABLE").texto(), "");
        EXPECT_FALSE(d->bCuenta->isEnabled());     // the chart of accounts is not bound
        EXPECT_FALSE(d->bProveedor->isEnabled());  // nor the suppliers window
        // At saving, the account is looked up again.
        Teclea(d, "GASTO", "X", "", "10", "0", "0");
        // Setting the field directly skips the check made on leaving the control, so only the
        // lookup at saving can catch this account.
        d->qryGasto.fieldByName("CUENTACONTABLE").setValue("9999998");
        guion.espera(QString::fromUtf8("La cuenta no está dada de alta"), mtError, mbOK, mrOk);
        d.pulsa("SpeedButton2");
        // The account is emptied after the message and the dialog stays open; SpeedButton1 then
        // cancels it.
        EXPECT_TRUE(d->qryGasto.fieldByName("CUENTACONTABLE").isNull());
        d.pulsa("SpeedButton1");
    });
    // grabado starts true, so the check below proves AltaGasto set it to false.
    bool grabado = true;
    AltaGasto(1, grabado);
    EXPECT_FALSE(grabado);
    // Still six rows. The count reads without requiring a commit, so even an uncommitted insert
    // would have shown.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM GASTOSINGRESOS"), "6");
}

TEST_F(GastosTest, APaidEntryKeepsItsAmountsAndCannotBeDeletedUntilItsPaymentIsRemoved)
{
    auto w = Ventana();
    EXPECT_EQ(w->lbTitulo->text(), " FICHERO DE GASTOS E INGRESOS EXTRAS - ASOCIACION:ASOCIACION CULTURAL EL OLIVAR");
    // Association 1 lists entries 3, 2 and 1.
    EXPECT_EQ(w.rejilla("grTabla").filas(), 3);
    EXPECT_EQ(w->qryDatos.fieldByName("CODIGO").asInteger(), 3);  // newest first
    // Partly paid (212 of 50) stands out; paid in full does not.
    auto *modelo = w->grTabla->datasetModel();
    EXPECT_EQ(modelo->data(modelo->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_NE(modelo->data(modelo->index(2, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

    // Deleting is refused while the entry holds any payment, even a partial one.
    guion.espera("No se puede eliminar el registro porque está cobrado", mtWarning, mbOK, mrOk);
    w.pulsa("btnBorrar");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM GASTOSINGRESOS WHERE CODIGO = 3"), "1");

    guion.espera("Esta factura ya está pagada, no podrá modificar los importes", mtInformation, mbOK, mrOk);
    guion.alAbrir("frmAltaGastos", [&](QDialog &dlg) {
        auto d = prueba::conduce<TfrmAltaGastos>(dlg);
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8(" Modificación de Gastos"));
        // Every control that feeds the amounts is disabled, while the description stays editable.
        for (QWidget *c : std::initializer_list<QWidget *>{d->cbTipo, d->edFechaAlta, d->edCuenta, d->edBase,
                                                          d->edPorcentajeIva, d->edPorcentajeIrpf})
            EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
        EXPECT_TRUE(d->edDescripcion->isEnabled());
        d.campo("DESCRIPCION").reemplaza("MINUTA DEL LETRADO");
        d.pulsa("SpeedButton2");
    });
    w.pulsa("btnModi");
    EXPECT_EQ(valor("SELECT DESCRIPCION FROM GASTOSINGRESOS WHERE CODIGO = 3"), "MINUTA DEL LETRADO");
    EXPECT_EQ(centimos("SELECT AEUROIMPORTE FROM GASTOSINGRESOS WHERE CODIGO = 3"), 5000);  // the payment stays

    // The payment removed: unpaid again, and then it can go.
    const qint64 deuda = centimos("SELECT DEUDAVARIOS FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1");
    guion.espera(QString::fromUtf8("¿Desea eliminar el cobro al registro seleccionado?"), mtConfirmation, mbYesNo, mrYes);
    w.pulsa("AnulaCobro");
    // The window stays on entry 3 and its row already shows the payment cleared.
    EXPECT_EQ(w->qryDatos.fieldByName("CODIGO").asInteger(), 3);
    EXPECT_EQ(w->qryDatos.fieldByName("AEUROIMPORTE").asDouble(), 0.0);
    EXPECT_EQ(m.valor("SELECT AEUROIMPORTE FROM GASTOSINGRESOS WHERE CODIGO = 3").toDouble(), 0.0);  // committed
    EXPECT_EQ(centimos("SELECT DEUDAVARIOS FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1"), deuda + 5000);
    // A second removal finds nothing paid and only informs.
    guion.espera("Este registro no está cobrado", mtInformation, mbOK, mrOk);
    w.pulsa("AnulaCobro");
    // With the payment gone, deleting asks for confirmation instead of refusing. Answering yes
    // removes the row from the database and from the grid.
    guion.espera(QString::fromUtf8("¿Está seguro de eliminar el registro actual?"), mrYes);
    w.pulsa("btnBorrar");
    EXPECT_EQ(m.valor("SELECT COUNT(*) FROM GASTOSINGRESOS WHERE CODIGO = 3").toInt(), 0);
    EXPECT_EQ(w.rejilla("grTabla").filas(), 2);
    EXPECT_EQ(guion.pendientes(), 0);
}

TEST_F(GastosTest, PaymentIsOfferedOnlyWhileSomethingIsPending)
{
    QList<int> pagados;
    // The stub stands in for the payment dialog and records which entry the window asked to pay.
    // The account passed is 1.
    Enlaces().PideCobroGasto = [&](int comunidad, int cuenta, int gasto) {
        EXPECT_EQ(comunidad, 1);
        EXPECT_EQ(cuenta, 1);  // the association's collection account
        pagados << gasto;
        return false;
    };
    auto w = Ventana();
    Elige(w, 1);  // 121 of 121
    // Entry 1 is paid in full, so the window shows an error and the stub is never called. Entry 3
    // still owes, so it is.
    guion.espera(QString::fromUtf8("El registro ya está pagado"), mtError, mbOK, mrOk);
    w.pulsa("DarCobro");
    Elige(w, 3);  // 50 of 212
    w.pulsa("DarCobro");
    EXPECT_EQ(pagados, QList<int>{3});
    EXPECT_EQ(guion.pendientes(), 0);
}

TEST_F(GastosTest, WithoutThePaymentDialogPaymentIsUnavailableAndNotOffered)
{
    auto w = Ventana();
    // No PideCobroGasto is installed here, so DarCobro is disabled.
    EXPECT_FALSE(w.habilitado("DarCobro"));
    guion.alAbrir("frmAltaGastos", [&](QDialog &dlg) {
        auto d = prueba::conduce<TfrmAltaGastos>(dlg);
        Teclea(d, "INGRESO", "DONATIVO", "7590001", "30", "0", "0");
        d.pulsa("SpeedButton2");
    });
    // binsert opens the entry dialog. After saving, no payment question is asked; a queued one
    // would be left pending.
    w.pulsa("binsert");  // saved, and no question
    EXPECT_EQ(w->qryDatos.fieldByName("DESCRIPCION").asString(), "DONATIVO");
    EXPECT_EQ(guion.pendientes(), 0);
}

TEST_F(GastosTest, AfterNuevoThePaymentConcernsTheNewEntryEvenWhenTheFilterHidesIt)
{
    QList<int> pagados;
    Enlaces().PideCobroGasto = [&](int, int, int gasto) {
        pagados << gasto;
        return true;
    };
    auto w = Ventana();
    // Only the paid ones: the new entry is not listed; the list's first row is entry 3.
    guion.alAbrir("frmFiltro3", [](QDialog &d) {
        auto f = prueba::conduce<TfrmFiltro3>(d);
        f->rbPagados->setChecked(true);
        f.pulsa("bAceptar");
    });
    w.pulsa("ActivarFiltro");
    // The paid filter lists entries 3, 2 and 1. The new unpaid expense will not appear among them.
    ASSERT_EQ(w.rejilla("grTabla").filas(), 3);
    guion.alAbrir("frmAltaGastos", [&](QDialog &dlg) {
        auto d = prueba::conduce<TfrmAltaGastos>(dlg);
        Teclea(d, "GASTO", "SELLOS", "6290001", "10", "0", "0");
        d.pulsa("SpeedButton2");
    });
    // The question follows the save. Answering yes calls the stub with 7, the new entry, not with
    // entry 3, the row the filtered list stands on.
    guion.espera(" Desea hacer el pago de la factura? ", mtConfirmation, mbYesNo, mrYes);
    w.pulsa("binsert");
    EXPECT_EQ(pagados, QList<int>{7});
    // The filter is applied again after the insert, so the count stays at three.
    EXPECT_EQ(w.rejilla("grTabla").filas(), 3);  // still filtered
    // An income asks its own question.
    guion.alAbrir("frmAltaGastos", [&](QDialog &dlg) {
        auto d = prueba::conduce<TfrmAltaGastos>(dlg);
        Teclea(d, "INGRESO", "RIFA", "7590001", "10", "0", "0");
        d.pulsa("SpeedButton2");
    });
    // An income asks its own question. Answering no leaves the stub uncalled, so only 7 is
    // recorded.
    guion.espera(QString::fromUtf8("¿Desea realizar el ingreso de la factura?"), mtConfirmation, mbYesNo, mrNo);
    w.pulsa("binsert");
    EXPECT_EQ(pagados, QList<int>{7});
    EXPECT_EQ(guion.pendientes(), 0);
}

// One filter choice: the condition text the filter must build, and the codes of association 1 the
// window must then list, newest first.
struct CasoFiltro {
    const char *nombre;
    const char *desde, *hasta;
    OpcionesFiltroGastos::Tipo tipo;
    OpcionesFiltroGastos::Importes importes;
    const char *filtro;
    const char *codigos;  // the entries of association 1 listed
};

// Entry 7 of association 1, an expense nothing of which is paid yet.
class FiltroGastosTest : public GastosTest, public ::testing::WithParamInterface<CasoFiltro> {
protected:
    FiltroGastosTest()
    {
        // Entry 7 has nothing paid, so the "pending" filter has a row to find; the fixture's
        // entries of association 1 all carry a payment. Its date, 10.04.2026, lies inside the date
        // range case.
        m.ejecuta(QStringLiteral("INSERT INTO GASTOSINGRESOS (CODIGO, CODCOMUNIDAD, TIPO, DESCRIPCION, FECHAALTA, "
                                 "CUENTACONTABLE, EUROPRINCIPAL, PORCENTAJEIVA, PORCENTAJEIRPF, EUROIVA, EUROIRPF, "
                                 "EUROIMPORTE, AEUROIMPORTE) VALUES (7, 1, 'GASTO', 'FONTANERO', '10.04.2026', '6290001', "
                                 "40, 0, 0, 0, 0, 40, 0)"));
    }
};

TEST_P(FiltroGastosTest, BuildsTheConditionsAndListsWhatTheyTake)
{
    const CasoFiltro &c = GetParam();
    auto w = Ventana();
    QString filtro;
    guion.alAbrir("frmFiltro3", [&](QDialog &d) {
        auto f = prueba::conduce<TfrmFiltro3>(d);
        EXPECT_EQ(QApplication::focusWidget(), f->edDesde);
        // Dates are typed as dd/mm/yyyy. The condition writes them as dd.mm.yyyy.
        f.control("edDesde").teclea(QLatin1String(c.desde));
        f.control("edHasta").teclea(QLatin1String(c.hasta));
        (c.tipo == OpcionesFiltroGastos::Gastos     ? f->rbGastos
         : c.tipo == OpcionesFiltroGastos::Ingresos ? f->rbIngresos
                                                    : f->rbAmbosTipos)
            ->setChecked(true);
        (c.importes == OpcionesFiltroGastos::Pagados      ? f->rbPagados
         : c.importes == OpcionesFiltroGastos::Pendientes ? f->rbPendientes
                                                          : f->rbAmbosImportes)
            ->setChecked(true);
        // construyeFiltro is called directly to capture the condition text that the accept button
        // will use.
        f->construyeFiltro(filtro);
        f.pulsa("bAceptar");
    });
    w.pulsa("ActivarFiltro");
    EXPECT_EQ(filtro.toStdString(), c.filtro);
    QStringList codigos;
    // Walks the whole dataset, so the list shows the order the window uses, newest first.
    for (w->qryDatos.first(); !w->qryDatos.eof(); w->qryDatos.next())
        codigos << w->qryDatos.fieldByName("CODIGO").asString();
    EXPECT_EQ(codigos.join(',').toStdString(), c.codigos);
}

// Each condition begins with " and ", so it is appended to the window's own condition. Dates on or
// before 24/07/1998 are left out of the condition. Entry 1 lies before 25/07/1998. "Paid" means
// any payment; "pending" means none at all. Type and amount together leave two spaces between
// their conditions.
INSTANTIATE_TEST_SUITE_P(
    Casos, FiltroGastosTest,
    ::testing::Values(
        CasoFiltro{"NadaElegidoNoFiltra", "", "", OpcionesFiltroGastos::AmbosTipos, OpcionesFiltroGastos::AmbosImportes,
                   "", "7,3,2,1"},
        CasoFiltro{"FechasHasta24071998SeIgnoran", "24/07/1998", "01/01/1990", OpcionesFiltroGastos::AmbosTipos,
                   OpcionesFiltroGastos::AmbosImportes, "", "7,3,2,1"},
        CasoFiltro{"EntreFechas", "25/07/1998", "15/05/2026", OpcionesFiltroGastos::AmbosTipos,
                   OpcionesFiltroGastos::AmbosImportes, " and fechaAlta >= '25.07.1998' and fechaAlta <= '15.05.2026'",
                   "7,3,2"},
        CasoFiltro{"SoloGastos", "", "", OpcionesFiltroGastos::Gastos, OpcionesFiltroGastos::AmbosImportes,
                   " and tipo = 'GASTO' ", "7,3,1"},
        CasoFiltro{"SoloIngresos", "", "", OpcionesFiltroGastos::Ingresos, OpcionesFiltroGastos::AmbosImportes,
                   " and tipo = 'INGRESO' ", "2"},
        CasoFiltro{"PagadosIncluyeLoPagadoEnParte", "", "", OpcionesFiltroGastos::AmbosTipos,
                   OpcionesFiltroGastos::Pagados, " and aeuroimporte > 0 ", "3,2,1"},
        CasoFiltro{"PendientesEsNadaPagado", "", "", OpcionesFiltroGastos::Gastos, OpcionesFiltroGastos::Pendientes,
                   " and tipo = 'GASTO'  and aeuroimporte = 0 ", "7"}),
    [](const ::testing::TestParamInfo<CasoFiltro> &i) { return std::string(i.param.nombre); });

TEST_F(GastosTest, ChangingTheAssociationOrRemovingTheFilterDropsIt)
{
    auto w = Ventana();
    // The incomes-only filter leaves only entry 2 of association 1.
    auto soloIngresos = [&] {
        guion.alAbrir("frmFiltro3", [](QDialog &d) {
            auto f = prueba::conduce<TfrmFiltro3>(d);
            f->rbIngresos->setChecked(true);
            f.pulsa("bAceptar");
        });
        w.pulsa("ActivarFiltro");
        EXPECT_EQ(w.rejilla("grTabla").filas(), 1);
    };
    soloIngresos();
    w.pulsa("DesactivarFiltro");
    EXPECT_EQ(w.rejilla("grTabla").filas(), 3);
    soloIngresos();
    // With UltimaComunidad "2", the search that dxBarLargeButton5 opens accepts association 2 on
    // its first button.
    UltimaComunidad = QStringLiteral("2");
    guion.alAbrir("frmBuscaComu", [](QDialog &d) { prueba::conduce<TfrmBuscaComu>(d).pulsa("FlatButton1"); });
    w.pulsa("dxBarLargeButton5");
    EXPECT_EQ(w->cCodComunidad, 2);
    EXPECT_EQ(w->lbTitulo->text(), " FICHERO DE GASTOS E INGRESOS EXTRAS - ASOCIACION:CLUB DEPORTIVO LA RIBERA");
    // The incomes filter is not kept for the new association, so its one expense shows.
    EXPECT_EQ(w.rejilla("grTabla").filas(), 1);  // its expense, unfiltered
    EXPECT_EQ(w->qryDatos.fieldByName("CODIGO").asInteger(), 4);
}

TEST_F(GastosTest, ExcelWritesEveryRowOfTheListToASpreadsheet)
{
    auto w = Ventana();
    w.pulsa("btnExcel");
    // abiertos lists the files the program asked to open; the export must produce exactly one.
    ASSERT_EQ(guion.abiertos().size(), 1);
    const QList<QVariantList> filas = prueba::leeHojaXlsx(guion.abiertos().front());
    ASSERT_EQ(filas.size(), 4);  // the captions and the three entries
    EXPECT_EQ(filas[0].first().toString(), "Tipo");
    // The first data row is entry 3, the newest, as in the grid; 212 is the amount in its seventh
    // column.
    EXPECT_EQ(filas[1][3].toString(), "MINUTA LETRADO");
    EXPECT_EQ(filas[1][6].toDouble(), 212.0);
    // The spreadsheet is removed so that runs leave no file behind.
    QFile::remove(guion.abiertos().front());
}

TEST_F(GastosTest, OpeningAgainMovesTheOneWindowToTheAssociationChosen)
{
    Tmainform principal;
    // FicheroGastosIngresos finds and places its window through the global mainform, so a main
    // form is set for this test.
    mainform = &principal;
    guion.alAbrir("frmBuscaComu", [](QDialog &d) { prueba::conduce<TfrmBuscaComu>(d).pulsa("FlatButton1"); });
    // The first call opens the window on association 1, the one UltimaComunidad names.
    FicheroGastosIngresos();
    auto *w = qobject_cast<TfrmGastos *>(DameFormularioAbierto("frmGastos"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->cCodComunidad, 1);
    UltimaComunidad = QStringLiteral("2");
    guion.alAbrir("frmBuscaComu", [](QDialog &d) { prueba::conduce<TfrmBuscaComu>(d).pulsa("FlatButton1"); });
    // The second call reuses the same window and moves it to association 2; the main form holds
    // only one.
    FicheroGastosIngresos();
    EXPECT_EQ(DameFormularioAbierto("frmGastos"), w);
    EXPECT_EQ(w->cCodComunidad, 2);
    EXPECT_EQ(principal.findChildren<TfrmGastos *>().size(), 1);
    // A cancelled search leaves it as it is.
    guion.alAbrir("frmBuscaComu", [](QDialog &d) { prueba::conduce<TfrmBuscaComu>(d).pulsa("FlatButton2"); });
    FicheroGastosIngresos();
    EXPECT_EQ(w->cCodComunidad, 2);
    // w is a child of principal, as findChildren showed. It is deleted here, and mainform is
    // cleared so that no global points at principal once principal goes out of scope.
    delete w;
    mainform = nullptr;
}

}  // namespace
