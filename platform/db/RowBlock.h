#pragma once
// Many rows of the same work sent to the server together: each block of rows is one
// EXECUTE BLOCK whose local procedure holds the work of one row and is called once for
// every row of the block, so a batch costs a round trip a block instead of a few a row.
// The rows of a block run in order, as one statement: an error undoes the whole block
// (the rows of the blocks before stay) and is thrown as db::DbError.
//
//     db::RowBlock b(bd, tr, {{"CODGASTO", "INTEGER"}, {"FECHA", "DATE"}},
//                    "EXECUTE PROCEDURE DARCOBROGASTO :CODGASTO, :FECHA, ...;");
//     for (...) b.add({codigo, fecha});   // a full block is sent as it fills
//     b.flush();                          // the rest
//
// A block's rows can share inputs (setShared): passed once, not once a row.
// With outputs (RETURNS of the row's procedure, which the body sets), each row's outputs
// reach `onRow` as their values, in the rows' order. (A row procedure called, not selected
// from: a statement takes at most 256 streams, a block of selects would run out of them.)
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace db {
class Database;
class Transaction;

namespace detail {
class StatementHandle;
}

struct BlockColumn {
    QString name;  // as the body names it (":NAME")
    QString type;  // its PSQL type: "INTEGER", "VARCHAR(40)", "DATE", "DOUBLE PRECISION"...
};

class RowBlock {
public:
    // `declarations`: the row procedure's local variables ("DECLARE C INTEGER;"), `body`
    // its statements. At most `rowsPerBlock` rows a block, fewer when the block's text or
    // its inputs would pass what the server takes in one statement.
    RowBlock(Database &db, Transaction &tr, std::vector<BlockColumn> inputs, QString body,
             QString declarations = {}, std::vector<BlockColumn> outputs = {}, int rowsPerBlock = 500);
    ~RowBlock();
    RowBlock(const RowBlock &) = delete;
    RowBlock &operator=(const RowBlock &) = delete;

    // Inputs every row of a block shares (passed once a block, after the row's own):
    // declared before the first add, their values set at any time for the blocks to come.
    void setShared(std::vector<BlockColumn> shared, const QVariantList &values);

    // Queues one row (its inputs in the order given); sends the block when it is full.
    void add(const QVariantList &row);
    // Sends what is queued.
    void flush();
    int queued() const { return int(rows_.size() / inputs_.size()); }
    int rowsPerBlock() const { return rowsPerBlock_; }
    // The statement a block of `rows` rows runs (for plans and tests).
    QString blockSql(int rows) const;

    std::function<void(const QVariantList &outputs)> onRow;
    // After each block: the rows sent so far.
    std::function<void(int sent)> onBlock;

private:
    detail::StatementHandle &statement(int rows);

    Database &db_;
    Transaction &tr_;
    void build();

    std::vector<BlockColumn> inputs_, outputs_, shared_;
    QString body_, declarations_;
    QVariantList sharedValues_;
    QString procedure_;  // the local procedure's declaration
    int asked_;          // rows a block as asked, before the server's limits
    int rowsPerBlock_ = 1;
    QVariantList rows_;
    int sent_ = 0;
    std::map<int, std::unique_ptr<detail::StatementHandle>> statements_;
};

}  // namespace db
