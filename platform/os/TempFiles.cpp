#include "platform/os/TempFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <cstdlib>
#include <stdlib.h>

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

// Where the user's folder of runs goes: in the user's runtime folder (a folder of the
// user's alone by the system's rule) as "zorbelink"; without one, "zorbelink-<uid>" in the
// system's temporary folder; and when that name is taken (another local user made it
// first, or a link stands there), a folder of a random name beside it, made new for this
// run. Empty, with the reason in `problem`, when none can be made.
QString userFolder(QString &problem)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir()) {
        const QString base = QDir(runtime).filePath(QStringLiteral("zorbelink"));
        if (privateFolder(base))
            return base;
    }
    const QString system = QDir::tempPath();
    if (system.isEmpty() || !QFileInfo(system).isDir()) {
        problem = QStringLiteral("el sistema no tiene carpeta temporal");
        return {};
    }
    const QString base = QDir(system).filePath(QStringLiteral("zorbelink-") + userTag());
    if (privateFolder(base))
        return base;
#ifdef Q_OS_UNIX
    // One random folder per system folder for the whole run.
    static QHash<QString, QString> random;
    if (const QString made = random.value(base); !made.isEmpty() && privateFolder(made))
        return made;
    QByteArray pattern = QFile::encodeName(base + QStringLiteral("-XXXXXX"));
    if (::mkdtemp(pattern.data())) {
        const QString made = QFile::decodeName(pattern);
        random.insert(base, made);
        return made;
    }
#endif
    problem = QStringLiteral("la carpeta %1 es de otro usuario o no se puede usar, y no se ha podido crear otra en %2")
                  .arg(base, system);
    return {};
}

QString &lastProblem()
{
    static QString p;
    return p;
}

}  // namespace

QString tempFolder()
{
    const QMutexLocker lock(&guard());
    QString problem;
    const QString base = userFolder(problem);
    const QString run = base + QLatin1Char('/') + QString::number(processId());
    if (base.isEmpty() || !privateFolder(run)) {
        lastProblem() = base.isEmpty() ? problem : QStringLiteral("no se puede crear la carpeta %1").arg(run);
        return {};
    }
    lastProblem().clear();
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

QString tempFolderProblem()
{
    const QMutexLocker lock(&guard());
    return lastProblem();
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
