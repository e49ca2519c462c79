/*
 * Stands in for a named mutex with flock on a per-user file. namedLockPath builds the file's path,
 * and acquireNamedLock takes the lock without waiting.
 */
#include "platform/os/SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace os {

QString namedLockPath(const QString &name)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QString safe = name;
    // Every character that is not a letter or digit becomes "_", so "a/b" becomes "a_b".
    for (QChar &c : safe)
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    // The uid in the file name keeps each user's lock separate.
    return dir + QStringLiteral("/") + safe + QStringLiteral("-") + QString::number(getuid()) + QStringLiteral(".lock");
}

bool acquireNamedLock(const QString &name)
{
    const QByteArray path = QFile::encodeName(namedLockPath(name));
    const int fd = ::open(path.constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return true;
    // With LOCK_NB, the call fails at once when another process already holds the lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return true;
    }
    // The descriptor stays open: the lock is released when the process ends.
    return false;
}

}  // namespace os
