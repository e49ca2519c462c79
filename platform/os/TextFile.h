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

}  // namespace os
