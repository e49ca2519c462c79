// The closings window driven as a person would, on one association's year 2024: a new
// closing with its figures, lists and charts, the next closing, deletion in reverse
// order, the refusals, the old format, the reports, and a list that fails half-way.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedWidget>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FixturaCierres.h"
#include "accounting/Liquidaciones.h"
#include "accounting/frmAltaLiquidacion.h"
#include "accounting/frmLiquidaciones.h"
#include "core/Ajustes.h"
#include "core/frmMensajes.h"
#include "platform/db/Currency.h"
#include "platform/db/DbError.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPreview.h"
#include "support/Guion.h"
#include "support/Ventana.h"

namespace {

using namespace prueba::cierres;
using prueba::Guion;
using prueba::ModuloDatosPrueba;

// Layouts copied by the fixture, each as `<name>.fr3`, from the source tree's data/informes into
// the temporary folder's informes directory, where RutaDatos points during the test.
const char *const kLayouts[] = {
    "aso_liquidacionGastosX", "aso_liquidacionGastos", "aso_liquidacionGastosMes2", "aso_liquidacionGastosMes",
    "aso_balanceX", "aso_balance", "aso_liquidaciondetalleX", "aso_liquidaciondetalle", "aso_liquidacionGastosGraf",
    "aso_liquidacionAcreedores", "aso_liquidacioncobrados", "aso_liquidacionPendientes", "aso_liquidacionPendientes2",
};
const QString kNoBorrar = QString::fromUtf8(
    "Esta liquidación no se puede eliminar porque hay liquidaciones posteriores, debe eliminar las liquidaciones en "
    "orden inverso a su creación");
// Confirmation text for a deletion that is allowed; the reverse-order loop answers it with mrYes.
const QString kBorrar = QString::fromUtf8("Está seguro de eliminar el registro actual?");

// Builds the association's 2024 data and commits it. Points RutaDatos at a temporary folder
// holding the layouts, and puts the previous path back on destruction so later tests see it
// unchanged.
class CierresVentana : public ::testing::Test {
protected:
    CierresVentana()
    {
        creaEjercicio2024(m);
        // Committed before any window opens, so the fixture's rows are visible to the second
        // connection that several tests read through.
        dm->transacion.commitRetaining();
        RutaDatos = carpeta.ruta();
        // The informes directory is made first because QFile::copy does not create missing
        // directories.
        QDir().mkpath(carpeta.fichero("informes"));
        for (const char *l : kLayouts)
            QFile::copy(QStringLiteral(ASOC_DIR_FUENTES "/data/informes/%1.fr3").arg(QLatin1String(l)),
                        carpeta.fichero(QStringLiteral("informes/%1.fr3").arg(QLatin1String(l))));
    }
    // Restores the path captured in rutaAnterior before the fixture replaced it.
    ~CierresVentana() override { RutaDatos = rutaAnterior; }

    // Every test opens the window through here, already loaded with the association kAsociacion.
    prueba::Ventana<TfrmLiquidaciones> abre()
    {
        auto w = prueba::abre<TfrmLiquidaciones>();
        w->AbreComunidad(kAsociacion);
        return w;
    }
    // Nuevo, the dialog answered by `persona`.
    void nuevo(prueba::Ventana<TfrmLiquidaciones> &w, std::function<void(prueba::Ventana<TfrmAltaLiquidacion> &)> persona)
    {
        // The handler is registered before the click, so it is in place when the dialog named
        // frmAltaLiquidacion appears while pulsa runs.
        guion.alAbrir("frmAltaLiquidacion", [persona](QDialog &d) {
            auto a = prueba::conduce<TfrmAltaLiquidacion>(d);
            persona(a);
        });
        w.pulsa("binsert");
    }
    // Accepts the dates the dialog proposes unchanged; the first test shows these are 01/01/2024
    // to 31/12/2024.
    void cierra2024(prueba::Ventana<TfrmLiquidaciones> &w)
    {
        nuevo(w, [](auto &a) { a.pulsa("bGrabar"); });
    }
    // The line is found by name as "lin" + field + page, for example "linX_TESORERIA1" for
    // X_TESORERIA on page 1. A missing line gives "(no está)", so the comparison fails with a
    // readable value instead of a null dereference.
    QString linea(TfrmLiquidaciones &w, const char *campo, int pagina = 0)
    {
        auto *l = w.findChild<TLineaPuntos *>(QStringLiteral("lin%1%2").arg(QLatin1String(campo)).arg(pagina));
        return l ? l->importe() : QStringLiteral("(no está)");
    }
    // Reads without committing, rounds to cents and returns whole cents: the 105000 expected below
    // stands for 1.050,00.
    qint64 centimos(const QString &sql) { return db::toCurrency(m.valorSinConfirmar(sql).toDouble()).roundedToCents().value / 100; }
    int entero(const QString &sql) { return m.valorSinConfirmar(sql).toInt(); }
    QString informe(TfrmLiquidaciones &w, const char *entrada)
    {
        // Returns the text of the preview that the report entry opens.
        return guion.textoDelPrevio([&] { w.Informe(QString::fromUtf8(entrada)); });
    }

    ModuloDatosPrueba m;
    prueba::CarpetaTemporal carpeta;
    QString rutaAnterior = RutaDatos;
    // Tests end by checking pendientes() is 0, so every answer queued with espera must have been
    // used.
    Guion guion;
};

TEST_F(CierresVentana, NuevoClosesTheYearWithItsFiguresListsAndChart)
{
    auto w = abre();
    EXPECT_EQ(w->windowTitle(), "Cierre de Ejercicio, Balances ASOCIACION DE PRUEBA");
    // With no closings the window shows panNuevo.
    EXPECT_EQ(w->pcFormatos->currentWidget(), w->panNuevo) << "an empty list shows the new panel";
    nuevo(w, [](auto &a) {
        EXPECT_EQ(a->windowTitle(), "Alta de liquidaciones");
        EXPECT_EQ(a->lbComunidad->text(), "ASOCIACION DE PRUEBA");
        EXPECT_EQ(a->edFechaInicio->text(), "01/01/2024") << "the fiscal year proposed";
        EXPECT_EQ(a->edFechaFin->text(), "31/12/2024");
        EXPECT_TRUE(a->edFechaInicio->isEnabled());
        EXPECT_TRUE(a->edFechaInicio->hasFocus());
        a.pulsa("bGrabar");
    });
    // Asserted, not expected, because the figures below belong to this one closing.
    ASSERT_EQ(w->qryDatos.recordCount(), 1);
    EXPECT_EQ(w->windowTitle(), "Cierre de Ejercicio, Balances ASOCIACION DE PRUEBA") << "the name, never the code";
    // Asserted first because first() on an empty list is not allowed.
    ASSERT_FALSE(guion.esperas().isEmpty());
    EXPECT_EQ(guion.esperas().first().line1, QString::fromUtf8("Generando Liquidación ...."));

    // The figures add up as follows. Treasury is 1.000 before, plus 240 receipts collected, plus
    // 60 incomes, minus 250 expenses, giving 1.050. The balance is 1.050 plus 210 debtors, plus 40
    // pending incomes, minus 100 creditors, giving 1.200. Page 1 repeats page 0's treasury.
    struct Cifra {
        const char *campo;
        int pagina;
        const char *texto;
    } const cifras[] = {
        {"X_TESORERIA_ANT", 0, "1.000,00"}, {"X_TOTAL_RECIBOS_EMITIDOS", 0, "350,00"},
        {"X_TOTAL_RECIBOS_COBRADOS", 0, "240,00"}, {"X_INGRESOS_COBRADOS", 0, "60,00"},
        {"X_GASTOS_PAGADOS", 0, "250,00"}, {"X_TESORERIA", 0, "1.050,00"}, {"X_TESORERIA", 1, "1.050,00"},
        {"X_DEUDORES", 1, "210,00"}, {"X_INGRE_EXTRAS_PEND", 1, "40,00"}, {"X_ACREEDORES", 1, "100,00"},
        {"X_SALDO", 1, "1.200,00"},
    };
    for (const Cifra &c : cifras)
        EXPECT_EQ(linea(*w, c.campo, c.pagina), QString::fromUtf8(c.texto)) << c.campo;
    EXPECT_EQ(w->pcFormatos->currentWidget(), w->panNuevo);

    // The pie: treasury, pending receipts, pending incomes, pending payments, in that order.
    const QList<QPieSlice *> porciones = w->serieEstadistica->slices();
    // Asserted so the indexing below cannot go past the end.
    ASSERT_EQ(porciones.size(), 4);
    // These are the page-1 figures: treasury 1.050, debtors 210, pending incomes 40 and creditors
    // 100.
    const double valores[] = {1050, 210, 40, 100};
    const char *const titulos[] = {"Tesoreria", "Rec.Pendientes", "Ing.Pendientes", "Pagos Pendientes"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(porciones[i]->value(), valores[i]) << i;
        // Only the start of each label is compared, so any text after the title is not checked.
        EXPECT_TRUE(porciones[i]->label().startsWith(QLatin1String(titulos[i]))) << porciones[i]->label().toStdString();
    }
    // Only the first and last colours are pinned.
    EXPECT_EQ(porciones[0]->color(), QColor(0, 128, 0));
    EXPECT_EQ(porciones[3]->color(), QColor(255, 128, 0));

    // Both lists filled, then the copies of receipts not fully paid removed.
    const int c = w->Liquidacion();
    // Only R0, R1 and R4 keep their copy for this closing; R2 and R3 lose theirs.
    EXPECT_EQ(lista(QStringLiteral("SELECT REFRECIBO FROM LIQUIDACIONES_VOLUNTA WHERE CODIGOLIQUIDACION = %1 ORDER BY 1").arg(c)),
              "R0,R1,R4");
    // The amounts are in cents. 10000 + 10000 + 4000 = 24000, which is the 240,00 of receipts
    // collected; R2 appears because it was paid in part.
    EXPECT_EQ(lista(QStringLiteral("SELECT REFRECIBO || ' ' || MES || ' ' || CAST(CENTIMOS(PAGADO) AS INTEGER) FROM "
                                   "LIQUIDACION_COBRADOS ORDER BY CODIGO")),
              "R0 10/2023 10000,R1 03/2024 10000,R2 03/2024 4000");
    // DEUDA adds up to 6000 + 10000 + 5000 = 21000, the 210,00 of debtors. TOTALDEUDA is 6000 +
    // 10000 = 16000 on both R2 and R3, and 5000 on R4 alone.
    EXPECT_EQ(lista(QStringLiteral("SELECT REFRECIBO || ' ' || MES || ' ' || CAST(CENTIMOS(DEUDA) AS INTEGER) || ' ' || "
                                   "CAST(CENTIMOS(TOTALDEUDA) AS INTEGER) FROM LIQUIDACION_PENDIENTES ORDER BY CODIGO")),
              "R2 03/2024 6000 16000,R3 06/2024 10000 16000,R4 12/2024 5000 5000");
    EXPECT_EQ(lista(QStringLiteral("SELECT TEXTOREMESA FROM LIQUIDACION_PENDIENTES ORDER BY CODIGO")),
              "CUOTAS 2024,CUOTAS 2024,CUOTAS 2024");
    // 105000 cents is the 1.050,00 treasury figure; a payment dated after the period's end does
    // not count.
    EXPECT_EQ(centimos(QStringLiteral("SELECT X_DETALLE_BANCOS1S FROM LIQUIDACION_DETALLE")), 105000)
        << "R4's payment of 10.01.2025 left out";

    // Pending invoices: only the expense paid in part.
    const QString acreedores = informe(*w, "Facturas pendientes de pagar");
    // The 100,00 matches X_ACREEDORES. Only the expense paid in part is listed; the one paid in
    // full is not.
    EXPECT_TRUE(w->HayFacturasPendientes());
    EXPECT_TRUE(acreedores.contains("MANTENIMIENTO DEL LOCAL")) << acreedores.toStdString();
    EXPECT_FALSE(acreedores.contains("FACTURA DE LA LUZ"));
    EXPECT_TRUE(acreedores.contains("100,00"));
    EXPECT_EQ(guion.pendientes(), 0);
}

TEST_F(CierresVentana, TheNextClosingStartsTheDayAfterAndClosingsGoInReverseOrder)
{
    // A snapshot taken before any closing, compared after both deletions.
    const QStringList antes = foto(m);
    auto w = abre();
    cierra2024(w);
    nuevo(w, [](auto &a) {
        // The next closing starts the day after the last one ends, 31/12/2024, and its start
        // cannot be edited.
        EXPECT_EQ(a->edFechaInicio->text(), "01/01/2025");
        EXPECT_FALSE(a->edFechaInicio->isEnabled());
        EXPECT_TRUE(a->edFechaFin->hasFocus());
        a.control("edFechaFin").reemplaza("31/12/2025");
        a.pulsa("bGrabar");
    });
    ASSERT_EQ(w->qryDatos.recordCount(), 2);
    // The new closing's opening treasury is the previous closing's 1.050,00, read from the record
    // now current.
    EXPECT_EQ(linea(*w, "X_TESORERIA_ANT"), "1.050,00");

    // The first (now second in the list) cannot go while the later one exists.
    w->qryDatos.last();
    // The refusal is answered with OK, and the count stays at 2.
    guion.espera(kNoBorrar, mtError, mbOK, mrOk);
    w.pulsa("btnBorrar");
    EXPECT_EQ(w->qryDatos.recordCount(), 2);

    // first() each time is the newest closing, so the two deletions follow the reverse order the
    // window demands: 2025, then 2024.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        w->qryDatos.first();
        guion.espera(kBorrar, mtConfirmation, mbYesNo, mrYes);
        w.pulsa("btnBorrar");
    }
    EXPECT_EQ(w->qryDatos.recordCount(), 0);
    EXPECT_EQ(guion.esperas().last().line1, QString::fromUtf8("Eliminando liquidación, espere un momento ..."));
    // Both deletions must undo every change the snapshot covers.
    EXPECT_EQ(foto(m), antes);
    // Each of the seven closing tables must be empty once both closings are gone.
    for (const char *tabla : {"LIQUIDACIONES", "LIQUIDACION_DETALLE", "LIQUIDACIONES_VOLUNTA", "LIQUIDACIONES_GAS_ING",
                              "LIQUIDACIONES_COBR_DEUDA", "LIQUIDACION_COBRADOS", "LIQUIDACION_PENDIENTES"})
        EXPECT_EQ(m.valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabla))).toInt(), 0) << tabla;
    EXPECT_EQ(guion.pendientes(), 0);
}

TEST_F(CierresVentana, TheDatesAreCheckedInOrderAndEqualDatesPass)
{
    auto w = abre();
    // The three warnings are queued in the order the dialog raises them: empty start, empty end,
    // then end before start.
    guion.espera("Debe indicar la fecha de inicio", mtWarning, mbOK, mrOk);
    guion.espera("Debe indicar la fecha de fin", mtWarning, mbOK, mrOk);
    guion.espera("la fecha inicio debe ser menor que la fecha fin", mtWarning, mbOK, mrOk);
    nuevo(w, [](auto &a) {
        a.control("edFechaInicio").reemplaza("");
        a.pulsa("bGrabar");
        a.control("edFechaInicio").reemplaza("01/06/2024");
        a.control("edFechaFin").reemplaza("");
        a.pulsa("bGrabar");
        a.control("edFechaFin").reemplaza("31/05/2024");
        a.pulsa("bGrabar");
        // The dialog stays open after the three refusals.
        EXPECT_TRUE(a.abierta());
        // A period that starts and ends on the same day, 01/06/2024, is accepted.
        a.control("edFechaFin").reemplaza("01/06/2024");
        a.pulsa("bGrabar");
    });
    EXPECT_EQ(w->qryDatos.recordCount(), 1);
    EXPECT_EQ(w->qryDatos.fieldByName("FECHAFIN").asDate(), QDate(2024, 6, 1));

    // "&Cerrar" closes nothing.
    nuevo(w, [](auto &a) { a.pulsa("bCerrar"); });
    EXPECT_EQ(w->qryDatos.recordCount(), 1);
    EXPECT_EQ(guion.pendientes(), 0);
}

TEST_F(CierresVentana, AnOldFormatClosingShowsTheOldPanelAndAnEmptyListPrintsNothing)
{
    {
        // The scope closes the empty window before the old-format closing is written.
        auto vacia = abre();
        for (const char *entrada : {"Balance de Situación", "Recibos cobrados", "Facturas pendientes de pagar",
                                    "Formato resumido por socio"})
            vacia->Informe(QString::fromUtf8(entrada));  // no message, no preview
        // The four entries requested no message and no preview at all.
        EXPECT_TRUE(guion.peticiones().isEmpty());
        vacia.cierra();
    }
    // Written directly with NUEVO_FORMATO 'N', which makes the window show panAntiguo instead of
    // panNuevo.
    m.ejecuta("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN, CERRADA, NUEVO_FORMATO) "
              "VALUES (50, 1, '01.01.2020', '31.12.2020', 'S', 'N')");
    // lbSALDO shows SALDO plus ENTREGAS_PENDIENTES: 1050.25 + 20.5 = 1.070,75. The other labels
    // show their column as stored.
    m.ejecuta("INSERT INTO LIQUIDACION_DETALLE (CODLIQUIDACION, RECIBOS_IMPORTE, RECIBOS_COBRADO, RECIBOS_PENDIENTE, "
              "INGRESOS_IMPORTE, INGRESOS_COBRADOS, INGRESOS_PENDIENTE, PAGOS_IMPORTE, PAGOS_PAGADOS, PAGOS_PENDIENTES, "
              "SALDO_INICIAL2, SALDO, ENTREGAS_PENDIENTES) "
              "VALUES (50, 1200, 1000, 200, 300, 250, 50, 800, 700, 100, 500, 1050.25, 20.5)");
    auto w = abre();
    EXPECT_EQ(w->pcFormatos->currentWidget(), w->panAntiguo);
    struct Cifra {
        const char *etiqueta, *texto;
    } const cifras[] = {{"lbRECIBOS_IMPORTE", "1.200,00"}, {"lbRECIBOS_PENDIENTE", "200,00"},
                        {"lbINGRESOS_PENDIENTE", "50,00"}, {"lbPAGOS_PENDIENTES", "100,00"},
                        {"lbSALDO_INICIAL2", "500,00"}, {"lbSALDO", "1.070,75"}};
    for (const Cifra &c : cifras)
        EXPECT_EQ(w.control(QLatin1String(c.etiqueta)).texto(), QString::fromUtf8(c.texto)) << c.etiqueta;
    // In the old format, pending invoices are refused with this notice, while the balance still
    // prints the 1.070,75.
    guion.espera("Listado no disponible en este cierre de ejercicio", mtInformation, mbOK, mrOk);
    w->Informe(QStringLiteral("Facturas pendientes de pagar"));
    const QString balance = informe(*w, "Balance de Situación");
    EXPECT_TRUE(balance.contains("1.070,75")) << balance.toStdString();
    EXPECT_EQ(guion.pendientes(), 0);
}

TEST_F(CierresVentana, EveryReportRendersItsLayoutToPdf)
{
    auto w = abre();
    cierra2024(w);
    // A bar: the amount behind it and its length in mm (the layout's 125 for the largest month).
    using Barras = std::vector<std::pair<double, double>>;
    // noContiene may stay null. barras defaults to empty, so most reports must draw no rectangle
    // that carries a value.
    struct Caso {
        const char *entrada, *contiene, *noContiene = nullptr;
        Barras barras = {};
    } const casos[] = {
        {"Detalle de Gastos e Ingresos por cuentas contables", "SUMINISTROS"},
        {"Detalle de gastos abonados por meses", "2024 - Marzo"},
        {"Detalle de gastos abonados por meses ( formato tabla )", "c) Marzo"},
        {"Balance de Situación", "CUENTA DE LAS CUOTAS"},
        {"Detalle de Ejercicio gastos detallados por cuentas contables", "MANTENIMIENTO DEL LOCAL"},
        // Expenses paid in March (200) and June (50), incomes in April (60): each month by its
        // name, its bar against the largest month of its chart.
        {"Gráfico evolución de gastos abonados por meses", "Abril", "d) Abril", {{200, 125}, {50, 31.25}, {60, 125}}},
        {"Facturas pendientes de pagar", "100,00"},
        {"Recibos cobrados", "240,00"},
        {"Formato detallado", "210,00"},
        {"Formato resumido por socio", "160,00"},
    };
    for (const Caso &c : casos) {
        // One file is reused, so it is removed first; the size check below then measures only this
        // report's export.
        const QString pdf = carpeta.fichero(QStringLiteral("informe.pdf"));
        QFile::remove(pdf);
        QString texto;
        Barras barras;
        guion.alAbrir("frmPrevio", [&](QDialog &d) {
            const report::PreparedReport &r = static_cast<report::ReportPreview &>(d).report();
            for (int p = 0; p < r.pageCount(); ++p) {
                texto += r.pageText(p) + QLatin1Char('\n');
                // Only rectangles that carry a valid value count as bars; the layout's other
                // rectangles are ignored.
                for (const report::PageItem &it : r.pages[p].items)
                    if (it.kind == report::PageItem::Rect && it.value.isValid())
                        barras.emplace_back(it.value.toDouble(), it.rect.width());
            }
            report::exportPdf(r, pdf);
            // Rejecting the preview closes it so that Informe returns.
            d.reject();
        });
        w->Informe(QString::fromUtf8(c.entrada));
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.contiene))) << c.entrada << "\n" << texto.toStdString();
        if (c.noContiene)
            EXPECT_FALSE(texto.contains(QString::fromUtf8(c.noContiene))) << c.entrada << "\n" << texto.toStdString();
        // Asserted so the loop below never indexes past the shorter list.
        ASSERT_EQ(barras.size(), c.barras.size()) << c.entrada;
        for (size_t i = 0; i < barras.size(); ++i) {
            EXPECT_DOUBLE_EQ(barras[i].first, c.barras[i].first) << c.entrada << " bar " << i;
            // Widths are compared within 1e-6 because they are computed from the amounts.
            EXPECT_NEAR(barras[i].second, c.barras[i].second, 1e-6) << c.entrada << " bar " << i;
        }
        EXPECT_TRUE(texto.contains("ASOCIACION DE PRUEBA")) << c.entrada;
        // QFileInfo::size is 0 for a missing file, so a report that never exported fails here.
        EXPECT_GT(QFileInfo(pdf).size(), 1000) << c.entrada;
    }
    EXPECT_EQ(guion.pendientes(), 0);
}

TEST_F(CierresVentana, AListThatFailsHalfWayLeavesNoClosingAndAnEmptyListIsRebuiltByItsReport)
{
    m.ejecuta("CREATE EXCEPTION E_PRUEBA_LISTA 'fallo de prueba en la lista'");
    m.ejecuta("CREATE GENERATOR G_PRUEBA_LISTA");
    // GEN_ID advances the generator on each insert: the first row gets 1 and passes, the second
    // gets 2 and raises, so the list fails after one row.
    m.ejecuta("CREATE TRIGGER PRUEBA_SEGUNDA FOR LIQUIDACION_COBRADOS BEFORE INSERT AS "
              "BEGIN IF (GEN_ID(G_PRUEBA_LISTA, 1) = 2) THEN EXCEPTION E_PRUEBA_LISTA; END");
    // The new objects are committed before the window opens, so the trigger is in force during the
    // closing.
    dm->transacion.commitRetaining();
    auto w = abre();
    guion.esperaErrorQueContenga("fallo de prueba en la lista");
    cierra2024(w);
    EXPECT_EQ(w->Liquidacion(), 0) << "the closing went with its list";
    // None of the closing's tables kept a row from the failed attempt.
    for (const char *tabla : {"LIQUIDACIONES", "LIQUIDACIONES_VOLUNTA", "LIQUIDACION_COBRADOS", "LIQUIDACION_PENDIENTES"})
        EXPECT_EQ(m.valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabla))).toInt(), 0) << tabla;

    // A closing whose lists were never filled (as one made by the database alone): each
    // report rebuilds its own list.
    m.ejecuta("DROP TRIGGER PRUEBA_SEGUNDA");
    // Made outside the window, so the lists this closing uses are left unfilled.
    GeneraLiquidacion(kAsociacion, QDate(2024, 1, 1), QDate(2024, 12, 31));
    dm->transacion.commitRetaining();
    // Reloaded so the window sees the closing committed just above.
    w->RecargaLiquidaciones();
    ASSERT_GT(w->Liquidacion(), 0);
    const QString cobrados = informe(*w, "Recibos cobrados");
    // Three receipts and 240,00 match the cobrados list of the first test: R0, R1 and R2.
    EXPECT_TRUE(cobrados.contains("Total cobrado: 3 recibos")) << cobrados.toStdString();
    EXPECT_TRUE(cobrados.contains("240,00"));
    EXPECT_EQ(lista(QStringLiteral("SELECT REFRECIBO FROM LIQUIDACIONES_VOLUNTA ORDER BY 1")), "R0,R1,R2,R3,R4")
        << "the pending list is still empty";
    const QString pendientes = informe(*w, "Formato detallado");
    EXPECT_TRUE(pendientes.contains("210,00")) << pendientes.toStdString();
    // After the pending report, the copies are the same three the window's own closing keeps in
    // the first test.
    EXPECT_EQ(lista(QStringLiteral("SELECT REFRECIBO FROM LIQUIDACIONES_VOLUNTA ORDER BY 1")), "R0,R1,R4");
    EXPECT_EQ(guion.pendientes(), 0);
}

// A failure at the last step (the removal of the copies not kept) stands for the plug
// pulled there: nothing of the closing was committed before it.
TEST_F(CierresVentana, AClosingCutShortAtItsLastStepLeavesNothingForAnyWorkstation)
{
    m.ejecuta("CREATE EXCEPTION E_PRUEBA_CORTE 'corte de prueba al quitar las copias'");
    // Any delete from LIQUIDACIONES_VOLUNTA raises an exception, so the removal of the copies not
    // kept is the step that fails.
    m.ejecuta("CREATE TRIGGER PRUEBA_CORTE FOR LIQUIDACIONES_VOLUNTA BEFORE DELETE AS "
              "BEGIN EXCEPTION E_PRUEBA_CORTE; END");
    dm->transacion.commitRetaining();
    auto w = abre();
    guion.esperaErrorQueContenga("corte de prueba al quitar las copias");
    cierra2024(w);
    // The other workstation sees only committed rows, so every count of 0 means nothing of the
    // closing was committed.
    for (const char *tabla : {"LIQUIDACIONES", "LIQUIDACIONES_VOLUNTA", "LIQUIDACION_DETALLE", "LIQUIDACION_COBRADOS",
                              "LIQUIDACION_PENDIENTES"})
        EXPECT_EQ(m.valorDeOtroPuesto(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabla))).toInt(), 0)
            << tabla;
    // No receipt was left marked with a closing code.
    EXPECT_EQ(m.valorDeOtroPuesto("SELECT COUNT(*) FROM VOLUNTA WHERE CODIGOLIQUIDACION IS NOT NULL").toInt(), 0);
    EXPECT_EQ(guion.pendientes(), 0);
}

// Runs `f` as the first workstation while the second's windows are on the screen.
template <class F>
void comoPrimero(ModuloDatosPrueba &primero, F &&f)
{
    // The shared dm pointer is swapped so that f writes through the first workstation's module,
    // then set back to the second's.
    Tdm *antes = dm;
    dm = &primero.modulo();
    f();
    dm = antes;
}

TEST_F(CierresVentana, ASecondWorkstationsDialogOpenedBeforeTheFirstSavedCannotCloseTheYearAgain)
{
    prueba::OtroModuloDatos segundo(m);
    std::optional<prueba::Ventana<TfrmLiquidaciones>> b;
    segundo.en([&] {
        b.emplace(abre());
        // The overlap notice carries the dates of the period the first workstation has just
        // closed.
        guion.espera(QString::fromUtf8(kLiquidacionSolapada).arg("01/01/2024", "31/12/2024"), mtWarning, mbOK, mrOk);
        nuevo(*b, [&](auto &a) {
            EXPECT_EQ(a->edFechaInicio->text(), "01/01/2024");
            // The first workstation closes 2024 while the second's dialog is still open with the
            // same dates.
            comoPrimero(m, [] { CreaLiquidacion(kAsociacion, QDate(2024, 1, 1), QDate(2024, 12, 31)); });
            a.pulsa("bGrabar");
            EXPECT_TRUE(a.abierta()) << "the clerk reads why and sees the next start";
            EXPECT_EQ(a->edFechaInicio->text(), "01/01/2025");
            EXPECT_FALSE(a->edFechaInicio->isEnabled());
            a.pulsa("bCerrar");
        });
        EXPECT_EQ((*b)->qryDatos.recordCount(), 1) << "the first workstation's closing";
        // Reset inside en, so the window closes while the second module is still the active one.
        b.reset();
    });
    EXPECT_EQ(m.valorDeOtroPuesto("SELECT COUNT(*) FROM LIQUIDACIONES").toInt(), 1);
    EXPECT_EQ(guion.pendientes(), 0);
}

TEST_F(CierresVentana, ClosingWhileAnotherWorkstationIsClosingTheSameAssociationSaysSoInSpanish)
{
    prueba::OtroModuloDatos segundo(m);
    // Left uncommitted, so the first workstation still holds the association when the second tries
    // to close.
    GeneraLiquidacion(kAsociacion, QDate(2024, 1, 1), QDate(2024, 12, 31));  // not committed yet
    segundo.en([&] {
        auto b = abre();
        guion.espera(QString::fromUtf8(kLiquidacionOcupada), mtInformation, mbOK, mrOk);
        cierra2024(b);
        // The second workstation is told the association is busy, and no closing is current.
        EXPECT_EQ(b->Liquidacion(), 0);
    });
    // Once committed, exactly one closing exists.
    dm->transacion.commitRetaining();
    EXPECT_EQ(m.valorDeOtroPuesto("SELECT COUNT(*) FROM LIQUIDACIONES").toInt(), 1);
    EXPECT_EQ(guion.pendientes(), 0);
}

// The database refuses what a dialog let through: a period that overlaps a closing of the
// association, committed by another workstation, from any of its sides.
struct Solape {
    // nombre becomes the suffix of the test name.
    const char *nombre;
    QDate inicio, fin;
};

// Reuses the whole fixture: the 2024 data, the layouts and RutaDatos.
class CierresSolapados : public CierresVentana, public ::testing::WithParamInterface<Solape> {};

TEST_P(CierresSolapados, APeriodOverlappingAnotherClosingIsRefusedByTheDatabase)
{
    CreaLiquidacion(kAsociacion, QDate(2024, 1, 1), QDate(2024, 12, 31));
    const QStringList antes = foto(m);
    try {
        // Success means the database accepted a second closing, which is reported as a failure.
        CreaLiquidacion(kAsociacion, GetParam().inicio, GetParam().fin);
        ADD_FAILURE() << "a second closing of the period was written";
    } catch (const db::DbError &e) {
        // TextoErrorLiquidacion turns the database error into the message shown to the clerk; the
        // raw error text is printed if they differ.
        EXPECT_EQ(TextoErrorLiquidacion(e),
                  QString::fromUtf8("Ya existe un cierre de ejercicio de la asociación que se solapa con esas fechas"))
            << e.text().toStdString();
    }
    EXPECT_EQ(m.valorDeOtroPuesto("SELECT COUNT(*) FROM LIQUIDACIONES").toInt(), 1);
    // A refusal must leave every row the snapshot covers untouched.
    EXPECT_EQ(foto(m), antes);
}

class CierresAlReves : public CierresVentana, public ::testing::WithParamInterface<Solape> {};

TEST_P(CierresAlReves, APeriodThatEndsBeforeItStartsIsRefusedByTheDatabase)
{
    CreaLiquidacion(kAsociacion, QDate(2024, 1, 1), QDate(2024, 12, 31));
    const QStringList antes = foto(m);
    try {
        CreaLiquidacion(kAsociacion, GetParam().inicio, GetParam().fin);
        ADD_FAILURE() << "a closing ending before it starts was written";
    } catch (const db::DbError &e) {
        EXPECT_EQ(TextoErrorLiquidacion(e), QString::fromUtf8("La fecha final del cierre es anterior a la fecha inicial"))
            << e.text().toStdString();
    }
    EXPECT_EQ(m.valorDeOtroPuesto("SELECT COUNT(*) FROM LIQUIDACIONES").toInt(), 1);
    EXPECT_EQ(foto(m), antes);
}

// Periods that only touch the first or the last day also count as overlapping, so both bounds are
// inclusive. gtest accepts only letters, digits and underscores in names, hence the underscores.
INSTANTIATE_TEST_SUITE_P(
    Periodos, CierresSolapados,
    ::testing::Values(Solape{"el_mismo_ejercicio", QDate(2024, 1, 1), QDate(2024, 12, 31)},
                      Solape{"acaba_el_primer_dia", QDate(2023, 1, 1), QDate(2024, 1, 1)},
                      Solape{"empieza_el_ultimo_dia", QDate(2024, 12, 31), QDate(2025, 12, 31)},
                      Solape{"dentro_del_ejercicio", QDate(2024, 6, 1), QDate(2024, 6, 30)},
                      Solape{"lo_abarca", QDate(2020, 1, 1), QDate(2030, 12, 31)}),
    [](const ::testing::TestParamInfo<Solape> &i) { return std::string(i.param.nombre); });

// A period typed the wrong way round overlaps nothing by the overlap test, even one that
// spans another closing: the database refuses it by its dates.
INSTANTIATE_TEST_SUITE_P(
    PeriodosAlReves, CierresAlReves,
    ::testing::Values(Solape{"despues_de_otro_cierre", QDate(2025, 12, 31), QDate(2025, 1, 1)},
                      Solape{"abarcando_otro_cierre", QDate(2025, 6, 30), QDate(2023, 6, 1)}),
    [](const ::testing::TestParamInfo<Solape> &i) { return std::string(i.param.nombre); });

}  // namespace
