#pragma once
// A report rendered into pages once: what every output draws or writes. Positions are
// millimetres from the top-left corner of the paper.
#include "platform/report/ReportLayout.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QVector>
#include <functional>
#include <memory>

class QPainter;

namespace report {

struct TextStyle {
    QFont font;          // point size; resolved for the device it is drawn on
    QColor color = Qt::black;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    QString format;      // the layout's display format, for spreadsheet exports
    double lineHeight = 0;  // millimetres
};

struct PageItem {
    enum Kind : quint8 { Text, Line, Rect, Image, Bars, Check } kind = Text;
    BandKind band = BandKind::Row;
    quint8 frame = 0;
    bool checked = false;   // check boxes; for pictures: keep the aspect
    bool overflows = false; // a text wider or taller than its box: drawn clipped to it
    int style = -1;
    QRectF rect;
    QRectF textRect;     // the text's own box inside rect (padding applied)
    QString text;        // wrapped lines joined by '\n'; a barcode's human-readable text
    QVariant value;      // the number behind a text that is one numeric expression
    QColor fill;
    QColor frameColor = Qt::black;
    double frameWidth = 0.2;
    QImage image;
    std::shared_ptr<const QVector<quint8>> bars;  // barcode module widths
};

struct Page {
    QVector<PageItem> items;
};

class PreparedReport {
public:
    QString name;
    QSizeF pageSize{210, 297};
    QVector<TextStyle> styles;
    QVector<Page> pages;

    int pageCount() const { return int(pages.size()); }
    // Every page's text in reading order (top to bottom, then left to right).
    QString pageText(int page) const;
};

// Pages handed over one at a time, in order: the report's name, size and styles (its own
// pages may be empty), the page and its index from 0.
using PageSink = std::function<void(const PreparedReport &report, const Page &page, int index)>;

struct PageStream {
    QString name;
    QSizeF pageSize{210, 297};
    int pageCount = 0;
    // Hands pages first..last (0-based, inclusive) to the sink, in order.
    std::function<void(int first, int last, const PageSink &sink)> pages;
};

// The pages of a prepared report as a stream; the report must outlive it.
PageStream pagesOf(const PreparedReport &report);

// A report kept compact, as the preview holds it: each page packed into bytes when it is
// finished, unpacked when it is shown, searched or written. Pictures and barcodes are kept
// once however many pages show them.
class PackedReport {
public:
    PackedReport() = default;
    explicit PackedReport(const PageStream &pages);  // packs each page as it comes

    QString name;
    QSizeF pageSize{210, 297};
    QVector<TextStyle> styles;

    int pageCount() const { return int(pages_.size()); }
    Page page(int index) const;
    PreparedReport unpacked() const;   // every page, for outputs that need them all at once
    PageStream stream() const;         // one page at a time; this must outlive it

private:
    void pack(const Page &page);

    QVector<QByteArray> pages_;
    QVector<QImage> images_;
    QHash<qint64, int> imageIndex_;
    QVector<std::shared_ptr<const QVector<quint8>>> bars_;
    QHash<const void *, int> barsIndex_;
};

// Draws one page on the painter's device at its logical resolution, shifted by origin
// (device pixels). Preview, printer and PDF all go through here.
void paintPage(QPainter &painter, const PreparedReport &report, int page, QPointF origin = {});
void paintPage(QPainter &painter, const PreparedReport &report, const Page &page, QPointF origin = {});

// The font of a style as it is measured and drawn: no hinting, so widths scale.
QFont reportFont(const FontSpec &spec);

}  // namespace report
