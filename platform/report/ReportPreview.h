#pragma once
// The preview window of a prepared report: page navigation, zoom, find, print with the
// printer dialog and the exports of exportFilters().
#include "platform/report/PreparedReport.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;

namespace report {

struct ExportFilter;
class PageView;

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(PreparedReport report, QWidget *parent = nullptr);
    // Takes the pages as they are laid out, each kept packed (see PackedReport).
    explicit ReportPreview(const PageStream &pages, QWidget *parent = nullptr);
    ~ReportPreview() override;

    // The whole report, unpacked (what the exports that need every page are given).
    PreparedReport report() const { return report_.unpacked(); }
    int pageCount() const { return report_.pageCount(); }
    int page() const { return page_; }          // 0-based
    void setPage(int page);
    double zoom() const { return zoom_; }
    void setZoom(double zoom);                  // 1.0 = actual size
    // Finds the next text holding what (case-insensitive) from the current find position;
    // false when there is no further one.
    bool findNext(const QString &what);
    // Exports through a filter: asks for the file (unless the filter does it all itself).
    void exportWith(const ExportFilter &filter);
    void print();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void build();
    void refresh();
    void applyZoomChoice();
    void fitZoom();  // the fitting choices follow the viewport's size
    void tell(const QString &text, int kind);  // kind: 1 error, 2 information

    PackedReport report_;
    PreparedReport shown_;   // the styles and the page on show
    int page_ = 0;
    double zoom_ = 1.0;
    int findPage_ = 0, findItem_ = -1;
    PageView *view_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QSpinBox *pageBox_ = nullptr;
    QLabel *pageCount_ = nullptr;
    QComboBox *zoomBox_ = nullptr;
    QLineEdit *findBox_ = nullptr;
};

}  // namespace report
