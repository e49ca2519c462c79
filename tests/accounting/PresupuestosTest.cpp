// The budgets: the group amounts and member-type rows the database keeps, the fees it
// computes and stores, the printed budget line by line, the window's checks and the
// group and line dialogs, driven on a small association of four members.
#include "accounting/EnlacesContables.h"
#include "accounting/ImpresionPresupuesto.h"
#include "accounting/frmConceptoPresu.h"
#include "accounting/frmPresupuestos.h"

#include "core/MotivoRechazo.h"
#include "core/Ajustes.h"
#include "core/RutinasImporte.h"
#include "core/Tdm.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmHijoM.h"
#include "core/frmMensajes.h"
#include "platform/db/Query.h"
#include "platform/ui/Formats.h"
#include "support/BasesDePrueba.h"
#include "support/ConexionPrueba.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/Ventana.h"

#include <functional>
#include <map>

#include <QDialog>
#include <QRadioButton>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <ostream>

using prueba::Guion;

namespace {


// The association code and the budget code. They share a value but are passed separately.
constexpr int kComunidad = 9101;
constexpr int kPresupuesto = 9101;

// Association 9101, billed monthly: members A, B, C (shares 1, 2, 3) of type 1 and D
// (4 shares) of type 2, which neither group affects. MANTENIMIENTO in equal parts
// (1.000 + 200 - 100), OBRAS by shares (600). The budget is the current one.
void CreaPresupuesto(prueba::ModuloDatosPrueba &m, bool actual = true)
{
    // Order matters: the member types are inserted before the groups. The database then adds one
    // PRESUPUESTO_CONCEPTOGRUPO row per group and type, marked 'S', and the final UPDATE turns
    // type 2's rows to 'N'. Both groups start with IMPORTE 0, and the database derives the real
    // amount from the lines.
    const char *const sql[] = {
        "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, TIPOFACTURACION) VALUES (9101, 'COMUNIDAD DE PRESUPUESTOS', 1)",
        "INSERT INTO TIPO_FINCA (CODCOMUNIDAD, CODIGO, DESCRIPCION) VALUES (9101, 1, 'VIVIENDA')",
        "INSERT INTO TIPO_FINCA (CODCOMUNIDAD, CODIGO, DESCRIPCION) VALUES (9101, 2, 'GARAJE')",
        "INSERT INTO PRESUPUESTOS (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN) VALUES (9101, 9101, '01.01.2026', '31.12.2026')",
        "INSERT INTO PRESUPUESTO_CONCEPTO (CODCOMUNIDAD, CODIGO, CODPRESUPUESTO, DESCRIPCION, COEFICIENTE, IMPORTE)"
        " VALUES (9101, 1, 9101, 'MANTENIMIENTO', 'N', 0)",
        "INSERT INTO PRESUPUESTO_CONCEPTO (CODCOMUNIDAD, CODIGO, CODPRESUPUESTO, DESCRIPCION, COEFICIENTE, IMPORTE)"
        " VALUES (9101, 2, 9101, 'OBRAS', 'S', 0)",
        "UPDATE PRESUPUESTO_CONCEPTOGRUPO SET AFECTADO = 'N' WHERE CODCOMUNIDAD = 9101 AND CODTIPOFINCA = 2",
    };
    for (const char *s : sql)
        m.ejecuta(QString::fromUtf8(s));
    // Every member starts with a hand fee of 25, which the budget's computed fees overwrite.
    // Reports and fee lists sort by APEYNOM, so ALBA (91012) comes first, not the lowest code.
    const struct {
        int codigo;
        const char *nombre;
        int tipo, acciones;
    } socios[] = {{91011, "CANO MIR, CARMEN", 1, 3}, {91012, "ALBA RUIZ, ANA", 1, 1},
                  {91013, "DIAZ LUZ, DAVID", 2, 4}, {91014, "BENITEZ SOL, BLAS", 1, 2}};
    for (const auto &s : socios)
        m.ejecuta(QStringLiteral("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, APEYNOM, DIRSIGLA, DIR, POB, PROVINCIA, PAIS,"
                                 " REGIMENIVA, CODTIPOSOCIO, ACCIONES, EUROCUOTA) VALUES (%1, 9101, '%2', 'CL', 'MAYOR',"
                                 " 'SEVILLA', 'SEVILLA', 'ESPAÑA', 0, %3, %4, 25)")
                      .arg(s.codigo)
                      .arg(QLatin1String(s.nombre))
                      .arg(s.tipo)
                      .arg(s.acciones));
    // Group 1 gets two expense lines and one income line, and group 2 one expense line. All lines
    // use account 6290001.
    const struct {
        int codigo, grupo;
        const char *tipo, *descripcion;
        int importe;
    } lineas[] = {{1, 1, "GASTO", "LIMPIEZA", 1000}, {2, 1, "GASTO", "JARDINERIA", 200},
                  {3, 1, "INGRESO", "ALQUILER SALA", 100}, {4, 2, "GASTO", "PINTURA", 600}};
    for (const auto &l : lineas)
        m.ejecuta(QStringLiteral("INSERT INTO PRESUPUESTO_GASTOSCOMUNIDAD (CODIGO, CODPRESUPUESTO, CODCOMUNIDAD, CODCONCEPTO,"
                                 " TIPO, DESCRIPCION, EUROIMPORTE, CUENTACONTABLE) VALUES (%1, 9101, 9101, %2, '%3', '%4',"
                                 " %5, '6290001')")
                      .arg(l.codigo)
                      .arg(l.grupo)
                      .arg(QLatin1String(l.tipo), QLatin1String(l.descripcion))
                      .arg(l.importe));
    // Passing false leaves the association with no current budget.
    if (actual)
        m.ejecuta(QStringLiteral("UPDATE COMUNIDAD SET CODPRESUPUESTO = 9101 WHERE CODIGO = 9101"));
}

// With monthly billing, MANTENIMIENTO 1.100 splits equally among the three type-1 members (366,67
// each), and OBRAS 600 splits by shares 1 + 2 + 3 (100 per share). ALBA pays (366,67 + 100) / 12 =
// 38,89, BENITEZ 47,22 and CANO 55,56, while DIAZ, of the unaffected type, pays 0. The receipts
// come to 141,67 a month and 1.700,04 a year, 0,04 over 1.700.
const QStringList kImpresionMensual = {
    "PRESUPUESTO COMUNIDAD DE PRESUPUESTOS(01/01/2026 - 31/12/2026)",
    "MANTENIMIENTO",
    "        LIMPIEZA................................  Importe:      1.000,00 €",
    "        JARDINERIA..............................  Importe:        200,00 €",
    "        ALQUILER SALA...........................  Importe:        100,00 €",
    "                             Subtotal del concepto:      1.100,00 €",
    "OBRAS",
    "        PINTURA.................................  Importe:        600,00 €",
    "                             Subtotal del concepto:        600,00 €",
    "                SOCIO                         ACCIONES",
    "                ALBA RUIZ, ANA                    1",
    "                BENITEZ SOL, BLAS                 2",
    "                CANO MIR, CARMEN                  3",
    "                DIAZ LUZ, DAVID                   4",
    "CUOTA A PAGAR POR CADA SOCIO (FACTURACIÓN MENSUAL)",
    "  SOCIO****************************************CUOTA",
    "  ALBA RUIZ, ANA.....................        38,89 €",
    "  BENITEZ SOL, BLAS..................        47,22 €",
    "  CANO MIR, CARMEN...................        55,56 €",
    "  DIAZ LUZ, DAVID....................         0,00 €",
    "IMPORTE TOTAL DEL PRESUPUESTO = 1700 €",
    "CUOTA MENSUAL DE LOS RECIBOS =  141,67 € ",
    "SUMA ANUAL DE LOS RECIBOS =       1.700,04 €",
    "DESVIACIÓN =          0,04 €",
};

// Each test gets fresh data with the budget as current. The currency is set both in Region and in
// the UI formats so amounts print with €. The budget layout is copied into a temporary RutaDatos.
// The destructor restores the path, clears the currency and unbinds the hooks.
class PresupuestosTest : public ::testing::Test {
protected:
    PresupuestosTest()
    {
        CreaPresupuesto(m);
        Region.Moneda = QStringLiteral("€");
        ui::formats().currencyString = Region.Moneda;
        UltimaComunidad = QString::number(kComunidad);
        RutaDatos = carpeta.ruta();
        QDir().mkpath(carpeta.fichero(QStringLiteral("informes")));
        QFile::copy(QStringLiteral(ASOC_DIR_FUENTES "/data/informes/aso_presupuesto.fr3"),
                    carpeta.fichero(QStringLiteral("informes/aso_presupuesto.fr3")));
    }
    ~PresupuestosTest() override
    {
        Region.Moneda.clear();
        RutaDatos = rutaAnterior;
        Enlaces() = EnlacesContables{};
    }

    // Returns the first column of each row as text, in query order, read through the global
    // connection and its uncommitted changes.
    QStringList lista(const QString &sql)
    {
        db::Query q(&dm->datos, &dm->transacion);
        q.setSql(sql);
        QStringList r;
        for (q.open(); !q.eof(); q.next())
            r << q.field(0).asString();
        return r;
    }
    QStringList cuotas()
    {
        return lista(QStringLiteral("SELECT EUROCUOTA FROM CLIENTES WHERE CODCOMUNIDAD = 9101 ORDER BY APEYNOM"));
    }
    // The same, as another workstation reads them: only what the window committed.
    QStringList cuotasDeOtroPuesto()
    {
        // A second connection on the same data file, separate from the window's transaction.
        prueba::OtroPuesto otro(m.bases().ficheroDatos());
        db::Query q(&otro.bd, &otro.tr);
        q.setSql(QStringLiteral("SELECT EUROCUOTA FROM CLIENTES WHERE CODCOMUNIDAD = 9101 ORDER BY APEYNOM"));
        QStringList r;
        for (q.open(); !q.eof(); q.next())
            r << q.field(0).asString();
        return r;
    }
    // Opens the budgets window and loads the test association into it.
    prueba::Ventana<TfrmPresupuestos> abre()
    {
        auto w = prueba::abre<TfrmPresupuestos>();
        w->AbreComunidad(kComunidad);
        return w;
    }
    // Builds the printed lines straight from the budget data, with no window or report. Each
    // member's fee comes from CuotaSocio.
    QStringList impresion(const DatosPresupuesto &d)
    {
        return LineasPresupuesto(d, [](int socio) { return CuotaSocio(kComunidad, socio); });
    }

    prueba::ModuloDatosPrueba m{true};
    prueba::CarpetaTemporal carpeta;
    QString rutaAnterior = RutaDatos;
    Guion guion;
};

TEST_F(PresupuestosTest, TheDatabaseKeepsEachGroupsAmountAndItsMemberTypes)
{
    EXPECT_EQ(lista("SELECT IMPORTE FROM PRESUPUESTO_CONCEPTO WHERE CODCOMUNIDAD = 9101 ORDER BY CODIGO"),
              QStringList({"1100", "600"}));
    EXPECT_EQ(lista("SELECT CODCONCEPTO || '-' || CODTIPOFINCA || '-' || AFECTADO FROM PRESUPUESTO_CONCEPTOGRUPO"
                    " WHERE CODCOMUNIDAD = 9101 ORDER BY CODCONCEPTO, CODTIPOFINCA"),
              QStringList({"1-1-S", "1-2-N", "2-1-S", "2-2-N"}));
    m.ejecuta("UPDATE PRESUPUESTO_GASTOSCOMUNIDAD SET TIPO = 'GASTO' WHERE CODCOMUNIDAD = 9101 AND CODIGO = 3");
    m.ejecuta("DELETE FROM PRESUPUESTO_GASTOSCOMUNIDAD WHERE CODCOMUNIDAD = 9101 AND CODIGO = 4");
    EXPECT_EQ(lista("SELECT IMPORTE FROM PRESUPUESTO_CONCEPTO WHERE CODCOMUNIDAD = 9101 ORDER BY CODIGO"),
              QStringList({"1300", "0"}));
}

// Printing writes each text line into PRESUPUESTO_IMPRESION, in order, and also produces the
// preview.
TEST_F(PresupuestosTest, ThePrintedBudgetListsGroupsMembersFeesTotalAndDeviation)
{
    const QString texto = guion.textoDelPrevio([] { ImprimePresupuestoAsociacion(kComunidad); });
    EXPECT_EQ(lista("SELECT TEXTO FROM PRESUPUESTO_IMPRESION ORDER BY CODIGO"), kImpresionMensual);
    EXPECT_TRUE(texto.contains("SUMA ANUAL DE LOS RECIBOS")) << qPrintable(texto);
}

// Billed yearly, each fee is the member's annual share: 466,67 + 566,67 + 666,67 = 1.700,01. That
// is 0,01 over the total, and the receipts are added only once rather than twelve times.
TEST_F(PresupuestosTest, AYearlyBillingAddsUpTheReceiptsOnce)
{
    m.ejecuta("UPDATE COMUNIDAD SET TIPOFACTURACION = 6 WHERE CODIGO = 9101");
    const QStringList l = impresion(LeePresupuesto(kComunidad, kPresupuesto));
    EXPECT_EQ(l.mid(l.size() - 4),
              QStringList({"IMPORTE TOTAL DEL PRESUPUESTO = 1700 €", "CUOTA ANUAL DE LOS RECIBOS =  1700,01 € ",
                           "SUMA ANUAL DE LOS RECIBOS =       1.700,01 €", "DESVIACIÓN =          0,01 €"}));
}

// With no groups, every fee is 0. A member whose shares are null keeps the padding but has no
// figure in the shares column. The total and monthly fee print as a bare "0", while the annual sum
// uses the money format.
TEST_F(PresupuestosTest, ABudgetWithoutGroupsPrintsItsMembersWithNoFeeAndAMemberWithoutSharesNoShareText)
{
    m.ejecuta("DELETE FROM PRESUPUESTO_CONCEPTO WHERE CODCOMUNIDAD = 9101");
    m.ejecuta("UPDATE CLIENTES SET ACCIONES = NULL WHERE CODIGO = 91012");
    const QStringList l = impresion(LeePresupuesto(kComunidad, kPresupuesto));
    EXPECT_EQ(l, QStringList({"PRESUPUESTO COMUNIDAD DE PRESUPUESTOS(01/01/2026 - 31/12/2026)",
                              "                SOCIO                         ACCIONES",
                              "                ALBA RUIZ, ANA                    ",
                              "                BENITEZ SOL, BLAS                 2",
                              "                CANO MIR, CARMEN                  3",
                              "                DIAZ LUZ, DAVID                   4",
                              "CUOTA A PAGAR POR CADA SOCIO (FACTURACIÓN MENSUAL)",
                              "  SOCIO****************************************CUOTA",
                              "  ALBA RUIZ, ANA.....................         0,00 €",
                              "  BENITEZ SOL, BLAS..................         0,00 €",
                              "  CANO MIR, CARMEN...................         0,00 €",
                              "  DIAZ LUZ, DAVID....................         0,00 €",
                              "IMPORTE TOTAL DEL PRESUPUESTO = 0 €",
                              "CUOTA MENSUAL DE LOS RECIBOS =  0 € ",
                              "SUMA ANUAL DE LOS RECIBOS =           0,00 €",
                              "DESVIACIÓN =          0,00 €"}));
}

// The fixture's rows are committed first so the other connection can see the members. The values
// it then reads prove that opening the window computed the fees and committed them.
TEST_F(PresupuestosTest, TheFeesOfTheCurrentBudgetAreStoredWhenTheWindowOpens)
{
    dm->transacion.commitRetaining();
    auto w = abre();
    EXPECT_EQ(cuotasDeOtroPuesto(), QStringList({"38.89", "47.22", "55.56", "0"}));
}

// Without a current budget, moving through records, changing association through the search dialog
// and closing all leave the hand fees of 25 as they are.
TEST_F(PresupuestosTest, WithoutACurrentBudgetAFeeTypedByHandSurvivesTheWindow)
{
    m.ejecuta("UPDATE COMUNIDAD SET CODPRESUPUESTO = NULL WHERE CODIGO = 9101");
    m.ejecuta("INSERT INTO PRESUPUESTOS (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN) VALUES (9102, 9101, '01.01.2027', '31.12.2027')");
    dm->transacion.commitRetaining();
    auto recorre = [&] {
        auto w = abre();
        w.pulsa("bsiguiente");
        w.pulsa("banterior");
        // The handler is registered before the press that opens the dialog, and it runs when the
        // dialog appears.
        guion.alAbrir("frmBuscaComu", [](QDialog &d) { prueba::conduce<TfrmBuscaComu>(d).pulsa("FlatButton1"); });
        w.pulsa("bCambiarAsociacion");
        w.pulsa("bsalir");
    };
    recorre();
    EXPECT_EQ(cuotasDeOtroPuesto(), QStringList({"25", "25", "25", "25"}));
    // The same steps once the budget is current store its fees: they do reach the procedure.
    m.ejecuta("UPDATE COMUNIDAD SET CODPRESUPUESTO = 9101 WHERE CODIGO = 9101");
    dm->transacion.commitRetaining();
    recorre();
    EXPECT_EQ(cuotasDeOtroPuesto(), QStringList({"38.89", "47.22", "55.56", "0"}));
    EXPECT_EQ(guion.pendientes(), 0);
}

struct CasoFechas {
    const char *nombre;
    const char *inicio, *fin;
    const char *mensaje;
};

class FechasPresupuesto : public PresupuestosTest, public ::testing::WithParamInterface<CasoFechas> {};

// Inserts a budget, fills only the dates the case gives and tries to post. The expected message
// must appear, and the dataset must still be in Insert state afterwards.
TEST_P(FechasPresupuesto, ANewBudgetIsRefusedWithoutItsDatesInOrder)
{
    auto w = abre();
    w.pulsa("btnInsert");
    // An empty string skips typing, which leaves the field empty.
    if (*GetParam().inicio)
        w.campo("FECHAINICIO").teclea(QLatin1String(GetParam().inicio));
    if (*GetParam().fin)
        w.campo("FECHAFIN").teclea(QLatin1String(GetParam().fin));
    guion.espera(QString::fromUtf8(GetParam().mensaje), mtError, mbOK, mrOk);
    w.pulsa("btnpost");
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Insert);
    EXPECT_EQ(guion.pendientes(), 0);
}

// Impossible dates, such as 31 February or a thirteenth month, are refused and named with the
// field's label. Empty or out-of-order dates get their own messages.
INSTANTIATE_TEST_SUITE_P(
    Fechas, FechasPresupuesto,
    ::testing::Values(CasoFechas{"SinInicio", "", "31/12/2027", "Debe indicar la fecha de inicio del presupuesto"},
                      CasoFechas{"SinFin", "01/01/2027", "", "Debe indicar la fecha final del presupuesto"},
                      CasoFechas{"FinAntesDelInicio", "01/01/2027", "31/12/2026",
                                 "la fecha de inicio del presupuesto debe ser menor que la fecha fin"},
                      CasoFechas{"InicioImposible", "31/02/2027", "31/12/2027",
                                 "«31/02/2027» no es una fecha válida en «Fecha Inicio»"},
                      CasoFechas{"FinConElMesTrece", "01/01/2027", "05/13/2027",
                                 "«05/13/2027» no es una fecha válida en «Fecha Fin»"}),
    [](const auto &i) { return std::string(i.param.nombre); });

// Another association already holds code 9150. The new budget gets 9151, one above the highest
// code in the whole table, rather than one above this association's own 9101.
TEST_F(PresupuestosTest, ANewBudgetTakesTheNextCodeOfTheWholeTable)
{
    m.ejecuta("INSERT INTO PRESUPUESTOS (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN) VALUES (9150, 1, '01.01.2026', '31.12.2026')");
    auto w = abre();
    w.pulsa("btnInsert");
    w.campo("FECHAINICIO").teclea("01/01/2027");
    w.campo("FECHAFIN").teclea("31/12/2027");
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    w.pulsa("btnpost");
    EXPECT_EQ(m.valor("SELECT CODCOMUNIDAD FROM PRESUPUESTOS WHERE CODIGO = 9151").toInt(), kComunidad);
}

// An empty description first brings the information message. The typed "seguro" is stored
// upper-cased as group 3, in equal parts ('N') with IMPORTE 0, and the database adds one
// member-type row for each of the two types. Choosing shares in the edit dialog then stores 'S'.
TEST_F(PresupuestosTest, AGroupIsAddedInEqualPartsAndChangedToShares)
{
    auto w = abre();
    guion.espera("Debe indicar la descripción de la remesa", mtInformation, mbOK, mrOk);
    guion.alAbrir("frmConceptoPresu", [](QDialog &d) {
        auto c = prueba::conduce<TfrmConceptoPresu>(d);
        EXPECT_TRUE(c->rbPartesIguales->isChecked());
        c.pulsa("bAceptar");
        c.campo("DESCRIPCION").teclea("seguro");
        c.pulsa("bAceptar");
    });
    w.pulsa("bNuevoConcepto");
    EXPECT_EQ(w->qryConceptos.fieldByName("DESCRIPCION").asString(), "SEGURO");
    EXPECT_EQ(m.valor("SELECT COEFICIENTE || '-' || CODIGO FROM PRESUPUESTO_CONCEPTO WHERE CODCOMUNIDAD = 9101"
                      " AND DESCRIPCION = 'SEGURO' AND IMPORTE = 0").toString(), "N-3");
    EXPECT_EQ(m.valor("SELECT COUNT(*) FROM PRESUPUESTO_CONCEPTOGRUPO WHERE CODCOMUNIDAD = 9101 AND CODCONCEPTO = 3").toInt(), 2);

    guion.alAbrir("frmConceptoPresu", [](QDialog &d) {
        auto c = prueba::conduce<TfrmConceptoPresu>(d);
        c.control("rbAcciones").pulsa();
        c.pulsa("bAceptar");
    });
    w.pulsa("bModificaConcepto");
    EXPECT_EQ(m.valor("SELECT COEFICIENTE FROM PRESUPUESTO_CONCEPTO WHERE CODCOMUNIDAD = 9101 AND CODIGO = 3").toString(), "S");
    EXPECT_EQ(guion.pendientes(), 0);
}

// Each press of accept is refused in turn: first for the description, then for the amount. With an
// account the chart lacks, the box is cleared on leaving it, and the missing-account error
// follows. The picker then fills 6290001 and the line saves as code 5 under group 1, raising it
// from 1100 to 1100 + 350,5 = 1450,5.
TEST_F(PresupuestosTest, ALineIsCheckedInOrderAndItsAccountMustBeInTheChart)
{
    Enlaces().SeleccionaCuentaContableSinFiltro = [](const QString &) { return QStringLiteral("6290001"); };
    auto w = abre();
    guion.espera("Debe indicar la descripción", mtError, mbOK, mrOk);
    guion.espera("Debe indicar el importe", mtError, mbOK, mrOk);
    guion.espera("La cuenta no está dada de alta", mtInformation, mbOK, mrOk);
    guion.espera("Debe indicar la cuenta contable", mtError, mbOK, mrOk);
    guion.alAbrir("frmGastoPresu", [](QDialog &d) {
        auto g = prueba::conduce<TfrmGastoPresu>(d);
        EXPECT_TRUE(g->bCuenta->isEnabled());
        g.pulsa("bAceptar");
        g.campo("DESCRIPCION").teclea("ascensor");
        g.pulsa("bAceptar");
        g.campo("EUROIMPORTE").reemplaza("350,50");
        g.campo("CUENTACONTABLE").teclea("62a99");  // the letter is not typed
        EXPECT_EQ(g.campo("CUENTACONTABLE").texto(), "6299");
        g.pulsa("bAceptar");  // leaving the account clears it
        EXPECT_EQ(g.campo("CUENTACONTABLE").texto(), "");
        g.pulsa("bCuenta");
        g.pulsa("bAceptar");
    });
    w.pulsa("bNuevoGasto");
    EXPECT_EQ(m.valor("SELECT TIPO || '/' || CUENTACONTABLE || '/' || COBROAUTOMATICO FROM PRESUPUESTO_GASTOSCOMUNIDAD"
                      " WHERE CODCOMUNIDAD = 9101 AND CODIGO = 5").toString(), "GASTO/6290001/S");
    EXPECT_EQ(m.valor("SELECT IMPORTE FROM PRESUPUESTO_CONCEPTO WHERE CODCOMUNIDAD = 9101 AND CODIGO = 1").toDouble(), 1450.5);
    EXPECT_EQ(guion.pendientes(), 0);
}

// With no groups, the new-line button only warns and opens no dialog.
TEST_F(PresupuestosTest, ABudgetWithoutGroupsTakesNoLine)
{
    m.ejecuta("DELETE FROM PRESUPUESTO_CONCEPTO WHERE CODCOMUNIDAD = 9101");
    auto w = abre();
    guion.espera("Debe añadir primero los conceptos", mtWarning, mbOK, mrOk);
    w.pulsa("bNuevoGasto");
    EXPECT_EQ(guion.pendientes(), 0);
}

// The window's delete stays in the global transaction, where 3 lines are seen. Each call of otra
// opens a new connection and transaction and commits after reading, so it sees only what has been
// committed at that moment: 4 before commitRetaining and 3 after.
TEST_F(PresupuestosTest, ADeletedLineIsNotSeenByAnotherWorkstationUntilTheNextCommit)
{
    auto w = abre();
    ASSERT_TRUE(w->qryGastos.locate("CODIGO", 2));
    guion.espera("¿Está seguro de eliminar el GASTO", mtConfirmation, mbYesNo, mrYes);
    w.pulsa("bEliminaGasto");
    EXPECT_EQ(m.valorSinConfirmar("SELECT COUNT(*) FROM PRESUPUESTO_GASTOSCOMUNIDAD WHERE CODCOMUNIDAD = 9101").toInt(), 3);
    auto otra = [this] {
        db::Database bd(m.bases().ficheroDatos());
        db::Transaction tr;
        bd.setDefaultTransaction(&tr);
        bd.open();
        tr.start();
        db::Query q(&bd, &tr);
        q.setSql("SELECT COUNT(*) FROM PRESUPUESTO_GASTOSCOMUNIDAD WHERE CODCOMUNIDAD = 9101");
        q.open();
        const int n = q.field(0).asInteger();
        tr.commit();
        return n;
    };
    EXPECT_EQ(otra(), 4);
    dm->transacion.commitRetaining();
    EXPECT_EQ(otra(), 3);
}

struct BorradoRehusado {
    const char *nombre;
    // Run uncommitted on the second connection, this holds a lock on the row.
    const char *bloqueo;   // what another workstation has changed and not committed
    const char *boton;
    const char *pregunta;
    const char *rejilla;
    int filas;             // the rows the grid shows again
};

// gtest prints parameters in its messages, and this makes it print only the case name.
void PrintTo(const BorradoRehusado &c, std::ostream *os)
{
    *os << c.nombre;
}

class BorradoRehusadoPresupuesto : public PresupuestosTest, public ::testing::WithParamInterface<BorradoRehusado> {};

// The fixture's rows are committed so the second connection can lock one of them. The window's
// delete then meets that lock. After the confirmation and the busy-record message, the grid shows
// its rows again, group 1 stays current, no update is pending, and closing leaves both tables'
// counts as they were.
TEST_P(BorradoRehusadoPresupuesto, ADeleteTheDatabaseRefusesBringsTheRowBackAndDeletesNothing)
{
    dm->transacion.commitRetaining();
    prueba::OtroPuesto otro(m.bases().ficheroDatos());
    prueba::ejecutaSql(otro.bd, QString::fromUtf8(GetParam().bloqueo), &otro.tr);
    auto w = abre();
    ASSERT_TRUE(w->qryGastos.locate("CODIGO", 2));
    guion.espera(QString::fromUtf8(GetParam().pregunta), mtConfirmation, mbYesNo, mrYes);
    guion.espera(QString::fromUtf8(kRegistroOcupado), mtInformation, mbOK, mrOk);
    w.pulsa(GetParam().boton);
    EXPECT_EQ(w.rejilla(GetParam().rejilla).filas(), GetParam().filas);
    EXPECT_EQ(w->qryConceptos.fieldByName("CODIGO").asInteger(), 1);
    EXPECT_FALSE(w->qryConceptos.updatesPending());
    EXPECT_FALSE(w->qryGastos.updatesPending());
    w.cierra();  // nothing left to apply on closing
    EXPECT_EQ(m.valor("SELECT COUNT(*) FROM PRESUPUESTO_CONCEPTO WHERE CODCOMUNIDAD = 9101").toInt(), 2);
    EXPECT_EQ(m.valor("SELECT COUNT(*) FROM PRESUPUESTO_GASTOSCOMUNIDAD WHERE CODCOMUNIDAD = 9101").toInt(), 4);
    EXPECT_EQ(guion.pendientes(), 0);
}

// A group delete also removes that group's lines, so a lock on one of its lines refuses the whole
// delete.
INSTANTIATE_TEST_SUITE_P(
    Borrados, BorradoRehusadoPresupuesto,
    ::testing::Values(
        // A line of the group is locked: the group's delete cannot take its lines with it.
        BorradoRehusado{"AGroupWithALockedLine",
                        "UPDATE PRESUPUESTO_GASTOSCOMUNIDAD SET DESCRIPCION = 'LIMPIEZA NUEVA' WHERE CODIGO = 1",
                        "bEliminaConcepto", "¿Está seguro de eliminar el concepto?", "grConceptos", 2},
        BorradoRehusado{"ALockedLine",
                        "UPDATE PRESUPUESTO_GASTOSCOMUNIDAD SET DESCRIPCION = 'JARDIN' WHERE CODIGO = 2",
                        "bEliminaGasto", "¿Está seguro de eliminar el GASTO", "grGastos", 3}),
    [](const ::testing::TestParamInfo<BorradoRehusado> &i) { return std::string(i.param.nombre); });

// A change made from the window shows in its grids at once, the window still open.
struct CambioALaVista {
    const char *nombre;
    // The line is located in qryGastos before the button is pressed. Code 0 skips that step.
    int linea;              // the line made current first (0: none)
    const char *boton;
    std::function<void(Guion &)> dialogo;
    const char *rejilla;
    // Which grid column is read from each row.
    int columna;
    const char *filas;      // the grid's texts in that column, "|"-joined
};

void PrintTo(const CambioALaVista &c, std::ostream *os)
{
    *os << c.nombre;
}

class CambioALaVistaPresupuesto : public PresupuestosTest, public ::testing::WithParamInterface<CambioALaVista> {};

// Queues the case's dialog script or confirmation, presses the button and reads one column of the
// grid without reopening the window.
TEST_P(CambioALaVistaPresupuesto, TheGridShowsTheChangeWithoutReopeningTheWindow)
{
    Enlaces().SeleccionaCuentaContableSinFiltro = [](const QString &) { return QStringLiteral("6290001"); };
    auto w = abre();
    if (GetParam().linea) {
        ASSERT_TRUE(w->qryGastos.locate("CODIGO", GetParam().linea));
    }
    GetParam().dialogo(guion);
    w.pulsa(GetParam().boton);
    const prueba::Rejilla r = w.rejilla(GetParam().rejilla);
    QStringList textos;
    for (int f = 0; f < r.filas(); ++f)
        textos << r.celda(f, GetParam().columna);
    EXPECT_EQ(textos.join(QLatin1Char('|')), QString::fromUtf8(GetParam().filas));
    EXPECT_EQ(guion.pendientes(), 0);
}

// grGastos lists the current group 1's lines, so a new line goes at its end and a deleted one
// drops out. For a new group, grTipos lists its member types, VIVIENDA and GARAJE.
INSTANTIATE_TEST_SUITE_P(
    Cambios, CambioALaVistaPresupuesto,
    ::testing::Values(
        CambioALaVista{"ANewLineIsListedInItsGroup", 0, "bNuevoGasto",
                       [](Guion &g) {
                           g.alAbrir("frmGastoPresu", [](QDialog &d) {
                               auto c = prueba::conduce<TfrmGastoPresu>(d);
                               c.campo("DESCRIPCION").teclea("ASCENSOR");
                               c.campo("EUROIMPORTE").reemplaza("350,50");
                               c.pulsa("bCuenta");
                               c.pulsa("bAceptar");
                           });
                       },
                       "grGastos", 0, "LIMPIEZA|JARDINERIA|ALQUILER SALA|ASCENSOR"},
        CambioALaVista{"AChangedLineShowsItsNewDescription", 2, "bModificaGasto",
                       [](Guion &g) {
                           g.alAbrir("frmGastoPresu", [](QDialog &d) {
                               auto c = prueba::conduce<TfrmGastoPresu>(d);
                               c.campo("DESCRIPCION").reemplaza("JARDIN");
                               c.pulsa("bAceptar");
                           });
                       },
                       "grGastos", 0, "LIMPIEZA|JARDIN|ALQUILER SALA"},
        CambioALaVista{"ADeletedLineLeavesTheGrid", 2, "bEliminaGasto",
                       [](Guion &g) { g.espera("¿Está seguro de eliminar el GASTO", mtConfirmation, mbYesNo, mrYes); },
                       "grGastos", 0, "LIMPIEZA|ALQUILER SALA"},
        CambioALaVista{"ANewGroupListsItsMemberTypes", 0, "bNuevoConcepto",
                       [](Guion &g) {
                           g.alAbrir("frmConceptoPresu", [](QDialog &d) {
                               auto c = prueba::conduce<TfrmConceptoPresu>(d);
                               c.campo("DESCRIPCION").teclea("SEGURO");
                               c.pulsa("bAceptar");
                           });
                       },
                       "grTipos", 1, "VIVIENDA|GARAJE"}),
    [](const ::testing::TestParamInfo<CambioALaVista> &i) { return std::string(i.param.nombre); });

// Editing the member-type dataset writes AFECTADO straight to the table, for the group current
// when the window opens (group 1).
TEST_F(PresupuestosTest, TheUnaffectedMemberTypeCanBeMarkedAffected)
{
    auto w = abre();
    ASSERT_TRUE(w->qryTipos.locate("CODTIPOFINCA", 2));
    w->qryTipos.edit();
    w->qryTipos.fieldByName("AFECTADO").setValue("S");
    w->qryTipos.post();
    EXPECT_EQ(m.valor("SELECT AFECTADO FROM PRESUPUESTO_CONCEPTOGRUPO WHERE CODCOMUNIDAD = 9101 AND CODCONCEPTO = 1"
                      " AND CODTIPOFINCA = 2").toString(), "S");
}

}  // namespace

// While fees are computed for printing, a wait window appears with this first line. The stored
// text comes out the same as in the plain print.
TEST_F(PresupuestosTest, ThePrintShowsAWaitWindowWhileTheMembersFeesAreComputed)
{
    guion.textoDelPrevio([] { ImprimePresupuestoAsociacion(kComunidad); });
    ASSERT_FALSE(guion.esperas().isEmpty());
    EXPECT_EQ(guion.esperas().first().line1, "Preparando el presupuesto ....");
    EXPECT_EQ(lista("SELECT TEXTO FROM PRESUPUESTO_IMPRESION ORDER BY CODIGO"), kImpresionMensual);
}

// MANTENIMIENTO's 1.100 still splits among the three type-1 members, 366,67 each. OBRAS's 600
// splits by 10 shares, 60 per share, and DIAZ's type stays out. CANO gets (366,67 + 180) / 12 =
// 45,56, and EVA gets 240 / 12 = 20,00. The fees computed for all members must match each member's
// own fee.
TEST_F(PresupuestosTest, AGroupThatLeavesOutTwoMemberTypesSharesAmongTheRestInOnePassAsForOneMember)
{
    // A third type, left out of MANTENIMIENTO only, with one member of 4 shares.
    m.ejecuta("INSERT INTO TIPO_FINCA (CODCOMUNIDAD, CODIGO, DESCRIPCION) VALUES (9101, 3, 'LOCAL')");
    // The group row for the new type is added by hand with its code taken from the generator, so
    // type 3 is left out of group 1.
    m.ejecuta("INSERT INTO PRESUPUESTO_CONCEPTOGRUPO (CODIGO, CODPRESUPUESTO, CODCOMUNIDAD, CODCONCEPTO, CODTIPOFINCA,"
              " AFECTADO) VALUES (GEN_ID(GEN_PRESUPUESTO_CONCEPTOGRUPO, 1), 9101, 9101, 1, 3, 'N')");
    m.ejecuta("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, APEYNOM, DIRSIGLA, DIR, POB, PROVINCIA, PAIS, REGIMENIVA,"
              " CODTIPOSOCIO, ACCIONES) VALUES (91015, 9101, 'ESTEBAN PAZ, EVA', 'CL', 'MAYOR', 'SEVILLA', 'SEVILLA',"
              " 'ESPAÑA', 0, 3, 4)");
    // MANTENIMIENTO 1.100 among the three of type 1; OBRAS 600 by 1 + 2 + 3 + 4 shares; monthly.
    const std::map<int, QString> esperadas = {
        {91011, "45,56 €"}, {91012, "35,56 €"}, {91013, "0,00 €"}, {91014, "40,56 €"}, {91015, "20,00 €"}};
    // Both the fees for all members and the fee for each single member must give these five
    // amounts.
    const auto cuotas = CuotasSocios(kComunidad);
    ASSERT_EQ(cuotas.size(), esperadas.size());
    for (const auto &[socio, texto] : esperadas) {
        EXPECT_EQ(TextoMoneda(cuotas.at(socio)).trimmed(), texto) << socio;
        EXPECT_EQ(TextoMoneda(CuotaSocio(kComunidad, socio)).trimmed(), texto) << socio;
    }
}
