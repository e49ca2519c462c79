/*
 * Relays a db::Query's callback lists to the Qt signals of a DataSource, and gives controls a way
 * into edit state. setDataSet registers one callback per notification and keeps each returned id
 * in ids_, so detach can remove exactly those registrations before switching queries or on
 * destruction. Post checks are kept as owner and function pairs. The query's updateData callback
 * calls them directly, so an exception a check throws travels straight back into the post.
 */
#include "platform/ui/DataSource.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace ui {

DataSource::DataSource(db::Query *dataSet, QObject *owner) : QObject(owner)
{
    setDataSet(dataSet);
}

DataSource::~DataSource()
{
    // Unregisters from the query so its callbacks no longer reach this destroyed object.
    detach();
}

void DataSource::detach()
{
    // With no query, ids_ hold no registrations to remove.
    if (!query_)
        return;
    query_->activeChanged.remove(ids_[0]);
    query_->stateChanged.remove(ids_[1]);
    query_->dataSetChanged.remove(ids_[2]);
    query_->recordChanged.remove(ids_[3]);
    query_->scrolled.remove(ids_[4]);
    query_->rowInserted.remove(ids_[5]);
    query_->rowRemoved.remove(ids_[6]);
    query_->updateData.remove(ids_[7]);
    query_->rowsFetched.remove(ids_[8]);
    query_ = nullptr;
}

void DataSource::setDataSet(db::Query *q)
{
    // The same query again returns without registering twice or emitting dataSetChanged.
    if (q == query_)
        return;
    // Done before the new registrations, so the old query stops calling into this source.
    detach();
    query_ = q;
    if (q) {
        ids_[0] = q->activeChanged.add([this](db::Query &) { emit activeChanged(); });
        ids_[1] = q->stateChanged.add([this](db::Query &) { emit stateChanged(); });
        ids_[2] = q->dataSetChanged.add([this](db::Query &) { emit dataSetChanged(); });
        ids_[3] = q->recordChanged.add([this](db::Query &, db::Field *f) { emit recordChanged(f); });
        ids_[4] = q->scrolled.add([this](db::Query &) { emit scrolled(); });
        ids_[5] = q->rowInserted.add([this](db::Query &, int r) { emit rowInserted(r); });
        ids_[6] = q->rowRemoved.add([this](db::Query &, int r) { emit rowRemoved(r); });
        ids_[8] = q->rowsFetched.add([this](db::Query &, int first, int n) { emit rowsFetched(first, n); });
        // Called straight, not through a signal: a check may raise, and that must reach
        // the caller of post() without crossing Qt's signal code.
        ids_[7] = q->updateData.add([this](db::Query &) {
            // Iterates a copy so that checks_ may change while the checks run, for instance when
            // an owner is destroyed.
            const auto copia = checks_;
            for (const auto &c : copia)
                if (c.first)
                    c.second();
        });
    }
    // Emitted even when the new query is null, so models and controls re-read and show empty.
    emit dataSetChanged();
}

bool DataSource::editing() const
{
    return query_ && (query_->state() == db::DatasetState::Edit || query_->state() == db::DatasetState::Insert);
}

bool DataSource::edit()
{
    // A missing or closed query reports false without trying to edit.
    if (!query_ || !query_->isOpen())
        return false;
    if (!editing()) {
        // Only db::Abort becomes false; any other exception reaches the caller. The result is read
        // back from the state rather than assumed.
        try {
            query_->edit();
        } catch (const db::Abort &) {
            return false;
        }
    }
    return editing();
}

void DataSource::addPostCheck(QObject *owner, std::function<void()> check)
{
    checks_.append({owner, std::move(check)});
    // The handler also prunes entries whose owner pointer has already gone null. Connecting with
    // this as context means Qt drops the connection when the source itself is destroyed.
    connect(owner, &QObject::destroyed, this, [this](QObject *o) {
        checks_.removeIf([o](const auto &c) { return c.first.isNull() || c.first == o; });
    });
}

db::Field *DataSource::field(const QString &name) const
{
    // Returns nullptr while closed, so callers never look up fields on a closed dataset.
    return query_ && query_->isOpen() ? query_->findField(name) : nullptr;
}

}  // namespace ui
