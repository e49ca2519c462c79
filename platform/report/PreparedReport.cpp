/*
 * Holds the finished pages of a report and draws them. PreparedReport keeps every page in memory.
 * PackedReport keeps each page as a compressed QDataStream record, with images and barcode widths
 * stored once in side tables and referenced by index, and rebuilds a page when it is asked for.
 * Both hand out their pages as a PageStream that calls a sink page by page in order. paintPage
 * scales millimetres by the device's logical DPI and caches, per style, the font metrics and a
 * plain-glyph table that lets simple Latin-1 lines skip text shaping.
 */
#include "platform/report/PreparedReport.h"

#include <QDataStream>
#include <QPainter>
#include <QPaintDevice>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace report {
namespace {

// A style's font as plain glyphs at one resolution, for the lines that need no shaping:
// Latin-1 characters that have a glyph of their own, with no ligature among them (an f
// before f, i or l) and no soft hyphen. With kerning off, such a line's advances added up
// are what the shaper gives, so it is drawn where a shaped text would be, without shaping
// every field again.
class PlainGlyphs {
public:
    // font: as the painter holds it for its device, so the glyphs are those of the face
    // and size that drawing the text would use.
    explicit PlainGlyphs(const QFont &font)
    {
        raw_ = QRawFont::fromFont(font);
        if (!raw_.isValid())
            return;
        // A face the font system makes bold or slanted itself is drawn shaped.
        if ((raw_.weight() >= QFont::DemiBold) != font.bold() || (raw_.style() != QFont::StyleNormal) != font.italic())
            return;
        // All 256 Latin-1 code points are looked up in one call. Any count other than 256 leaves
        // usable_ false, so every line is shaped.
        QString all;
        for (int c = 0; c < 256; ++c)
            all += QChar(c);
        const QList<quint32> glyphs = raw_.glyphIndexesForString(all);
        if (glyphs.size() != 256)
            return;
        const QList<QPointF> advances = raw_.advancesForGlyphIndexes(glyphs);
        for (int c = 0; c < 256; ++c) {
            // Control characters, the 127-159 range, the soft hyphen and characters with no glyph
            // in the face get glyph 0, which layOut treats as "must be shaped".
            const bool plain = c >= 32 && !(c >= 127 && c < 160) && c != 0xAD && glyphs[c] != 0;
            glyph_[c] = plain ? glyphs[c] : 0;
            // Only the x advance is kept, as a line is laid out on one horizontal baseline.
            advance_[c] = advances[c].x();
        }
        underline_ = font.underline();
        usable_ = true;
    }

    // The line's glyphs, placed from 0, and its width without trailing blanks; false when
    // the line must be shaped.
    bool layOut(const QString &line, QGlyphRun &run, double &width) const
    {
        if (!usable_)
            return false;
        QList<quint32> glyphs;
        QList<QPointF> positions;
        glyphs.reserve(line.size());
        positions.reserve(line.size());
        // x adds up every advance; inked stops after the last non-blank, so "ab  " is measured as
        // the width of "ab".
        double x = 0, inked = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const char16_t u = line.at(i).unicode();
            // The check on u also keeps the table index inside 0..255.
            if (u >= 256 || !glyph_[u])
                return false;
            // An f before f, i or l could become a ligature when shaped, so such a line is
            // refused; "off" fails at its first f.
            if (u == u'f' && i + 1 < line.size()) {
                const char16_t next = line.at(i + 1).unicode();
                if (next == u'f' || next == u'i' || next == u'l')
                    return false;
            }
            glyphs.append(glyph_[u]);
            positions.append(QPointF(x, 0));
            x += advance_[u];
            if (u != u' ' && u != 0xA0)
                inked = x;
        }
        run.setRawFont(raw_);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        run.setUnderline(underline_);
        width = inked;
        return true;
    }

private:
    QRawFont raw_;
    std::array<quint32, 256> glyph_{};
    std::array<double, 256> advance_{};
    bool underline_ = false;
    bool usable_ = false;
};

}  // namespace

// Kerning is off so that shaped widths equal the summed single advances the plain-glyph path uses.
// No hinting keeps widths proportional to the point size on every device.
QFont reportFont(const FontSpec &spec)
{
    QFont f(spec.family);
    f.setPointSizeF(spec.size);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

// Collects texts and barcode captions and sorts them by top, then left. Tops within 0.5 mm count
// as one row, so items at tops 10.0 and 10.3 with lefts 50 and 20 read as left 20 first. Items
// without text are skipped after sorting.
QString PreparedReport::pageText(int page) const
{
    if (page < 0 || page >= pages.size())
        return {};
    QVector<const PageItem *> texts;
    for (const PageItem &it : pages[page].items)
        if (it.kind == PageItem::Text || it.kind == PageItem::Bars)
            texts.append(&it);
    std::stable_sort(texts.begin(), texts.end(), [](const PageItem *a, const PageItem *b) {
        if (std::abs(a->rect.top() - b->rect.top()) > 0.5)
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList out;
    for (const PageItem *it : texts)
        if (!it->text.isEmpty())
            out << it->text;
    return out.join(u'\n');
}

PageStream pagesOf(const PreparedReport &report)
{
    PageStream s;
    s.name = report.name;
    s.pageSize = report.pageSize;
    s.pageCount = report.pageCount();
    // The report is captured by reference and read at each call. first and last are clamped to the
    // existing pages; for example, 0..99 on a 3-page report hands over pages 0, 1 and 2.
    s.pages = [&report](int first, int last, const PageSink &sink) {
        for (int i = std::max(0, first); i <= std::min(last, report.pageCount() - 1); ++i)
            sink(report, report.pages[i], i);
    };
    return s;
}

// Pulls every page through the stream once and packs each one as it arrives. styles is copied
// again for every page, so the copy kept is the one seen with the last page.
PackedReport::PackedReport(const PageStream &pages) : name(pages.name), pageSize(pages.pageSize)
{
    pages_.reserve(pages.pageCount);
    pages.pages(0, pages.pageCount - 1, [this](const PreparedReport &r, const Page &page, int) {
        styles = r.styles;  // styles only grow while the pages are laid out
        pack(page);
    });
}

namespace {

// The place of a value kept once in table, found by its key.
template <class T, class K> qint32 shared(QVector<T> &table, QHash<K, int> &index, K key, const T &value)
{
    // A known key returns its stored index; a new key appends the value and records its index. The
    // same image on pages 1 and 5 is therefore stored once, and both pages point at it.
    if (const auto found = index.constFind(key); found != index.cend())
        return *found;
    table.append(value);
    index.insert(key, int(table.size()) - 1);
    return qint32(table.size()) - 1;
}

}  // namespace

void PackedReport::pack(const Page &page)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(page.items.size());
    for (const PageItem &it : page.items) {
        // Images are keyed by QImage::cacheKey, so copies of one image share an entry. Barcodes
        // are keyed by the address of their shared vector. -1 means the item has none.
        const qint32 image = it.image.isNull() ? -1 : shared(images_, imageIndex_, it.image.cacheKey(), it.image);
        const qint32 bars = it.bars ? shared(bars_, barsIndex_, static_cast<const void *>(it.bars.get()), it.bars) : -1;
        // This field order is the record format that page() reads back; a new field must be added
        // in both places at the same position.
        out << quint8(it.kind) << quint8(it.band) << it.frame << it.checked << it.overflows << qint32(it.style)
            << it.rect << it.textRect << it.text << it.value << it.fill << it.frameColor << it.frameWidth << image << bars;
    }
    // Compression level 1 trades size for speed, as a page is packed as soon as it is finished.
    pages_.append(qCompress(bytes, 1));
}

Page PackedReport::page(int index) const
{
    Page page;
    if (index < 0 || index >= pages_.size())
        return page;
    const QByteArray bytes = qUncompress(pages_[index]);
    QDataStream in(bytes);
    qint32 n = 0;
    in >> n;
    // The item count written first sizes the page; each item is then read in the order pack wrote
    // it.
    page.items.resize(n);
    for (PageItem &it : page.items) {
        quint8 kind = 0, band = 0;
        qint32 style = -1, image = -1, bars = -1;
        in >> kind >> band >> it.frame >> it.checked >> it.overflows >> style >> it.rect >> it.textRect >> it.text >> it.value
           >> it.fill >> it.frameColor >> it.frameWidth >> image >> bars;
        it.kind = PageItem::Kind(kind);
        it.band = BandKind(band);
        it.style = style;
        // The indices point into this object's own side tables, so the page shares the stored
        // image and barcode vector.
        if (image >= 0)
            it.image = images_[image];
        if (bars >= 0)
            it.bars = bars_[bars];
    }
    return page;
}

// Unpacks every page into one PreparedReport, so memory grows back to the size of the full report.
PreparedReport PackedReport::unpacked() const
{
    PreparedReport r;
    r.name = name;
    r.pageSize = pageSize;
    r.styles = styles;
    r.pages.reserve(pages_.size());
    for (int i = 0; i < pages_.size(); ++i)
        r.pages.append(page(i));
    return r;
}

PageStream PackedReport::stream() const
{
    PageStream s;
    s.name = name;
    s.pageSize = pageSize;
    s.pageCount = pageCount();
    // Captures this. Each call builds one PreparedReport carrying only the name, size and styles,
    // and each page is unpacked just for its sink call.
    s.pages = [this](int first, int last, const PageSink &sink) {
        PreparedReport styled;
        styled.name = name;
        styled.pageSize = pageSize;
        styled.styles = styles;
        for (int i = std::max(0, first); i <= std::min(last, pageCount() - 1); ++i)
            sink(styled, page(i), i);
    };
    return s;
}

void paintPage(QPainter &p, const PreparedReport &report, int page, QPointF origin)
{
    // An index outside the report draws nothing.
    if (page < 0 || page >= report.pages.size())
        return;
    paintPage(p, report, report.pages[page], origin);
}

void paintPage(QPainter &p, const PreparedReport &report, const Page &page, QPointF origin)
{
    const double dpi = p.device()->logicalDpiX();
    // k converts millimetres to device pixels: at 96 dpi, k = 96 / 25.4 ≈ 3.78, so a 10 mm width
    // becomes about 37.8 px.
    const double k = dpi / 25.4;
    auto px = [&](const QRectF &r) {
        return QRectF(origin.x() + r.x() * k, origin.y() + r.y() * k, r.width() * k, r.height() * k);
    };
    auto pt = [&](QPointF q) { return QPointF(origin.x() + q.x() * k, origin.y() + q.y() * k); };
    p.save();
    // Rules, frames and fills are drawn without antialiasing and text with it; only the check mark
    // turns shape antialiasing on, for its strokes.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);

    // The painter's font and pen change only when a text's style differs from the last one
    // drawn: every change is written again into a PDF page.
    int fontStyle = -1, penStyle = -1;
    // A frame or line pen makes penStyle unknown, so the next text sets its style's colour again.
    auto usePen = [&](const QPen &pen) {
        p.setPen(pen);
        penStyle = -1;
    };
    auto useStyle = [&](int style, const TextStyle &st) {
        if (fontStyle != style) {
            p.setFont(st.font);
            fontStyle = style;
        }
        if (penStyle != style) {
            p.setPen(st.color);
            penStyle = style;
        }
    };

    // Both caches live for this call, are indexed by style and are filled the first time a style
    // draws. They read p.font(), so they are built only after useStyle has set that style's font.
    std::vector<std::optional<QFontMetricsF>> metrics(report.styles.size());
    std::vector<std::optional<PlainGlyphs>> plainGlyphs(report.styles.size());
    auto plainGlyphsOf = [&](int style) -> const PlainGlyphs & {  // the style's font set on the painter
        if (!plainGlyphs[size_t(style)])
            plainGlyphs[size_t(style)].emplace(p.font());
        return *plainGlyphs[size_t(style)];
    };
    auto metricsOf = [&](int style) -> const QFontMetricsF & {  // the style's font set on the painter
        if (!metrics[size_t(style)])
            metrics[size_t(style)].emplace(p.font(), p.device());
        return *metrics[size_t(style)];
    };

    auto drawFrame = [&](const PageItem &it) {
        if (!it.frame)
            return;
        QPen pen(it.frameColor);
        // Frame widths are converted to pixels and never drawn under one pixel; 0.2 mm at 96 dpi
        // is 0.76 px and is drawn as 1.
        pen.setWidthF(std::max(1.0, it.frameWidth * k));
        pen.setCapStyle(Qt::SquareCap);
        usePen(pen);
        const QRectF r = px(it.rect);
        if (it.frame & FrameLeft) p.drawLine(r.topLeft(), r.bottomLeft());
        if (it.frame & FrameTop) p.drawLine(r.topLeft(), r.topRight());
        if (it.frame & FrameRight) p.drawLine(r.topRight(), r.bottomRight());
        if (it.frame & FrameBottom) p.drawLine(r.bottomLeft(), r.bottomRight());
    };

    for (const PageItem &it : page.items) {
        switch (it.kind) {
        case PageItem::Text: {
            if (it.fill.isValid())
                p.fillRect(px(it.rect), it.fill);
            drawFrame(it);
            // Fill and frame are drawn even for an empty text or an item without a style.
            if (it.text.isEmpty() || it.style < 0)
                break;
            const TextStyle &st = report.styles[it.style];
            useStyle(it.style, st);
            const QStringList lines = it.text.contains(u'\n') ? it.text.split(u'\n') : QStringList{it.text};
            const double lh = st.lineHeight;
            // Vertical alignment uses lineHeight times the line count, not font metrics. For
            // example, three 4 mm lines centred in a 20 mm box start 4 mm down.
            const double total = lh * lines.size();
            double y = it.textRect.top();
            if (st.align & Qt::AlignVCenter)
                y += (it.textRect.height() - total) / 2;
            else if (st.align & Qt::AlignBottom)
                y += it.textRect.height() - total;
            const Qt::Alignment h = st.align & Qt::AlignHorizontal_Mask;
            if (it.overflows) {
                // The save scopes the clip to this item. The style's font and pen were set before
                // it, so the restore keeps them.
                p.save();
                p.setClipRect(px(it.rect).adjusted(-1, -1, 1, 1));
            }
            // Each line at its own baseline, centred in its line box as a one-line text
            // layout would place it, without laying a text layout out for every field.
            const QFontMetricsF &fm = metricsOf(it.style);
            const PlainGlyphs &plain = plainGlyphsOf(it.style);
            // lineBox is ascent plus descent rounded up to whole pixels, centred in the line's
            // box. With a 15 px box, ascent 10.2 and descent 3.1, lineBox is 14 and the baseline
            // is 0.5 + 10.2 = 10.7 px below the box top.
            const double lineBox = std::ceil(fm.ascent() + fm.descent());
            QGlyphRun run;
            for (const QString &line : lines) {
                const QRectF box = px(QRectF(it.textRect.left(), y, it.textRect.width(), lh));
                double w = 0;
                // A line the plain glyphs can take comes back as a glyph run with its width
                // already known; any other line is measured and drawn by shaping.
                const bool glyphs = plain.layOut(line, run, w);
                double x = box.left();
                if (h & (Qt::AlignRight | Qt::AlignHCenter)) {
                    if (!glyphs) {
                        qsizetype n = line.size();
                        while (n > 0 && line.at(n - 1).isSpace())
                            --n;  // trailing blanks do not count in the line's width
                        w = fm.horizontalAdvance(n == line.size() ? line : line.left(n));
                    }
                    // For example, right-aligned in a box ending at 500 px with w = 120, x is 380;
                    // centred in a 300 px box starting at 200, x is 200 + 90 = 290.
                    x = (h & Qt::AlignRight) ? box.right() - w : box.left() + (box.width() - w) / 2;
                }
                const QPointF baseline(x, box.top() + (box.height() - lineBox) / 2 + fm.ascent());
                if (glyphs)
                    p.drawGlyphRun(baseline, run);
                else
                    p.drawText(baseline, line);
                y += lh;
            }
            if (it.overflows)
                p.restore();
            break;
        }
        case PageItem::Line: {
            QPen pen(it.frameColor);
            pen.setWidthF(std::max(1.0, it.frameWidth * k));
            usePen(pen);
            p.drawLine(pt(it.rect.topLeft()), pt(it.rect.bottomRight()));
            break;
        }
        case PageItem::Rect:
            if (it.fill.isValid())
                p.fillRect(px(it.rect), it.fill);
            drawFrame(it);
            break;
        case PageItem::Image: {
            if (it.image.isNull())
                break;
            QRectF target = px(it.rect);
            if (it.checked) {  // keep the aspect: fit, centred
                const QSizeF s = QSizeF(it.image.size()).scaled(target.size(), Qt::KeepAspectRatio);
                target = QRectF(target.center() - QPointF(s.width() / 2, s.height() / 2), s);
            }
            p.drawImage(target, it.image);
            break;
        }
        case PageItem::Bars: {
            if (!it.bars)
                break;
            // The module width comes from every bar and space plus ten quiet modules on each side.
            // For example, widths summing to 200 in a 110 px rect give m = 110 / 220 = 0.5 px.
            int modules = 20;  // quiet zones of ten modules each side
            for (quint8 w : *it.bars)
                modules += w;
            const QRectF r = px(it.rect);
            double barsHeight = r.height();
            if (!it.text.isEmpty() && it.style >= 0) {
                const TextStyle &st = report.styles[it.style];
                const double th = st.lineHeight * k;
                // The caption takes one line height under the bars, but the bars keep at least
                // half the rect's height.
                barsHeight = std::max(r.height() * 0.5, r.height() - th);
                // The font is set directly rather than through useStyle because the caption is
                // drawn in black; usePen then resets penStyle so the next text sets its own
                // colour.
                if (fontStyle != it.style) {
                    p.setFont(st.font);
                    fontStyle = it.style;
                }
                usePen(QPen(Qt::black));
                p.drawText(QRectF(r.left(), r.top() + barsHeight, r.width(), r.height() - barsHeight),
                           int(Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip), it.text);
            }
            const double m = r.width() / modules;
            // Bars begin after the left quiet zone. Widths alternate bar and space, starting with
            // a bar, and only the bars are filled.
            double x = r.left() + 10 * m;
            bool bar = true;
            for (quint8 w : *it.bars) {
                if (bar)
                    p.fillRect(QRectF(x, r.top(), w * m, barsHeight), Qt::black);
                x += w * m;
                bar = !bar;
            }
            break;
        }
        case PageItem::Check: {
            QPen pen(it.frameColor);
            pen.setWidthF(std::max(1.0, it.frameWidth * k));
            usePen(pen);
            const QRectF r = px(it.rect);
            // The box is the largest square that fits in the rect, centred in it.
            const double side = std::min(r.width(), r.height());
            const QRectF box(r.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
            p.drawRect(box);
            if (it.checked) {
                // Antialiasing is on only for the two tick strokes and is switched off again to
                // match the rest of the page.
                p.setRenderHint(QPainter::Antialiasing, true);
                p.drawLine(QPointF(box.left() + side * 0.2, box.top() + side * 0.55),
                           QPointF(box.left() + side * 0.42, box.top() + side * 0.78));
                p.drawLine(QPointF(box.left() + side * 0.42, box.top() + side * 0.78),
                           QPointF(box.left() + side * 0.82, box.top() + side * 0.22));
                p.setRenderHint(QPainter::Antialiasing, false);
            }
            break;
        }
        }
    }
    // Restores the painter's state from before drawing, undoing the font, pen and render hints set
    // here.
    p.restore();
}

}  // namespace report
