#pragma once
// The one exception type of the database layer, and the silent abort that event
// handlers throw to stop an operation.
#include <QString>
#include <stdexcept>

namespace db {

// What a clerk is to be told, beyond the text: the kinds that are not the server's
// plain refusal of a statement.
enum class ErrorKind {
    Other,
    ConnectionLost,      // the server went away under an open attachment
    RowChanged,          // a save found the row changed by another workstation since it was read
};

class DbError : public std::runtime_error {
public:
    // text: the server's message lines joined with "\n", or the layer's own Spanish text.
    // gdsCode: the first Firebird status code (isc_xxx; for the layer's own errors 0, or
    // the code of the server's error it stands in for, as isc_string_truncation);
    // sqlCode: the SQLCODE derived from the status (0 for the layer's own errors).
    explicit DbError(const QString &text, long gdsCode = 0, long sqlCode = 0, ErrorKind kind = ErrorKind::Other);

    const QString &text() const { return text_; }
    long gdsCode() const { return gdsCode_; }
    long sqlCode() const { return sqlCode_; }
    ErrorKind kind() const { return kind_; }
    bool isConnectionLost() const { return kind_ == ErrorKind::ConnectionLost; }
    bool isRowChanged() const { return kind_ == ErrorKind::RowChanged; }
    // True when the server refused a write because another transaction holds the row.
    bool isLockConflict() const;
    // True when a procedure or trigger raised a user exception (EXCEPTION name); with a
    // name, only that one.
    bool isUserException(const char *name = nullptr) const;

private:
    QString text_;
    long gdsCode_;
    long sqlCode_;
    ErrorKind kind_;
};

// Thrown by a before-event callback (beforePost, beforeDelete, ...) to stop the
// operation without an error message; it reaches the caller of the operation.
class Abort : public std::exception {
public:
    const char *what() const noexcept override { return "operación interrumpida"; }
};

}  // namespace db
