#pragma once
// Query: the dataset. SQL with ":NAME" parameters, rows read as they are needed,
// navigation, typed fields, Browse/Edit/Insert states, and cached updates that an
// UpdateSql writes back.
//
// Reading: open reads a first batch of rows (batchSize()); the rest stays on the
// server's cursor until something needs it: moving past the rows read, locate, last,
// recordCount, append, or a grid scrolling on (fetchMore). Before the query writes to
// the database (post without cached updates, applyUpdates), and before its transaction
// commits or rolls back (which closes cursors), it reads every row left, so the rows it
// holds never mix with its own changes and stay valid after the transaction ends.
//
// Two kinds of callbacks (see CallbackList; add() returns an id for remove()):
//
// Dataset events, for the window's own handlers; always run, in this order:
//   open      beforeOpen, afterOpen, afterScroll
//   close     beforeClose, afterClose
//   edit      beforeEdit, afterEdit
//   insert    beforeInsert, beforeScroll, onNewRecord (state is Insert), afterInsert, afterScroll
//   post      beforePost, afterPost
//   cancel    beforeCancel, afterCancel (+ beforeScroll/afterScroll when an inserted row goes)
//   delete    beforeDelete, beforeScroll, afterDelete, afterScroll
//   moving    beforeScroll, afterScroll (only when the current record changes)
//   refresh   beforeRefresh, afterRefresh
// A before-handler throws db::Abort to stop the operation (it reaches the caller).
// Moving, inserting, locating, refreshing or applying while in Edit/Insert posts first.
//
// Control notifications, for data-aware widgets and grids; not sent while controls are
// disabled (disableControls); enableControls then sends stateChanged and dataSetChanged:
//   activeChanged       opened or closed
//   stateChanged        state() changed
//   dataSetChanged      anything may have changed: re-read everything
//   recordChanged(f)    a value of the current record changed: field f, or nullptr for
//                       the whole record (after post, cancel, a refresh of the row)
//   scrolled            the current record moved to another row
//   rowInserted(i)      a row now stands at index i (insert/append, an undone delete)
//   rowRemoved(i)       the row at index i is gone (delete, a cancelled insert)
//   rowsFetched(i, n)   n more rows read from the cursor, from index i on (after the
//                       first batch: open and refresh send dataSetChanged instead)
//   updateData          post is about to run: editors write their pending text
//
// Rows are numbered from 0 (recNo(), value(row, col)). Field references stay valid
// until the SQL text changes.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <memory>
#include <vector>

#include "platform/db/Callbacks.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/SqlText.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace db {

class UpdateSql;

enum class DatasetState { Inactive, Browse, Edit, Insert };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
// When a generator field takes its value: as the new record starts, or at post when
// it is still NULL.
enum class GeneratorApply { OnNewRecord, OnPost };

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;  // text fields: the value is a prefix
};

class Query {
public:
    using Bookmark = quint64;  // 0 is no bookmark

    explicit Query(Database *db = nullptr, Transaction *tr = nullptr);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    // The transaction defaults to the database's default transaction.
    void setDatabase(Database *db);
    Database *database() const { return db_; }
    void setTransaction(Transaction *tr);
    Transaction *transaction() const;

    // Closes the query; parameters whose names are in the new text keep their values.
    void setSql(const QString &sql);
    const QString &sql() const { return sql_; }
    ParamList &params() { return params_; }
    // Raises DbError for a name the statement does not have.
    Param &paramByName(const QString &name) { return params_.byName(name); }

    void prepare();
    bool isPrepared() const { return stmt_.isPrepared(); }
    // Runs the select and reads the first batch of rows; the first row is current.
    void open();
    void close();
    bool isOpen() const { return state_ != DatasetState::Inactive; }
    // Runs a statement that returns no rows; the number of rows it changed.
    qint64 execSql();
    // Runs the select again, staying on the same record when it is still there.
    void refresh();

    // Navigation.
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool isEmpty() const { return rows_.empty(); }
    // Every row, reading what is left on the cursor.
    int recordCount();
    int recNo() const { return cur_; }  // -1 when empty
    // Moves to that row (reading up to it), or to the last one when there are fewer.
    void setRecNo(int row);

    // Reading in batches. The batch size applies from the next open; 0 takes the
    // default (setDefaultBatchSize, 100 unless changed).
    void setBatchSize(int rows) { batch_ = rows; }
    int batchSize() const;
    static void setDefaultBatchSize(int rows);
    static int defaultBatchSize();
    // The rows read so far (the ones value() gives), and whether the cursor has more.
    int fetchedCount() const { return static_cast<int>(rows_.size()); }
    bool allFetched() const { return !pending_; }
    // Reads the next batch; false when there was nothing left.
    bool fetchMore();
    void fetchAll();
    // The number of rows, exact, without reading them when the cursor still holds some:
    // the server counts the select (with the same parameters) unless changes are pending,
    // in which case the rows are read and counted here.
    int countRows();

    // Fields.
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    Field &field(int i) { return fields_[static_cast<size_t>(i)]; }
    Field &fieldByName(const QString &name);  // raises DbError for an unknown name
    Field *findField(const QString &name);
    QStringList fieldNames() const;
    // Any row's value without moving (grids); NULL for a row not read yet.
    const QVariant &value(int row, int col) const;
    UpdateStatus rowStatus(int row) const;

    // Editing.
    DatasetState state() const { return state_; }
    void edit();    // on an empty dataset, inserts
    void insert();  // a new row before the current one
    void append();  // a new row at the end
    void post();
    void cancel();
    void deleteRecord();
    void checkBrowseMode();  // posts when editing
    bool modified() const { return modified_; }

    // Cached updates: post and delete keep the change in memory (with the old values)
    // until applyUpdates; otherwise they run the UpdateSql statement at once.
    void setCachedUpdates(bool on);
    bool cachedUpdates() const { return cached_; }
    void setUpdateObject(UpdateSql *u) { update_ = u; }
    UpdateSql *updateObject() const { return update_; }
    bool updatesPending() const;
    UpdateStatus updateStatus() const;  // of the current record
    // Applies the pending rows in row order (deleted rows where they stood). Stops at
    // the first row the server refuses and raises its error: the rows before it are
    // applied, that row and the rest stay pending.
    //
    // A changed row writes only the columns whose values changed, and only where they
    // still hold what was read (see UpdateSql). When another workstation changed one of
    // them meanwhile, nothing of that row is written and a DbError of kind RowChanged is
    // raised: the row is read again, its other columns show what is in the database now,
    // the changed ones keep the values typed, and the next apply writes them over.
    //
    // Should the connection be lost before the transaction commits, the rows written in
    // it are pending again (the server rolled them back), to be applied once it returns.
    void applyUpdates();
    // The same for every pending row but the record being edited or inserted, which
    // stays open as it is. True when there was anything to apply.
    bool applyOtherUpdates();
    // Drops every pending change: edits undone, inserted rows gone, deleted rows back.
    void cancelUpdates();

    // A field that takes the next value of a generator.
    void setGeneratorField(const QString &field, const QString &generator,
                           GeneratorApply when = GeneratorApply::OnNewRecord, int increment = 1);

    // Master/detail: each parameter named as a field of the master takes that field's
    // value; the detail opens again whenever the master moves, posts or re-reads.
    void setMasterSource(Query *master);
    Query *masterSource() const { return master_; }

    // Moves to the first row whose fields (names separated by ";") equal the values
    // (one value, or a QVariantList with one per field). False, without moving, when none.
    bool locate(const QString &fields, const QVariant &values, LocateOptions options = {});

    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark b) const;
    void gotoBookmark(Bookmark b);  // raises DbError when the row is gone

    void disableControls() { ++disabled_; }
    void enableControls();
    bool controlsDisabled() const { return disabled_ > 0; }

    // Dataset events.
    CallbackList<Query &> beforeOpen, afterOpen, beforeClose, afterClose;
    CallbackList<Query &> beforeInsert, afterInsert, beforeEdit, afterEdit;
    CallbackList<Query &> beforePost, afterPost, beforeCancel, afterCancel;
    CallbackList<Query &> beforeDelete, afterDelete, beforeScroll, afterScroll;
    CallbackList<Query &> beforeRefresh, afterRefresh, onNewRecord;

    // Control notifications.
    CallbackList<Query &> activeChanged, stateChanged, dataSetChanged, scrolled, updateData;
    CallbackList<Query &, Field *> recordChanged;
    CallbackList<Query &, int> rowInserted, rowRemoved;
    CallbackList<Query &, int, int> rowsFetched;

private:
    friend class Field;
    friend class UpdateSql;
    struct Row {
        std::vector<QVariant> values;
        std::vector<QVariant> old;  // as read from the database, while a change is pending
        UpdateStatus status = UpdateStatus::Unmodified;
        Bookmark id = 0;
    };
    struct Generator {
        QString field;
        QString generator;
        GeneratorApply when;
        int increment;
    };

    void bindParams(detail::StatementHandle &s, const detail::ParsedSql &parsed);
    void describeFields();
    void execute();
    int readRows(int max, bool notify);
    void readUpTo(int row);
    void endReading();
    Row *current() const { return cur_ >= 0 ? rows_[static_cast<size_t>(cur_)] : nullptr; }
    void setState(DatasetState s);
    void moveTo(int row);
    void insertRow(int at);
    void removeVisible(int at, bool keepPending);
    // A row written in the transaction and not committed yet, as it was before: put
    // back as pending should the connection be lost before the commit.
    struct Uncommitted {
        Bookmark id = 0;
        UpdateStatus status = UpdateStatus::Unmodified;
        std::vector<QVariant> old;
        std::unique_ptr<Row> deleted;  // a deleted row, kept until the commit
    };
    void applyRow(Row &row);
    void rememberUncommitted();
    void restoreUncommitted();
    void applyPending(const Row *skip);
    void applyGenerator(const Generator &g);
    void writeNow(Row &row, UpdateStatus what, std::vector<QVariant> &old);
    void followMaster();
    void refreshFromMaster();
    void setFieldValue(int col, const QVariant &v);
    QVariant oldValueOf(int col) const;
    void internalClose(bool notify);
    bool notifying() const { return disabled_ == 0; }
    void notifyRecord(Field *f);
    void notifyDataSet();
    void notifyScrolled();

    Database *db_ = nullptr;
    Transaction *tr_ = nullptr;
    QString sql_;
    detail::ParsedSql parsed_;
    ParamList params_;
    detail::StatementHandle stmt_;
    std::deque<Field> fields_;
    std::vector<std::unique_ptr<Row>> all_;  // every row in order, deleted pending ones too
    std::vector<Row *> rows_;                // the rows one can move to
    std::vector<QVariant> backup_;           // the current record before edit
    int cur_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    bool modified_ = false;
    DatasetState state_ = DatasetState::Inactive;
    bool cached_ = false;
    UpdateSql *update_ = nullptr;
    Bookmark nextId_ = 0;
    int disabled_ = 0;
    std::vector<Generator> generators_;
    Query *master_ = nullptr;
    std::vector<Query *> details_;
    bool countedOpen_ = false;
    bool pending_ = false;            // the cursor may hold more rows
    Transaction *cursorTr_ = nullptr;  // where the open cursor is registered
    int batch_ = 0;
    int openBatch_ = 100;             // the batch size of the current open
    std::vector<Uncommitted> uncommitted_;
    Transaction *uncommittedTr_ = nullptr;
    quint64 uncommittedGen_ = 0;
};

}  // namespace db
