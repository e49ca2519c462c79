/*
 * Opens and reads text files line by line, turning any open or read failure into
 * std::runtime_error with the file name and Qt's error text. readLine reads one line per call
 * through QFile. LineReader scans its own byte buffer, refilled one block at a time, and hands out
 * views into it.
 */
#include "platform/os/TextFile.h"

#include <cstring>

#include <stdexcept>

namespace os {

void openForReading(QFile &file)
{
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(QStringLiteral("No se puede abrir el fichero %1: %2")
                                     .arg(file.fileName(), file.errorString())
                                     .toStdString());
    }
}

bool readLine(QFile &file, QByteArray &line)
{
    line.clear();
    if (file.atEnd())
        return false;
    line = file.readLine();
    // An empty result counts as a failure only when the file reports an error.
    if (line.isEmpty() && file.error() != QFileDevice::NoError) {
        throw std::runtime_error(QStringLiteral("No se puede leer el fichero %1: %2")
                                     .arg(file.fileName(), file.errorString())
                                     .toStdString());
    }
    // Chopping LF and then CR removes either ending; a last line without LF also loses a final CR.
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return true;
}

bool LineReader::next(QByteArrayView &line)
{
    for (;;) {
        const char *datos = buffer_.constData() + start_;
        const qsizetype quedan = buffer_.size() - start_;
        const void *fin = quedan > 0 ? std::memchr(datos, '\n', static_cast<size_t>(quedan)) : nullptr;
        // A line is ready at a newline, or at the end of the file for an unterminated last line.
        // For example, buffer "ab\r\ncd" with start 0 finds the LF at 3, moves start to 4 and
        // hands out "ab".
        if (fin || (atEnd_ && quedan > 0)) {
            qsizetype n = fin ? static_cast<const char *>(fin) - datos : quedan;
            start_ += fin ? n + 1 : n;
            if (n > 0 && datos[n - 1] == '\r')
                --n;
            line = QByteArrayView(datos, n);
            return true;
        }
        // Reached only when the end is known and no bytes are left.
        if (atEnd_)
            return false;
        // Keep the unfinished line, then append the next block after it.
        buffer_.remove(0, start_);
        start_ = 0;
        const qsizetype antes = buffer_.size();
        // The buffer grows first so the read lands straight after the kept bytes, then shrinks to
        // what arrived. A line longer than blockSize_ grows the buffer over several rounds.
        buffer_.resize(antes + blockSize_);
        const qint64 leidos = file_.read(buffer_.data() + antes, blockSize_);
        if (leidos < 0) {
            throw std::runtime_error(QStringLiteral("No se puede leer el fichero %1: %2")
                                         .arg(file_.fileName(), file_.errorString())
                                         .toStdString());
        }
        buffer_.resize(antes + static_cast<qsizetype>(leidos));
        // A read of zero bytes marks the end; the next pass then returns the unterminated
        // remainder, or false.
        if (leidos == 0)
            atEnd_ = true;
    }
}

}  // namespace os
