#include "platform/os/DesktopPrograms.h"

#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace os {
namespace {

QString xdgMime() { return QStandardPaths::findExecutable(QStringLiteral("xdg-mime")); }

// *answered false when xdg-mime could not be run or gave no answer in time.
QString query(const QString &mimeType, bool *answered)
{
    *answered = false;
    const QString program = xdgMime();
    if (program.isEmpty() || mimeType.isEmpty())
        return {};
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(program, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    // 0: the answer (empty for none); 4: "operation failed", some desktops' way to say none.
    // Anything else (a tool xdg-mime needs is missing) is no answer.
    *answered = p.exitStatus() == QProcess::NormalExit && (p.exitCode() == 0 || p.exitCode() == 4);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

}  // namespace

QString desktopEntryFor(const QString &mimeType)
{
    bool answered = false;
    return query(mimeType, &answered);
}

bool desktopCanOpen(const QString &file)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The type xdg-open itself looks up: its own, not a parent type's.
    bool answered = false;
    const QString entry = query(QMimeDatabase().mimeTypeForFile(file).name(), &answered);
    return !answered || !entry.isEmpty();
#else
    Q_UNUSED(file)
    return true;
#endif
}

}  // namespace os
