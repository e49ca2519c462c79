#pragma once
// A real Firebird server on loopback for the tests that go through TCP: the
// package's own binary with a private root folder (firebird.conf with its port, a
// security database made for the run, the SYSDBA password generated and kept in a
// file there). Started on first use, once per test program, and stopped at exit.
#include <QString>

namespace db { class Database; }

namespace prueba {

class ServidorFirebird {
public:
    // The program's server on a free port. Throws std::runtime_error when it cannot start.
    static ServidorFirebird &compartido();
    // A server on Firebird's default port 3050 (reached as "LOCALHOST:path"), or
    // nullptr when that port is already taken.
    static ServidorFirebird *enPuertoPorDefecto();

    int puerto() const { return puerto_; }
    // "LOCALHOST/<port>:<fichero>", or "LOCALHOST:<fichero>" on port 3050.
    QString ubicacion(const QString &fichero) const;
    // SYSDBA's password, as read back from the file the fixture wrote.
    QString clave() const;
    QString ficheroClave() const;
    // Names the file through this server and sets SYSDBA with its password.
    void configura(db::Database &bd, const QString &fichero) const;

    // Stops the server, as an update or a power cut stops the firm's (its attachments
    // lose it), keeping its folder and port; sigue() starts it again there.
    void detiene();
    void sigue();

    ServidorFirebird(const ServidorFirebird &) = delete;
    ServidorFirebird &operator=(const ServidorFirebird &) = delete;
    ~ServidorFirebird();

private:
    explicit ServidorFirebird(int puerto);
    bool arranca(int puerto, QString *error);
    bool lanza(QString *error);
    void terminaProceso();
    void para();

    QString raiz_;
    int puerto_ = 0;
    int pid_ = 0;
};

// True when nothing listens on 127.0.0.1:puerto.
bool puertoLibre(int puerto);

}  // namespace prueba
