#include "core/RutinasFicheros.h"
#include "support/BasesDePrueba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

QString escribe(const prueba::CarpetaTemporal &c, const QString &nombre, const QByteArray &contenido)
{
    QFile f(c.fichero(nombre));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenido);
    return f.fileName();
}

// Points the temporary folder somewhere else for the life of the object.
class CarpetaTemporalDelSistema {
public:
    explicit CarpetaTemporalDelSistema(const QString &ruta) : antes_(qgetenv("TMPDIR")) { qputenv("TMPDIR", ruta.toLocal8Bit()); }
    ~CarpetaTemporalDelSistema() { antes_.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", antes_); }

private:
    QByteArray antes_;
};

}  // namespace

TEST(RutinasFicheros, TiposDeFicheroDeDevoluciones)
{
    prueba::CarpetaTemporal c;
    const QString csb19 = escribe(c, QStringLiteral("d.txt"), "2119B12345678000\r\n5619...\r\n");
    const QString otro = escribe(c, QStringLiteral("o.txt"), "0119B12345678000\r\n2119\r\n");
    const QString sepa = escribe(c, QStringLiteral("s.xml"),
                                 "<a><OrgnlEndToEndId>R1</OrgnlEndToEndId></a>");
    const QString minusculas = escribe(c, QStringLiteral("m.xml"), "<a><orgnlendtoendid>R1</orgnlendtoendid></a>");
    // The mark across the boundary of the blocks the file is read in.
    QByteArray grande(65536 - 5, ' ');
    grande += "<OrgnlEndToEndId>R1</OrgnlEndToEndId>";
    const QString partido = escribe(c, QStringLiteral("p.xml"), grande);
    const QString vacio = escribe(c, QStringLiteral("v.txt"), "");

    EXPECT_TRUE(EsDevolucionCsb19(csb19));
    EXPECT_FALSE(EsDevolucionCsb19(otro));
    EXPECT_FALSE(EsDevolucionCsb19(vacio));
    EXPECT_FALSE(EsDevolucionSepa(csb19));
    EXPECT_TRUE(EsDevolucionSepa(sepa));
    EXPECT_FALSE(EsDevolucionSepa(minusculas));
    EXPECT_TRUE(EsDevolucionSepa(partido));
    EXPECT_FALSE(EsDevolucionSepa(vacio));
    EXPECT_THROW(EsDevolucionSepa(c.fichero(QStringLiteral("no-existe.xml"))), std::runtime_error);
    EXPECT_THROW(EsDevolucionCsb19(c.fichero(QStringLiteral("no-existe.txt"))), std::runtime_error);
}

TEST(RutinasFicheros, FicheroTemporalSoloCambiaSuNombre)
{
    prueba::CarpetaTemporal c;
    const QString carpeta = c.ruta() + QStringLiteral("/tmp.datos");
    ASSERT_TRUE(QDir().mkpath(carpeta));
    CarpetaTemporalDelSistema tmp(carpeta);

    EXPECT_EQ(DameCarpetaTemporal(), carpeta + QLatin1Char('/'));
    const QString a = DameFicheroTemporal(QStringLiteral("doc"));
    const QString b = DameFicheroTemporal(QStringLiteral("doc"));
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    // "tmp" in the folder stays; the file's own ".tmp" becomes the extension.
    EXPECT_EQ(QFileInfo(a).path(), carpeta);
    EXPECT_TRUE(QFileInfo(a).fileName().startsWith(QLatin1String("doc")));
    EXPECT_TRUE(a.endsWith(QLatin1String(".doc")));
    // The empty placeholder stays; the returned name is free for the caller.
    QString marcador = a;
    marcador.chop(3);
    marcador += QLatin1String("tmp");
    EXPECT_TRUE(QFileInfo::exists(marcador));
    EXPECT_EQ(QFileInfo(marcador).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(a));

    const QString x = DameFicheroTemporal(QStringLiteral("xlsx"));
    EXPECT_TRUE(QFileInfo(x).fileName().startsWith(QLatin1String("xls")));
    EXPECT_TRUE(x.endsWith(QLatin1String(".xlsx")));
}

TEST(RutinasFicheros, SinCarpetaTemporalNoHayNombre)
{
    CarpetaTemporalDelSistema tmp(QStringLiteral("/no/existe/esta/carpeta"));
    EXPECT_EQ(DameCarpetaTemporal(), QString());
    EXPECT_EQ(DameFicheroTemporal(QStringLiteral("doc")), QString());
}

TEST(RutinasFicheros, NombreDelOrdenador)
{
    const QString n = DameNombreOrdenador();
    EXPECT_FALSE(n.isEmpty());
    EXPECT_LE(n.size(), 80);
}
