/*
 * Tests the scanning window against SANE's test backend. It covers device discovery behind a wait
 * window, a ten-page colour scan from the feeder, page navigation, mirror buttons, saving pages as
 * a PDF of JPEGs at the chosen quality, file naming, EscanearDocumento returning the last saved
 * file, and error messages. Each test's SetUp limits SANE to its test device. Most tests skip the
 * device and feed pages built by Pagina through TwainAcquire.
 */
#include "correspondence/frmEscaner.h"

#include "core/frmMensajes.h"
#include "platform/scan/PagesPdf.h"
#include "support/BasesDePrueba.h"
#include "support/Guion.h"
#include "support/Ventana.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// SANE sees only its "test" device: a configuration folder whose dll.conf names it.
void SoloDispositivoDePrueba()
{
    // The folder is static, so it lives until the program ends. dll.conf is written only on the
    // first call, while the environment variable is set again on every call.
    static QTemporaryDir dir;
    static const bool hecho = [] {
        QFile f(dir.filePath(QStringLiteral("dll.conf")));
        f.open(QIODevice::WriteOnly);
        f.write("test\n");
        return true;
    }();
    (void)hecho;
    qputenv("SANE_CONFIG_DIR", dir.path().toLocal8Bit());
}

// A page whose every pixel differs from its neighbours'.
QImage Pagina(int semilla, int ancho = 40, int alto = 56)
{
    // Colours depend on position and seed, so pages differ from each other and pixel by pixel. For
    // example, seed 1 gives (1,3,1) at (0,0) and (8,3,1) at (1,0).
    QImage p(ancho, alto, QImage::Format_RGB888);
    for (int y = 0; y < alto; ++y)
        for (int x = 0; x < ancho; ++x)
            p.setPixelColor(x, y, QColor((x * 7 + semilla) % 256, (y * 5 + semilla * 3) % 256, (x * y + semilla) % 256));
    return p;
}

class EscanerTest : public ::testing::Test {
protected:
    void SetUp() override { SoloDispositivoDePrueba(); }
    prueba::Guion guion;
    prueba::CarpetaTemporal dir;
};

}  // namespace

TEST_F(EscanerTest, MientrasBuscaLosEscaneresMuestraLaVentanaDeEspera)
{
    auto w = prueba::abre<TfrmEscaner>();
    QStringList vistas;
    for (const ui::ProgressState &e : guion.esperas())
        vistas << e.line1;
    EXPECT_TRUE(vistas.contains(QStringLiteral("Buscando los escáneres ...."))) << vistas.join(QLatin1Char('\n')).toStdString();
    // The test backend offers two sources, test:0 and test:1.
    EXPECT_EQ(w->lbFuentes->count(), 2);
}

TEST_F(EscanerTest, LaListaDeFuentesMuestraLosDispositivosConElPrimeroElegido)
{
    auto w = prueba::abre<TfrmEscaner>();
    ASSERT_EQ(w->lbFuentes->count(), 2);
    EXPECT_TRUE(w->lbFuentes->item(0)->text().contains(QStringLiteral("test:0")));
    EXPECT_TRUE(w->lbFuentes->item(1)->text().contains(QStringLiteral("test:1")));
    EXPECT_EQ(w->lbFuentes->currentRow(), 0);
    // Quality defaults to 85, out of 11 choices.
    EXPECT_EQ(w->cbCalidad->currentText(), QStringLiteral("85"));
    EXPECT_EQ(w->cbCalidad->count(), 11);
}

TEST_F(EscanerTest, UnEscaneoDelAlimentadorDaSusDiezPaginasEnColor)
{
    auto w = prueba::abre<TfrmEscaner>();
    // The spy is attached before the press, so the finish signal of the scan, which runs while the
    // event loop waits, is not missed.
    QSignalSpy fin(w.get(), &TfrmEscaner::EscaneoTerminado);
    ASSERT_TRUE(w.pulsa(QStringLiteral("bEscanear")));
    EXPECT_FALSE(w.habilitado(QStringLiteral("bEscanear")));  // while the device reads
    // Waits up to 120 s; the button must be enabled again once the scan ends.
    ASSERT_TRUE(fin.wait(120000));
    ASSERT_EQ(w->ImageList.size(), 10);
    for (const QImage &p : w->ImageList) {
        EXPECT_EQ(p.format(), QImage::Format_RGB888);
        EXPECT_GT(p.width(), 0);
        EXPECT_EQ(p.size(), w->ImageList.first().size());
    }
    EXPECT_EQ(w->CurrentImage, 0);
    EXPECT_EQ(w->lbPagina->text(), QStringLiteral("1"));
    EXPECT_FALSE(w->bAnterior->isEnabled());
    EXPECT_TRUE(w->bSiguiente->isEnabled());
    EXPECT_TRUE(w.habilitado(QStringLiteral("bEscanear")));
}

TEST_F(EscanerTest, LosBotonesDePaginaSiguenALaPaginaMostrada)
{
    // Each case gives the pages loaded, the Siguiente clicks, the expected enabled state of
    // Anterior and Siguiente, and the page label. For example, 3 pages and 1 click shows page 2
    // with both buttons enabled, while a single page stays at "1" after a click.
    struct Caso {
        int paginas, avances;
        bool atras, adelante;
        const char *etiqueta;
    } casos[] = {
        {1, 0, false, false, "1"},
        {1, 1, false, false, "1"},
        {3, 0, false, true, "1"},
        {3, 1, true, true, "2"},
        {3, 2, true, false, "3"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.paginas << " páginas, " << c.avances << " avances");
        auto w = prueba::abre<TfrmEscaner>();
        // TwainAcquire appends a page as a scan would, with no device involved.
        for (int i = 0; i < c.paginas; ++i) w->TwainAcquire(Pagina(i));
        for (int i = 0; i < c.avances; ++i) w->bSiguiente->click();
        EXPECT_EQ(w->bAnterior->isEnabled(), c.atras);
        EXPECT_EQ(w->bSiguiente->isEnabled(), c.adelante);
        EXPECT_EQ(w->lbPagina->text(), QString::fromLatin1(c.etiqueta));
    }
}

TEST_F(EscanerTest, RotarEsUnEspejoDeLaPaginaActual)
{
    struct Caso {
        const char *boton;
        bool horizontal;
    } casos[] = {{"bRotarHorizontal", true}, {"bRotarVertical", false}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.boton);
        auto w = prueba::abre<TfrmEscaner>();
        const QImage otra = Pagina(9), original = Pagina(1);
        w->TwainAcquire(otra);
        // The second page is shown before mirroring, so only index 1 may change while index 0 must
        // stay equal to otra.
        w->TwainAcquire(original);
        w->bSiguiente->click();
        ASSERT_TRUE(w.pulsa(QString::fromLatin1(c.boton)));
        const QImage &r = w->ImageList.at(1);
        ASSERT_EQ(r.size(), original.size());
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x) {
                // A horizontal mirror maps column x to width−1−x (with width 40, column 0 takes
                // column 39), and a vertical mirror maps row y to height−1−y.
                const int ox = c.horizontal ? r.width() - 1 - x : x;
                const int oy = c.horizontal ? y : r.height() - 1 - y;
                ASSERT_EQ(r.pixel(x, y), original.pixel(ox, oy)) << x << "," << y;
            }
        EXPECT_EQ(w->ImageList.at(0), otra);  // only the page shown
    }
}

TEST_F(EscanerTest, TresPaginasGuardadasConCalidad60SonUnPdfDeTresJpegDeEsaCalidad)
{
    auto w = prueba::abre<TfrmEscaner>();
    const QList<QImage> paginas = {Pagina(1, 300, 420), Pagina(2, 300, 420), Pagina(3, 300, 420)};
    for (const QImage &p : paginas) w->TwainAcquire(p);
    w.control(QStringLiteral("cbCalidad")).elige(QStringLiteral("60"));
    // The name has no extension, so ".pdf" is added; after saving, the page list is emptied.
    guion.fichero(dir.fichero(QStringLiteral("documento")));  // typed without extension
    ASSERT_TRUE(w.pulsa(QStringLiteral("bGuardar")));
    const QString pdf = dir.fichero(QStringLiteral("documento.pdf"));
    EXPECT_EQ(w->nombre_Fichero, pdf);
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(w->ImageList.isEmpty());  // ready for another document
    EXPECT_FALSE(w->bSiguiente->isEnabled());
    EXPECT_EQ(w->lbPagina->text(), QStringLiteral("1"));

    QString info;
    // pdfinfo must report exactly 3 pages.
    ASSERT_EQ(prueba::ejecuta(QStringLiteral("pdfinfo"), {pdf}, &info), 0);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
    const QString raiz = dir.fichero(QStringLiteral("img"));
    // pdfimages -all extracts each image in its stored format as img-000.jpg, img-001.jpg and so
    // on. Each must equal encodeJpeg of its page at quality 60 byte for byte, so the JPEGs are
    // embedded unchanged.
    ASSERT_EQ(prueba::ejecuta(QStringLiteral("pdfimages"), {QStringLiteral("-all"), pdf, raiz}), 0);
    for (int i = 0; i < 3; ++i) {
        QFile f(raiz + QStringLiteral("-%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        EXPECT_EQ(f.readAll(), scan::encodeJpeg(paginas[i], 60)) << "página " << i + 1;
    }
    // No fourth image may exist.
    EXPECT_FALSE(QFile::exists(raiz + QStringLiteral("-003.jpg")));
}

TEST_F(EscanerTest, EscanearDocumentoDevuelveElUltimoFicheroGuardado)
{
    // EscanearDocumento opens the window modally, so it is driven from this handler: two saves,
    // then close.
    guion.alAbrir(QStringLiteral("frmEscaner"), [&](QDialog &d) {
        auto w = prueba::conduce<TfrmEscaner>(d);
        for (const char *nombre : {"primero.pdf", "segundo.pdf"}) {
            w->TwainAcquire(Pagina(4));
            guion.fichero(dir.fichero(QString::fromLatin1(nombre)));
            w.pulsa(QStringLiteral("bGuardar"));
        }
        w.pulsa(QStringLiteral("bCerrar"));
    });
    QString nombre = QStringLiteral("antes");
    EscanearDocumento(nombre);
    // The name passed in is replaced by the last file saved; the first file stays on disk.
    EXPECT_EQ(nombre, dir.fichero(QStringLiteral("segundo.pdf")));
    EXPECT_TRUE(QFile::exists(dir.fichero(QStringLiteral("primero.pdf"))));
}

TEST_F(EscanerTest, GuardarSinPaginasLoAvisaYNoDevuelveNombre)
{
    guion.alAbrir(QStringLiteral("frmEscaner"), [&](QDialog &d) {
        auto w = prueba::conduce<TfrmEscaner>(d);
        // Saving with no pages must show this message, and then no file is written and the
        // returned name is empty.
        guion.espera(QStringLiteral("Debe escanear el documento antes de poder guardarlo"), 2, 4, 1);
        w.pulsa(QStringLiteral("bGuardar"));
        w.pulsa(QStringLiteral("bCerrar"));
    });
    QString nombre = QStringLiteral("antes");
    EscanearDocumento(nombre);
    EXPECT_TRUE(nombre.isEmpty());
    EXPECT_TRUE(QDir(dir.ruta()).entryList(QDir::Files).isEmpty());
}

TEST_F(EscanerTest, UnNombreConExtensionSeGuardaTalCualYUnoSinExtensionLlevaPdf)
{
    struct Caso {
        const char *tecleado, *guardado;
    };
    // A typed extension is kept whatever it is, including .jpg or upper-case .PDF, and the content
    // is always a PDF, checked by its first five bytes.
    for (const Caso &c : {Caso{"escrito.jpg", "escrito.jpg"}, Caso{"escrito", "escrito.pdf"}, Caso{"acta.PDF", "acta.PDF"}}) {
        auto w = prueba::abre<TfrmEscaner>();
        w->TwainAcquire(Pagina(5));
        guion.fichero(dir.fichero(QString::fromLatin1(c.tecleado)));
        w.pulsa(QStringLiteral("bGuardar"));
        EXPECT_EQ(w->nombre_Fichero, dir.fichero(QString::fromLatin1(c.guardado))) << c.tecleado;
        QFile f(dir.fichero(QString::fromLatin1(c.guardado)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.tecleado;
        EXPECT_TRUE(f.read(5) == "%PDF-") << "a PDF under the name typed";
    }
}

TEST_F(EscanerTest, UnPdfQueNoSePuedeEscribirSeDiceEnEspanol)
{
    auto w = prueba::abre<TfrmEscaner>();
    w->TwainAcquire(Pagina(6));
    // The folders in the path do not exist, so writing fails and the error must contain the
    // Spanish text.
    guion.fichero(dir.fichero(QStringLiteral("no/existe/escrito.pdf")));
    guion.esperaErrorQueContenga(QStringLiteral("No se puede escribir el fichero"));
    w.pulsa(QStringLiteral("bGuardar"));
}

TEST_F(EscanerTest, SinEscanerEscanearLoDice)
{
    // SANE reads its configuration once per program: the window is shown as it stands when
    // no device answers, with its source list empty.
    auto w = prueba::abre<TfrmEscaner>();
    // An empty source list stands for having no scanner, so pressing Escanear shows the message
    // and adds no pages.
    w->lbFuentes->clear();
    guion.espera(QStringLiteral("No hay ningún escáner conectado"), mtInformation, mbOK, 1);
    w.pulsa(QStringLiteral("bEscanear"));
    EXPECT_TRUE(w->ImageList.isEmpty());
}
