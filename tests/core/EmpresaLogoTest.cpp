// The firm's logo is brought to 220 pixels wide, proportions kept, as a JPEG in the data folder.
#include "support/BasesDePrueba.h"

#include "core/Ajustes.h"
#include "core/frmEmpresa.h"

#include <QImage>
#include <QFile>
#include <QImageReader>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(AjustaLogo, AnchoDe220ConSusProporciones)
{
    prueba::CarpetaTemporal carpeta;
    // Kept so that the data folder can be put back after the cases.
    const QString anterior = RutaDatos;
    RutaDatos = carpeta.ruta();
    struct Caso { int ancho, alto; const char *formato; int altoEsperado; };
    // 440x300 gives 300*220/440 = 150. 100x33 gives 72.6, which is stored as 72. A square picture
    // stays square at 220.
    const Caso casos[] = {{440, 300, "PNG", 150}, {100, 33, "BMP", 72}, {1000, 1000, "JPEG", 220}};
    for (const Caso &c : casos) {
        QImage original(c.ancho, c.alto, QImage::Format_RGB32);
        original.fill(Qt::darkBlue);
        const QString f = carpeta.fichero(QStringLiteral("origen.%1").arg(QString::fromLatin1(c.formato).toLower()));
        ASSERT_TRUE(original.save(f, c.formato));
        const QString logo = AjustaLogo(f);
        EXPECT_EQ(logo, RutaEnDatos({QStringLiteral("logo.jpg")}));
        QImageReader lector(logo);
        // Whatever the source format, logo.jpg is read back as JPEG.
        EXPECT_EQ(lector.format(), QByteArray("jpeg"));
        EXPECT_EQ(lector.size(), QSize(220, c.altoEsperado)) << c.ancho << "x" << c.alto;
        // A BMP copy named logo.bmp is written beside it at the same size.
        EXPECT_EQ(QImage(RutaEnDatos({QStringLiteral("logo.bmp")})).size(), QSize(220, c.altoEsperado));
    }
    // Not a picture: the logo step fails and says so.
    const QString texto = carpeta.fichero(QStringLiteral("no.jpg"));
    QFile t(texto);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("no soy una imagen");
    t.close();
    // A text file with a .jpg name makes AjustaLogo throw std::runtime_error.
    EXPECT_THROW(AjustaLogo(texto), std::runtime_error);
    RutaDatos = anterior;
}
