#pragma once
// What a report reads: a forward cursor over rows with fields by name. A window's query
// is handed to the engine through an adapter; TableDataset holds rows built in memory.
// Report datasets are registered under a name (compared without regard to case) and stay
// visible to every report while their registration lives, as the windows that own them do.
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

namespace report {

class ReportDataset {
public:
    virtual ~ReportDataset() = default;
    // Called once before a report walks the rows, and once after (to restore the cursor).
    virtual void beginReport() {}
    virtual void endReport() {}
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    // -1 when the dataset has no such field; names compared without regard to case.
    virtual int fieldIndex(const QString &name) const = 0;
    // Value of the current row: null, bool, qlonglong, double, QString, QDate, QDateTime
    // or QByteArray (pictures).
    virtual QVariant value(int field) const = 0;
};

// Rows kept in memory; used for computed data and by the tests.
class TableDataset : public ReportDataset {
public:
    explicit TableDataset(QStringList fields = {});
    void setFields(const QStringList &fields);
    void addRow(const QVariantList &values);
    void clear();
    int rowCount() const { return int(rows_.size()); }

    void first() override { row_ = 0; }
    void next() override { ++row_; }
    bool eof() const override { return row_ >= rows_.size(); }
    int fieldIndex(const QString &name) const override;
    QVariant value(int field) const override;

private:
    QStringList fields_;
    QHash<QString, int> index_;
    QVector<QVariantList> rows_;
    qsizetype row_ = 0;
};

// The program-wide names of the report datasets. The last one registered under a name
// wins while it lives; dropping a registration shows the earlier one again.
class DatasetRegistry {
public:
    static DatasetRegistry &global();
    // nullptr when no dataset holds that name.
    ReportDataset *find(const QString &name) const;

    class Registration {
    public:
        Registration() = default;
        Registration(const QString &name, ReportDataset *dataset);
        ~Registration();
        Registration(Registration &&other) noexcept;
        Registration &operator=(Registration &&other) noexcept;
        Registration(const Registration &) = delete;
        Registration &operator=(const Registration &) = delete;

    private:
        void release();
        quint64 id_ = 0;
    };

private:
    friend class Registration;
    struct Entry { quint64 id; QString key; ReportDataset *dataset; };
    QVector<Entry> entries_;
    quint64 nextId_ = 1;
};

// Registers a dataset under a name for as long as the returned object lives.
inline DatasetRegistry::Registration registerDataset(const QString &name, ReportDataset *dataset)
{
    return DatasetRegistry::Registration(name, dataset);
}

}  // namespace report
