/*
 * Sets up a scratch SANE configuration folder and a temporary shared folder. It then opens the
 * associations window on association 7 with page index 2 showing. It drives the scanner dialog
 * twice through a scripted Guion: first it acquires a blank page and saves it as a PDF, then it
 * only closes. The first pass must list the file in the attachment view and put it on disk under
 * the association's folder. The second pass must leave the list unchanged.
 */
#include "members/frmAsociacion.h"

#include "core/Ajustes.h"
#include "correspondence/frmEscaner.h"
#include "platform/ui/FolderView.h"
#include "support/BasesDePrueba.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/Ventana.h"

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTabWidget>

#include <gtest/gtest.h>

// A document scanned from the associations window joins the association's attachments;
// a closed scanner without a save adds nothing.
TEST(EscanearAdjuntoTest, ElPdfEscaneadoSeCopiaEnLaCarpetaDeLaAsociacion)
{
    QTemporaryDir sane;
    {
        // The dll.conf written here lives in the folder that SANE_CONFIG_DIR points to, so the
        // SANE library looks for its configuration there.
        QFile f(sane.filePath(QStringLiteral("dll.conf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("test\n");
    }
    qputenv("SANE_CONFIG_DIR", sane.path().toLocal8Bit());
    prueba::ModuloDatosPrueba m;
    prueba::CarpetaTemporal carpeta;
    const QString compartida = RutaCompartida;
    // RutaCompartida is global; it is pointed at the temporary folder and put back at the end of
    // the test.
    RutaCompartida = carpeta.ruta();
    m.ejecuta("INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (7, 'SIETE')");
    prueba::Guion guion;
    auto w = prueba::abre<TfrmAsociacion>();
    w->Abre();
    ASSERT_TRUE(w->qryDatos.locate("CODIGO", 7));
    w->PageControl1->setCurrentIndex(2);

    const QString pdf = carpeta.fichero(QStringLiteral("escrito.pdf"));
    // The script gives the target path before bGuardar is pressed, then presses bCerrar so that
    // the modal bEscanear call returns.
    guion.alAbrir(QStringLiteral("frmEscaner"), [&](QDialog &d) {
        auto e = prueba::conduce<TfrmEscaner>(d);
        QImage pagina(60, 80, QImage::Format_RGB888);
        pagina.fill(Qt::white);
        e->TwainAcquire(pagina);
        guion.fichero(pdf);
        e.pulsa(QStringLiteral("bGuardar"));
        e.pulsa(QStringLiteral("bCerrar"));
    });
    ASSERT_TRUE(w.pulsa(QStringLiteral("bEscanear")));
    EXPECT_EQ(w->WebBrowser1->fileNames(), QStringList{QStringLiteral("escrito.pdf")});
    // Association 7 maps to the folder 0007, its code padded to four digits under
    // AARCHIVOS/ASOCIACION in the shared path.
    EXPECT_TRUE(QFile::exists(carpeta.ruta() + QStringLiteral("/AARCHIVOS/ASOCIACION/0007/escrito.pdf")));

    // A scanner that is closed without saving must leave the single attachment from the first
    // pass.
    guion.alAbrir(QStringLiteral("frmEscaner"), [&](QDialog &d) { prueba::conduce<TfrmEscaner>(d).pulsa(QStringLiteral("bCerrar")); });
    ASSERT_TRUE(w.pulsa(QStringLiteral("bEscanear")));
    EXPECT_EQ(w->WebBrowser1->fileNames(), QStringList{QStringLiteral("escrito.pdf")});
    RutaCompartida = compartida;
}
