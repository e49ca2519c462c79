/*
 * Shows prepared report pages one at a time in a dialog, with toolbar paging, zoom, text search,
 * export and printing. The dialog keeps the current page, zoom and last find position; refresh
 * copies the current page of the page stream into shown_, a one-page report, and hands it to
 * PageView, which renders it once into an image cache at the chosen zoom and repaints from that.
 * Zoom modes that fit the window are worked out again on show and on each viewport resize.
 */
#include "platform/report/ReportPreview.h"

#include "platform/report/ReportError.h"
#include "platform/report/ReportExport.h"
#include "platform/ui/Interaction.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace report {

// Draws one page at 96 dpi times the zoom inside a 10-pixel grey margin; the report pointer is not
// owned, and the dialog passes its own shown_.
class PageView : public QWidget {
public:
    explicit PageView(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent, false); }

    void show(const PreparedReport *r, int page, double zoom, QRectF highlight)
    {
        report_ = r;
        page_ = page;
        zoom_ = zoom;
        highlight_ = highlight;
        // k is pixels per millimetre: A4 at zoom 1 is 210 × 96 / 25.4 ≈ 793.7, so the widget is
        // 794 + 20 = 814 pixels wide.
        const double k = dpi() / 25.4;
        resize(int(std::ceil(r->pageSize.width() * k)) + 2 * kMargin, int(std::ceil(r->pageSize.height() * k)) + 2 * kMargin);
        // Clearing the cache makes the next paint render the page again.
        cache_ = QImage();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        if (!report_)
            return;
        if (cache_.isNull()) {
            // The image is sized in device pixels and given matching dots per metre, so the page
            // is drawn at full resolution on high-density screens.
            const double k = dpi() / 25.4;
            const qreal ratio = devicePixelRatioF();
            cache_ = QImage(QSize(int(std::ceil(report_->pageSize.width() * k * ratio)),
                                  int(std::ceil(report_->pageSize.height() * k * ratio))),
                            QImage::Format_RGB32);
            cache_.setDotsPerMeterX(int(std::lround(dpi() * ratio / 0.0254)));
            cache_.setDotsPerMeterY(int(std::lround(dpi() * ratio / 0.0254)));
            cache_.fill(Qt::white);
            QPainter ip(&cache_);
            paintPage(ip, *report_, page_);
            if (!highlight_.isNull()) {
                // The highlight is in millimetres and is scaled by the image's own dpi, so it
                // lands on the drawn item at any zoom and pixel ratio.
                const double kk = cache_.logicalDpiX() / 25.4;
                ip.fillRect(QRectF(highlight_.x() * kk, highlight_.y() * kk, highlight_.width() * kk, highlight_.height() * kk),
                            QColor(255, 220, 0, 110));
            }
            // The pixel ratio is set only after painting, so drawImage below shows the image at
            // its logical size.
            cache_.setDevicePixelRatio(ratio);
        }
        p.drawImage(QPoint(kMargin, kMargin), cache_);
    }

private:
    static constexpr int kMargin = 10;
    double dpi() const { return 96.0 * zoom_; }

    const PreparedReport *report_ = nullptr;
    int page_ = 0;
    double zoom_ = 1;
    QRectF highlight_;
    QImage cache_;
};

namespace {
// Negative ids keep these two modes apart from the percentages stored as data in the zoom box.
enum ZoomChoice { FitWidth = -1, WholePage = -2 };
}

ReportPreview::ReportPreview(PreparedReport report, QWidget *parent) : QDialog(parent), report_(pagesOf(report))
{
    build();
}

ReportPreview::ReportPreview(const PageStream &pages, QWidget *parent) : QDialog(parent), report_(pages)
{
    build();
}

void ReportPreview::build()
{
    // shown_ takes the report's name, size and styles once here; refresh changes only its pages.
    shown_.name = report_.name;
    shown_.pageSize = report_.pageSize;
    shown_.styles = report_.styles;
    setObjectName(QStringLiteral("frmPrevio"));
    // The layout's file name is the program's business, not the clerk's.
    setWindowTitle(QStringLiteral("Vista previa"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(this);
    layout->addWidget(bar);

    QAction *print = bar->addAction(QStringLiteral("Imprimir"), this, &ReportPreview::print);
    print->setObjectName(QStringLiteral("btnImprimir"));
    print->setShortcut(QKeySequence::Print);

    auto *exportButton = new QToolButton(bar);
    exportButton->setObjectName(QStringLiteral("btnExportar"));
    exportButton->setText(QStringLiteral("Exportar"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(exportButton);
    // Each action captures the filter id and looks it up again when triggered, so a filter gone by
    // then does nothing.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();  // the list may have grown since the window opened
        for (const ExportFilter &f : exportFilters()) {
            const QString id = f.id;
            menu->addAction(f.caption, this, [this, id] {
                if (const ExportFilter *filter = findExportFilter(id))
                    exportWith(*filter);
            });
        }
    });
    exportButton->setMenu(menu);
    bar->addWidget(exportButton);
    bar->addSeparator();

    bar->addAction(QStringLiteral("Primera"), this, [this] { setPage(0); })->setObjectName(QStringLiteral("btnPrimera"));
    bar->addAction(QStringLiteral("Anterior"), this, [this] { setPage(page_ - 1); })->setObjectName(QStringLiteral("btnAnterior"));
    pageBox_ = new QSpinBox(bar);
    pageBox_->setObjectName(QStringLiteral("edPagina"));
    // The spin box needs a range of at least one page even for an empty report; the label shows
    // the real count.
    pageBox_->setRange(1, std::max(1, report_.pageCount()));
    bar->addWidget(pageBox_);
    pageCount_ = new QLabel(QStringLiteral(" de %1 ").arg(report_.pageCount()), bar);
    bar->addWidget(pageCount_);
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int v) { setPage(v - 1); });
    bar->addAction(QStringLiteral("Siguiente"), this, [this] { setPage(page_ + 1); })->setObjectName(QStringLiteral("btnSiguiente"));
    bar->addAction(QStringLiteral("Última"), this, [this] { setPage(report_.pageCount() - 1); })->setObjectName(QStringLiteral("btnUltima"));
    bar->addSeparator();

    zoomBox_ = new QComboBox(bar);
    zoomBox_->setObjectName(QStringLiteral("cbZoom"));
    zoomBox_->addItem(QStringLiteral("Ancho de página"), int(FitWidth));
    zoomBox_->addItem(QStringLiteral("Página entera"), int(WholePage));
    for (int z : {50, 75, 100, 150, 200})
        zoomBox_->addItem(QStringLiteral("%1%").arg(z), z);
    zoomBox_->setCurrentIndex(0);
    connect(zoomBox_, &QComboBox::currentIndexChanged, this, [this] { applyZoomChoice(); });
    bar->addWidget(zoomBox_);
    bar->addSeparator();

    findBox_ = new QLineEdit(bar);
    findBox_->setObjectName(QStringLiteral("edBuscar"));
    findBox_->setPlaceholderText(QStringLiteral("Buscar"));
    findBox_->setMaximumWidth(180);
    bar->addWidget(findBox_);
    auto doFind = [this] {
        if (!findNext(findBox_->text()))
            tell(QStringLiteral("No se ha encontrado el texto \"%1\"").arg(findBox_->text()), 2);
    };
    connect(findBox_, &QLineEdit::returnPressed, this, doFind);
    bar->addAction(QStringLiteral("Buscar"), this, doFind)->setObjectName(QStringLiteral("btnBuscar"));
    bar->addSeparator();
    bar->addAction(QStringLiteral("Cerrar"), this, &QDialog::reject)->setObjectName(QStringLiteral("btnCerrar"));

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new PageView(scroll_);
    scroll_->setWidget(view_);
    scroll_->setWidgetResizable(false);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);  // "Ancho de página" to begin with
    // The filter on the viewport catches its resizes so the fitting zooms follow the window.
    scroll_->viewport()->installEventFilter(this);
    layout->addWidget(scroll_);
    resize(900, 700);
    refresh();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setPage(int page)
{
    // Clamped to the existing pages; with none it becomes 0. Asking for the page already shown
    // does nothing once the view exists.
    page = std::clamp(page, 0, std::max(0, report_.pageCount() - 1));
    if (page == page_ && view_)
        return;
    page_ = page;
    refresh();
    // A newly chosen page is shown from its top.
    scroll_->verticalScrollBar()->setValue(0);
}

void ReportPreview::setZoom(double zoom)
{
    // Zoom stays between 10% and 800%.
    zoom_ = std::clamp(zoom, 0.1, 8.0);
    refresh();
}

void ReportPreview::applyZoomChoice()
{
    const int z = zoomBox_->currentData().toInt();
    // Fitted to the width the page is taller than the view: the scroll bar stays, so showing
    // it does not narrow the view and change the zoom again.
    scroll_->setVerticalScrollBarPolicy(z == FitWidth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    // 24 pixels are held back for the view's 10-pixel margins on both sides. With a viewport 818
    // pixels wide, fitting A4 gives 794 / 793.7 ≈ 1.0.
    const QSize area = scroll_->viewport()->size() - QSize(24, 24);
    const double wPx = report_.pageSize.width() / 25.4 * 96, hPx = report_.pageSize.height() / 25.4 * 96;
    if (z == FitWidth)
        setZoom(area.width() / wPx);
    else if (z == WholePage)
        setZoom(std::min(area.width() / wPx, area.height() / hPx));
    else
        setZoom(z / 100.0);
}

void ReportPreview::fitZoom()
{
    // Only the fitting modes, whose data is negative, are recomputed; a fixed percentage is left
    // as chosen.
    if (zoomBox_ && zoomBox_->currentData().toInt() < 0)
        applyZoomChoice();
}

// The viewport has its real size only once the window is laid out, and it changes with the
// window: the fitting zoom is worked out then, not from the size it had when built.
void ReportPreview::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    fitZoom();
}

bool ReportPreview::eventFilter(QObject *watched, QEvent *e)
{
    if (scroll_ && watched == scroll_->viewport() && e->type() == QEvent::Resize)
        fitZoom();
    return QDialog::eventFilter(watched, e);
}

void ReportPreview::refresh()
{
    QRectF highlight;
    shown_.pages = {report_.page(page_)};
    // The highlight shows only while the last match lies on the shown page.
    if (findItem_ >= 0 && findPage_ == page_ && findItem_ < shown_.pages[0].items.size())
        highlight = shown_.pages[0].items[findItem_].rect;
    // With no pages the view is never given a report and stays blank grey.
    if (report_.pageCount())
        view_->show(&shown_, 0, zoom_, highlight);
    // Signals are blocked so setting the box does not call setPage back through valueChanged.
    const QSignalBlocker block(pageBox_);
    pageBox_->setValue(page_ + 1);
}

// Continues after the last match, or from the top of the current page when there is none, and
// searches forward through text items only, case ignored, without wrapping to earlier pages. The
// position is kept even if the search text changes. When nothing more is found the position is
// reset, so the next search starts again from the current page.
bool ReportPreview::findNext(const QString &what)
{
    if (what.isEmpty())
        return false;
    int p = findItem_ < 0 ? page_ : findPage_;
    int i = findItem_ + 1;
    for (; p < report_.pageCount(); ++p, i = 0) {
        const QVector<PageItem> items = report_.page(p).items;
        for (; i < items.size(); ++i)
            if (items[i].kind == PageItem::Text && items[i].text.contains(what, Qt::CaseInsensitive)) {
                findPage_ = p;
                findItem_ = i;
                // page_ is set directly rather than through setPage, so the scroll position is not
                // reset to the top.
                page_ = p;
                refresh();
                return true;
            }
    }
    findItem_ = -1;
    refresh();
    return false;
}

// A filter with run handles the whole unpacked report itself; otherwise a file is asked for, the
// filter's suffix is added when the name has none, and pages are streamed through writePages when
// the filter has it, or else written from the unpacked report. An empty file name means the dialog
// was cancelled. A ReportError is shown as a message rather than passed on.
void ReportPreview::exportWith(const ExportFilter &filter)
{
    try {
        if (filter.run) {
            filter.run(report_.unpacked(), this);
            return;
        }
        QString file = ui::saveFileName(this, QStringLiteral("Exportar a ") + filter.caption, QString(), filter.fileFilter);
        if (file.isEmpty())
            return;
        if (QFileInfo(file).suffix().isEmpty())
            file += u'.' + filter.suffix;
        if (filter.writePages)
            filter.writePages(report_.stream(), file);
        else
            filter.write(report_.unpacked(), file);
    } catch (const ReportError &e) {
        tell(e.message(), 1);
    }
}

void ReportPreview::tell(const QString &text, int kind)
{
    const ui::MessageRequest r{text, kind, 4};
    ui::showMessage(r, [&] { return ui::messageBox(r); });
}

void ReportPreview::print()
{
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(report_.name, report_.pageSize, printer);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("dlgImprimir"));
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    dialog.setMinMax(1, std::max(1, report_.pageCount()));
    if (ui::runModal(dialog) != QDialog::Accepted)
        return;
    // from 1 and to 0 are passed for every choice other than a page range or the current page;
    // page_ is 0-based and the printer's pages 1-based.
    int from = 1, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = page_ + 1;
    }
    try {
        printReport(report_.stream(), printer, from, to);
    } catch (const ReportError &e) {
        tell(e.message(), 1);
    }
}

void ReportPreview::keyPressEvent(QKeyEvent *e)
{
    // Page Up and Page Down move one page; Home and End go to the first and last page only with
    // Ctrl, and every other key, plain Home and End included, goes to QDialog.
    switch (e->key()) {
    case Qt::Key_PageDown: setPage(page_ + 1); return;
    case Qt::Key_PageUp: setPage(page_ - 1); return;
    case Qt::Key_Home:
        if (e->modifiers() & Qt::ControlModifier) { setPage(0); return; }
        break;
    case Qt::Key_End:
        if (e->modifiers() & Qt::ControlModifier) { setPage(report_.pageCount() - 1); return; }
        break;
    default: break;
    }
    QDialog::keyPressEvent(e);
}

}  // namespace report
