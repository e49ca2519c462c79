#pragma once
// A stored procedure run with EXECUTE PROCEDURE. Its input and output parameters are
// read from the catalogue on prepare (called by execProc when needed); inputs never
// given go as NULL, except trailing ones that have a default, which are left out so
// the procedure's default applies. Outputs are read by name after execProc.
// Amounts go in as Currency (fixed point, 1/10000): param.setValue(toCurrency(x)).
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/db/Param.h"
#include "platform/db/Statement.h"

namespace db {

class Database;
class Transaction;

class StoredProc {
public:
    explicit StoredProc(Database *db = nullptr, Transaction *tr = nullptr);
    StoredProc(Database *db, const QString &procName);
    ~StoredProc();

    void setDatabase(Database *db);
    void setTransaction(Transaction *tr);
    Transaction *transaction() const;
    // Unprepares; parameter values are dropped.
    void setStoredProcName(const QString &name);
    const QString &storedProcName() const { return name_; }

    // Reads the parameters; raises DbError when the procedure does not exist.
    void prepare();
    bool isPrepared() const { return prepared_; }
    ParamList &params() { return params_; }
    // Inputs and outputs by name; raises DbError for a name the procedure does not have.
    Param &paramByName(const QString &name);
    const QStringList &inputNames() const { return inputs_; }
    const QStringList &outputNames() const { return outputs_; }

    void execProc();

private:
    Database *db_ = nullptr;
    Transaction *tr_ = nullptr;
    QString name_;
    bool prepared_ = false;
    ParamList params_;
    QStringList inputs_;
    QStringList outputs_;
    detail::StatementHandle stmt_;
    std::vector<Param *> inputParams_;   // inputs_ in order, into params_
    int preparedInputs_ = -1;            // markers of the prepared statement
    std::vector<Param *> outputParams_;  // per column of the prepared statement; null if none
};

}  // namespace db
