#include "platform/os/TempFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace os {

QString tempFolder()
{
    const QString path = QDir::tempPath();
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return {};
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString createUniqueTempFile(const QString &prefix)
{
    const QString folder = tempFolder();
    if (folder.isEmpty())
        return {};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const quint32 n = QRandomGenerator::global()->generate() & 0xFFFFFu;
        const QString name = folder + prefix + QString::number(n, 16).toUpper() + QStringLiteral(".tmp");
        QFile f(name);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return name;
        if (!QFileInfo::exists(name))
            return {};  // not a name clash: the folder refuses new files
    }
    return {};
}

}  // namespace os
