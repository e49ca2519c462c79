/*
 * Writes a file under a hidden name and then gives it the destination's name. Where O_TMPFILE
 * works, the file is an unnamed descriptor reached through /proc/self/fd; otherwise it is a
 * ".part" sibling. commit links or renames the file into place and sets done_, which the
 * destructor reads to decide what to remove.
 */
#include "platform/os/PendingFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace os {

PendingFile::PendingFile(const QString &file) : file_(file)
{
#if defined(Q_OS_LINUX) && defined(O_TMPFILE)
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    // The unnamed file is made in the destination's own folder, so the later link stays within one
    // file system.
    fd_ = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (fd_ >= 0) {
        // The /proc name lets libraries that open files by name write into the descriptor.
        path_ = QStringLiteral("/proc/self/fd/%1").arg(fd_);
        return;
    }
#endif
    path_ = file + QStringLiteral(".part");
}

PendingFile::~PendingFile()
{
    // Closing an unnamed file that was never linked discards it.
    if (fd_ >= 0)
        ::close(fd_);
    else if (!done_ && !path_.isEmpty())
        QFile::remove(path_);
}

bool PendingFile::commit()
{
    if (fd_ < 0) {
        // The old destination is removed first, because QFile::rename does not overwrite an
        // existing file.
        QFile::remove(file_);
        done_ = QFile::rename(path_, file_);
        return done_;
    }
#ifdef Q_OS_LINUX
    // fsync runs before the file gets a visible name.
    if (::fsync(fd_) != 0)
        return false;
    const QByteArray target = QFile::encodeName(file_);
    const QByteArray source = QFile::encodeName(path_);
    // A new name takes the file at once; an existing one is replaced by a rename from a
    // name of the moment.
    if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) == 0)
        return done_ = true;
    if (errno != EEXIST)
        return false;
    // A random name that already exists (EEXIST) is retried with another one, up to 20 times.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QByteArray moment =
            target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".part";
        if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, moment.constData(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        // rename replaces the target in a single step.
        if (::rename(moment.constData(), target.constData()) == 0)
            return done_ = true;
        ::unlink(moment.constData());
        return false;
    }
#endif
    return false;
}

}  // namespace os
