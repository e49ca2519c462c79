// The zip reader of .docx packages against what a hostile or broken file declares.
#include "platform/word/Package.h"
#include "support/DocxPrueba.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace prueba;

namespace {

// Rewrites the uncompressed size of `parte` in its local header and in the central directory,
// as a damaged or malicious file would declare it.
QByteArray conTamanoDeclarado(QByteArray zip, const QByteArray &parte, quint32 tamano)
{
    // The part must be named once in a local header and once in the central directory, so any
    // other count fails, printing the part.
    int cambios = 0;
    // Where the stored name equals parte, overwrites that record's 32-bit little-endian
    // uncompressed size.
    auto parchea = [&](const char *firma, int campoTamano, int campoNombre, int inicioNombre) {
        for (qsizetype i = zip.indexOf(firma); i >= 0; i = zip.indexOf(firma, i + 4)) {
            const auto largo = qFromLittleEndian<quint16>(zip.constData() + i + campoNombre);
            if (zip.mid(i + inicioNombre, largo) != parte)
                continue;
            qToLittleEndian<quint32>(tamano, zip.data() + i + campoTamano);
            ++cambios;
        }
    };
    // ZIP layout offsets: a local file header keeps the size at 22, the name length at 26 and the
    // name at 30; a central directory entry keeps them at 24, 28 and 46.
    parchea("PK\x03\x04", 22, 26, 30);
    parchea("PK\x01\x02", 24, 28, 46);
    EXPECT_EQ(cambios, 2) << parte.constData();
    return zip;
}

// Peak resident set size from getrusage, in kilobytes on Linux; a peak never falls, so a
// difference shows only new growth.
long picoKiB()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

QString errorAlLeer(const QByteArray &zip)
{
    // Only WordError is caught; if nothing is thrown, the empty string returned matches no
    // expected message.
    try {
        word::Package::fromBytes(zip);
    } catch (const word::WordError &e) {
        return e.texto();
    }
    return QString();
}

}  // namespace

TEST(PaqueteWord, UnaParteQueDeclaraCuatroGigasSeRechazaSinReservarlos)
{
    const QByteArray zip = conTamanoDeclarado(docx(parrafo(QStringLiteral("Hola"))), "word/document.xml", 4160749865u);
    ASSERT_LT(zip.size(), 4096);
    const long antes = picoKiB();
    EXPECT_EQ(errorAlLeer(zip), QStringLiteral("El documento está dañado: la parte word/document.xml es demasiado grande"));
    // Peak growth must stay below 64 * 1024 units, 64 MiB on Linux, so the size has to be refused
    // before a buffer of it is reserved.
    EXPECT_LT(picoKiB() - antes, 64 * 1024);
}

TEST(PaqueteWord, UnaParteDeMasDeSesentaYCuatroMegasOUnPaqueteDeMasDeDoscientosCincuentaYSeisSeRechazan)
{
    constexpr qsizetype kMB = 1024 * 1024;
    const QString cuerpo = parrafo(QStringLiteral("Hola"));
    // kMB is 1024 * 1024, so this part is one byte over 64 MiB.
    const QByteArray pasado = docx(cuerpo, {{QStringLiteral("word/media/relleno.bin"), QByteArray(64 * kMB + 1, '\0')}});
    const char *const cinco[] = {"word/media/p1.bin", "word/media/p2.bin", "word/media/p3.bin", "word/media/p4.bin", "word/media/p5.bin"};
    std::map<QString, QByteArray> pequenas;
    for (const char *p : cinco)
        pequenas[QLatin1String(p)] = "<x/>";
    QByteArray cincoQueExageran = docx(cuerpo, pequenas);
    for (const char *p : cinco)
        cincoQueExageran = conTamanoDeclarado(cincoQueExageran, p, 60 * kMB);
    struct Caso {
        const char *nombre;
        QByteArray zip;
        const char *parte;
    } casos[] = {
        {"una parte de 64 MB y un byte", pasado, "word/media/relleno.bin"},
        // The bytes inflated are counted, whatever the part declares.
        {"la misma, declarando mil bytes", conTamanoDeclarado(pasado, "word/media/relleno.bin", 1000), "word/media/relleno.bin"},
        {"cinco partes pequeñas, declarando 60 MB cada una", cincoQueExageran, "word/media/p5.bin"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(errorAlLeer(c.zip),
                  QStringLiteral("El documento está dañado: la parte %1 es demasiado grande").arg(QLatin1String(c.parte)));
    }
}
