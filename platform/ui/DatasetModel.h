#pragma once
// DatasetModel: the rows of a DataSource's query as a table model for QTableView, and
// DbGrid, the grid over it.
//
// The model reads any row without moving the query (Query::value), and shows the rows
// the query has read: a view asks for more as it scrolls on (canFetchMore/fetchMore),
// and rows the query reads for itself (last, locate) come in as they arrive. So rowCount()
// is the rows read so far: code that goes over every row goes through the query
// (recordCount(), value()), never the model's row count. Columns are the
// query's fields unless columns are given. Texts follow the program's formats: numbers
// with decimal comma and thousands point, dates "dd/mm/yyyy". Editable models write a
// cell the way a data-aware control does: the query moves to the row, the first
// keystroke in the cell editor starts the edit, the value goes to the field at once.
//
//     auto *m = new ui::DatasetModel(&dsDatos, this);
//     m->addColumn("NOMBRE", "Nombre");
//     m->addColumn("IMPORTE", "Importe", ui::DatasetModel::Money);
//     m->setRowColors([q = &qryDatos](int row) { ... return ui::RowColors{Qt::red, {}}; });
//     auto *grid = new ui::DbGrid(m, Panel3);      // keeps query row and current row together
//     grid->setObjectName("cxGrid1");
//     grid->showFooterSum("IMPORTE");             // sum of the column under it
#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <vector>

#include <limits>

#include "platform/db/Currency.h"
#include "platform/ui/DataSource.h"

namespace ui {

struct RowColors {
    QColor background;  // invalid: the view's own
    QColor foreground;
    QColor selectedBackground = {};  // the row's background while it is selected; invalid: the view's
};

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Format { Auto, Text, Integer, Number, Money, Date, DateTime, Check };

    explicit DatasetModel(DataSource *source, QObject *owner = nullptr);

    // A column showing a field; the caption defaults to the field name. Decimals apply to
    // Number (default 2). Check shows a 'S'/'N' field as a check box.
    int addColumn(const QString &field, const QString &caption = {}, Format format = Auto, int decimals = -1);
    void setColumnReadOnly(int column, bool readOnly);
    // A number column that takes only values from min to max (a percentage: 0 to 100);
    // another is refused naming the column.
    void setColumnRange(int column, double min, double max);
    int columnOf(const QString &field) const;  // -1 when not shown
    QString columnField(int column) const;
    bool isNumberColumn(int column) const;  // Integer, Number or Money
    // The format a column shows its field in (Auto resolved by the field's type) and the
    // decimals it shows; Text for no such column.
    Format columnFormat(int column) const;
    int columnDecimals(int column) const;
    // The field's index in the query's rows (Query::value); -1 when the query lacks it.
    int columnFieldIndex(int column) const;

    void setEditable(bool on) { editable_ = on; }
    bool editable() const { return editable_; }
    void setRowColors(std::function<RowColors(int row)> colors) { colors_ = std::move(colors); }
    RowColors rowColors(int row) const { return colors_ ? colors_(row) : RowColors{}; }
    // A field shown as a line of text under each row, across the columns (empty: none).
    void setPreviewField(const QString &field) { preview_ = field; }
    const QString &previewField() const { return preview_; }
    QString previewText(int row) const;

    DataSource *source() const { return source_; }
    db::Query *query() const;

    // The sums of numeric fields over every row, exact (fixed point). While the query's
    // cursor still holds rows and nothing is being changed, the server sums the same
    // statement and parameters, so the rows are not read for it; otherwise the rows held
    // are summed. Kept until the rows change (fetching more of them changes nothing).
    std::vector<db::Currency> sums(const QStringList &fields) const;
    db::Currency sum(const QString &field) const;
    // The text a cell shows.
    // A model that shows a column its own way (made from several fields) overrides it;
    // the grid exports write what it gives for text columns.
    virtual QString text(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // Moves the query to the row and starts the edit a person's keystroke in a cell
    // starts; false when it cannot.
    bool beginEdit(int row);

signals:
    // The query moved to another row (the grid follows).
    void currentRowChanged(int row);

private:
    struct Column {
        QString field;
        QString caption;
        Format format;
        int decimals;
        bool readOnly = false;
        double min = -std::numeric_limits<double>::infinity();
        double max = std::numeric_limits<double>::infinity();
    };
    Format formatOf(const Column &c) const;
    int fieldIndex(const Column &c) const;
    void reset();
    const std::vector<Column> &columns() const;

    QPointer<DataSource> source_;
    std::vector<Column> columns_;
    mutable std::vector<Column> automatic_;  // every field, when no column was given
    bool editable_ = false;
    std::function<RowColors(int)> colors_;
    QString preview_;
    int rows_ = 0;
    mutable QHash<QString, db::Currency> sums_;  // by upper-cased field name
};

// A grid over a DatasetModel (which it takes as its child when the model has no owner):
// the current row follows the query and moving in the grid moves the query; optional
// sums in a footer under their columns.
class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(DatasetModel *model, QWidget *parent = nullptr);
    DatasetModel *datasetModel() const { return model_; }
    void showFooterSum(const QString &field);
    // The number of rows in the footer, at its left.
    void showFooterCount();
    // Each row two lines high, the model's preview field in the second (set it first).
    void showPreview();
    // The text of the footer's count (empty without one).
    QString footerCountText() const;
    // The text of the footer's sum of that field (empty without one).
    QString footerSumText(const QString &field) const;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void updateGeometries() override;

private:
    void followQuery();
    void updateFooter();
    DatasetModel *model_;
    QWidget *footer_ = nullptr;
    QStringList sums_;
    bool count_ = false;
    int rowsCounted_ = 0;
    bool following_ = false;
};

}  // namespace ui
