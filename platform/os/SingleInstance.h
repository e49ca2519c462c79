#pragma once
// A named, per-user lock standing for a named mutex: held by this process until it ends.
#include <QString>

namespace os {

// True when another process already holds the lock of that name (or it cannot be
// created); false when this process now holds it until it ends.
bool acquireNamedLock(const QString &name);

// The lock file used for a name (in the user's runtime folder).
QString namedLockPath(const QString &name);

}  // namespace os
