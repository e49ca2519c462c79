// A listing exported as a Word document keeps every column on its page: the page follows
// the report's (landscape stays landscape) and the columns share out its text area. Read
// back the way a clerk's word processor shows it: converted by LibreOffice, then its text.
#include "LeeFicheros.h"
#include "support/BasesDePrueba.h"

#include "platform/report/ReportExport.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

using namespace report;

namespace {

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
        PreparedReport r;
        r.pageSize = {GetParam().ancho, GetParam().alto};
        const QStringList todas{"Fecha", "Proveedor", "Concepto", "Base", "I.V.A.", "I.R.P.F.", "Importe", "Pagado"};
        const QList<QStringList> todasFilas{
            {"03/02/2031", "FONTANERIA LOPEZ", "REPARACION", "1.234,56", "259,26", "185,18", "1.308,64", "1.308,64"},
            {"10/02/2031", "LIMPIEZAS SUR", "LIMPIEZA", "350,00", "73,50", "0,00", "423,50", "0,00"}};
        QStringList cabecera;
        QList<QStringList> filas(todasFilas.size());
        for (int c : GetParam().columnas) {
            cabecera << todas[c];
            for (int f = 0; f < filas.size(); ++f)
                filas[f] << todasFilas[f][c];
        }
        const double margen = 10, ancho = (r.pageSize.width() - 2 * margen) / cabecera.size();
        Page p;
        auto texto = [&](int columna, int fila, const QString &t) {
            PageItem i;
            i.kind = PageItem::Text;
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
    ASSERT_EQ(prueba::ejecuta(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-c"),
                               QStringLiteral("import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read('word/document.xml').decode())"),
                               docx},
                              &xml),
              0);
    // The columns add up to at most the text area: the page less its margins.
    const QRegularExpressionMatch pg = QRegularExpression(QStringLiteral("<w:pgSz[^>]*w:w=\"(\\d+)\"")).match(xml);
    const QRegularExpressionMatch mar =
        QRegularExpression(QStringLiteral("<w:pgMar[^>]*w:right=\"(\\d+)\"[^>]*w:left=\"(\\d+)\"")).match(xml);
    ASSERT_TRUE(pg.hasMatch() && mar.hasMatch()) << xml.toStdString();
    const int area = pg.captured(1).toInt() - mar.captured(1).toInt() - mar.captured(2).toInt();
    int suma = 0;
    for (const QRegularExpressionMatch &m : QRegularExpression(QStringLiteral("<w:gridCol w:w=\"(\\d+)\"")).globalMatch(xml))
        suma += m.captured(1).toInt();
    EXPECT_GT(suma, 0);
    EXPECT_LE(suma, area);
    EXPECT_EQ(xml.contains(QStringLiteral("w:orient=\"landscape\"")), QLatin1String(GetParam().orientacion) == "landscape");

    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    ASSERT_FALSE(soffice.isEmpty()) << "LibreOffice is in the dependency list";
    const QString salida = carpeta.fichero(QStringLiteral("pdf"));
    QDir().mkpath(salida);
    ASSERT_EQ(prueba::ejecuta(soffice, {QStringLiteral("-env:UserInstallation=") +
                                            QUrl::fromLocalFile(carpeta.fichero(QStringLiteral("perfil"))).toString(),
                                        QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                        QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
                                        salida, docx}),
              0);
    const QString texto = prueba::textoPdf(salida + QStringLiteral("/gastos.pdf"));
    for (const char *s : {"Base", "I.V.A.", "Importe", "Pagado", "1.234,56", "259,26", "1.308,64", "423,50"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s << "\n" << texto.toStdString();
    if (GetParam().columnas.contains(5))
        EXPECT_TRUE(texto.contains(QStringLiteral("I.R.P.F.")) && texto.contains(QStringLiteral("185,18")));
}

INSTANTIATE_TEST_SUITE_P(Paginas, ExportaDocx,
                         ::testing::Values(Pagina{"UnListadoApaisado", 297, 210, "landscape", {0, 1, 2, 3, 4, 5, 6, 7}},
                                           Pagina{"UnListadoVertical", 210, 297, "portrait", {0, 2, 3, 4, 6, 7}}),
                         [](const ::testing::TestParamInfo<Pagina> &i) { return std::string(i.param.caso); });

}  // namespace
