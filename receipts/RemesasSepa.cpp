#include "receipts/RemesasSepa.h"

#include <QHash>
#include <map>
#include <set>
#include <algorithm>
#include <memory>
#include <vector>
#include <initializer_list>
#include <utility>

#include "core/MotivoRechazo.h"
#include "core/ListasClaves.h"
#include "core/RutinasFicheros.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/StoredProc.h"
#include "receipts/ComandosRecibo.h"
#include "core/Iban.h"
#include "receipts/SentenciasRemesa.h"

namespace {

using remesa_sql::Prepara;
using remesa_sql::Sentencia;
using remesa_sql::Texto;
using remesa_sql::Valor;

QString TextoDe(const db::Field &f) { return f.asString().trimmed(); }

// What DARCOBRODOMI collects, on VOLUNTA V. The whole cents are CENTIMOS written out: a
// stored function called three times a row was most of the time of a large remittance.
// The bank's test stands apart for the BIC check, which evaluates it once a row itself.
const char *const kConBanco = " AND TRIM(COALESCE(V.BANCO, '')) <> ''";
const char *const kPendienteSinBanco =
    " AND V.FECHABAJA IS NULL"
    " AND ROUND(COALESCE(V.EUROIMPORTE, 0) * 100, 0) > 0"
    " AND ROUND(COALESCE(V.EUROIMPORTE, 0) * 100, 0) > ROUND(COALESCE(V.AEUROIMPORTE, 0) * 100, 0)";
QString Pendiente() { return QLatin1String(kConBanco) + QLatin1String(kPendienteSinBanco); }
// A file writes only what a "Pagos" can then apply: nothing of an applied remittance or
// of an applied grouped remittance.
const char *const kRemesaSinAplicar =
    " AND NOT EXISTS (SELECT 1 FROM REMESAS RA WHERE RA.CODREMESAS = V.CODREMESAS AND RA.APLICADO_DOMI = 'S')";
// The same for one remittance's receipts: a condition that does not depend on the row is
// worked out once, not once a receipt.
const char *const kEstaRemesaSinAplicar =
    " AND NOT EXISTS (SELECT 1 FROM REMESAS RA WHERE RA.CODREMESAS = :CODIGO AND RA.APLICADO_DOMI = 'S')";
const char *const kAgrupadaSinAplicar =
    " AND NOT EXISTS (SELECT 1 FROM REMESAS_BANCARIAS RG WHERE RG.CODIGO = V.CODREMESA_BANCARIA "
    "AND RG.APLICADO_DOMI = 'S')";
// One row per association and collection account among the pending receipts: the pairs are
// found first (a narrow DISTINCT), then their account and association joined.
const char *const kBloques =
    "SELECT C.IBAN, C.CODIGO AS CODCUENTACOBRO, CO.CODIGO AS CODCOMUNIDAD, CO.NOMBRE, C.BANCO, C.SUCURSAL, C.DC, "
    "C.CUENTA1, C.CUENTA2, C.CUENTA3, C.CUENTA, C.SUFIJO, CO.NIF, %1 AS FECHACARGO FROM (%2) B "
    "JOIN COMUN_CUENTASCLIENTE C ON C.CODIGO = B.CUENTA JOIN COMUNIDAD CO ON CO.CODIGO = B.ASOCIACION "
    "ORDER BY 3, 2";
const char *const kParesRemesa =
    "SELECT DISTINCT V.CODCOMUNIDAD AS ASOCIACION, V.CODCUENTACOBRO AS CUENTA FROM VOLUNTA V "
    "WHERE V.CODREMESAS = :CODIGO";
const char *const kParesAgrupada =
    "SELECT DISTINCT V.CODCOMUNIDAD AS ASOCIACION, V.CODCUENTACOBRO AS CUENTA FROM VOLUNTA V "
    "WHERE V.CODREMESA_BANCARIA = :CODIGO";
// The re-sending: the association's current collection account, when a receipt is to go.
const char *const kParesReenvio =
    "SELECT FIRST 1 R.CODCOMUNIDAD AS ASOCIACION, CO.CODCUENTACOBRO AS CUENTA FROM REMESAS R "
    "JOIN COMUNIDAD CO ON CO.CODIGO = R.CODCOMUNIDAD JOIN VOLUNTA V ON V.CODREMESAS = R.CODREMESAS "
    "WHERE R.CODREMESAS = :CODIGO AND V.DEVUELTO = 'S' AND V.MARCA = 'S'";
const char *const kParDado =
    "SELECT CAST(:ASOCIACION AS INTEGER) AS ASOCIACION, CAST(:CUENTA AS INTEGER) AS CUENTA FROM RDB$DATABASE";
const char *const kCargoRemesa = "(SELECT FECHACARGO FROM REMESAS WHERE CODREMESAS = :CODIGO)";
const char *const kCargoAgrupada = "(SELECT FECHACARGO FROM REMESAS_BANCARIAS WHERE CODIGO = :CODIGO)";
// The receipts of written files not yet collected ("Pagos"), and those a "Pagos" collects.
const char *const kFicheroDeRecibo =
    "SELECT FICHERO, FECHA FROM RECIBOS_EN_FICHERO WHERE CODRECAUDACION = :CODRECAUDACION";
const char *const kFicheroDeSeleccion =
    "SELECT FIRST 1 F.FICHERO, F.FECHA, (SELECT COUNT(*) FROM RECIBOS_EN_FICHERO G JOIN SELECCION_CLAVES T "
    "ON T.CLAVE = G.CODRECAUDACION) AS CUANTOS FROM RECIBOS_EN_FICHERO F JOIN SELECCION_CLAVES S "
    "ON S.CLAVE = F.CODRECAUDACION ORDER BY F.FECHA DESC";
const char *const kOlvidaRemesa =
    "DELETE FROM RECIBOS_EN_FICHERO WHERE CODRECAUDACION IN (SELECT CODRECAUDACION FROM VOLUNTA WHERE CODREMESAS = :CODIGO)";
const char *const kOlvidaAgrupada =
    "DELETE FROM RECIBOS_EN_FICHERO WHERE CODRECAUDACION IN "
    "(SELECT CODRECAUDACION FROM VOLUNTA WHERE CODREMESA_BANCARIA = :CODIGO)";

// A receipt whose debit account was changed carries its own mandate's date.
const char *const kColumnasTransaccion =
    "SELECT V.CODRECAUDACION, V.REFRECIBO, V.EUROIMPORTE, V.AEUROIMPORTE, V.REFDOMICI, V.DCREFDOMI, V.BANCO, V.APEYNOM, V.IBAN, "
    "V.SUCURSAL, V.CUENTA1, V.CUENTA2, V.CUENTA3, COALESCE(V.FECHA_MANDATO, CL.FECHA_MANDATO) AS FECHA_MANDATO, "
    "V.CODCOMUNIDAD, V.CODCUENTACOBRO FROM VOLUNTA V "
    "LEFT JOIN CLIENTES CL ON CL.CODIGO = V.CODCLIENTE ";
// A remittance's (or grouped remittance's) receipts all at once in key order, each then
// given to its block (the block's account exists, as the block query joins it): the
// remittance's index (CODREMESAS, CODRECAUDACION) walks them in that order unsorted.
const char *const kTransaccionesTodas = "WHERE %1 = :CODIGO%2 ORDER BY %1, V.CODRECAUDACION";
const char *const kTransaccionesReenvio =
    "WHERE V.CODREMESAS = :CODIGO AND V.CODCOMUNIDAD = :CODCOMUNIDAD AND V.DEVUELTO = 'S' AND V.MARCA = 'S'";
const char *const kOrdenTransacciones = " ORDER BY V.CODRECAUDACION";
// The keys of every block at once, blocks in the order of the block query and receipts in
// key order: file order.
const char *const kImportes =
    "SELECT %3 FROM VOLUNTA V "
    "JOIN COMUN_CUENTASCLIENTE C ON C.CODIGO = V.CODCUENTACOBRO JOIN COMUNIDAD CO ON CO.CODIGO = V.CODCOMUNIDAD "
    "WHERE %1 = :CODIGO%2 ORDER BY V.CODCOMUNIDAD, V.CODCUENTACOBRO, V.CODRECAUDACION";

// The receipts the BIC check walks: the list the window shows (a grouped remittance: all
// its receipts). Each bank code in the order of its first receipt: the first without a BIC
// is the one a walk of every receipt in key order meets first. A remittance's or grouped
// remittance's check takes its blocks from the same pass: the receipts are grouped by bank
// code and by association and account, with their class (0 outside the list, 1 listed,
// 2 listed and pending, what the file takes), the bank's test evaluated once a row.
// Its last column is the IBAN's country: only a Spanish bank code is looked up.
const char *const kBancosYPares =
    "SELECT D.BANCO, MIN(D.CODRECAUDACION), D.CODCOMUNIDAD, D.CODCUENTACOBRO, D.CLASE, D.PAIS FROM "
    "(SELECT V.BANCO, V.CODRECAUDACION, V.CODCOMUNIDAD, V.CODCUENTACOBRO, %2 AS CLASE, "
    "CAST(UPPER(SUBSTRING(TRIM(COALESCE(V.IBAN, '')) FROM 1 FOR 2)) AS VARCHAR(2)) AS PAIS FROM VOLUNTA V "
    "WHERE %1 = :CODIGO) D GROUP BY D.BANCO, D.CODCOMUNIDAD, D.CODCUENTACOBRO, D.CLASE, D.PAIS";
const char *const kClase = "IIF(TRIM(COALESCE(V.BANCO, '')) <> '', IIF(1 = 1%1, 2, 1), %2)";
const char *const kListadoSinBanco = "IIF(TRIM(COALESCE(V.CUENTA_AMERICA, '')) <> '', 1, 0)";
const char *const kBancosReenvio =
    "SELECT V.BANCO, MIN(V.CODRECAUDACION) FROM VOLUNTA V WHERE V.CODREMESAS = :CODIGO "
    "AND TRIM(COALESCE(V.BANCO, '')) <> '' AND V.DEVUELTO = 'S' AND V.FECHABAJA IS NULL "
    "AND (TRIM(COALESCE(V.IBAN, '')) = '' OR UPPER(V.IBAN) STARTING WITH 'ES') GROUP BY V.BANCO ORDER BY 2";

const char *const kPresentadorAsociacion =
    "SELECT CO.PRESENTADOR_NOMBRE, CO.PRESENTADOR_NIF, CO.PRESENTADOR_SUFIJO FROM REMESAS R "
    "JOIN COMUNIDAD CO ON CO.CODIGO = R.CODCOMUNIDAD WHERE R.CODREMESAS = :CODIGO";
const char *const kPresentadorAgrupada =
    "SELECT PRESENTADOR_NOMBRE, PRESENTADOR_NIF, PRESENTADOR_SUFIJO FROM REMESAS_BANCARIAS WHERE CODIGO = :CODIGO";

const char *const kNuevaAgrupada =
    "INSERT INTO REMESAS_BANCARIAS (CODIGO, TEXTO, FECHAEMISION, FECHACARGO, APLICADO_DOMI, BANCO) "
    "VALUES (:CODIGO, :TEXTO, :FECHAEMISION, :FECHACARGO, 'N', :BANCO)";
// Only free receipts: one another grouping took stays in its group.
const char *const kAgrupaRecibos =
    "UPDATE VOLUNTA V SET V.CODREMESA_BANCARIA = :CODIGO WHERE V.CODREMESAS = :CODREMESAS "
    "AND V.CODREMESA_BANCARIA IS NULL";
const char *const kCuantosAgrupados = "SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESA_BANCARIA = :CODIGO";

// The rows a file and a payment by hand of one of its receipts both lock: the selection's
// remittance (a re-sending's too), the grouped remittance; the receipt's remittance and
// grouped remittance.
const char *const kBloqueaRemesa = "SELECT CODREMESAS FROM REMESAS WHERE CODREMESAS = :CODIGO WITH LOCK";
const char *const kBloqueaAgrupada = "SELECT CODIGO FROM REMESAS_BANCARIAS WHERE CODIGO = :CODIGO WITH LOCK";
const char *const kRemesasDeRecibo =
    "SELECT CODREMESAS, CODREMESA_BANCARIA FROM VOLUNTA WHERE CODRECAUDACION = :CODRECAUDACION";
const char *const kAgrupadaBloqueada =
    "SELECT APLICADO_DOMI FROM REMESAS_BANCARIAS WHERE CODIGO = :CODIGO WITH LOCK";
const char *const kRemesasDeAgrupada =
    "SELECT DISTINCT V.CODREMESAS FROM VOLUNTA V JOIN REMESAS R ON R.CODREMESAS = V.CODREMESAS "
    "WHERE V.CODREMESA_BANCARIA = :CODIGO AND R.APLICADO_DOMI = 'N' ORDER BY V.CODREMESAS";
const char *const kAgrupadaAplicada = "UPDATE REMESAS_BANCARIAS SET APLICADO_DOMI = 'S' WHERE CODIGO = :CODIGO";



}  // namespace

QString CuentaDeFila(db::Query &q)
{
    QString iban;
    for (const char *c : {"IBAN", "BANCO", "SUCURSAL", "CUENTA1", "CUENTA2", "CUENTA3"})
        iban += Texto(q, c);
    return iban;
}

// --- The selections -------------------------------------------------------------------

OrigenSepaRemesas::OrigenSepaRemesas(SeleccionSepa seleccion, int codigo, const QString &concepto, Swift swift)
    : seleccion_(seleccion), codigo_(codigo), concepto_(concepto.trimmed()), swift_(BicsDeFichero(std::move(swift)))
{
}

QString OrigenSepaRemesas::bic(const QString &banco) { return swift_(banco); }

bool CuentaEspanola(const QString &iban)
{
    const QString pais = iban.trimmed().left(2).toUpper();
    return pais.isEmpty() || pais == QLatin1String("ES");
}

std::function<QString(const QString &banco)> BicsDeFichero(std::function<QString(const QString &banco)> swift)
{
    if (!swift)
        swift = [](const QString &banco) { return DameSwift(banco); };
    auto vistos = std::make_shared<QHash<QString, QString>>();
    return [swift = std::move(swift), vistos](const QString &banco) {
        auto it = vistos->find(banco);
        if (it == vistos->end())
            it = vistos->insert(banco, swift(banco).trimmed());
        return *it;
    };
}

namespace {

// What a file of the selection writes: the pending receipts a "Pagos" can still apply
// (`conBanco` false: all of it but the test of the debtor's bank code).
QString PendienteEnFichero(SeleccionSepa s, bool conBanco = true)
{
    QString c = conBanco ? Pendiente() : QString::fromLatin1(kPendienteSinBanco);
    if (s == SeleccionSepa::Remesa)
        c += QLatin1String(kEstaRemesaSinAplicar);
    if (s == SeleccionSepa::Agrupada)
        c += QLatin1String(kRemesaSinAplicar) + QLatin1String(kAgrupadaSinAplicar);
    return c;
}

QString SqlBloques(SeleccionSepa s)
{
    const char *pares = s == SeleccionSepa::Remesa ? kParesRemesa : s == SeleccionSepa::Agrupada ? kParesAgrupada
                                                                                                : kParesReenvio;
    return QString::fromLatin1(kBloques)
        .arg(QLatin1String(s == SeleccionSepa::Agrupada ? kCargoAgrupada : kCargoRemesa),
             QLatin1String(pares) + PendienteEnFichero(s));
}

// The block of one association and account, as the blocks statement gives it.
QString SqlBloqueDePar(SeleccionSepa s)
{
    return QString::fromLatin1(kBloques)
        .arg(QLatin1String(s == SeleccionSepa::Agrupada ? kCargoAgrupada : kCargoRemesa), QLatin1String(kParDado));
}

QString SqlBancosYPares(SeleccionSepa s)
{
    const QString clase = QString::fromLatin1(kClase).arg(
        PendienteEnFichero(s, false), QLatin1String(s == SeleccionSepa::Remesa ? kListadoSinBanco : "1"));
    return QString::fromLatin1(kBancosYPares)
        .arg(QLatin1String(s == SeleccionSepa::Remesa ? "V.CODREMESAS" : "V.CODREMESA_BANCARIA"), clase);
}

QString SqlImportes(SeleccionSepa s, const char *columnas)
{
    return QString::fromLatin1(kImportes)
        .arg(QLatin1String(s == SeleccionSepa::Remesa ? "V.CODREMESAS" : "V.CODREMESA_BANCARIA"), PendienteEnFichero(s),
             QLatin1String(columnas));
}

// The latest written file not yet collected among the selection's receipts, and how many
// of them are in such files: the keys' statement joined to the files' records.
QString SqlFicheroSinAplicar(SeleccionSepa s)
{
    const QString unidos =
        QString::fromLatin1(kImportes)
            .replace(QLatin1String(" ORDER BY V.CODCOMUNIDAD, V.CODCUENTACOBRO, V.CODRECAUDACION"), QString())
            .replace(QLatin1String(" WHERE "),
                     QLatin1String(" JOIN RECIBOS_EN_FICHERO F ON F.CODRECAUDACION = V.CODRECAUDACION WHERE "));
    auto con = [&](const char *columnas) {
        return unidos.arg(QLatin1String(s == SeleccionSepa::Remesa ? "V.CODREMESAS" : "V.CODREMESA_BANCARIA"),
                          PendienteEnFichero(s), QLatin1String(columnas));
    };
    return con("FIRST 1 F.FICHERO, F.FECHA, (%1) AS CUANTOS").arg(con("COUNT(*)")) +
           QLatin1String(" ORDER BY F.FECHA DESC");
}

QString SqlTransacciones(SeleccionSepa s)
{
    if (s == SeleccionSepa::Reenvio)
        return QLatin1String(kColumnasTransaccion) + QLatin1String(kTransaccionesReenvio) + PendienteEnFichero(s) +
               QLatin1String(kOrdenTransacciones);
    return QLatin1String(kColumnasTransaccion) +
           QString::fromLatin1(kTransaccionesTodas)
               .arg(QLatin1String(s == SeleccionSepa::Remesa ? "V.CODREMESAS" : "V.CODREMESA_BANCARIA"),
                    PendienteEnFichero(s));
}

}  // namespace

struct OrigenSepaRemesas::BloqueLeido {
    BloqueSepa bloque;
    std::vector<TransaccionSepa> transacciones;
    QList<int> recibos;
};

BloqueSepa OrigenSepaRemesas::bloqueDe(db::Query &b)
{
    return {Texto(b, "CUENTA"), b.fieldByName(QStringLiteral("FECHACARGO")).asDate(), Texto(b, "NOMBRE"), CuentaDeFila(b),
            CuentaEspanola(Texto(b, "IBAN")) ? bic(Texto(b, "BANCO")) : QString(),
            IdentificadorAcreedor(Texto(b, "SUFIJO"), Texto(b, "NIF"))};
}

// The receipt columns a transaction takes, looked up once per statement rather than by
// name on every row.
struct OrigenSepaRemesas::CamposRecibo {
    explicit CamposRecibo(db::Query &q)
        : referencia(q.fieldByName(QStringLiteral("REFRECIBO"))), importe(q.fieldByName(QStringLiteral("EUROIMPORTE"))),
          cobrado(q.fieldByName(QStringLiteral("AEUROIMPORTE"))), refdomici(q.fieldByName(QStringLiteral("REFDOMICI"))),
          dcrefdomi(q.fieldByName(QStringLiteral("DCREFDOMI"))), mandato(q.fieldByName(QStringLiteral("FECHA_MANDATO"))),
          banco(q.fieldByName(QStringLiteral("BANCO"))), nombre(q.fieldByName(QStringLiteral("APEYNOM"))),
          cuenta{&q.fieldByName(QStringLiteral("IBAN")), &banco, &q.fieldByName(QStringLiteral("SUCURSAL")),
                 &q.fieldByName(QStringLiteral("CUENTA1")), &q.fieldByName(QStringLiteral("CUENTA2")),
                 &q.fieldByName(QStringLiteral("CUENTA3"))}
    {
    }
    const db::Field &referencia, &importe, &cobrado, &refdomici, &dcrefdomi, &mandato, &banco, &nombre;
    const db::Field *cuenta[6];  // what CuentaDeFila joins, in its order
};

TransaccionSepa OrigenSepaRemesas::transaccionDe(const CamposRecibo &c, const QDate &hoy)
{
    QString iban;
    for (const db::Field *f : c.cuenta)
        iban += TextoDe(*f);
    return {TextoDe(c.referencia),
            db::toCurrency(c.importe.asDouble()) - db::toCurrency(c.cobrado.asDouble()),
            TextoDe(c.refdomici) + TextoDe(c.dcrefdomi),
            FechaFirmaMandato(c.mandato.isNull() ? QDate() : c.mandato.asDate(), hoy),
            CuentaEspanola(TextoDe(*c.cuenta[0])) ? bic(TextoDe(c.banco)) : QString(),
            c.nombre.asString().left(50).trimmed(), iban, concepto_};
}

std::shared_ptr<std::vector<OrigenSepaRemesas::BloqueLeido>> OrigenSepaRemesas::lee()
{
    const QDate hoy = QDate::currentDate();
    // Every receipt in key order, kept under its association and collection account: the
    // blocks are the pairs the receipts read have, so no other pass over them finds them.
    std::map<std::pair<int, int>, BloqueLeido> dePar;
    db::Query t(&dm->datos, &dm->transacion);
    Prepara(t, SqlTransacciones(seleccion_), {{"CODIGO", codigo_}});
    t.open();
    const CamposRecibo campos(t);
    const db::Field &asociacion = t.fieldByName(QStringLiteral("CODCOMUNIDAD"));
    const db::Field &cuenta = t.fieldByName(QStringLiteral("CODCUENTACOBRO"));
    const db::Field &clave = t.fieldByName(QStringLiteral("CODRECAUDACION"));
    for (; !t.eof(); t.next()) {
        if (asociacion.isNull() || cuenta.isNull())
            continue;
        BloqueLeido &d = dePar[{asociacion.asInteger(), cuenta.asInteger()}];
        d.recibos.append(clave.asInteger());
        d.transacciones.push_back(transaccionDe(campos, hoy));
    }
    // Each pair's block in the order of association and account; a pair whose account or
    // association does not exist gives no block, and its receipts stay out.
    auto bloques = std::make_shared<std::vector<BloqueLeido>>();
    db::Query b(&dm->datos, &dm->transacion);
    b.setSql(SqlBloqueDePar(seleccion_));
    for (auto &[par, d] : dePar) {
        b.close();
        b.paramByName(QStringLiteral("CODIGO")).setValue(codigo_);
        b.paramByName(QStringLiteral("ASOCIACION")).setValue(par.first);
        b.paramByName(QStringLiteral("CUENTA")).setValue(par.second);
        b.open();
        if (b.isEmpty())
            continue;
        d.bloque = bloqueDe(b);
        bloques->push_back(std::move(d));
    }
    return bloques;
}

void OrigenSepaRemesas::recorre(const std::function<void(const BloqueSepa &)> &bloque,
                                const std::function<void(const TransaccionSepa &)> &transaccion)
{
    recibos_.clear();
    if (seleccion_ == SeleccionSepa::Reenvio) {  // one block of a few receipts, under today's account
        const QDate hoy = QDate::currentDate();
        db::Query b(&dm->datos, &dm->transacion);
        Prepara(b, SqlBloques(seleccion_), {{"CODIGO", codigo_}});
        b.open();
        db::Query t(&dm->datos, &dm->transacion);
        t.setSql(SqlTransacciones(seleccion_));
        for (; !b.eof(); b.next()) {
            bloque(bloqueDe(b));
            t.close();
            t.paramByName(QStringLiteral("CODIGO")).setValue(codigo_);
            t.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(b.fieldByName(QStringLiteral("CODCOMUNIDAD")).value());
            t.open();
            const CamposRecibo campos(t);
            for (; !t.eof(); t.next()) {
                recibos_.append(t.fieldByName(QStringLiteral("CODRECAUDACION")).asInteger());
                transaccion(transaccionDe(campos, hoy));
            }
        }
        return;
    }
    // The rows the amounts walk read, or a read of its own.
    const std::shared_ptr<std::vector<BloqueLeido>> leidos = leidos_ ? std::move(leidos_) : lee();
    leidos_.reset();
    for (const BloqueLeido &d : *leidos) {
        bloque(d.bloque);
        for (std::size_t i = 0; i < d.transacciones.size(); ++i) {
            recibos_.append(d.recibos[qsizetype(i)]);
            transaccion(d.transacciones[i]);
        }
    }
}

void OrigenSepaRemesas::recorreImportes(const std::function<void()> &bloque,
                                        const std::function<void(db::Currency importe)> &importe)
{
    if (seleccion_ == SeleccionSepa::Reenvio) {  // one block of a few receipts
        OrigenSepa::recorreImportes(bloque, importe);
        return;
    }
    // One read serves both walks: the file walk that follows gives exactly these rows.
    leidos_ = lee();
    for (const BloqueLeido &d : *leidos_) {
        bloque();
        for (const TransaccionSepa &t : d.transacciones)
            importe(t.importe);
    }
}

QStringList OrigenSepaRemesas::bancosSinSwift()
{
    if (seleccion_ == SeleccionSepa::Reenvio)
        return bancosSinSwiftReenvio();
    struct Grupo {
        QString banco;
        int primero;
    };
    std::vector<Grupo> listados;
    std::set<std::pair<int, int>> pares;  // of the pending receipts, in block order
    {
        db::Query q(&dm->datos, &dm->transacion);
        Prepara(q, SqlBancosYPares(seleccion_), {{"CODIGO", codigo_}});
        q.open();
        const db::Field &banco = q.field(0), &primero = q.field(1), &asociacion = q.field(2), &cuenta = q.field(3),
                        &clase = q.field(4), &pais = q.field(5);
        for (; !q.eof(); q.next()) {
            if (clase.asInteger() == 0)
                continue;
            if (CuentaEspanola(TextoDe(pais)))
                listados.push_back({TextoDe(banco), primero.asInteger()});
            if (clase.asInteger() == 2 && !asociacion.isNull() && !cuenta.isNull())
                pares.insert({asociacion.asInteger(), cuenta.asInteger()});
        }
    }
    // Each bank code in the order of its first receipt, each named once.
    std::sort(listados.begin(), listados.end(), [](const Grupo &a, const Grupo &b) { return a.primero < b.primero; });
    QStringList faltan;
    auto falta = [&](const QString &banco) {
        if (bic(banco).isEmpty() && !faltan.contains(banco))
            faltan << banco;
    };
    for (const Grupo &g : listados)
        falta(g.banco);
    // The creditor's bank of every block: an empty BIC there is refused as well.
    db::Query b(&dm->datos, &dm->transacion);
    b.setSql(SqlBloqueDePar(seleccion_));
    for (const auto &[asociacion, cuenta] : pares) {
        b.close();
        b.paramByName(QStringLiteral("CODIGO")).setValue(codigo_);
        b.paramByName(QStringLiteral("ASOCIACION")).setValue(asociacion);
        b.paramByName(QStringLiteral("CUENTA")).setValue(cuenta);
        b.open();
        if (!b.isEmpty() && CuentaEspanola(Texto(b, "IBAN")))
            falta(Texto(b, "BANCO"));
    }
    return faltan;
}

QStringList OrigenSepaRemesas::bancosSinSwiftReenvio()
{
    QStringList faltan;
    auto falta = [&](const QString &banco) {
        if (bic(banco).isEmpty() && !faltan.contains(banco))
            faltan << banco;
    };
    db::Query q(&dm->datos, &dm->transacion);
    Prepara(q, QLatin1String(kBancosReenvio), {{"CODIGO", codigo_}});
    q.open();
    for (; !q.eof(); q.next())
        falta(Texto(q, "BANCO"));
    // The creditor's bank: an empty BIC there is refused as well.
    db::Query b(&dm->datos, &dm->transacion);
    Prepara(b, SqlBloques(seleccion_), {{"CODIGO", codigo_}});
    b.open();
    for (; !b.eof(); b.next())
        if (CuentaEspanola(Texto(b, "IBAN")))
            falta(Texto(b, "BANCO"));
    return faltan;
}

CabeceraSepa OrigenSepaRemesas::cabecera(const QDate &hoy) const
{
    db::Query q(&dm->datos, &dm->transacion);
    Prepara(q, QLatin1String(seleccion_ == SeleccionSepa::Agrupada ? kPresentadorAgrupada : kPresentadorAsociacion),
            {{"CODIGO", codigo_}});
    q.open();
    return {DameMsgId(), hoy, Texto(q, "PRESENTADOR_NOMBRE"),
            IdentificadorAcreedor(Texto(q, "PRESENTADOR_SUFIJO"), Texto(q, "PRESENTADOR_NIF"))};
}

QString CondicionPendienteSepa() { return Pendiente(); }

QString AvisoSinSwift(const QString &banco)
{
    return QStringLiteral("No ha definido el Swift/Bic del banco ") + banco + QStringLiteral(" \r\n") +
           QStringLiteral("deberá acceder a la pantalla de bancos e indicar \r\n") +
           QStringLiteral("el Swift/Bic del banco ") + banco;
}

QString AvisoSinSwift(const QStringList &bancos)
{
    if (bancos.size() == 1)
        return AvisoSinSwift(bancos.first());
    const QString lista = bancos.join(QStringLiteral(", "));
    return QStringLiteral("No ha definido el Swift/Bic de los bancos ") + lista + QStringLiteral(" \r\n") +
           QStringLiteral("deberá acceder a la pantalla de bancos e indicar \r\n") +
           QStringLiteral("el Swift/Bic de cada uno de ellos");
}

QDate FechaFirmaMandato(const QDate &fechaMandato, const QDate &hoy)
{
    const QDate d = fechaMandato.isValid() ? fechaMandato.addDays(-1) : QDate();
    if (!d.isValid() || d < QDate(1900, 4, 9))
        return hoy;
    return d;
}

BancoReceptor BancoReceptorDeTexto(const QString &texto, const BancoReceptor &empresa)
{
    if (texto.trimmed().toUpper() == QLatin1String("VARIOS"))
        return empresa;
    return {texto.left(4), texto.mid(5, 4)};
}

// --- Grouping -------------------------------------------------------------------------

QList<GrupoRemesas> GruposDeRemesas(const Agrupacion &a)
{
    QList<GrupoRemesas> grupos;
    for (const RemesaMarcada &r : a.marcadas) {
        const QString texto = r.bancoSucursal.trimmed();
        auto it = std::find_if(grupos.begin(), grupos.end(), [&](const GrupoRemesas &g) { return g.banco == texto; });
        if (it == grupos.end()) {
            grupos.append({texto, {}});
            it = std::prev(grupos.end());
        }
        it->remesas.append(r.codremesas);
    }
    if (a.separarBancos || grupos.size() <= 1)
        return grupos;
    GrupoRemesas todas{QStringLiteral("VARIOS"), {}};
    for (const RemesaMarcada &r : a.marcadas)
        todas.remesas.append(r.codremesas);
    return {todas};
}

int AgrupaRemesas(const Agrupacion &a)
{
    const QList<GrupoRemesas> grupos = GruposDeRemesas(a);
    int recibos = 0;
    {
        db::Savepoint paso(dm->datos, dm->transacion);
        const QString agrupa = QLatin1String(kAgrupaRecibos) + Pendiente();
        for (const GrupoRemesas &g : grupos) {
            db::StoredProc sp(&dm->datos, &dm->transacion);
            sp.setStoredProcName(QStringLiteral("SP_REMESASBANCARIAS"));
            sp.execProc();
            const int codigo = sp.paramByName(QStringLiteral("ID")).asInteger();
            Sentencia(kNuevaAgrupada, {{"CODIGO", codigo}, {"TEXTO", a.texto.trimmed()}, {"FECHAEMISION", a.emision},
                                       {"FECHACARGO", a.cargo}, {"BANCO", g.banco}});
            for (int remesa : g.remesas) {
                db::Query q(&dm->datos, &dm->transacion);
                Prepara(q, agrupa, {{"CODIGO", codigo}, {"CODREMESAS", remesa}});
                q.execSql();
            }
            recibos += Valor(kCuantosAgrupados, {{"CODIGO", codigo}}).toInt();
        }
        paso.release();
    }
    dm->transacion.commitRetaining();
    return recibos;
}

bool PagaRemesaAgrupada(int codigoAgrupada)
{
    {
        db::Savepoint paso(dm->datos, dm->transacion);
        if (Valor(kAgrupadaBloqueada, {{"CODIGO", codigoAgrupada}}).toString().trimmed() == QLatin1String("S"))
            return false;
        db::Query remesas(&dm->datos, &dm->transacion);
        Prepara(remesas, QLatin1String(kRemesasDeAgrupada), {{"CODIGO", codigoAgrupada}});
        remesas.open();
        remesas.fetchAll();
        db::StoredProc sp(&dm->datos, &dm->transacion);
        sp.setStoredProcName(QStringLiteral("DARCOBRODOMI"));
        sp.prepare();
        for (int i = 0; i < remesas.recordCount(); ++i) {
            sp.paramByName(QStringLiteral("CODREMESA")).setValue(remesas.value(i, 0));
            sp.paramByName(QStringLiteral("DEVOLUCION")).setValue(QStringLiteral("N"));
            sp.paramByName(QStringLiteral("CODREMESA_BANCARIA")).setValue(codigoAgrupada);
            sp.execProc();
        }
        Sentencia(kAgrupadaAplicada, {{"CODIGO", codigoAgrupada}});
        Sentencia(kOlvidaAgrupada, {{"CODIGO", codigoAgrupada}});
        paso.release();
    }
    dm->transacion.commitRetaining();
    return true;
}

// --- Receipts in a written file ----------------------------------------------------------

namespace {

void Bloquea(db::Database &datos, db::Transaction &tr, const char *sql, const QVariant &codigo)
{
    db::Query q(&datos, &tr);
    Prepara(q, QLatin1String(sql), {{"CODIGO", codigo}});
    q.open();
}

}  // namespace

std::optional<FicheroSinAplicar> FicheroDeRecibo(int codRecaudacion)
{
    return FicheroDeReciboBloqueado(dm->datos, dm->transacion, codRecaudacion);
}

std::optional<FicheroSinAplicar> FicheroDeReciboBloqueado(db::Database &datos, db::Transaction &tr, int codRecaudacion)
{
    {
        db::Query r(&datos, &tr);
        Prepara(r, QLatin1String(kRemesasDeRecibo), {{"CODRECAUDACION", codRecaudacion}});
        r.open();
        if (!r.isEmpty()) {
            if (!r.field(0).isNull())
                Bloquea(datos, tr, kBloqueaRemesa, r.field(0).value());
            if (!r.field(1).isNull())
                Bloquea(datos, tr, kBloqueaAgrupada, r.field(1).value());
        }
    }
    db::Query q(&datos, &tr);
    Prepara(q, QLatin1String(kFicheroDeRecibo), {{"CODRECAUDACION", codRecaudacion}});
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return FicheroSinAplicar{q.field(0).asString().trimmed(), q.field(1).asDateTime(), 1};
}

void OrigenSepaRemesas::bloquea()
{
    Bloquea(dm->datos, dm->transacion, seleccion_ == SeleccionSepa::Agrupada ? kBloqueaAgrupada : kBloqueaRemesa, codigo_);
}

ResultadoSepa EscribeYRegistraFicheroSepa(const QString &elegido, OrigenSepaRemesas &origen, const QDate &hoy)
{
    // Nothing but the lock was taken when no file is registered: its commit frees it, unless
    // the caller has a step open, whose end then frees it.
    const auto sueltaBloqueo = [] {
        if (!dm->transacion.inSavepoint())
            dm->transacion.commitRetaining();
    };
    origen.bloquea();
    ResultadoSepa r;
    try {
        r = EscribeFicheroSepa(elegido, origen.cabecera(hoy), origen);
        if (!r.fichero.isEmpty())
            RegistraFicheroSepa(r.fichero, origen.recibos());  // its commit frees the lock
    } catch (...) {
        sueltaBloqueo();
        throw;
    }
    if (r.fichero.isEmpty())
        sueltaBloqueo();
    return r;
}

std::optional<FicheroSinAplicar> FicheroDeRecibos(const QList<int> &recibos)
{
    if (recibos.isEmpty())
        return std::nullopt;
    const SeleccionClaves seleccion(dm->datos, dm->transacion, recibos);
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kFicheroDeSeleccion));
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return FicheroSinAplicar{q.field(0).asString().trimmed(), q.field(1).asDateTime(), q.field(2).asInteger()};
}

QList<int> OrigenSepaRemesas::recibosDelFichero()
{
    if (seleccion_ == SeleccionSepa::Reenvio) {  // one block of a few receipts
        recorre([](const BloqueSepa &) {}, [](const TransaccionSepa &) {});
        return recibos_;
    }
    // The keys alone: the full walk reads and sorts every receipt's wide row.
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(SqlImportes(seleccion_, "V.CODRECAUDACION"));
    q.paramByName(QStringLiteral("CODIGO")).setValue(codigo_);
    q.open();
    recibos_.clear();
    for (; !q.eof(); q.next())
        recibos_.append(q.field(0).asInteger());
    return recibos_;
}

std::optional<FicheroSinAplicar> OrigenSepaRemesas::ficheroSinAplicar()
{
    if (seleccion_ == SeleccionSepa::Reenvio)
        return FicheroDeRecibos(recibosDelFichero());
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(SqlFicheroSinAplicar(seleccion_));
    q.paramByName(QStringLiteral("CODIGO")).setValue(codigo_);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return FicheroSinAplicar{q.field(0).asString().trimmed(), q.field(1).asDateTime(), q.field(2).asInteger()};
}

void RegistraFicheroSepa(const QString &fichero, const QList<int> &recibos)
{
    if (recibos.isEmpty())
        return;
    // The keys go in as lists inside one call each, not through the selection table: a
    // table of 10,000 rows filled and emptied again cost more than the record.
    {
        db::Savepoint paso(dm->datos, dm->transacion);
        db::StoredProc registra(&dm->datos, QStringLiteral("REGISTRA_RECIBOS_EN_FICHERO"));
        registra.setTransaction(&dm->transacion);
        registra.prepare();
        registra.paramByName(QStringLiteral("FICHERO")).setValue(fichero.left(1000));
        registra.paramByName(QStringLiteral("FECHA")).setValue(QDateTime::currentDateTime());
        registra.paramByName(QStringLiteral("MAQUINA")).setValue(DameNombreOrdenador().left(80));
        for (const QString &lista : ListasDeClaves(recibos)) {
            registra.paramByName(QStringLiteral("LISTA")).setValue(lista);
            registra.execProc();
        }
        paso.release();
    }
    dm->transacion.commitRetaining();
}

void OlvidaFicheroDeRemesa(int codRemesa) { Sentencia(kOlvidaRemesa, {{"CODIGO", codRemesa}}); }

QString TextoReciboEnFichero(const FicheroSinAplicar &f)
{
    return QStringLiteral("El recibo está en el fichero de domiciliaciones \"%1\", generado el %2, al que aún no se "
                          "le han aplicado los cobros (\"Pagos\"): el banco se lo cobrará al socio.")
        .arg(f.fichero, f.fecha.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
}

QString TextoRecibosEnFichero(const FicheroSinAplicar &f)
{
    return QStringLiteral("%1 recibos de esta selección están ya en el fichero de domiciliaciones \"%2\", generado el "
                          "%3, al que aún no se le han aplicado los cobros (\"Pagos\"): el banco se los cobrará a los "
                          "socios.")
        .arg(f.recibos)
        .arg(f.fichero, f.fecha.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
}

bool ConfirmaReciboEnFichero(int codRecaudacion, const QString &pregunta)
{
    const std::optional<FicheroSinAplicar> f = FicheroDeRecibo(codRecaudacion);
    if (!f)
        return true;
    return MuestraMensaje(TextoReciboEnFichero(*f) + QLatin1Char(' ') + pregunta, mtConfirmation, mbYesNo) == mrYes;
}

QString TextoErrorRemesa(const std::exception &e)
{
    if (auto *d = dynamic_cast<const db::DbError *>(&e)) {
        if (d->isLockConflict())
            return QString::fromUtf8(kRemesaOcupada);
        const QString propio = TextoExcepcionUsuario(*d);  // a rule of the database says why
        return propio.isEmpty() ? d->text() : propio;
    }
    return QString::fromUtf8(e.what());
}
