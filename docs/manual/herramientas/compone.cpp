// compone INDEX PICTURES OUTPUT.pdf: the user manual as one PDF. INDEX lists the section
// files (Markdown, beside it) in order, one a line; the pictures they name are read from
// the folder PICTURES (the build's, where the screenshots are taken). Each section starts
// on a new page and its pictures are scaled down to the page's width. Rendered with Qt's own text document and
// PDF writer, so the build needs nothing else.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTextStream>
#include <QUrl>
#include <QVariant>
#include <cstdio>

namespace {

// The text width of an A4 page, in the document's units (1/96 in): the text document
// prints with margins of 2 cm.
constexpr double kAnchoTexto = (210.0 - 2 * 20.0) / 25.4 * 96.0;

QString lee(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "no se puede leer %s\n", qPrintable(ruta));
        std::exit(1);
    }
    return QString::fromUtf8(f.readAll());
}

// Every picture no wider than the text, its height in proportion; a picture that cannot
// be read stops the build.
void AjustaImagenes(QTextDocument &doc, const QString &carpeta)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.charFormat().isImageFormat())
                continue;
            QTextImageFormat img = f.charFormat().toImageFormat();
            const QImage imagen(carpeta + QLatin1Char('/') + img.name());
            if (imagen.isNull()) {
                std::fprintf(stderr, "no se puede leer la imagen %s\n", qPrintable(img.name()));
                std::exit(1);
            }
            // Named by its full address and held by the document, so the copy that printing
            // makes finds it whatever its base.
            const QUrl url = QUrl::fromLocalFile(QFileInfo(carpeta + QLatin1Char('/') + img.name()).absoluteFilePath());
            doc.addResource(QTextDocument::ImageResource, url, QVariant(imagen));
            img.setName(url.toString());
            const double ancho = std::min<double>(imagen.width(), kAnchoTexto);
            img.setWidth(ancho);
            img.setHeight(ancho * imagen.height() / imagen.width());
            QTextCursor c(&doc);
            c.setPosition(f.position());
            c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
            c.setCharFormat(img);
        }
    }
}

// Room around table cells and above second-level headings, which the Markdown reader
// leaves tight.
void Espacios(QTextDocument &doc)
{
    for (QTextFrame *f : doc.rootFrame()->childFrames()) {
        if (auto *t = qobject_cast<QTextTable *>(f)) {
            QTextTableFormat fmt = t->format();
            fmt.setCellPadding(4);
            fmt.setTopMargin(6);
            fmt.setBottomMargin(6);
            t->setFormat(fmt);
        }
    }
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().headingLevel() != 2)
            continue;
        QTextBlockFormat fmt = b.blockFormat();
        fmt.setTopMargin(14);
        QTextCursor(b).setBlockFormat(fmt);
    }
}

// Each first-level heading after the first starts a page.
void SaltosDePagina(QTextDocument &doc)
{
    bool primero = true;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().headingLevel() != 1)
            continue;
        if (primero) {
            primero = false;
            continue;
        }
        QTextBlockFormat fmt = b.blockFormat();
        fmt.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(b).setBlockFormat(fmt);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "uso: compone INDICE CARPETA_IMAGENES SALIDA.pdf\n");
        return 2;
    }
    const QString indice = QString::fromLocal8Bit(argv[1]);
    const QString carpeta = QFileInfo(indice).absolutePath();
    const QString imagenes = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    QString texto;
    for (const QString &linea : lee(indice).split(QLatin1Char('\n'))) {
        const QString nombre = linea.trimmed();
        if (nombre.isEmpty() || nombre.startsWith(QLatin1Char('#')))
            continue;
        texto += lee(carpeta + QLatin1Char('/') + nombre) + QStringLiteral("\n\n");
    }

    QTextDocument doc;
    QFont letra(QStringLiteral("DejaVu Sans"));
    letra.setPointSizeF(10);
    doc.setDefaultFont(letra);
    doc.setBaseUrl(QUrl::fromLocalFile(imagenes + QLatin1Char('/')));
    doc.setMarkdown(texto);
    AjustaImagenes(doc, imagenes);
    Espacios(doc);
    SaltosDePagina(doc);

    const QString salida = QString::fromLocal8Bit(argv[3]);
    const QString parcial = salida + QStringLiteral(".part");
    {
        QPdfWriter pdf(parcial);
        pdf.setTitle(QStringLiteral("Gestión y administración de Asociaciones: manual de usuario"));
        pdf.setCreator(QStringLiteral("Gestión y administración de Asociaciones"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                      QPageLayout::Millimeter));
        doc.print(&pdf);
    }
    QFile::remove(salida);
    if (!QFile::rename(parcial, salida)) {
        std::fprintf(stderr, "no se puede escribir %s\n", qPrintable(salida));
        return 1;
    }
    return 0;
}
