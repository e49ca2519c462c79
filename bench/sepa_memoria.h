#pragma once
// Peak memory of a benchmark run, from the kernel's account of this process: the peak
// resident set is reset before the run and read after it.
#include <QByteArray>
#include <QFile>

namespace memoria {

// A field of /proc/self/status in KiB ("VmRSS:" now, "VmHWM:" the peak).
inline long campo(const char *nombre)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &l : f.readAll().split('\n')) {
        if (l.startsWith(nombre))
            return l.mid(qstrlen(nombre)).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

inline void reiniciaPico()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

}  // namespace memoria
