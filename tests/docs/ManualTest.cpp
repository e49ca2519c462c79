// The user manual as the build makes it: a PDF whose text holds every section's heading,
// in the order of the index.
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

// The first-level heading each section file of the index starts with.
QStringList titulos()
{
    const QString carpeta = QStringLiteral(ASOC_DIR_FUENTES "/docs/manual/");
    QStringList t;
    for (const QString &linea : lee(carpeta + QStringLiteral("indice.txt")).split(QLatin1Char('\n'))) {
        const QString nombre = linea.trimmed();
        if (nombre.isEmpty() || nombre.startsWith(QLatin1Char('#')))
            continue;
        const QString primera = lee(carpeta + nombre).section(QLatin1Char('\n'), 0, 0);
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

}  // namespace
