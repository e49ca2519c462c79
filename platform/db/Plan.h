#pragma once
// The optimizer's plan of a statement, read without running it: what a check of the
// indexes a statement uses reads ("PLAN (T INDEX (PK_T))", "PLAN (T NATURAL)").
#include <QString>

namespace db {
class Database;
class Transaction;

// Prepares the statement ("?" for its parameters) in that transaction, started if it is
// not, and returns its plan as the server words it (empty for a statement without one).
// Throws DbError when it does not prepare.
QString planOf(Database &db, Transaction &tr, const QString &sql);
}  // namespace db
