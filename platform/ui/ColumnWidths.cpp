#include "platform/ui/ColumnWidths.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>

namespace ui {

namespace {

// Watches the model and the view and re-applies the widths, model changes coalesced.
class ColumnFitter : public QObject {
public:
    explicit ColumnFitter(QTableView *view) : QObject(view), view_(view)
    {
        // The viewport's size is the room the columns share.
        view->viewport()->installEventFilter(this);
        connectModel();
    }

    void connectModel()
    {
        QAbstractItemModel *m = view_->model();
        if (!m || m == model_)
            return;
        model_ = m;
        connect(m, &QAbstractItemModel::modelReset, this, [this] { later(); });
        connect(m, &QAbstractItemModel::layoutChanged, this, [this] { later(); });
        connect(m, &QAbstractItemModel::rowsInserted, this, [this] { later(); });
        connect(m, &QAbstractItemModel::columnsInserted, this, [this] { later(); });
        connect(m, &QAbstractItemModel::headerDataChanged, this, [this] { later(); });
        later();
    }

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (view_ && watched == view_->viewport() && (e->type() == QEvent::Resize || e->type() == QEvent::Show))
            applyColumnWidths(view_);
        return false;
    }

private:
    void later()
    {
        if (pending_)
            return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            if (view_)
                applyColumnWidths(view_);
        });
    }

    QPointer<QTableView> view_;
    QPointer<QAbstractItemModel> model_;
    bool pending_ = false;
};

int contentWidth(const QTableView *view, int column, int rows)
{
    const QAbstractItemModel *m = view->model();
    const QHeaderView *h = view->horizontalHeader();
    // The caption as the header itself measures it: in bold, as it draws a section that
    // holds the selection (every section, with whole rows selected), with the style's
    // margins and the room of a sort arrow.
    int w = h->sectionSizeHint(column);
    const QFontMetrics fm = view->fontMetrics();
    const int cellMargin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 8;
    const int check = view->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view);
    for (int r = 0; r < rows; ++r) {
        const QModelIndex i = m->index(r, column);
        int cell = fm.horizontalAdvance(m->data(i, Qt::DisplayRole).toString()) + cellMargin;
        if (m->data(i, Qt::CheckStateRole).isValid())
            cell += check + 4;
        w = std::max(w, cell);
    }
    return w;
}

}  // namespace

void fitColumnsToContent(QTableView *view)
{
    ColumnFitter *fitter = nullptr;
    for (QObject *c : view->children())
        if (auto *f = dynamic_cast<ColumnFitter *>(c))
            fitter = f;
    if (!fitter)
        fitter = new ColumnFitter(view);
    fitter->connectModel();
    applyColumnWidths(view);
}

void applyColumnWidths(QTableView *view)
{
    const QAbstractItemModel *m = view->model();
    QHeaderView *h = view->horizontalHeader();
    if (!m || m->columnCount() == 0)
        return;
    const int columns = m->columnCount();
    const int rows = std::min(m->rowCount(), kColumnSampleRows);

    // Every column set to stretch: the grid fills its width, in proportion to content.
    bool allStretch = true, anyStretch = false;
    for (int c = 0; c < columns; ++c) {
        const bool s = h->sectionResizeMode(c) == QHeaderView::Stretch;
        allStretch = allStretch && s;
        anyStretch = anyStretch || s;
    }
    if (allStretch) {
        h->setSectionResizeMode(QHeaderView::Interactive);
        anyStretch = false;
    }

    QList<int> widths(columns, 0);
    int total = 0;
    for (int c = 0; c < columns; ++c) {
        if (view->isColumnHidden(c) || h->sectionResizeMode(c) == QHeaderView::Stretch)
            continue;
        widths[c] = contentWidth(view, c, rows);
        total += widths[c];
    }
    // The room the columns have: the viewport, less a vertical scroll bar about to come.
    int room = view->viewport()->width();
    if (!view->verticalScrollBar()->isVisible() && m->rowCount() * view->verticalHeader()->defaultSectionSize() >
                                                        view->viewport()->height())
        room -= view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    if (!anyStretch && total > 0 && total < room) {
        // Share the room in proportion; the last column takes what rounding leaves.
        int given = 0, last = -1;
        for (int c = 0; c < columns; ++c) {
            if (widths[c] == 0)
                continue;
            const int w = int(qint64(widths[c]) * room / total);
            widths[c] = w;
            given += w;
            last = c;
        }
        if (last >= 0)
            widths[last] += room - given;
    }
    for (int c = 0; c < columns; ++c)
        if (widths[c] > 0)
            h->resizeSection(c, widths[c]);
}

}  // namespace ui
