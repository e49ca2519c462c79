#include "platform/os/TempFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace os {

namespace {

QMutex &guard()
{
    static QMutex m;
    return m;
}

// The run folders this process made, emptied of their placeholders at exit.
QStringList &runFolders()
{
    static QStringList l;
    return l;
}

// The empty placeholders were never handed to anyone: they go when the program ends. The
// documents and exports handed to other programs stay until the next start, when their
// run has ended.
void removePlaceholders()
{
    for (const QString &folder : runFolders()) {
        QDir d(folder);
        for (const QFileInfo &f : d.entryInfoList({QStringLiteral("*.tmp")}, QDir::Files))
            if (f.size() == 0)
                QFile::remove(f.filePath());
        QDir().rmdir(folder);  // only when nothing is left in it
    }
}

#ifdef Q_OS_UNIX
// A folder of ours alone: made with mode 0700, or found as a real folder (not a link) owned
// by this user, its mode put back to 0700.
bool privateFolder(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    if (::lstat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    return (st.st_mode & 0777) == 0700 || ::chmod(p.constData(), 0700) == 0;
}

bool running(qint64 pid) { return ::kill(pid_t(pid), 0) == 0 || errno == EPERM; }
QString userTag() { return QString::number(::getuid()); }
qint64 processId() { return qint64(::getpid()); }
#else
bool privateFolder(const QString &path) { return QDir().mkpath(path); }
bool running(qint64) { return true; }
QString userTag() { return qEnvironmentVariable("USERNAME"); }
qint64 processId() { return QCoreApplication::applicationPid(); }
#endif

}  // namespace

QString tempFolder()
{
    const QString system = QDir::tempPath();
    if (system.isEmpty() || !QFileInfo(system).isDir())
        return {};
    const QString base = QDir(system).filePath(QStringLiteral("zorbelink-") + userTag());
    const QString run = base + QLatin1Char('/') + QString::number(processId());
    const QMutexLocker lock(&guard());
    if (!privateFolder(base) || !privateFolder(run))
        return {};
    if (!runFolders().contains(run)) {
        // The first use in this run: the folders of runs that have ended go, with what
        // they handed to other programs, which can no longer need it.
        for (const QString &name : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool ok = false;
            const qint64 pid = name.toLongLong(&ok);
            if (ok && pid != processId() && !running(pid))
                QDir(base + QLatin1Char('/') + name).removeRecursively();
        }
        if (runFolders().isEmpty())
            std::atexit(removePlaceholders);
        runFolders().append(run);
    }
    return run + QLatin1Char('/');
}

QString createUniqueTempFile(const QString &prefix)
{
    const QString folder = tempFolder();
    if (folder.isEmpty())
        return {};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const quint32 n = QRandomGenerator::global()->generate() & 0xFFFFFu;
        const QString name = folder + prefix + QString::number(n, 16).toUpper() + QStringLiteral(".tmp");
        QFile f(name);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return name;
        if (!QFileInfo::exists(name))
            return {};  // not a name clash: the folder refuses new files
    }
    return {};
}

}  // namespace os
