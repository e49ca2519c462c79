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

// The report's pages for outputs that draw each page once (PDF, printer): a first pass over
// the data counts the pages (for TOTALPAGES); each call of pages() lays them out again and
// hands every page to its sink as it is finished, keeping none. The layout must outlive it.
PageStream layOutPages(const ReportLayout &layout, const DatasetResolver &resolve);

}  // namespace report
