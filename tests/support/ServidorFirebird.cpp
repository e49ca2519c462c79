#include "support/ServidorFirebird.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>
#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/file.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/db/Database.h"

extern char **environ;

namespace prueba {

namespace {

const char *const kBinario = "/usr/sbin/firebird";

bool conecta(int puerto)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(puerto));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

int puertoCualquiera()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t l = sizeof a;
    int p = 0;
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &l) == 0)
        p = ntohs(a.sin_port);
    ::close(s);
    return p;
}

QString claveNueva()
{
    static const char letras[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString r;
    for (int i = 0; i < 24; ++i)
        r += QLatin1Char(letras[QRandomGenerator::system()->bounded(int(sizeof letras) - 1)]);
    return r;
}

// Plain pointers, stopped by one exit handler: a static that owned its server would be
// destroyed by the runtime as well, and the server torn down twice.
ServidorFirebird *&elCompartido()
{
    static ServidorFirebird *s = nullptr;
    return s;
}

ServidorFirebird *&elDe3050()
{
    static ServidorFirebird *s = nullptr;
    return s;
}

void paraTodos()
{
    for (ServidorFirebird **s : {&elCompartido(), &elDe3050()}) {
        delete *s;
        *s = nullptr;
    }
}

void registraParada()
{
    static const bool hecho = [] {
        std::atexit(paraTodos);
        return true;
    }();
    (void)hecho;
}

}  // namespace

bool puertoLibre(int puerto) { return !conecta(puerto); }

ServidorFirebird &ServidorFirebird::compartido()
{
    ServidorFirebird *&s = elCompartido();
    if (!s) {
        registraParada();
        s = new ServidorFirebird(0);
    }
    return *s;
}

ServidorFirebird *ServidorFirebird::enPuertoPorDefecto()
{
    ServidorFirebird *&s = elDe3050();
    if (!s) {
        // Test programs run side by side: the one holding this lock for its lifetime is the
        // only one that may start a server on 3050, so none takes another's server for its own.
        static const int cerrojo = ::open("/tmp/asociaciones-pruebas-3050.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (cerrojo < 0 || ::flock(cerrojo, LOCK_EX | LOCK_NB) != 0)
            return nullptr;
        if (!puertoLibre(3050))
            return nullptr;
        registraParada();
        try {
            s = new ServidorFirebird(3050);
        } catch (const std::runtime_error &) {
            return nullptr;  // taken meanwhile
        }
    }
    return s;
}

ServidorFirebird::ServidorFirebird(int puerto)
{
    QString error;
    for (int intento = 0; intento < 3; ++intento) {
        if (arranca(puerto != 0 ? puerto : puertoCualquiera(), &error))
            return;
        para();
        if (puerto != 0)
            break;
    }
    throw std::runtime_error("no arranca el servidor Firebird de pruebas: " + error.toStdString());
}

ServidorFirebird::~ServidorFirebird() { para(); }

bool ServidorFirebird::arranca(int puerto, QString *error)
{
    char plantilla[] = "/tmp/servidor-fb-XXXXXX";
    if (!::mkdtemp(plantilla)) {
        *error = QStringLiteral("no se puede crear la carpeta del servidor");
        return false;
    }
    raiz_ = QString::fromLocal8Bit(plantilla);
    puerto_ = puerto;
    const QString seguridad = raiz_ + QStringLiteral("/security3.fdb");
    QDir().mkpath(raiz_ + QStringLiteral("/bloqueos"));
    {
        QFile conf(raiz_ + QStringLiteral("/firebird.conf"));
        conf.open(QIODevice::WriteOnly);
        conf.write(QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2\n"
                                  "AuthServer = Srp\nUserManager = Srp\nWireCrypt = Enabled\n")
                       .arg(puerto).arg(seguridad).toUtf8());
    }
    // The password goes to a file of the private folder, and is read back from it.
    {
        QFile f(ficheroClave());
        f.open(QIODevice::WriteOnly);
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write(claveNueva().toUtf8());
    }
    // The security database, made through the embedded engine under the private root.
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), raiz_);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), raiz_ + QStringLiteral("/bloqueos"));
    env.remove(QStringLiteral("ISC_PASSWORD"));
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    isql.setProcessEnvironment(env);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b")});
    if (!isql.waitForStarted(30000)) {
        *error = QStringLiteral("no arranca isql-fb");
        return false;
    }
    isql.write(QStringLiteral("CREATE DATABASE '%1';\nCREATE USER SYSDBA PASSWORD '%2' USING PLUGIN Srp;\nCOMMIT;\n")
                   .arg(seguridad, clave()).toUtf8());
    isql.closeWriteChannel();
    isql.waitForFinished(60000);
    if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0) {
        *error = QString::fromUtf8(isql.readAll());
        return false;
    }

    return lanza(error);
}

bool ServidorFirebird::lanza(QString *error)
{
    // Everything the child needs is ready before fork: it only calls exec. The server
    // keeps its shared memory (lock table, trace) in the private folder too, so a
    // server killed at a bad moment cannot leave a held mutex behind for the embedded
    // engines of other test programs; database files are still opened exclusively.
    std::vector<QByteArray> entorno{"FIREBIRD=" + raiz_.toLocal8Bit(),
                                    "FIREBIRD_LOCK=" + (raiz_ + QStringLiteral("/bloqueos")).toLocal8Bit()};
    for (char **e = environ; *e; ++e)
        if (::strncmp(*e, "FIREBIRD=", 9) != 0 && ::strncmp(*e, "FIREBIRD_LOCK=", 14) != 0)
            entorno.emplace_back(*e);
    std::vector<char *> envp;
    for (QByteArray &e : entorno)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t hijo = ::fork();
    if (hijo < 0) {
        *error = QStringLiteral("fork");
        return false;
    }
    if (hijo == 0) {
        // The server dies with the test program, even when that one crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::execle(kBinario, kBinario, static_cast<char *>(nullptr), envp.data());
        ::_exit(127);
    }
    pid_ = hijo;
    for (int i = 0; i < 200; ++i) {
        int estado = 0;
        if (conecta(puerto_)) {
            // Another program's server may have answered on the port ours could not take:
            // ours would have ended by now.
            QThread::msleep(300);
            if (::waitpid(pid_, &estado, WNOHANG) == pid_) {
                pid_ = 0;
                *error = QStringLiteral("el puerto %1 lo tiene otro servidor").arg(puerto_);
                return false;
            }
            return true;
        }
        if (::waitpid(pid_, &estado, WNOHANG) == pid_) {
            pid_ = 0;
            *error = QStringLiteral("el servidor terminó al arrancar (puerto %1)").arg(puerto_);
            return false;
        }
        QThread::msleep(50);
    }
    *error = QStringLiteral("el servidor no escucha en el puerto %1").arg(puerto_);
    return false;
}

void ServidorFirebird::detiene() { terminaProceso(); }

void ServidorFirebird::sigue()
{
    if (pid_ > 0)
        return;
    QString error;
    // The port is freed at once (the server sets SO_REUSEADDR); a few tries for a slow exit.
    for (int intento = 0; intento < 20; ++intento) {
        if (lanza(&error))
            return;
        QThread::msleep(200);
    }
    throw std::runtime_error("no vuelve a arrancar el servidor Firebird de pruebas: " + error.toStdString());
}

void ServidorFirebird::para()
{
    terminaProceso();
    if (!raiz_.isEmpty()) {
        QDir(raiz_).removeRecursively();
        raiz_.clear();
    }
}

void ServidorFirebird::terminaProceso()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int estado = 0;
        bool terminado = false;
        for (int i = 0; i < 100 && !terminado; ++i) {
            terminado = ::waitpid(pid_, &estado, WNOHANG) == pid_;
            if (!terminado)
                QThread::msleep(50);
        }
        if (!terminado) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &estado, 0);
        }
        pid_ = 0;
    }
}

QString ServidorFirebird::ubicacion(const QString &fichero) const
{
    if (puerto_ == 3050)
        return QStringLiteral("LOCALHOST:") + fichero;
    return QStringLiteral("LOCALHOST/%1:%2").arg(puerto_).arg(fichero);
}

QString ServidorFirebird::ficheroClave() const { return raiz_ + QStringLiteral("/SYSDBA.password"); }

QString ServidorFirebird::clave() const
{
    QFile f(ficheroClave());
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll()).trimmed();
}

void ServidorFirebird::configura(db::Database &bd, const QString &fichero) const
{
    bd.setDatabaseName(ubicacion(fichero));
    bd.setUser(QStringLiteral("SYSDBA"));
    bd.setPassword(clave());
}

}  // namespace prueba
