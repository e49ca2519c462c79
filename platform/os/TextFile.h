#pragma once
// Reading text files line by line, with the failure as an exception that carries the
// system's reason.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace os {

// Opens the file for reading; throws std::runtime_error ("No se puede abrir el fichero
// NAME: reason") when it cannot.
void openForReading(QFile &file);

// The next line of an open file without its line end (LF or CR LF); false at the end.
// Throws std::runtime_error on a read error.
bool readLine(QFile &file, QByteArray &line);

// The lines of an open file read a block at a time (a large file costs no more memory
// than a small one, and no allocation per line). Each line comes without its line end
// (LF or CR LF) and stays valid until the next call.
class LineReader {
public:
    explicit LineReader(QFile &file, qsizetype blockSize = 1 << 20) : file_(file), blockSize_(blockSize) {}
    // False at the end; throws std::runtime_error on a read error.
    bool next(QByteArrayView &line);

private:
    QFile &file_;
    qsizetype blockSize_;
    QByteArray buffer_;
    qsizetype start_ = 0;  // first byte of buffer_ not yet handed out
    bool atEnd_ = false;
};

}  // namespace os
