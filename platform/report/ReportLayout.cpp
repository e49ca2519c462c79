/*
 * Builds a ReportLayout from the report's XML with pugixml, descending from the <report> root
 * through page settings, the default font, the fixed bands and each <data> block, whose headers,
 * rows, nested groups and detail blocks are read recursively. A Reader carries the layout's name
 * so that every error, expression parse errors caught through wrap included, is thrown as one
 * ReportError naming the layout. Fonts cascade: the report font is the base for each band and a
 * band's font the base for its objects, each level overriding only the attributes it sets. Reading
 * stops at the first fault and no partial layout is returned.
 */
#include "platform/report/ReportLayout.h"

#include "platform/report/ReportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <pugixml.hpp>

namespace report {
namespace {

class Reader {
public:
    explicit Reader(const QString &name) : name_(name) {}

    [[noreturn]] void fail(const QString &what) const
    {
        throw ReportError(QStringLiteral("Error en el informe \"%1\": %2").arg(name_, what));
    }

    static QString attr(const pugi::xml_node &n, const char *a) { return QString::fromUtf8(n.attribute(a).value()); }

    // A missing attribute gives def; a decimal comma is accepted ("2,5" reads as 2.5); anything
    // else that does not parse, an empty value included, fails the whole layout.
    double number(const pugi::xml_node &n, const char *a, double def) const
    {
        const pugi::xml_attribute at = n.attribute(a);
        if (!at)
            return def;
        bool ok = false;
        const double v = QString::fromUtf8(at.value()).trimmed().replace(u',', u'.').toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("el atributo %1 de <%2> no es un número").arg(QLatin1String(a), QLatin1String(n.name())));
        return v;
    }

    // Only true, 1, s and yes (any case, trimmed) are true; any other value that is present, empty
    // or unknown, is false rather than the default.
    static bool flag(const pugi::xml_node &n, const char *a, bool def)
    {
        const pugi::xml_attribute at = n.attribute(a);
        if (!at)
            return def;
        const QString v = QString::fromUtf8(at.value()).trimmed().toLower();
        return v == QLatin1String("true") || v == QLatin1String("1") || v == QLatin1String("s") || v == QLatin1String("yes");
    }

    // An empty or missing value keeps def; a non-empty value QColor cannot read fails.
    QColor color(const pugi::xml_node &n, const char *a, const QColor &def) const
    {
        const QString v = attr(n, a).trimmed();
        if (v.isEmpty())
            return def;
        QColor c = QColor::fromString(v);
        if (!c.isValid())
            fail(QStringLiteral("color no válido: %1").arg(v));
        return c;
    }

    // Runs a parse and rethrows any ReportError through fail, so the message carries the layout
    // name; since fail never returns, the catch branch needs no value.
    template <class F> auto wrap(F f) const
    {
        try {
            return f();
        } catch (const ReportError &e) {
            fail(e.message());
        }
    }

    Expression expression(const pugi::xml_node &n, const char *a) const
    {
        return wrap([&] { return Expression::parse(stripBrackets(attr(n, a))); });
    }

    // Attributes hold bare expressions; brackets around one are accepted too.
    static QString stripBrackets(QString s)
    {
        s = s.trimmed();
        if (s.startsWith(u'[') && s.endsWith(u']'))
            s = s.mid(1, s.size() - 2);
        return s;
    }

    // Element text: trimmed; inner line breaks kept, each line trimmed.
    static QString elementText(const pugi::xml_node &n)
    {
        QString all;
        // Only text and CDATA children are joined, so child elements and comments inside the
        // element add nothing.
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
                all += QString::fromUtf8(c.value());
        QStringList lines = all.trimmed().split(u'\n');
        for (QString &l : lines)
            l = l.trimmed();
        return lines.join(u'\n');
    }

    // font-size wins over size, but the fallback size is read first, so a malformed size fails
    // even when font-size is given.
    FontSpec font(const pugi::xml_node &n, const FontSpec &base) const
    {
        FontSpec f = base;
        if (n.attribute("family"))
            f.family = attr(n, "family");
        f.size = number(n, "font-size", number(n, "size", f.size));
        f.bold = flag(n, "bold", f.bold);
        f.italic = flag(n, "italic", f.italic);
        f.underline = flag(n, "underline", f.underline);
        return f;
    }

    // Accepts none, all, or a comma list of sides ORed together: "left, bottom" gives 1 | 8 = 9.
    // An unknown word fails with the whole value quoted.
    quint8 frame(const pugi::xml_node &n) const
    {
        const QString v = attr(n, "frame").trimmed().toLower();
        if (v.isEmpty() || v == QLatin1String("none"))
            return 0;
        if (v == QLatin1String("all"))
            return FrameAll;
        quint8 f = 0;
        for (const QString &p : v.split(u',', Qt::SkipEmptyParts)) {
            const QString s = p.trimmed();
            if (s == QLatin1String("left")) f |= FrameLeft;
            else if (s == QLatin1String("top")) f |= FrameTop;
            else if (s == QLatin1String("right")) f |= FrameRight;
            else if (s == QLatin1String("bottom")) f |= FrameBottom;
            else fail(QStringLiteral("marco no válido: %1").arg(v));
        }
        return f;
    }

    // Reads the attributes every object shares first, then those of its tag; a tag-specific read
    // may replace a shared one, as line does with width and color.
    ReportObject object(const pugi::xml_node &n, const FontSpec &baseFont) const
    {
        ReportObject o;
        const QString tag = QString::fromUtf8(n.name());
        o.rect = QRectF(number(n, "x", 0), number(n, "y", 0), number(n, "w", 0), number(n, "h", 0));
        o.printIf = expression(n, "print-if");
        o.font = font(n, baseFont);
        o.color = color(n, "color", Qt::black);
        o.fill = color(n, "fill", QColor());
        o.frame = frame(n);
        o.frameWidth = number(n, "frame-width", 0.2);
        o.frameColor = color(n, "frame-color", Qt::black);
        o.padding = number(n, "padding", 0.5);
        if (tag == QLatin1String("text")) {
            o.type = ReportObject::Text;
            o.text = wrap([&] { return TextTemplate::parse(elementText(n)); });
            o.format = attr(n, "format");
            o.wrap = flag(n, "wrap", true);
            const QString st = attr(n, "stretch").trimmed().toLower();
            // band maps to Stretch::Band, true or 1 to Stretch::Text, and any other value, false
            // included, to Stretch::None.
            o.stretch = st == QLatin1String("band") ? Stretch::Band
                      : (st == QLatin1String("true") || st == QLatin1String("1")) ? Stretch::Text : Stretch::None;
            Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignTop;
            const QString al = attr(n, "align").trimmed().toLower(), va = attr(n, "valign").trimmed().toLower();
            if (al == QLatin1String("center")) h = Qt::AlignHCenter;
            else if (al == QLatin1String("right")) h = Qt::AlignRight;
            else if (!al.isEmpty() && al != QLatin1String("left")) fail(QStringLiteral("alineación no válida: %1").arg(al));
            if (va == QLatin1String("center")) v = Qt::AlignVCenter;
            else if (va == QLatin1String("bottom")) v = Qt::AlignBottom;
            else if (!va.isEmpty() && va != QLatin1String("top")) fail(QStringLiteral("alineación no válida: %1").arg(va));
            o.align = h | v;
        } else if (tag == QLatin1String("line")) {
            o.type = ReportObject::Line;
            // Endpoints default from the shared x, y, w, h: x=5, w=20 and no x1 or x2 give a line
            // from x 5 to x 25.
            const double x1 = number(n, "x1", o.rect.x()), y1 = number(n, "y1", o.rect.y());
            const double x2 = number(n, "x2", x1 + o.rect.width()), y2 = number(n, "y2", y1 + o.rect.height());
            o.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
            o.frameWidth = number(n, "width", 0.2);
            o.frameColor = color(n, "color", Qt::black);
            o.stretch = flag(n, "stretch", false) ? Stretch::Band : Stretch::None;
        } else if (tag == QLatin1String("rect")) {
            o.type = ReportObject::Rect;
            // The shared read left frame 0 when the attribute is absent; a rect defaults to all
            // four sides instead.
            o.frame = n.attribute("frame") ? frame(n) : quint8(FrameAll);
            o.stretch = flag(n, "stretch", false) ? Stretch::Band : Stretch::None;
        } else if (tag == QLatin1String("picture")) {
            o.type = ReportObject::Picture;
            o.pictureField = expression(n, "field");
            o.pictureFile = attr(n, "file");
            o.keepAspect = flag(n, "keep-aspect", true);
            if (o.pictureField.isEmpty() && o.pictureFile.isEmpty())
                fail(QStringLiteral("una imagen necesita el atributo field o file"));
        } else if (tag == QLatin1String("barcode")) {
            o.type = ReportObject::Barcode;
            o.text = wrap([&] { return TextTemplate::parse(elementText(n)); });
            const QString t = attr(n, "type").trimmed().toLower();
            if (t == QLatin1String("gs1-128") || t == QLatin1String("ean128"))
                o.gs1 = true;
            else if (!t.isEmpty() && t != QLatin1String("code128"))
                fail(QStringLiteral("tipo de código de barras no válido: %1").arg(t));
            o.showText = flag(n, "show-text", true);
            // Only an explicit font-size keeps the inherited size; a size attribute alone is
            // replaced by 8.
            if (!n.attribute("font-size"))
                o.font.size = 8;
        } else if (tag == QLatin1String("checkbox")) {
            o.type = ReportObject::CheckBox;
            o.checked = expression(n, "value");
            // A check box gets its own default frame width unless frame-width is given.
            if (!n.attribute("frame-width"))
                o.frameWidth = 0.3;
        } else if (tag == QLatin1String("bar")) {
            o.type = ReportObject::Bar;
            o.barValue = expression(n, "value");
            if (o.barValue.isEmpty())
                fail(QStringLiteral("una barra necesita el atributo value"));
            o.fill = color(n, "fill", QColor(QStringLiteral("#4f7fb8")));
        } else {
            fail(QStringLiteral("objeto desconocido <%1>").arg(tag));
        }
        return o;
    }

    // The band's attributes and font apply to all its element children, each read as an object in
    // document order; text and comments between them are ignored.
    Band band(const pugi::xml_node &n, BandKind kind, const FontSpec &baseFont) const
    {
        Band b;
        b.kind = kind;
        b.height = number(n, "height", 0);
        b.newPage = flag(n, "new-page", false);
        b.repeat = flag(n, "repeat", false);
        b.printIf = expression(n, "print-if");
        const FontSpec f = font(n, baseFont);
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element)
                b.objects.append(object(c, f));
        return b;
    }

    // Nesting is written as a <group> inside a <group>; the outer one is appended before recursing
    // into the inner, which keeps block.groups outermost first. Only the last nested <group> child
    // is followed, and a repeated header or footer replaces the earlier one.
    void groups(const pugi::xml_node &n, DataBlock &block, const FontSpec &f) const
    {
        Group g;
        g.condition = expression(n, "expression");
        if (g.condition.isEmpty())
            fail(QStringLiteral("un grupo necesita el atributo expression"));
        pugi::xml_node inner;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
            const QString tag = QString::fromUtf8(c.name());
            if (tag == QLatin1String("header")) g.header = band(c, BandKind::GroupHeader, f);
            else if (tag == QLatin1String("footer")) g.footer = band(c, BandKind::GroupFooter, f);
            else if (tag == QLatin1String("group")) inner = c;
            else if (c.type() == pugi::node_element) fail(QStringLiteral("elemento desconocido en <group>: <%1>").arg(tag));
        }
        block.groups.append(g);
        if (inner)
            groups(inner, block, f);
    }

    // A dataset attribute is required; link is read only for detail blocks, as ;-separated
    // field=field pairs, so "A=B;C=D" gives two pairs and "A" fails.
    DataBlock block(const pugi::xml_node &n, const FontSpec &f, bool detail) const
    {
        DataBlock b;
        b.dataset = attr(n, "dataset").trimmed();
        if (b.dataset.isEmpty())
            fail(QStringLiteral("<%1> necesita el atributo dataset").arg(QLatin1String(n.name())));
        if (detail) {
            for (const QString &pair : attr(n, "link").split(u';', Qt::SkipEmptyParts)) {
                const QStringList p = pair.split(u'=');
                if (p.size() != 2)
                    fail(QStringLiteral("enlace no válido: %1").arg(pair));
                b.link.append({p[0].trimmed(), p[1].trimmed()});
            }
        }
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
            const QString tag = QString::fromUtf8(c.name());
            if (tag == QLatin1String("header")) b.header = band(c, BandKind::Header, f);
            else if (tag == QLatin1String("footer")) b.footer = band(c, BandKind::Footer, f);
            else if (tag == QLatin1String("band")) b.row = band(c, BandKind::Row, f);
            else if (tag == QLatin1String("group")) {
                // A second <group> at block level would append after the first chain, so it is
                // refused; deeper levels go inside the first <group>.
                if (!b.groups.isEmpty()) fail(QStringLiteral("los grupos se anidan dentro de <group>"));
                groups(c, b, f);
            } else if (tag == QLatin1String("detail")) b.details.append(block(c, f, true));
            else if (c.type() == pugi::node_element) fail(QStringLiteral("elemento desconocido en <%1>: <%2>").arg(QLatin1String(n.name()), tag));
        }
        return b;
    }

private:
    QString name_;
};

// Portrait sizes in millimetres; an empty name means A4, and an unknown one gives an empty size
// that fromXml turns into an error.
QSizeF paperSize(const QString &s)
{
    const QString v = s.trimmed().toUpper();
    if (v == QLatin1String("A5")) return {148, 210};
    if (v == QLatin1String("A3")) return {297, 420};
    if (v == QLatin1String("LETTER")) return {215.9, 279.4};
    if (v == QLatin1String("A4") || v.isEmpty()) return {210, 297};
    return {};
}

}  // namespace

// A directory or unreadable path fails before parsing. The layout name is the file name without
// its last suffix ("ventas.mes.xml" gives "ventas.mes"), and the base folder is the parent of the
// file's folder, cleaned in fromXml.
ReportLayout ReportLayout::load(const QString &file)
{
    QFile f(file);
    if (!QFileInfo(file).isFile() || !f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("No se encuentra el fichero del informe \"%1\"").arg(QDir::toNativeSeparators(file)));
    const QFileInfo info(file);
    ReportLayout l = fromXml(f.readAll(), info.completeBaseName(), info.absoluteDir().absolutePath() + QStringLiteral("/.."));
    // file is set after fromXml, so layouts built directly from XML keep it empty.
    l.file = info.absoluteFilePath();
    return l;
}

ReportLayout ReportLayout::fromXml(const QByteArray &xml, const QString &name, const QString &baseFolder)
{
    Reader r(name);
    pugi::xml_document doc;
    const pugi::xml_parse_result res = doc.load_buffer(xml.constData(), size_t(xml.size()));
    if (!res)
        r.fail(QStringLiteral("XML no válido (%1, posición %2)").arg(QString::fromUtf8(res.description())).arg(res.offset));
    // The root element must be named report; other top-level nodes beside it are not looked at.
    const pugi::xml_node root = doc.child("report");
    if (!root)
        r.fail(QStringLiteral("falta el elemento <report>"));

    ReportLayout l;
    l.name = name;
    l.baseFolder = QDir::cleanPath(baseFolder);
    // Only the first <page> is read. width and height override the paper size one by one, and
    // landscape swaps them only when the page is taller than wide, so an already wide custom size
    // stays as given.
    if (const pugi::xml_node page = root.child("page")) {
        if (page.attribute("size")) {
            l.pageSize = paperSize(Reader::attr(page, "size"));
            if (l.pageSize.isEmpty())
                r.fail(QStringLiteral("tamaño de papel desconocido: %1").arg(Reader::attr(page, "size")));
        }
        l.pageSize = QSizeF(r.number(page, "width", l.pageSize.width()), r.number(page, "height", l.pageSize.height()));
        if (Reader::attr(page, "orientation").trimmed().toLower() == QLatin1String("landscape") && l.pageSize.width() < l.pageSize.height())
            l.pageSize.transpose();
        l.marginLeft = r.number(page, "left", l.marginLeft);
        l.marginTop = r.number(page, "top", l.marginTop);
        l.marginRight = r.number(page, "right", l.marginRight);
        l.marginBottom = r.number(page, "bottom", l.marginBottom);
        // The margins must leave a positive area: A4 with left and right 105 gives 210 <= 210 and
        // fails. These checks run only when a <page> element exists.
        if (l.pageSize.width() <= l.marginLeft + l.marginRight || l.pageSize.height() <= l.marginTop + l.marginBottom)
            r.fail(QStringLiteral("los márgenes no dejan sitio en la página"));
    }
    // The font is read before the bands so each of them starts from it, wherever <font> stands in
    // the file.
    if (const pugi::xml_node font = root.child("font"))
        l.font = r.font(font, l.font);

    // The other top-level elements are read in document order; a repeated title or page band
    // replaces the earlier one, while each <data> adds a block.
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
        const QString tag = QString::fromUtf8(c.name());
        if (tag == QLatin1String("page") || tag == QLatin1String("font") || c.type() != pugi::node_element) continue;
        if (tag == QLatin1String("title")) l.title = r.band(c, BandKind::Title, l.font);
        else if (tag == QLatin1String("page-header")) l.pageHeader = r.band(c, BandKind::PageHeader, l.font);
        else if (tag == QLatin1String("page-footer")) l.pageFooter = r.band(c, BandKind::PageFooter, l.font);
        else if (tag == QLatin1String("summary")) l.summary = r.band(c, BandKind::Summary, l.font);
        else if (tag == QLatin1String("data")) l.blocks.append(r.block(c, l.font, false));
        else r.fail(QStringLiteral("elemento desconocido <%1>").arg(tag));
    }
    return l;
}

}  // namespace report
