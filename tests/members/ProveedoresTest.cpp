// The suppliers, contacts and the firm's type tables, driven as a person would.
#include "members/frmContactos.h"
#include "members/frmBuscaProveedor.h"
#include "members/frmProveedores.h"
#include "members/frmTiposGestion.h"

#include "FixturaGestiones.h"
#include "core/Ajustes.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmHijoM.h"
#include "core/frmMensajes.h"
#include "support/Guion.h"
#include "support/TextosCortados.h"
#include "support/Ventana.h"

#include <QApplication>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

using prueba::Guion;
using prueba::ModuloDatosPrueba;

namespace {

// Shown when a delete is refused because other tables refer to the row; kQuitar is asked before
// unlinking a service or an association.
const char *const kNoEliminar = "Imposible eliminar el registro porque está incluido en otras tablas";
const char *const kQuitar = "¿Está seguro de eliminar el registro actual?";

// Each test gets its own sample data and report folder; rutaAnterior is initialised before the
// constructor body runs, so it holds the path from before CopiaInformes.
class ProveedoresTest : public ::testing::Test {
protected:
    ProveedoresTest()
    {
        CreaGestionesPrueba(m);
        CopiaInformes(carpeta.ruta());
    }
    ~ProveedoresTest() override { RutaDatos = rutaAnterior; }

    // Opens the dialog and moves to the supplier asked for; locate's result is not checked, so a
    // code with no row, such as 0 at 620, does not stop the test.
    prueba::Ventana<TfrmProveedores> Proveedores(int codigo)
    {
        auto w = prueba::abre<TfrmProveedores>();
        w->Abre();
        w->qryDatos.locate("CODIGO", codigo);
        return w;
    }
    // The first column of the first row of a query on the main database, as an integer.
    int valor(const char *sql) { return m.valor(QString::fromUtf8(sql)).toInt(); }

    ModuloDatosPrueba m;
    prueba::CarpetaTemporal carpeta;
    QString rutaAnterior = RutaDatos;
    Guion guion;
};

// Three suppliers exist, so the new one gets code 4; answering No to the save question leaves the
// row in Insert, opens no picker and adds no link.
TEST_F(ProveedoresTest, AServiceForASupplierBeingTypedAsksToSaveItAndNoAddsNothing)
{
    auto w = Proveedores(1);
    w.pulsa("btnInsert");
    EXPECT_EQ(w->qryDatos.fieldByName("CODIGO").asInteger(), 4);
    w.campo("EMPRESA").teclea("fontaneria rapida");
    guion.espera(QString::fromUtf8(kGrabarCambios), mtConfirmation, mbYesNo, mrNo);
    w.pulsa("bAnadeServicio");  // no picker follows
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Insert);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PROVEEDORES"), 3);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PROVEEDORES_SERVASOC"), 1);

    // With an empty company the check stops first.
    w.campo("EMPRESA").reemplaza(" ");
    // Tab 1 holds the association buttons; there the empty-company check refuses before any save
    // question.
    w->PageControl2->setCurrentIndex(1);
    guion.espera("Debe indicar el nombre de la empresa", mtError, mbOK, mrOk);
    w.pulsa("bAnadeAsociacion");
}

// What a clerk mistypes in a supplier's CIF or e-mail is refused on saving, with the
// field named; a correct one is saved.
struct CasoProveedor {
    const char *caso;
    const char *cif;
    const char *email;
    const char *mensaje;  // empty: saved
};

// Joins the supplier fixture with the parameter so each case gets fresh data.
class DatosProveedor : public ProveedoresTest, public ::testing::WithParamInterface<CasoProveedor> {};

TEST_P(DatosProveedor, SeCompruebanAlGrabar)
{
    const CasoProveedor &c = GetParam();
    auto w = Proveedores(1);
    w.campo("CIF").reemplaza(QString::fromUtf8(c.cif));
    w.campo("EMAIL").reemplaza(QString::fromUtf8(c.email));
    // An empty `mensaje` means the save question, answered Yes, is expected instead of an error.
    if (*c.mensaje)
        guion.espera(QString::fromUtf8(c.mensaje), mtError, mbOK, mrOk);
    else
        guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    w.pulsa("btnpost");
    EXPECT_EQ(guion.pendientes(), 0);
    // COALESCE turns nulls into '', so the case with no CIF and no e-mail reads back as "|" and
    // compares equal to its typed values.
    const QString guardado = m.valor(QStringLiteral("SELECT COALESCE(CIF, '') || '|' || COALESCE(EMAIL, '') FROM PROVEEDORES WHERE CODIGO = 1")).toString();
    // The stored pair equals what was typed exactly when no error was expected; "B41234567" is
    // refused and "B41234568" saved.
    EXPECT_EQ(guardado == QString::fromUtf8(c.cif) + u'|' + QString::fromUtf8(c.email), !*c.mensaje) << guardado.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, DatosProveedor,
    ::testing::Values(CasoProveedor{"UnCifCorto", "12345", "obras@fontaneria.es", "El CIF del proveedor no es correcto"},
                      CasoProveedor{"UnCifConElDigitoMal", "B41234567", "", "El CIF del proveedor no es correcto"},
                      CasoProveedor{"UnCorreoSinArroba", "B41234568", "correo-malo",
                                    "La dirección de correo del proveedor no es correcta"},
                      CasoProveedor{"TodoCorrecto", "B41234568", "obras@fontaneria.es", ""},
                      CasoProveedor{"SinCifNiCorreo", "", "", ""}),
    [](const ::testing::TestParamInfo<CasoProveedor> &i) { return std::string(i.param.caso); });

TEST_F(ProveedoresTest, WithoutSuppliersNothingCanBeAdded)
{
    // The rows that refer to suppliers are deleted before the suppliers themselves, leaving the
    // dialog with no supplier at all.
    m.ejecuta("DELETE FROM GESTIONES_DETALLE");
    m.ejecuta("DELETE FROM PROVEEDORES_SERVASOC");
    m.ejecuta("DELETE FROM PROVEEDORES_COMASOC");
    m.ejecuta("DELETE FROM PROVEEDORES");
    auto w = Proveedores(0);
    guion.espera("Debe grabar primero el proveedor", mtInformation, mbOK, mrOk);
    w.pulsa("bAnadeServicio");
    w->PageControl2->setCurrentIndex(1);
    guion.espera("Debe grabar primero el proveedor", mtInformation, mbOK, mrOk);
    w.pulsa("bAnadeAsociacion");
}

TEST_F(ProveedoresTest, AServiceAndAnAssociationAreLinkedAndRemoved)
{
    auto w = Proveedores(3);
    // Each picker handler is registered before the press that opens the picker; it moves to the
    // wanted row and confirms with FlatButton1.
    guion.alAbrir("frmSelecServicio", [](QDialog &d) {
        auto s = prueba::conduce<TfrmSelecServicio>(d);
        EXPECT_EQ(s->windowTitle(), "Selecciona el servicio");
        ASSERT_TRUE(s->qrybuscar.locate("CODIGO", 1));
        s.pulsa("FlatButton1");
    });
    w.pulsa("bAnadeServicio");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PROVEEDORES_SERVASOC WHERE CODPROVEEDOR = 3 AND CODSERVICIO = 1"), 1);
    EXPECT_EQ(w->qryServicios.fieldByName("DESCRIPCION").asString(), "IMPRENTA");

    w->PageControl2->setCurrentIndex(1);
    guion.alAbrir("frmBuscaComu", [](QDialog &d) {
        auto b = prueba::conduce<TfrmBuscaComu>(d);
        ASSERT_TRUE(b->qrybuscar.locate("CODIGO", 2));
        b.pulsa("FlatButton1");
    });
    w.pulsa("bAnadeAsociacion");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PROVEEDORES_COMASOC WHERE CODPROVEEDOR = 3 AND CODCOMUNIDAD = 2"), 1);
    EXPECT_EQ(w->qryAsociaciones.fieldByName("NOMBRE").asString(), "CUMBRE NEVADA");

    // Unlinking asks kQuitar; the association is removed on tab 1, then the dialog goes back to
    // tab 0 for the service.
    guion.espera(kQuitar, mtConfirmation, mbYesNo, mrYes);
    w.pulsa("bEliminaAsociacion");
    w->PageControl2->setCurrentIndex(0);
    guion.espera(kQuitar, mtConfirmation, mbYesNo, mrYes);
    w.pulsa("bEliminaServicio");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PROVEEDORES_SERVASOC WHERE CODPROVEEDOR = 3"), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PROVEEDORES_COMASOC WHERE CODPROVEEDOR = 3"), 0);
}

// Supplier 1 has a linked service, so the delete is confirmed and then refused, and the cursor
// stays on supplier 1.
TEST_F(ProveedoresTest, ASupplierWithAServiceCannotBeDeleted)
{
    auto w = Proveedores(1);
    guion.espera(QString::fromUtf8(kEliminarRegistro), mrYes);
    guion.espera(kNoEliminar, mtInformation, mbOK, mrOk);
    w.pulsa("btnDelete");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PROVEEDORES WHERE CODIGO = 1"), 1);
    EXPECT_EQ(w->qryDatos.fieldByName("CODIGO").asInteger(), 1);
}

TEST_F(ProveedoresTest, LetraCompletesACifAndLeavesABlankOne)
{
    // With an empty CIF, bLetra leaves the row browsing instead of starting an edit.
    auto w = Proveedores(2);  // no CIF
    w.pulsa("bLetra");
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Browse);
    w.campo("CIF").teclea("12345678");
    w.pulsa("bLetra");
    EXPECT_EQ(w.campo("CIF").texto(), "12345678Z");
    // In the supplier's postal code the letter is dropped as it is typed; the contact's postal
    // code, tested below, keeps letters.
    w.campo("CODPOSTAL").teclea("4a1");
    EXPECT_EQ(w.campo("CODPOSTAL").texto(), "41");
}

TEST_F(ProveedoresTest, TheMailButtonWithoutAnAddressOpensNothing)
{
    auto w = Proveedores(2);
    guion.espera("No ha indicado la cuenta de correo", mtInformation, mbOK, mrOk);
    w.pulsa("bCorreo");
    // abiertos() stays empty: no mail window or other program was opened.
    EXPECT_TRUE(guion.abiertos().isEmpty());
}

TEST_F(ProveedoresTest, BothFilesPrintTheirLists)
{
    auto w = Proveedores(1);
    QString t = guion.textoDelPrevio([&] { w.pulsa("bimprimir"); });
    EXPECT_TRUE(t.contains("FICHERO DE PROVEEDORES")) << t.toStdString();
    EXPECT_TRUE(t.contains("IMPRENTA NORTE"));
    EXPECT_TRUE(t.contains("Total proveedores: 3"));
    // Printing the list leaves the cursor on the supplier it was on before.
    EXPECT_EQ(w->qryDatos.fieldByName("CODIGO").asInteger(), 1);

    auto c = prueba::abre<TfrmContactos>();
    c->qryDatos.open();
    t = guion.textoDelPrevio([&] { c.pulsa("bimprimir"); });
    EXPECT_TRUE(t.contains("FICHERO DE CONTACTOS")) << t.toStdString();
    EXPECT_TRUE(t.contains("PEDRO ROMERO"));
    EXPECT_TRUE(t.contains("Total contactos: 2"));
}

TEST_F(ProveedoresTest, AContactNeedsItsNameAndTakesTheProceduresCode)
{
    auto c = prueba::abre<TfrmContactos>();
    c->qryDatos.open();
    c.pulsa("btnInsert");
    // The second tab stays disabled until the new contact is saved.
    EXPECT_FALSE(c->PageControl1->isTabEnabled(1));
    guion.espera("Debe indicar el nombre del contacto", mtWarning, mbOK, mrOk);
    c.pulsa("btnpost");
    c.campo("NOMBRE").teclea("ana rey");
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    c.pulsa("btnpost");
    EXPECT_TRUE(c->PageControl1->isTabEnabled(1));
    // The name is saved in upper case and the new contact takes code 3.
    EXPECT_EQ(valor("SELECT CODIGO FROM CONTACTOS WHERE NOMBRE = 'ANA REY'"), 3);
}

struct CodigoPostal {
    const char *nombre;
    const char *tecleado;
    const char *grabado;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const CodigoPostal &c, std::ostream *os)
{
    *os << c.nombre;
}

class ContactoCodigoPostalTest : public ProveedoresTest, public ::testing::WithParamInterface<CodigoPostal> {};

TEST_P(ContactoCodigoPostalTest, AContactsPostalCodeIsSavedAsTyped)
{
    auto c = prueba::abre<TfrmContactos>();
    c->qryDatos.open();
    ASSERT_TRUE(c->qryDatos.locate("CODIGO", 1));
    c.campo("CODPOSTAL").reemplaza(QString::fromUtf8(GetParam().tecleado));
    // Saves a screenshot of the window for each case, named after it.
    prueba::guardaCaptura(c.ventana(), QStringLiteral("contacto_cp_") + QString::fromUtf8(GetParam().nombre));
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    c.pulsa("btnpost");
    // Trimmed before comparing, so padding added by the column does not count; letters come back
    // upper-cased and the hyphen and blank are kept.
    EXPECT_EQ(m.valor(QStringLiteral("SELECT CODPOSTAL FROM CONTACTOS WHERE CODIGO = 1")).toString().trimmed(),
              QString::fromUtf8(GetParam().grabado));
}

INSTANTIATE_TEST_SUITE_P(
    Codigos, ContactoCodigoPostalTest,
    ::testing::Values(CodigoPostal{"ASpanishCode", "41001", "41001"},
                      CodigoPostal{"APortugueseCodeKeepsItsHyphen", "1000-001", "1000-001"},
                      CodigoPostal{"ABritishCodeKeepsItsLettersAndBlank", "sw1a 1aa", "SW1A 1AA"},
                      CodigoPostal{"ADutchCode", "1012 ab", "1012 AB"}),
    [](const ::testing::TestParamInfo<CodigoPostal> &i) { return std::string(i.param.nombre); });

// A telephone, fax or mobile number is typed with digits, blanks, hyphens, points and a
// leading "+"; anything else is refused on saving with the field named.
struct CasoTelefono {
    const char *nombre;
    bool proveedor;        // the supplier's card; otherwise the contact's
    const char *campo;
    const char *tecleado;
    const char *mensaje;   // nullptr: saved as typed
};

// Lets gtest print a case by its name.
void PrintTo(const CasoTelefono &c, std::ostream *os)
{
    *os << c.nombre;
}

class TelefonoFichaTest : public ProveedoresTest, public ::testing::WithParamInterface<CasoTelefono> {};

TEST_P(TelefonoFichaTest, ANumberIsSavedAsTypedOrRefused)
{
    const CasoTelefono &c = GetParam();
    // Only one of the two windows is opened; the other optional stays empty.
    auto proveedor = c.proveedor ? std::optional(Proveedores(1)) : std::nullopt;
    auto contacto = c.proveedor ? std::nullopt : std::optional(prueba::abre<TfrmContactos>());
    // Both windows are reached as TfrmHijoM, which gives qryDatos for the state check, and as
    // Conductor for typing and pressing.
    TfrmHijoM *ventana = proveedor ? static_cast<TfrmHijoM *>(proveedor->get()) : contacto->get();
    prueba::Conductor &f = proveedor ? static_cast<prueba::Conductor &>(*proveedor) : *contacto;
    if (contacto) {
        (*contacto)->qryDatos.open();
        ASSERT_TRUE((*contacto)->qryDatos.locate("CODIGO", 1));
    } else {
        f.campo("CIF").reemplaza("B41111113");  // the sample's own CIF carries a wrong digit
    }
    // The refusal is checked before the record is saved, so only the field named in the case is at
    // fault.
    f.campo(QLatin1String(c.campo)).reemplaza(QString::fromUtf8(c.tecleado));
    if (c.mensaje)
        guion.espera(QString::fromUtf8(c.mensaje), mtError, mbOK, mrOk);
    else
        guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    f.pulsa("btnpost");
    EXPECT_EQ(guion.pendientes(), 0);
    const QString guardado = m.valor(QStringLiteral("SELECT COALESCE(%1, '') FROM %2 WHERE CODIGO = 1")
                                         .arg(QLatin1String(c.campo), c.proveedor ? "PROVEEDORES" : "CONTACTOS"))
                                 .toString()
                                 .trimmed();
    // The stored value equals what was typed exactly when no message was expected.
    EXPECT_EQ(guardado == QString::fromUtf8(c.tecleado), !c.mensaje) << guardado.toStdString();
    if (c.mensaje) {
        // A refused number leaves the record in editing, with focus on the widget whose dataField
        // is the field at fault.
        EXPECT_EQ(ventana->qryDatos.state(), db::DatasetState::Edit);
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->property("dataField").toString(), QLatin1String(c.campo));
    }
}

// The supplier's card gets the same letter check on the mobile as the contact's, and an empty
// telephone is saved.
INSTANTIATE_TEST_SUITE_P(
    Casos, TelefonoFichaTest,
    ::testing::Values(
        CasoTelefono{"AContactsMobileWithLettersIsRefused", false, "MOVIL", "6001A2B3C", "El número de móvil no es correcto"},
        CasoTelefono{"AContactsMobileWithBlanksIsSaved", false, "MOVIL", "600 11 22 33", nullptr},
        CasoTelefono{"AContactsMobileWithItsCountryCodeIsSaved", false, "MOVIL", "+34 600112233", nullptr},
        CasoTelefono{"AContactsTelephoneWithPointsIsSaved", false, "TELEFONO", "954.12.34.56", nullptr},
        CasoTelefono{"AContactsTelephoneEndingInALetterIsRefused", false, "TELEFONO", "95412345X",
                     "El número de teléfono no es correcto"},
        CasoTelefono{"AContactsFaxOfWordsIsRefused", false, "FAX", "no tiene", "El número de fax no es correcto"},
        CasoTelefono{"AnEmptyContactsTelephoneIsSaved", false, "TELEFONO", "", nullptr},
        CasoTelefono{"ASuppliersMobileWithLettersIsRefused", true, "MOVIL", "6001A2B3C", "El número de móvil no es correcto"},
        CasoTelefono{"ASuppliersTelephoneIsSaved", true, "TELEFONO", "954 00 11 22", nullptr}),
    [](const ::testing::TestParamInfo<CasoTelefono> &i) { return std::string(i.param.nombre); });

TEST_F(ProveedoresTest, TheTypeTablesTakeTheirProceduresCodesAndRefuseDeletingOneInUse)
{
    {
        auto s = prueba::abre<TfrmProveedor_ser>();
        s->qryDatos.open();
        EXPECT_EQ(s->PageControl1->currentIndex(), 1);
        // An empty description is refused with a confirmation-type message; "jardineria" is then
        // saved upper-cased with code 3.
        s.pulsa("btnInsert");
        guion.espera("Debe indicar el tipo de servicio", mtConfirmation, mbOK, mrOk);
        s.pulsa("btnpost");
        s.campo("DESCRIPCION").teclea("jardineria");
        guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
        s.pulsa("btnpost");
        // Service type 2 is supplier 1's, so deleting it is confirmed and then refused.
        ASSERT_TRUE(s->qryDatos.locate("CODIGO", 2));  // supplier 1's
        guion.espera(QString::fromUtf8(kEliminarRegistro), mrYes);
        guion.espera(kNoEliminar, mtInformation, mbOK, mrOk);
        s.pulsa("btnDelete");
    }
    EXPECT_EQ(valor("SELECT CODIGO FROM PROVEEDORES_SERVICIOS WHERE DESCRIPCION = 'JARDINERIA'"), 3);
    {
        auto t = prueba::abre<TfrmTipoGestion>();
        t->qryDatos.open();
        EXPECT_EQ(t->windowTitle(), "Tipos de gestiones");
        t.pulsa("btnInsert");
        guion.espera("Debe indicar el tipo de gestión", mtConfirmation, mbOK, mrOk);
        t.pulsa("btnpost");
        guion.espera(QString::fromUtf8(kCancelarCambios), mrYes);
        t.pulsa("btncancel");
        // Type 1 is in use, so its deletion is also refused after confirmation.
        ASSERT_TRUE(t->qryDatos.locate("CODIGO", 1));
        guion.espera(QString::fromUtf8(kEliminarRegistro), mrYes);
        guion.espera(kNoEliminar, mtInformation, mbOK, mrOk);
        t.pulsa("btnDelete");
    }
    auto n = prueba::abre<TfrmTiposNotificacion>();
    n->qryDatos.open();
    n.pulsa("btnInsert");
    // The notification type is upper-cased on saving and takes code 3.
    n.campo("DESCRIPCION").teclea("fax");
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    n.pulsa("btnpost");
    EXPECT_EQ(valor("SELECT CODIGO FROM GESTIONES_NOTIFICACION WHERE DESCRIPCION = 'FAX'"), 3);
}

TEST_F(ProveedoresTest, TheSupplierOpenerGoesToTheSupplierAsked)
{
    // The handler checks the supplier shown and its empty service list, then closes the window so
    // MostrarProveedor returns.
    guion.alAbrir("frmProveedores", [](QDialog &d) {
        auto p = prueba::conduce<TfrmProveedores>(d);
        EXPECT_EQ(p->qryDatos.fieldByName("EMPRESA").asString(), "IMPRENTA NORTE");
        EXPECT_EQ(p->qryServicios.recordCount(), 0);
        p.cierra();
    });
    MostrarProveedor(3);
}

}  // namespace
