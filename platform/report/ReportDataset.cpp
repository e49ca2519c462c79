/*
 * Backs the dataset interface with an in-memory table and keeps the program-wide name registry.
 * Each registration appends an entry tagged with a fresh id. find searches newest first, so a
 * later registration hides an earlier one under the same name. Releasing removes exactly its own
 * entry by id, in whatever order registrations die.
 */
#include "platform/report/ReportDataset.h"

namespace report {

TableDataset::TableDataset(QStringList fields) { setFields(fields); }

void TableDataset::setFields(const QStringList &fields)
{
    fields_ = fields;
    index_.clear();
    // With two names equal but for case, insert overwrites, so fields {"a","A"} map "A" to index
    // 1.
    for (int i = 0; i < fields_.size(); ++i)
        index_.insert(fields_[i].toUpper(), i);
}

void TableDataset::addRow(const QVariantList &values) { rows_.append(values); }

void TableDataset::clear()
{
    rows_.clear();
    // The fields are kept; only the rows and the cursor are emptied.
    row_ = 0;
}

int TableDataset::fieldIndex(const QString &name) const { return index_.value(name.toUpper(), -1); }

QVariant TableDataset::value(int field) const
{
    if (row_ < 0 || row_ >= rows_.size())
        return {};
    const QVariantList &r = rows_[row_];
    return field >= 0 && field < r.size() ? r[field] : QVariant();
}

DatasetRegistry &DatasetRegistry::global()
{
    static DatasetRegistry registry;
    return registry;
}

ReportDataset *DatasetRegistry::find(const QString &name) const
{
    const QString key = name.trimmed().toUpper();
    // Scanning from the end returns the newest live registration for the key.
    for (auto it = entries_.crbegin(); it != entries_.crend(); ++it)
        if (it->key == key)
            return it->dataset;
    return nullptr;
}

DatasetRegistry::Registration::Registration(const QString &name, ReportDataset *dataset)
{
    DatasetRegistry &r = DatasetRegistry::global();
    // Ids start at 1, leaving 0 to mark an empty or moved-from registration that release skips.
    id_ = r.nextId_++;
    r.entries_.append({id_, name.trimmed().toUpper(), dataset});
}

DatasetRegistry::Registration::~Registration() { release(); }

DatasetRegistry::Registration::Registration(Registration &&other) noexcept : id_(other.id_) { other.id_ = 0; }

DatasetRegistry::Registration &DatasetRegistry::Registration::operator=(Registration &&other) noexcept
{
    if (this != &other) {
        // The entry this object held is released before it takes over the other's, and the other
        // is zeroed so its destructor removes nothing.
        release();
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

void DatasetRegistry::Registration::release()
{
    if (!id_)
        return;
    auto &entries = DatasetRegistry::global().entries_;
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries[i].id == id_) {
            entries.removeAt(i);
            break;
        }
    id_ = 0;
}

}  // namespace report
