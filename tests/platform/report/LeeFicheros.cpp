/*
 * Reads back what the exports wrote so tests can check it. The PDF helpers run poppler's
 * command-line tools through ejecuta and return their standard output, with paginasPdf picking the
 * count out of pdfinfo's "Pages:" line. celdasXlsx opens the .xlsx as a zip with libzip and copies
 * out the shared strings table and the first sheet. It then walks the sheet's cells with pugixml,
 * turning each reference into a zero-based (row, column) pair and each value into text or a
 * double. A file or part that cannot be read gives an empty map, an empty string or -1 instead of
 * an error.
 */
#include "LeeFicheros.h"

#include "support/BasesDePrueba.h"

#include <QRegularExpression>
#include <QStringList>
#include <pugixml.hpp>
#include <zip.h>

namespace prueba {
namespace {

// Copies one zip entry whole into memory, sized from zip_stat. A missing entry or one that cannot
// be opened gives an empty array.
QByteArray entrada(zip_t *z, const char *nombre)
{
    zip_stat_t st;
    if (zip_stat(z, nombre, 0, &st) != 0)
        return {};
    zip_file_t *f = zip_fopen(z, nombre, 0);
    if (!f)
        return {};
    QByteArray b(qsizetype(st.size), '\0');
    zip_fread(f, b.data(), st.size);
    zip_fclose(f);
    return b;
}

// "B12" -> (11, 1)
QPair<int, int> referencia(const QString &r)
{
    // Letters are read as base 26 with A = 1, then both parts are made zero-based. For example,
    // "B12" gives column 2 and row 12, so (11, 1); "AA1" gives column 26 + 1 = 27, so (0, 26).
    int col = 0, i = 0;
    while (i < r.size() && r[i].isLetter())
        col = col * 26 + (r[i++].toUpper().unicode() - 'A' + 1);
    return {r.mid(i).toInt() - 1, col - 1};
}

}  // namespace

QString textoPdf(const QString &pdf)
{
    QString salida;
    ejecuta(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &salida);
    return salida;
}

int paginasPdf(const QString &pdf)
{
    QString salida;
    ejecuta(QStringLiteral("pdfinfo"), {pdf}, &salida);
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(salida);
    // -1 when pdfinfo printed no page count, for example for a file it could not read.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString fuentesPdf(const QString &pdf)
{
    QString salida;
    ejecuta(QStringLiteral("pdffonts"), {pdf}, &salida);
    return salida;
}

QMap<QPair<int, int>, QVariant> celdasXlsx(const QString &xlsx)
{
    QMap<QPair<int, int>, QVariant> celdas;
    int err = 0;
    zip_t *z = zip_open(xlsx.toLocal8Bit().constData(), ZIP_RDONLY, &err);
    if (!z)
        return celdas;
    QStringList compartidas;
    // A sheet may have no shared strings part. Shared strings are then left empty, and an "s"
    // cell's index finds nothing, giving an empty QString through value().
    const QByteArray ss = entrada(z, "xl/sharedStrings.xml");
    pugi::xml_document dss;
    if (!ss.isEmpty() && dss.load_buffer(ss.constData(), size_t(ss.size())))
        for (pugi::xml_node si : dss.child("sst").children("si"))
            compartidas << QString::fromUtf8(si.child("t").text().get());
    const QByteArray hoja = entrada(z, "xl/worksheets/sheet1.xml");
    // Both entries have already been copied into QByteArrays, so the archive can be closed before
    // parsing.
    zip_close(z);
    pugi::xml_document d;
    if (!d.load_buffer(hoja.constData(), size_t(hoja.size())))
        return celdas;
    for (pugi::xml_node row : d.child("worksheet").child("sheetData").children("row"))
        for (pugi::xml_node c : row.children("c")) {
            const QString tipo = QString::fromUtf8(c.attribute("t").value());
            const auto pos = referencia(QString::fromUtf8(c.attribute("r").value()));
            // "inlineStr" cells carry their text in place, "s" cells an index into the shared
            // strings, and every other cell is read as a number.
            if (tipo == QLatin1String("inlineStr"))
                celdas[pos] = QString::fromUtf8(c.child("is").child("t").text().get());
            else if (tipo == QLatin1String("s"))
                celdas[pos] = compartidas.value(c.child("v").text().as_int());
            else
                celdas[pos] = c.child("v").text().as_double();
        }
    return celdas;
}

}  // namespace prueba
