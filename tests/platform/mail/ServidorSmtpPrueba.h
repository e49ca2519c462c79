#pragma once
// A real SMTP server on loopback (tests/platform/mail/servidor_smtp.py, aiosmtpd) with
// STARTTLS and a certificate for "localhost" signed by a test CA made once per process.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace prueba {

// A port of 127.0.0.1 that was free a moment ago (bound, read, released): nobody listens.
inline int puertoCerrado() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &largo);
    ::close(s);
    return ntohs(a.sin_port);
}

inline QString guionServidorSmtp() {
    return QStringLiteral(ASOC_DIR_FUENTES "/tests/platform/mail/servidor_smtp.py");
}

// Folder with ca.pem (trusted by the tests), otra_ca.pem (an unrelated CA) and the
// server's certificate; made on first use, removed when the process ends.
inline QString certificadosSmtp() {
    static QTemporaryDir dir;
    static bool hecho = false;
    if (!hecho) {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {guionServidorSmtp(), QStringLiteral("certificados"), dir.path()});
        p.waitForFinished(60000);
        hecho = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        EXPECT_TRUE(hecho) << p.readAllStandardError().toStdString();
    }
    return dir.path();
}

struct CorreoRecibido {
    QString remitente;      // MAIL FROM
    QStringList destinos;   // RCPT TO
    QByteArray datos;       // the message as received
};

class ServidorSmtpPrueba {
public:
    struct Opciones {
        bool starttls = true;
        QString usuario = QStringLiteral("usuario@prueba.es");
        QString contrasena = QStringLiteral("clave secreta");
    };

    ServidorSmtpPrueba() : ServidorSmtpPrueba(Opciones()) {}
    explicit ServidorSmtpPrueba(const Opciones &o) : opciones_(o) {
        QStringList args{guionServidorSmtp(), QStringLiteral("servir"), buzon_.path()};
        if (o.starttls) args << QStringLiteral("--certificados") << certificadosSmtp();
        if (!o.usuario.isEmpty())
            args << QStringLiteral("--usuario") << o.usuario << QStringLiteral("--contrasena") << o.contrasena;
        proceso_.start(QStringLiteral("/usr/bin/python3"), args);
        proceso_.waitForStarted(10000);
        while (proceso_.state() == QProcess::Running && !proceso_.canReadLine())
            if (!proceso_.waitForReadyRead(10000)) break;
        const QByteArray linea = proceso_.readLine().trimmed();
        if (linea.startsWith("PUERTO ")) puerto_ = linea.mid(7).toInt();
        EXPECT_GT(puerto_, 0) << "servidor SMTP de prueba: " << proceso_.readAllStandardError().toStdString();
    }
    ~ServidorSmtpPrueba() {
        proceso_.closeWriteChannel();
        if (!proceso_.waitForFinished(5000)) {
            proceso_.kill();
            proceso_.waitForFinished(2000);
        }
    }

    int puerto() const { return puerto_; }
    const Opciones &opciones() const { return opciones_; }
    QString ca() const { return certificadosSmtp() + QStringLiteral("/ca.pem"); }
    QString otraCa() const { return certificadosSmtp() + QStringLiteral("/otra_ca.pem"); }

    // What the server accepted so far, in arrival order.
    QList<CorreoRecibido> recibidos() const {
        QList<CorreoRecibido> r;
        const QDir d(buzon_.path());
        for (const QString &f : d.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
            CorreoRecibido c;
            QFile eml(d.filePath(f));
            if (eml.open(QIODevice::ReadOnly)) c.datos = eml.readAll();
            QFile sobre(d.filePath(f.chopped(4) + QStringLiteral(".sobre")));
            if (sobre.open(QIODevice::ReadOnly)) {
                QStringList lineas = QString::fromUtf8(sobre.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                if (!lineas.isEmpty()) c.remitente = lineas.takeFirst();
                c.destinos = lineas;
            }
            r << c;
        }
        return r;
    }

private:
    Opciones opciones_;
    QTemporaryDir buzon_;
    QProcess proceso_;
    int puerto_ = 0;
};

}  // namespace prueba
