#pragma once
// The report component a window holds: a layout loaded by file or by name, the datasets it
// reads (its own first, then the program-wide names), preview, print and export.
#include "platform/report/ReportDataset.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportLayout.h"

#include <QHash>
#include <QObject>
#include <functional>
#include <optional>

class QWidget;

namespace report {

class ReportPreview;

class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject *parent = nullptr);
    ~Report() override;

    // Throws ReportError when the file is missing or not a valid layout; the previous
    // layout is kept then.
    void loadFromFile(const QString &file);
    bool isLoaded() const { return layout_.has_value(); }
    const ReportLayout &layout() const;

    // A dataset seen only by this report, found before the program-wide names.
    void setDataset(const QString &name, ReportDataset *dataset);
    ReportDataset *findDataset(const QString &name) const;

    PreparedReport prepare();
    // Prepares and shows the preview window ("frmPrevio", maximised, through the modal
    // runner); returns when it closes.
    void showPreview(QWidget *parent = nullptr);
    // Prepares and writes through the export filter with that id ("pdf", "xlsx", ...),
    // with no dialog.
    void exportTo(const QString &filterId, const QString &file);

private:
    std::optional<ReportLayout> layout_;
    QHash<QString, ReportDataset *> local_;
};

}  // namespace report
