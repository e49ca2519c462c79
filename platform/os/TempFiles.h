#pragma once
// The temporary folder and unique file names in it.
#include <QString>

namespace os {

// The temporary folder with a final separator; empty when the system gives none.
QString tempFolder();

// Creates a new empty file "<prefix><hex number>.tmp" in the temporary folder, never
// reusing an existing name, and leaves it there. Returns its full name; empty when no
// temporary folder is available or no file could be created.
QString createUniqueTempFile(const QString &prefix);

}  // namespace os
