#pragma once
// A window's query as a report dataset. The report walks the query's own rows (a detail
// query with a master source follows its master as the report moves it) and puts the
// query back on the row it was on, with its controls quiet meanwhile.
#include "platform/report/ReportDataset.h"

namespace db {
class Query;
}

namespace report {

class QueryDataset : public ReportDataset {
public:
    explicit QueryDataset(db::Query *query = nullptr) : query_(query) {}
    void setQuery(db::Query *query) { query_ = query; }
    db::Query *query() const { return query_; }

    void beginReport() override;
    void endReport() override;
    void first() override;
    void next() override;
    bool eof() const override;
    int fieldIndex(const QString &name) const override;
    QVariant value(int field) const override;

private:
    db::Query *query_ = nullptr;
    quint64 bookmark_ = 0;
    bool walking_ = false;
};

}  // namespace report
