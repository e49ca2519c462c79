#include "platform/report/PreparedReport.h"

#include <QPainter>
#include <QPaintDevice>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace report {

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
    s.pages = [&report](int first, int last, const PageSink &sink) {
        for (int i = std::max(0, first); i <= std::min(last, report.pageCount() - 1); ++i)
            sink(report, report.pages[i], i);
    };
    return s;
}

void paintPage(QPainter &p, const PreparedReport &report, int page, QPointF origin)
{
    if (page < 0 || page >= report.pages.size())
        return;
    paintPage(p, report, report.pages[page], origin);
}

void paintPage(QPainter &p, const PreparedReport &report, const Page &page, QPointF origin)
{
    const double dpi = p.device()->logicalDpiX();
    const double k = dpi / 25.4;
    auto px = [&](const QRectF &r) {
        return QRectF(origin.x() + r.x() * k, origin.y() + r.y() * k, r.width() * k, r.height() * k);
    };
    auto pt = [&](QPointF q) { return QPointF(origin.x() + q.x() * k, origin.y() + q.y() * k); };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);

    // The painter's font and pen change only when a text's style differs from the last one
    // drawn: every change is written again into a PDF page.
    int fontStyle = -1, penStyle = -1;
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

    std::vector<std::optional<QFontMetricsF>> metrics(report.styles.size());
    auto metricsOf = [&](int style, const TextStyle &st) -> const QFontMetricsF & {
        if (!metrics[size_t(style)])
            metrics[size_t(style)].emplace(st.font, p.device());
        return *metrics[size_t(style)];
    };

    auto drawFrame = [&](const PageItem &it) {
        if (!it.frame)
            return;
        QPen pen(it.frameColor);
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
            if (it.text.isEmpty() || it.style < 0)
                break;
            const TextStyle &st = report.styles[it.style];
            useStyle(it.style, st);
            const QStringList lines = it.text.split(u'\n');
            const double lh = st.lineHeight;
            const double total = lh * lines.size();
            double y = it.textRect.top();
            if (st.align & Qt::AlignVCenter)
                y += (it.textRect.height() - total) / 2;
            else if (st.align & Qt::AlignBottom)
                y += it.textRect.height() - total;
            const Qt::Alignment h = st.align & Qt::AlignHorizontal_Mask;
            if (it.overflows) {
                p.save();
                p.setClipRect(px(it.rect).adjusted(-1, -1, 1, 1));
            }
            // Each line at its own baseline, centred in its line box as a one-line text
            // layout would place it, without laying a text layout out for every field.
            const QFontMetricsF &fm = metricsOf(it.style, st);
            const double lineBox = std::ceil(fm.ascent() + fm.descent());
            for (const QString &line : lines) {
                const QRectF box = px(QRectF(it.textRect.left(), y, it.textRect.width(), lh));
                double x = box.left();
                if (h & (Qt::AlignRight | Qt::AlignHCenter)) {
                    qsizetype n = line.size();
                    while (n > 0 && line.at(n - 1).isSpace())
                        --n;  // trailing blanks do not count in the line's width
                    const double w = fm.horizontalAdvance(n == line.size() ? line : line.left(n));
                    x = (h & Qt::AlignRight) ? box.right() - w : box.left() + (box.width() - w) / 2;
                }
                p.drawText(QPointF(x, box.top() + (box.height() - lineBox) / 2 + fm.ascent()), line);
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
            int modules = 20;  // quiet zones of ten modules each side
            for (quint8 w : *it.bars)
                modules += w;
            const QRectF r = px(it.rect);
            double barsHeight = r.height();
            if (!it.text.isEmpty() && it.style >= 0) {
                const TextStyle &st = report.styles[it.style];
                const double th = st.lineHeight * k;
                barsHeight = std::max(r.height() * 0.5, r.height() - th);
                if (fontStyle != it.style) {
                    p.setFont(st.font);
                    fontStyle = it.style;
                }
                usePen(QPen(Qt::black));
                p.drawText(QRectF(r.left(), r.top() + barsHeight, r.width(), r.height() - barsHeight),
                           int(Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip), it.text);
            }
            const double m = r.width() / modules;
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
            const double side = std::min(r.width(), r.height());
            const QRectF box(r.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
            p.drawRect(box);
            if (it.checked) {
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
    p.restore();
}

}  // namespace report
