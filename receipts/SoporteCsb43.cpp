#include "receipts/SoporteCsb43.h"

#include "core/Tdm.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"
#include "receipts/Csb43.h"

namespace {

const char *const kCabecera =
    "INSERT INTO CSB43_CABECERA (CODIGO, CODCOMUNIDAD, BANCO, SUCURSAL, CUENTA, FECHAINICIO, FECHAFIN, SALDO_DEBE, "
    "SALDO_HABER, NOMBRE_CLIENTE, CONTABILIZADO) VALUES (:CODIGO, :CODCOMUNIDAD, :BANCO, :SUCURSAL, :CUENTA, "
    ":FECHAINICIO, :FECHAFIN, :SALDO_DEBE, :SALDO_HABER, :NOMBRE_CLIENTE, 'N')";
// The movement's key comes from the generator COD_CSB43DETALLE reads, in the insert itself.
const char *const kDetalle =
    "INSERT INTO CSB43_DETALLE (CODIGO, CODCABECERA, BANCO, FECHAOPERACION, FECHAVALOR, CODCONCEPTO, DESCONCEPTO, "
    "IMPORTE_DEBE, IMPORTE_HABER, NUMDOC, REFERENCIA1, REFERENCIA2, CONTABILIZAR) VALUES "
    "(GEN_ID(GEN_CSB43DETALLE, 1), :CODCABECERA, :BANCO, :FECHAOPERACION, :FECHAVALOR, :CODCONCEPTO, :DESCONCEPTO, "
    ":IMPORTE_DEBE, :IMPORTE_HABER, :NUMDOC, :REFERENCIA1, :REFERENCIA2, 'S')";

const char *const kMarcaContabilizado =
    "UPDATE CSB43_CABECERA SET CONTABILIZADO = 'S' WHERE CODIGO = :CODIGO AND COALESCE(CONTABILIZADO, 'N') <> 'S'";
const char *const kGasto =
    "INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, NUMFACTURA, EUROIMPORTE, EUROPRINCIPAL, EUROIVA, EUROIRPF, "
    "AEUROIMPORTE, FECHAALTA, FECHACOBRO, CODCOMUNIDAD, CODCUENTACOBRO, REMESA, CUENTACONTABLE) VALUES (:CODIGO, "
    ":TIPO, :DESCRIPCION, :NUMFACTURA, :EUROIMPORTE, :EUROPRINCIPAL, 0, 0, 0, :FECHAALTA, :FECHACOBRO, :CODCOMUNIDAD, "
    ":CODCUENTACOBRO, NULL, :CUENTACONTABLE)";

constexpr int kAvanceCada = 500;

}  // namespace

ErrorYaContabilizado::ErrorYaContabilizado() : std::runtime_error("El soporte ya ha sido contabilizado") {}

CargaCsb43 CargaFicheroCsb43(const QString &fichero, int codComunidad, const std::function<void(int)> &avance)
{
    return CargaFicheroCsb43(dm->datos, dm->transacion, fichero, codComunidad, avance);
}

CargaCsb43 CargaFicheroCsb43(db::Database &bd, db::Transaction &tr, const QString &fichero, int codComunidad,
                             const std::function<void(int)> &avance)
{
    // The check pass: a format error stops here, before anything is stored.
    LeeCsb43(fichero, [](const CabeceraCsb43 &) {}, [](const MovimientoCsb43 &) {});

    CargaCsb43 carga;
    {
        db::Savepoint paso(bd, tr);
        db::StoredProc clave(&bd, QStringLiteral("COD_CSB43CABECERA"));
        clave.setTransaction(&tr);
        db::Query cabecera(&bd, &tr);
        cabecera.setSql(QString::fromLatin1(kCabecera));
        db::Query detalle(&bd, &tr);
        detalle.setSql(QString::fromLatin1(kDetalle));
        detalle.prepare();
        int codCabecera = 0;
        LeeCsb43(
            fichero,
            [&](const CabeceraCsb43 &c) {
                clave.execProc();
                codCabecera = clave.paramByName(QStringLiteral("CODIGO")).asInteger();
                auto p = [&](const char *n) -> db::Param & { return cabecera.paramByName(QString::fromLatin1(n)); };
                p("CODIGO").setValue(codCabecera);
                p("CODCOMUNIDAD").setValue(codComunidad);
                p("BANCO").setValue(c.banco);
                p("SUCURSAL").setValue(c.sucursal);
                p("CUENTA").setValue(c.cuenta);
                p("FECHAINICIO").setValue(c.fechaInicio);
                p("FECHAFIN").setValue(c.fechaFin);
                p("SALDO_DEBE").setValue(c.saldoDebe);
                p("SALDO_HABER").setValue(c.saldoHaber);
                p("NOMBRE_CLIENTE").setValue(c.nombreCliente);
                cabecera.execSql();
                ++carga.cabeceras;
            },
            [&](const MovimientoCsb43 &m) {
                auto p = [&](const char *n) -> db::Param & { return detalle.paramByName(QString::fromLatin1(n)); };
                p("CODCABECERA").setValue(codCabecera);
                p("BANCO").setValue(m.banco);
                p("FECHAOPERACION").setValue(m.fechaOperacion);
                p("FECHAVALOR").setValue(m.fechaValor);
                p("CODCONCEPTO").setValue(m.codConcepto);
                p("DESCONCEPTO").setValue(m.desConcepto.left(50));
                p("IMPORTE_DEBE").setValue(m.importeDebe);
                p("IMPORTE_HABER").setValue(m.importeHaber);
                p("NUMDOC").setValue(m.numDoc);
                p("REFERENCIA1").setValue(m.referencia1);
                p("REFERENCIA2").setValue(m.referencia2);
                detalle.execSql();
                if (++carga.movimientos % kAvanceCada == 0 && avance)
                    avance(carga.movimientos);
            });
        paso.release();
    }
    tr.commitRetaining();
    return carga;
}

void ContabilizaSoporteCsb43(int codCabecera, int codComunidad, int codCuentaCobro,
                             const std::vector<MovimientoContaCsb43> &movimientos, const std::function<void(int)> &avance)
{
    ContabilizaSoporteCsb43(dm->datos, dm->transacion, codCabecera, codComunidad, codCuentaCobro, movimientos, avance);
}

void ContabilizaSoporteCsb43(db::Database &bd, db::Transaction &tr, int codCabecera, int codComunidad,
                             int codCuentaCobro, const std::vector<MovimientoContaCsb43> &movimientos,
                             const std::function<void(int)> &avance)
{
    {
        db::Savepoint paso(bd, tr);
        db::Query marca(&bd, &tr);
        marca.setSql(QString::fromLatin1(kMarcaContabilizado));
        marca.paramByName(QStringLiteral("CODIGO")).setValue(codCabecera);
        if (marca.execSql() == 0)
            throw ErrorYaContabilizado();

        db::StoredProc clave(&bd, QStringLiteral("COD_GASTOINGRESO"));
        clave.setTransaction(&tr);
        db::Query gasto(&bd, &tr);
        gasto.setSql(QString::fromLatin1(kGasto));
        gasto.prepare();
        db::StoredProc cobro(&bd, QStringLiteral("DARCOBROGASTO"));
        cobro.setTransaction(&tr);
        int hechos = 0;
        for (const MovimientoContaCsb43 &m : movimientos) {
            clave.execProc();
            const int codigo = clave.paramByName(QStringLiteral("CODIGO")).asInteger();
            const bool esGasto = m.importeHaber.value <= 0;
            const db::Currency importe = esGasto ? m.importeDebe : m.importeHaber;
            auto p = [&](const char *n) -> db::Param & { return gasto.paramByName(QString::fromLatin1(n)); };
            p("CODIGO").setValue(codigo);
            p("TIPO").setValue(esGasto ? QStringLiteral("GASTO") : QStringLiteral("INGRESO"));
            p("DESCRIPCION").setValue(m.desConcepto.left(40).toUpper());
            p("NUMFACTURA").setValue(m.numDoc.left(20).toUpper());
            p("EUROIMPORTE").setValue(importe);
            p("EUROPRINCIPAL").setValue(importe);
            p("FECHAALTA").setValue(m.fechaOperacion);
            p("FECHACOBRO").setValue(m.fechaValor);
            p("CODCOMUNIDAD").setValue(codComunidad);
            p("CODCUENTACOBRO").setValue(codCuentaCobro);
            p("CUENTACONTABLE").setValue(m.cuentaConta.trimmed());
            gasto.execSql();
            cobro.paramByName(QStringLiteral("CODGASTO")).setValue(codigo);
            cobro.paramByName(QStringLiteral("FECHACOBRO")).setValue(m.fechaValor);
            cobro.paramByName(QStringLiteral("EUROIMPORTE")).setValue(importe);
            cobro.paramByName(QStringLiteral("CODCUENTACLI")).setValue(codCuentaCobro);
            cobro.execProc();
            if (avance)
                avance(++hechos);
        }
        paso.release();
    }
    tr.commitRetaining();
}
