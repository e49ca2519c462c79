#pragma once
// Starting other programs without waiting for them.
#include <QString>
#include <QStringList>
#include <functional>

namespace os {

// Starts a program detached, with its output discarded (no window of its own).
// Returns false when it could not be started. Replaceable for tests.
using ProgramStarter = std::function<bool(const QString &program, const QStringList &args)>;
bool startDetached(const QString &program, const QStringList &args);
void setProgramStarter(ProgramStarter starter);  // empty: back to the real one

// The desktop's calculator: the first of the usual calculator programs found on the path.
bool startCalculator();

}  // namespace os
