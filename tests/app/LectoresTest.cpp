// Dates and amounts a clerk types are read in one place: the date and amount edits of
// platform/ui and the routines of core built on them. A window or dialog that reads such
// a text by itself would read it by a rule of its own (another two-digit year, another
// thousands point, a failure taken for 0 or for today), so the sources are searched for
// every way of doing so.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The folders of the program's windows, dialogs and their rules (platform/ui is where the
// readers live; platform/db and platform/report read values of the database and of files).
const char *const kCarpetas[] = {"core", "members", "receipts", "accounting", "correspondence", "app"};

// What reading a date or an amount from text looks like.
const char *const kLecturas[] = {
    R"(\bparse(Number|Date|Amount)\s*\()",                   // the edits' own parsers, called around them
    R"(\bQ(Date|DateTime)::fromString\s*\()",                // Qt's date readers
    R"(\bQLocale\b[^;]*\.to(Double|Float)\s*\()",            // a locale's number reader
    R"((\.|->)(text|currentText|displayText)\(\)[^;]*\.to(Double|Float)\s*\()",  // an edit's text as a number
    R"(\btoDouble\s*\(\s*&)",                                // QString::toDouble(&ok)
    R"(\b(TextoAFecha|EsFecha)\s*\()",                       // core's date routines, which call the edits' reader
};

// The files that may, and why.
struct Permitido {
    const char *fichero;
    const char *motivo;
};
const Permitido kPermitidos[] = {
    {"core/RutinasTexto.cpp", "defines TextoAFecha and EsFecha on the date edits' own reader"},
    {"core/RutinasTexto.h", "declares them"},
};

QStringList Lectores()
{
    QStringList hallados;
    const QDir raiz(QStringLiteral(ASOC_DIR_FUENTES));
    QList<QRegularExpression> patrones;
    for (const char *p : kLecturas)
        patrones << QRegularExpression(QString::fromLatin1(p));
    for (const char *carpeta : kCarpetas) {
        QDirIterator it(raiz.filePath(QLatin1String(carpeta)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString ruta = it.next();
            const QString relativa = raiz.relativeFilePath(ruta);
            bool permitido = false;
            for (const Permitido &p : kPermitidos)
                permitido = permitido || relativa == QLatin1String(p.fichero);
            if (permitido)
                continue;
            QFile f(ruta);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QStringList lineas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            for (int i = 0; i < lineas.size(); ++i) {
                const QString linea = lineas[i].trimmed();
                if (linea.startsWith(QLatin1String("//")))
                    continue;
                for (const QRegularExpression &p : patrones)
                    if (p.match(linea).hasMatch())
                        hallados << QStringLiteral("%1:%2: %3").arg(relativa).arg(i + 1).arg(linea);
            }
        }
    }
    return hallados;
}

TEST(LectoresTest, NoWindowReadsADateOrAnAmountFromTextByItself)
{
    const QStringList hallados = Lectores();
    EXPECT_TRUE(hallados.isEmpty()) << "read through ui::DateEdit, ui::AmountEdit or the bound edits instead:\n"
                                    << hallados.join(QLatin1Char('\n')).toStdString();
}

TEST(LectoresTest, TheSearchFindsAReaderWhereThereIsOne)
{
    // The patterns against lines a window might hold: a search that finds nothing proves nothing.
    const char *const lineas[] = {
        "const double v = ui::parseNumber(ed->text(), &ok);",
        "const QDate d = QDate::fromString(edFecha->text(), \"dd/MM/yyyy\");",
        "double importe = edImporte->text().toDouble();",
        "importe = t.toDouble(&ok);",
        "if (!EsFecha(t))",
        "QLocale(QLocale::Spanish).toDouble(edImporte->text())",
    };
    for (const char *l : lineas) {
        bool hallada = false;
        for (const char *p : kLecturas)
            hallada = hallada || QRegularExpression(QString::fromLatin1(p)).match(QLatin1String(l)).hasMatch();
        EXPECT_TRUE(hallada) << l;
    }
    for (const Permitido &p : kPermitidos)
        EXPECT_TRUE(QFile::exists(QDir(QStringLiteral(ASOC_DIR_FUENTES)).filePath(QLatin1String(p.fichero))))
            << p.fichero << ": " << p.motivo;
}

}  // namespace
