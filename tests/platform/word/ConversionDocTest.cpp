// .doc to .docx through LibreOffice, and the error when it is missing.
#include "platform/word/DocConversion.h"
#include "platform/word/Document.h"
#include "support/BasesDePrueba.h"
#include "support/DocxPrueba.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace prueba;

// PATH points at an empty temporary folder, so no LibreOffice executable can be found. There are
// only EXPECTs before the restore at the end, so a failed check does not skip that restore.
TEST(ConversionDoc, SinLibreOfficeUnErrorClaro)
{
    CarpetaTemporal dir;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", dir.ruta().toLocal8Bit());
    EXPECT_FALSE(word::docConversionAvailable());
    try {
        word::convertDocToDocx(dir.fichero(QStringLiteral("a.doc")), dir.fichero(QStringLiteral("a.docx")));
        // Reached only when convertDocToDocx returns without throwing.
        ADD_FAILURE() << "sin excepción";
    } catch (const word::WordError &e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("LibreOffice no está instalado"))) << e.what();
    }
    qputenv("PATH", path);
}

// Runs only where conversion is available. Otherwise the test is skipped, not failed.
TEST(ConversionDoc, UnDocAntiguoPasaADocx)
{
    if (!word::docConversionAvailable())
        GTEST_SKIP() << "LibreOffice no está instalado";
    CarpetaTemporal dir;
    const QString origen = dir.fichero(QStringLiteral("origen.docx"));
    escribeDocx(origen, parrafo(QStringLiteral("Estimado #NOMBRE#:")));
    // A real compound-file .doc, written by LibreOffice itself.
    QString salida;
    // Builds a real .doc by having soffice convert a generated .docx. The UserInstallation option
    // gives this run its own profile inside the temporary folder. The process output is printed if
    // the exit code is not 0.
    ASSERT_EQ(ejecuta(QStringLiteral("soffice"),
                      {QStringLiteral("-env:UserInstallation=file://") + dir.fichero(QStringLiteral("perfil")), QStringLiteral("--headless"),
                       QStringLiteral("--convert-to"), QStringLiteral("doc:MS Word 97"), QStringLiteral("--outdir"), dir.ruta(), origen},
                      &salida), 0) << salida.toStdString();
    const QString doc = dir.fichero(QStringLiteral("origen.doc"));
    // soffice names its output after the source (origen.doc) inside --outdir. The converted .docx
    // is expected to give kind 2.
    ASSERT_EQ(word::fileKind(doc), 1) << salida.toStdString();
    const QString destino = dir.fichero(QStringLiteral("convertido.docx"));
    word::convertDocToDocx(doc, destino);
    EXPECT_EQ(word::fileKind(destino), 2);
    word::Document d = word::Document::open(destino);
    QString texto;
    // Joins the text of every body paragraph. The single paragraph must survive both conversions
    // unchanged.
    for (pugi::xml_node p : word::Document::paragraphs(d.body()))
        texto += word::ParagraphText(p).text();
    EXPECT_EQ(texto, QStringLiteral("Estimado #NOMBRE#:"));
}

// Whether the word processor still has a document open, told by the lock file it keeps
// beside it: LibreOffice's and Word's, for that document and no other.
TEST(DocumentoAbierto, ElProcesadorLoTieneAbiertoMientrasEstaSuCerrojo)
{
    struct Caso {
        const char *cerrojo;   // the file beside carta.docx, or none
        bool abierto;
    };
    // The cases show that only the exact lock names count: ".~lock.carta.docx#", and "~$" followed
    // by the name minus its first two characters ("carta.docx" becomes "~$rta.docx"). Another
    // document's lock, or one without the trailing '#', does not count.
    for (const Caso &c : {Caso{nullptr, false}, Caso{".~lock.carta.docx#", true}, Caso{"~$rta.docx", true},
                          Caso{".~lock.otra.docx#", false}, Caso{".~lock.carta.docx", false}}) {
        // A fresh folder for each case, so a lock file from one case never sits beside the
        // document in the next.
        CarpetaTemporal dir;
        const QString documento = dir.fichero(QStringLiteral("carta.docx"));
        escribeDocx(documento, parrafo(QStringLiteral("Texto")));
        if (c.cerrojo) {
            QFile f(dir.fichero(QString::fromUtf8(c.cerrojo)));
            // Opening for writing creates an empty file; only the name has to exist.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(word::heldByWordProcessor(documento), c.abierto) << (c.cerrojo ? c.cerrojo : "sin cerrojo");
    }
}
