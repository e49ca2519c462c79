#pragma once
// A file written where nobody sees it and put in place whole. On Linux it is an unnamed
// file in the destination's folder (O_TMPFILE): a program killed while writing leaves
// nothing behind, and the complete file takes the destination's name at once. Where the
// folder's file system has no unnamed files it is "<file>.part", renamed at the end, which
// a kill can leave.
#include <QString>

namespace os {

class PendingFile {
public:
    explicit PendingFile(const QString &file);
    ~PendingFile();  // what was not committed goes
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    // A name to write the contents through, for a library that opens files by name
    // (opened for writing, it truncates); empty when nothing could be made.
    const QString &path() const { return path_; }
    // Puts what was written in place of the destination (replacing it). False when that
    // fails; nothing of it stays then.
    bool commit();

private:
    QString file_, path_;
    int fd_ = -1;
    bool done_ = false;
};

}  // namespace os
