#pragma once
// The benchmarks over a network. With ASOC_BENCH_RED set to a number of milliseconds, the
// data module reaches its files through a Firebird server on loopback behind a relay that
// adds that time to every round trip (bench/RelevoRetardado.h): 0 is the server alone, 2 an
// office Wi-Fi or a VPN. Unset, the embedded engine serves them, as before.
//
//     ASOC_BENCH_RED=2 build/bench/csb43_carga
//
// The round trips a piece of work costs are reported as counters:
//     bench::Viajes v;  ...work...  v.informa(state, filas);
// "viajes" are the statements executed and cursors read (counted in platform/db, the same
// at every delay), "viajes_por_fila" the same per row of the batch, "viajes_red" what the
// relay saw (the cursors' further packets, the commits and the statements' preparing
// included), and "red_ms" the delay.
#include <QString>
#include <benchmark/benchmark.h>
#include <memory>

#include "bench/RelevoRetardado.h"
#include "core/Ajustes.h"
#include "core/RutinasDatos.h"
#include "core/Tdm.h"
#include "platform/db/Query.h"
#include "platform/db/RoundTrips.h"
#include "support/ServidorFirebird.h"

namespace bench {

namespace detalle {
inline RelevoRetardado *&relevo()
{
    static RelevoRetardado *r = nullptr;
    return r;
}
}  // namespace detalle

// The delay asked for, or a negative number when the benchmarks run on the embedded engine.
inline double RetardoRed()
{
    static const double ms = qEnvironmentVariableIsSet("ASOC_BENCH_RED") ? qEnvironmentVariable("ASOC_BENCH_RED").toDouble()
                                                                          : -1;
    return ms;
}

// Starts the server and its relay when asked for, before any attachment is made (the
// attachments take the server's user and password from the environment).
inline void PreparaRed()
{
    if (RetardoRed() < 0 || detalle::relevo())
        return;
    prueba::ServidorFirebird &s = prueba::ServidorFirebird::compartido();
    qputenv("ISC_USER", "SYSDBA");
    qputenv("ISC_PASSWORD", s.clave().toUtf8());
    detalle::relevo() = new RelevoRetardado(s.puerto(), RetardoRed());
}

// A folder holding DATOS/, as the data module reaches it: through the relay when asked for.
inline QString UbicacionEnRed(const QString &carpeta)
{
    if (!detalle::relevo())
        return carpeta;
    return QStringLiteral("LOCALHOST/%1:%2").arg(detalle::relevo()->puerto()).arg(carpeta);
}

// Points the data module at `carpeta` (through the relay when asked for) and connects it as
// the program does, the firm's table held open; the returned query keeps it open.
inline std::unique_ptr<db::Query> ConectaModulo(const QString &carpeta)
{
    UbicacionBD = UbicacionEnRed(carpeta);
    RutaCompartida = DerivaRutaCompartida(carpeta);
    dm->Conecta();
    auto empresa = std::make_unique<db::Query>(&dm->datos, &dm->transacion);
    empresa->setSql(QStringLiteral("SELECT * FROM EMPRESA"));
    empresa->open();
    return empresa;
}

// The round trips of the work done since it was made, summed over the iterations it is
// resumed in.
class Viajes {
public:
    Viajes() { reinicia(); }
    void reinicia()
    {
        bd_ = db::roundTrips();
        red_ = detalle::relevo() ? detalle::relevo()->viajes() : 0;
    }
    // Adds what was done since the last reinicia() (call it right after the timed work).
    void suma()
    {
        hecho_ = hecho_ + (db::roundTrips() - bd_);
        if (detalle::relevo())
            red_total_ += detalle::relevo()->viajes() - red_;
        ++veces_;
        reinicia();
    }
    // Counters per iteration; `filas` is the batch's rows in one iteration.
    void informa(benchmark::State &state, qint64 filas) const
    {
        const double n = veces_ > 0 ? double(veces_) : 1;
        state.counters["viajes"] = double(hecho_.total()) / n;
        state.counters["viajes_por_fila"] = filas > 0 ? double(hecho_.total()) / n / double(filas) : 0;
        state.counters["preparadas"] = double(hecho_.prepares) / n;
        state.counters["red_ms"] = RetardoRed() < 0 ? -1 : RetardoRed();
        if (detalle::relevo())
            state.counters["viajes_red"] = double(red_total_) / n;
    }

private:
    db::RoundTrips bd_, hecho_;
    qint64 red_ = 0, red_total_ = 0;
    int veces_ = 0;
};

}  // namespace bench
