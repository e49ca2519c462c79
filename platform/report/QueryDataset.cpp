/*
 * Adapts a db::Query to the report cursor. beginReport and endReport bracket a run, saving the
 * query's bookmark and quieting its controls, then restoring both. walking_ makes a repeated or
 * unpaired call do nothing. Rows are read through first, next, eof and value, which give nothing
 * or null while the query is missing or closed.
 */
#include "platform/report/QueryDataset.h"

#include "platform/db/Query.h"

namespace report {

void QueryDataset::beginReport()
{
    if (!query_ || walking_)
        return;
    walking_ = true;
    // A bookmark of 0 stands for no saved row, so endReport then leaves the cursor where the walk
    // ended.
    bookmark_ = query_->isOpen() ? query_->bookmark() : 0;
    query_->disableControls();
}

void QueryDataset::endReport()
{
    if (!query_ || !walking_)
        return;
    walking_ = false;
    // The saved row may have been deleted or the query reopened during the run, so the bookmark is
    // checked before going back to it.
    if (bookmark_ && query_->isOpen() && query_->bookmarkValid(bookmark_))
        query_->gotoBookmark(bookmark_);
    query_->enableControls();
}

void QueryDataset::first()
{
    if (!query_ || !query_->isOpen())
        return;
    // A detail query does not follow a master whose controls the report has quieted:
    // open it again on the master's current keys.
    if (db::Query *m = query_->masterSource(); m && m->isOpen() && m->controlsDisabled()) {
        bool changed = false;
        for (int i = 0; i < query_->params().count(); ++i) {
            const db::Param &p = query_->params().at(i);
            if (const db::Field *f = m->findField(p.name()))
                changed = changed || f->value() != p.value();
        }
        // Reopening only when some parameter differs from the master field of the same name avoids
        // requerying for master rows that keep the same keys.
        if (changed) {
            query_->close();
            query_->open();
        }
    }
    query_->first();
}

void QueryDataset::next()
{
    if (query_ && query_->isOpen())
        query_->next();
}

bool QueryDataset::eof() const { return !query_ || !query_->isOpen() || query_->eof(); }

int QueryDataset::fieldIndex(const QString &name) const
{
    if (!query_)
        return -1;
    const db::Field *f = query_->findField(name);
    return f ? f->index() : -1;
}

QVariant QueryDataset::value(int field) const
{
    if (!query_ || !query_->isOpen() || query_->isEmpty() || field < 0 || field >= query_->fieldCount())
        return {};
    return query_->field(field).value();
}

}  // namespace report
