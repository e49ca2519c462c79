// The attachment folder view: the folder's files, hidden while the folder is missing, and a
// double click that opens the file with the desktop's program.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTreeWidget>

#include "platform/ui/FolderView.h"
#include "support/BasesDePrueba.h"
#include "support/Guion.h"
#include "support/TextosCortados.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a 1280×800 page with the folder view filling it, shown and active. The folder
// path lies under a temporary root but is not created here, so each test decides whether it
// exists.
class VistaCarpeta : public ::testing::Test {
protected:
    VistaCarpeta()
    {
        pagina.resize(1280, 800);
        vista = new ui::FolderView(&pagina);
        vista->setGeometry(0, 0, 1280, 800);
        prueba::muestraActiva(&pagina);
        // Only a path at this point; the tests that need the folder call mkpath themselves.
        carpeta = raiz.fichero("AARCHIVOS/0007");
    }
    // Writes `bytes` copies of 'x' to a file in the folder. A failed ASSERT here only returns from
    // this helper, and the calling test goes on.
    void escribe(const QString &nombre, qint64 bytes)
    {
        QFile f(carpeta + QLatin1Char('/') + nombre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'x'));
    }

    // Its abiertos() list is what the double-click test compares against the absolute path of the
    // clicked file.
    prueba::Guion guion;
    prueba::CarpetaTemporal raiz;
    QWidget pagina;
    // Created with the page as its Qt parent, so it is deleted along with the page.
    ui::FolderView *vista;
    QString carpeta;
};

TEST_F(VistaCarpeta, UnaCarpetaQueNoExisteNoSeMuestra)
{
    EXPECT_FALSE(vista->navigate(carpeta));
    EXPECT_FALSE(vista->isVisible());
    EXPECT_TRUE(vista->fileNames().isEmpty());
}

TEST_F(VistaCarpeta, MuestraLosFicherosDeLaCarpetaYLosVuelveALeer)
{
    ASSERT_TRUE(QDir().mkpath(carpeta + "/subcarpeta"));
    escribe("escritura.pdf", 250000);
    escribe("Acta de constitución.docx", 1500);
    EXPECT_TRUE(vista->navigate(carpeta));
    EXPECT_TRUE(vista->isVisible());
    EXPECT_EQ(vista->fileNames(), (QStringList{"Acta de constitución.docx", "escritura.pdf"}));  // files only
    const QTreeWidgetItem *acta = vista->list()->topLevelItem(0);
    // Worked sizes: 1500 bytes shows as "1,5 KB", and 250000 bytes (250000 / 1024 ≈ 244.1) shows
    // as "244 KB".
    EXPECT_EQ(acta->text(1), "1,5 KB");
    EXPECT_EQ(vista->list()->topLevelItem(1)->text(1), "244 KB");
    EXPECT_FALSE(acta->text(2).isEmpty());
    prueba::guardaCaptura(&pagina, "vista_carpeta");
    // Checks that no text on the captured page is cut off.
    EXPECT_EQ(prueba::textosCortados(&pagina), QStringList());

    escribe("foto.jpg", 10);
    // The view keeps the list it read at navigate(); a file written afterwards appears only after
    // refresh().
    EXPECT_EQ(vista->fileNames().size(), 2);  // until it is read again
    EXPECT_TRUE(vista->refresh());
    EXPECT_EQ(vista->fileNames(), (QStringList{"Acta de constitución.docx", "escritura.pdf", "foto.jpg"}));

    // Removing the parent AARCHIVOS also removes the folder, so refresh() returns false and hides
    // the view.
    ASSERT_TRUE(QDir(raiz.fichero("AARCHIVOS")).removeRecursively());
    EXPECT_FALSE(vista->refresh());
    EXPECT_FALSE(vista->isVisible());
}

TEST_F(VistaCarpeta, UnDobleClicAbreElFicheroConElEscritorio)
{
    ASSERT_TRUE(QDir().mkpath(carpeta));
    escribe("escritura.pdf", 10);
    ASSERT_TRUE(vista->navigate(carpeta));
    QTreeWidget *lista = vista->list();
    // Lets the layout run, so that visualItemRect returns a real rectangle for the first row.
    QCoreApplication::processEvents();  // laid out, as on the screen
    const QRect fila = lista->visualItemRect(lista->topLevelItem(0));
    ASSERT_TRUE(fila.isValid());
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, fila.center());  // the first click of the two
    QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, fila.center());
    EXPECT_EQ(guion.abiertos(), QStringList{QDir(carpeta).absoluteFilePath("escritura.pdf")});
}

}  // namespace
