/*
 * Document keeps a Package of named parts together with parsed pugixml trees of the main part, its
 * relationships and the content types. parse() loads these and sets the counters for drawing ids,
 * bookmark ids, relationship ids and media names from what the file already holds. Every edit
 * changes the trees in place; package() serializes them back into their parts, and save and
 * toBytes go through it. New block content goes before the body's closing sectPr, and copied
 * content is renumbered so that its ids stay unique. Text search and replacement work paragraph by
 * paragraph through ParagraphText.
 */
#include "platform/word/Document.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace word {
namespace {

const char *const kRelImage = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
const char *const kRelOfficeDocument = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
// parse_ws_pcdata_single keeps whitespace-only text that is the only child of an element, so a run
// text of a single space survives a load and save.
const unsigned kParse = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

// The comparison is on the qualified name, prefix included, so "w:p" matches only an element
// written with that prefix.
bool is(pugi::xml_node n, const char *name) { return std::strcmp(n.name(), name) == 0; }

pugi::xml_document parseXml(const QByteArray &data, const QString &name)
{
    pugi::xml_document doc;
    // A part that fails to parse throws WordError naming the part and the parser's description.
    pugi::xml_parse_result r = doc.load_buffer(data.constData(), static_cast<size_t>(data.size()), kParse);
    if (!r)
        throw WordError(QStringLiteral("El documento está dañado: %1 no es XML válido (%2)")
                            .arg(name, QString::fromUtf8(r.description())));
    return doc;
}

// pugixml writes straight into the part's bytes.
struct ByteWriter : pugi::xml_writer {
    QByteArray bytes;
    void write(const void *data, size_t size) override { bytes.append(static_cast<const char *>(data), static_cast<qsizetype>(size)); }
};

QByteArray serialize(const pugi::xml_document &doc)
{
    ByteWriter out;
    // Raw format adds no indentation or newlines, so the bytes hold only what the tree holds.
    doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(out.bytes);
}

void ensureDeclaration(pugi::xml_document &doc)
{
    // An existing declaration is left as it is; only the main part is passed through this.
    if (doc.first_child().type() == pugi::node_declaration)
        return;
    pugi::xml_node decl = doc.prepend_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "yes";
}

QString relsPathFor(const QString &part)
{
    // "word/document.xml" gives "word/_rels/document.xml.rels"; a name without a slash gives
    // "_rels/NAME.rels" because lastIndexOf returns -1.
    const int slash = static_cast<int>(part.lastIndexOf(QLatin1Char('/')));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// The four parts of an empty document: an A4 portrait page with its margins in twips, and an empty
// relationships part for the main part.
const char *const kBlankTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "</Types>";
const char *const kBlankRootRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
    "</Relationships>";
const char *const kBlankDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\">"
    "<w:body><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
    "<w:pgMar w:top=\"1417\" w:right=\"1701\" w:bottom=\"1417\" w:left=\"1701\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/>"
    "</w:sectPr></w:body></w:document>";
const char *const kBlankRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>";

}  // namespace

struct Document::Impl {
    Package package;
    QString mainPart;
    QString relsPart;
    pugi::xml_document doc;
    pugi::xml_document rels;
    pugi::xml_document types;
    pugi::xml_document scratch;   // built runs live here until they are copied in
    // The next free values, each set by parse to one past the highest found and advanced as new
    // ids are handed out.
    long nextDrawingId = 1;
    long nextBookmarkId = 0;
    int nextRelId = 1;
    int nextMedia = 1;
};

Document::Document() : d(std::make_unique<Impl>()) {}
// Move-only through the unique_ptr; a moved-from Document has no Impl.
Document::Document(Document &&) noexcept = default;
Document &Document::operator=(Document &&) noexcept = default;
Document::~Document() = default;

Document Document::open(const QString &path)
{
    // The existence check comes first so that a missing file gets its own message.
    if (!QFileInfo::exists(path))
        throw WordError(QStringLiteral("No existe el documento %1").arg(path));
    return fromPackage(Package::load(path));
}

Document Document::fromPackage(Package package)
{
    Document doc;
    doc.d->package = std::move(package);
    doc.parse();
    return doc;
}

Document Document::blank()
{
    Package p;
    p.setPart(QStringLiteral("[Content_Types].xml"), kBlankTypes);
    p.setPart(QStringLiteral("_rels/.rels"), kBlankRootRels);
    p.setPart(QStringLiteral("word/document.xml"), kBlankDocument);
    p.setPart(QStringLiteral("word/_rels/document.xml.rels"), kBlankRels);
    return fromPackage(std::move(p));
}

void Document::parse()
{
    Impl &m = *d;
    // Without the content-types part the package is not taken as a Word document at all.
    if (!m.package.has(QStringLiteral("[Content_Types].xml")))
        throw WordError(QStringLiteral("El documento no es un fichero de Word válido"));
    m.types = parseXml(m.package.part(QStringLiteral("[Content_Types].xml")), QStringLiteral("[Content_Types].xml"));
    // The officeDocument relationship of the package overrides the default; leading slashes are
    // stripped because part names are kept without them ("/word/document.xml" becomes
    // "word/document.xml"). If several match, the last wins.
    m.mainPart = QStringLiteral("word/document.xml");
    if (m.package.has(QStringLiteral("_rels/.rels"))) {
        pugi::xml_document root = parseXml(m.package.part(QStringLiteral("_rels/.rels")), QStringLiteral("_rels/.rels"));
        for (pugi::xml_node r : root.child("Relationships").children("Relationship"))
            if (std::strcmp(r.attribute("Type").value(), kRelOfficeDocument) == 0) {
                QString t = QString::fromUtf8(r.attribute("Target").value());
                while (t.startsWith(QLatin1Char('/')))
                    t.remove(0, 1);
                m.mainPart = t;
            }
    }
    if (!m.package.has(m.mainPart))
        throw WordError(QStringLiteral("El documento no es un fichero de Word válido"));
    m.doc = parseXml(m.package.part(m.mainPart), m.mainPart);
    // The root element must have a child named "w:body".
    if (!body())
        throw WordError(QStringLiteral("El documento no es un fichero de Word válido"));
    m.relsPart = relsPathFor(m.mainPart);
    // A main part without relationships starts with an empty set, so package() writes a new
    // relationships part for it.
    if (m.package.has(m.relsPart))
        m.rels = parseXml(m.package.part(m.relsPart), m.relsPart);
    else
        m.rels.load_string(kBlankRels, kParse);

    pugi::xml_node root = m.doc.document_element();
    // Pictures inserted later use the r and wp prefixes, so the root declares them when it does
    // not yet.
    if (!root.attribute("xmlns:r"))
        root.append_attribute("xmlns:r") = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    if (!root.attribute("xmlns:wp"))
        root.append_attribute("xmlns:wp") = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";

    // Example: docPr ids 1 and 5 in the file set nextDrawingId to 6; bookmark ids are treated the
    // same way.
    for (pugi::xpath_node n : m.doc.select_nodes("//wp:docPr"))
        m.nextDrawingId = std::max(m.nextDrawingId, static_cast<long>(n.node().attribute("id").as_llong() + 1));
    for (pugi::xpath_node n : m.doc.select_nodes("//w:bookmarkStart"))
        m.nextBookmarkId = std::max(m.nextBookmarkId, static_cast<long>(n.node().attribute("w:id").as_llong() + 1));
    for (pugi::xml_node r : m.rels.child("Relationships").children("Relationship")) {
        const QString id = QString::fromUtf8(r.attribute("Id").value());
        // "rId7" sets the next id to at least 8; ids of another form are ignored.
        if (id.startsWith(QLatin1String("rId")))
            m.nextRelId = std::max(m.nextRelId, id.mid(3).toInt() + 1);
    }
    // Media parts are counted, not their numbers read; addImagePart skips any name that is already
    // taken.
    for (const QString &n : m.package.partNames())
        if (n.startsWith(QLatin1String("word/media/")))
            ++m.nextMedia;
}

const Package &Document::package()
{
    Impl &m = *d;
    // Each call writes all three trees over their parts again, so edits reach the package, and a
    // file, only through this.
    ensureDeclaration(m.doc);
    m.package.setPart(m.mainPart, serialize(m.doc));
    m.package.setPart(m.relsPart, serialize(m.rels));
    m.package.setPart(QStringLiteral("[Content_Types].xml"), serialize(m.types));
    return m.package;
}

void Document::save(const QString &path) { package().save(path); }
QByteArray Document::toBytes() { return package().toBytes(); }

// Null when the root has no w:body; parse refuses such a document.
pugi::xml_node Document::body() const { return d->doc.document_element().child("w:body"); }

pugi::xml_node Document::finalSection() const
{
    pugi::xml_node last = body().last_child();
    // Only a sectPr that is the last child of the body counts; otherwise the result is null and
    // callers append at the very end.
    return is(last, "w:sectPr") ? last : pugi::xml_node();
}

std::vector<pugi::xml_node> Document::content() const
{
    std::vector<pugi::xml_node> v;
    pugi::xml_node sect = finalSection();
    for (pugi::xml_node c : body().children())
        if (c != sect && c.type() == pugi::node_element)
            v.push_back(c);
    return v;
}

// Visits `root` and the elements under it in document order, going into a node's
// children only when `visit` says so. It walks by parent and sibling links, never by
// recursion: a template of many thousand nested tables or controls would overflow the
// stack otherwise.
template <typename Visit>
static void walkInOrder(pugi::xml_node root, Visit visit)
{
    pugi::xml_node n = root;
    while (n) {
        // Children are entered only when visit returns true; otherwise the walk goes on to the
        // next sibling or climbs.
        pugi::xml_node next = visit(n) ? n.first_child() : pugi::xml_node();
        while (next && next.type() != pugi::node_element)
            next = next.next_sibling();
        if (next) {
            n = next;
            continue;
        }
        // Up to the first ancestor (below root) with an element after it.
        while (n && n != root) {
            pugi::xml_node s = n.next_sibling();
            while (s && s.type() != pugi::node_element)
                s = s.next_sibling();
            if (s) {
                next = s;
                break;
            }
            // Climbing that reaches root leaves next null, which ends the walk.
            n = n.parent();
        }
        n = next;
    }
}

static void collectParagraphs(pugi::xml_node root, std::vector<pugi::xml_node> &out,
                              const std::function<bool(pugi::xml_node)> *skip = nullptr)
{
    walkInOrder(root, [&](pugi::xml_node n) {
        // skip is never applied to the root itself; the overload with skip tests each root before
        // calling this.
        if (n != root && skip && (*skip)(n))
            return false;
        if (is(n, "w:p")) {
            out.push_back(n);
            // A paragraph is collected without being entered, so paragraphs nested inside it are
            // not collected.
            return false;
        }
        // Only these containers are entered; any other element, such as a sectPr, is passed over.
        return is(n, "w:body") || is(n, "w:tbl") || is(n, "w:tr") || is(n, "w:tc") || is(n, "w:sdt")
               || is(n, "w:sdtContent") || is(n, "w:customXml");
    });
}

std::vector<pugi::xml_node> Document::paragraphs(pugi::xml_node root)
{
    std::vector<pugi::xml_node> v;
    collectParagraphs(root, v);
    return v;
}

std::vector<pugi::xml_node> Document::paragraphs(const std::vector<pugi::xml_node> &roots)
{
    std::vector<pugi::xml_node> v;
    for (pugi::xml_node r : roots)
        collectParagraphs(r, v);
    return v;
}

std::vector<pugi::xml_node> Document::paragraphs(const std::vector<pugi::xml_node> &roots,
                                                 const std::function<bool(pugi::xml_node)> &skip)
{
    std::vector<pugi::xml_node> v;
    for (pugi::xml_node r : roots)
        if (!skip(r))
            collectParagraphs(r, v, &skip);
    return v;
}

static void collectRenumbered(pugi::xml_node root, std::vector<pugi::xml_node> &starts, std::vector<pugi::xml_node> &ends,
                              std::vector<pugi::xml_node> &drawings)
{
    walkInOrder(root, [&](pugi::xml_node n) {
        // Elements without attributes have nothing to collect or strip and are simply entered.
        if (!n.first_attribute())
            return true;
        if (is(n, "w:bookmarkStart"))
            starts.push_back(n);
        else if (is(n, "w:bookmarkEnd"))
            ends.push_back(n);
        else if (is(n, "wp:docPr"))
            drawings.push_back(n);
        // Paragraph ids must stay unique; they are optional, so the copies go without them.
        for (pugi::xml_attribute a = n.first_attribute(); a;) {
            const pugi::xml_attribute next = a.next_attribute();
            const char *nombre = a.name();
            // Only the w14-prefixed paraId and textId attributes are removed.
            if (std::strncmp(nombre, "w14:", 4) == 0 && (std::strcmp(nombre + 4, "paraId") == 0 || std::strcmp(nombre + 4, "textId") == 0))
                n.remove_attribute(a);
            a = next;
        }
        return true;
    });
}

void Document::renumber(pugi::xml_node copy)
{
    // One walk over the copy; ids are given in document order, bookmark starts before ends.
    std::vector<pugi::xml_node> starts, ends, drawings;
    collectRenumbered(copy, starts, ends, drawings);
    std::map<std::string, long> ids;
    auto renum = [&](pugi::xml_node n) {
        pugi::xml_attribute a = n.attribute("w:id");
        if (!a)
            return;
        // An old id seen again maps to the same new id, so a start and its end stay paired: a copy
        // holding start and end with w:id "3" while nextBookmarkId is 10 gives both 10, and the
        // next id becomes 11.
        auto it = ids.find(a.value());
        if (it == ids.end())
            it = ids.emplace(a.value(), d->nextBookmarkId++).first;
        a.set_value(static_cast<long long>(it->second));
    };
    for (pugi::xml_node n : starts)
        renum(n);
    for (pugi::xml_node n : ends)
        renum(n);
    // Every drawing in the copy gets a fresh id, whatever id it had.
    for (pugi::xml_node n : drawings)
        n.attribute("id").set_value(static_cast<long long>(d->nextDrawingId++));
}

std::vector<pugi::xml_node> Document::appendCopy(const std::vector<pugi::xml_node> &nodes)
{
    std::vector<pugi::xml_node> out;
    out.reserve(nodes.size());
    pugi::xml_node b = body();
    pugi::xml_node sect = finalSection();
    for (pugi::xml_node n : nodes) {
        // Copies go before the final sectPr so that it stays the last child of the body.
        pugi::xml_node c = sect ? b.insert_copy_before(n, sect) : b.append_copy(n);
        renumber(c);
        out.push_back(c);
    }
    return out;
}

void Document::clearContent()
{
    pugi::xml_node b = body();
    // The final sectPr is kept; every other element of the body goes.
    for (pugi::xml_node n : content())
        b.remove_child(n);
}

void Document::insertPageBreakBefore(pugi::xml_node node)
{
    pugi::xml_node p = node;
    // A node that is not a paragraph, such as a table, gets a new empty paragraph before it to
    // carry the break.
    if (!is(node, "w:p"))
        p = node.parent().insert_child_before("w:p", node);
    pugi::xml_node first = p.first_child();
    // The break run goes after pPr, since pPr must stay the first child of a paragraph.
    if (first && is(first, "w:pPr"))
        first = first.next_sibling();
    pugi::xml_node r = first ? p.insert_child_before("w:r", first) : p.append_child("w:r");
    r.append_child("w:br").append_attribute("w:type") = "page";
}

pugi::xml_node Document::enclosing(pugi::xml_node node, const char *name)
{
    // The search starts at the parent, so the node itself is never returned.
    for (pugi::xml_node n = node.parent(); n; n = n.parent())
        if (is(n, name))
            return n;
    return {};
}

std::vector<pugi::xml_node> Document::rows(pugi::xml_node table)
{
    std::vector<pugi::xml_node> v;
    for (pugi::xml_node r : table.children("w:tr"))
        v.push_back(r);
    return v;
}

int Document::rowNumber(pugi::xml_node row)
{
    int n = 0;
    // The count starts at 1 for the first row and counts only w:tr siblings.
    for (pugi::xml_node r = row; r; r = r.previous_sibling("w:tr"))
        ++n;
    return n;
}

pugi::xml_node Document::copyRowAfter(pugi::xml_node row, pugi::xml_node after)
{
    // The copy goes into the parent of `after` and is renumbered like any copied content.
    pugi::xml_node c = after.parent().insert_copy_after(row, after);
    renumber(c);
    return c;
}

pugi::xml_node Document::insertEmptyRowAfter(pugi::xml_node row)
{
    pugi::xml_node c = row.parent().insert_child_after("w:tr", row);
    // The new row repeats the row and cell properties and each cell's first paragraph properties,
    // with no text; every cell gets one paragraph.
    if (pugi::xml_node trPr = row.child("w:trPr"))
        c.append_copy(trPr);
    for (pugi::xml_node tc : row.children("w:tc")) {
        pugi::xml_node n = c.append_child("w:tc");
        if (pugi::xml_node tcPr = tc.child("w:tcPr"))
            n.append_copy(tcPr);
        pugi::xml_node p = n.append_child("w:p");
        if (pugi::xml_node pPr = tc.child("w:p").child("w:pPr"))
            p.append_copy(pPr);
    }
    return c;
}

void Document::deleteRow(pugi::xml_node row) { row.parent().remove_child(row); }

QStringList Document::relationshipTargets() const
{
    QStringList l;
    for (pugi::xml_node r : d->rels.child("Relationships").children("Relationship"))
        if (std::strcmp(r.attribute("TargetMode").value(), "External") != 0)
            l << QString::fromUtf8(r.attribute("Target").value());
    return l;
}

QString Document::addImagePart(const QByteArray &data, QString *extension)
{
    QByteArray fmt = QImageReader::imageFormat(QByteArray(data));
    QBuffer buf;
    buf.setData(data);
    buf.open(QIODevice::ReadOnly);
    // The format is read from the bytes, not from a name; only PNG, JPEG, GIF and BMP are
    // accepted.
    fmt = QImageReader::imageFormat(&buf);
    QString ext;
    QString type;
    if (fmt == "png") {
        ext = QStringLiteral("png");
        type = QStringLiteral("image/png");
    } else if (fmt == "jpeg") {
        ext = QStringLiteral("jpeg");
        type = QStringLiteral("image/jpeg");
    } else if (fmt == "gif") {
        ext = QStringLiteral("gif");
        type = QStringLiteral("image/gif");
    } else if (fmt == "bmp") {
        ext = QStringLiteral("bmp");
        type = QStringLiteral("image/bmp");
    } else {
        throw WordError(QStringLiteral("La imagen no tiene un formato reconocido"));
    }
    Impl &m = *d;
    QString name;
    do {
        // Example: with nextMedia 3 and "word/media/imagen3.png" already present, the loop takes
        // "media/imagen4.png".
        name = QStringLiteral("media/imagen%1.%2").arg(m.nextMedia++).arg(ext);
    } while (m.package.has(QStringLiteral("word/") + name));
    m.package.setPart(QStringLiteral("word/") + name, data);

    pugi::xml_node types = m.types.child("Types");
    bool known = false;
    // An existing Default for the extension, in any case, is kept; otherwise a new one is
    // prepended.
    for (pugi::xml_node def : types.children("Default"))
        if (QString::fromUtf8(def.attribute("Extension").value()).compare(ext, Qt::CaseInsensitive) == 0)
            known = true;
    if (!known) {
        pugi::xml_node def = types.prepend_child("Default");
        def.append_attribute("Extension") = ext.toUtf8().constData();
        def.append_attribute("ContentType") = type.toUtf8().constData();
    }
    // The relationship target is relative to the word folder, "media/imagenN.ext".
    const QString id = QStringLiteral("rId%1").arg(m.nextRelId++);
    pugi::xml_node rel = m.rels.child("Relationships").append_child("Relationship");
    rel.append_attribute("Id") = id.toUtf8().constData();
    rel.append_attribute("Type") = kRelImage;
    rel.append_attribute("Target") = name.toUtf8().constData();
    if (extension)
        *extension = ext;
    return id;
}

qint64 Document::textWidthEmu() const
{
    pugi::xml_node sect = finalSection();
    qint64 w = 11906, left = 1701, right = 1701;   // A4 and the usual margins, in twips
    if (sect) {
        if (pugi::xml_node pg = sect.child("w:pgSz"))
            w = pg.attribute("w:w").as_llong(w);
        if (pugi::xml_node mar = sect.child("w:pgMar")) {
            left = mar.attribute("w:left").as_llong(left);
            right = mar.attribute("w:right").as_llong(right);
        }
    }
    // Twips to EMU at 635 per twip, at least 1440 twips: 11906 − 1701 − 1701 = 8504 twips gives
    // 5,400,040 EMU.
    return std::max<qint64>(w - left - right, 1440) * 635;
}

Position Document::insertPicture(ParagraphText &text, int pos, const QByteArray &image)
{
    QBuffer buf;
    buf.setData(image);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    const QImage img = reader.read();
    if (img.isNull())
        throw WordError(QStringLiteral("La imagen no tiene un formato reconocido"));
    // The resolution comes from dots per metre times 0.0254, and 96 is used when the image gives
    // none. EMU = pixels × 914400 / dpi: 960 px at 96 dpi is 9,144,000 EMU, wider than 5,400,040,
    // so the width is cut to that and the height scaled in proportion.
    const double dpiX = img.dotsPerMeterX() > 0 ? std::max(1, qRound(img.dotsPerMeterX() * 0.0254)) : 96.0;
    const double dpiY = img.dotsPerMeterY() > 0 ? std::max(1, qRound(img.dotsPerMeterY() * 0.0254)) : 96.0;
    qint64 cx = static_cast<qint64>(img.width() * 914400.0 / dpiX);
    qint64 cy = static_cast<qint64>(img.height() * 914400.0 / dpiY);
    const qint64 maxW = textWidthEmu();
    if (cx > maxW) {
        cy = cy * maxW / cx;
        cx = maxW;
    }
    // The image part is added only after the image has been decoded.
    const QString rid = addImagePart(image);
    const long id = d->nextDrawingId++;
    const QString xml = QStringLiteral(
        "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
        "<wp:extent cx=\"%1\" cy=\"%2\"/><wp:docPr id=\"%3\" name=\"Imagen %3\"/>"
        "<wp:cNvGraphicFramePr><a:graphicFrameLocks xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" noChangeAspect=\"1\"/></wp:cNvGraphicFramePr>"
        "<a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
        "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
        "<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
        "<pic:nvPicPr><pic:cNvPr id=\"0\" name=\"Imagen %3\"/><pic:cNvPicPr/></pic:nvPicPr>"
        "<pic:blipFill><a:blip r:embed=\"%4\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
        "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"%1\" cy=\"%2\"/></a:xfrm>"
        "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
        "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r>")
        .arg(cx).arg(cy).arg(id).arg(rid);
    pugi::xml_document frag;
    const QByteArray utf8 = xml.toUtf8();
    frag.load_buffer(utf8.constData(), static_cast<size_t>(utf8.size()), kParse | pugi::parse_fragment);
    return text.insertRuns(pos, {frag.first_child()});
}

std::vector<pugi::xml_node> Document::buildRuns(const RichRun *runs, size_t count)
{
    std::vector<pugi::xml_node> v;
    // Runs are built under a holder in scratch; every caller copies them into the document and
    // then clears scratch.
    pugi::xml_node holder = d->scratch.append_child("holder");
    for (size_t i = 0; i < count; ++i) {
        const RichRun &rr = runs[i];
        pugi::xml_node r = holder.append_child("w:r");
        pugi::xml_node pr = r.append_child("w:rPr");
        if (!rr.font.isEmpty()) {
            pugi::xml_node f = pr.append_child("w:rFonts");
            const QByteArray name = rr.font.toUtf8();
            f.append_attribute("w:ascii") = name.constData();
            f.append_attribute("w:hAnsi") = name.constData();
            f.append_attribute("w:cs") = name.constData();
        }
        if (rr.bold)
            pr.append_child("w:b");
        if (rr.italic)
            pr.append_child("w:i");
        if (rr.strike)
            pr.append_child("w:strike");
        if (rr.color.isValid())
            pr.append_child("w:color").append_attribute("w:val") = rr.color.name().mid(1).toUpper().toUtf8().constData();
        if (rr.sizePt > 0)
            pr.append_child("w:sz").append_attribute("w:val") = static_cast<long long>(rr.sizePt * 2 + 0.5);
        if (rr.underline)
            pr.append_child("w:u").append_attribute("w:val") = "single";
        if (rr.background.isValid()) {
            pugi::xml_node shd = pr.append_child("w:shd");
            shd.append_attribute("w:val") = "clear";
            shd.append_attribute("w:color") = "auto";
            shd.append_attribute("w:fill") = rr.background.name().mid(1).toUpper().toUtf8().constData();
        }
        // A run with no formatting gets no rPr at all.
        if (!pr.first_child())
            r.remove_child(pr);
        setRunText(r, rr.text);
        v.push_back(r);
    }
    return v;
}

static void applyParagraphFormat(pugi::xml_node p, const RichParagraph &rp)
{
    pugi::xml_node pPr = p.child("w:pPr");
    if (!pPr)
        pPr = p.prepend_child("w:pPr");
    // Any earlier alignment and indentation is replaced; Left writes no jc.
    pPr.remove_child("w:jc");
    pPr.remove_child("w:ind");
    const char *jc = nullptr;
    switch (rp.alignment) {
    case Alignment::Left: break;
    case Alignment::Center: jc = "center"; break;
    case Alignment::Right: jc = "right"; break;
    case Alignment::Justify: jc = "both"; break;
    }
    // Schema order: ind and jc come after spacing and before the run properties of the mark.
    pugi::xml_node before = pPr.child("w:rPr");
    if (!before)
        before = pPr.child("w:sectPr");
    auto add = [&](const char *name) { return before ? pPr.insert_child_before(name, before) : pPr.append_child(name); };
    if (rp.leftIndentPt != 0 || rp.rightIndentPt != 0 || rp.firstLineIndentPt != 0) {
        pugi::xml_node ind = add("w:ind");
        // Points times 20 give twips; a negative first-line indent is written as hanging: −12 pt
        // gives hanging 240.
        ind.append_attribute("w:left") = static_cast<long long>(rp.leftIndentPt * 20);
        ind.append_attribute("w:right") = static_cast<long long>(rp.rightIndentPt * 20);
        if (rp.firstLineIndentPt >= 0)
            ind.append_attribute("w:firstLine") = static_cast<long long>(rp.firstLineIndentPt * 20);
        else
            ind.append_attribute("w:hanging") = static_cast<long long>(-rp.firstLineIndentPt * 20);
    }
    if (jc)
        add("w:jc").append_attribute("w:val") = jc;
    // A pPr left empty is removed.
    if (!pPr.first_child())
        p.remove_child(pPr);
}

Position Document::insertRichText(ParagraphText &text, int pos, const RichText &rich)
{
    // Each paragraph's runs go in at the current position. A terminated one splits the paragraph
    // at the end of its runs, takes its format on the part that ends there, and continues at the
    // start of the new paragraph; an unterminated one leaves the position just after its runs.
    Position at{text.paragraph(), pos};
    for (const RichParagraph &rp : rich.paragraphs) {
        ParagraphText cur(at.paragraph);
        std::vector<pugi::xml_node> runs = buildRuns(rp.runs.data(), rp.runs.size());
        Position end = cur.insertRuns(at.offset, runs);
        // Scratch is cleared only after insertRuns has used the runs.
        d->scratch.remove_children();
        if (rp.terminated) {
            pugi::xml_node np = cur.splitAt(end.offset);
            applyParagraphFormat(end.paragraph, rp);
            at = {np, 0};
        } else {
            at = end;
        }
    }
    // `text` is rebound to the paragraph where the insertion ended.
    text = ParagraphText(at.paragraph);
    return at;
}

pugi::xml_node Document::appendParagraph(const RichParagraph &para)
{
    pugi::xml_node b = body();
    pugi::xml_node sect = finalSection();
    pugi::xml_node p = sect ? b.insert_child_before("w:p", sect) : b.append_child("w:p");
    std::vector<pugi::xml_node> runs = buildRuns(para.runs.data(), para.runs.size());
    for (pugi::xml_node r : runs)
        p.append_copy(r);
    d->scratch.remove_children();
    applyParagraphFormat(p, para);
    return p;
}

pugi::xml_node Document::appendTable(const std::vector<std::vector<QString>> &cells, const std::vector<int> &widthsTwips)
{
    pugi::xml_node b = body();
    pugi::xml_node sect = finalSection();
    pugi::xml_node t = sect ? b.insert_child_before("w:tbl", sect) : b.append_child("w:tbl");
    pugi::xml_node pr = t.append_child("w:tblPr");
    // Automatic table width; cells get a dxa width only for columns that have a width, and cells
    // beyond them get none.
    pr.append_child("w:tblW").append_attribute("w:w") = 0;
    pr.child("w:tblW").append_attribute("w:type") = "auto";
    pugi::xml_node grid = t.append_child("w:tblGrid");
    for (int w : widthsTwips)
        grid.append_child("w:gridCol").append_attribute("w:w") = w;
    for (const auto &row : cells) {
        pugi::xml_node tr = t.append_child("w:tr");
        for (size_t i = 0; i < row.size(); ++i) {
            pugi::xml_node tc = tr.append_child("w:tc");
            if (i < widthsTwips.size()) {
                pugi::xml_node w = tc.append_child("w:tcPr").append_child("w:tcW");
                w.append_attribute("w:w") = widthsTwips[i];
                w.append_attribute("w:type") = "dxa";
            }
            pugi::xml_node r = tc.append_child("w:p").append_child("w:r");
            setRunText(r, row[i]);
        }
    }
    return t;
}

namespace {

void exactSpacing(pugi::xml_node p, int lineTwips)
{
    pugi::xml_node pPr = p.child("w:pPr");
    if (!pPr)
        pPr = p.prepend_child("w:pPr");
    // Spacing goes first in pPr with no space before or after; an exact line height is set only
    // when lineTwips is positive.
    pugi::xml_node s = pPr.prepend_child("w:spacing");
    s.append_attribute("w:before") = 0;
    s.append_attribute("w:after") = 0;
    if (lineTwips > 0) {
        s.append_attribute("w:line") = lineTwips;
        s.append_attribute("w:lineRule") = "exact";
    }
}

void twipsWidth(pugi::xml_node node, int twips)
{
    node.append_attribute("w:w") = twips;
    node.append_attribute("w:type") = "dxa";
}

}  // namespace

pugi::xml_node Document::appendLaidTable(const std::vector<LaidRow> &rows, const std::vector<int> &widthsTwips, int cellMarginTwips)
{
    pugi::xml_node b = body();
    pugi::xml_node sect = finalSection();
    pugi::xml_node t = sect ? b.insert_child_before("w:tbl", sect) : b.append_child("w:tbl");
    pugi::xml_node pr = t.append_child("w:tblPr");
    // The table width is the sum of the columns, with a fixed layout and cell margins only on the
    // left and right.
    long long total = 0;
    for (int w : widthsTwips)
        total += w;
    twipsWidth(pr.append_child("w:tblW"), static_cast<int>(total));
    pr.append_child("w:tblLayout").append_attribute("w:type") = "fixed";
    pugi::xml_node mar = pr.append_child("w:tblCellMar");
    for (const char *side : {"w:top", "w:left", "w:bottom", "w:right"})
        twipsWidth(mar.append_child(side), std::strcmp(side, "w:left") == 0 || std::strcmp(side, "w:right") == 0 ? cellMarginTwips : 0);
    pugi::xml_node grid = t.append_child("w:tblGrid");
    for (int w : widthsTwips)
        grid.append_child("w:gridCol").append_attribute("w:w") = w;
    for (const LaidRow &row : rows) {
        pugi::xml_node tr = t.append_child("w:tr");
        if (row.heightTwips > 0) {
            pugi::xml_node h = tr.append_child("w:trPr").append_child("w:trHeight");
            h.append_attribute("w:val") = row.heightTwips;
            h.append_attribute("w:hRule") = "exact";
        }
        size_t column = 0;
        for (const LaidCell &cell : row.cells) {
            const int span = std::max(1, cell.span);
            long long width = 0;
            // A spanning cell is as wide as the columns it covers, within the grid: widths {1000,
            // 2000, 1500} with spans 2 and 1 give 3000 and 1500.
            for (size_t i = column; i < column + size_t(span) && i < widthsTwips.size(); ++i)
                width += widthsTwips[i];
            column += size_t(span);
            pugi::xml_node tc = tr.append_child("w:tc");
            pugi::xml_node tcPr = tc.append_child("w:tcPr");
            twipsWidth(tcPr.append_child("w:tcW"), static_cast<int>(width));
            if (span > 1)
                tcPr.append_child("w:gridSpan").append_attribute("w:val") = span;
            tcPr.append_child("w:noWrap");
            pugi::xml_node p = tc.append_child("w:p");
            const std::vector<pugi::xml_node> runs = buildRuns(cell.paragraph.runs.data(), cell.paragraph.runs.size());
            for (pugi::xml_node r : runs)
                p.append_copy(r);
            d->scratch.remove_children();
            applyParagraphFormat(p, cell.paragraph);
            exactSpacing(p, row.lineTwips);
        }
    }
    return t;
}

pugi::xml_node Document::appendPageBreak()
{
    pugi::xml_node b = body();
    pugi::xml_node sect = finalSection();
    pugi::xml_node p = sect ? b.insert_child_before("w:p", sect) : b.append_child("w:p");
    // An exact 20-twip line and a 1-point run keep the break paragraph from taking visible height.
    exactSpacing(p, 20);
    pugi::xml_node r = p.append_child("w:r");
    r.append_child("w:rPr").append_child("w:sz").append_attribute("w:val") = 2;
    r.append_child("w:br").append_attribute("w:type") = "page";
    return p;
}

void Document::setPageMargins(int twips)
{
    pugi::xml_node sect = finalSection();
    // A missing sectPr is created; a new pgMar goes after pgSz, or first when there is none.
    if (!sect)
        sect = body().append_child("w:sectPr");
    pugi::xml_node mar = sect.child("w:pgMar");
    if (!mar) {
        pugi::xml_node pg = sect.child("w:pgSz");
        mar = pg ? sect.insert_child_after("w:pgMar", pg) : sect.prepend_child("w:pgMar");
    }
    // All six attributes, header and footer distance included, get the same value.
    for (const char *side : {"w:top", "w:right", "w:bottom", "w:left", "w:header", "w:footer"}) {
        pugi::xml_attribute a = mar.attribute(side);
        (a ? a : mar.append_attribute(side)).set_value(twips);
    }
}

int Document::textHeightTwips() const
{
    pugi::xml_node sect = finalSection();
    long long h = 16838, top = 1417, bottom = 1417;
    if (sect) {
        if (pugi::xml_node pg = sect.child("w:pgSz"))
            h = pg.attribute("w:h").as_llong(h);
        if (pugi::xml_node mar = sect.child("w:pgMar")) {
            top = mar.attribute("w:top").as_llong(top);
            bottom = mar.attribute("w:bottom").as_llong(bottom);
        }
    }
    // At least 720 twips, whatever the page gives.
    return static_cast<int>(std::max<long long>(h - top - bottom, 720));
}

void forEachMatch(const std::vector<pugi::xml_node> &paragraphs, const QRegularExpression &re, const MatchHandler &handler)
{
    for (pugi::xml_node p : paragraphs) {
        ParagraphText pt(p);
        int pos = 0;
        for (;;) {
            // Each search resumes at the position the handler returns, possibly in another
            // paragraph, and the text is read again because the handler may have changed it.
            const QRegularExpressionMatch m = re.match(pt.text(), pos);
            if (!m.hasMatch())
                break;
            const Position next = handler(pt, m);
            if (next.paragraph != pt.paragraph())
                pt = ParagraphText(next.paragraph);
            else
                pt = ParagraphText(pt.paragraph());
            pos = next.offset;
        }
    }
}

void replaceAll(const std::vector<pugi::xml_node> &paragraphs, const QRegularExpression &re,
                const std::function<QString(const QRegularExpressionMatch &)> &value)
{
    forEachMatch(paragraphs, re, [&](ParagraphText &pt, const QRegularExpressionMatch &m) {
        // replace returns the position after the new text, so the inserted value is not searched
        // again.
        return pt.replace(static_cast<int>(m.capturedStart()), static_cast<int>(m.capturedLength()), value(m));
    });
}

std::vector<Placeholder> findPlaceholders(const std::vector<pugi::xml_node> &paragraphs, const QRegularExpression &re)
{
    std::vector<Placeholder> v;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        const ParagraphText pt(paragraphs[i]);
        for (qsizetype pos = 0;;) {
            QRegularExpressionMatch m = re.match(pt.text(), pos);
            // An empty match ends the search in that paragraph; matches do not overlap.
            if (!m.hasMatch() || m.capturedLength() == 0)
                break;
            pos = m.capturedEnd();
            v.push_back({i, static_cast<int>(m.capturedStart()), static_cast<int>(m.capturedLength()), std::move(m)});
        }
    }
    return v;
}

void handlePlaceholders(const std::vector<pugi::xml_node> &paragraphs, const std::vector<Placeholder> &placeholders,
                        const PlaceholderHandler &handler)
{
    for (size_t i = 0; i < placeholders.size();) {
        const size_t k = placeholders[i].paragraph;
        // Placeholders must be grouped by paragraph index in order; an index past the list stops
        // the work.
        if (k >= paragraphs.size())
            break;
        // The text between placeholders is the template's: each one starts as far after where
        // the last one's handler left off as it did after that one in the template.
        ParagraphText pt(paragraphs[k]);
        Position at{paragraphs[k], 0};
        int handled = 0;   // template offset that `at` stands for
        for (; i < placeholders.size() && placeholders[i].paragraph == k; ++i) {
            const Placeholder &ph = placeholders[i];
            // Example: with "A {x} B {y}", x at 2 and y at 8, both of length 3: x is handled at 2
            // and returns 7 after "hello", so handled becomes 5 and y is handled at 7 + (8 − 5) =
            // 10.
            at = handler(pt, ph, at.offset + (ph.start - handled));
            handled = ph.start + ph.length;
            if (at.paragraph != pt.paragraph())
                pt = ParagraphText(at.paragraph);
        }
    }
}

std::optional<Found> findFirst(const std::vector<pugi::xml_node> &paragraphs, const QRegularExpression &re, pugi::xml_node from)
{
    // The search begins at the paragraph `from` (its last occurrence) and wraps around: with five
    // paragraphs and `from` at 3 the order is 3, 4, 0, 1, 2, and each paragraph is searched from
    // its start.
    size_t start = 0;
    if (from)
        for (size_t i = 0; i < paragraphs.size(); ++i)
            if (paragraphs[i] == from)
                start = i;
    for (size_t k = 0; k < paragraphs.size(); ++k) {
        const size_t i = (start + k) % paragraphs.size();
        ParagraphText pt(paragraphs[i]);
        const QRegularExpressionMatch m = re.match(pt.text());
        if (m.hasMatch())
            return Found{paragraphs[i], static_cast<int>(m.capturedStart()), static_cast<int>(m.capturedLength())};
    }
    return std::nullopt;
}

Position Document::insertText(pugi::xml_node paragraph, int offset, const QString &text)
{
    ParagraphText pt(paragraph);
    // The offset is clamped: 50 in a 10-character paragraph inserts at its end.
    return pt.replace(std::clamp(offset, 0, static_cast<int>(pt.text().size())), 0, text);
}

Position Document::removeText(pugi::xml_node paragraph, int offset, int length)
{
    ParagraphText pt(paragraph);
    const int size = static_cast<int>(pt.text().size());
    const int from = std::clamp(offset, 0, size);
    // The length is clamped to what remains after the start.
    return pt.replace(from, std::clamp(length, 0, size - from), QString());
}

Position Document::joinNext(pugi::xml_node paragraph)
{
    const pugi::xml_node next = paragraph.next_sibling();
    // Only a following w:p is joined, and not into a paragraph that ends a section; either case
    // returns an empty Position.
    if (std::strcmp(next.name(), "w:p") != 0 || paragraph.child("w:pPr").child("w:sectPr"))
        return {};
    // The join point, returned as the position where the next paragraph's text begins.
    const int offset = static_cast<int>(ParagraphText(paragraph).text().size());
    for (pugi::xml_node n = next.first_child(); n;) {
        const pugi::xml_node following = n.next_sibling();
        // The next paragraph's own properties are dropped; this paragraph keeps its own.
        if (std::strcmp(n.name(), "w:pPr") != 0)
            paragraph.append_move(n);
        n = following;
    }
    // The joined paragraph's section, if it ended one, now ends with this paragraph.
    if (pugi::xml_node s = next.child("w:pPr").child("w:sectPr")) {
        pugi::xml_node pPr = paragraph.child("w:pPr");
        if (!pPr)
            pPr = paragraph.prepend_child("w:pPr");
        pPr.append_move(s);
    }
    paragraph.parent().remove_child(next);
    return Position{paragraph, offset};
}

namespace {

std::vector<pugi::xml_node> sections(pugi::xml_node body, pugi::xml_node final)
{
    std::vector<pugi::xml_node> v;
    // The section breaks held in paragraphs, in document order, then the final section.
    for (pugi::xml_node p : Document::paragraphs(body))
        if (pugi::xml_node s = p.child("w:pPr").child("w:sectPr"))
            v.push_back(s);
    v.push_back(final);
    return v;
}

}  // namespace

void Document::setLandscape(bool landscape)
{
    pugi::xml_node b = body();
    pugi::xml_node final = finalSection();
    if (!final)
        final = b.append_child("w:sectPr");
    for (pugi::xml_node s : sections(b, final)) {
        pugi::xml_node pg = s.child("w:pgSz");
        if (!pg) {
            pg = s.prepend_child("w:pgSz");
            pg.append_attribute("w:w") = "11906";
            pg.append_attribute("w:h") = "16838";
        }
        const long w = pg.attribute("w:w").as_llong(11906);
        const long h = pg.attribute("w:h").as_llong(16838);
        auto atributo = [&pg](const char *nombre) {
            pugi::xml_attribute a = pg.attribute(nombre);
            return a ? a : pg.append_attribute(nombre);
        };
        // Width and height are swapped only when the page does not already have the wanted
        // orientation: 11906 × 16838 turned landscape becomes 16838 × 11906.
        const bool gira = (landscape && w < h) || (!landscape && w > h);
        atributo("w:w").set_value(std::to_string(gira ? h : w).c_str());
        atributo("w:h").set_value(std::to_string(gira ? w : h).c_str());
        atributo("w:orient").set_value(landscape ? "landscape" : "portrait");
    }
}

bool Document::isLandscape() const
{
    pugi::xml_node pg = finalSection().child("w:pgSz");
    // Only the final section is read, and only its orient attribute, so a page with no orient
    // counts as portrait even when it is wider than tall.
    return pg && std::strcmp(pg.attribute("w:orient").value(), "landscape") == 0;
}

}  // namespace word
