#include "platform/os/TextFile.h"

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
    if (line.isEmpty() && file.error() != QFileDevice::NoError) {
        throw std::runtime_error(QStringLiteral("No se puede leer el fichero %1: %2")
                                     .arg(file.fileName(), file.errorString())
                                     .toStdString());
    }
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return true;
}

}  // namespace os
