#pragma once
// Internal to platform/db: one prepared DSQL statement with its input and output
// descriptors and buffers, reused across executions. Query, UpdateSql and StoredProc
// are built on it.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/Value.h"

namespace db {
class Database;
class Transaction;
}

namespace db::detail {

enum class StatementKind { Select, SelectForUpdate, Insert, Update, Delete, ExecProcedure, Ddl, Other };

struct ColumnInfo {
    QString name;      // the alias, or the column name when there is none
    QString relation;  // the table it comes from, when it is a plain column
    FieldType type = FieldType::Unknown;
    int size = 0;      // characters for text, bytes otherwise
    int scale = 0;     // digits after the point of a scaled NUMERIC
    bool nullable = true;
};

class StatementHandle {
public:
    StatementHandle(Database *db, Transaction *tr);
    ~StatementHandle();
    StatementHandle(const StatementHandle &) = delete;
    StatementHandle &operator=(const StatementHandle &) = delete;

    // Must be unprepared to change.
    void setConnection(Database *db, Transaction *tr);
    Database *database() const { return db_; }
    Transaction *transaction() const { return tr_; }

    // Prepares text with "?" markers (starting the transaction if needed).
    void prepare(const QString &sql);
    // Frees the server's statement.
    void release();
    // The attachment is closing: frees the statement and tells the owner (onRelease).
    void databaseClosing();
    // The attachment's server went away: the handle is given up (re-prepared on the next
    // prepare) and the owner told (onLost); the owner keeps what it has read.
    void connectionLost();
    bool isPrepared() const { return handle_ != 0; }
    StatementKind kind() const { return kind_; }
    bool isSelect() const { return kind_ == StatementKind::Select || kind_ == StatementKind::SelectForUpdate; }

    int inputCount() const;
    void bindInput(int i, const QVariant &v);

    // Runs the statement with the bound inputs. A select opens its cursor (read it
    // with fetch()); a statement with outputs (EXECUTE PROCEDURE, RETURNING) fills them.
    void execute();
    bool fetch();  // the next row into the output buffers; false at the end
    void closeCursor();
    qint64 rowsAffected();

    int columnCount() const { return static_cast<int>(columns_.size()); }
    const ColumnInfo &column(int i) const { return columns_[static_cast<size_t>(i)]; }
    int columnIndex(const QString &name) const;  // -1 when there is none
    QVariant value(int i);                       // the current row's value

    std::function<void()> onRelease;
    std::function<void()> onLost;

private:
    struct Input;
    void describe();
    QByteArray readBlob(const void *quad);
    void writeBlob(Input &slot, const QByteArray &bytes);

    Database *db_;
    Transaction *tr_;
    unsigned int handle_ = 0;
    StatementKind kind_ = StatementKind::Other;
    bool cursorOpen_ = false;
    bool cursorRead_ = false;  // its first fetch made
    void *out_ = nullptr;  // XSQLDA
    void *in_ = nullptr;   // XSQLDA
    std::vector<char> outBuffer_;
    std::vector<short> outNull_;
    std::vector<Input> inputs_;
    std::vector<ColumnInfo> columns_;
};

}  // namespace db::detail
