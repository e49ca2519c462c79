#pragma once
// Fills a layout from its report datasets and renders it into pages.
#include "platform/report/PreparedReport.h"

#include <functional>

namespace report {

class ReportDataset;
using DatasetResolver = std::function<ReportDataset *(const QString &name)>;

// Throws ReportError: a dataset or field the layout names and the data lacks (the error
// names it), a bad barcode text.
PreparedReport prepareReport(const ReportLayout &layout, const DatasetResolver &resolve);

}  // namespace report
