#pragma once
// A fresh copy of the firm fixture's two files (bench/FirmaBench.h) with the data module
// connected to it (through the network when the benchmarks run over one, bench/Red.h),
// for work that commits: the kept fixture stays as it was built. The copy
// is made while nothing holds the fixture open, and removed at the end.
//
//     bench::Copia copia;                      // dm connected to the copy
//     copia.fichero("devoluciones.xml")        // a path inside the copy's folder
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/FirmaBench.h"
#include "bench/Red.h"
#include "core/Ajustes.h"
#include "core/RutinasDatos.h"
#include "core/Tdm.h"
#include "platform/db/Query.h"

namespace bench {

// The data module on a fresh copy of the fixture's two files, connected as the program
// connects (the firm's table held open, so the shared transaction never ends by itself).
class Copia {
public:
    Copia()
    {
        if (!dir_.isValid())
            throw std::runtime_error("cannot make the copy's folder");
        for (const char *fichero : {"DataSP78.IB", "LISTADOSA.IB"}) {
            const QString desde = firma_.carpeta + QStringLiteral("/DATOS/") + QLatin1String(fichero);
            const QString hasta = dir_.filePath(QStringLiteral("DATOS/")) + QLatin1String(fichero);
            QDir().mkpath(dir_.filePath(QStringLiteral("DATOS")));
            if (!QFile::copy(desde, hasta))
                throw std::runtime_error("cannot copy the fixture's " + std::string(fichero));
            QFile::setPermissions(hasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        }
        empresa_ = ConectaModulo(dir_.path());
    }
    ~Copia()
    {
        empresa_.reset();
        dm->Desconecta();
    }
    QString fichero(const QString &nombre) const { return dir_.filePath(nombre); }
    QString carpeta() const { return dir_.path(); }

private:
    const bench::Firma &firma_ = bench::firma();  // built first: the copy's folder is beside it
    QTemporaryDir dir_{QStringLiteral(ASOC_DIR_BINARIOS "/bench_firma/copia-XXXXXX")};
    std::unique_ptr<db::Query> empresa_;
};

}  // namespace bench
