/*
 * Checks how the settings code handles the database location. It derives a shared path and a retry
 * location from a location string, and maps a shared network path to a local folder. It also
 * finds, creates, copies or keeps the location file when settings are computed. The parameterised
 * cases are pure string checks. The fixture cases point the drive-root environment variable at a
 * temporary folder and create the data folder under it, so CalculaAjustes reads and writes only
 * there. The globals UbicacionBD, RutaDatos and RutaCompartida are read after each call to see its
 * result.
 */
#include "core/Ajustes.h"
#include "support/BasesDePrueba.h"
#include "support/LimiteFichero.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// One location string with its two expected results; nombre also becomes the generated test name
// and the printed form on failure.
struct CasoUbicacion {
    const char *nombre;
    const char *ubicacion;
    const char *compartida;
    const char *alterna;
};
// Failures name the case, not its bytes.
void PrintTo(const CasoUbicacion &c, std::ostream *os) { *os << c.nombre; }

class UbicacionTest : public ::testing::TestWithParam<CasoUbicacion> {};

// Server locations give an upper-cased share with the drive letter dropped, e.g.
// "servidor:d:\\datos\\asocia" becomes \\\\SERVIDOR\\DATOS\\ASOCIA, and their retry is the input
// unchanged. Local ones keep their case, and their retry adds or strips a LOCALHOST prefix in any
// case, with or without a port.
TEST_P(UbicacionTest, RutaCompartidaYReintento)
{
    const CasoUbicacion &c = GetParam();
    EXPECT_EQ(DerivaRutaCompartida(QString::fromUtf8(c.ubicacion)).toStdString(), c.compartida);
    EXPECT_EQ(AlternaUbicacion(QString::fromUtf8(c.ubicacion)).toStdString(), c.alterna);
}

INSTANTIATE_TEST_SUITE_P(Ubicaciones, UbicacionTest, ::testing::Values(
    CasoUbicacion{"UnidadLocal", "C:\\ASOCIA", "C:\\ASOCIA", "LOCALHOST:C:\\ASOCIA"},
    CasoUbicacion{"LocalhostConUnidad", "LOCALHOST:C:\\ASOCIA", "C:\\ASOCIA", "C:\\ASOCIA"},
    CasoUbicacion{"ServidorConUnidadYCarpeta", "servidor:d:\\datos\\asocia", "\\\\SERVIDOR\\DATOS\\ASOCIA", "servidor:d:\\datos\\asocia"},
    CasoUbicacion{"ServidorConUnidadC", "servidor:C:\\Asocia", "\\\\SERVIDOR\\ASOCIA", "servidor:C:\\Asocia"},
    CasoUbicacion{"RutaDeRed", "\\\\servidor\\d:\\asocia", "\\\\SERVIDOR\\ASOCIA", "\\\\servidor\\d:\\asocia"},
    CasoUbicacion{"RutaLocal", "/srv/asocia", "/srv/asocia", "LOCALHOST:/srv/asocia"},
    CasoUbicacion{"LocalhostConRutaLocal", "LOCALHOST:/srv/asocia", "/srv/asocia", "/srv/asocia"},
    CasoUbicacion{"ServidorConRuta", "servidor:/srv/asocia", "\\\\SERVIDOR\\SRV\\ASOCIA", "servidor:/srv/asocia"},
    CasoUbicacion{"ServidorConCarpetaEnLaRaiz", "servidor:/asocia", "\\\\SERVIDOR\\ASOCIA", "servidor:/asocia"},
    CasoUbicacion{"LocalhostConPuerto", "LOCALHOST/46300:/srv/asocia", "/srv/asocia", "/srv/asocia"},
    CasoUbicacion{"LocalhostEnMinusculasConPuerto", "localhost/46300:/srv/asocia", "/srv/asocia", "/srv/asocia"},
    CasoUbicacion{"LocalhostEnMinusculas", "localhost:/srv/Asocia", "/srv/Asocia", "/srv/Asocia"},
    CasoUbicacion{"BucleLocalIPv4", "127.0.0.1/3051:/srv/asocia", "/srv/asocia", "127.0.0.1/3051:/srv/asocia"},
    CasoUbicacion{"ServidorConPuerto", "servidor/3051:/srv/asocia", "\\\\SERVIDOR\\SRV\\ASOCIA", "servidor/3051:/srv/asocia"},
    CasoUbicacion{"ServidorPorIPv4", "192.168.1.10:/srv/asocia", "\\\\192.168.1.10\\SRV\\ASOCIA", "192.168.1.10:/srv/asocia"},
    CasoUbicacion{"ServidorPorIPv4ConPuertoYUnidad", "192.168.1.10/3050:d:\\datos\\asocia", "\\\\192.168.1.10\\DATOS\\ASOCIA", "192.168.1.10/3050:d:\\datos\\asocia"}),
    [](const ::testing::TestParamInfo<CasoUbicacion> &i) { return std::string(i.param.nombre); });

// When set, the network-folder variable is the root under which a \\\\HOST\\PATH share appears
// with backslashes turned into slashes. Unset, the expected root is /mnt. A path that is not a
// share comes back as given.
TEST(RutaAccesible, CompartidaBajoLaCarpetaDeRed)
{
    qputenv("ZORBELINK_RED", "/media/red");
    EXPECT_EQ(RutaAccesible(QStringLiteral("\\\\SERVIDOR\\DATOS\\ASOCIA")).toStdString(), "/media/red/SERVIDOR/DATOS/ASOCIA");
    qunsetenv("ZORBELINK_RED");
    EXPECT_EQ(RutaAccesible(QStringLiteral("\\\\SERVIDOR\\ASOCIA")).toStdString(), "/mnt/SERVIDOR/ASOCIA");
    EXPECT_EQ(RutaAccesible(QStringLiteral("/srv/asocia")).toStdString(), "/srv/asocia");
}

// A drive root with a data folder; each case places location files and checks the result.
class FicheroUbicacionTest : public ::testing::Test {
protected:
    // The drive root comes from the environment, so the root location file is looked for in the
    // temporary folder. The data folder is made here because its absence makes CalculaAjustes
    // throw, as the last test shows.
    void SetUp() override
    {
        qputenv("ZORBELINK_UNIDAD", raiz.ruta().toUtf8());
        QDir().mkpath(datos());
    }
    // Unset after each test so the removed temporary folder is not taken as the drive root by
    // later tests.
    void TearDown() override { qunsetenv("ZORBELINK_UNIDAD"); }
    QString datos() const { return raiz.ruta() + QStringLiteral("/zorbelink/zorbelink"); }
    static void escribe(const QString &f, const QByteArray &texto)
    {
        QFile q(f);
        ASSERT_TRUE(q.open(QIODevice::WriteOnly));
        q.write(texto);
    }
    // An absent or unreadable file reads as an empty array, so the comparison fails instead of the
    // test aborting.
    static QByteArray lee(const QString &f)
    {
        QFile q(f);
        return q.open(QIODevice::ReadOnly) ? q.readAll() : QByteArray();
    }
    prueba::CarpetaTemporal raiz;
};

// With no location file anywhere, the location becomes LOCALHOST: plus the executable's folder. It
// is written to the data folder as tarvelA.sys with no line end, and the shared path is that
// folder without the prefix.
TEST_F(FicheroUbicacionTest, SinFicheroSeCreaConLaCarpetaDelEjecutable)
{
    CalculaAjustes(QStringLiteral("/opt/asociaciones/bin/asociaciones"));
    EXPECT_EQ(UbicacionBD.toStdString(), "LOCALHOST:/opt/asociaciones/bin");
    EXPECT_EQ(lee(datos() + "/tarvelA.sys"), QByteArray("LOCALHOST:/opt/asociaciones/bin"));
    EXPECT_EQ(RutaDatos.toStdString(), datos().toStdString());
    EXPECT_EQ(RutaCompartida.toStdString(), "/opt/asociaciones/bin");
}

// The root file's name differs only in case, and its text has a CR LF and more after it: only the
// first line is taken. A copy appears in the data folder as tarvelA.sys.
TEST_F(FicheroUbicacionTest, ElDeLaRaizSeCopiaCuandoFaltaElDeDatos)
{
    escribe(raiz.fichero("TARVELA.SYS"), "servidor:d:\\datos\\asocia\r\nresto");
    CalculaAjustes(QStringLiteral("/x/prog"));
    EXPECT_EQ(UbicacionBD.toStdString(), "servidor:d:\\datos\\asocia");
    EXPECT_TRUE(QFile::exists(datos() + "/tarvelA.sys"));
    EXPECT_EQ(RutaCompartida.toStdString(), "\\\\SERVIDOR\\DATOS\\ASOCIA");
}

// The data folder's file wins over the root's even when its capitals differ. Its content, trailing
// newline included, is left exactly as it was.
TEST_F(FicheroUbicacionTest, SiExistenAmbosSeConservaElDeDatos)
{
    escribe(raiz.fichero("tarvelA.sys"), "raiz:/a");
    escribe(datos() + "/Tarvela.Sys", "/srv/asocia\n");
    CalculaAjustes(QStringLiteral("/x/prog"));
    EXPECT_EQ(UbicacionBD.toStdString(), "/srv/asocia");
    EXPECT_EQ(lee(datos() + "/Tarvela.Sys"), QByteArray("/srv/asocia\n"));
}

// While disco is in scope the write throws. Afterwards the old content is intact and the folder
// holds only the original file, with no leftover. Once the limit is gone, the same write succeeds.
TEST_F(FicheroUbicacionTest, UnaEscrituraFallidaConservaLaUbicacionAnterior)
{
    const QString f = datos() + "/tarvelA.sys";
    escribe(f, "/srv/asocia");
    {
        prueba::LimiteFichero disco(4);
        EXPECT_THROW(EscribeUbicacion(f, QStringLiteral("LOCALHOST:/srv/asocia")), std::runtime_error);
    }
    EXPECT_EQ(lee(f), QByteArray("/srv/asocia"));
    EXPECT_EQ(QDir(datos()).entryList(QDir::Files), QStringList{QStringLiteral("tarvelA.sys")});
    EscribeUbicacion(f, QStringLiteral("LOCALHOST:/srv/asocia"));
    EXPECT_EQ(lee(f), QByteArray("LOCALHOST:/srv/asocia"));
}

// Without the data folder the computation throws rather than creating it.
TEST_F(FicheroUbicacionTest, SinCarpetaDeDatosEsUnError)
{
    QDir(datos()).removeRecursively();
    EXPECT_THROW(CalculaAjustes(QStringLiteral("/x/prog")), std::runtime_error);
}

}  // namespace
