// The detailed listing of a receipt: the text of its accounting lines, the PDF written
// with the shipped layout (lines by department, the collection account or the first
// one), and a missing layout reaching the caller with nothing left behind.
#include "receipts/FormatosRecibo.h"
#include "receipts/ListadoDetallado.h"

#include "FixturaRecibos.h"
#include "core/Ajustes.h"
#include "platform/report/ReportError.h"
#include "PdfRecibos.h"

#include <QApplication>
#include <QWidget>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

using prueba::ciclo::sql;

TEST(FormatosRecibo, CadaTituloImprimeConSuModelo)
{
    const QStringList titulos = FormatosRecibo();
    const QStringList esperados{"Laser Cobro en Banco CSB57", "Laser sin bordes", "Laser con bordes", "Laser Formato A4",
                                "Matricial Standard"};
    EXPECT_EQ(titulos, esperados);
    QStringList modelos;
    for (const QString &t : titulos)
        modelos << ModeloFormatoRecibo(t);
    EXPECT_EQ(modelos, (QStringList{"aso_recibo57", "aso_recibosimple", "aso_recibobordes", "aso_reciboA4", "ReciboMatricial"}));
    EXPECT_EQ(ModeloFormatoRecibo(QStringLiteral("laser sin bordes")), QString());
    for (const QString &m : modelos)
        EXPECT_TRUE(QFile::exists(QStringLiteral(ASOC_DIR_FUENTES "/data/informes/") + m + ".fr3")) << m.toStdString();
}

// When there are readings, the concept text is replaced and the result is padded or cut to 40
// characters. A missing reading or consumption counts as 0. Amounts are shown with a decimal comma
// and rounded to two places, so 7.125 shows as 7,13.
TEST(DescripcionLineaDetallada, LasLecturasSustituyenAlConceptoRellenasA40)
{
    struct Caso {
        const char *nombre;
        QVariant anterior, actual, consumo;
        QString esperado;
    } const casos[] = {
        {"con lecturas", 1250.0, 1300.0, 50.0, QStringLiteral("L.ANT:1250,00 L.ACT:1300,00=50,00").leftJustified(40)},
        {"sin lecturas", QVariant(), QVariant(), 50.0, QStringLiteral("AGUA")},
        {"lectura anterior cero", 0.0, 12.5, 12.5, QStringLiteral("L.ANT:0,00 L.ACT:12,50=12,50").leftJustified(40)},
        {"solo la actual", QVariant(), 7.125, QVariant(), QStringLiteral("L.ANT:0,00 L.ACT:7,13=0,00").leftJustified(40)},
        {"cifras que no caben", 123456789.0, 123456790.0, 1.0, QStringLiteral("L.ANT:123456789,00 L.ACT:123456790,00=1,")},
    };
    // With no readings at all, the concept stays as it is and is not padded. The long case is 42
    // characters ("...=1,00") and is cut to 40, which gives "...=1,".
    for (const Caso &c : casos)
        EXPECT_EQ(DescripcionLineaDetallada(QStringLiteral("AGUA"), c.anterior, c.actual, c.consumo), c.esperado) << c.nombre;
}

// Counts live widgets named frmlistadodetallado, which shows whether the export left its window
// open. The bool comparison adds 0 or 1.
int VentanasListado()
{
    int n = 0;
    for (QWidget *w : QApplication::allWidgets())
        n += w->objectName() == QLatin1String("frmlistadodetallado");
    return n;
}

class ListadoDetalladoTest : public prueba::FixturaRecibos {
protected:
    ListadoDetalladoTest()
    {
        // Reports are read from the temporary folder, which holds only the detailed listing
        // layout. The destructor restores the previous path.
        RutaDatos = carpeta.ruta();
        QDir().mkpath(carpeta.fichero("informes"));
        QFile::copy(QStringLiteral(ASOC_DIR_FUENTES "/data/informes/listadodetallado.fr3"),
                    carpeta.fichero("informes/listadodetallado.fr3"));
        // Receipt 101: its fee on flat 2ºB, its activities on a meter read on flat 1ºA.
        sql(bd(), "INSERT INTO EMPRESA (CODIGO, NOMBRE, CIF) VALUES (1, 'ADMINISTRACIONES DEL SUR, S.L.', 'B41234567')");
        sql(bd(), "INSERT INTO INMUEBLES (CODIGO, CODCLIENTE, CODCOMUNIDAD, DEPARTAMENTO) VALUES (9001, 101, 1, 'PISO 2ºB')");
        sql(bd(), "INSERT INTO INMUEBLES (CODIGO, CODCLIENTE, CODCOMUNIDAD, DEPARTAMENTO) VALUES (9002, 101, 1, 'PISO 1ºA')");
        sql(bd(), QStringLiteral("UPDATE ATRIVAR_R SET CODINMUEBLE = 9001 WHERE CODCONCEPTO = 1 AND CODRECAUDACION = %1").arg(recibo(101)));
        // These readings produce the line "L.ANT:1250,00 L.ACT:1300,00=50,00" that the listing
        // must show.
        sql(bd(), QStringLiteral("UPDATE ATRIVAR_R SET CODINMUEBLE = 9002, LECTURAANT = 1250, LECTURAACT = 1300, CONSUMO = 50 "
                                 "WHERE CODCONCEPTO = 2 AND CODRECAUDACION = %1").arg(recibo(101)));
        // Account code 2 of association 1, which receipt 102 is switched to as its collection
        // account.
        sql(bd(), "INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, DC, CUENTA) "
                  "VALUES (2, 1, 'ES76', '0049', '1500', '05', '1234567890')");
        // Commits the setup rows and keeps the transaction open for the queries that follow.
        dm->transacion.commitRetaining();
    }
    ~ListadoDetalladoTest() override { RutaDatos = rutaAnterior; }

    // Exports one receipt's listing to a PDF named after its code, checks that no listing window
    // remains, and returns the PDF's text.
    QString Listado(int codigo)
    {
        const QString pdf = carpeta.fichero(QStringLiteral("detalle%1.pdf").arg(codigo));
        ExportaListadoDetalladoPdf(codigo, pdf);
        EXPECT_EQ(VentanasListado(), 0);
        return prueba::textoPdf(pdf);
    }

    prueba::CarpetaTemporal carpeta;
    // Takes the global's value before the constructor body changes it, because members are
    // initialised before the body runs.
    QString rutaAnterior = RutaDatos;
};

TEST_F(ListadoDetalladoTest, ElListadoLlevaLasLineasPorDepartamentoYLaCuentaDeCobro)
{
    // The expected text includes the firm, the association and its tax code, the member, the
    // readings line, an account and the 42,50 total.
    const QString texto = Listado(recibo(101));
    for (const char *t : {"ADMINISTRACIONES DEL SUR, S.L.", "ASOCIACION DE PRUEBA", "G41234568", "ALONSO PEREZ, ANA",
                          "L.ANT:1250,00 L.ACT:1300,00=50,00", "ES91 2100 0418 45 0200051332", "42,50 €"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    // 1ºA (the readings) sorts before 2ºB (the fee, which shows its concept).
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("PISO 1ºA.*L\\.ANT:1250,00[^\\n]*12,50\\s*\\n"
                                                                 "(.*\\n)*.*PISO 2ºB.*CUOTA +30,00"))))
        << texto.toStdString();

    // On the account the receipt is collected through; one that no longer exists: the first.
    sql(bd(), QStringLiteral("UPDATE VOLUNTA SET CODCUENTACOBRO = 2 WHERE CODRECAUDACION = %1").arg(recibo(102)));
    // Code 77 matches no COMUN_CUENTASCLIENTE row, so the listing falls back to the first account,
    // the same one that receipt 101 shows.
    sql(bd(), QStringLiteral("UPDATE VOLUNTA SET CODCUENTACOBRO = 77 WHERE CODRECAUDACION = %1").arg(recibo(103)));
    EXPECT_TRUE(Listado(recibo(102)).contains("ES76 0049 1500 05 1234567890"));
    EXPECT_TRUE(Listado(recibo(103)).contains("ES91 2100 0418 45 0200051332"));
}

TEST_F(ListadoDetalladoTest, UnFormatoQueFaltaLlegaAQuienLlamaYNoDejaLaVentana)
{
    // Without the layout, the export must throw report::ReportError naming the file, close its
    // window and write no PDF.
    QFile::remove(carpeta.fichero("informes/listadodetallado.fr3"));
    const QString pdf = carpeta.fichero("falta.pdf");
    try {
        ExportaListadoDetalladoPdf(recibo(101), pdf);
        // Reached only if the export returned without throwing.
        FAIL() << "no error";
    } catch (const report::ReportError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("listadodetallado.fr3"))) << e.what();
    }
    EXPECT_EQ(VentanasListado(), 0);
    EXPECT_FALSE(QFile::exists(pdf));
}

}  // namespace
