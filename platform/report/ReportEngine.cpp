/*
 * Lays out a report layout into pages of positioned items. An Engine first binds each field,
 * dataset and total the layout names, failing with ReportError on unknown ones. It then walks each
 * data block's rows with nested detail blocks, group breaks and totals, placing bands and breaking
 * pages as the cursor reaches the footer. Keep mode collects pages, Count only counts them and
 * records bar maxima, and Stream hands chosen pages to a sink. prepareReport runs a counting pass
 * first only when bars need maxima; layOutPages always counts, for the page total streamed pages
 * carry.
 */
#include "platform/report/ReportEngine.h"

#include "platform/report/Barcode128.h"
#include "platform/report/ReportDataset.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportFormat.h"

#include <QDate>
#include <QDir>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <cmath>

namespace report {
namespace {

// Text items carry this mark in place of the total of pages until it is known; the QChar(1) tests
// below are a cheap pretest, as the mark contains that character.
const QString kTotalPagesMark = QStringLiteral("\x01P\x01");
// Text is measured at this resolution, so a width in measure units converts to millimetres as
// units / 1200 * 25.4: an advance of 600 units is 12.7 mm.
constexpr double kMeasureDpi = 1200.0;

QPaintDevice *measureDevice()
{
    static QImage device = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        // Dots per metre are 1200 / 0.0254, rounded to 47244, so fonts measure at 1200 dots per
        // inch.
        i.setDotsPerMeterX(int(std::lround(kMeasureDpi / 0.0254)));
        i.setDotsPerMeterY(int(std::lround(kMeasureDpi / 0.0254)));
        return i;
    }();
    return &device;
}

using BarMaxima = QHash<const ReportObject *, double>;

bool hasBars(const std::optional<Band> &b)
{
    return b && std::any_of(b->objects.cbegin(), b->objects.cend(),
                            [](const ReportObject &o) { return o.type == ReportObject::Bar; });
}

// Searches the block's bands, its groups and its nested detail blocks recursively, so a bar
// anywhere in the layout makes prepareReport run the counting pass.
bool hasBars(const DataBlock &b)
{
    if (hasBars(b.header) || hasBars(b.footer) || hasBars(b.row))
        return true;
    for (const Group &g : b.groups)
        if (hasBars(g.header) || hasBars(g.footer))
            return true;
    return std::any_of(b.details.cbegin(), b.details.cend(), [](const DataBlock &d) { return hasBars(d); });
}

bool hasBars(const ReportLayout &l)
{
    return hasBars(l.title) || hasBars(l.pageHeader) || hasBars(l.pageFooter) || hasBars(l.summary)
        || std::any_of(l.blocks.cbegin(), l.blocks.cend(), [](const DataBlock &b) { return hasBars(b); });
}

// One total as bound from the layout: scope decides when it is reset, block and level tie it to a
// data block and group, node is the expression node it answers and feed is the dataset whose rows
// advance it.
struct Aggregate {
    enum Scope { Report, Page, Block, Group } scope = Report;
    const DataBlock *block = nullptr;
    int level = 0;
    Node *node = nullptr;
    ReportDataset *feed = nullptr;
    // state
    qint64 sum4 = 0, isum = 0, count = 0;
    bool whole = true;
    QVariant min, max;

    void reset()
    {
        sum4 = isum = count = 0;
        whole = true;
        min = max = QVariant();
    }
};

// The engine is its own evaluation context: expressions read fields, variables and totals back
// through the overrides below while it walks the rows.
class Engine : public EvalContext {
public:
    // Keep: every page kept (a prepared report). Count: pages only counted, no items built
    // but those that make a band grow. Stream: each page handed to the sink when finished,
    // then dropped.
    enum Mode { Keep, Count, Stream };

    Engine(const ReportLayout &l, const DatasetResolver &resolve, Mode mode = Keep) : layout_(l), resolve_(resolve), mode_(mode) {}

    // Stream mode: pages first..last go to sink, already carrying the total of pages.
    void streamTo(const PageSink &sink, int first, int last, int totalPages)
    {
        // Must be called before run in Stream mode; otherwise last_ stays -1 and no page reaches a
        // sink.
        sink_ = sink;
        first_ = first;
        last_ = last;
        totalPages_ = QString::number(totalPages);
    }

    int pageCount() const { return pageNo_; }

    // The largest value each bar took in this run (0 when none was above 0), for the next.
    const BarMaxima &barsSeen() const { return barsSeen_; }
    void setBarMaxima(const BarMaxima &m) { barMaxima_ = m; }

    PreparedReport run()
    {
        bind();
        out_.name = layout_.name;
        out_.pageSize = layout_.pageSize;
        // The same dataset can be resolved under several names, so it is listed once and gets a
        // single beginReport and endReport.
        QVector<ReportDataset *> used;
        for (ReportDataset *d : std::as_const(datasets_))
            if (!used.contains(d))
                used.append(d);
        for (ReportDataset *d : used)
            d->beginReport();
        // Its destructor calls endReport even when layout throws midway, so each dataset gets its
        // cursor back.
        struct End {
            QVector<ReportDataset *> &u;
            ~End() { for (ReportDataset *d : u) d->endReport(); }
        } end{used};

        // Bands stop at the page footer's top: a 297 mm page with a 10 mm bottom margin and a 15
        // mm footer gives 272.
        contentBottom_ = layout_.pageSize.height() - layout_.marginBottom
                       - (layout_.pageFooter ? layout_.pageFooter->height : 0);
        startPage();
        for (const DataBlock &b : layout_.blocks)
            runBlock(b, nullptr);
        if (layout_.summary)
            place(*layout_.summary);
        finishPage();
        // Only kept pages need filling afterwards; streamed pages got the total through streamTo
        // and counted pages keep no items.
        if (mode_ == Keep)
            fillTotalPages();
        return std::move(out_);
    }

    // EvalContext
    QVariant field(const FieldRef &r) const override
    {
        if (!r.bound)
            return {};
        // While footers are placed the walked dataset already stands on the next row or past the
        // end, so its fields come from the snapshot of the last row printed; indexes beyond it
        // read as null.
        if (const auto it = snapshots_.constFind(r.bound); it != snapshots_.cend())
            return r.index < it->size() ? it->at(r.index) : QVariant();
        return r.bound->value(r.index);
    }
    QVariant variable(Variable v) const override
    {
        switch (v) {
        case Variable::Page: return qlonglong(pageNo_);
        // The mark is replaced after layout, once the total of pages is known.
        case Variable::TotalPages: return kTotalPagesMark;
        case Variable::Date: return QDate::currentDate();
        case Variable::Time: return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
        // Line is the row number within the innermost block being walked, 0 outside any block.
        case Variable::Line: return qlonglong(lines_.isEmpty() ? 0 : lines_.last());
        }
        return {};
    }
    QVariant aggregate(const Node &n) const override
    {
        if (n.aggregateId < 0 || n.aggregateId >= aggs_.size())
            return {};
        const Aggregate &a = aggs_[n.aggregateId];
        switch (n.aggregate) {
        case AggregateKind::Count: return a.count;
        case AggregateKind::Sum: return a.whole ? QVariant(a.isum) : QVariant(double(a.sum4) / 10000.0);
        // The average divides sum4 too, so integers 3 and 4 over two rows give 3.5; with no
        // counted rows it is null.
        case AggregateKind::Avg: return a.count ? QVariant(double(a.sum4) / 10000.0 / double(a.count)) : QVariant();
        case AggregateKind::Min: return a.min;
        case AggregateKind::Max: return a.max;
        }
        return {};
    }

private:
    // ---- binding: datasets, fields and totals named by the layout -------------------
    ReportDataset *dataset(const QString &name)
    {
        // Datasets are cached by upper-cased name, so each name is resolved once per run; an
        // unknown name fails the whole report.
        const QString key = name.toUpper();
        if (ReportDataset *d = datasets_.value(key))
            return d;
        ReportDataset *d = resolve_ ? resolve_(name) : nullptr;
        if (!d)
            throw ReportError(QStringLiteral("El informe \"%1\" usa el conjunto de datos \"%2\", que no existe")
                                  .arg(layout_.name, name));
        datasets_.insert(key, d);
        return d;
    }

    void bindField(FieldRef &r)
    {
        r.bound = dataset(r.dataset);
        r.index = r.bound->fieldIndex(r.field);
        if (r.index < 0)
            throw ReportError(QStringLiteral("El informe \"%1\" usa el campo \"%2\", que no existe en el conjunto de datos \"%3\"")
                                  .arg(layout_.name, r.field, r.dataset));
        // referenced_ records which field indexes of each dataset expressions use, so snapshots
        // copy just those.
        QVector<int> &f = referenced_[r.bound];
        if (!f.contains(r.index))
            f.append(r.index);
    }

    // An Expression or a TextTemplate.
    template <class T> void bindExpr(const T &e, Aggregate::Scope scope, const DataBlock *block, int level)
    {
        QVector<std::shared_ptr<FieldRef>> fields;
        QVector<Node *> aggs;
        // Each field reference found is bound to its dataset and index, and each total gets an
        // Aggregate slot tagged with where it was found.
        e.collect(&fields, &aggs);
        for (auto &f : fields)
            bindField(*f);
        for (Node *n : aggs)
            bindAggregate(n, scope, block, level);
    }

    void bindAggregate(Node *n, Aggregate::Scope scope, const DataBlock *block, int level)
    {
        Aggregate a;
        a.scope = scope;
        a.block = block;
        a.level = level;
        a.node = n;
        // A Count total counts rows of its named dataset and reads no argument; any other kind is
        // fed by the dataset of the first field in its arguments, and may neither nest a total nor
        // lack a field.
        if (n->aggregate == AggregateKind::Count) {
            a.feed = dataset(n->countDataset);
        } else {
            QVector<std::shared_ptr<FieldRef>> fields;
            QVector<Node *> inner;
            for (const NodePtr &arg : n->args) {
                collectFrom(arg, &fields, &inner);
            }
            if (!inner.isEmpty())
                throw ReportError(QStringLiteral("El informe \"%1\" anida un total dentro de otro").arg(layout_.name));
            if (fields.isEmpty())
                throw ReportError(QStringLiteral("El informe \"%1\" tiene un total que no usa ningún campo").arg(layout_.name));
            for (auto &f : fields)
                bindField(*f);
            a.feed = fields.first()->bound;
        }
        // The slot index is written into the node so aggregate() finds its state while evaluating.
        n->aggregateId = int(aggs_.size());
        aggs_.append(a);
    }

    static void collectFrom(const NodePtr &n, QVector<std::shared_ptr<FieldRef>> *fields, QVector<Node *> *aggs)
    {
        if (!n)
            return;
        if (n->kind == Node::Field)
            fields->append(n->field);
        if (n->kind == Node::Aggregate)
            aggs->append(n.get());
        for (const NodePtr &a : n->args)
            collectFrom(a, fields, aggs);
    }

    void bindBand(const std::optional<Band> &b, Aggregate::Scope scope, const DataBlock *block, int level)
    {
        if (!b)
            return;
        bindExpr(b->printIf, scope, block, level);
        for (const ReportObject &o : b->objects) {
            bindExpr(o.printIf, scope, block, level);
            bindExpr(o.text, scope, block, level);
            bindExpr(o.pictureField, scope, block, level);
            bindExpr(o.checked, scope, block, level);
            bindExpr(o.barValue, scope, block, level);
        }
    }

    void bindBlock(const DataBlock &b, const DataBlock *master)
    {
        ReportDataset *d = dataset(b.dataset);
        for (const auto &link : b.link) {
            const int di = d->fieldIndex(link.first);
            // Links pair a detail field with a master field; a linked block with no master gets mi
            // -1 and fails like an unknown field.
            ReportDataset *m = master ? dataset(master->dataset) : nullptr;
            const int mi = m ? m->fieldIndex(link.second) : -1;
            if (di < 0)
                throw ReportError(QStringLiteral("El informe \"%1\" usa el campo \"%2\", que no existe en el conjunto de datos \"%3\"")
                                      .arg(layout_.name, link.first, b.dataset));
            if (mi < 0)
                throw ReportError(QStringLiteral("El informe \"%1\" usa el campo \"%2\", que no existe en el conjunto de datos \"%3\"")
                                      .arg(layout_.name, link.second, master ? master->dataset : QString()));
            links_[&b].append({di, mi});
        }
        bindBand(b.header, Aggregate::Block, &b, 0);
        bindBand(b.footer, Aggregate::Block, &b, 0);
        bindBand(b.row, Aggregate::Block, &b, 0);
        for (int i = 0; i < b.groups.size(); ++i) {
            // Group conditions are bound at Block scope since they are evaluated on each row, not
            // printed in a group band.
            bindExpr(b.groups[i].condition, Aggregate::Block, &b, 0);
            bindBand(b.groups[i].header, Aggregate::Group, &b, i);
            bindBand(b.groups[i].footer, Aggregate::Group, &b, i);
        }
        for (const DataBlock &d2 : b.details)
            bindBlock(d2, &b);
    }

    void bind()
    {
        // Title and summary totals span the whole report and are never reset; page header and
        // footer totals restart on each page.
        bindBand(layout_.title, Aggregate::Report, nullptr, 0);
        bindBand(layout_.summary, Aggregate::Report, nullptr, 0);
        bindBand(layout_.pageHeader, Aggregate::Page, nullptr, 0);
        bindBand(layout_.pageFooter, Aggregate::Page, nullptr, 0);
        for (const DataBlock &b : layout_.blocks)
            bindBlock(b, nullptr);
        // fedBy_ is filled only after each total has its slot, listing per dataset the totals its
        // rows advance.
        for (int i = 0; i < aggs_.size(); ++i)
            fedBy_[aggs_[i].feed].append(i);
    }

    // ---- walking the data -------------------------------------------------------------
    void resetAggregates(Aggregate::Scope scope, const DataBlock *block, int fromLevel)
    {
        for (Aggregate &a : aggs_) {
            // Page resets each page total; Block resets the block's block and group totals; Group
            // resets the block's group totals from fromLevel inward, so a break at level 1 leaves
            // level 0 running.
            if (scope == Aggregate::Page ? a.scope == Aggregate::Page
                : scope == Aggregate::Block ? (a.block == block && (a.scope == Aggregate::Block || a.scope == Aggregate::Group))
                                            : (a.block == block && a.scope == Aggregate::Group && a.level >= fromLevel))
                a.reset();
        }
    }

    // Page totals are fed apart, once the row's band has found its page.
    void accumulate(ReportDataset *d, bool pageTotals)
    {
        const auto it = fedBy_.constFind(d);
        if (it == fedBy_.cend())
            return;
        for (int i : *it) {
            Aggregate &a = aggs_[i];
            // Each row is fed twice, once per kind, so a row joins the page totals only after its
            // band has found its page.
            if ((a.scope == Aggregate::Page) != pageTotals)
                continue;
            if (a.node->aggregate == AggregateKind::Count) {
                ++a.count;
                continue;
            }
            const QVariant v = evaluateNode(*a.node->args[0], *this);
            // Null and invalid values are skipped by any total but Count, so they add neither to
            // Avg's divisor nor to Min and Max.
            if (!v.isValid() || v.isNull())
                continue;
            ++a.count;
            const int t = v.typeId();
            // Integer types feed both sums; any other value converting to a double makes the total
            // fractional for the rest of its scope, rounded to four decimals.
            if (t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::ULongLong) {
                a.isum += v.toLongLong();
                a.sum4 += v.toLongLong() * 10000;
            } else {
                bool ok = false;
                const double x = v.toDouble(&ok);
                if (ok) {
                    a.whole = false;
                    a.sum4 += std::llround(x * 10000.0);
                }
            }
            auto less = [](const QVariant &x, const QVariant &y) {
                return QVariant::compare(x, y) == QPartialOrdering::Less;
            };
            if (!a.min.isValid() || less(v, a.min)) a.min = v;
            if (!a.max.isValid() || less(a.max, v)) a.max = v;
        }
    }

    void snapshot(ReportDataset *d, QVector<QVariant> &into) const
    {
        const QVector<int> &f = referenced_.value(d);
        int n = 0;
        // The snapshot is sized to the highest referenced index plus one, so indexes 2 and 5 give
        // six slots, the others null.
        for (int i : f)
            n = std::max(n, i + 1);
        into.resize(n);
        for (int i : f)
            into[i] = d->value(i);
    }

    bool linked(const DataBlock &b, ReportDataset *d, ReportDataset *master) const
    {
        const auto it = links_.constFind(&b);
        if (it == links_.cend() || !master)
            return true;
        // Keys are compared as formatted text, so detail 7 matches master "7"; a block with no
        // links, or with no master row, takes each row.
        for (const auto &p : *it)
            if (formatValue(d->value(p.first)) != formatValue(field(FieldRef{{}, {}, master, p.second})))
                return false;
        return true;
    }

    // Walks the rows of the block's dataset that match the current master row. Where a group key
    // changes its footers and headers are placed, then the row band, then each detail block for
    // that row. The block header comes before the first matching row and the footers after the
    // last, only when some row matched.
    void runBlock(const DataBlock &b, ReportDataset *master)
    {
        ReportDataset *d = datasets_.value(b.dataset.toUpper());
        resetAggregates(Aggregate::Block, &b, 0);
        const int levels = int(b.groups.size());
        QVector<QString> keys(levels);
        QVector<QVariant> last;
        bool any = false;
        // A line counter is pushed for this block and popped at its end, so each nested detail
        // numbers its rows from 1.
        lines_.append(0);
        d->first();
        while (!d->eof()) {
            if (!linked(b, d, master)) {
                d->next();
                continue;
            }
            QVector<QString> now(levels);
            for (int i = 0; i < levels; ++i)
                now[i] = formatValue(b.groups[i].condition.evaluate(*this));
            int level = 0;
            if (!any) {
                any = true;
                if (b.header) {
                    place(*b.header);
                    if (b.header->repeat)
                        repeatHeaders_.append(&*b.header);
                }
            } else {
                // level becomes the outermost group whose key changed: keys "A","1" then "A","2"
                // give level 1, so only the inner group's footer and header are placed.
                while (level < levels && now[level] == keys[level])
                    ++level;
                if (level < levels) {
                    // Footers go innermost first and read the previous row through its snapshot,
                    // since the cursor already stands on the new row.
                    snapshots_.insert(d, last);
                    for (int i = levels - 1; i >= level; --i)
                        if (b.groups[i].footer)
                            place(*b.groups[i].footer);
                    snapshots_.remove(d);
                }
            }
            if (level < levels) {
                // Totals of the groups that restart are cleared before their headers print, so a
                // header sees zero.
                resetAggregates(Aggregate::Group, &b, level);
                for (int i = level; i < levels; ++i)
                    if (b.groups[i].header)
                        place(*b.groups[i].header);
            }
            keys = now;
            accumulate(d, false);
            ++lines_.last();
            if (b.row)
                place(*b.row, lines_.last() > 1);
            accumulate(d, true);
            for (const DataBlock &det : b.details)
                runBlock(det, d);
            // The snapshot is taken after the details ran and before next, so footers placed at
            // the following break show this row.
            snapshot(d, last);
            d->next();
        }
        if (any) {
            snapshots_.insert(d, last);
            for (int i = levels - 1; i >= 0; --i)
                if (b.groups[i].footer)
                    place(*b.groups[i].footer);
            if (b.footer)
                place(*b.footer);
            snapshots_.remove(d);
            // Once the block ends its header stops repeating at the top of later pages.
            if (b.header && b.header->repeat)
                repeatHeaders_.removeAll(&*b.header);
        }
        lines_.removeLast();
    }

    // ---- pages and bands --------------------------------------------------------------
    void startPage()
    {
        ++pageNo_;
        if (mode_ == Keep)
            out_.pages.append(Page());
        else
            current_.items.clear();  // keeps its room for the next page
        // Page totals restart before any band of the new page is placed.
        resetAggregates(Aggregate::Page, nullptr, 0);
        cursor_ = layout_.marginTop;
        // The title is placed only at the top of the first page, above the page header.
        if (pageNo_ == 1 && layout_.title)
            placeHere(*layout_.title);
        if (layout_.pageHeader)
            placeHere(*layout_.pageHeader);
        // Repeating headers of blocks still being walked are placed below the page header on each
        // new page.
        for (const Band *h : std::as_const(repeatHeaders_))
            placeHere(*h);
        // pageTop_ marks where content starts, so place can tell a band is already first on its
        // page.
        pageTop_ = cursor_;
    }

    void finishPage()
    {
        if (layout_.pageFooter) {
            QVector<PageItem> items;
            const double h = build(*layout_.pageFooter, items);
            // The page footer is put at the page's foot, above the bottom margin, wherever the
            // cursor stands.
            put(items, layout_.pageSize.height() - layout_.marginBottom - h);
        }
        const int index = pageNo_ - 1;
        // Pages outside first..last are still laid out, to keep numbers and totals right, but not
        // handed to the sink.
        if (mode_ == Stream && sink_ && index >= first_ && index <= last_) {
            for (PageItem &it : current_.items)
                if (it.kind == PageItem::Text && it.text.contains(QChar(1)))
                    it.text.replace(kTotalPagesMark, totalPages_);
            sink_(out_, current_, index);
        }
    }

    void newPage()
    {
        finishPage();
        startPage();
    }

    // Places a band where the cursor is, breaking the page first when it does not fit
    // (or when it asks for a page of its own).
    void place(const Band &b, bool mayBreak = true)
    {
        QVector<PageItem> items;
        const double h = build(b, items);
        if (h < 0)
            return;
        // A band first on its page is placed even when taller than the room, so an oversized band
        // cannot break pages endlessly.
        const bool atTop = cursor_ <= pageTop_ + 1e-6;
        // With cursor 265, a band 10 high and contentBottom 272, 275 exceeds 272 and the band
        // moves to the next page.
        if (!atTop && ((b.newPage && mayBreak) || cursor_ + h > contentBottom_ + 1e-6)) {
            newPage();
            items.clear();
            build(b, items);  // again, so page numbers and the like are the new page's
        }
        put(items, cursor_);
        cursor_ += h;
    }

    void placeHere(const Band &b)
    {
        QVector<PageItem> items;
        const double h = build(b, items);
        if (h < 0)
            return;
        put(items, cursor_);
        cursor_ += h;
    }

    void put(QVector<PageItem> &items, double top)
    {
        // Counting needs only heights, so built items are dropped.
        if (mode_ == Count)
            return;
        QVector<PageItem> &page = mode_ == Keep ? out_.pages.last().items : current_.items;
        // Item rectangles are band-relative; they are shifted by the left margin and the band's
        // top on the page.
        const QPointF off(layout_.marginLeft, top);
        for (PageItem &it : items) {
            it.rect.translate(off);
            it.textRect.translate(off);
            page.append(std::move(it));
        }
    }

    // An object's style is worked out once per report, not for every row it prints in.
    int styleOf(const ReportObject &o, bool plain = false)
    {
        // Cached per object and plain flag; plain drops the format, for a barcode's caption.
        const auto key = qMakePair(&o, plain);
        if (const auto it = objectStyle_.constFind(key); it != objectStyle_.cend())
            return *it;
        int style;
        if (plain) {
            ReportObject copy = o;
            copy.format.clear();
            style = styleFor(copy);
        } else {
            style = styleFor(o);
        }
        objectStyle_.insert(key, style);
        return style;
    }

    int styleFor(const ReportObject &o)
    {
        // Objects alike in font, colour, alignment and format share one style and one set of
        // metrics.
        const QString key = QStringLiteral("%1|%2|%3%4%5|%6|%7|%8")
                                .arg(o.font.family).arg(o.font.size).arg(o.font.bold).arg(o.font.italic)
                                .arg(o.font.underline).arg(o.color.name()).arg(int(o.align)).arg(o.format);
        if (const auto it = styleIndex_.constFind(key); it != styleIndex_.cend())
            return *it;
        TextStyle st;
        st.font = reportFont(o.font);
        st.color = o.color;
        st.align = o.align;
        st.format = o.format;
        metrics_.append(QFontMetricsF(st.font, measureDevice()));
        QVector<double> adv(256);
        // Advances of characters 0 to 255 are cached; control characters get -1, sending texts
        // that hold them to shaped measuring.
        for (int c = 0; c < 256; ++c)  // control characters (a tab) are always shaped
            adv[c] = c < 32 || (c >= 127 && c < 160) ? -1 : metrics_.last().horizontalAdvance(QChar(c));
        advances_.append(adv);
        // Line spacing is converted from measure units to millimetres.
        st.lineHeight = metrics_.last().lineSpacing() / kMeasureDpi * 25.4;
        out_.styles.append(st);
        const int i = int(out_.styles.size()) - 1;
        styleIndex_.insert(key, i);
        return i;
    }

    double widthMm(int style, const QString &s) const
    {
        return metrics_[style].horizontalAdvance(s) / kMeasureDpi * 25.4;
    }

    // Whether a text is as narrow as width. Shaping a text (its ligatures, a soft hyphen)
    // never makes it wider than its characters' advances added up, so a Latin-1 text whose
    // sum fits is not shaped at all: most fields of a listing are far narrower than their box.
    bool fitsIn(int style, const QString &s, double width) const
    {
        const QVector<double> &adv = advances_[style];
        double sum = 0;
        for (QChar c : s) {
            const char16_t u = c.unicode();
            if (u >= 256 || adv[u] < 0) {
                sum = -1;
                break;
            }
            sum += adv[u];
        }
        // Advances summing 2400 units are 50.8 mm, fitting a 60 mm box without shaping; a
        // character outside the table forces the shaped measure.
        if (sum >= 0 && sum / kMeasureDpi * 25.4 <= width)
            return true;
        return widthMm(style, s) <= width;
    }

    // The advance of the character at i (a surrogate pair counts as one), in measure units;
    // len gets its length in UTF-16 units.
    double advanceAt(int style, const QString &s, qsizetype i, qsizetype &len) const
    {
        const char16_t u = s[i].unicode();
        // A high surrogate followed by a low one is one character of length 2; a lone surrogate
        // counts as 1.
        len = QChar::isHighSurrogate(u) && i + 1 < s.size() && s[i + 1].isLowSurrogate() ? 2 : 1;
        if (len == 1 && u < 256 && advances_[style][u] >= 0)
            return advances_[style][u];
        return metrics_[style].horizontalAdvance(s.mid(i, len));
    }

    // How many UTF-16 units of s from `from` on fit the width: at least one character,
    // never half a surrogate pair. It costs what it takes, not the rest of s. Shaping never
    // makes a text wider than its advances added up, so the advances find a piece that fits;
    // a few more characters are then tried shaped, as kerning may make room for them.
    qsizetype fittingPrefix(int style, const QString &s, qsizetype from, double width) const
    {
        double sum = 0;
        qsizetype n = 0, len = 1;
        while (from + n < s.size()) {
            const double a = advanceAt(style, s, from + n, len);
            // The n > 0 test keeps one character even when it alone is wider than the box.
            if (n > 0 && (sum + a) / kMeasureDpi * 25.4 > width)
                break;
            sum += a;
            n += len;
        }
        // Up to four more characters are tried at shaped width, stopping at the first that does
        // not fit.
        for (int more = 0; more < 4 && from + n < s.size(); ++more) {
            advanceAt(style, s, from + n, len);
            if (widthMm(style, s.mid(from, n + len)) > width)
                break;
            n += len;
        }
        return n;
    }

    // The lines of a text in a box of that width; fits tells whether every line is as narrow
    // as the box.
    QStringList wrapText(int style, const QString &text, double width, bool wrap, bool &fits) const
    {
        QStringList out;
        fits = true;
        // Texts typed on other systems end their lines with CR LF or a bare CR; a CR left in
        // would break the row of a CSV export.
        static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
        const bool breaks = text.contains(u'\n') || text.contains(u'\r');
        // Each line ending starts a paragraph; an empty paragraph stays as an empty line.
        for (const QString &para : breaks ? text.split(lineEnd) : QStringList{text}) {
            if (para.isEmpty() || fitsIn(style, para, width)) {
                out << para;
                continue;
            }
            // Without wrapping an overlong paragraph stays one line and is marked as not fitting.
            if (!wrap) {
                out << para;
                fits = false;
                continue;
            }
            QString line;
            // Words split on single spaces, so a run of spaces yields empty words that keep those
            // spaces in the line.
            const QStringList words = para.split(u' ');
            for (const QString &w : words) {
                const QString candidate = line.isEmpty() ? w : line + u' ' + w;
                if (fitsIn(style, candidate, width)) {
                    line = candidate;
                    continue;
                }
                if (!line.isEmpty())
                    out << line;
                line = w;
                if (fitsIn(style, line, width))
                    continue;
                // A word wider than the box is cut where it must, each piece measured once
                // from where the last ended: the cost grows with the word, not its cube.
                qsizetype at = 0;
                while (at < w.size()) {
                    const qsizetype n = fittingPrefix(style, w, at, width);
                    if (!fitsIn(style, w.mid(at, n), width))
                        fits = false;  // one character wider than the box
                    // The last piece of a cut word stays in line, so the next word may join it.
                    if (at + n == w.size()) {
                        line = w.mid(at);
                        break;
                    }
                    out << w.mid(at, n);
                    at += n;
                }
            }
            out << line;
        }
        return out;
    }

    QImage picture(const ReportObject &o)
    {
        if (!o.pictureField.isEmpty()) {
            const QVariant v = o.pictureField.evaluate(*this);
            const QByteArray bytes = v.toByteArray();
            // A null or empty value gives a null image without touching the cache.
            if (bytes.isEmpty())
                return {};
            if (const auto it = pictureCache_.constFind(bytes); it != pictureCache_.cend())
                return *it;
            QImage img = QImage::fromData(bytes);
            // Images are cached by their bytes, so a picture repeated over rows is decoded once; a
            // failed decode is cached as a null image too.
            pictureCache_.insert(bytes, img);
            return img;
        }
        // Relative file names resolve against the layout's base folder; each file, loaded or not,
        // is cached by its full path.
        const QString path = QDir::isAbsolutePath(o.pictureFile) ? o.pictureFile
                                                                 : QDir(layout_.baseFolder).filePath(o.pictureFile);
        if (const auto it = fileCache_.constFind(path); it != fileCache_.cend())
            return *it;
        QImage img(path);
        fileCache_.insert(path, img);
        return img;
    }

    // Builds a band's items relative to its top; returns its height, or -1 when it is not printed.
    double build(const Band &b, QVector<PageItem> &items)
    {
        // A band whose printIf is false returns -1, which place and placeHere skip without moving
        // the cursor.
        if (!b.printIf.isEmpty() && !isTrue(b.printIf.evaluate(*this)))
            return -1;
        double height = b.height;
        QVector<int> toBand;
        for (const ReportObject &o : b.objects) {
            const bool grows = o.stretch == Stretch::Text || o.stretch == Stretch::Band;
            // In Count mode only growing texts, which can change the band's height, and bars,
            // whose values feed the maxima, are built.
            if (mode_ == Count && !(o.type == ReportObject::Text && grows) && o.type != ReportObject::Bar)
                continue;  // counting: only what can make the band taller, and the bars' values
            if (!o.printIf.isEmpty() && !isTrue(o.printIf.evaluate(*this)))
                continue;
            PageItem it;
            it.band = b.kind;
            it.rect = o.rect;
            it.frame = o.frame;
            it.frameWidth = o.frameWidth;
            it.frameColor = o.frameColor;
            it.fill = o.fill;
            switch (o.type) {
            case ReportObject::Text: {
                it.kind = PageItem::Text;
                it.style = styleOf(o);
                const QString s = o.text.evaluate(*this, o.format);
                // A text made of one expression with a numeric value keeps that value beside its
                // formatted text.
                if (o.text.isSingleExpression()) {
                    const QVariant v = o.text.singleValue(*this);
                    const int t = v.typeId();
                    if (t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong)
                        it.value = v;
                }
                it.textRect = o.rect.adjusted(o.padding, o.padding, -o.padding, -o.padding);
                bool fits = true;
                QStringList lines = wrapText(it.style, s, it.textRect.width(), o.wrap, fits);
                const double lh = out_.styles[it.style].lineHeight;
                if (o.stretch == Stretch::Text || o.stretch == Stretch::Band) {
                    // Three lines of 4 mm with padding 1 need 14 mm; a 10 mm box grows to 14 and
                    // the band is at least as tall as its bottom.
                    const double need = lines.size() * lh + 2 * o.padding;
                    if (need > it.rect.height()) {
                        it.rect.setHeight(need);
                        it.textRect.setHeight(need - 2 * o.padding);
                    }
                    height = std::max(height, it.rect.bottom());
                } else {
                    // In double until it is known to be small: a box a trillion lines high holds
                    // every line, and its count of lines fits no int.
                    const double room = std::floor(it.textRect.height() / lh + 0.05);
                    const int fit = room >= double(lines.size()) ? int(lines.size()) : std::max(1, int(room));
                    if (lines.size() > fit)
                        lines = lines.mid(0, fit);
                }
                // An item overflows when a line was too wide or its lines are taller than its box.
                it.overflows = !fits || lines.size() * lh > it.textRect.height() + 1e-6;
                it.text = lines.join(u'\n');
                break;
            }
            case ReportObject::Line: it.kind = PageItem::Line; break;
            case ReportObject::Rect: it.kind = PageItem::Rect; break;
            case ReportObject::Picture:
                it.kind = PageItem::Image;
                it.image = picture(o);
                it.checked = o.keepAspect;
                break;
            case ReportObject::Barcode: {
                it.kind = PageItem::Bars;
                const QString s = o.text.evaluate(*this, QString()).trimmed();
                // An empty barcode text skips the object; continue leaves the switch and goes on
                // with the next object.
                if (s.isEmpty())
                    continue;
                Barcode128 code = encodeCode128(s, o.gs1);
                it.bars = std::make_shared<const QVector<quint8>>(std::move(code.bars));
                if (o.showText) {
                    it.style = styleOf(o, true);
                    it.text = s;
                }
                break;
            }
            case ReportObject::CheckBox:
                it.kind = PageItem::Check;
                it.checked = isTrue(o.checked.evaluate(*this));
                break;
            case ReportObject::Bar: {
                bool ok = false;
                const QVariant v = o.barValue.evaluate(*this);
                const double x = v.isValid() && !v.isNull() ? v.toDouble(&ok) : 0;
                if (!ok || !std::isfinite(x))
                    continue;
                // The largest value is recorded in any mode; the counting run's record becomes the
                // next run's barMaxima_.
                double &largest = barsSeen_[&o];
                largest = std::max(largest, x);
                const double top = barMaxima_.value(&o);
                if (mode_ == Count || x <= 0 || top <= 0)
                    continue;  // nothing to draw for a month with nothing in it
                it.kind = PageItem::Rect;
                // With a maximum of 200, a value of 50 and a box 40 wide the bar is 10 wide;
                // larger values are capped at the full width.
                it.rect.setWidth(o.rect.width() * std::min(1.0, x / top));
                it.value = x;
                break;
            }
            }
            if (o.stretch == Stretch::Band)
                toBand.append(int(items.size()));
            items.append(std::move(it));
        }
        for (int i : toBand) {
            PageItem &it = items[i];
            if (it.kind == PageItem::Line) {
                // Only a vertical line is lengthened; other lines keep their own extent.
                if (std::abs(it.rect.width()) < 1e-9)  // a vertical line runs down the band
                    it.rect.setBottom(height);
            } else {
                it.rect.setBottom(height);
                // The text box keeps the distance from the item's bottom it had before stretching.
                it.textRect.setBottom(height - (it.rect.bottom() - it.textRect.bottom()));
            }
        }
        return height;
    }

    void fillTotalPages()
    {
        // Runs once layout ends, when the number of kept pages is the total.
        const QString total = QString::number(out_.pages.size());
        for (Page &p : out_.pages)
            for (PageItem &it : p.items)
                if (it.kind == PageItem::Text && it.text.contains(QChar(1)))
                    it.text.replace(kTotalPagesMark, total);
    }

    const ReportLayout &layout_;
    DatasetResolver resolve_;
    Mode mode_;
    PreparedReport out_;
    Page current_;       // the page being laid out, when pages are not kept
    int pageNo_ = 0;
    PageSink sink_;
    int first_ = 0, last_ = -1;
    QString totalPages_;
    // Resolved datasets by upper-cased name.
    QHash<QString, ReportDataset *> datasets_;
    QHash<ReportDataset *, QVector<int>> referenced_;
    // Per data block, pairs of detail and master field indexes its rows must match.
    QHash<const DataBlock *, QVector<QPair<int, int>>> links_;
    QVector<Aggregate> aggs_;
    // Per dataset, the indexes into aggs_ of the totals its rows advance.
    QHash<ReportDataset *, QVector<int>> fedBy_;
    // The last printed row of a dataset, present only while its footers are placed.
    QHash<ReportDataset *, QVector<QVariant>> snapshots_;
    QVector<const Band *> repeatHeaders_;
    // One row counter per block being walked, innermost last.
    QVector<int> lines_;
    QHash<QString, int> styleIndex_;
    QHash<QPair<const ReportObject *, bool>, int> objectStyle_;
    QVector<QFontMetricsF> metrics_;
    QVector<QVector<double>> advances_;  // per style, the advance of each Latin-1 character
    QHash<QByteArray, QImage> pictureCache_;
    QHash<QString, QImage> fileCache_;
    BarMaxima barMaxima_, barsSeen_;
    // cursor_ is the next free height on the page in millimetres, pageTop_ where content begins
    // and contentBottom_ where the page footer starts.
    double cursor_ = 0, pageTop_ = 0, contentBottom_ = 0;
};

}  // namespace

PreparedReport prepareReport(const ReportLayout &layout, const DatasetResolver &resolve)
{
    Engine e(layout, resolve);
    // The counting run supplies each bar's maximum, since the drawing run scales bars by it.
    if (hasBars(layout)) {  // a bar's length needs the largest value first
        Engine counting(layout, resolve, Engine::Count);
        counting.run();
        e.setBarMaxima(counting.barsSeen());
    }
    return e.run();
}

PageStream layOutPages(const ReportLayout &layout, const DatasetResolver &resolve)
{
    PageStream s;
    s.name = layout.name;
    s.pageSize = layout.pageSize;
    // The counting run gives both the total of pages the streamed pages show and the bar maxima.
    Engine counting(layout, resolve, Engine::Count);
    counting.run();
    s.pageCount = counting.pageCount();
    const int total = s.pageCount;
    const BarMaxima maxima = counting.barsSeen();
    // Each call lays the report out again from the first page with a new engine, walking the
    // datasets again; the layout is held by reference and must outlive the stream, while the
    // resolver is copied.
    s.pages = [&layout, resolve, total, maxima](int first, int last, const PageSink &sink) {
        Engine e(layout, resolve, Engine::Stream);
        e.streamTo(sink, first, last, total);
        e.setBarMaxima(maxima);
        e.run();
    };
    return s;
}

}  // namespace report
