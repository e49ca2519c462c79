/*
 * Runs a stored procedure by name through one reused prepared statement. prepare() checks the
 * catalogue that the procedure exists and fills the parameter list from it, inputs in declared
 * order, each marked with whether it has a default. execProc() then decides how many leading
 * inputs to pass, prepares "EXECUTE PROCEDURE name(?, ...)" only when that count changed or the
 * statement is not prepared, binds the values and copies the returned columns into the outputs of
 * the same name.
 */
#include "platform/db/StoredProc.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace db {

namespace {
// Ordered by type and then position, so every input (type 0) comes before the outputs and inputs_
// keeps the declared order, which is the order of the markers. A default on either the parameter
// or its domain counts.
const char *const kParametros =
    "SELECT TRIM(P.RDB$PARAMETER_NAME), P.RDB$PARAMETER_TYPE, "
    "  IIF(P.RDB$DEFAULT_SOURCE IS NULL AND F.RDB$DEFAULT_SOURCE IS NULL, 0, 1) "
    "FROM RDB$PROCEDURE_PARAMETERS P "
    "LEFT JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE "
    "WHERE P.RDB$PROCEDURE_NAME = :PROC AND P.RDB$PACKAGE_NAME IS NULL "
    "ORDER BY P.RDB$PARAMETER_TYPE, P.RDB$PARAMETER_NUMBER";
const char *const kExiste =
    "SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :PROC AND RDB$PACKAGE_NAME IS NULL";
}  // namespace

// The statement starts with no transaction; execProc gives it transaction() before each run.
StoredProc::StoredProc(Database *db, Transaction *tr) : db_(db), tr_(tr), stmt_(db, nullptr) {}

StoredProc::StoredProc(Database *db, const QString &procName) : StoredProc(db, nullptr)
{
    setStoredProcName(procName);
}

StoredProc::~StoredProc() = default;

void StoredProc::setDatabase(Database *db)
{
    db_ = db;
    prepared_ = false;
    stmt_.setConnection(db_, transaction());
}

void StoredProc::setTransaction(Transaction *tr)
{
    tr_ = tr;
    stmt_.setConnection(db_, transaction());
}

Transaction *StoredProc::transaction() const
{
    if (tr_)
        return tr_;
    return db_ ? db_->defaultTransaction() : nullptr;
}

void StoredProc::setStoredProcName(const QString &name)
{
    // Trimmed and upper-cased before it is used as :PROC in the catalogue queries.
    name_ = name.trimmed().toUpper();
    prepared_ = false;
    params_.clear();
    inputs_.clear();
    outputs_.clear();
    stmt_.release();
    inputParams_.clear();
    outputParams_.clear();
    preparedInputs_ = -1;
}

void StoredProc::prepare()
{
    if (prepared_)
        return;
    Query q(db_, transaction());
    q.setSql(QString::fromLatin1(kExiste));
    q.paramByName(QStringLiteral("PROC")).setValue(name_);
    q.open();
    if (q.field(0).asInteger() == 0)
        throw DbError(QStringLiteral("El procedimiento «%1» no existe").arg(name_));
    q.setSql(QString::fromLatin1(kParametros));
    q.open();
    params_.clear();
    inputs_.clear();
    outputs_.clear();
    inputParams_.clear();
    outputParams_.clear();
    // -1 makes execProc prepare again, since the released statement was built for the old
    // parameter list.
    preparedInputs_ = -1;
    stmt_.release();
    for (; !q.eof(); q.next()) {
        const QString n = q.field(0).asString();
        Param &p = params_.add(n);
        if (q.field(1).asInteger() == 0) {
            inputs_ << n;
            inputParams_.push_back(&p);
            p.setHasDefault(q.field(2).asInteger() != 0);
        } else {
            outputs_ << n;
        }
    }
    prepared_ = true;
}

Param &StoredProc::paramByName(const QString &name)
{
    prepare();
    if (Param *p = params_.find(name))
        return *p;
    throw DbError(QStringLiteral("El parámetro «%1» no existe en el procedimiento %2").arg(name, name_));
}

void StoredProc::execProc()
{
    if (name_.isEmpty())
        throw DbError(QStringLiteral("No se ha indicado el procedimiento"));
    prepare();
    // Inputs up to the last one given or without a default; unset ones go as NULL.
    const int n = static_cast<int>(inputParams_.size());
    // Example: inputs A (no default), B and C (both with defaults). With nothing set, hasta is 0
    // and the text is "EXECUTE PROCEDURE P(?)"; with C set, hasta is 2, three markers are sent and
    // B goes with whatever value it holds, so its default is not used.
    int hasta = -1;
    for (int i = 0; i < n; ++i) {
        const Param &p = *inputParams_[static_cast<size_t>(i)];
        if (p.isAssigned() || !p.hasDefault())
            hasta = i;
    }
    // Prepared once per number of inputs passed: a per-row loop runs it thousands of times.
    stmt_.setConnection(db_, transaction());
    if (!stmt_.isPrepared() || hasta + 1 != preparedInputs_) {
        QString texto = QStringLiteral("EXECUTE PROCEDURE ") + name_;
        if (hasta >= 0) {
            QStringList marcas;
            for (int i = 0; i <= hasta; ++i)
                marcas << QStringLiteral("?");
            texto += QLatin1Char('(') + marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        // Reset before prepare so that a prepare that throws leaves a count that cannot match, and
        // the next call prepares again.
        preparedInputs_ = -1;
        stmt_.prepare(texto);
        preparedInputs_ = hasta + 1;
        outputParams_.clear();
        // Outputs are matched by column name; a column with no parameter of that name gets a null
        // entry and is skipped after execute.
        for (int i = 0; i < stmt_.columnCount(); ++i)
            outputParams_.push_back(params_.find(stmt_.column(i).name));
    }
    for (int i = 0; i <= hasta; ++i)
        stmt_.bindInput(i, inputParams_[static_cast<size_t>(i)]->value());
    stmt_.execute();
    for (size_t i = 0; i < outputParams_.size(); ++i)
        if (outputParams_[i])
            outputParams_[i]->setValue(stmt_.value(static_cast<int>(i)));
}

}  // namespace db
