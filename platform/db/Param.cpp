#include "platform/db/Param.h"

#include "platform/db/DbError.h"

namespace db {

Param *ParamList::find(const QString &name)
{
    // Callers name parameters as stored (upper case) almost always, and a plain compare
    // costs a fraction of a case-insensitive one: per-row loops set dozens by name.
    for (Param &p : items_)
        if (p.name() == name)
            return &p;
    for (Param &p : items_)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const Param *ParamList::find(const QString &name) const
{
    return const_cast<ParamList *>(this)->find(name);
}

Param &ParamList::byName(const QString &name)
{
    if (Param *p = find(name))
        return *p;
    throw DbError(QStringLiteral("El parámetro «%1» no existe en la sentencia").arg(name));
}

const Param &ParamList::byName(const QString &name) const
{
    return const_cast<ParamList *>(this)->byName(name);
}

Param &ParamList::add(const QString &name)
{
    if (Param *p = find(name))
        return *p;
    items_.emplace_back(name.toUpper());
    return items_.back();
}

}  // namespace db
