/*
 * Builds, caches and copies the test databases. plantillaBases names a cache folder under the
 * build tree after a hash of the scripts under database/, runs crea_bases.sh into it only once
 * across processes by holding a file lock, and marks it finished with a .hecho file. Each
 * BasesDePrueba then copies the two database files from that template into its own temporary
 * folder. ejecuta runs the child processes, both for that build and for the tests.
 */
#include "BasesDePrueba.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace prueba {
namespace {

// The paths are sorted so the hash does not depend on the directory's iteration order. Both the
// path and the contents go in, so renaming a script also changes the hash, and unreadable files
// are skipped. The first 12 hex digits name the cache folder.
QString huellaScripts()
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    QStringList ficheros;
    QDirIterator it(QStringLiteral(ASOC_DIR_FUENTES "/database"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        ficheros << it.next();
    ficheros.sort();
    for (const QString &f : ficheros) {
        QFile q(f);
        if (q.open(QIODevice::ReadOnly)) {
            h.addData(f.toUtf8());
            h.addData(q.readAll());
        }
    }
    return QString::fromLatin1(h.result().toHex().left(12));
}

// The old file is removed first, since QFile::copy does not replace an existing file. Owner and
// group get read-write so the test's copy can be written even if the template cannot.
bool copiaFichero(const QString &de, const QString &a)
{
    QFile::remove(a);
    if (!QFile::copy(de, a))
        return false;
    QFile::setPermissions(a, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup);
    return true;
}

}  // namespace

// Returns -1 when the program does not start within 30 s or does not exit normally. It waits up to
// 10 minutes, and stdout and stderr are merged into salida.
int ejecuta(const QString &programa, const QStringList &argumentos, QString *salida)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    if (!p.waitForStarted(30000))
        return -1;
    p.waitForFinished(600000);
    if (salida)
        *salida = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// If .hecho already exists the lock is skipped. Otherwise the existence is checked again under the
// exclusive lock, because another process may have finished the build while this one waited. A
// half-built folder is wiped, and .hecho is written only after the script succeeds, so an
// interrupted build is redone next time.
QString plantillaBases(bool conMuestra)
{
    const QString raiz = QStringLiteral(ASOC_DIR_BINARIOS "/bases_prueba/") + huellaScripts();
    const QString destino = raiz + (conMuestra ? QStringLiteral("/muestra") : QStringLiteral("/vacia"));
    const QString hecho = destino + QStringLiteral("/.hecho");
    if (QFile::exists(hecho))
        return destino;

    QDir().mkpath(raiz);
    const QByteArray cerrojo = (raiz + QStringLiteral("/.cerrojo")).toLocal8Bit();
    int fd = ::open(cerrojo.constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("no se puede crear el cerrojo de las bases de prueba");
    ::flock(fd, LOCK_EX);
    if (!QFile::exists(hecho)) {
        QDir(destino).removeRecursively();
        QString salida;
        QStringList args{destino};
        if (conMuestra)
            args << QStringLiteral("--muestra");
        // Throw-away copies: no forced writes, so tests that commit do not wait for the disk.
        qputenv("CREA_BASES_ASINCRONO", "1");
        const int rc = ejecuta(QStringLiteral(ASOC_DIR_FUENTES "/database/crea_bases.sh"), args, &salida);
        if (rc != 0) {
            ::flock(fd, LOCK_UN);
            ::close(fd);
            throw std::runtime_error(("no se pudieron crear las bases de prueba:\n" + salida).toStdString());
        }
        // An empty .hecho file marks the template as complete.
        QFile f(hecho);
        f.open(QIODevice::WriteOnly);
    }
    ::flock(fd, LOCK_UN);
    ::close(fd);
    return destino;
}

// Throws if the temporary folder cannot be made or if either file cannot be copied into its DATOS
// subfolder.
BasesDePrueba::BasesDePrueba(bool conMuestra)
{
    if (!dir_.isValid())
        throw std::runtime_error("no se puede crear la carpeta temporal");
    const QString origen = plantillaBases(conMuestra);
    QDir().mkpath(dir_.filePath(QStringLiteral("DATOS")));
    for (const char *nombre : {"DataSP78.IB", "LISTADOSA.IB"}) {
        const QString n = QStringLiteral("/DATOS/") + QLatin1String(nombre);
        if (!copiaFichero(origen + n, dir_.path() + n))
            throw std::runtime_error("no se pudo copiar la base de prueba " + std::string(nombre));
    }
}

// FIREBIRD_LOCK is set only when it is absent, so a value from the environment wins.
void entornoDePrueba()
{
    // The clerk's desktop: one 1280x800 screen, windows framed.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ASOC_DIR_FUENTES "/tests/support/pantalla.json");
    if (!qEnvironmentVariableIsSet("FIREBIRD_LOCK")) {
        const QByteArray cerrojos = ASOC_DIR_BINARIOS "/cerrojos_firebird";
        QDir().mkpath(QString::fromLocal8Bit(cerrojos));
        qputenv("FIREBIRD_LOCK", cerrojos);
    }
}

QString BasesDePrueba::ficheroDatos() const { return dir_.filePath(QStringLiteral("DATOS/DataSP78.IB")); }
QString BasesDePrueba::ficheroInformes() const { return dir_.filePath(QStringLiteral("DATOS/LISTADOSA.IB")); }

CarpetaTemporal::CarpetaTemporal()
{
    if (!dir_.isValid())
        throw std::runtime_error("no se puede crear la carpeta temporal");
}

}  // namespace prueba
