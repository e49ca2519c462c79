#pragma once
// A named statement parameter. The value is kept as given and converted to the
// parameter's SQL type when the statement runs; NULL until set.
#include <QString>
#include <QVariant>
#include <deque>

#include "platform/db/Value.h"

namespace db {

class Param : public ValueAccess<Param> {
public:
    explicit Param(const QString &name) : name_(name) {}

    const QString &name() const { return name_; }
    const QVariant &value() const { return value_; }
    void setValue(const QVariant &v) { value_ = v; assigned_ = true; }
    void setValue(Currency c) { setValue(QVariant::fromValue(c)); }
    void setValue(const char *text) { setValue(QVariant(QString::fromUtf8(text))); }
    void clear() { setValue(QVariant()); }

    // For stored procedure parameters: the catalogue says whether an input has a default.
    bool hasDefault() const { return hasDefault_; }
    void setHasDefault(bool d) { hasDefault_ = d; }
    // Whether a value (NULL too) was ever given.
    bool isAssigned() const { return assigned_; }

private:
    QString name_;
    QVariant value_;
    bool hasDefault_ = false;
    bool assigned_ = false;
};

// Parameters by name (upper-cased, as Firebird names them). References stay valid
// while the list lives.
class ParamList {
public:
    // Raises DbError ("El parámetro «X» no existe ...") for an unknown name.
    Param &byName(const QString &name);
    const Param &byName(const QString &name) const;
    Param *find(const QString &name);
    const Param *find(const QString &name) const;
    Param &add(const QString &name);
    int count() const { return static_cast<int>(items_.size()); }
    Param &at(int i) { return items_[static_cast<size_t>(i)]; }
    const Param &at(int i) const { return items_[static_cast<size_t>(i)]; }
    void clear() { items_.clear(); }

private:
    std::deque<Param> items_;
};

}  // namespace db
