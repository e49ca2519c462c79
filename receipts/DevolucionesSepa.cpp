#include "receipts/DevolucionesSepa.h"

#include "core/Tdm.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "receipts/ComandosRecibo.h"
#include "receipts/Devoluciones.h"
#include "receipts/SentenciasRemesa.h"

#include <optional>

namespace {

// A paid receipt the bank can still return: one returned before keeps its office
// payments, so it is returnable again only once a direct debit has collected it anew.
// The key is sorted apart (+ 0): walking the key's index in order would read every
// receipt of the firm to find the few with the reference.
const char *const kReciboDevuelto =
    "SELECT FIRST 1 CODRECAUDACION, APEYNOM, AEUROIMPORTE FROM VOLUNTA V WHERE REFRECIBO = :REFRECIBO "
    "AND AEUROPRINCIPAL > 0 AND (COALESCE(V.DEVUELTO, 'N') <> 'S' OR EXISTS (SELECT 1 FROM COBRO_BASE C "
    "JOIN COMUN_CUENTASCLIENTEMVTO M ON M.CODIGO = C.CODMVTO WHERE C.CODRECAUDACION = V.CODRECAUDACION "
    "AND M.TIPOMVTO = 'COBRO REMESA')) ORDER BY CODRECAUDACION + 0";
const char *const kYaDevuelto = "SELECT COUNT(*) FROM VOLUNTA WHERE REFRECIBO = :REFRECIBO AND DEVUELTO = 'S'";
const char *const kPagadoRecibo = "SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = :CODRECAUDACION";
const char *const kMarcaDevuelto =
    "UPDATE VOLUNTA SET DEVUELTO = 'S', FECHADEVOLUCION = :FECHA, MOTIVODEVOLUCION = :MOTIVO "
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

// The statements of a file's returns, each prepared once for all its references: a file
// of a thousand returns would otherwise prepare some ten statements a receipt.
class Sentencias {
public:
    std::optional<ReciboDevuelto> busca(const QString &referencia)
    {
        if (!PuedeSerRecibo(referencia))
            return std::nullopt;
        db::Query &q = p_.abre(kReciboDevuelto, {{"REFRECIBO", referencia}});
        std::optional<ReciboDevuelto> r;
        if (!q.isEmpty())
            r = ReciboDevuelto{q.field(0).asInteger(), q.field(1).asString().trimmed(),
                               db::toCurrency(q.field(2).asDouble())};
        q.close();
        return r;
    }

    bool devueltoAntes(const QString &referencia)
    {
        return PuedeSerRecibo(referencia) && p_.valor(kYaDevuelto, {{"REFRECIBO", referencia}}).toInt() > 0;
    }

    // Marks the receipt returned, removes what the direct debit collected and writes the
    // history row with the amount taken back.
    void devuelve(const ReciboDevuelto &recibo, const QString &motivo, const QDate &hoy)
    {
        p_.sentencia(kMarcaDevuelto, {{"FECHA", hoy}, {"MOTIVO", MotivoDevolucion(motivo)}, {"CODRECAUDACION", recibo.codigo}});
        p_.procedimiento("ELIMINACOBRO",
                         {{"ICODRECAUDACION", recibo.codigo}, {"IFECHA", hoy}, {"DEVOLUCION", QStringLiteral("S")}});
        const db::Currency ahora =
            db::toCurrency(p_.valor(kPagadoRecibo, {{"CODRECAUDACION", recibo.codigo}}).toDouble());
        EscribeHistorico(p_, recibo.codigo, hoy, QStringLiteral("Devolución recibo "), recibo.pagado - ahora, 0);
    }

private:
    remesa_sql::Preparadas p_;
};

}  // namespace

QString LineaDevolucion(const QString &referencia, const QString &nombre, const QString &motivo)
{
    const QString n = nombre.trimmed();
    QString linea = referencia + QStringLiteral("...") + (n.isEmpty() ? QLatin1String(kNoEncontrado) : n);
    if (!motivo.trimmed().isEmpty())
        linea += QStringLiteral(" (") + MotivoDevolucion(motivo) + u')';
    return linea;
}

QStringList PreviaDevoluciones(const QString &fichero)
{
    QStringList lineas;
    Sentencias s;
    LeeDevoluciones(fichero, [&](const QString &referencia, const QString &motivo) {
        const std::optional<ReciboDevuelto> r = s.busca(referencia);
        lineas.append(LineaDevolucion(referencia, r ? r->nombre : QString(), motivo));
    });
    return lineas;
}

ResultadoDevoluciones AplicaDevoluciones(const QString &fichero, QSet<int> &devueltos, const QDate &hoy,
                                         const std::function<void(int)> &avance)
{
    ResultadoDevoluciones r;
    try {
        Sentencias s;
        QSet<QString> vistas;
        int leidas = 0;
        LeeDevoluciones(fichero, [&](const QString &referencia, const QString &motivo) {
            if (avance)
                avance(++leidas);
            if (vistas.contains(referencia)) {  // the bank returns a receipt once
                if (!r.repetidas.contains(referencia))
                    r.repetidas.append(referencia);
                return;
            }
            vistas.insert(referencia);
            const std::optional<ReciboDevuelto> recibo = s.busca(referencia);
            if (!recibo || devueltos.contains(recibo->codigo)) {
                if (recibo || s.devueltoAntes(referencia))
                    ++r.yaDevueltas;
                else
                    ++r.noEncontradas;
                return;
            }
            db::Savepoint paso(dm->datos, dm->transacion);
            s.devuelve(*recibo, motivo, hoy);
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
QStringList SentenciasPorReferencia()
{
    QStringList r;
    for (const char *sql : {kReciboDevuelto, kYaDevuelto, kPagadoRecibo, kMarcaDevuelto})
        r << QString::fromLatin1(sql);
    return r;
}

QString MensajeDevoluciones(const ResultadoDevoluciones &r)
{
    QString texto = r.aplicadas == 0 ? QStringLiteral("No se ha aplicado ninguna devolución.")
                                     : QStringLiteral("Las devoluciones se han aplicado correctamente. Aplicadas: ") +
                                           QString::number(r.aplicadas) + QLatin1Char('.');
    texto += QStringLiteral(" No encontradas: ") + QString::number(r.noEncontradas) + QLatin1Char('.');
    if (r.yaDevueltas > 0)
        texto += QStringLiteral(" Ya devueltas antes: ") + QString::number(r.yaDevueltas) + QLatin1Char('.');
    if (!r.repetidas.isEmpty())
        texto += QStringLiteral(" Repetidas en el fichero (aplicadas una vez): ") +
                 r.repetidas.join(QStringLiteral(", ")) + QLatin1Char('.');
    return texto;
}
