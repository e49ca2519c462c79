#pragma once
// Test bed: fresh copies of both databases, built once per build folder from database/
// and copied for each test, in a temporary folder that is removed afterwards.
#include <QString>
#include <QTemporaryDir>

namespace prueba {

class BasesDePrueba {
public:
    // conMuestra: load database/muestra/ too (the sample data of a first start).
    explicit BasesDePrueba(bool conMuestra = false);
    BasesDePrueba(const BasesDePrueba &) = delete;
    BasesDePrueba &operator=(const BasesDePrueba &) = delete;

    // The database location: the folder that holds DATOS/DataSP78.IB and DATOS/LISTADOSA.IB.
    QString ubicacion() const { return dir_.path(); }
    QString ficheroDatos() const;
    QString ficheroInformes() const;

private:
    QTemporaryDir dir_;
};

// The prepared (read-only) originals; built on first use under a lock, shared by every
// test process of the run. Rebuilt when any script under database/ changes.
QString plantillaBases(bool conMuestra);

// Offscreen windows, and the embedded engine's lock tables in a folder of this build's own
// (the engine keeps one per machine), so runs of other checkouts do not wait on this one.
// Called before the application object is made.
void entornoDePrueba();

// A temporary folder for files a test writes (a data folder, exported files...).
class CarpetaTemporal {
public:
    CarpetaTemporal();
    QString ruta() const { return dir_.path(); }
    QString fichero(const QString &nombre) const { return dir_.filePath(nombre); }

private:
    QTemporaryDir dir_;
};

// Runs a command and returns its exit code; its output goes to *salida when given.
int ejecuta(const QString &programa, const QStringList &argumentos, QString *salida = nullptr);

}  // namespace prueba
