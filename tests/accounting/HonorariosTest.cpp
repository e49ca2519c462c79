// The fee invoices' generation: numbers after the year's highest, descriptions, VAT and
// withholding lines, totals kept by the database, the remittance, the percentages kept
// for next time, the refusals, a run undone whole, and another workstation generating
// the same year at once.
#include "accounting/Honorarios.h"
#include "accounting/frmAltaHonorarios.h"

#include "core/Ajustes.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "support/BasesDePrueba.h"
#include "support/Calendario.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/Ventana.h"

#include <QDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <gtest/gtest.h>

using prueba::Guion;

namespace {

// Three associations with their fees, and invoice 00007 of 2031 already issued to the
// sample's first association.
void CreaComunidades(prueba::ModuloDatosPrueba &m)
{
    // HONORARIO_FACTURAS is filled by column position. Invoice 9300 is numbered 00007 of 2031, the
    // number the generation must continue from.
    for (const char *s : {"INSERT INTO COMUNIDAD (CODIGO, NOMBRE, HONORARIOS) VALUES (9301, 'ASOCIACION ALFA', 100)",
                          "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, HONORARIOS) VALUES (9302, 'ASOCIACION BETA', 250.5)",
                          "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, HONORARIOS) VALUES (9303, 'ASOCIACION GAMMA', 80)",
                          "INSERT INTO HONORARIO_FACTURAS VALUES (9300, 'HONORARIOS MARZO', 1, '01.03.2031', '00007',"
                          " '02.03.2031', 0, NULL)"})
        m.ejecuta(QString::fromUtf8(s));
}

class HonorariosTest : public ::testing::Test {
protected:
    HonorariosTest()
    {
        CreaComunidades(m);
        // rutaAnterior is a member initialised before this body runs, so it holds the previous
        // RutaDatos before it is pointed at the temporary folder. The destructor restores it.
        RutaDatos = carpeta.ruta();
    }
    ~HonorariosTest() override { RutaDatos = rutaAnterior; }

    QStringList lista(const QString &sql)
    {
        // The query runs on the program's own connection and transaction, so it sees rows the
        // program wrote but has not yet committed. It returns the first column of each row.
        db::Query q(&dm->datos, &dm->transacion);
        q.setSql(sql);
        QStringList r;
        for (q.open(); !q.eof(); q.next())
            r << q.field(0).asString();
        return r;
    }
    int cuenta(const QString &sql) { return m.valorSinConfirmar(sql).toInt(); }
    // The dialog with only the three associations marked, 21 % and 15 %, a remittance.
    static void Prepara(prueba::Ventana<TfrmAltaHonorarios> &d, bool conRemesa = true)
    {
        // Unmarking everything first keeps the sample's own associations out of the run. Each mark
        // goes through edit and post on the dataset.
        d.pulsa("bDesmarcarTodos");
        for (int codigo : {9301, 9302, 9303}) {
            // An ASSERT here returns only from Prepara, not from the calling test.
            ASSERT_TRUE(d->qryComunidades.locate("CODIGO", codigo));
            d->qryComunidades.edit();
            d->qryComunidades.fieldByName("SELECCIONADO").setValue("S");
            d->qryComunidades.post();
        }
        d.control("edFecha").reemplaza("15/01/2031");
        d->edIva->setValue(21);
        d->edIrpf->setValue(15);
        d->gbRemesa->setChecked(conRemesa);
        // The remittance's dates may not be past: taken from today.
        d.control("edFechaEmision").reemplaza(prueba::tecleada(prueba::hoy().addDays(5)));
        d.control("edFechaCargo").reemplaza(prueba::tecleada(prueba::hoy().addDays(10)));
        d.control("edNombreRemesa").teclea("HONORARIOS ENERO");
    }
    void genera(std::function<void(prueba::Ventana<TfrmAltaHonorarios> &)> persona)
    {
        // The handler closes the dialog with bCerrar if the person left it open, so that
        // AltaHonorarios can return.
        guion.alAbrir("frmAltaHonorarios", [persona](QDialog &dlg) {
            auto d = prueba::conduce<TfrmAltaHonorarios>(dlg);
            persona(d);
            if (d.abierta())
                d.pulsa("bCerrar");
        });
        AltaHonorarios();
    }
    // Builds the request passed straight to GeneraHonorarios without the dialog. Its associations
    // are listed out of code order.
    GeneracionHonorarios generacion()
    {
        GeneracionHonorarios g;
        g.fechaFactura = QDate(2031, 1, 15);
        g.fechaTexto = QStringLiteral("15/01/2031");
        g.comunidades = {9303, 9301, 9302};
        return g;
    }

    prueba::ModuloDatosPrueba m{true};
    prueba::CarpetaTemporal carpeta;
    QString rutaAnterior = RutaDatos;
    Guion guion;
};

TEST_F(HonorariosTest, TheGenerationNumbersAfterTheYearsHighestAndWritesOneLineEach)
{
    genera([](auto &d) {
        Prepara(d);
        d.pulsa("bIniciar");
        EXPECT_FALSE(d.abierta());
    });
    // The numbers continue from 00007, the highest of 2031, and go up with the association's code.
    EXPECT_EQ(lista("SELECT NUMEROFACTURA || ' ' || CODCOMUNIDAD || ' ' || DESCRIPCION FROM HONORARIO_FACTURAS"
                    " WHERE CODFACTURA <> 9300 ORDER BY NUMEROFACTURA"),
              QStringList({"00008 9301 HONORARIOS ASOCIACION ALFA FECHA: 15/01/2031",
                           "00009 9302 HONORARIOS ASOCIACION BETA FECHA: 15/01/2031",
                           "00010 9303 HONORARIOS ASOCIACION GAMMA FECHA: 15/01/2031"}));
    // Percentages give half-cents that are rounded up. For 250,50: VAT 52,605 becomes 5261 cents
    // and withholding 37,575 becomes 3758.
    EXPECT_EQ(lista("SELECT DESCONCEPTO || '|' || CAST(EUROPRINCIPAL * 100 AS INTEGER) || '/' || CAST(EUROIVA * 100 AS INTEGER)"
                    " || '/' || CAST(EUROIRPF * 100 AS INTEGER) || '/' || PORCENTAJE_IVA || '/' || PORCENTAJE_IRPF"
                    " FROM HONORARIO_CONCEPTOS C JOIN HONORARIO_FACTURAS F ON F.CODFACTURA = C.CODFACTURA ORDER BY F.NUMEROFACTURA"),
              QStringList({"HONORARIOS |10000/2100/1500/21/15", "HONORARIOS |25050/5261/3758/21/15",
                           "HONORARIOS |8000/1680/1200/21/15"}));
    // Total is base plus VAT minus withholding. For example, 250,50 + 52,61 − 37,58 = 265,53.
    EXPECT_EQ(lista("SELECT CAST(EUROIMPORTE * 100 AS INTEGER) FROM HONORARIO_FACTURAS WHERE CODFACTURA <> 9300"
                    " ORDER BY NUMEROFACTURA"),
              QStringList({"10600", "26553", "8480"}));
    EXPECT_EQ(lista("SELECT R.TEXTOREMESA || ' ' || COUNT(*) FROM HONORARIO_REMESA R JOIN HONORARIO_FACTURAS F"
                    " ON F.REMESA = R.REMESA GROUP BY R.TEXTOREMESA"),
              QStringList({"HONORARIOS ENERO 3"}));
    // Generation writes no emission date on the new invoices.
    EXPECT_EQ(lista("SELECT FECHAEMISION FROM HONORARIO_FACTURAS WHERE CODFACTURA <> 9300 AND FECHAEMISION IS NOT NULL"),
              QStringList());
    // A new dialog starts from the 21 % and 15 % used in this run.
    TfrmAltaHonorarios otra;
    EXPECT_EQ(otra.edIva->value(), 21);
    EXPECT_EQ(otra.edIrpf->value(), 15);
    EXPECT_EQ(guion.pendientes(), 0);
}

TEST_F(HonorariosTest, WithoutAnAssociationMarkedTheRemittanceIsKeptAndTheDialogStays)
{
    // Queued before the run, because the message appears during bIniciar.
    guion.espera("Debe seleccionar alguna asociación", mtError, mbOK, mrOk);
    genera([](auto &d) {
        Prepara(d);
        d.pulsa("bDesmarcarTodos");
        d.pulsa("bIniciar");
        EXPECT_TRUE(d.abierta());
    });
    // The remittance is written even though the run stops for lack of an association; the only
    // invoice is the fixture's 9300.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM HONORARIO_REMESA WHERE TEXTOREMESA = 'HONORARIOS ENERO'"), 1);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM HONORARIO_FACTURAS"), 1);
    EXPECT_EQ(guion.pendientes(), 0);
}

struct CasoGeneracion {
    const char *nombre;
    const char *control, *texto;
    const char *mensaje;
};

class ComprobacionGeneracion : public HonorariosTest, public ::testing::WithParamInterface<CasoGeneracion> {};

TEST_P(ComprobacionGeneracion, AGenerationIsRefusedWithItsMessage)
{
    guion.espera(QString::fromUtf8(GetParam().mensaje), mtError, mbOK, mrOk);
    genera([](auto &d) {
        Prepara(d);
        if (QLatin1String(GetParam().control) == QLatin1String("edNombreRemesa"))
            d.control("edNombreRemesa").reemplaza("");
        else
            d.control(QLatin1String(GetParam().control)).reemplaza(QLatin1String(GetParam().texto));
        d.pulsa("bIniciar");
        EXPECT_TRUE(d.abierta());
    });
    // A total of 1 is just the fixture's invoice: a refused run writes neither invoice nor
    // remittance.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM HONORARIO_FACTURAS") + cuenta("SELECT COUNT(*) FROM HONORARIO_REMESA"), 1);
    EXPECT_EQ(guion.pendientes(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Comprobaciones, ComprobacionGeneracion,
    ::testing::Values(CasoGeneracion{"CargoPasado", "edFechaCargo", "01/01/2020", "Debe indicar una fecha de emision y de cargo correctas"},
                      CasoGeneracion{"EmisionVacia", "edFechaEmision", "", "Debe indicar una fecha de emision y de cargo correctas"},
                      CasoGeneracion{"SinNombreRemesa", "edNombreRemesa", "", "Debe indicar el nombre de la remesa"},
                      CasoGeneracion{"SinFechaFactura", "edFecha", "", "Debe indicar una fecha de facturación valida"}),
    [](const auto &i) { return std::string(i.param.nombre); });

TEST_F(HonorariosTest, AFailureOnTheThirdInvoiceLeavesNothingOfTheRun)
{
    // The exception and the trigger are each committed before use, because the trigger needs the
    // committed exception and the run needs the committed trigger.
    m.ejecuta("CREATE EXCEPTION E_PRUEBA_HONORARIOS 'fallo de prueba'");
    dm->transacion.commitRetaining();
    // Only GAMMA's fee is 80, so the trigger fires on the third invoice, after ALFA's and BETA's
    // have been written.
    m.ejecuta("CREATE TRIGGER PRUEBA_HONORARIOS FOR HONORARIO_CONCEPTOS BEFORE INSERT AS BEGIN"
              " IF (NEW.EUROPRINCIPAL = 80) THEN EXCEPTION E_PRUEBA_HONORARIOS; END");
    dm->transacion.commitRetaining();
    GeneracionHonorarios g = generacion();
    g.conRemesa = true;
    g.nombreRemesa = QStringLiteral("FALLIDA");
    // The database error reaches the caller. The counts below show that the two earlier invoices
    // and the remittance were undone with it.
    EXPECT_THROW(GeneraHonorarios(g), db::DbError);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM HONORARIO_FACTURAS"), 1);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM HONORARIO_CONCEPTOS"), 0);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM HONORARIO_REMESA"), 0);
}

TEST_F(HonorariosTest, AnotherWorkstationGeneratingTheSameYearMakesTheRunFailWhole)
{
    // A second connection on the same data file stands for another workstation, with its own
    // transaction.
    db::Database otra(m.bases().ficheroDatos());
    db::Transaction tr;
    otra.setDefaultTransaction(&tr);
    otra.open();
    tr.start();
    db::Query q(&otra, &tr);
    // The other workstation's invoice 00008 of 2031 stays uncommitted while the run is attempted.
    q.setSql("INSERT INTO HONORARIO_FACTURAS VALUES (9399, 'OTRO PUESTO', 9301, '10.01.2031', '00008', NULL, 0, NULL)");
    dm->transacion.commitRetaining();  // the other workstation sees the associations
    q.execSql();
    // The run fails with OtroPuestoGenerando and writes nothing; only the fixture's invoice
    // remains.
    EXPECT_THROW(GeneraHonorarios(generacion()), OtroPuestoGenerando);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM HONORARIO_FACTURAS"), 1);
    tr.commit();
    dm->transacion.commitRetaining();
    // Once the other workstation commits, the run succeeds and continues from its 00008 with 00009
    // to 00011.
    EXPECT_EQ(GeneraHonorarios(generacion()), ResultadoGeneracion::Generadas);
    EXPECT_EQ(lista("SELECT NUMEROFACTURA FROM HONORARIO_FACTURAS ORDER BY NUMEROFACTURA"),
              QStringList({"00007", "00008", "00009", "00010", "00011"}));
}

TEST_F(HonorariosTest, AfterInvoice99999TheYearGoesOnWith100000)
{
    // Invoice 99998 is dated 2030, so it does not count for 2031, where 99999 is the highest.
    m.ejecuta("UPDATE HONORARIO_FACTURAS SET NUMEROFACTURA = '99999' WHERE CODFACTURA = 9300");
    m.ejecuta("INSERT INTO HONORARIO_FACTURAS VALUES (9396, 'AÑO ANTERIOR', 1, '30.12.2030', '99998', NULL, 0, NULL)");
    EXPECT_EQ(GeneraHonorarios(generacion()), ResultadoGeneracion::Generadas);
    // Ordering by length first sorts the numbers numerically, so 100000 comes after 99999.
    EXPECT_EQ(lista("SELECT NUMEROFACTURA FROM HONORARIO_FACTURAS WHERE EXTRACT(YEAR FROM FECHAFACTURA) = 2031 "
                    "ORDER BY CHAR_LENGTH(NUMEROFACTURA), NUMEROFACTURA"),
              QStringList({"99999", "100000", "100001", "100002"}));
    // A later run of the same year reads the longer numbers as the higher ones.
    GeneracionHonorarios otra = generacion();
    otra.comunidades = {9301};
    EXPECT_EQ(GeneraHonorarios(otra), ResultadoGeneracion::Generadas);
    // A later run reads 100002 as the highest and issues 100003.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM HONORARIO_FACTURAS WHERE NUMEROFACTURA = '100003'"), 1);
}

TEST_F(HonorariosTest, ANumberTypedByHandThatRepeatsOneOfItsYearIsRefused)
{
    // The database itself refuses a repeated number within the same year. The same number in 2032
    // is accepted.
    EXPECT_THROW(m.ejecuta("INSERT INTO HONORARIO_FACTURAS VALUES (9398, 'X', 1, '30.12.2031', '00007', NULL, 0, NULL)"),
                 db::DbError);
    m.ejecuta("INSERT INTO HONORARIO_FACTURAS VALUES (9397, 'X', 1, '30.12.2032', '00007', NULL, 0, NULL)");
}

}  // namespace
