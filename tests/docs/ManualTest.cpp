// The user manual as the build makes it: a PDF whose text holds every section's heading,
// in the order of the index, and whose pictures are the screenshots the build took of the
// windows themselves.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QString lee(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

const QString kFuentes = QStringLiteral(ASOC_DIR_FUENTES "/docs/manual/");

// The section files of the index, in order.
QStringList secciones()
{
    QStringList s;
    for (const QString &linea : lee(kFuentes + QStringLiteral("indice.txt")).split(QLatin1Char('\n'))) {
        const QString nombre = linea.trimmed();
        if (!nombre.isEmpty() && !nombre.startsWith(QLatin1Char('#')))
            s << nombre;
    }
    return s;
}

// The first-level heading each section file of the index starts with.
QStringList titulos()
{
    QStringList t;
    for (const QString &nombre : secciones()) {
        const QString primera = lee(kFuentes + nombre).section(QLatin1Char('\n'), 0, 0);
        EXPECT_TRUE(primera.startsWith(QStringLiteral("# "))) << nombre.toStdString() << " no empieza por su título";
        t << primera.mid(2).trimmed();
    }
    return t;
}

// Blanks and line breaks of the extracted text count as one blank, so that a heading
// wrapped over two lines is still found, and the typesetting's ligatures ("ﬁ") as their
// letters.
QString normaliza(const QString &s)
{
    return s.normalized(QString::NormalizationForm_KC).simplified();
}

TEST(Manual, ElPdfTieneCadaCapituloEnElOrdenDelIndice)
{
    const QStringList capitulos = titulos();
    ASSERT_GE(capitulos.size(), 10);
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral(ASOC_DIR_BINARIOS "/docs/manual/manual.pdf"),
             QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString texto = normaliza(QString::fromUtf8(p.readAllStandardOutput()));
    qsizetype desde = 0;
    for (const QString &c : capitulos) {
        const qsizetype en = texto.indexOf(normaliza(c), desde);
        ASSERT_GE(en, 0) << "falta el capítulo «" << c.toStdString() << "» (o no va en su orden)";
        desde = en + c.size();
    }
}

// The pictures a section shows: the names in its image links.
QStringList imagenes(const QString &seccion)
{
    static const QRegularExpression enlace(QStringLiteral(R"(!\[[^\]]*\]\(capturas/([^)]+)\))"));
    QStringList i;
    for (auto it = enlace.globalMatch(lee(kFuentes + seccion)); it.hasNext();)
        i << it.next().captured(1);
    return i;
}

TEST(Manual, EveryPictureItShowsWasTakenByTheBuildAndEveryOneTakenIsShown)
{
    const QStringList tomadas =
        lee(QStringLiteral(ASOC_DIR_BINARIOS "/docs/manual/capturas.txt")).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(tomadas.size(), 10) << "the build has taken no screenshots";
    QStringList mostradas;
    for (const QString &s : secciones())
        mostradas << imagenes(s);
    QStringList sinTomar, sinMostrar;
    for (const QString &m : mostradas) {
        if (!tomadas.contains(m))
            sinTomar << m;
    }
    for (const QString &t : tomadas) {
        if (!mostradas.contains(t))
            sinMostrar << t;
    }
    EXPECT_TRUE(sinTomar.isEmpty()) << "shown and never taken: " << sinTomar.join(u' ').toStdString();
    EXPECT_TRUE(sinMostrar.isEmpty()) << "taken and never shown: " << sinMostrar.join(u' ').toStdString();
    for (const QString &t : tomadas)
        EXPECT_TRUE(QFile::exists(QStringLiteral(ASOC_DIR_BINARIOS "/docs/manual/capturas/") + t)) << t.toStdString();
    EXPECT_TRUE(QDir(kFuentes + QStringLiteral("capturas")).entryList(QDir::Files).isEmpty())
        << "a picture kept with the sources would go stale: the build takes them";
}

TEST(Manual, EveryChapterThatPresentsWindowsShowsThem)
{
    // The chapters about the installation, the data folder and the server show no window.
    const QStringList sinVentanas = {QStringLiteral("00_portada.md"), QStringLiteral("01_instalacion.md"),
                                     QStringLiteral("02_carpeta_de_datos.md"),
                                     QStringLiteral("03_servidor_y_puestos.md")};
    for (const QString &s : secciones()) {
        if (!sinVentanas.contains(s)) {
            EXPECT_FALSE(imagenes(s).isEmpty()) << s.toStdString() << " shows no window";
        }
    }
}

}  // namespace
