// A listing exported as a Word document keeps every column on its page: the page follows
// the report's (landscape stays landscape) and the columns share out its text area. Read
// back the way a clerk's word processor shows it: converted by LibreOffice, then its text.
#include "LeeFicheros.h"
#include "support/BasesDePrueba.h"

#include "platform/report/Report.h"
#include "platform/report/ReportDataset.h"
#include "platform/report/ReportExport.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <cmath>
#include <iostream>

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

using namespace report;

namespace {

// One page shape for a run. ancho and alto are the report's page size, orientacion is what
// document.xml must say, and columnas are indices into the eight columns of the listing, in the
// order they are laid out.
struct Pagina {
    const char *caso;
    double ancho, alto;
    const char *orientacion;  // of the written page
    QList<int> columnas;      // of the expenses listing's eight
};

class ExportaDocx : public ::testing::TestWithParam<Pagina> {
protected:
    // An expenses listing: its columns spread over the page's width, the amounts on the right.
    PreparedReport listado() const
    {
        // A report prepared by hand, without a layout: one page whose items are the header row and
        // two data rows, each cell a Text item.
        PreparedReport r;
        r.pageSize = {GetParam().ancho, GetParam().alto};
        const QStringList todas{"Fecha", "Proveedor", "Concepto", "Base", "I.V.A.", "I.R.P.F.", "Importe", "Pagado"};
        const QList<QStringList> todasFilas{
            {"03/02/2031", "FONTANERIA LOPEZ", "REPARACION", "1.234,56", "259,26", "185,18", "1.308,64", "1.308,64"},
            {"10/02/2031", "LIMPIEZAS SUR", "LIMPIEZA", "350,00", "73,50", "0,00", "423,50", "0,00"}};
        QStringList cabecera;
        QList<QStringList> filas(todasFilas.size());
        // Only the chosen columns are kept, in the order columnas lists them, with each row's
        // values picked from the same indices.
        for (int c : GetParam().columnas) {
            cabecera << todas[c];
            for (int f = 0; f < filas.size(); ++f)
                filas[f] << todasFilas[f][c];
        }
        // The columns share the page width less a margin of 10 on each side. For example,
        // landscape with all eight columns gives (297 - 20) / 8 = 34.625 each; portrait with six
        // gives (210 - 20) / 6 ≈ 31.67.
        const double margen = 10, ancho = (r.pageSize.width() - 2 * margen) / cabecera.size();
        Page p;
        auto texto = [&](int columna, int fila, const QString &t) {
            PageItem i;
            i.kind = PageItem::Text;
            // The header sits at y 20 and each row 6 lower, every cell 5 high.
            i.rect = QRectF(margen + columna * ancho, 20 + fila * 6, ancho, 5);
            i.textRect = i.rect;
            i.text = t;
            p.items << i;
        };
        for (int c = 0; c < cabecera.size(); ++c)
            texto(c, 0, cabecera[c]);
        for (int f = 0; f < filas.size(); ++f)
            for (int c = 0; c < filas[f].size(); ++c)
                texto(c, f + 1, filas[f][c]);
        r.pages << p;
        return r;
    }
    prueba::CarpetaTemporal carpeta;
};

TEST_P(ExportaDocx, CabeEnSuPaginaYLibreOfficeLeeTodasLasColumnas)
{
    const QString docx = carpeta.fichero(QStringLiteral("gastos.docx"));
    exportDocx(listado(), docx);
    QString xml;
    // Python's zipfile pulls word/document.xml out of the .docx, so the test reads the XML exactly
    // as written.
    ASSERT_EQ(prueba::ejecuta(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-c"),
                               QStringLiteral("import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read('word/document.xml').decode())"),
                               docx},
                              &xml),
              0);
    // The columns add up to at most the text area: the page less its margins.
    const QRegularExpressionMatch pg = QRegularExpression(QStringLiteral("<w:pgSz[^>]*w:w=\"(\\d+)\"")).match(xml);
    // This pattern needs w:right to come before w:left inside the w:pgMar element.
    const QRegularExpressionMatch mar =
        QRegularExpression(QStringLiteral("<w:pgMar[^>]*w:right=\"(\\d+)\"[^>]*w:left=\"(\\d+)\"")).match(xml);
    ASSERT_TRUE(pg.hasMatch() && mar.hasMatch()) << xml.toStdString();
    // The text area is the page width from w:pgSz less the right and left margins, all in the
    // document's own units, so it compares directly with the w:gridCol widths.
    const int area = pg.captured(1).toInt() - mar.captured(1).toInt() - mar.captured(2).toInt();
    int suma = 0;
    // Every table column in the document is added up. A sum above the area means a table spills
    // past the margins.
    for (const QRegularExpressionMatch &m : QRegularExpression(QStringLiteral("<w:gridCol w:w=\"(\\d+)\"")).globalMatch(xml))
        suma += m.captured(1).toInt();
    EXPECT_GT(suma, 0);
    EXPECT_LE(suma, area);
    // The landscape attribute must appear exactly when the case expects a landscape page; for the
    // portrait case its absence is what is checked.
    EXPECT_EQ(xml.contains(QStringLiteral("w:orient=\"landscape\"")), QLatin1String(GetParam().orientacion) == "landscape");

    // Here a missing LibreOffice is a failure; the listing suite below skips instead.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) << "LibreOffice is in the dependency list";
    const QString convertido = prueba::pdfDeLibreOffice(docx, carpeta.fichero(QStringLiteral("lo")));
    ASSERT_FALSE(convertido.isEmpty());
    const QString texto = prueba::textoPdf(convertido);
    // These columns are in both cases; I.R.P.F. and its amount are checked only when column 5 was
    // laid out.
    for (const char *s : {"Base", "I.V.A.", "Importe", "Pagado", "1.234,56", "259,26", "1.308,64", "423,50"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s << "\n" << texto.toStdString();
    if (GetParam().columnas.contains(5))
        EXPECT_TRUE(texto.contains(QStringLiteral("I.R.P.F.")) && texto.contains(QStringLiteral("185,18")));
}

// A landscape A4 page with all eight columns, and a portrait one with six of them (Proveedor and
// I.R.P.F. left out).
INSTANTIATE_TEST_SUITE_P(Paginas, ExportaDocx,
                         ::testing::Values(Pagina{"UnListadoApaisado", 297, 210, "landscape", {0, 1, 2, 3, 4, 5, 6, 7}},
                                           Pagina{"UnListadoVertical", 210, 297, "portrait", {0, 2, 3, 4, 6, 7}}),
                         [](const ::testing::TestParamInfo<Pagina> &i) { return std::string(i.param.caso); });

}  // namespace

namespace {

// The expenses and incomes listing as the accounting listings print it, from rows held in
// memory: long names, amounts in the tens of thousands, as many rows as fill several pages.
struct Orientacion {
    const char *caso;
    // true turns the listing's landscape layout to portrait, so its columns must be fitted to a
    // narrower page.
    bool vertical;   // the layout turned to a portrait page: its columns no longer fit
};

class ExportaDocxListado : public ::testing::TestWithParam<Orientacion> {
protected:
    // Copies the listing's layout into the temporary folder. When the case asks for it, the
    // landscape orientation attribute is replaced with portrait, leaving the source file
    // untouched.
    QString disposicion()
    {
        QFile f(QStringLiteral(ASOC_DIR_FUENTES "/data/informes/aso_gastosingresos.fr3"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray xml = f.readAll();
        if (GetParam().vertical)
            xml.replace("orientation=\"landscape\"", "orientation=\"portrait\"");
        const QString ruta = carpeta.fichero(QStringLiteral("aso_gastosingresos.fr3"));
        QFile o(ruta);
        EXPECT_TRUE(o.open(QIODevice::WriteOnly));
        o.write(xml);
        return ruta;
    }
    prueba::CarpetaTemporal carpeta;
};

TEST_P(ExportaDocxListado, ElDocumentoDeWordTieneLasPaginasDelPdfYCadaImporteEnteroEnSuLinea)
{
    // The company dataset fills the heading fields of the layout; its long names test wrapping.
    TableDataset empresa({"NOMBRE", "DIRECCION", "CODPOSTAL", "MUNICIPIO", "PROVINCIA", "CIF"});
    empresa.addRow({"ASESORÍA DE COMUNIDADES DEL ALJARAFE, S.L.", "AVENIDA DE LA CONSTITUCIÓN, 124, PORTAL 3", "41927",
                    "MAIRENA DEL ALJARAFE", "SEVILLA", "B41999999"});
    TableDataset datos({"TIPO", "FECHAALTA", "NOMBRE", "DESCRIPCION", "NUMFACTURA", "CUENTACONTABLE", "EUROPRINCIPAL",
                        "EUROIVA", "EUROIRPF", "EUROIMPORTE", "AEUROIMPORTE"});
    QStringList importes;
    auto dinero = [](double v) { return QLocale(QLocale::Spanish, QLocale::Spain).toString(v, 'f', 2); };
    for (int i = 0; i < 80; ++i) {
        // The base grows by 1234.57 a row. VAT is 21%, and withholding is 15% only on rows where i
        // % 3 == 0. For example, row 0 gives base 10000, VAT 2100 and withholding 1500, so the
        // amount is 10600.00.
        const double base = 10000 + i * 1234.57, iva = base * 0.21, irpf = i % 3 ? 0 : base * 0.15;
        const double importe = std::round((base + iva - irpf) * 100) / 100;
        // Every fourth row (i % 4 == 0) is an income and the rest expenses. The date cycles
        // through months and days. The paid amount is the full amount on odd rows and 0 on even
        // ones.
        datos.addRow({i % 4 ? "GASTO" : "INGRESO", QDate(2031, 1 + i % 12, 1 + i % 28),
                      QStringLiteral("COMUNIDAD DE PROPIETARIOS RESIDENCIAL LOS OLIVOS FASE %1").arg(i % 7 + 1),
                      QStringLiteral("REPARACIÓN DE LA BOMBA DE AGUA DEL GARAJE, PLANTA -%1").arg(i % 3 + 1),
                      QStringLiteral("F-2031/%1").arg(10000 + i), QStringLiteral("6220000%1").arg(i % 10),
                      std::round(base * 100) / 100, std::round(iva * 100) / 100, std::round(irpf * 100) / 100, importe,
                      i % 2 ? importe : 0.0});
        // Each row's base and total, written in the Spanish locale, must later be found whole in
        // LibreOffice's text. This shows no amount was split across lines or cut off.
        importes << dinero(std::round(base * 100) / 100) << dinero(importe);
    }
    Report informe;
    informe.setDataset(QStringLiteral("fsEmpresa"), &empresa);
    informe.setDataset(QStringLiteral("fsGastosIngresos"), &datos);
    informe.loadFromFile(disposicion());
    const PreparedReport preparado = informe.prepare();
    const QString pdf = carpeta.fichero(QStringLiteral("listado.pdf")), docx = carpeta.fichero(QStringLiteral("listado.docx"));
    exportPdf(preparado, pdf);
    exportDocx(preparado, docx);

    // The conversion is attempted before checking for soffice; when it is absent the test is
    // skipped rather than failed.
    const QString convertido = prueba::pdfDeLibreOffice(docx, carpeta.fichero(QStringLiteral("lo")));
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed (scripts/dependencias.sh installs it)";
    ASSERT_FALSE(convertido.isEmpty());
    // The PDF export sets the page count: at least two pages, and the Word document converted by
    // LibreOffice must have the same number.
    const int paginas = prueba::paginasPdf(pdf);
    EXPECT_GE(paginas, 2);
    EXPECT_EQ(prueba::paginasPdf(convertido), paginas);
    const QString texto = prueba::textoPdf(convertido);
    for (const QString &importe : importes)
        EXPECT_TRUE(texto.contains(importe)) << importe.toStdString() << "\n" << texto.toStdString();
    for (const char *s : {"LISTADO DE GASTOS E INGRESOS", "Total gastos", "Total ingresos", "Número de apuntes: 80"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s;
    // Prints both page counts to the test output for a reader comparing runs.
    std::cout << "[ pages    ] PDF " << paginas << ", Word " << prueba::paginasPdf(convertido) << "\n";
}

INSTANTIATE_TEST_SUITE_P(Paginas, ExportaDocxListado,
                         ::testing::Values(Orientacion{"ApaisadoComoSeDiseno", false}, Orientacion{"GiradoAVertical", true}),
                         [](const ::testing::TestParamInfo<Orientacion> &i) { return std::string(i.param.caso); });

}  // namespace
