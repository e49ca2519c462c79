/*
 * Ties a loaded layout to its datasets: lookups try the report's own names, then the program-wide
 * registry, and prepare, showPreview and exportTo each hand that lookup to the engine. layout()
 * throws while nothing is loaded, so each output path fails the same way before any data is read.
 */
#include "platform/report/Report.h"

#include "platform/report/ReportError.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/Interaction.h"

namespace report {

Report::Report(QObject *parent) : QObject(parent) {}
Report::~Report() = default;

void Report::loadFromFile(const QString &file) { layout_ = ReportLayout::load(file); }

const ReportLayout &Report::layout() const
{
    if (!layout_)
        throw ReportError(QStringLiteral("No se ha cargado ningún informe"));
    return *layout_;
}

void Report::setDataset(const QString &name, ReportDataset *dataset)
{
    // Names are trimmed and upper-cased, so " clientes" and "CLIENTES" are one entry; a null
    // dataset removes the name instead.
    if (dataset)
        local_.insert(name.trimmed().toUpper(), dataset);
    else
        local_.remove(name.trimmed().toUpper());
}

ReportDataset *Report::findDataset(const QString &name) const
{
    if (ReportDataset *d = local_.value(name.trimmed().toUpper()))
        return d;
    return DatasetRegistry::global().find(name);
}

PreparedReport Report::prepare()
{
    return prepareReport(layout(), [this](const QString &n) { return findDataset(n); });
}

void Report::showPreview(QWidget *parent)
{
    ReportPreview preview(layOutPages(layout(), [this](const QString &n) { return findDataset(n); }), parent);
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    ui::runModal(preview);
}

void Report::exportTo(const QString &filterId, const QString &file)
{
    // An id with no filter and a filter offering neither writer fail alike with ReportError.
    const ExportFilter *f = findExportFilter(filterId);
    if (!f || (!f->write && !f->writePages))
        throw ReportError(QStringLiteral("No existe la exportación \"%1\"").arg(filterId));
    if (f->writePages)  // page by page, none kept
        f->writePages(layOutPages(layout(), [this](const QString &n) { return findDataset(n); }), file);
    else
        f->write(prepare(), file);
}

}  // namespace report
