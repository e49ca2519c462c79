// The attachment folders: their names, their paths under the share root, and copying a file
// in without overwriting one already there.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/Ajustes.h"
#include "core/CarpetasAdjuntos.h"
#include "support/BasesDePrueba.h"

#include <gtest/gtest.h>

namespace {

// One parameter case: a code and the folder name it must give.
struct CasoNombre {
    qint64 codigo;
    const char *nombre;
};

class NombreDeCarpeta : public ::testing::TestWithParam<CasoNombre> {};

TEST_P(NombreDeCarpeta, ElCodigoDaSuNombreDeCarpeta)
{
    EXPECT_EQ(NombreCarpetaAdjuntos(GetParam().codigo), QString::fromLatin1(GetParam().nombre));
}

// The cases trace the naming: 7 pads to "0007", 1234 stays as it is, 12345 gains one leading zero
// to make six digits, and seven-digit codes come back unchanged.
INSTANTIATE_TEST_SUITE_P(Codigos, NombreDeCarpeta,
                         ::testing::Values(CasoNombre{7, "0007"}, CasoNombre{1234, "1234"}, CasoNombre{12345, "012345"},
                                           CasoNombre{123456, "123456"}, CasoNombre{1234567, "1234567"},
                                           CasoNombre{1234568, "1234568"}),
                         [](const ::testing::TestParamInfo<CasoNombre> &i) {
                             // Googletest test names must be plain alphanumeric and unique, so
                             // each case is named from its code, and no two cases may share a
                             // code.
                             return "Codigo" + std::to_string(i.param.codigo);
                         });

class CarpetasAdjuntos : public ::testing::Test {
protected:
    // The tested functions read the global RutaCompartida, so the fixture saves it and points it
    // at the temporary root. The destructor puts the old value back for later tests. The root
    // exists by the time the body runs, because members are built before it.
    CarpetasAdjuntos() : antes_(RutaCompartida) { RutaCompartida = raiz.ruta(); }
    ~CarpetasAdjuntos() override { RutaCompartida = antes_; }

    QString escribe(const QString &ruta, const QByteArray &contenido)
    {
        QFile f(ruta);
        // EXPECT rather than ASSERT, since ASSERT only works in functions returning void; a failed
        // open is still recorded and the path returned.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
        return ruta;
    }
    static QByteArray lee(const QString &ruta)
    {
        QFile f(ruta);
        // A file that cannot be opened reads as empty, so it never matches any expected content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    prueba::CarpetaTemporal raiz;
    prueba::CarpetaTemporal origen;

private:
    QString antes_;
};

TEST_F(CarpetasAdjuntos, LasCarpetasCuelganDeLaRaizCompartida)
{
    const QString r = raiz.ruta() + QStringLiteral("/AARCHIVOS/");
    EXPECT_EQ(CarpetaAsociacion(7), r + "ASOCIACION/0007/");
    EXPECT_EQ(CarpetaSocio(12345), r + "012345/");
    EXPECT_EQ(FotoSocio(7), r + "FOTOS/0007/fotosocio.jpg");
    EXPECT_EQ(CarpetaTarea(7, 1234567), r + "GESTIONES/0007-1234567/");
    // A root ending in its separator must give the same paths, with no doubled "/".
    RutaCompartida = raiz.ruta() + QLatin1Char('/');  // a root given with its separator
    EXPECT_EQ(CarpetaSocio(7), r + "0007/");
}

TEST_F(CarpetasAdjuntos, CreaLaCadenaDeCarpetas)
{
    const QString c = CarpetaFotoSocio(7);
    EXPECT_TRUE(CreaCarpetas(c));
    EXPECT_TRUE(QFileInfo(c).isDir());
    EXPECT_TRUE(CreaCarpetas(c));  // already there
    escribe(raiz.fichero("fichero"), "x");
    // An ordinary file standing in the chain makes the creation fail instead of being replaced.
    EXPECT_FALSE(CreaCarpetas(raiz.fichero("fichero/debajo")));
}

// The server's share not mounted: "servidor:/srv/asocia" reaches its files under the
// network folder, which holds nothing for it on this workstation.
TEST_F(CarpetasAdjuntos, UnaCompartidaSinMontarSeAvisaYNoSeCreaNadaEnElPuesto)
{
    // The network folder is taken from this variable; here it is the temporary root, and it is
    // unset at the end of the test.
    qputenv("ZORBELINK_RED", raiz.ruta().toUtf8());
    RutaCompartida = DerivaRutaCompartida(QStringLiteral("servidor/3051:/srv/asocia"));
    const QString socio = CarpetaSocio(7);
    // The host and the remote path come back upper-cased under the network folder.
    EXPECT_TRUE(socio.startsWith(raiz.ruta() + QStringLiteral("/SERVIDOR/SRV/ASOCIA/AARCHIVOS/"))) << socio.toStdString();
    EXPECT_FALSE(CreaCarpetas(socio));
    // The throwing variant must raise, and its message must name the expected mount point; a call
    // that does not throw is itself a failure.
    try {
        CreaCarpetasOFalla(socio);
        ADD_FAILURE() << "a missing share must be told";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            QStringLiteral("No se encuentra la carpeta compartida del servidor %1/SERVIDOR/SRV/ASOCIA").arg(raiz.ruta())))
            << e.what();
    }
    // Nothing may be created in the network folder while the share is absent.
    EXPECT_FALSE(QFileInfo::exists(raiz.ruta() + QStringLiteral("/SERVIDOR")));
    // Mounted, the same folders are made.
    QDir().mkpath(raiz.ruta() + QStringLiteral("/SERVIDOR/SRV/ASOCIA"));
    EXPECT_TRUE(CreaCarpetas(socio));
    qunsetenv("ZORBELINK_RED");
}

TEST_F(CarpetasAdjuntos, UnaCopiaNoSobrescribeElFicheroQueYaEsta)
{
    const QString carpeta = CarpetaAsociacion(7);
    ASSERT_TRUE(CreaCarpetas(carpeta));
    const QString acta = escribe(origen.fichero("acta.pdf"), "nueva");
    escribe(carpeta + "acta.pdf", "antigua");
    EXPECT_EQ(CopiaEnCarpeta(acta, carpeta), ResultadoCopia::YaExiste);
    // The existing file keeps its old content.
    EXPECT_EQ(lee(carpeta + "acta.pdf"), "antigua");

    const QString otro = escribe(origen.fichero("presupuesto.pdf"), "cifras");
    // chopped(1) drops the trailing "/", so the copy must add the separator itself.
    EXPECT_EQ(CopiaEnCarpeta(otro, carpeta.chopped(1)), ResultadoCopia::Copiado);  // a folder without its "/"
    EXPECT_EQ(lee(carpeta + "presupuesto.pdf"), "cifras");
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files), (QStringList{"acta.pdf", "presupuesto.pdf"}));
}

TEST_F(CarpetasAdjuntos, UnaCopiaFallidaNoDejaNada)
{
    const QString carpeta = CarpetaSocio(7);
    ASSERT_TRUE(CreaCarpetas(carpeta));
    EXPECT_EQ(CopiaEnCarpeta(origen.fichero("no-existe.pdf"), carpeta), ResultadoCopia::Fallido);
    EXPECT_EQ(CopiaEnCarpeta(escribe(origen.fichero("a.pdf"), "a"), raiz.fichero("sin/carpeta")), ResultadoCopia::Fallido);
    // Hidden files are counted too, so a leftover hidden partial copy would also show up here.
    EXPECT_TRUE(QDir(carpeta).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // Windows-style backslash separators are stripped as well.
    EXPECT_EQ(NombreSinCarpeta(QStringLiteral("C:\\Documentos\\acta.pdf")), "acta.pdf");
}

}  // namespace
