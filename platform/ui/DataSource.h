#pragma once
// A data source: the link between one Query and the controls and grids that show it.
// It turns the query's control notifications into Qt signals, so a control or grid that
// goes away is simply disconnected.
//
// Declare it after its query, so it goes first (it must not outlive the query):
//     db::Query qryDatos;
//     ui::DataSource dsDatos{&qryDatos};
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <functional>

namespace db {
class Field;
class Query;
}  // namespace db

namespace ui {

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(db::Query *dataSet = nullptr, QObject *owner = nullptr);
    ~DataSource() override;

    void setDataSet(db::Query *dataSet);
    db::Query *dataSet() const { return query_; }

    // Puts the dataset in edit state for a change a person started in a control (an empty
    // dataset inserts). True when it is in edit or insert state afterwards; false when it
    // is closed or a handler stopped the edit (db::Abort). Other failures raise.
    bool edit();
    // True while the dataset is in edit or insert state.
    bool editing() const;
    // The field of that name on the open dataset, or nullptr.
    db::Field *field(const QString &name) const;

    // Runs `check` just before each post, while `owner` lives: an editor whose text is not
    // a value (a half-typed date) raises there, so the post stops with its message.
    void addPostCheck(QObject *owner, std::function<void()> check);

signals:
    void activeChanged();
    void stateChanged();
    void dataSetChanged();               // re-read everything
    void recordChanged(db::Field *field);  // nullptr: the whole current record
    void scrolled();
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowsFetched(int first, int count);  // more rows read, appended at the end

private:
    void detach();
    db::Query *query_ = nullptr;
    int ids_[9] = {};
    QList<QPair<QPointer<QObject>, std::function<void()>>> checks_;
};

}  // namespace ui
