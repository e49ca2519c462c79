// The receipt listings: each statement over a small set of receipts (name ranges, choices,
// dates, payments one row each), and the dialogs: the paid/pending pair, the date check,
// no rows, and each layout to PDF.
#include "receipts/ListadosRecibos.h"
#include "receipts/frmListadosRecibos.h"

#include "FixturaRecibos.h"
#include "PdfRecibos.h"
#include "core/Ajustes.h"
#include "core/frmMensajes.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPreview.h"
#include "support/Calendario.h"
#include "support/Ventana.h"

#include <QDir>
#include <functional>
#include <QFile>

namespace {

using prueba::ciclo::sql;

// Besides association 1's three receipts (ALONSO and BENITEZ domiciled, CORTES not, issued
// 05/03/2025): COM's PEREZ (paid, domiciled), COMARCA NORTE's RUIZ (pending) and ZETA's
// ALVAREZ (cancelled). ALONSO pays his 42.50 in two equal instalments on one day.
class ListadosRecibosTest : public prueba::FixturaRecibos {
protected:
    ListadosRecibosTest()
    {
        // Each row gives the receipt code, the association text, the member, the issue date, the
        // bank text (empty means not domiciled), the cancellation date or null, and the amount.
        const struct { int codigo; const char *comunidad, *socio, *emision, *banco, *baja; double importe; } otros[] = {
            {9101, "COM", "PEREZ, JUAN", "10.01.2025", "2100", nullptr, 20},
            {9102, "COMARCA NORTE", "RUIZ, ELENA", "01.06.2025", "", nullptr, 30},
            {9103, "ZETA", "ALVAREZ, LUIS", "01.12.2024", "", "01.02.2025", 15},
        };
        // Adds one VOLUNTA row per entry, all on member 101 and association code 1 but with their
        // own DESCOMUNIDAD. REFRECIBO repeats the code, the remittance is the fixture's, and
        // AEUROIMPORTE starts at 0. A cancellation date always comes with reason DUPLICADO;
        // without one, both columns are NULL.
        for (const auto &o : otros)
            sql(bd(), QStringLiteral("INSERT INTO VOLUNTA (CODRECAUDACION, CODCLIENTE, APEYNOM, CODCOMUNIDAD, DESCOMUNIDAD, "
                                     "REFRECIBO, FECHAEMISION, CODREMESAS, EUROIMPORTE, EUROPRINCIPAL, AEUROIMPORTE, BANCO, "
                                     "FECHABAJA, MOTIVOBAJA) VALUES (%1, 101, '%2', 1, '%3', '%1', '%4', %5, %6, %6, 0, '%7', %8, %9)")
                          .arg(o.codigo).arg(QLatin1String(o.socio), QLatin1String(o.comunidad), QLatin1String(o.emision))
                          .arg(remesa).arg(o.importe).arg(QLatin1String(o.banco))
                          .arg(o.baja ? QStringLiteral("'%1'").arg(QLatin1String(o.baja)) : QStringLiteral("NULL"),
                               o.baja ? QStringLiteral("'DUPLICADO'") : QStringLiteral("NULL")));
        // Committed before cobra records payments on these receipts.
        dm->transacion.commitRetaining();
        // Two instalments of 21.25 pay off receipt 101's 42.50 and give two payment rows. PEREZ's
        // 9101 is paid in a single payment of 20.
        cobra(recibo(101), 21.25);
        cobra(recibo(101), 21.25);
        cobra(9101, 20);
    }

    // The association/member of each row, in order.
    QStringList Filas(const CondicionSql &c, const char *columnas = "TRIM(DESCOMUNIDAD) || '/' || TRIM(APEYNOM)")
    {
        db::Query q(&bd(), &dm->transacion);
        q.setSql(QStringLiteral("SELECT %1 FROM (%2)").arg(QLatin1String(columnas), c.texto));
        c.PonParametros(q);
        QStringList filas;
        for (q.open(); !q.eof(); q.next())
            filas << q.field(0).asString();
        return filas;
    }
};

// Prefix of association 1's rows as the default column builds them, for example "ASOCIACION DE
// PRUEBA/CORTES GIL, EVA".
const QString A = QStringLiteral("ASOCIACION DE PRUEBA/");

TEST_F(ListadosRecibosTest, ElInformeDeRecibosTomaRangosYSelecciones)
{
    struct Caso {
        const char *nombre;
        FiltroRecibos filtro;
        QStringList filas;
    };
    // Builds a default FiltroRecibos and applies one change, so each case states only what
    // differs.
    auto filtro = [](auto cambia) { FiltroRecibos f; cambia(f); return f; };
    // The same text in both association fields works as a prefix here, so COM also brings in
    // COMARCA NORTE. ZETA's cancelled receipt appears only when both paid and pending are ticked.
    // Unticking both domiciliation boxes filters nothing. The March issue range keeps only
    // association 1's three receipts.
    const Caso casos[] = {
        {"campos vacíos", {}, {A + "ALONSO PEREZ, ANA", A + "BENITEZ RUIZ, LUIS", A + "CORTES GIL, EVA", "COM/PEREZ, JUAN",
                               "COMARCA NORTE/RUIZ, ELENA", "ZETA/ALVAREZ, LUIS"}},
        {"prefijo COM", filtro([](FiltroRecibos &f) { f.desdeComunidad = f.hastaComunidad = "COM"; }),
         {"COM/PEREZ, JUAN", "COMARCA NORTE/RUIZ, ELENA"}},
        {"socios de B a C", filtro([](FiltroRecibos &f) { f.desdeSocio = "B"; f.hastaSocio = "C"; }),
         {A + "BENITEZ RUIZ, LUIS", A + "CORTES GIL, EVA"}},
        {"solo cobrados", filtro([](FiltroRecibos &f) { f.pendientes = false; }), {A + "ALONSO PEREZ, ANA", "COM/PEREZ, JUAN"}},
        {"solo pendientes", filtro([](FiltroRecibos &f) { f.cobrados = false; }),
         {A + "BENITEZ RUIZ, LUIS", A + "CORTES GIL, EVA", "COMARCA NORTE/RUIZ, ELENA"}},
        {"solo domiciliados", filtro([](FiltroRecibos &f) { f.sinDomiciliar = false; }),
         {A + "ALONSO PEREZ, ANA", A + "BENITEZ RUIZ, LUIS", "COM/PEREZ, JUAN"}},
        {"solo sin domiciliar", filtro([](FiltroRecibos &f) { f.domiciliados = false; }),
         {A + "CORTES GIL, EVA", "COMARCA NORTE/RUIZ, ELENA", "ZETA/ALVAREZ, LUIS"}},
        {"ninguno del par de domiciliados", filtro([](FiltroRecibos &f) { f.domiciliados = f.sinDomiciliar = false; }),
         {A + "ALONSO PEREZ, ANA", A + "BENITEZ RUIZ, LUIS", A + "CORTES GIL, EVA", "COM/PEREZ, JUAN",
          "COMARCA NORTE/RUIZ, ELENA", "ZETA/ALVAREZ, LUIS"}},
        {"emitidos en marzo", filtro([](FiltroRecibos &f) { f.desde = QDate(2025, 3, 1); f.hasta = QDate(2025, 3, 31); }),
         {A + "ALONSO PEREZ, ANA", A + "BENITEZ RUIZ, LUIS", A + "CORTES GIL, EVA"}},
    };
    // Every case passes 1 July 2025 as the reference date.
    for (const Caso &c : casos)
        EXPECT_EQ(Filas(SqlInformeRecibos(c.filtro, QDate(2025, 7, 1))), c.filas) << c.nombre;
}

TEST_F(ListadosRecibosTest, PendientesYBajasTomanSusRecibos)
{
    auto filtro = [](auto cambia) { FiltroRecibos f; cambia(f); return f; };
    // The pending list leaves out the paid ALONSO and PEREZ and the cancelled ZETA. A lone "B"
    // member bound gives only BENITEZ, not CORTES. The cancellation list filters on the
    // cancellation date, 1 February 2025, inclusive at both ends: from 2 February gives nothing,
    // and 1 February to 1 February gives ZETA.
    struct Caso {
        const char *nombre;
        CondicionSql sentencia;
        QStringList filas;
    } const casos[] = {
        {"pendientes, campos vacíos", SqlRecibosPendientes({}),
         {A + "BENITEZ RUIZ, LUIS", A + "CORTES GIL, EVA", "COMARCA NORTE/RUIZ, ELENA"}},
        {"pendientes de COM", SqlRecibosPendientes(filtro([](FiltroRecibos &f) { f.desdeComunidad = f.hastaComunidad = "COM"; })),
         {"COMARCA NORTE/RUIZ, ELENA"}},
        {"pendientes del socio B", SqlRecibosPendientes(filtro([](FiltroRecibos &f) { f.desdeSocio = "B"; })),
         {A + "BENITEZ RUIZ, LUIS"}},
        {"bajas, campos vacíos", SqlRecibosBaja({}, QDate(2025, 7, 1)), {"ZETA/ALVAREZ, LUIS"}},
        {"bajas fuera de fechas", SqlRecibosBaja(filtro([](FiltroRecibos &f) { f.desde = QDate(2025, 2, 2); }), QDate(2025, 7, 1)), {}},
        {"bajas en su día", SqlRecibosBaja(filtro([](FiltroRecibos &f) { f.desde = f.hasta = QDate(2025, 2, 1); }), QDate(2025, 7, 1)),
         {"ZETA/ALVAREZ, LUIS"}},
    };
    // Each statement is built once, before the loop, and then run through Filas.
    for (const Caso &c : casos)
        EXPECT_EQ(Filas(c.sentencia), c.filas) << c.nombre;
}

// One row per payment: two equal instalments are two rows; a receipt frozen in a closing
// and still current is listed by the current part alone.
TEST_F(ListadosRecibosTest, LosCobradosDanUnaFilaPorPago)
{
    // A closed settlement of association 1 covering January to March 2025.
    sql(bd(), "INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN, CERRADA) "
              "VALUES (9001, 1, '01.01.2025', '31.03.2025', 'S')");
    // Copies receipt 101's current row into that settlement, so the receipt exists both frozen and
    // current.
    sql(bd(), QStringLiteral("INSERT INTO LIQUIDACIONES_VOLUNTA (CODIGOLIQUIDACION, CODRECAUDACION, APEYNOM, DESCOMUNIDAD, "
                             "REFRECIBO, FECHAEMISION, CODREMESAS, EUROIMPORTE, AEUROIMPORTE) SELECT 9001, CODRECAUDACION, "
                             "APEYNOM, DESCOMUNIDAD, REFRECIBO, FECHAEMISION, CODREMESAS, EUROIMPORTE, AEUROIMPORTE "
                             "FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(recibo(101)));
    auto filtro = [](auto cambia) { FiltroRecibos f; cambia(f); return f; };
    // Adds the paid and receipt amounts as two-decimal figures, so a row reads
    // association/member/paid/receipt, for example ".../21.25/42.50". APEYNOM is not trimmed in
    // this column.
    const char *const columnas = "TRIM(DESCOMUNIDAD) || '/' || APEYNOM || '/' || CAST(IMPORTEPAGADO AS NUMERIC(9,2)) || '/' || "
                                 "CAST(IMPORTERECIBO AS NUMERIC(9,2))";
    // Here " COM " in both fields is trimmed and matches COM alone, not COMARCA NORTE. A start
    // date of 13 March 2025 drops every row, because the range applies to the payment date and
    // both payments fall before it.
    struct Caso {
        const char *nombre;
        FiltroRecibos filtro;
        QStringList filas;
    } const casos[] = {
        {"campos vacíos", {}, {A + "ALONSO PEREZ, ANA/21.25/42.50", A + "ALONSO PEREZ, ANA/21.25/42.50", "COM/PEREZ, JUAN/20.00/20.00"}},
        {"COM en los dos campos: solo COM", filtro([](FiltroRecibos &f) { f.desdeComunidad = f.hastaComunidad = " COM "; }),
         {"COM/PEREZ, JUAN/20.00/20.00"}},
        {"pagos de otro día", filtro([](FiltroRecibos &f) { f.desde = QDate(2025, 3, 13); }), {}},
        {"el socio ALONSO", filtro([](FiltroRecibos &f) { f.desdeSocio = f.hastaSocio = "ALONSO"; }),
         {A + "ALONSO PEREZ, ANA/21.25/42.50", A + "ALONSO PEREZ, ANA/21.25/42.50"}},
    };
    // Every case uses SqlRecibosCobrados with 1 July 2025 and the four-part column.
    for (const Caso &c : casos)
        EXPECT_EQ(Filas(SqlRecibosCobrados(c.filtro, QDate(2025, 7, 1)), columnas), c.filas) << c.nombre;
}

class DialogosListadoTest : public ListadosRecibosTest {
protected:
    DialogosListadoTest()
    {
        // Reports read their layouts from a temporary folder holding copies of the five listing
        // layouts. The destructor restores RutaDatos.
        RutaDatos = carpeta.ruta();
        QDir().mkpath(carpeta.fichero("informes"));
        for (const char *f : {"aso_Recibos", "aso_RecibosPendientes", "aso_Bajas", "aso_RecibosCobrado", "aso_RecibosCobrado2"})
            QFile::copy(QStringLiteral(ASOC_DIR_FUENTES "/data/informes/%1.fr3").arg(QLatin1String(f)),
                        carpeta.fichero(QStringLiteral("informes/%1.fr3").arg(QLatin1String(f))));
        // The firm row that the listing headings print.
        sql(bd(), "INSERT INTO EMPRESA (CODIGO, NOMBRE, CIF) VALUES (1, 'ADMINISTRACIONES DEL SUR, S.L.', 'B41234567')");
        dm->transacion.commitRetaining();
    }
    ~DialogosListadoTest() override { RutaDatos = rutaAnterior; }

    // Prints from the dialog; the text of the PDF its preview exports.
    template <class T>
    QString Imprime(prueba::Ventana<T> &w)
    {
        // Each call writes a new numbered PDF, so successive prints in one test do not overwrite
        // each other.
        const QString pdf = carpeta.fichero(QStringLiteral("listado%1.pdf").arg(++n_));
        // Registered before the click. When the preview opens, its report is exported to the PDF
        // and the dialog is rejected, which closes the preview.
        guion.alAbrir("frmPrevio", [&](QDialog &d) {
            report::exportPdf(static_cast<report::ReportPreview &>(d).report(), pdf);
            d.reject();
        });
        // textoPdf reads the file right after this click returns.
        w.pulsa("bImprimir");
        return prueba::textoPdf(pdf);
    }

    prueba::CarpetaTemporal carpeta;
    QString rutaAnterior = RutaDatos;
    // Counter that numbers the PDFs of one test.
    int n_ = 0;
};

TEST_F(DialogosListadoTest, CadaListadoSaleEnSuFormato)
{
    {
        auto w = prueba::abre<TfrmListadoRecibos>();
        EXPECT_EQ(w->windowTitle(), "Informe de Recibos");
        const QString t = Imprime(w);
        // "Total general: 6 recibos" counts the fixture's three receipts plus the constructor's
        // three, including the cancelled one, under the default filters.
        for (const char *s : {"INFORME DE RECIBOS", "ADMINISTRACIONES DEL SUR, S.L.", "ASOCIACION DE PRUEBA", "CORTES GIL, EVA",
                              "ZETA", "Total general: 6 recibos"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    }
    {
        auto w = prueba::abre<TfrmListadoPendientes>();
        // Typing COR leaves only CORTES. BENITEZ, who is also pending, must drop out, and the
        // 50,00 amount must show.
        w.control("edSocio").teclea("COR");
        const QString t = Imprime(w);
        EXPECT_TRUE(t.contains("RECIBOS PENDIENTES")) << t.toStdString();
        EXPECT_TRUE(t.contains("CORTES GIL, EVA"));
        EXPECT_FALSE(t.contains("BENITEZ"));
        EXPECT_TRUE(t.contains("50,00"));
    }
    {
        auto w = prueba::abre<TfrmListadoBajas>();
        const QString t = Imprime(w);
        EXPECT_TRUE(t.contains("LISTADO DE BAJAS DE RECIBOS")) << t.toStdString();
        EXPECT_TRUE(t.contains("ALVAREZ, LUIS"));
        EXPECT_TRUE(t.contains("DUPLICADO"));
        EXPECT_TRUE(t.contains("01/02/2025"));
    }
    // The paid-between-dates listing is printed with the remittance box unticked and then ticked.
    // Only the ticked print contains "Remesa". Both prints show ALONSO twice, once per instalment.
    for (const bool remesa : {false, true}) {
        auto w = prueba::abre<TfrmListadoRecibosFecha>();
        if (remesa)
            w.control("chkRemesa").pulsa();
        const QString t = Imprime(w);
        EXPECT_TRUE(t.contains("RECIBOS COBRADOS ENTRE FECHAS")) << t.toStdString();
        EXPECT_EQ(t.count("ALONSO PEREZ, ANA"), 2);
        EXPECT_TRUE(t.contains("12/03/2025"));
        EXPECT_EQ(t.contains("Remesa"), remesa);
    }
    // Every scripted dialog has been used.
    EXPECT_EQ(guion.pendientes(), 0);
}

// Each listing's heading prints the day it is printed, whole, beside the firm.
TEST_F(DialogosListadoTest, LaCabeceraDeCadaListadoImprimeSuFecha)
{
    // Expected heading: "Fecha: " followed by today's date written as it would be typed in a date
    // field.
    const QString fecha = QStringLiteral("Fecha: ") + prueba::tecleada(prueba::hoy());
    const struct {
        const char *listado;
        std::function<QString()> imprime;
    } casos[] = {
        {"Informe de Recibos", [&] { auto w = prueba::abre<TfrmListadoRecibos>(); return Imprime(w); }},
        {"Recibos pendientes", [&] { auto w = prueba::abre<TfrmListadoPendientes>(); return Imprime(w); }},
        {"Listado de bajas", [&] { auto w = prueba::abre<TfrmListadoBajas>(); return Imprime(w); }},
        {"Recibos cobrados entre fechas", [&] { auto w = prueba::abre<TfrmListadoRecibosFecha>(); return Imprime(w); }},
    };
    // Each case opens its dialog and prints it with default filters, then looks for the date in
    // the PDF text.
    for (const auto &c : casos) {
        const QString t = c.imprime();
        EXPECT_TRUE(t.contains(fecha)) << c.listado << "\n" << t.toStdString();
    }
    EXPECT_EQ(guion.pendientes(), 0);
}

TEST_F(DialogosListadoTest, LasFechasAlReversYSinFilasNoHayVistaPrevia)
{
    auto w = prueba::abre<TfrmListadoRecibos>();
    // A start date after the end date must show the error message and stop the print.
    w.control("edDesdeFecha").teclea("01/04/2025");
    w.control("edHastaFecha").teclea("01/03/2025");
    // The expected text must match the dialog's message exactly.
    guion.espera("La fecha incio debe ser menor o igual que la fecha hasta", mtError, mbOK, mrOk);
    w.pulsa("bImprimir");
    // Clearing the end date removes the date check. A name range that matches no association then
    // gives an empty query, which brings up the no-rows message.
    w.control("edHastaFecha").reemplaza("");
    w.control("edDesdeComunidad").teclea("NINGUNA");
    w.control("edHastaComunidad").teclea("NINGUNA");
    guion.espera("No existen registros para esta consulta.", mtConfirmation, mbOK, mrOk);
    w.pulsa("bImprimir");
    // Both messages were shown, in the order scripted.
    EXPECT_EQ(guion.pendientes(), 0);

    // Of paid and pending one always stays ticked.
    w.control("chkCobrados").pulsa();
    // Paid can be unticked while pending is still ticked.
    EXPECT_FALSE(w->chkCobrados->isChecked());
    w.control("chkPendientes").pulsa();
    // Unticking pending after that is refused, and the box stays ticked.
    EXPECT_TRUE(w->chkPendientes->isChecked());
    w.control("chkDomiciliados").pulsa();
    w.control("chkSinDomiciliar").pulsa();
    // The domiciliation pair has no such rule: both boxes can be unticked, which the receipt
    // report treats as no filter.
    EXPECT_FALSE(w->chkDomiciliados->isChecked() || w->chkSinDomiciliar->isChecked());
}

}  // namespace
