#pragma once
// Field and parameter values: the types a column can have and the conversions the
// typed accessors (asString, asInteger, ...) share. A NULL is an invalid QVariant.
#include <QDateTime>
#include <QString>
#include <QVariant>

#include "platform/db/Currency.h"

namespace db {

enum class FieldType {
    Unknown,
    Integer,   // SMALLINT, INTEGER
    LargeInt,  // BIGINT / 64-bit integer without scale
    Float,     // DOUBLE PRECISION, FLOAT, scaled NUMERIC/DECIMAL (money arrives here as double)
    String,    // CHAR (trimmed), VARCHAR
    DateTime,  // TIMESTAMP, and DATE in dialect 1
    Date,      // dialect-3 DATE
    Time,      // dialect-3 TIME
    Memo,      // BLOB SUB_TYPE TEXT
    Blob,      // other BLOB sub-types, CHAR/VARCHAR of charset OCTETS
    Boolean,
};

namespace value {

// The typed views of a value. NULL gives the empty string, 0, 0.0, an invalid
// QDateTime or false. A text that is no number raises DbError.
QString toString(const QVariant &v);
int toInteger(const QVariant &v);
qint64 toInt64(const QVariant &v);
double toDouble(const QVariant &v);
QDateTime toDateTime(const QVariant &v);
bool toBoolean(const QVariant &v);
Currency toCurrency(const QVariant &v);

// The value stored in a field of the given type: "" becomes NULL for non-text types,
// numbers and texts are converted; raises DbError when that is impossible.
QVariant convert(FieldType type, const QVariant &v);

}  // namespace value

// Typed accessors shared by Field and Param: the derived class supplies value().
template <typename Derived>
class ValueAccess {
public:
    bool isNull() const { return !self().value().isValid() || self().value().isNull(); }
    QString asString() const { return value::toString(self().value()); }
    int asInteger() const { return value::toInteger(self().value()); }
    qint64 asInt64() const { return value::toInt64(self().value()); }
    double asDouble() const { return value::toDouble(self().value()); }
    QDateTime asDateTime() const { return value::toDateTime(self().value()); }
    QDate asDate() const { return value::toDateTime(self().value()).date(); }
    bool asBoolean() const { return value::toBoolean(self().value()); }
    Currency asCurrency() const { return value::toCurrency(self().value()); }

private:
    const Derived &self() const { return static_cast<const Derived &>(*this); }
};

}  // namespace db
