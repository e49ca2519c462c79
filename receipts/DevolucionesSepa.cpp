#include "receipts/DevolucionesSepa.h"

#include "core/RutinasFicheros.h"
#include "core/Tdm.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/RowBlock.h"
#include "platform/db/Savepoint.h"
#include "receipts/ComandosRecibo.h"
#include "receipts/Devoluciones.h"
#include "receipts/SentenciasRemesa.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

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
// A receipt of the reference with nothing paid: its payment cancelled at the office before
// the bank's return came.
const char *const kSinCobro =
    "SELECT COUNT(*) FROM VOLUNTA WHERE REFRECIBO = :REFRECIBO AND COALESCE(AEUROPRINCIPAL, 0) <= 0 "
    "AND COALESCE(DEVUELTO, 'N') <> 'S'";
const char *const kPagadoRecibo = "SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = :CODRECAUDACION";
const char *const kMarcaDevuelto =
    "UPDATE VOLUNTA SET DEVUELTO = 'S', FECHADEVOLUCION = :FECHA, MOTIVODEVOLUCION = :MOTIVO "
    "WHERE CODRECAUDACION = :CODRECAUDACION";

const char *const kNoEncontrado = "RECIBO NO ENCONTRADO EN LA BASE DE DATOS";

// The references are looked up and their receipts returned in blocks of rows (one round
// trip a block), through the same statements, each row's step as the row procedure's body.
const std::vector<db::BlockColumn> kEntradasBusca = {{"FILA", "INTEGER"}, {"REFRECIBO", "VARCHAR(10)"}};
const std::vector<db::BlockColumn> kSalidasBusca = {{"N", "INTEGER"},
                                                    {"CODRECAUDACION", "INTEGER"},
                                                    {"APEYNOM", "VARCHAR(50)"},
                                                    {"AEUROIMPORTE", "DOUBLE PRECISION"},
                                                    {"DEVUELTOS", "INTEGER"},
                                                    {"SINCOBRO", "INTEGER"}};
const std::vector<db::BlockColumn> kEntradasDevuelve = {
    {"CODRECAUDACION", "INTEGER"}, {"PAGADO", "DOUBLE PRECISION"}, {"MOTIVO", "VARCHAR(45)"}};
// What each receipt holds paid after its return: read in blocks too, after the returns.
const std::vector<db::BlockColumn> kEntradasPagado = {{"CODRECAUDACION", "INTEGER"}};
const std::vector<db::BlockColumn> kSalidasPagado = {{"AHORA", "DOUBLE PRECISION"}};
const std::vector<db::BlockColumn> kComunesDevuelve = {
    {"FECHA", "DATE"}, {"MAQUINA", "VARCHAR(100)"}, {"MOVIMIENTO", "VARCHAR(200)"}};
const char *const kMovimiento = "Devolución recibo ";

QString CuerpoBusca()
{
    return QStringLiteral("N = :FILA;\n") + QString::fromLatin1(kReciboDevuelto) +
           QStringLiteral(" INTO :CODRECAUDACION, :APEYNOM, :AEUROIMPORTE;\n") + QString::fromLatin1(kYaDevuelto) +
           QStringLiteral(" INTO :DEVUELTOS;\n") + QString::fromLatin1(kSinCobro) + QStringLiteral(" INTO :SINCOBRO;");
}

// The direct debit's collection is removed first; only when that took something back is
// the receipt marked returned and its history row written, with the amount taken back in
// the currency's ten-thousandths as the step a receipt at a time computes it. The block has
// no outputs, so that it runs as one statement and an error undoes it whole; the caller
// reads what is left paid after.
QString CuerpoDevuelve()
{
    return QStringLiteral("EXECUTE PROCEDURE ELIMINACOBRO :CODRECAUDACION, :FECHA, 'S' RETURNING_VALUES :TOMADO;\n") +
           QString::fromLatin1(kPagadoRecibo) +
           QStringLiteral(" INTO :AHORA;\n"
                          "IF (ROUND(:PAGADO * 100, 0) <> ROUND(COALESCE(:AHORA, 0) * 100, 0)) THEN\nBEGIN\n") +
           QString::fromLatin1(kMarcaDevuelto) +
           QStringLiteral(";\nEXECUTE PROCEDURE SPVOLUNTA_HIST :CODRECAUDACION, :MAQUINA, :MOVIMIENTO, :FECHA, "
                          "(ROUND(:PAGADO * 10000, 0) - ROUND(COALESCE(:AHORA, 0) * 10000, 0)) / 10000, 0;\n"
                          "END");
}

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
    // The receipts of the references, looked up together: for each, its returnable receipt
    // (or none) and whether one carrying it was returned before.
    struct Hallado {
        std::optional<ReciboDevuelto> recibo;
        bool devueltoAntes = false;
        bool sinCobro = false;  // a receipt of it has nothing paid: cancelled at the office
    };
    std::vector<Hallado> buscaVarias(const QStringList &referencias)
    {
        std::vector<Hallado> r(size_t(referencias.size()));
        db::RowBlock &b = busca();
        b.onRow = [&](const QVariantList &v) {
            Hallado &h = r[size_t(v[0].toInt())];
            if (!v[1].isNull())
                h.recibo = ReciboDevuelto{v[1].toInt(), v[2].toString().trimmed(), db::toCurrency(v[3].toDouble())};
            h.devueltoAntes = v[4].toInt() > 0;
            h.sinCobro = v[5].toInt() > 0;
        };
        for (int i = 0; i < referencias.size(); ++i)
            if (PuedeSerRecibo(referencias[i]))
                b.add({i, referencias[i]});
        b.flush();
        return r;
    }
    // The references a block looks up; the receipts of a block are returned together.
    int filasPorBloque() { return std::min(busca().rowsPerBlock(), devuelve(QDate()).rowsPerBlock()); }

    // Returns the receipts together, as one statement: an error leaves none of them returned.
    // For each receipt, in order: whether the bank's collection was taken back (false when
    // the bank had collected nothing of it: it was paid another way and stays as it was).
    std::vector<bool> devuelveVarios(const std::vector<ReciboDevuelto> &recibos, const QStringList &motivos,
                                     const QDate &hoy)
    {
        db::RowBlock &b = devuelve(hoy);
        for (size_t i = 0; i < recibos.size(); ++i)
            b.add({recibos[i].codigo, QVariant::fromValue(recibos[i].pagado), MotivoDevolucion(motivos[int(i)])});
        b.flush();
        std::vector<bool> devueltos;
        db::RowBlock &p = pagado();
        p.onRow = [&](const QVariantList &v) {
            const db::Currency ahora = db::toCurrency(v[0].toDouble());
            const db::Currency antes = recibos[devueltos.size()].pagado;
            devueltos.push_back((antes - ahora).roundedToCents().value != 0);
        };
        for (const ReciboDevuelto &recibo : recibos)
            p.add({recibo.codigo});
        p.flush();
        return devueltos;
    }

    // Removes what the direct debit collected (ELIMINACOBRO as a return); when that took
    // something back, marks the receipt returned with the bank's reason and writes the
    // history row with the amount. False when the bank had collected nothing of it.
    bool devuelve(const ReciboDevuelto &recibo, const QString &motivo, const QDate &hoy)
    {
        p_.procedimiento("ELIMINACOBRO",
                         {{"ICODRECAUDACION", recibo.codigo}, {"IFECHA", hoy}, {"DEVOLUCION", QStringLiteral("S")}});
        const db::Currency ahora =
            db::toCurrency(p_.valor(kPagadoRecibo, {{"CODRECAUDACION", recibo.codigo}}).toDouble());
        const db::Currency devuelto = (recibo.pagado - ahora).roundedToCents();
        if (devuelto.value == 0)
            return false;
        p_.sentencia(kMarcaDevuelto,
                     {{"FECHA", hoy}, {"MOTIVO", MotivoDevolucion(motivo)}, {"CODRECAUDACION", recibo.codigo}});
        EscribeHistorico(p_, recibo.codigo, hoy, QString::fromUtf8(kMovimiento), recibo.pagado - ahora, 0);
        return true;
    }

private:
    remesa_sql::Preparadas p_;
    db::RowBlock &busca()
    {
        if (!busca_)
            busca_ = std::make_unique<db::RowBlock>(dm->datos, dm->transacion, kEntradasBusca, CuerpoBusca(),
                                                    QString(), kSalidasBusca);
        return *busca_;
    }
    db::RowBlock &devuelve(const QDate &hoy)
    {
        if (!devuelve_)
            devuelve_ = std::make_unique<db::RowBlock>(dm->datos, dm->transacion, kEntradasDevuelve, CuerpoDevuelve(),
                                                       QStringLiteral("DECLARE AHORA DOUBLE PRECISION;\nDECLARE TOMADO DOUBLE PRECISION;"));
        devuelve_->setShared(kComunesDevuelve, {hoy, DameNombreOrdenador(), QString::fromUtf8(kMovimiento)});
        return *devuelve_;
    }

    db::RowBlock &pagado()
    {
        if (!pagado_)
            pagado_ = std::make_unique<db::RowBlock>(dm->datos, dm->transacion, kEntradasPagado,
                                                     QString::fromLatin1(kPagadoRecibo) + QStringLiteral(" INTO :AHORA;"),
                                                     QString(), kSalidasPagado);
        return *pagado_;
    }

    std::unique_ptr<db::RowBlock> busca_, devuelve_, pagado_;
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
    QStringList bloque, motivos;
    const auto lee = [&] {
        const std::vector<Sentencias::Hallado> h = s.buscaVarias(bloque);
        for (int i = 0; i < bloque.size(); ++i)
            lineas.append(LineaDevolucion(bloque[i], h[size_t(i)].recibo ? h[size_t(i)].recibo->nombre : QString(),
                                          motivos[i]));
        bloque.clear();
        motivos.clear();
    };
    const int porBloque = s.filasPorBloque();
    LeeDevoluciones(fichero, [&](const QString &referencia, const QString &motivo) {
        bloque.append(referencia);
        motivos.append(motivo);
        if (bloque.size() >= porBloque)
            lee();
    });
    lee();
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
        // The file's references a block at a time: looked up together, then each decided in
        // file order, and the block's receipts returned together. When that fails, the
        // block's receipts are returned again one step each, so that those before the
        // failing one stay applied and the failing one ends the run, as a receipt at a time.
        QStringList bloque, motivos;
        const auto aplica = [&] {
            const std::vector<Sentencias::Hallado> hallados = s.buscaVarias(bloque);
            std::vector<ReciboDevuelto> aDevolver;
            QStringList aDevolverMotivos;
            for (int i = 0; i < bloque.size(); ++i) {
                const Sentencias::Hallado &h = hallados[size_t(i)];
                if (h.recibo && !devueltos.contains(h.recibo->codigo)) {
                    aDevolver.push_back(*h.recibo);
                    aDevolverMotivos.append(motivos[i]);
                }
            }
            bool juntos = true;
            std::vector<bool> devueltosJuntos;
            try {
                devueltosJuntos = s.devuelveVarios(aDevolver, aDevolverMotivos, hoy);
            } catch (const db::DbError &) {
                juntos = false;  // the block's statement is undone whole
            }
            size_t n = 0;
            for (int i = 0; i < bloque.size(); ++i) {
                const Sentencias::Hallado &h = hallados[size_t(i)];
                if (!h.recibo || devueltos.contains(h.recibo->codigo)) {
                    if (h.recibo || h.devueltoAntes)
                        ++r.yaDevueltas;
                    else if (h.sinCobro)
                        r.sinCobro.append(bloque[i]);
                    else
                        ++r.noEncontradas;
                    continue;
                }
                bool devuelto = false;
                if (juntos) {
                    devuelto = n < devueltosJuntos.size() && devueltosJuntos[n];
                    ++n;
                } else {
                    db::Savepoint paso(dm->datos, dm->transacion);
                    devuelto = s.devuelve(*h.recibo, motivos[i], hoy);
                    paso.release();
                }
                if (!devuelto) {
                    r.pagadosDeOtraForma.append(bloque[i]);
                    continue;
                }
                devueltos.insert(h.recibo->codigo);
                ++r.aplicadas;
            }
            bloque.clear();
            motivos.clear();
        };
        const int porBloque = s.filasPorBloque();
        LeeDevoluciones(fichero, [&](const QString &referencia, const QString &motivo) {
            if (avance)
                avance(++leidas);
            if (vistas.contains(referencia)) {  // the bank returns a receipt once
                if (!r.repetidas.contains(referencia))
                    r.repetidas.append(referencia);
                return;
            }
            vistas.insert(referencia);
            bloque.append(referencia);
            motivos.append(motivo);
            if (bloque.size() >= porBloque)
                aplica();
        });
        aplica();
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
    for (const char *sql : {kReciboDevuelto, kYaDevuelto, kSinCobro, kPagadoRecibo, kMarcaDevuelto})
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
    if (!r.sinCobro.isEmpty())
        texto += QStringLiteral(" Sin cobro que devolver, porque se anuló en la oficina antes de aplicar el fichero "
                                "(quedan pendientes y no se marcan como devueltos): ") +
                 r.sinCobro.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (!r.pagadosDeOtraForma.isEmpty())
        texto += QStringLiteral(" Pagados de otra forma, sin cobro del banco que devolver (su pago se mantiene): ") +
                 r.pagadosDeOtraForma.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (!r.repetidas.isEmpty())
        texto += QStringLiteral(" Repetidas en el fichero (aplicadas una vez): ") +
                 r.repetidas.join(QStringLiteral(", ")) + QLatin1Char('.');
    return texto;
}
