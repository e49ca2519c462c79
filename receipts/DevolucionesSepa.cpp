#include "receipts/DevolucionesSepa.h"

#include "core/RutinasFicheros.h"
#include "core/Tdm.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/StoredProc.h"
#include "receipts/ComandosRecibo.h"
#include "receipts/Devoluciones.h"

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

// The statements of a file's returns, each prepared once for all its references: a file
// of a thousand returns would otherwise prepare some ten statements a receipt.
class Sentencias {
public:
    Sentencias()
    {
        for (auto [q, sql] : {std::pair{&busca_, kReciboDevuelto}, {&yaDevuelto_, kYaDevuelto},
                              {&pagado_, kPagadoRecibo}, {&marca_, kMarcaDevuelto}}) {
            q->setSql(QString::fromLatin1(sql));
            q->prepare();
        }
    }

    std::optional<ReciboDevuelto> busca(const QString &referencia)
    {
        if (!PuedeSerRecibo(referencia))
            return std::nullopt;
        Abre(busca_, "REFRECIBO", referencia);
        std::optional<ReciboDevuelto> r;
        if (!busca_.isEmpty())
            r = ReciboDevuelto{busca_.field(0).asInteger(), busca_.field(1).asString().trimmed(),
                               db::toCurrency(busca_.field(2).asDouble())};
        busca_.close();
        return r;
    }

    bool devueltoAntes(const QString &referencia)
    {
        if (!PuedeSerRecibo(referencia))
            return false;
        Abre(yaDevuelto_, "REFRECIBO", referencia);
        const bool antes = yaDevuelto_.field(0).asInteger() > 0;
        yaDevuelto_.close();
        return antes;
    }

    // Marks the receipt returned, removes what the direct debit collected and writes the
    // history row with the amount taken back.
    void devuelve(const ReciboDevuelto &recibo, const QDate &hoy)
    {
        if (!eliminaCobro_.isPrepared()) {
            eliminaCobro_.setStoredProcName(QStringLiteral("ELIMINACOBRO"));
            eliminaCobro_.prepare();
            historico_.setStoredProcName(QStringLiteral("SPVOLUNTA_HIST"));
            historico_.prepare();
        }
        marca_.paramByName(QStringLiteral("FECHA")).setValue(hoy);
        marca_.paramByName(QStringLiteral("CODRECAUDACION")).setValue(recibo.codigo);
        marca_.execSql();
        eliminaCobro_.paramByName(QStringLiteral("ICODRECAUDACION")).setValue(recibo.codigo);
        eliminaCobro_.paramByName(QStringLiteral("IFECHA")).setValue(hoy);
        eliminaCobro_.paramByName(QStringLiteral("DEVOLUCION")).setValue(QStringLiteral("S"));
        eliminaCobro_.execProc();
        Abre(pagado_, "CODRECAUDACION", recibo.codigo);
        const db::Currency ahora = db::toCurrency(pagado_.field(0).asDouble());
        pagado_.close();
        historico_.paramByName(QStringLiteral("CODRECAUDACION")).setValue(recibo.codigo);
        historico_.paramByName(QStringLiteral("MAQUINA")).setValue(maquina_);
        historico_.paramByName(QStringLiteral("MOVIMIENTO")).setValue(QStringLiteral("Devolución recibo "));
        historico_.paramByName(QStringLiteral("FECHA")).setValue(hoy);
        historico_.paramByName(QStringLiteral("IMPORTE")).setValue(recibo.pagado - ahora);
        historico_.paramByName(QStringLiteral("CODCUENTACLI")).setValue(QVariant(0));  // no account
        historico_.execProc();
    }

private:
    // Opens the prepared select for that input; the caller closes it once its row is read,
    // so no cursor stays open across a return's savepoint.
    static void Abre(db::Query &q, const char *param, const QVariant &valor)
    {
        q.paramByName(QLatin1String(param)).setValue(valor);
        q.open();
    }

    db::Query busca_{&dm->datos, &dm->transacion};
    db::Query yaDevuelto_{&dm->datos, &dm->transacion};
    db::Query pagado_{&dm->datos, &dm->transacion};
    db::Query marca_{&dm->datos, &dm->transacion};
    db::StoredProc eliminaCobro_{&dm->datos, &dm->transacion};
    db::StoredProc historico_{&dm->datos, &dm->transacion};
    const QString maquina_ = DameNombreOrdenador();
};

}  // namespace

QString LineaDevolucion(const QString &referencia, const QString &nombre)
{
    const QString n = nombre.trimmed();
    return referencia + QStringLiteral("...") + (n.isEmpty() ? QLatin1String(kNoEncontrado) : n);
}

QStringList PreviaDevoluciones(const QString &fichero)
{
    QStringList lineas;
    Sentencias s;
    LeeReferenciasDevueltas(fichero, [&](const QString &referencia) {
        const std::optional<ReciboDevuelto> r = s.busca(referencia);
        lineas.append(LineaDevolucion(referencia, r ? r->nombre : QString()));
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
        LeeReferenciasDevueltas(fichero, [&](const QString &referencia) {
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
            s.devuelve(*recibo, hoy);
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
