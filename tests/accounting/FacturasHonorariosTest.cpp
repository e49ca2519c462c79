// The fee invoices window and the fee remittances window: the year's list, issuing and
// printing, the lock of an issued invoice, undoing an issue, the concept lines with their
// VAT and withholding and the total the database keeps, the locator, and the remittances
// window taking out an issued invoice.
#include "accounting/Honorarios.h"
#include "accounting/frmBuscaHonorarios.h"
#include "accounting/frmDiscoHonorarios.h"
#include "accounting/frmHonorarioFactura.h"

#include "core/MotivoRechazo.h"
#include "core/Ajustes.h"
#include "core/Tdm.h"
#include "core/frmHijoM.h"
#include "core/frmMensajes.h"
#include "platform/db/Query.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbNavigator.h"
#include "support/BasesDePrueba.h"
#include "support/ConexionPrueba.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/Ventana.h"

#include <QDialog>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using prueba::Guion;

namespace {


// Every test starts from the same data. Associations 9401 (fee 120, with NIF) and 9402 (fee 90, no
// NIF) get February 2031 invoices with 15% withholding, in a remittance named FEBRERO. The invoice
// report is copied into a temporary data folder.
class FacturasHonorariosTest : public ::testing::Test {
protected:
    FacturasHonorariosTest()
    {
        // The data path is changed for the whole test. The destructor restores it from
        // rutaAnterior, which was set by its member initializer before this body runs.
        RutaDatos = carpeta.ruta();
        QDir().mkpath(carpeta.fichero(QStringLiteral("informes")));
        QFile::copy(QStringLiteral(ASOC_DIR_FUENTES "/data/informes/aso_facturahonorario.fr3"),
                    carpeta.fichero(QStringLiteral("informes/aso_facturahonorario.fr3")));
        for (const char *s : {"INSERT INTO COMUNIDAD (CODIGO, NOMBRE, HONORARIOS, NIF) VALUES (9401, 'ASOCIACION DELTA', 120, 'G41000401')",
                              "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, HONORARIOS) VALUES (9402, 'ASOCIACION EPSILON', 90)"})
            m.ejecuta(QString::fromUtf8(s));
        GeneracionHonorarios g;
        g.fechaFactura = QDate(2031, 2, 10);
        g.fechaTexto = QStringLiteral("10/02/2031");
        g.irpf = 15;
        g.conRemesa = true;
        g.nombreRemesa = QStringLiteral("FEBRERO");
        g.fechaEmision = g.fechaCargo = QDate(2031, 2, 15);
        g.comunidades = {9401, 9402};
        GeneraHonorarios(g);
        // The generated invoices are committed, so other connections (valorDeOtroPuesto,
        // OtroPuesto) can see them.
        dm->transacion.commitRetaining();
    }
    ~FacturasHonorariosTest() override { RutaDatos = rutaAnterior; }

    // Opens the invoice window on the year 2031, the year the fixture's invoices belong to.
    prueba::Ventana<TfrmHonorarioFactura> abre()
    {
        auto w = prueba::abre<TfrmHonorarioFactura>();
        w->AbreEjercicio(2031);
        return w;
    }
    QVariant valor(const QString &sql) { return m.valorSinConfirmar(sql); }
    // The issue date of invoice 00002; null means the invoice has not been issued.
    static QString emision() { return QStringLiteral("SELECT FECHAEMISION FROM HONORARIO_FACTURAS WHERE NUMEROFACTURA = '00002'"); }

    prueba::ModuloDatosPrueba m{true};
    prueba::CarpetaTemporal carpeta;
    QString rutaAnterior = RutaDatos;
    Guion guion;
};

TEST_F(FacturasHonorariosTest, TheYearsListIsNewestFirstAndAnotherYearIsEmptyAndLocked)
{
    auto w = abre();
    // The year lists both invoices, and the current one is the newest, 00002, which belongs to
    // ASOCIACION EPSILON.
    EXPECT_EQ(w.rejilla("grFacturas").filas(), 2);
    EXPECT_EQ(w->qryDatos.fieldByName("NUMEROFACTURA").asString(), "00002");
    EXPECT_TRUE(w->edDescripcion->isEnabled());
    EXPECT_FALSE(w->bAnularEmision->isEnabled());
    EXPECT_EQ(w->edComunidad->text(), "ASOCIACION EPSILON");
    // Changing the year reloads the list. 2030 has no invoices, so the editing controls are
    // disabled.
    w->edEjercicio->setValue(2030);
    EXPECT_EQ(w.rejilla("grFacturas").filas(), 0);
    EXPECT_FALSE(w->edDescripcion->isEnabled());
    EXPECT_FALSE(w->grConceptos->isEnabled());
}

TEST_F(FacturasHonorariosTest, IssuingPrintsLocksAndAReprintKeepsTheIssueDate)
{
    auto w = abre();
    w.rejilla("grFacturas").selecciona(0);
    // A double-click on the first row opens the invoice page, at index 1.
    QTest::mouseDClick(w.rejilla("grFacturas").vista()->viewport(), Qt::LeftButton, {},
                       w.rejilla("grFacturas").vista()->visualRect(w.rejilla("grFacturas").vista()->model()->index(0, 0)).center());
    ASSERT_EQ(w->PageControl1->currentIndex(), 1);
    // textoDelPrevio captures the text of the print preview that issuing shows. Issuing sets today
    // as the issue date.
    const QString texto = guion.textoDelPrevio([&] { w.pulsa("bEmitir"); });
    EXPECT_EQ(valor(emision()).toDate(), QDate::currentDate());
    EXPECT_TRUE(texto.contains("ASOCIACION EPSILON")) << qPrintable(texto);
    EXPECT_TRUE(texto.contains("00002")) << qPrintable(texto);
    EXPECT_FALSE(w->edDescripcion->isEnabled());
    EXPECT_FALSE(w->navConceptos->isEnabled());
    EXPECT_TRUE(w->bAnularEmision->isEnabled());

    // Once the issue date is set by hand, a reprint has to keep it rather than overwrite it with
    // today.
    m.ejecuta("UPDATE HONORARIO_FACTURAS SET FECHAEMISION = '20.02.2031' WHERE NUMEROFACTURA = '00002'");
    w->qryDatos.refresh();
    guion.textoDelPrevio([&] { w.pulsa("bEmitir"); });
    EXPECT_EQ(valor(emision()).toDate(), QDate(2031, 2, 20));

    // An issued invoice can be neither deleted nor saved after an edit. Each attempt gives an
    // error, and cancel undoes the edit, so the description is still not 'OTRA'.
    guion.espera("No se puede eliminar la factura porque está emitida", mtError, mbOK, mrOk);
    w.pulsa("btnDelete");
    w->qryDatos.edit();
    w->qryDatos.fieldByName("DESCRIPCION").setValue("OTRA");
    guion.espera("Esta factura no se puede modificar porque está emitida ", mtError, mbOK, mrOk);
    w.pulsa("btnpost");
    w->qryDatos.cancel();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM HONORARIO_FACTURAS WHERE NUMEROFACTURA = '00002' AND DESCRIPCION <> 'OTRA'").toInt(), 1);

    // Undoing the issue clears the date and enables editing again.
    guion.espera("¿Está seguro de anular la emisión de esta factura?", mtConfirmation, mbYesNo, mrYes);
    w.pulsa("bAnularEmision");
    EXPECT_TRUE(valor(emision()).isNull());
    EXPECT_TRUE(w->edDescripcion->isEnabled());
    EXPECT_EQ(guion.pendientes(), 0);
}

// A field of the invoice, the value typed into it, and the error that saving or issuing must then
// show.
struct CasoFactura {
    const char *nombre;
    const char *campo, *valor;
    const char *mensaje;
};

class ComprobacionFactura : public FacturasHonorariosTest, public ::testing::WithParamInterface<CasoFactura> {};

TEST_P(ComprobacionFactura, AnInvoiceIsNotSavedWithoutItsData)
{
    auto w = abre();
    w->PageControl1->setCurrentIndex(1);
    w.campo(QLatin1String(GetParam().campo)).reemplaza(QLatin1String(GetParam().valor));
    guion.espera(QString::fromUtf8(GetParam().mensaje), mtError, mbOK, mrOk);
    w.pulsa("btnpost");
    // The refused save leaves the invoice in edit, so what was typed can be corrected.
    EXPECT_NE(w->qryDatos.state(), db::DatasetState::Browse);
    EXPECT_EQ(guion.pendientes(), 0);
}

// "Emitir Factura" on the same edit: the checks come first, nothing is issued or printed,
// and what the clerk typed stays to be mended.
TEST_P(ComprobacionFactura, AnInvoiceIsNotIssuedWithoutItsData)
{
    auto w = abre();
    w->PageControl1->setCurrentIndex(1);
    w.campo(QLatin1String(GetParam().campo)).reemplaza(QLatin1String(GetParam().valor));
    guion.espera(QString::fromUtf8(GetParam().mensaje), mtError, mbOK, mrOk);
    w.pulsa("bEmitir");
    EXPECT_NE(w->qryDatos.state(), db::DatasetState::Browse);
    // Read through another connection, which only sees committed data: nothing was issued, and no
    // invoice was saved without a description or a date.
    EXPECT_TRUE(m.valorDeOtroPuesto(emision()).isNull());
    EXPECT_EQ(m.valorDeOtroPuesto("SELECT COUNT(*) FROM HONORARIO_FACTURAS WHERE TRIM(COALESCE(DESCRIPCION, '')) = '' "
                                  "OR FECHAFACTURA IS NULL").toInt(), 0);
    EXPECT_TRUE(w->edDescripcion->isEnabled());
    EXPECT_EQ(guion.pendientes(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Comprobaciones, ComprobacionFactura,
    ::testing::Values(CasoFactura{"SinFecha", "FECHAFACTURA", "", "Debe indicar la fecha de facturación"},
                      CasoFactura{"SinDescripcion", "DESCRIPCION", "  ", "Debe indicar la descripcion de la factura"}),
    [](const auto &i) { return std::string(i.param.nombre); });

TEST_F(FacturasHonorariosTest, TheNumberIsPaddedWhenItsFieldIsLeft)
{
    auto w = abre();
    w->PageControl1->setCurrentIndex(1);
    w.campo("NUMEROFACTURA").reemplaza("7");
    // Typing into DESCRIPCION moves the focus off NUMEROFACTURA, and leaving that field pads it to
    // five digits: "7" becomes "00007".
    w.campo("DESCRIPCION").teclea(" ");
    EXPECT_EQ(w->qryDatos.fieldByName("NUMEROFACTURA").asString(), "00007");
    // A number past 99999 is kept whole.
    w.campo("NUMEROFACTURA").reemplaza("100001");
    w.campo("DESCRIPCION").teclea(" ");
    EXPECT_EQ(w->qryDatos.fieldByName("NUMEROFACTURA").asString(), "100001");
}

TEST_F(FacturasHonorariosTest, ANewLineTakesItsDefaultsAndTheTotalFollowsItsLines)
{
    auto w = abre();
    w->PageControl1->setCurrentIndex(1);
    // A new concept line starts with 21% VAT and no withholding.
    w->navConceptos->click(ui::DbNavigator::Insert);
    ASSERT_EQ(w->qryConceptos.state(), db::DatasetState::Insert);
    EXPECT_EQ(w->qryConceptos.fieldByName("PORCENTAJE_IVA").asInteger(), 21);
    EXPECT_EQ(w->qryConceptos.fieldByName("PORCENTAJE_IRPF").asInteger(), 0);
    w->qryConceptos.fieldByName("EUROPRINCIPAL").setValue(50.5);
    // 21% of 50,50 is 10,605, which becomes 10,61.
    EXPECT_EQ(w->qryConceptos.fieldByName("EUROIVA").asDouble(), 10.61);
    guion.espera("Debe introducir la descripción del concepto", mtError, mbOK, mrOk);
    w->navConceptos->click(ui::DbNavigator::Post);  // the post goes on
    // After the missing-description error, the line is still saved, with "No especificado" as its
    // description.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM HONORARIO_CONCEPTOS C JOIN HONORARIO_FACTURAS F ON F.CODFACTURA = C.CODFACTURA"
                    " WHERE F.NUMEROFACTURA = '00002' AND C.DESCONCEPTO = 'No especificado'").toInt(), 1);
    // 90 + 18,90 - 13,50 and 50,50 + 10,61
    EXPECT_EQ(w->qryDatos.fieldByName("EUROIMPORTE").asCurrency(), db::toCurrency(156.51));
    EXPECT_EQ(guion.pendientes(), 0);
}

TEST_F(FacturasHonorariosTest, TheLocatorGivesTheChosenInvoice)
{
    guion.alAbrir("frmBuscaHonorarios", [](QDialog &d) {
        auto b = prueba::conduce<TfrmBuscaHonorarios>(d);
        b->qrybuscar.locate("NUMEROFACTURA", "00001");
        b.pulsa("FlatButton1");
    });
    QString campo = QStringLiteral("CODCOMUNIDAD");
    bool acepta = false;
    // DameCampo takes a field name in campo and gives back that field of the invoice chosen in the
    // dialog: the association 9401 of invoice 00001. acepta reports whether the dialog was
    // accepted.
    TfrmBuscaHonorarios::DameCampo(campo, acepta);
    EXPECT_TRUE(acepta);
    EXPECT_EQ(campo, "9401");
}

TEST_F(FacturasHonorariosTest, TheRemittancesWindowTakesOutAnIssuedInvoice)
{
    // All invoices are issued first, and the remittances window can still take one out.
    m.ejecuta("UPDATE HONORARIO_FACTURAS SET FECHAEMISION = '20.02.2031'");
    auto w = prueba::abre<TfrmDiscoHonorarios>();
    w->qryDatos.open();
    EXPECT_EQ(w->qryDatos.fieldByName("TEXTOREMESA").asString(), "FEBRERO");
    EXPECT_EQ(w.rejilla("grTabla2").filas(), 2);
    EXPECT_FALSE(w->btnBorrar2->isVisible());
    guion.espera("¿Está seguro de eliminar el registro actual?", mrYes);
    w->bEliminaFactura->click();
    // The confirmed removal deletes one of the two invoices from the database.
    EXPECT_EQ(m.valor("SELECT COUNT(*) FROM HONORARIO_FACTURAS").toInt(), 1);
    EXPECT_EQ(guion.pendientes(), 0);
}

TEST_F(FacturasHonorariosTest, AnInvoiceDeleteTheDatabaseRefusesBringsTheInvoiceBack)
{
    // The other workstation changes invoice 00001 and does not commit, so it keeps that row busy
    // during the delete.
    prueba::OtroPuesto otro(m.bases().ficheroDatos());
    prueba::ejecutaSql(otro.bd, QStringLiteral("UPDATE HONORARIO_FACTURAS SET DESCRIPCION = 'OTRA' WHERE NUMEROFACTURA = '00001'"),
                       &otro.tr);
    auto w = prueba::abre<TfrmDiscoHonorarios>();
    w->qryDatos.open();
    ASSERT_TRUE(w->qryDatos2.locate("NUMEROFACTURA", QStringLiteral("00001")));
    guion.espera("¿Está seguro de eliminar el registro actual?", mrYes);
    // The delete is refused with the busy-record message.
    guion.espera(QString::fromUtf8(kRegistroOcupado), mtInformation, mbOK, mrOk);
    w->bEliminaFactura->click();
    // The invoice is still in the grid and still current, with no pending changes left, and both
    // invoices are still in the database.
    EXPECT_EQ(w.rejilla("grTabla2").filas(), 2);
    EXPECT_EQ(w->qryDatos2.fieldByName("NUMEROFACTURA").asString(), "00001");
    EXPECT_FALSE(w->qryDatos2.updatesPending());
    EXPECT_EQ(m.valor("SELECT COUNT(*) FROM HONORARIO_FACTURAS").toInt(), 2);
    EXPECT_EQ(guion.pendientes(), 0);
}

}  // namespace
