/*
 * Reads the firm's creditor data from EMPRESA and turns one fee remittance into the block and
 * transactions a SEPA writer walks. It also runs the checks made before writing (banks without a
 * BIC, invoices without an account) and records the file that was written. OrigenSepaHonorarios
 * keeps the remittance number, the creditor and a BIC lookup. recorre, bancosSinSwift and
 * facturasSinCuenta each run kFacturas again, so they see the same invoices only while the data
 * stays unchanged between calls. Every query uses the shared dm transaction, and nothing here
 * commits.
 */
#include "accounting/SepaHonorarios.h"

#include <utility>

#include "core/RutinasValidacion.h"
#include "core/Tdm.h"
#include "platform/db/Query.h"
#include "core/Iban.h"
#include "receipts/RemesasSepa.h"
#include "receipts/SentenciasRemesa.h"

namespace {

// The row with the lowest CODIGO is taken as the firm; kGuardaEmpresa updates that same row.
const char *const kEmpresa = "SELECT FIRST 1 NOMBRE, CIF, PRESENTADOR_SUFIJO, IBAN_HONORARIOS FROM EMPRESA ORDER BY CODIGO";
const char *const kGuardaEmpresa =
    "UPDATE EMPRESA SET PRESENTADOR_SUFIJO = :SUFIJO, IBAN_HONORARIOS = :IBAN "
    "WHERE CODIGO = (SELECT FIRST 1 CODIGO FROM EMPRESA ORDER BY CODIGO)";
// The remittance may have no row here; recorre then passes an invalid charge date.
const char *const kCargo = "SELECT FECHACARGO FROM HONORARIO_REMESA WHERE REMESA = :REMESA";
// The remittance's issued invoices with something to collect, each with its association's
// collection account (none: no account row, or one without a bank). An invoice not yet
// issued can still change, and the bank is never asked to charge it.
const char *const kFacturas =
    "SELECT F.CODFACTURA, F.NUMEROFACTURA, F.FECHAFACTURA, F.DESCRIPCION, F.EUROIMPORTE, CO.CODIGO AS CODCOMUNIDAD, "
    "CO.NOMBRE, CO.FECHAINICIO, (SELECT MIN(H.FECHAFACTURA) FROM HONORARIO_FACTURAS H "
    "WHERE H.CODCOMUNIDAD = CO.CODIGO) AS PRIMERA, C.IBAN, C.BANCO, C.SUCURSAL, C.CUENTA1, C.CUENTA2, C.CUENTA3 "
    "FROM HONORARIO_FACTURAS F JOIN COMUNIDAD CO ON CO.CODIGO = F.CODCOMUNIDAD "
    "LEFT JOIN COMUN_CUENTASCLIENTE C ON C.CODIGO = CO.CODCUENTACOBRO AND C.CODCOMUNIDAD = CO.CODIGO "
    "WHERE F.REMESA = :REMESA AND F.FECHAEMISION IS NOT NULL AND ROUND(COALESCE(F.EUROIMPORTE, 0) * 100, 0) > 0 "
    "ORDER BY F.NUMEROFACTURA, F.CODFACTURA";

// A remittance whose FICHERO is null yields no row, so FicheroDeRemesaHonorarios returns none.
const char *const kFicheroEscrito =
    "SELECT FICHERO, FECHAFICHERO FROM HONORARIO_REMESA WHERE REMESA = :REMESA AND FICHERO IS NOT NULL";
const char *const kRegistraFichero =
    "UPDATE HONORARIO_REMESA SET FICHERO = :FICHERO, FECHAFICHERO = :FECHA WHERE REMESA = :REMESA";

using remesa_sql::Texto;

// This test decides both which invoices recorre skips and which ones facturasSinCuenta lists, so
// the two always agree.
bool TieneCuenta(db::Query &q) { return !Texto(q, "BANCO").isEmpty(); }

// A null column gives an invalid QDate, which callers test with isValid.
QDate Fecha(db::Query &q, const char *campo)
{
    const db::Field &f = q.fieldByName(QLatin1String(campo));
    return f.isNull() ? QDate() : f.asDate();
}

// The bank code of a Spanish IBAN; empty for a foreign one.
QString BancoDeIban(const QString &iban) { return iban.startsWith(QLatin1String("ES")) ? iban.mid(4, 4) : QString(); }

}  // namespace

// No EMPRESA row gives all four fields empty. The CIF and the suffix are upper-cased as they are
// read.
AcreedorHonorarios LeeAcreedorHonorarios()
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kEmpresa));
    q.open();
    if (q.isEmpty())
        return {};
    return {Texto(q, "NOMBRE"), Texto(q, "CIF").toUpper(), Texto(q, "PRESENTADOR_SUFIJO").toUpper(),
            Texto(q, "IBAN_HONORARIOS")};
}

// Only the suffix and the account are written, and the name and CIF are left alone. The suffix is
// trimmed and upper-cased; the IBAN is stored as passed.
void GuardaAcreedorHonorarios(const AcreedorHonorarios &a)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kGuardaEmpresa));
    q.paramByName(QStringLiteral("SUFIJO")).setValue(a.sufijo.trimmed().toUpper());
    q.paramByName(QStringLiteral("IBAN")).setValue(a.iban);
    q.execSql();
}

// Example: "es91 2100 0418 …" becomes "ES912100 0418…" with the blanks dropped, and so on. It is
// then refused if it is outside 15–34 characters, does not start with two letters, or holds
// anything but digits and A–Z. The mod-97 digits are then checked against the rest and the
// country. For Spain, characters 5–8 are the bank, 9–12 the branch, 13–14 the CCC check digits and
// 15–24 the account.
QString NormalizaIban(const QString &texto)
{
    QString iban;
    for (QChar c : texto)
        if (!c.isSpace())
            iban += c.toUpper();
    // The size test runs first, so at(0) and at(1) are reached only on a string of at least 15
    // characters.
    if (iban.size() < 15 || iban.size() > 34 || !iban.at(0).isLetter() || !iban.at(1).isLetter())
        return {};
    for (QChar c : iban)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')))
            return {};
    if (DigitosControlIBAN(iban.mid(4), iban.left(2)) != iban.mid(2, 2))
        return {};
    // A Spanish account also carries the CCC's own two check digits.
    if (iban.startsWith(QLatin1String("ES")) &&
        (iban.size() != 24 || CalculaDcCcc(iban.mid(4, 4), iban.mid(8, 4), iban.mid(14, 10)) != iban.mid(12, 2)))
        return {};
    return iban;
}

QString MandatoHonorarios(int codComunidad)
{
    // Example: association 42 gives "HON00000042".
    return QLatin1String("HON") + RellenaIzquierdaIban(QString::number(codComunidad), 8, u'0');
}

OrigenSepaHonorarios::OrigenSepaHonorarios(int remesa, const AcreedorHonorarios &acreedor, Swift swift)
    : remesa_(remesa), acreedor_(acreedor), swift_(BicsDeFichero(std::move(swift)))
{
}

QString OrigenSepaHonorarios::bic(const QString &banco) { return swift_(banco); }

// The block's identifier is the last 10 characters of the firm's IBAN. The firm's BIC is looked up
// by the bank code of its IBAN, which is empty for a foreign account.
void OrigenSepaHonorarios::recorre(const std::function<void(const BloqueSepa &)> &bloque,
                                   const std::function<void(const TransaccionSepa &)> &transaccion)
{
    db::Query c(&dm->datos, &dm->transacion);
    c.setSql(QLatin1String(kCargo));
    c.paramByName(QStringLiteral("REMESA")).setValue(remesa_);
    c.open();
    bloque({acreedor_.iban.right(10), c.isEmpty() ? QDate() : Fecha(c, "FECHACARGO"), acreedor_.nombre,
            acreedor_.iban, bic(BancoDeIban(acreedor_.iban)), IdentificadorAcreedor(acreedor_.sufijo, acreedor_.cif)});
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kFacturas));
    q.paramByName(QStringLiteral("REMESA")).setValue(remesa_);
    q.open();
    // Invoices without an account are skipped silently; facturasSinCuenta reports them.
    for (; !q.eof(); q.next()) {
        if (!TieneCuenta(q))
            continue;
        const int comunidad = q.fieldByName(QStringLiteral("CODCOMUNIDAD")).asInteger();
        const QDate inicio = Fecha(q, "FECHAINICIO");
        // FECHAINICIO counts only when valid and after year 1900; otherwise the date of the
        // association's first fee invoice is used. Either way every invoice of one association
        // carries the same signature date.
        const QDate firma = inicio.isValid() && inicio.year() > 1900 ? inicio : Fecha(q, "PRIMERA");
        const QString numero = Texto(q, "NUMEROFACTURA");
        // The end-to-end reference is "HON", the invoice's four-digit year, then its number. The
        // BIC is looked up only for a Spanish account, and the remittance text is cut to 140
        // characters.
        transaccion({QLatin1String("HON") + QString::number(Fecha(q, "FECHAFACTURA").year()) + numero,
                     db::toCurrency(q.fieldByName(QStringLiteral("EUROIMPORTE")).asDouble()),
                     MandatoHonorarios(comunidad), firma,
                     CuentaEspanola(Texto(q, "IBAN")) ? bic(Texto(q, "BANCO")) : QString(), Texto(q, "NOMBRE"),
                     CuentaDeFila(q),
                     (QStringLiteral("FACTURA ") + numero + QLatin1Char(' ') + Texto(q, "DESCRIPCION")).left(140)});
    }
}

CabeceraSepa OrigenSepaHonorarios::cabecera(const QDate &hoy) const
{
    // The creditor name is cut to 70 characters.
    return {DameMsgId(), hoy, acreedor_.nombre.left(70), IdentificadorAcreedor(acreedor_.sufijo, acreedor_.cif)};
}

// Only associations whose invoice has an account and a Spanish IBAN are checked. The contains test
// keeps one entry per bank code, in query order, after the firm's own.
QStringList OrigenSepaHonorarios::bancosSinSwift()
{
    QStringList faltan;
    auto falta = [&](const QString &banco) {
        if (bic(banco).isEmpty() && !faltan.contains(banco))
            faltan << banco;
    };
    const QString propio = BancoDeIban(acreedor_.iban);
    if (!propio.isEmpty())
        falta(propio);
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kFacturas));
    q.paramByName(QStringLiteral("REMESA")).setValue(remesa_);
    q.open();
    for (; !q.eof(); q.next())
        if (TieneCuenta(q) && CuentaEspanola(Texto(q, "IBAN")))
            falta(Texto(q, "BANCO"));
    return faltan;
}

QStringList OrigenSepaHonorarios::facturasSinCuenta() const
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kFacturas));
    q.paramByName(QStringLiteral("REMESA")).setValue(remesa_);
    q.open();
    QStringList l;
    for (; !q.eof(); q.next())
        if (!TieneCuenta(q))
            l << Texto(q, "NOMBRE") + QStringLiteral(" (factura ") + Texto(q, "NUMEROFACTURA") + QLatin1Char(')');
    return l;
}

std::optional<FicheroSinAplicar> FicheroDeRemesaHonorarios(int remesa)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kFicheroEscrito));
    q.paramByName(QStringLiteral("REMESA")).setValue(remesa);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    // FECHAFICHERO is read as a date-time for the question shown by
    // TextoRemesaHonorariosEnFichero.
    return FicheroSinAplicar{Texto(q, "FICHERO"), q.fieldByName(QStringLiteral("FECHAFICHERO")).asDateTime(), 0};
}

void RegistraFicheroHonorarios(int remesa, const QString &fichero, const QDateTime &cuando)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kRegistraFichero));
    // The file name is cut to 1000 characters before it is stored.
    q.paramByName(QStringLiteral("FICHERO")).setValue(fichero.left(1000));
    q.paramByName(QStringLiteral("FECHA")).setValue(cuando);
    q.paramByName(QStringLiteral("REMESA")).setValue(remesa);
    q.execSql();
}

QString TextoRemesaHonorariosEnFichero(const FicheroSinAplicar &f)
{
    return QStringLiteral("Esta remesa de honorarios ya se escribió en el fichero de domiciliaciones \"%1\", generado "
                          "el %2: el banco cobrará sus facturas a las asociaciones. ¿Desea generar otro fichero con "
                          "ellas?")
        .arg(f.fichero, f.fecha.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
}
