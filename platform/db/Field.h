#pragma once
// A column of a Query, read and written on the query's current record.
#include <QString>
#include <QVariant>

#include "platform/db/Callbacks.h"
#include "platform/db/Value.h"

namespace db {

class Query;

class Field : public ValueAccess<Field> {
public:
    Field(Query *q, int index) : query_(q), index_(index) {}

    const QString &name() const { return name_; }
    FieldType type() const { return type_; }
    // Characters for text (the maximum length an editor may take), bytes otherwise.
    int size() const { return size_; }
    int scale() const { return scale_; }   // digits after the point of a scaled NUMERIC
    bool nullable() const { return nullable_; }
    const QString &relation() const { return relation_; }  // table of a plain column
    int index() const { return index_; }
    Query &query() const { return *query_; }

    // The current record's value (NULL when the query has no current record).
    const QVariant &value() const;
    // Sets the value converted to the field's type; the query must be in Edit or Insert
    // state (raises DbError otherwise or when the value does not convert).
    void setValue(const QVariant &v);
    void setValue(Currency c) { setValue(QVariant::fromValue(c.toDouble())); }
    void setValue(const char *text) { setValue(QVariant(QString::fromUtf8(text))); }
    void clear() { setValue(QVariant()); }

    // The value as last read from (or applied to) the database: what ":OLD_NAME" gives
    // the update statements. Equal to value() on a record without changes.
    QVariant oldValue() const;

    // After this field's value changed through setValue.
    CallbackList<Field &> onChange;

private:
    friend class Query;
    Query *query_;
    int index_;
    QString name_;
    QString relation_;
    FieldType type_ = FieldType::Unknown;
    int size_ = 0;
    int scale_ = 0;
    bool nullable_ = true;
};

}  // namespace db
