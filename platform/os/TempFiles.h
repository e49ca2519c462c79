#pragma once
// The temporary folder and unique file names in it.
#include <QString>

namespace os {

// The program's own temporary folder, with a final separator: one folder per run inside a
// folder of the user's under the system's, both readable by the user alone (0700). The
// first call of a run removes the folders of runs that have ended (what they handed to
// other programs included); at exit the run's empty placeholders go. Empty when the
// system gives no temporary folder or the program's cannot be made its own.
QString tempFolder();

// Creates a new empty file "<prefix><hex number>.tmp" in the temporary folder, never
// reusing an existing name, and leaves it there. Returns its full name; empty when no
// temporary folder is available or no file could be created.
QString createUniqueTempFile(const QString &prefix);

}  // namespace os
