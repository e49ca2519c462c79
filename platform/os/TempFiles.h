#pragma once
// The temporary folder and unique file names in it.
#include <QString>

namespace os {

// The program's own temporary folder, with a final separator: one folder per run inside a
// folder of the user's, both readable by the user alone (0700). The user's folder is
// "zorbelink" in the user's runtime folder ($XDG_RUNTIME_DIR); without one,
// "zorbelink-<uid>" in the system's temporary folder, or, when another user holds that
// name, a new folder of a random name beside it. The first call of a run removes the
// folders of runs that have ended (what they handed to other programs included); at exit
// the run's empty placeholders go. Empty when no such folder can be made
// (tempFolderProblem() says why, in Spanish).
QString tempFolder();
QString tempFolderProblem();

// Creates a new empty file "<prefix><hex number>.tmp" in the temporary folder, never
// reusing an existing name, and leaves it there. Returns its full name; empty when no
// temporary folder is available or no file could be created.
QString createUniqueTempFile(const QString &prefix);

}  // namespace os
