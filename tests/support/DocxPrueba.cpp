/*
 * Builds minimal .docx packages in memory with libzip from a WordprocessingML body plus optional
 * extra parts, and reads packages back to check them. partesDocx unzips every entry, and
 * problemasPaquete parses each XML and .rels part and resolves internal relationship targets
 * against those parts. String helpers compose runs, paragraphs and tables for the body. Two
 * outside readers act as cross-checks: python-docx, run by a generated script, and a headless
 * LibreOffice conversion to PDF.
 */
#include "DocxPrueba.h"

#include "BasesDePrueba.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <stdexcept>
#include <zip.h>

namespace prueba {

// Spliced in as %1 of the document root, so bodies may use the w, r, wp, wps, mc, a and w14
// prefixes without declaring them.
const char *const kEspaciosWord =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\"";

namespace {

// Escapes &, <, > and double quotes, so run text stays character data: "A & B" becomes "A &amp;
// B".
QString escapa(const QString &t) { return t.toHtmlEscaped(); }

}  // namespace

QByteArray docx(const QString &cuerpo, const std::map<QString, QByteArray> &otrasPartes)
{
    // Parts are keyed by path, so entries go into the zip in path order. An extra part with a
    // built-in path replaces the built-in one, because the loop over otrasPartes runs after the
    // built-ins are set.
    std::map<QString, QByteArray> partes;
    partes[QStringLiteral("[Content_Types].xml")] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
        "</Types>";
    partes[QStringLiteral("_rels/.rels")] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
        "</Relationships>";
    partes[QStringLiteral("word/_rels/document.xml.rels")] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
        "</Relationships>";
    partes[QStringLiteral("word/styles.xml")] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
        "</w:styles>";
    // The body is inserted unescaped, so it must already be well formed; the section gives an A4
    // page in twips (11906 by 16838) with fixed margins.
    partes[QStringLiteral("word/document.xml")] =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document %1><w:body>%2"
                       "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1417\" w:right=\"1701\" "
                       "w:bottom=\"1417\" w:left=\"1701\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/></w:sectPr>"
                       "</w:body></w:document>")
            .arg(QLatin1String(kEspaciosWord), cuerpo)
            .toUtf8();
    for (const auto &[n, d] : otrasPartes)
        partes[n] = d;

    zip_error_t err;
    zip_error_init(&err);
    // The output is a growable memory source. zip_source_keep adds a reference so the source
    // survives zip_close, which frees the archive and would otherwise free the source with it; the
    // written bytes can then be read back.
    zip_source_t *out = zip_source_buffer_create(nullptr, 0, 0, &err);
    zip_source_keep(out);
    zip_t *z = zip_open_from_source(out, ZIP_TRUNCATE, &err);
    if (!z)
        throw std::runtime_error("zip");
    for (const auto &[n, d] : partes) {
        // The source points into the QByteArray held by partes without copying (freep 0); partes
        // lives past zip_close, which is where libzip reads the data.
        zip_source_t *s = zip_source_buffer(z, d.constData(), static_cast<zip_uint64_t>(d.size()), 0);
        zip_file_add(z, n.toUtf8().constData(), s, ZIP_FL_OVERWRITE);
    }
    // After the close the buffer holds the whole archive; its stat size sizes the result, which is
    // read in one call before the final free drops the kept reference.
    zip_close(z);
    zip_stat_t st;
    zip_source_stat(out, &st);
    QByteArray bytes(static_cast<qsizetype>(st.size), '\0');
    zip_source_open(out);
    zip_source_read(out, bytes.data(), st.size);
    zip_source_close(out);
    zip_source_free(out);
    zip_error_fini(&err);
    return bytes;
}

void escribeDocx(const QString &ruta, const QString &cuerpo, const std::map<QString, QByteArray> &otrasPartes)
{
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("no se puede escribir la plantilla de prueba");
    f.write(docx(cuerpo, otrasPartes));
}

QString run(const QString &texto, const QString &rPr)
{
    // xml:space="preserve" keeps leading and trailing spaces, and w:rPr appears only when rPr is
    // non-empty. For example, run("a<b", "<w:b/>") gives <w:r><w:rPr><w:b/></w:rPr><w:t
    // xml:space="preserve">a&lt;b</w:t></w:r>.
    return QStringLiteral("<w:r>%1<w:t xml:space=\"preserve\">%2</w:t></w:r>")
        .arg(rPr.isEmpty() ? QString() : QStringLiteral("<w:rPr>%1</w:rPr>").arg(rPr), escapa(texto));
}

QString parrafo(const QStringList &runs, const QString &pPr)
{
    return QStringLiteral("<w:p>%1%2</w:p>")
        .arg(pPr.isEmpty() ? QString() : QStringLiteral("<w:pPr>%1</w:pPr>").arg(pPr), runs.join(QString()));
}

QString parrafo(const QString &texto) { return parrafo(QStringList{run(texto)}); }

QString tabla(const QList<QStringList> &filas)
{
    QString t = QStringLiteral("<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>");
    // The grid has as many 2000-twip columns as the first row has cells, and each cell gets the
    // same fixed width; an empty list gives an empty grid and no rows.
    const qsizetype columnas = filas.isEmpty() ? 0 : filas.front().size();
    for (qsizetype i = 0; i < columnas; ++i)
        t += QStringLiteral("<w:gridCol w:w=\"2000\"/>");
    t += QStringLiteral("</w:tblGrid>");
    for (const QStringList &f : filas) {
        t += QStringLiteral("<w:tr>");
        for (const QString &c : f)
            t += QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>%1</w:tc>").arg(parrafo(c));
        t += QStringLiteral("</w:tr>");
    }
    return t + QStringLiteral("</w:tbl>");
}

std::map<QString, QByteArray> partesDocx(const QString &ruta)
{
    std::map<QString, QByteArray> partes;
    int e = 0;
    // A path that cannot be opened as a zip gives an empty map, which problemasPaquete reports as
    // not a zip.
    zip_t *z = zip_open(QFile::encodeName(ruta).constData(), ZIP_RDONLY, &e);
    if (!z)
        return partes;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
        zip_file_t *f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        QByteArray d(static_cast<qsizetype>(st.size), '\0');
        if (st.size)
            zip_fread(f, d.data(), st.size);
        zip_fclose(f);
        partes[QString::fromUtf8(st.name)] = d;
    }
    zip_close(z);
    return partes;
}

QString problemasPaquete(const QString &ruta)
{
    const auto partes = partesDocx(ruta);
    if (partes.empty())
        return QStringLiteral("no es un zip");
    QStringList problemas;
    for (const auto &[nombre, datos] : partes) {
        // Only .xml and .rels parts are parsed; reading to the end makes QXmlStreamReader report a
        // well-formedness error if the part has one.
        if (!nombre.endsWith(QLatin1String(".xml")) && !nombre.endsWith(QLatin1String(".rels")))
            continue;
        QXmlStreamReader r(datos);
        while (!r.atEnd())
            r.readNext();
        if (r.hasError())
            problemas << nombre + QStringLiteral(": ") + r.errorString();
        if (!nombre.endsWith(QLatin1String(".rels")))
            continue;
        // word/_rels/document.xml.rels -> targets relative to word/
        QString base = nombre.left(nombre.indexOf(QLatin1String("_rels/")));
        QXmlStreamReader rr(datos);
        while (!rr.atEnd()) {
            if (rr.readNext() == QXmlStreamReader::StartElement && rr.name() == QLatin1String("Relationship")) {
                if (rr.attributes().value(QLatin1String("TargetMode")) == QLatin1String("External"))
                    continue;
                QString t = rr.attributes().value(QLatin1String("Target")).toString();
                // For _rels/.rels the base is empty, so targets resolve from the package root. A
                // leading slash makes a target absolute, so /word/styles.xml is looked up as
                // word/styles.xml.
                const QString parte = t.startsWith(QLatin1Char('/')) ? t.mid(1) : base + t;
                if (!partes.count(parte))
                    problemas << nombre + QStringLiteral(" -> ") + parte + QStringLiteral(" no existe");
            }
        }
    }
    return problemas.join(QLatin1Char('\n'));
}

int pythonDocx(const QString &ruta, const QString &script, QString *salida)
{
    QTemporaryFile py;
    // The script goes into a temporary .py file and receives the docx path as argv[1]. Closing
    // flushes the file, which stays on disk until py is destroyed after the run; -1 means the file
    // could not be created.
    py.setFileTemplate(QStringLiteral("/tmp/lector_docx_XXXXXX.py"));
    if (!py.open())
        return -1;
    py.write(("import sys, docx\ndoc = docx.Document(sys.argv[1])\n" + script + "\n").toUtf8());
    py.close();
    return ejecuta(QStringLiteral("/usr/bin/python3"), {py.fileName(), ruta}, salida);
}

QString pdfDeLibreOffice(const QString &documento, const QString &carpeta)
{
    // The profile under carpeta/perfil, passed as a file URL, keeps soffice off the user's own
    // profile. The PDF is expected in carpeta/pdf under the document's complete base name, so
    // carta.docx gives carta.pdf. It is returned only when the exit code is 0 and the file exists.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return {};
    const QString salida = carpeta + QStringLiteral("/pdf");
    QDir().mkpath(salida);
    const int rc = ejecuta(soffice, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(carpeta + QStringLiteral("/perfil")).toString(),
                                     QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                                     QStringLiteral("pdf"), QStringLiteral("--outdir"), salida, documento});
    const QString pdf = salida + u'/' + QFileInfo(documento).completeBaseName() + QStringLiteral(".pdf");
    return rc == 0 && QFileInfo::exists(pdf) ? pdf : QString();
}

}  // namespace prueba
