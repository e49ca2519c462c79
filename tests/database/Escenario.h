/*
 * Builds a test association through the database layer and replays the calls the windows make on
 * it. It covers running procedures by name, running SQL or reading one value, creating members and
 * the fee table, generating a remittance one receipt at a time through VOLUNTA_I, and recording a
 * bank collection or a return. Every helper takes the db::Database explicitly and works inside
 * whatever transaction it already has; none of them commits. creaAsociacion must run before
 * generaRemesa, because the member query joins CLIENTES with COMUNIDAD and the receipts take their
 * fees from the table it fills.
 */
#pragma once
// The association of the collection-cycle scenarios, built on a fresh copy of the
// databases through the database layer, and the calls the windows make on it.
// Header-only so that the benchmarks can build the same association.
#include <QDate>
#include <QString>
#include <QVariant>
#include <array>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>

#include "platform/db/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"

namespace prueba::ciclo {

using Entradas = std::initializer_list<std::pair<const char *, QVariant>>;

// Wraps the amount as db::Currency so procedure parameters get the program's currency type rather
// than a plain double.
inline QVariant euros(double importe) { return QVariant::fromValue(db::toCurrency(importe)); }

// Runs a procedure with its inputs by name; the procedure is returned for its outputs.
inline std::unique_ptr<db::StoredProc> ejecuta(db::Database &bd, const char *nombre, Entradas entradas = {})
{
    auto sp = std::make_unique<db::StoredProc>(&bd, QString::fromLatin1(nombre));
    // Parameters are looked up by name only after prepare. The procedure object is returned so
    // callers can read outputs such as CODIGO.
    sp->prepare();
    for (const auto &[param, valor] : entradas)
        sp->paramByName(QString::fromLatin1(param)).setValue(valor);
    sp->execProc();
    return sp;
}

inline qint64 sql(db::Database &bd, const QString &texto)
{
    db::Query q(&bd);
    q.setSql(texto);
    // Returns whatever execSql reports.
    return q.execSql();
}

inline QVariant valor(db::Database &bd, const QString &texto)
{
    db::Query q(&bd);
    q.setSql(texto);
    q.open();
    // Takes the first column of the first row. An empty result gives an invalid QVariant.
    return q.isEmpty() ? QVariant() : q.field(0).value();
}

// Amounts read back, in whole cents, as the program compares them.
inline qint64 centimos(db::Database &bd, const QString &texto)
{
    return db::toCurrency(valor(bd, texto).toDouble()).roundedToCents().value / 100;
}

// Association 1 with its collection account 1 (opening balance 100), concepts 1 "CUOTA"
// and 2 "ACTIVIDADES" active and 3 "DERRAMA" inactive, and three members: 101 and 102
// domiciled, 103 not. Fees: 30 + 12.50 for 101 and 102, 30 for 103 (and 100 each on the
// inactive concept).
struct Asociacion {
    // These defaults are not filled by creaAsociacion. They must match the codes its inserts use
    // by hand.
    int codigo = 1;
    int cuenta = 1;
    int socios[3] = {101, 102, 103};
};

inline void creaSocio(db::Database &bd, int codigo, int asociacion, const QString &numero, const QString &nombre,
                      const QString &nif, const char *iban, const char *banco, const char *sucursal,
                      const char *cuenta1, const char *cuenta2, const char *cuenta3)
{
    db::Query q(&bd);
    q.setSql(QStringLiteral(
        "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOSOCIO, FECHAALTA, APEYNOM, NIF, DIRSIGLA, DIR, DIRNUM, "
        "DIRPISO, DIRLETRA, POB, CP, PROVINCIA, PAIS, CODTIPOSOCIO, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, "
        "CUENTA3, DC, CUENTA, TITULAR, CUENTACONTA, EUROCUOTA, REGIMENIVA) "
        "VALUES (:CODIGO, :ASOCIACION, :NUMERO, '01.01.2024', :NOMBRE, :NIF, 'CL', 'MAYOR', '3', '1', 'A', "
        "'SEVILLA', '41001', 'SEVILLA', 'ESPAÑA', 1, :IBAN, :BANCO, :SUCURSAL, :C1, :C2, :C3, "
        ":DC, :CUENTA, '', :CUENTACONTA, 0, 2)"));
    q.paramByName(QStringLiteral("CODIGO")).setValue(codigo);
    q.paramByName(QStringLiteral("ASOCIACION")).setValue(asociacion);
    q.paramByName(QStringLiteral("NUMERO")).setValue(numero);
    q.paramByName(QStringLiteral("NOMBRE")).setValue(nombre);
    q.paramByName(QStringLiteral("NIF")).setValue(nif);
    q.paramByName(QStringLiteral("IBAN")).setValue(iban);
    q.paramByName(QStringLiteral("BANCO")).setValue(banco);
    q.paramByName(QStringLiteral("SUCURSAL")).setValue(sucursal);
    q.paramByName(QStringLiteral("C1")).setValue(cuenta1);
    q.paramByName(QStringLiteral("C2")).setValue(cuenta2);
    q.paramByName(QStringLiteral("C3")).setValue(cuenta3);
    // The three groups are joined and split again: 101's "1612" + "3456" + "7890" gives DC "16"
    // and CUENTA "1234567890". 103's empty groups give both empty.
    const QString grupos = QString::fromLatin1(cuenta1) + QString::fromLatin1(cuenta2) + QString::fromLatin1(cuenta3);
    q.paramByName(QStringLiteral("DC")).setValue(grupos.left(2));
    q.paramByName(QStringLiteral("CUENTA")).setValue(grupos.mid(2, 10));
    // The member's ledger account is 4300000 + code, e.g. 4300101 for 101.
    q.paramByName(QStringLiteral("CUENTACONTA")).setValue(QString::number(4300000 + codigo));
    q.execSql();
}

inline Asociacion creaAsociacion(db::Database &bd)
{
    Asociacion a;
    sql(bd, QStringLiteral("INSERT INTO CONTA_CUENTAS (CODIGO, CUENTA, DESCRIPCION) VALUES (1, '7210001', 'CUOTAS')"));
    sql(bd, QStringLiteral("INSERT INTO CONTA_CUENTAS (CODIGO, CUENTA, DESCRIPCION) VALUES (2, '7590001', 'ACTIVIDADES')"));
    sql(bd, QStringLiteral(
        "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, DIRSIGLA, DIR, DIRNUM, POB, CP, PROVINCIA, NIF, FECHAINICIO, "
        "TIPOFACTURACION, TIPOLIQUIDACION, ORDENANZA, CODCUENTACOBRO, RETENCIONES) "
        "VALUES (1, 'ASOCIACION DE PRUEBA', 'CL', 'REAL', '1', 'SEVILLA', '41001', 'SEVILLA', 'G41234568', "
        "'01.01.2020', 3, 6, 'IMPORTE MANUAL', 1, 'N')"));
    // SALDO_INICIAL 100 is the 10000 cents that movement sums start from in the tests.
    sql(bd, QStringLiteral(
        "INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, "
        "CUENTA2, CUENTA3, SUFIJO, SALDO_INICIAL) "
        "VALUES (1, 1, 'ES91', '2100', '0418', '45', '0200051332', '4502', '0005', '1332', '001', 100)"));
    sql(bd, QStringLiteral(
        "INSERT INTO COMUNIDAD_CONCEPTOS (CODCOMUNIDAD, CODIGO, DESCONCEPTO, CUENTACONTABLE, ACTIVO) "
        "VALUES (1, 1, 'CUOTA', '7210001', 'S')"));
    sql(bd, QStringLiteral(
        "INSERT INTO COMUNIDAD_CONCEPTOS (CODCOMUNIDAD, CODIGO, DESCONCEPTO, CUENTACONTABLE, ACTIVO) "
        "VALUES (1, 2, 'ACTIVIDADES', '7590001', 'S')"));
    sql(bd, QStringLiteral(
        "INSERT INTO COMUNIDAD_CONCEPTOS (CODCOMUNIDAD, CODIGO, DESCONCEPTO, CUENTACONTABLE, ACTIVO) "
        "VALUES (1, 3, 'DERRAMA', '7210001', 'N')"));
    creaSocio(bd, 101, 1, QStringLiteral("1"), QStringLiteral("ALONSO PEREZ, ANA"), QStringLiteral("12345678Z"),
              "ES24", "2100", "3000", "1612", "3456", "7890");
    creaSocio(bd, 102, 1, QStringLiteral("2"), QStringLiteral("BENITEZ RUIZ, LUIS"), QStringLiteral("23456789D"),
              "ES40", "0182", "2370", "4600", "1122", "3344");
    creaSocio(bd, 103, 1, QStringLiteral("3"), QStringLiteral("CORTES GIL, EVA"), QStringLiteral("34567890V"),
              "", "", "", "", "", "");
    // Runs after the members and concepts exist. The UPDATEs below only change the rows it leaves
    // in COMUNIDAD_CONCEPTO_IMPORTES.
    ejecuta(bd, "ACTUALIZA_TABLAIMP", {{"CODCOMUNIDAD", 1}});
    sql(bd, QStringLiteral("UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = 30 WHERE CODCONCEPTO = 1"));
    // 103 is excluded, so 101 and 102 owe 30 + 12.50 = 42.50 and 103 owes 30.
    sql(bd, QStringLiteral("UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = 12.5 WHERE CODCONCEPTO = 2 AND CODSOCIO <> 103"));
    // Concept 3 is inactive, so these 100s don't reach the receipts.
    sql(bd, QStringLiteral("UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = 100 WHERE CODCONCEPTO = 3"));
    return a;
}

// The members to charge, as the remittances window selects them.
inline constexpr const char *kSociosACobrar =
    "SELECT C.CODIGO AS CODCLIENTE, C.IBAN, C.APEYNOM, C.NIF, C.DIRSIGLA, C.DIR, C.DIRNUM, C.DIRPISO, C.DIRLETRA, "
    "C.POB, C.CP, C.PROVINCIA, C.CODCOMUNIDAD, CO.CODCUENTACOBRO, C.CODIGOSOCIO, C.BANCO, C.SUCURSAL, C.DC, "
    "C.CUENTA, C.CUENTA1, C.CUENTA2, C.CUENTA3, C.REFDOMICI, C.DCREFDOMI, C.TITULAR, CO.NOMBRE AS DESCOMUNIDAD, "
    "CO.CODPRESUPUESTO "
    "FROM CLIENTES C JOIN COMUNIDAD CO ON CO.CODIGO = C.CODCOMUNIDAD "
    "WHERE C.CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY C.CODIGO";

// VOLUNTA_I's inputs (each also the VOLUNTA column it fills), in the order
// entradasRecibo gives their values.
inline constexpr const char *kEntradasRecibo[] = {
    "CODCLIENTE", "APEYNOM", "NIF", "DIRSIGLA", "DIR", "DIRNUM", "DIRPISO", "DIRLETRA", "PAIS", "PROVINCIA",
    "POBLACION", "CODPOSTAL", "CODCOMUNIDAD", "CODINMUEBLE", "DEPARTAMENTO", "CODCUENTACOBRO", "BANCO", "SUCURSAL",
    "DC", "CUENTA", "CUENTA1", "CUENTA2", "CUENTA3", "TITULAR", "REFDOMICI", "DCREFDOMI", "FECHAEMISION",
    "FECHACARGO", "CODREMESAS", "MESEMISION", "ANOEMISION", "DESCOMUNIDAD", "CODPRESUPUESTO", "IBAN"};
// Sizes the std::array returned by entradasRecibo. A longer value list would not compile, and a
// shorter one would leave the last inputs empty.
inline constexpr int kNumEntradasRecibo = int(std::size(kEntradasRecibo));

// Their values for the current member of kSociosACobrar, as the remittances window
// passes them.
inline std::array<QVariant, kNumEntradasRecibo> entradasRecibo(db::Query &socio, int remesa, const QDate &emision,
                                                               const QDate &cargo)
{
    auto campo = [&](const char *n) { return socio.fieldByName(QString::fromLatin1(n)).value(); };
    auto texto = [&](const char *n) { return socio.fieldByName(QString::fromLatin1(n)).asString(); };
    // A member counts as domiciled only when BANCO is non-blank after trimming.
    const bool domiciliado = !texto("BANCO").trimmed().isEmpty();
    QString titular;
    // Only a domiciled member gets a holder, falling back to the member's name when TITULAR is
    // blank. Otherwise the holder is an empty string.
    if (domiciliado)
        titular = texto("TITULAR").trimmed().isEmpty() ? texto("APEYNOM") : texto("TITULAR");
    // Positions must match kEntradasRecibo. The NIF is trimmed and cut to 9 characters, PAIS is
    // fixed, CODINMUEBLE is NULL and DEPARTAMENTO takes CODIGOSOCIO. Month and year come from the
    // issue date.
    return {campo("CODCLIENTE"), campo("APEYNOM"), texto("NIF").trimmed().left(9), campo("DIRSIGLA"), campo("DIR"),
            campo("DIRNUM"), campo("DIRPISO"), campo("DIRLETRA"), QStringLiteral("ESPAÑA"), campo("PROVINCIA"),
            campo("POB"), campo("CP"), campo("CODCOMUNIDAD"), QVariant(), campo("CODIGOSOCIO"),
            campo("CODCUENTACOBRO"), campo("BANCO"), campo("SUCURSAL"), campo("DC"), campo("CUENTA"),
            campo("CUENTA1"), campo("CUENTA2"), campo("CUENTA3"), titular, campo("REFDOMICI"), campo("DCREFDOMI"),
            emision, cargo, remesa, emision.month(), emision.year(), campo("DESCOMUNIDAD"),
            campo("CODPRESUPUESTO"), campo("IBAN")};
}

// VOLUNTA_I for the current member of kSociosACobrar, with the inputs the remittances
// window passes.
inline void escribeRecibo(db::StoredProc &sp, db::Query &socio, int remesa, const QDate &emision, const QDate &cargo)
{
    // The caller prepares sp once. Each member only rebinds every input and runs it.
    const auto valores = entradasRecibo(socio, remesa, emision, cargo);
    for (int i = 0; i < kNumEntradasRecibo; ++i)
        sp.paramByName(QString::fromLatin1(kEntradasRecibo[i])).setValue(valores[size_t(i)]);
    sp.execProc();
}

// A new remittance of the association with one receipt per member, completed by
// ACTUREMESAS, as "Generar Recibos" does it. Returns the remittance's key.
inline int generaRemesa(db::Database &bd, int asociacion, const QDate &emision, const QDate &cargo)
{
    // The remittance key comes from the CODREMESAS procedure's CODIGO output.
    const int remesa = ejecuta(bd, "CODREMESAS")->paramByName(QStringLiteral("CODIGO")).asInteger();
    db::Query alta(&bd);
    // FALTA takes the issue date. APLICADO_DOMI starts NULL, so the remittance begins not yet
    // applied.
    alta.setSql(QStringLiteral(
        "INSERT INTO REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO, FALTA, CODCOMUNIDAD, APLICADO_DOMI) "
        "VALUES (:R, 'CUOTAS DE PRUEBA', :E, :C, :E, :A, NULL)"));
    alta.paramByName(QStringLiteral("R")).setValue(remesa);
    alta.paramByName(QStringLiteral("E")).setValue(emision);
    alta.paramByName(QStringLiteral("C")).setValue(cargo);
    alta.paramByName(QStringLiteral("A")).setValue(asociacion);
    alta.execSql();

    db::Query socios(&bd);
    socios.setSql(QString::fromLatin1(kSociosACobrar));
    socios.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(asociacion);
    socios.open();
    db::StoredProc sp(&bd, QStringLiteral("VOLUNTA_I"));
    sp.prepare();
    // One VOLUNTA_I call per member of the association, in member-code order.
    for (; !socios.eof(); socios.next())
        escribeRecibo(sp, socios, remesa, emision, cargo);
    // Called after every receipt is written, so ACTUREMESAS sees the whole remittance.
    ejecuta(bd, "ACTUREMESAS", {{"ICODREMESAS", remesa}});
    return remesa;
}

// What a remittance's "Pagos" records for one receipt the bank collected: a 'COBRO REMESA'
// movement on the account and the payment it carries.
inline void cobraPorElBanco(db::Database &bd, int recibo, double importe, const QDate &fecha, int cuenta)
{
    // The movement is recorded without remittance or receipt. Its CODIGO output links the payment
    // to it through CODMVTO below.
    const int mvto = ejecuta(bd, "GRABA_MOVIMIENTO_CUENTA",
                             {{"CODCUENTACLIENTE", cuenta}, {"TIPOMVTO", QStringLiteral("COBRO REMESA")},
                              {"IMPORTE", euros(importe)}, {"FECHAMVTO", fecha}, {"REFRECIBO", QString()},
                              {"REFERENCIA", QStringLiteral("REMESA")}, {"CODREMESAS", QVariant()},
                              {"CODRECAUDACION", QVariant()}})
                         ->paramByName(QStringLiteral("CODIGO"))
                         .asInteger();
    ejecuta(bd, "REGISTRA_COBRO", {{"CODRECAUDACION", recibo}, {"FECHACOBRO", fecha}, {"IMPORTE", euros(importe)},
                                   {"COMPENSACION", QStringLiteral("N")}, {"CODCUENTACLI", cuenta},
                                   {"CODMVTO", mvto}});
}

// A bank return as the return dialog and the receipts control record it: the bank's fee
// added to the receipt, the receipt marked returned, and what the bank collected reversed.
inline void devuelve(db::Database &bd, int recibo, const QDate &fecha, double gasto)
{
    // The same three steps, in the same order, that the return test performs by hand: expense,
    // mark as returned, then ELIMINACOBRO with DEVOLUCION 'S'.
    ejecuta(bd, "SPGASTO_DEVOLUCION", {{"ICODRECAUDACION", recibo}, {"IMPORTE_GASTO", euros(gasto)},
                                       {"CUENTA_GASTO", QStringLiteral("6260001")}});
    db::Query q(&bd);
    q.setSql(QStringLiteral("UPDATE VOLUNTA SET DEVUELTO = 'S', FECHADEVOLUCION = :F, "
                            "MOTIVODEVOLUCION = 'SALDO INSUFICIENTE' WHERE CODRECAUDACION = :R"));
    q.paramByName(QStringLiteral("F")).setValue(fecha);
    q.paramByName(QStringLiteral("R")).setValue(recibo);
    q.execSql();
    ejecuta(bd, "ELIMINACOBRO", {{"ICODRECAUDACION", recibo}, {"IFECHA", fecha}, {"DEVOLUCION", QStringLiteral("S")}});
}

}  // namespace prueba::ciclo
