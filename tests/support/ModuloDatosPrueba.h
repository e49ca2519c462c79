#pragma once
// The program's data module `dm` on a fresh copy of both databases (embedded engine),
// connected as the main window connects it. Windows under test reach the database
// through it, as in the program.
#include <QString>
#include <QVariant>
#include <memory>

#include "core/Tdm.h"
#include "platform/db/Query.h"
#include "support/BasesDePrueba.h"

namespace prueba {

class ServidorFirebird;

// While one lives, the data modules (ModuloDatosPrueba, OtroModuloDatos) and the other
// workstations (OtroPuesto) that tests make reach their databases through the test server
// on loopback, as the firm's workstations reach theirs: a fixture run on the server is the
// same fixture with this as its first base class.
class EnElServidor {
public:
    EnElServidor();
    ~EnElServidor();
    EnElServidor(const EnElServidor &) = delete;
    EnElServidor &operator=(const EnElServidor &) = delete;
    // The server while one lives, otherwise nullptr.
    static ServidorFirebird *servidor();
};

class ModuloDatosPrueba {
public:
    // conecta: connect as the opening sequence does, and keep the firm's table open.
    // servidor: both databases reached through that server, as the firm's workstations
    // reach them ("LOCALHOST/<port>:<folder>" as the location, SYSDBA's password in
    // ISC_PASSWORD while the module lives); otherwise through the embedded engine.
    explicit ModuloDatosPrueba(bool conMuestra = false, bool conecta = true, ServidorFirebird *servidor = nullptr);
    ~ModuloDatosPrueba();  // disconnects (committing) and clears `dm`
    ModuloDatosPrueba(const ModuloDatosPrueba &) = delete;
    ModuloDatosPrueba &operator=(const ModuloDatosPrueba &) = delete;

    Tdm &modulo() { return *dm_; }
    BasesDePrueba &bases() { return bases_; }
    // Disconnects (committing) as the program does on exit, leaving the files to another
    // engine, such as the loopback server.
    void desconecta();

    // Runs a statement on datos in the shared transaction and commits it (retaining), as
    // the data a test sets up is already there when the window opens.
    qint64 ejecuta(const QString &sql);
    // The first column of the first row of a select on datos (NULL when none), as another
    // workstation reads it: through a second attachment with a transaction of its own,
    // nothing committed first, so it shows only what the program has committed.
    QVariant valor(const QString &sql);
    QVariant valorDeOtroPuesto(const QString &sql);  // the same
    // The same, without committing: what the shared transaction itself sees.
    QVariant valorSinConfirmar(const QString &sql);
    // The same two on the templates database (dbInformes), in the shared transaction.
    qint64 ejecutaInformes(const QString &sql);
    QVariant valorInformes(const QString &sql);

private:
    BasesDePrueba bases_;
    ServidorFirebird *servidor_ = nullptr;
    QByteArray usuarioAntes_, claveAntes_;
    std::unique_ptr<Tdm> dm_;
    // Open from connection to exit, as the main window keeps the firm's table, so the
    // shared transaction never ends by itself when a window's queries close.
    std::unique_ptr<db::Query> empresa_;
};

// A second workstation running the program on the same files as `primero`: a data module
// of its own, connected as the first (its own attachments and transaction). Windows made
// and driven inside `en` reach the database through it; outside, `dm` is the first's.
class OtroModuloDatos {
public:
    explicit OtroModuloDatos(ModuloDatosPrueba &primero);
    ~OtroModuloDatos();  // disconnects (committing)
    OtroModuloDatos(const OtroModuloDatos &) = delete;
    OtroModuloDatos &operator=(const OtroModuloDatos &) = delete;

    Tdm &modulo() { return *dm_; }
    // Runs `f` with `dm` on this workstation's module, then puts the first's back.
    template <class F>
    decltype(auto) en(F &&f)
    {
        const Turno turno(dm_.get());
        return f();
    }

private:
    struct Turno {
        explicit Turno(Tdm *propio) : antes(dm) { dm = propio; }
        ~Turno() { dm = antes; }
        Tdm *antes;
    };
    std::unique_ptr<Tdm> dm_;
    std::unique_ptr<db::Query> empresa_;
};

}  // namespace prueba
