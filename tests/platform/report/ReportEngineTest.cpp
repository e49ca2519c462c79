// The report engine end to end: a listing with master, detail, groups and totals is
// rendered to pages and written to PDF, CSV and XLSX, then read back.
#include "LeeFicheros.h"
#include "support/BasesDePrueba.h"
#include "support/LimiteFichero.h"

#include "platform/report/Report.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportFormat.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Three associations; receipt n of association a is worth a*10 + n*0.15 and has two
// concept lines (70% and 30% of it).
struct Listado {
    // Receipts, one row each, with the association name used for grouping.
    TableDataset recibos{{"CODRECAUDACION", "COMUNIDAD", "APEYNOM", "FECHA", "EUROIMPORTE"}};
    // Two concept lines per receipt, joined to it by CODRECAUDACION.
    TableDataset lineas{{"CODRECAUDACION", "DESCONCEPTO", "EUROIMPORTE"}};
    // Expected totals, worked out as the rows are added, for checking the group footers and the
    // summary.
    std::map<int, double> totalPorComunidad;
    double total = 0;
    int filas = 0;

    // Codes run on from 1 across associations, and association a is named with letter A + a. Its
    // receipt n is worth (a + 1) * 10 + n * 0.15 and dated month a + 1, day n % 28 + 1. For
    // example, the first receipt of the second association is code 13, 20.15, 02/02/2024.
    explicit Listado(const QVector<int> &recibosPorComunidad)
    {
        int codigo = 1;
        for (int a = 0; a < recibosPorComunidad.size(); ++a) {
            for (int n = 1; n <= recibosPorComunidad[a]; ++n, ++codigo) {
                const double importe = roundMoney((a + 1) * 10 + n * 0.15, 2);
                recibos.addRow({qlonglong(codigo), QStringLiteral("ASOCIACIÓN %1").arg(QChar(u'A' + a)),
                                QStringLiteral("SOCIO %1").arg(codigo, 4, 10, QChar(u'0')), QDate(2024, 1 + a, n % 28 + 1), importe});
                lineas.addRow({qlonglong(codigo), QStringLiteral("CUOTA ORDINARIA"), roundMoney(importe * 0.7, 2)});
                // The second line takes what is left after the rounded 70%, so the two lines add
                // up exactly to the receipt.
                lineas.addRow({qlonglong(codigo), QStringLiteral("DERRAMA"), roundMoney(importe - roundMoney(importe * 0.7, 2), 2)});
                totalPorComunidad[a] += importe;
                total += importe;
                ++filas;
            }
        }
    }
};

// An A5 page with 10 mm margins leaves a 128 wide text area, which is the width every band uses.
// Rows are grouped by association, each with a header and a footer carrying its count and sum.
// Each receipt is followed by its concept lines from fsLineas, and a grand total closes the
// report.
const char *const kListado = R"(<?xml version="1.0" encoding="UTF-8"?>
<report>
  <page size="A5" left="10" top="10" right="10" bottom="10"/>
  <font family="DejaVu Sans" size="8"/>
  <title height="10"><text x="0" y="0" w="128" h="8" font-size="12" bold="true" align="center">Listado de recibos</text></title>
  <page-header height="6">
    <text x="0" y="0" w="20" h="5" bold="true">Código</text>
    <text x="22" y="0" w="50" h="5" bold="true">Socio</text>
    <text x="74" y="0" w="24" h="5" bold="true">Fecha</text>
    <text x="100" y="0" w="28" h="5" bold="true" align="right">Importe</text>
    <line x1="0" y1="5.5" x2="128" y2="5.5" width="0.3"/>
  </page-header>
  <page-footer height="6"><text x="0" y="1" w="128" h="5" align="center">Página [PAGE] de [TOTALPAGES]</text></page-footer>
  <data dataset="fsDatos">
    <group expression='fsDatos."COMUNIDAD"'>
      <header height="6"><text x="0" y="0" w="128" h="6" bold="true">[fsDatos."COMUNIDAD"]</text></header>
      <footer height="6">
        <text x="22" y="0" w="76" h="5" bold="true">Total [fsDatos."COMUNIDAD"]: [COUNT(fsDatos)] recibos</text>
        <text x="100" y="0" w="28" h="5" bold="true" align="right" format="#.##0,00">[SUM(fsDatos."EUROIMPORTE")]</text>
      </footer>
    </group>
    <band height="5">
      <text x="0" y="0" w="20" h="5">[fsDatos."CODRECAUDACION"]</text>
      <text x="22" y="0" w="50" h="5">[fsDatos."APEYNOM"]</text>
      <text x="74" y="0" w="24" h="5" format="dd/mm/yyyy">[fsDatos."FECHA"]</text>
      <text x="100" y="0" w="28" h="5" align="right" format="#.##0,00">[fsDatos."EUROIMPORTE"]</text>
    </band>
    <detail dataset="fsLineas" link="CODRECAUDACION=CODRECAUDACION">
      <band height="4">
        <text x="26" y="0" w="46" h="4" font-size="7" italic="true">[fsLineas."DESCONCEPTO"]</text>
        <text x="74" y="0" w="24" h="4" font-size="7" align="right" format="#.##0,00">[fsLineas."EUROIMPORTE"]</text>
      </band>
    </detail>
  </data>
  <summary height="8">
    <text x="22" y="1" w="76" h="5" bold="true">Total general</text>
    <text x="100" y="1" w="28" h="5" bold="true" align="right" format="#.##0,00">[SUM(fsDatos."EUROIMPORTE")]</text>
  </summary>
</report>
)";

// Formats with the engine's own formatValue, so expected amounts match the exported text character
// for character.
QString euros(double v) { return formatValue(v, QStringLiteral("#.##0,00")); }

class ReportEngineTest : public ::testing::Test {
protected:
    // 12, 40 and 3 receipts: codes 1–12 are association A, 13–52 B and 53–55 C.
    Listado datos{{12, 40, 3}};
    prueba::CarpetaTemporal carpeta;
    DatasetRegistry::Registration r1 = registerDataset(QStringLiteral("fsDatos"), &datos.recibos);
    // Registered as "FSLINEAS" while the layout names fsLineas, which only works because names are
    // matched regardless of case. Both registrations last as long as the fixture.
    DatasetRegistry::Registration r2 = registerDataset(QStringLiteral("FSLINEAS"), &datos.lineas);

    PreparedReport prepara(const char *xml = kListado)
    {
        const ReportLayout l = ReportLayout::fromXml(xml, QStringLiteral("listado"));
        // Datasets are found through the global registry, so anything registered in a test is
        // visible to the layout.
        return prepareReport(l, [](const QString &n) { return DatasetRegistry::global().find(n); });
    }
};

TEST_F(ReportEngineTest, ElListadoSeReparteEnPaginasConGruposYTotales)
{
    const PreparedReport r = prepara();
    // 55 rows, 110 lines, 3 group headers and footers on A5: several pages.
    ASSERT_GE(r.pageCount(), 5);
    QString todo;
    for (int p = 0; p < r.pageCount(); ++p) {
        const QString t = r.pageText(p);
        // The page footer shows "Página N de TOTAL" with the real total on each page.
        EXPECT_TRUE(t.contains(QStringLiteral("Página %1 de %2").arg(p + 1).arg(r.pageCount()))) << p;
        EXPECT_TRUE(t.contains(QStringLiteral("Socio"))) << "page header on page " << p;
        todo += t + u'\n';
    }
    // The title band is printed once, on the first page only.
    EXPECT_EQ(todo.count(QStringLiteral("Listado de recibos")), 1);
    // Each group total follows its rows and holds its own sum and count.
    const QStringList nombres{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    const int cuantos[] = {12, 40, 3};
    qsizetype desde = 0;
    for (int a = 0; a < 3; ++a) {
        const QString pie = QStringLiteral("Total ASOCIACIÓN %1: %2 recibos").arg(nombres[a]).arg(cuantos[a]);
        const qsizetype p = todo.indexOf(pie, desde);
        ASSERT_GE(p, 0) << pie.toStdString();
        // The group's sum must start on the line right after the footer's text. This pins it to
        // its own footer and not to a later amount.
        EXPECT_EQ(todo.indexOf(euros(datos.totalPorComunidad[a]), p), todo.indexOf(u'\n', p) + 1) << a;
        // The next association's footer is searched from here on, so the footers must appear in A,
        // B, C order.
        desde = p;
    }
    EXPECT_TRUE(todo.contains(QStringLiteral("Total general\n") + euros(datos.total)));
    // The detail lines of a receipt come right after it.
    const qsizetype fila = todo.indexOf(QStringLiteral("SOCIO 0013"));
    ASSERT_GE(fila, 0);
    // After "SOCIO 0013" come its date and amount, so the fourth line from it must be the
    // receipt's first concept line.
    EXPECT_EQ(todo.mid(fila).section(u'\n', 3, 3), QStringLiteral("CUOTA ORDINARIA"));
    // The summary comes last, after the last receipt.
    EXPECT_GT(todo.indexOf(QStringLiteral("Total general")), todo.indexOf(QStringLiteral("SOCIO 0055")));
}

TEST_F(ReportEngineTest, ElPdfGuardaLosValoresEnOrdenYLasPaginas)
{
    const PreparedReport r = prepara();
    const QString pdf = carpeta.fichero(QStringLiteral("listado.pdf"));
    exportPdf(r, pdf);
    EXPECT_EQ(prueba::paginasPdf(pdf), r.pageCount());
    const QString texto = prueba::textoPdf(pdf);
    qsizetype anterior = -1;
    for (const char *s : {"Listado de recibos", "ASOCIACIÓN A", "SOCIO 0001", "CUOTA ORDINARIA", "SOCIO 0012",
                          "Total ASOCIACIÓN A: 12 recibos", "ASOCIACIÓN B", "SOCIO 0013", "Total ASOCIACIÓN C: 3 recibos",
                          "Total general"}) {
        // Each string is searched after the previous one's position, so the PDF text must hold
        // them in this order.
        const qsizetype p = texto.indexOf(QString::fromUtf8(s), anterior + 1);
        EXPECT_GT(p, anterior) << s;
        anterior = std::max(anterior, p);
    }
    EXPECT_TRUE(texto.contains(euros(datos.total)));
    EXPECT_TRUE(texto.contains(QStringLiteral("Página %1 de %1").arg(r.pageCount())));
    // Every font is embedded.
    const QStringList fuentes = prueba::fuentesPdf(pdf).split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fuentes.isEmpty());
    for (const QString &f : fuentes)
        EXPECT_TRUE(f.contains(QRegularExpression(QStringLiteral("\\s+yes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$")))) << f.toStdString();
}

TEST_F(ReportEngineTest, DocxTraeLasCeldasEnTablas)
{
    const PreparedReport r = prepara();
    const QString docx = carpeta.fichero(QStringLiteral("listado.docx"));
    exportDocx(r, docx);
    // A finished export leaves no ".part" file beside the target.
    EXPECT_FALSE(QFile::exists(docx + QStringLiteral(".part")));
    QString cuerpo;
    ASSERT_EQ(prueba::ejecuta(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-c"),
                               QStringLiteral("import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read('word/document.xml').decode())"),
                               docx},
                              &cuerpo),
              0)
        << cuerpo.toStdString();
    // Each page of the report becomes one Word table.
    EXPECT_EQ(cuerpo.count(QStringLiteral("<w:tbl>")), r.pageCount()) << "one table per page";
    for (const char *s : {"SOCIO 0013", "CUOTA ORDINARIA", "Total general"})
        EXPECT_TRUE(cuerpo.contains(QString::fromUtf8(s))) << s;
}

TEST_F(ReportEngineTest, CsvYXlsxTraenLasCeldasYLosTotales)
{
    const PreparedReport r = prepara();
    const QString csv = carpeta.fichero(QStringLiteral("listado.csv"));
    exportCsv(r, csv);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The BOM is dropped and the text split on CR LF, the line end the CSV export uses.
    const QStringList lineas = QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"));
    // Column header once, though it is on every page; the concept lines' own column
    // (indented under the member) sits between member and date.
    EXPECT_EQ(lineas.filter(QStringLiteral("Código;Socio;;Fecha;Importe")).size(), 1);
    // Receipt 13 is 20.15, dated 02/02/2024. The empty field between member and date is the
    // concept column.
    EXPECT_TRUE(lineas.contains(QStringLiteral("13;SOCIO 0013;;02/02/2024;%1").arg(euros(20.15))));
    EXPECT_TRUE(lineas.contains(QStringLiteral(";;CUOTA ORDINARIA;%1").arg(euros(roundMoney(20.15 * 0.7, 2)))));
    EXPECT_TRUE(lineas.contains(QStringLiteral(";Total ASOCIACIÓN B: 40 recibos;;;%1").arg(euros(datos.totalPorComunidad[1]))));

    const QString xlsx = carpeta.fichero(QStringLiteral("listado.xlsx"));
    exportXlsx(r, xlsx);
    const auto celdas = prueba::celdasXlsx(xlsx);
    ASSERT_FALSE(celdas.isEmpty());
    // The rows holding the grand total and receipt 13 are found by their text, since their row
    // numbers depend on the layout.
    int filaTotal = -1, filaSocio = -1;
    for (auto it = celdas.cbegin(); it != celdas.cend(); ++it) {
        if (it.value() == QVariant(QStringLiteral("Total general")))
            filaTotal = it.key().first;
        if (it.value() == QVariant(QStringLiteral("SOCIO 0013")))
            filaSocio = it.key().first;
    }
    ASSERT_GE(filaTotal, 0);
    ASSERT_GE(filaSocio, 0);
    // Amounts are numbers in the sheet, in the amount column.
    const QVariant totalCelda = celdas.value({filaTotal, 4});
    EXPECT_EQ(totalCelda.typeId(), QMetaType::Double);
    EXPECT_NEAR(totalCelda.toDouble(), datos.total, 0.005);
    EXPECT_NEAR(celdas.value({filaSocio, 4}).toDouble(), 20.15, 1e-9);
    EXPECT_NEAR(celdas.value({filaSocio, 0}).toDouble(), 13, 1e-9);
    // Adding up the receipt rows of the sheet gives the total it shows.
    double suma = 0;
    // Adding up column 4 over rows whose column 1 starts with "SOCIO " gives the receipts' total
    // as the sheet shows it.
    for (auto it = celdas.cbegin(); it != celdas.cend(); ++it)
        if (it.key().second == 1 && it.value().toString().startsWith(QStringLiteral("SOCIO ")))
            suma += celdas.value({it.key().first, 4}).toDouble();
    EXPECT_NEAR(suma, datos.total, 0.005);
}

TEST_F(ReportEngineTest, HtmlYRtfLlevanLosDatos)
{
    const PreparedReport r = prepara();
    const QString html = carpeta.fichero(QStringLiteral("l.html")), rtf = carpeta.fichero(QStringLiteral("l.rtf"));
    exportHtml(r, html);
    exportRtf(r, rtf);
    QFile h(html), t(rtf);
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    const QString sh = QString::fromUtf8(h.readAll()), st = QString::fromLatin1(t.readAll());
    EXPECT_EQ(sh.count(QStringLiteral("class=\"page\"")), r.pageCount());
    EXPECT_TRUE(sh.contains(QStringLiteral("Total ASOCIACIÓN B: 40 recibos")));
    EXPECT_TRUE(st.startsWith(QStringLiteral("{\\rtf1")));
    EXPECT_TRUE(st.contains(QStringLiteral("Total ASOCIACI\\u211?N B: 40 recibos")));
    // Pages are separated by \page, so there is one fewer than the page count.
    EXPECT_EQ(st.count(QStringLiteral("\\page")), r.pageCount() - 1);
}

TEST_F(ReportEngineTest, LosErroresDicenQueFalta)
{
    // The file is in a folder that does not exist; the message must say the file is missing and
    // name it.
    const QString falta = carpeta.fichero(QStringLiteral("informes/noexiste.fr3"));
    try {
        ReportLayout::load(falta);
        FAIL() << "no error";
    } catch (const ReportError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("No se encuentra el fichero del informe"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("noexiste.fr3"))) << e.what();
    }
    // Each layout is broken in one way, and the message must contain the fragment that names the
    // problem.
    struct Caso { const char *xml; const char *debeDecir; };
    const Caso casos[] = {
        {R"(<report><data dataset="fsDatos"><band height="5"><text x="0" y="0" w="20" h="5">[fsDatos."IMPORTE_MAL"]</text></band></data></report>)",
         "campo \"IMPORTE_MAL\", que no existe en el conjunto de datos \"fsDatos\""},
        {R"(<report><data dataset="fsNada"><band height="5"/></data></report>)", "conjunto de datos \"fsNada\", que no existe"},
        {R"(<report><summary height="5"><text x="0" y="0" w="9" h="5">[SUM(fsDatos."NOPE")]</text></summary></report>)", "\"NOPE\""},
        {R"(<report><title height="5"><text x="0" y="0" w="9" h="5">[fsDatos."A" +]</text></title></report>)", "Expresión no válida"},
        {R"(<report><title height="5"><text>[abc</text></title></report>)", "corchete"},
        {R"(<report><title height="5"><nube/></title></report>)", "objeto desconocido <nube>"},
        {R"(<report><title height="5">)", "XML no válido"},
    };
    for (const Caso &c : casos) {
        try {
            prepara(c.xml);
            ADD_FAILURE() << "no error for " << c.xml;
        } catch (const ReportError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.debeDecir))) << e.what();
        }
    }
}

TEST_F(ReportEngineTest, ElTextoQueCreceEmpujaLasFilas)
{
    TableDataset notas({"TEXTO"});
    notas.addRow({QStringLiteral("corto")});
    notas.addRow({QStringLiteral("un texto bastante largo que no cabe en una sola línea de la columna y tiene que ocupar varias")});
    notas.addRow({QStringLiteral("siguiente")});
    auto reg = registerDataset(QStringLiteral("fsNotas"), &notas);
    // The first cell grows to fit its text (stretch="true"). The second grows with its band and
    // shows the row number.
    const PreparedReport r = prepara(R"(<report><data dataset="fsNotas"><band height="5">
        <text x="0" y="0" w="40" h="5" stretch="true" frame="all">[fsNotas."TEXTO"]</text>
        <text x="40" y="0" w="10" h="5" stretch="band" frame="all">[LINE]</text></band></data></report>)");
    ASSERT_EQ(r.pageCount(), 1);
    QVector<const PageItem *> largo, numero;
    for (const PageItem &it : r.pages[0].items)
        (it.rect.left() > 45 ? numero : largo).append(&it);
    ASSERT_EQ(largo.size(), 3);
    ASSERT_EQ(numero.size(), 3);
    EXPECT_GE(largo[1]->text.count(u'\n'), 2);
    EXPECT_GT(largo[1]->rect.height(), 10);
    // The next row starts below the grown one, and the cell beside it grew with the band.
    EXPECT_NEAR(largo[2]->rect.top(), largo[1]->rect.bottom(), 1e-6);
    EXPECT_NEAR(numero[1]->rect.height(), largo[1]->rect.height(), 1e-6);
    EXPECT_EQ(numero[2]->text, QStringLiteral("3"));
}

// A word far wider than its box (a pasted link, a reference, bytes that are not UTF-8) is
// cut into pieces that each fill a line; cutting it used to take time growing with the
// cube of its length, so these words hung the preview for hours.
TEST_F(ReportEngineTest, UnaPalabraMuyLargaSeCortaEnTrozosQueLlenanCadaLinea)
{
    struct Caso {
        const char *nombre;
        QString palabra;
    };
    // Three words far wider than a 10 wide box. The first is 20000 letters. The second is 8000
    // bytes that are not valid UTF-8, so fromUtf8 turns them into replacement characters. The
    // third is 4000 characters outside the basic plane, each a surrogate pair in QString.
    const Caso casos[] = {
        {"letras", QStringLiteral("W").repeated(20000)},
        {"bytes que no son UTF-8", QString::fromUtf8(QByteArray(8000, '\xff'))},
        {"caracteres fuera del plano básico", QString::fromUtf8("\xf0\x9f\x98\x80").repeated(4000)},
    };
    for (const Caso &c : casos) {
        TableDataset notas({"TEXTO"});
        // The word sits between "a" and "z", so the first line must hold "a" alone before the
        // word's pieces begin.
        notas.addRow({QStringLiteral("a ") + c.palabra + QStringLiteral(" z")});
        auto reg = registerDataset(QStringLiteral("fsNotas"), &notas);
        const PreparedReport r = prepara(R"(<report><data dataset="fsNotas"><band height="5">
            <text x="0" y="0" w="10" h="5" stretch="true">[fsNotas."TEXTO"]</text></band></data></report>)");
        QString texto;
        for (const Page &p : r.pages)
            for (const PageItem &it : p.items)
                texto += it.text + u'\n';
        const QStringList lineas = texto.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_GT(lineas.size(), 2) << c.nombre;
        EXPECT_EQ(lineas.front(), QStringLiteral("a")) << c.nombre;
        // Joining the lines and removing spaces gives back the whole text: nothing was lost or
        // repeated in the cutting.
        EXPECT_EQ(lineas.join(QString()).remove(u' '), QStringLiteral("a") + c.palabra + QStringLiteral("z")) << c.nombre;
        // For example, the 20000 letters must take more than 1000 lines.
        EXPECT_GT(lineas.size(), c.palabra.size() / 20) << c.nombre << ": every line holds a few characters, not the whole word";
        int cortadasMal = 0;
        for (const QString &t : lineas)
            cortadasMal += t.front().isLowSurrogate();
        EXPECT_EQ(cortadasMal, 0) << c.nombre << ": a pair that makes one character stays whole";
    }
}

// A text box of absurd height (a trillion millimetres, as a hand-edited layout may have)
// holds every line of its text; its count of lines was taken to an int and came out
// negative, leaving one line.
TEST_F(ReportEngineTest, UnaCajaDeAlturaDesmesuradaMuestraTodoSuTexto)
{
    // A box 1e12 high holding ten words in a 20 wide column must show them all, across several
    // lines.
    const PreparedReport r = prepara(R"(<report><title height="20">
        <text x="0" y="0" w="20" h="1e12">uno dos tres cuatro cinco seis siete ocho nueve diez</text></title></report>)");
    ASSERT_GE(r.pageCount(), 1);
    ASSERT_FALSE(r.pages[0].items.isEmpty());
    const QString texto = r.pages[0].items[0].text;
    EXPECT_GE(texto.count(u'\n'), 2) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("diez"))) << texto.toStdString();
}

// The PDF and the printer take the pages one at a time, laid out again after a pass that
// counts them: the same pages with the same texts ("Página N de TOTAL" included) as the report
// prepared whole, also where texts that grow push rows onto later pages.
TEST_F(ReportEngineTest, LasPaginasUnaAUnaSonLasDelInformeEntero)
{
    TableDataset notas({"TEXTO"});
    for (int i = 1; i <= 60; ++i)
        notas.addRow({i % 3 ? QStringLiteral("nota %1").arg(i)
                            : QStringLiteral("nota %1, un texto bastante largo que no cabe en una sola línea de la columna").arg(i)});
    auto reg = registerDataset(QStringLiteral("fsNotas"), &notas);
    const char *const kNotas = R"(<report><page size="A5"/>
        <page-footer height="6"><text x="0" y="0" w="100" h="5">Página [PAGE] de [TOTALPAGES]</text></page-footer>
        <data dataset="fsNotas"><band height="5">
        <text x="0" y="0" w="40" h="5" stretch="true">[fsNotas."TEXTO"]</text>
        <text x="40" y="0" w="10" h="5" stretch="band" align="right">[LINE]</text></band></data></report>)";
    // Both the grouped listing and the notes with growing rows are checked.
    for (const char *xml : {kListado, kNotas}) {
        const ReportLayout l = ReportLayout::fromXml(xml, QStringLiteral("listado"));
        const DatasetResolver busca = [](const QString &n) { return DatasetRegistry::global().find(n); };
        const PreparedReport entero = prepareReport(l, busca);
        ASSERT_GT(entero.pageCount(), 2);
        const PageStream paginas = layOutPages(l, busca);
        // layOutPages counts the pages first; the count must match the report prepared whole.
        EXPECT_EQ(paginas.pageCount, entero.pageCount());
        QStringList textos;
        // Each page is wrapped in a one-page report with the same styles, so its text is read the
        // same way as the whole report's.
        paginas.pages(0, paginas.pageCount - 1, [&](const PreparedReport &r, const Page &pagina, int indice) {
            // Pages arrive in order, and the index given matches how many have been seen.
            EXPECT_EQ(indice, textos.size());
            PreparedReport una;
            una.styles = r.styles;
            una.pages = {pagina};
            textos << una.pageText(0);
        });
        ASSERT_EQ(textos.size(), entero.pageCount());
        for (int i = 0; i < textos.size(); ++i)
            EXPECT_EQ(textos[i], entero.pageText(i)) << "page " << i + 1;
        EXPECT_TRUE(textos.last().contains(QStringLiteral("Página %1 de %1").arg(entero.pageCount())));
    }
    // The report component's PDF export goes page by page.
    Report informe;
    const QString layout = carpeta.fichero(QStringLiteral("listado.fr3")), pdf = carpeta.fichero(QStringLiteral("a.pdf"));
    {
        QFile f(layout);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kListado);
    }
    informe.loadFromFile(layout);
    // exportTo("pdf") goes through the page-by-page path, so its page count and last footer must
    // match the report prepared whole.
    informe.exportTo(QStringLiteral("pdf"), pdf);
    const int total = prepara().pageCount();
    EXPECT_EQ(prueba::paginasPdf(pdf), total);
    EXPECT_TRUE(prueba::textoPdf(pdf).contains(QStringLiteral("Página %1 de %1").arg(total)));
}

// A row that no longer fits moves to the next page and counts in that page's totals.
TEST_F(ReportEngineTest, LosTotalesDePaginaSonLosDeSusFilas)
{
    TableDataset filas({"N", "IMPORTE"});
    for (int i = 1; i <= 30; ++i)
        filas.addRow({qlonglong(i), roundMoney(i * 1.01, 2)});
    auto reg = registerDataset(QStringLiteral("fsFilas"), &filas);
    // A page of 100 by 60 with 5 mm margins and a footer holds only a few 5 high rows, so the 30
    // rows span at least three pages.
    const PreparedReport r = prepara(R"(<report><page width="100" height="60" left="5" top="5" right="5" bottom="5"/>
        <page-footer height="6"><text x="0" y="0" w="90" h="5">Pie [COUNT(fsFilas)] [FORMAT(SUM(fsFilas."IMPORTE"), '#.##0,00')]</text></page-footer>
        <data dataset="fsFilas"><band height="5"><text x="0" y="0" w="20" h="5">[fsFilas."N"]</text></band></data></report>)");
    ASSERT_GE(r.pageCount(), 3);
    int vistas = 0;
    for (int p = 0; p < r.pageCount(); ++p) {
        int cuantas = 0;
        double suma = 0;
        QString pie;
        for (const PageItem &it : r.pages[p].items) {
            // Footer items hold the page's count and sum; every other text item is a row number,
            // whose amount is recomputed as N * 1.01.
            if (it.band == BandKind::PageFooter) {
                pie = it.text;
            } else if (it.kind == PageItem::Text) {
                ++cuantas;
                suma += roundMoney(it.text.toInt() * 1.01, 2);
            }
        }
        vistas += cuantas;
        // The footer counts and adds up only the rows printed on its own page, including one that
        // moved there from the page before.
        EXPECT_EQ(pie, QStringLiteral("Pie %1 %2").arg(cuantas).arg(euros(suma))) << "page " << p;
    }
    // All 30 rows are seen, each on exactly one page.
    EXPECT_EQ(vistas, 30);
}

// Texts with their own line breaks (CR LF, a bare CR) or with ";" and quotes keep each row
// of a CSV export on one line with its fields in place.
TEST_F(ReportEngineTest, ElCsvGuardaUnaFilaPorLineaConCualquierTexto)
{
    struct Caso { QString texto; QString campo; };
    // Line breaks of any kind become a space. A field with ";" or quotes is put in quotes, with
    // inner quotes doubled.
    const Caso casos[] = {
        {QStringLiteral("Calle\r\nMayor 5"), QStringLiteral("Calle Mayor 5")},
        {QStringLiteral("Plaza\rdel Sol"), QStringLiteral("Plaza del Sol")},
        {QStringLiteral("Piso\n2º B"), QStringLiteral("Piso 2º B")},
        {QStringLiteral("Pérez; Ana"), QStringLiteral("\"Pérez; Ana\"")},
        {QStringLiteral("dice \"sí\""), QStringLiteral("\"dice \"\"sí\"\"\"")},
    };
    TableDataset filas({"N", "TEXTO"});
    for (int i = 0; i < int(std::size(casos)); ++i)
        filas.addRow({qlonglong(i + 1), casos[i].texto});
    auto reg = registerDataset(QStringLiteral("fsFilas"), &filas);
    const PreparedReport r = prepara(R"(<report><data dataset="fsFilas"><band height="5">
        <text x="0" y="0" w="10" h="5">[fsFilas."N"]</text>
        <text x="20" y="0" w="120" h="5" stretch="true">[fsFilas."TEXTO"]</text></band></data></report>)");
    const QString csv = carpeta.fichero(QStringLiteral("textos.csv"));
    exportCsv(r, csv);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString todo = QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF));
    // No CR without its LF and no LF without its CR anywhere in the file.
    EXPECT_FALSE(todo.contains(QRegularExpression(QStringLiteral("\r(?!\n)|(?<!\r)\n"))));
    const QStringList lineas = todo.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), int(std::size(casos)));
    for (int i = 0; i < int(std::size(casos)); ++i)
        EXPECT_EQ(lineas[i], QStringLiteral("%1;%2").arg(i + 1).arg(casos[i].campo));
}

// A write that fails half way (a full disk, a share that goes away; here the process's file
// size limit) is an error for every export, and leaves no half-written file behind.
TEST_F(ReportEngineTest, UnaEscrituraQueFallaEsUnErrorYNoDejaFichero)
{
    const PreparedReport r = prepara();
    // Every export filter is looked up by its id and must exist.
    for (const char *id : {"pdf", "html", "csv", "xlsx", "rtf", "docx"}) {
        const ExportFilter *filtro = findExportFilter(QString::fromLatin1(id));
        ASSERT_NE(filtro, nullptr) << id;
        const QString destino = carpeta.fichero(QStringLiteral("lleno.") + QString::fromLatin1(id));
        bool fallo = false;
        {
            // The limit holds only inside this scope, so the checks below can read the folder
            // normally.
            prueba::LimiteFichero limite(512);
            try {
                filtro->write(r, destino);
            } catch (const std::exception &) {
                fallo = true;
            }
        }
        EXPECT_TRUE(fallo) << id;
        // Not even a partial file may be left at the target's path.
        EXPECT_FALSE(QFile::exists(destino)) << id << ", " << QFileInfo(destino).size() << " bytes";
    }
}

// The .xlsx and .docx exports write beside the target and then rename over it: when that
// last step fails the user's old file is still there, whole, and no ".part" is left.
TEST_F(ReportEngineTest, UnReemplazoQueFallaDejaEnteroElFicheroAnterior)
{
    const PreparedReport r = prepara();
    const QByteArray anterior("el fichero que el usuario ya tenía");
    for (const char *id : {"xlsx", "docx"}) {
        const QString destino = carpeta.fichero(QStringLiteral("anterior.") + QString::fromLatin1(id));
        {
            QFile f(destino);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(anterior);
        }
        auto lee = [&] {
            QFile f(destino);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        {
            // On leaving the scope, Restaura puts back the rename step that setRenameStep
            // returned, even when an expectation fails. Meanwhile every rename fails with an I/O
            // error.
            struct Restaura {
                RenameStep previo;
                ~Restaura() { setRenameStep(std::move(previo)); }
            } restaura{setRenameStep([](const std::filesystem::path &, const std::filesystem::path &, std::error_code &ec) {
                ec = std::make_error_code(std::errc::io_error);
            })};
            EXPECT_THROW(findExportFilter(QString::fromLatin1(id))->write(r, destino), ReportError) << id;
        }
        // The failed rename must leave the old bytes in place and clean up the ".part" it wrote.
        EXPECT_EQ(lee(), anterior) << id;
        EXPECT_FALSE(QFile::exists(destino + QStringLiteral(".part"))) << id;

        // With the real rename back, the same export replaces the file. A zip such as .xlsx or
        // .docx starts with "PK\x03\x04".
        findExportFilter(QString::fromLatin1(id))->write(r, destino);
        EXPECT_TRUE(lee().startsWith("PK\x03\x04")) << id;
        EXPECT_FALSE(QFile::exists(destino + QStringLiteral(".part"))) << id;
        if (QByteArray(id) == "xlsx") {
            EXPECT_TRUE(prueba::celdasXlsx(destino).values().contains(QVariant(QStringLiteral("Total general"))));
        }
    }
}

// Bars: each as long as its value against the largest the same bar takes in the report,
// the full width given being the largest's; nothing for a month with nothing in it.
struct Barra {
    // A drawn bar: the value it stands for and its width.
    double importe, ancho;
};
struct CasoBarras {
    const char *nombre;
    QVector<QPair<int, double>> filas;  // month, amount
    // porFila are the bars of the rows, porMes those of the month footers; each in drawing order.
    QVector<Barra> porFila, porMes;     // the bars drawn, in order
};

void PrintTo(const CasoBarras &c, std::ostream *os) { *os << c.nombre; }

class BarrasDelInforme : public ::testing::TestWithParam<CasoBarras> {};

// Two passes over fsMeses on one A4 page. The first draws a bar per row. The second groups rows by
// month and draws one bar for each month's sum in the group footer. Both bars start at x 40 and
// are at most 120 wide.
const char *const kBarras = R"(<report><page size="A4" left="10" top="10" right="10" bottom="10"/>
  <page-header height="8"><text x="0" y="0" w="190" h="6" bold="true">GASTOS POR MESES</text></page-header>
  <data dataset="fsMeses">
    <band height="5">
      <text x="0" y="0" w="35" h="5">[fsMeses."MES"]</text>
      <bar x="40" y="0.5" w="120" h="4" value='fsMeses."IMPORTE"'/>
      <text x="160" y="0" w="30" h="5" align="right" format="#.##0,00">[fsMeses."IMPORTE"]</text>
    </band>
  </data>
  <data dataset="fsMeses">
    <group expression='fsMeses."MES"'><footer height="5">
      <bar x="40" y="0.5" w="120" h="4" value='SUM(fsMeses."IMPORTE")' fill="#3a8a3a"/>
    </footer></group>
  </data>
</report>)";

// Collects the Rect items of one band. Each must have a fill, start at 50 (10 of margin plus x 40)
// and be 4 high.
QVector<Barra> barras(const Page &pagina, BandKind banda)
{
    QVector<Barra> r;
    for (const PageItem &it : pagina.items)
        if (it.kind == PageItem::Rect && it.band == banda) {
            EXPECT_TRUE(it.fill.isValid());
            EXPECT_NEAR(it.rect.left(), 50, 1e-9) << "x 40 inside the 10 mm margin";
            EXPECT_NEAR(it.rect.height(), 4, 1e-9);
            r.append({it.value.toDouble(), it.rect.width()});
        }
    return r;
}

void comparaBarras(const QVector<Barra> &hay, const QVector<Barra> &esperadas, const char *que)
{
    ASSERT_EQ(hay.size(), esperadas.size()) << que;
    for (int i = 0; i < hay.size(); ++i) {
        EXPECT_DOUBLE_EQ(hay[i].importe, esperadas[i].importe) << que << " " << i;
        EXPECT_NEAR(hay[i].ancho, esperadas[i].ancho, 1e-9) << que << " " << i;
    }
}

TEST_P(BarrasDelInforme, CadaBarraMideSuImporteFrenteAlMayor)
{
    const CasoBarras &c = GetParam();
    TableDataset meses({"MES", "IMPORTE"});
    for (const auto &f : c.filas)
        meses.addRow({qlonglong(f.first), f.second});
    auto reg = registerDataset(QStringLiteral("fsMeses"), &meses);
    const ReportLayout l = ReportLayout::fromXml(kBarras, QStringLiteral("barras"));
    const DatasetResolver busca = [](const QString &n) { return DatasetRegistry::global().find(n); };

    // The whole report (exports) and the pages one at a time (preview, PDF) draw the same bars.
    const PreparedReport entero = prepareReport(l, busca);
    ASSERT_EQ(entero.pageCount(), 1);
    EXPECT_TRUE(entero.pageText(0).contains(QStringLiteral("GASTOS POR MESES")));
    comparaBarras(barras(entero.pages[0], BandKind::Row), c.porFila, "rows, whole report");
    comparaBarras(barras(entero.pages[0], BandKind::GroupFooter), c.porMes, "months, whole report");
    const PageStream paginas = layOutPages(l, busca);
    int vistas = 0;
    paginas.pages(0, paginas.pageCount - 1, [&](const PreparedReport &, const Page &pagina, int) {
        ++vistas;
        comparaBarras(barras(pagina, BandKind::Row), c.porFila, "rows, page by page");
        comparaBarras(barras(pagina, BandKind::GroupFooter), c.porMes, "months, page by page");
    });
    EXPECT_EQ(vistas, 1);
}

// Bars are scaled against the largest value of the same bar. For example, 200, 50 and 100 give
// 120, 30 and 60. In the two-payments case, row bars measure against 40, so 30 gives 90. Month
// bars measure against the sums 60 and 40, giving 120 and 80. A zero or negative amount draws
// nothing; no rows still prints the header.
INSTANTIATE_TEST_SUITE_P(
    Meses, BarrasDelInforme,
    ::testing::Values(
        CasoBarras{"ElMesMayorLlenaElAnchoYLosDemasSuParte", {{3, 200}, {6, 50}, {9, 100}},
                   {{200, 120}, {50, 30}, {100, 60}}, {{200, 120}, {50, 30}, {100, 60}}},
        CasoBarras{"UnMesACeroOConDevolucionNoDibujaBarra", {{1, 0}, {2, 80}, {3, -20}},
                   {{80, 120}}, {{80, 120}}},
        CasoBarras{"UnSoloMesLlenaElAncho", {{5, 12.5}}, {{12.5, 120}}, {{12.5, 120}}},
        CasoBarras{"DosPagosDeUnMesSonUnaBarraDeSuSuma", {{3, 30}, {3, 30}, {4, 40}},
                   {{30, 90}, {30, 90}, {40, 120}}, {{60, 120}, {40, 80}}},
        CasoBarras{"TodosLosMesesACeroNoDibujanNinguna", {{1, 0}, {2, 0}}, {}, {}},
        CasoBarras{"SinMesesSaleElEncabezadoYNingunaBarra", {}, {}, {}}),
    [](const ::testing::TestParamInfo<CasoBarras> &i) { return std::string(i.param.nombre); });

TEST(ReportDatasets, LosNombresNoDistinguenMayusculasYDuranLoQueSuRegistro)
{
    // Names are matched regardless of case. A later registration under the same name hides the
    // earlier one until it ends. Nothing is left once every registration is gone. A report's own
    // datasets are found the same way.
    TableDataset a, b;
    EXPECT_EQ(DatasetRegistry::global().find(QStringLiteral("fsEmpresa")), nullptr);
    {
        auto ra = registerDataset(QStringLiteral("fsEmpresa"), &a);
        EXPECT_EQ(DatasetRegistry::global().find(QStringLiteral("FSEMPRESA")), &a);
        {
            auto rb = registerDataset(QStringLiteral("FsEmpresa"), &b);
            EXPECT_EQ(DatasetRegistry::global().find(QStringLiteral("fsempresa")), &b);
        }
        EXPECT_EQ(DatasetRegistry::global().find(QStringLiteral("fsEmpresa")), &a);
        Report informe;
        TableDataset propio;
        informe.setDataset(QStringLiteral("FSEMPRESA"), &propio);
        EXPECT_EQ(informe.findDataset(QStringLiteral("fsEmpresa")), &propio);
    }
    EXPECT_EQ(DatasetRegistry::global().find(QStringLiteral("fsEmpresa")), nullptr);
}

}  // namespace
