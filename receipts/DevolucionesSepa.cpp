#include "receipts/DevolucionesSepa.h"

#include "core/Tdm.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/StoredProc.h"
#include "receipts/ComandosRecibo.h"
#include "receipts/Devoluciones.h"
#include "receipts/SentenciasRemesa.h"

namespace {

using remesa_sql::Prepara;
using remesa_sql::Sentencia;
using remesa_sql::Texto;
using remesa_sql::Valor;

// A paid receipt the bank can still return: one returned before keeps its office
// payments, so it is returnable again only once a direct debit has collected it anew.
const char *const kReciboDevuelto =
    "SELECT FIRST 1 CODRECAUDACION, APEYNOM, AEUROIMPORTE FROM VOLUNTA V WHERE REFRECIBO = :REFRECIBO "
    "AND AEUROPRINCIPAL > 0 AND (COALESCE(V.DEVUELTO, 'N') <> 'S' OR EXISTS (SELECT 1 FROM COBRO_BASE C "
    "JOIN COMUN_CUENTASCLIENTEMVTO M ON M.CODIGO = C.CODMVTO WHERE C.CODRECAUDACION = V.CODRECAUDACION "
    "AND M.TIPOMVTO = 'COBRO REMESA')) ORDER BY CODRECAUDACION";
const char *const kYaDevuelto = "SELECT COUNT(*) FROM VOLUNTA WHERE REFRECIBO = :REFRECIBO AND DEVUELTO = 'S'";
const char *const kPagadoRecibo = "SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = :CODRECAUDACION";
const char *const kMarcaDevuelto =
    "UPDATE VOLUNTA SET DEVUELTO = 'S', FECHADEVOLUCION = :FECHA, MOTIVODEVOLUCION = 'Incorriente' "
    "WHERE CODRECAUDACION = :CODRECAUDACION";

const char *const kNoEncontrado = "RECIBO NO ENCONTRADO EN LA BASE DE DATOS";

struct ReciboDevuelto {
    int codigo = 0;
    QString nombre;
    db::Currency pagado;
};

// VOLUNTA.REFRECIBO's length: a longer reference (the SEPA placeholder "NOTPROVIDED", a
// bank's own identifier) cannot be a receipt's and is not looked up.
constexpr int kLargoReferencia = 10;

bool PuedeSerRecibo(const QString &referencia) { return referencia.size() <= kLargoReferencia; }

std::optional<ReciboDevuelto> BuscaDevuelto(const QString &referencia)
{
    if (!PuedeSerRecibo(referencia))
        return std::nullopt;
    db::Query q(&dm->datos, &dm->transacion);
    Prepara(q, QLatin1String(kReciboDevuelto), {{"REFRECIBO", referencia}});
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return ReciboDevuelto{q.field(0).asInteger(), Texto(q, "APEYNOM"), db::toCurrency(q.field(2).asDouble())};
}

}  // namespace

QString LineaDevolucion(const QString &referencia, const QString &nombre)
{
    const QString n = nombre.trimmed();
    return referencia + QStringLiteral("...") + (n.isEmpty() ? QLatin1String(kNoEncontrado) : n);
}

QStringList PreviaDevoluciones(const QString &fichero)
{
    QStringList lineas;
    LeeReferenciasDevueltas(fichero, [&](const QString &referencia) {
        const std::optional<ReciboDevuelto> r = BuscaDevuelto(referencia);
        lineas.append(LineaDevolucion(referencia, r ? r->nombre : QString()));
    });
    return lineas;
}

ResultadoDevoluciones AplicaDevoluciones(const QString &fichero, QSet<int> &devueltos, const QDate &hoy)
{
    ResultadoDevoluciones r;
    try {
        QSet<QString> vistas;
        LeeReferenciasDevueltas(fichero, [&](const QString &referencia) {
            if (vistas.contains(referencia)) {  // the bank returns a receipt once
                if (!r.repetidas.contains(referencia))
                    r.repetidas.append(referencia);
                return;
            }
            vistas.insert(referencia);
            const std::optional<ReciboDevuelto> recibo = BuscaDevuelto(referencia);
            if (!recibo || devueltos.contains(recibo->codigo)) {
                if (recibo || (PuedeSerRecibo(referencia) && Valor(kYaDevuelto, {{"REFRECIBO", referencia}}).toInt() > 0))
                    ++r.yaDevueltas;
                else
                    ++r.noEncontradas;
                return;
            }
            db::Savepoint paso(dm->datos, dm->transacion);
            Sentencia(kMarcaDevuelto, {{"FECHA", hoy}, {"CODRECAUDACION", recibo->codigo}});
            db::StoredProc sp(&dm->datos, &dm->transacion);
            sp.setStoredProcName(QStringLiteral("ELIMINACOBRO"));
            sp.prepare();
            sp.paramByName(QStringLiteral("ICODRECAUDACION")).setValue(recibo->codigo);
            sp.paramByName(QStringLiteral("IFECHA")).setValue(hoy);
            sp.paramByName(QStringLiteral("DEVOLUCION")).setValue(QStringLiteral("S"));
            sp.execProc();
            const db::Currency ahora = db::toCurrency(Valor(kPagadoRecibo, {{"CODRECAUDACION", recibo->codigo}}).toDouble());
            EscribeHistorico(recibo->codigo, hoy, QStringLiteral("Devolución recibo "), recibo->pagado - ahora, 0);
            paso.release();
            devueltos.insert(recibo->codigo);
            ++r.aplicadas;
        });
    } catch (const db::DbError &e) {
        r.error = e.isLockConflict() ? QString::fromUtf8(kReciboOcupado) : e.text();
    } catch (const std::exception &e) {
        r.error = QString::fromUtf8(e.what());
    }
    dm->transacion.commitRetaining();
    return r;
}

QString MensajeDevoluciones(const ResultadoDevoluciones &r)
{
    QString texto = r.aplicadas == 0
                        ? QStringLiteral("No se ha aplicado ninguna devolución")
                        : QStringLiteral("las devoluciones se han aplicado correctamente") +
                              QStringLiteral(" Aplicadas: ") + QString::number(r.aplicadas) +
                              QStringLiteral(". No encontradas: ") + QString::number(r.noEncontradas) +
                              QLatin1Char('.');
    if (r.aplicadas == 0 && (r.yaDevueltas > 0 || !r.repetidas.isEmpty()))
        texto += QLatin1Char('.');
    if (r.yaDevueltas > 0)
        texto += QStringLiteral(" Ya devueltas antes: ") + QString::number(r.yaDevueltas) + QLatin1Char('.');
    if (!r.repetidas.isEmpty())
        texto += QStringLiteral(" Repetidas en el fichero (aplicadas una vez): ") +
                 r.repetidas.join(QStringLiteral(", ")) + QLatin1Char('.');
    return texto;
}
