/*
 * Starts programs detached, through a replaceable starter when one is set. startCalculator
 * searches the path for calculators from a fixed list.
 */
#include "platform/os/Programs.h"

#include <QProcess>
#include <QStandardPaths>

namespace os {

namespace {
ProgramStarter &starter()
{
    // While this is empty, startDetached uses QProcess directly.
    static ProgramStarter s;
    return s;
}
}  // namespace

void setProgramStarter(ProgramStarter s) { starter() = std::move(s); }

bool startDetached(const QString &program, const QStringList &args)
{
    if (starter())
        return starter()(program, args);
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    return p.startDetached();
}

bool startCalculator()
{
    // The first calculator found wins, so the list order sets the preference.
    for (const char *c : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(c));
        if (!path.isEmpty())
            return startDetached(path, {});
    }
    // When no calculator is found, only a set starter is asked to start "calculator"; otherwise
    // the result is false.
    return starter() ? starter()(QStringLiteral("calculator"), {}) : false;
}

}  // namespace os
