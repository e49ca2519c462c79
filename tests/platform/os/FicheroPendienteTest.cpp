// A file written out of sight: while it is being written its folder shows nothing of it, so
// a program killed at that moment leaves nothing beside the user's file; once complete it
// takes the file's place whole.
#include "platform/os/PendingFile.h"
#include "support/BasesDePrueba.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QByteArray lee(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool escribe(const QString &ruta, const QByteArray &datos)
{
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(datos) == datos.size() && f.flush();
}

}  // namespace

TEST(FicheroPendiente, MientrasSeEscribeNoHayNadaJuntoAlFicheroYAlAcabarLoSustituyeEntero)
{
    prueba::CarpetaTemporal c;
    const QString destino = c.fichero(QStringLiteral("rejilla.xlsx"));
    ASSERT_TRUE(escribe(destino, "el de ayer"));
    {
        os::PendingFile p(destino);
        ASSERT_FALSE(p.path().isEmpty());
        ASSERT_TRUE(escribe(p.path(), QByteArray(100000, 'x')));
        EXPECT_EQ(QDir(c.ruta()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("rejilla.xlsx")})
            << "a kill now leaves only the user's file";
        EXPECT_EQ(lee(destino), QByteArray("el de ayer"));
        ASSERT_TRUE(p.commit());
    }
    EXPECT_EQ(lee(destino), QByteArray(100000, 'x'));
    EXPECT_EQ(QDir(c.ruta()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("rejilla.xlsx")});

    // Given up half way, and written new where nothing was.
    {
        os::PendingFile p(destino);
        ASSERT_TRUE(escribe(p.path(), "a medias"));
    }
    EXPECT_EQ(lee(destino), QByteArray(100000, 'x'));
    const QString nuevo = c.fichero(QStringLiteral("nuevo.html"));
    {
        os::PendingFile p(nuevo);
        ASSERT_TRUE(escribe(p.path(), "<html></html>"));
        EXPECT_FALSE(QFile::exists(nuevo));
        ASSERT_TRUE(p.commit());
    }
    EXPECT_EQ(lee(nuevo), QByteArray("<html></html>"));
    EXPECT_EQ(QDir(c.ruta()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("nuevo.html"), QStringLiteral("rejilla.xlsx")}));
}
