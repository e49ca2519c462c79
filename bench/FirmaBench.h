#pragma once
// A firm's database at its real size, for the benchmarks of everyday work: associations
// with their members, ten years of monthly remittances with their payments, returns and
// pending-figure rows, the collection accounts' movements and a closing a year for each
// association. Built once per scale and schema (kept under the build folder between runs;
// once built, the accounts' running balances brought up to date and the file swept), through
// the database's own procedures, server-side (EXECUTE BLOCK loops): VOLUNTA_I, ACTUREMESAS,
// DARCOBRODOMI, DARCOBRO, ELIMINACOBRO, SPLIQUIDACION.
//
// Scale (ASOC_FIRMA_ESCALA, default 0.05): the number of associations, 200 at 1.0. The
// largest association has 2,000 members at every scale, the others 241 each (50,000
// members at 1.0), so what one association's windows cost does not depend on the scale;
// what the whole firm's searches cost does.
//
//     const bench::Firma &f = bench::firma();   // builds it the first time
//     f.carpeta (the location holding DATOS/), f.asociaciones, f.socios, f.recibos
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <cstdio>
#include <stdexcept>

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "bench/NumerosBench.h"
#include "support/BasesDePrueba.h"

namespace bench {

struct Firma {
    QString carpeta;     // holds DATOS/DataSP78.IB and DATOS/LISTADOSA.IB
    int asociaciones = 0;
    int socios = 0;      // of the whole firm
    qint64 recibos = 0;
    double segundosConstruccion = 0;  // 0 when it was already built
    qint64 bytes = 0;    // size of the data file
};

inline constexpr int kMayor = 1;             // the largest association
inline constexpr int kSociosMayor = 2000;
inline constexpr int kSociosOtras = 241;
inline constexpr int kMeses = 120;           // January 2016 to December 2025
inline const QDate kPrimerMes{2016, 1, 5};
inline constexpr int kNueva = 9999;          // an association as large as the largest, with no history

namespace detalle {

inline void sql(db::Database &bd, const QString &texto)
{
    db::Query q(&bd);
    q.setSql(texto);
    q.execSql();
}

inline QVariant valor(db::Database &bd, const QString &texto)
{
    db::Query q(&bd);
    q.setSql(texto);
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0).value();
}

// One month of every association: the remittance generated member by member, completed,
// its direct debits collected; one domiciled receipt in a hundred returned by the bank
// (marked, its payment undone); half of the others paid at the counter; the pending rows
// folded into one, as the remittance windows do.
inline QString mes(const QDate &emision, int asociaciones)
{
    const QString e = emision.toString(QStringLiteral("dd.MM.yyyy"));
    const QString c = emision.addDays(5).toString(QStringLiteral("dd.MM.yyyy"));
    const QString d = emision.addDays(20).toString(QStringLiteral("dd.MM.yyyy"));
    return QStringLiteral(R"(EXECUTE BLOCK AS
  DECLARE COM INTEGER; DECLARE R INTEGER; DECLARE V INTEGER; DECLARE I DOUBLE PRECISION; DECLARE CTA INTEGER;
  DECLARE CODCLIENTE INTEGER; DECLARE APEYNOM VARCHAR(50); DECLARE NIF VARCHAR(15); DECLARE DIRSIGLA VARCHAR(2);
  DECLARE DIR VARCHAR(90); DECLARE DIRNUM VARCHAR(15); DECLARE DIRPISO VARCHAR(4); DECLARE DIRLETRA VARCHAR(4);
  DECLARE PROVINCIA VARCHAR(35); DECLARE POB VARCHAR(30); DECLARE CP VARCHAR(5); DECLARE DEPARTAMENTO VARCHAR(100);
  DECLARE BANCO VARCHAR(4); DECLARE SUCURSAL VARCHAR(4); DECLARE DC VARCHAR(2); DECLARE CUENTA VARCHAR(10);
  DECLARE CUENTA1 VARCHAR(4); DECLARE CUENTA2 VARCHAR(4); DECLARE CUENTA3 VARCHAR(10); DECLARE TITULAR VARCHAR(50);
  DECLARE REFDOMICI VARCHAR(11); DECLARE DCREFDOMI VARCHAR(1); DECLARE DESCOMUNIDAD VARCHAR(40);
  DECLARE PRESUPUESTO INTEGER; DECLARE IBAN VARCHAR(4);
BEGIN
  FOR SELECT CODIGO, CODCUENTACOBRO FROM COMUNIDAD WHERE CODIGO <= %1 ORDER BY CODIGO INTO :COM, :CTA DO
  BEGIN
    EXECUTE PROCEDURE CODREMESAS RETURNING_VALUES :R;
    INSERT INTO REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO, FALTA, CODCOMUNIDAD)
    VALUES (:R, 'CUOTAS %2', '%2', '%3', '%2', :COM);
    FOR SELECT C.CODIGO, C.APEYNOM, C.NIF, C.DIRSIGLA, C.DIR, C.DIRNUM, C.DIRPISO, C.DIRLETRA, C.PROVINCIA, C.POB,
               C.CP, C.CODIGOSOCIO, C.BANCO, C.SUCURSAL, C.DC, C.CUENTA, C.CUENTA1, C.CUENTA2, C.CUENTA3,
               IIF(TRIM(COALESCE(C.BANCO, '')) = '', '', C.APEYNOM), C.REFDOMICI, C.DCREFDOMI, CO.NOMBRE,
               CO.CODPRESUPUESTO, C.IBAN
          FROM CLIENTES C JOIN COMUNIDAD CO ON CO.CODIGO = C.CODCOMUNIDAD
         WHERE C.CODCOMUNIDAD = :COM ORDER BY C.CODIGO
          INTO :CODCLIENTE, :APEYNOM, :NIF, :DIRSIGLA, :DIR, :DIRNUM, :DIRPISO, :DIRLETRA, :PROVINCIA, :POB, :CP,
               :DEPARTAMENTO, :BANCO, :SUCURSAL, :DC, :CUENTA, :CUENTA1, :CUENTA2, :CUENTA3, :TITULAR, :REFDOMICI,
               :DCREFDOMI, :DESCOMUNIDAD, :PRESUPUESTO, :IBAN
    DO
      EXECUTE PROCEDURE VOLUNTA_I :CODCLIENTE, :APEYNOM, :NIF, :DIRSIGLA, :DIR, :DIRNUM, :DIRPISO, :DIRLETRA,
          'ESPAÑA', :PROVINCIA, :POB, :CP, :COM, NULL, :DEPARTAMENTO, :CTA, :BANCO, :SUCURSAL, :DC, :CUENTA,
          :CUENTA1, :CUENTA2, :CUENTA3, :TITULAR, :REFDOMICI, :DCREFDOMI, '%2', '%3', :R, %4, %5,
          :DESCOMUNIDAD, :PRESUPUESTO, :IBAN RETURNING_VALUES :V;
    EXECUTE PROCEDURE ACTUREMESAS :R;
    EXECUTE PROCEDURE DARCOBRODOMI :R, 'N', NULL;
    FOR SELECT CODRECAUDACION FROM VOLUNTA
         WHERE CODREMESAS = :R AND MOD(CODCLIENTE + %4, 100) = 0 AND AEUROIMPORTE > 0
          INTO :V
    DO
    BEGIN
      UPDATE VOLUNTA SET DEVUELTO = 'S', FECHADEVOLUCION = '%6', MOTIVODEVOLUCION = 'SALDO INSUFICIENTE'
       WHERE CODRECAUDACION = :V;
      EXECUTE PROCEDURE ELIMINACOBRO :V, '%6', 'S';
    END
    FOR SELECT CODRECAUDACION, EUROIMPORTE FROM VOLUNTA
         WHERE CODREMESAS = :R AND TRIM(COALESCE(BANCO, '')) = '' AND MOD(CODCLIENTE, 2) = 0
          INTO :V, :I
    DO
      EXECUTE PROCEDURE DARCOBRO :V, '%6', :I, :CTA;
    EXECUTE PROCEDURE CONSOLIDA_SALDO_PENDIENTE :COM;
  END
END)")
        .arg(asociaciones)
        .arg(e, c)
        .arg(emision.month())
        .arg(emision.year())
        .arg(d);
}

inline void construye(db::Database &bd, db::Transaction &tr, int asociaciones, QTextStream &log)
{
    QElapsedTimer t;
    t.start();
    sql(bd, QStringLiteral("INSERT INTO CONTA_CUENTAS (CODIGO, CUENTA, DESCRIPCION) VALUES (1, '7210001', 'CUOTAS')"));
    sql(bd, QStringLiteral("INSERT INTO CONTA_CUENTAS (CODIGO, CUENTA, DESCRIPCION) VALUES (2, '7590001', 'ACTIVIDADES')"));
    // The numbers 0..9,999 as N.I.
    const QString numeros = QStringLiteral(
        "WITH RECURSIVE D AS (SELECT 0 X FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM D WHERE X < 99), "
        "N AS (SELECT CAST(A.X * 100 + B.X AS INTEGER) I FROM D A CROSS JOIN D B) ");
    sql(bd, QStringLiteral(
        "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, DIRSIGLA, DIR, DIRNUM, POB, CP, PROVINCIA, NIF, FECHAINICIO, "
        "TIPOFACTURACION, TIPOLIQUIDACION, ORDENANZA, CODCUENTACOBRO, RETENCIONES) %1"
        "SELECT I, 'ASOCIACION ' || I, 'CL', 'REAL', '1', 'SEVILLA', '41001', 'SEVILLA', 'G41234568', '01.01.2015', "
        "1, 6, 'IMPORTE MANUAL', I, 'N' FROM N WHERE I BETWEEN 1 AND %2").arg(numeros).arg(asociaciones));
    sql(bd, QStringLiteral(
        "INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, "
        "CUENTA2, CUENTA3, SUFIJO, SALDO_INICIAL) %1"
        "SELECT I, I, 'ES91', '2100', '0418', '45', '0200051332', '4502', '0005', '1332', '001', 1000 "
        "FROM N WHERE I BETWEEN 1 AND %2").arg(numeros).arg(asociaciones));
    sql(bd, QStringLiteral(
        "INSERT INTO COMUNIDAD_CONCEPTOS (CODCOMUNIDAD, CODIGO, DESCONCEPTO, CUENTACONTABLE, ACTIVO) %1"
        "SELECT I, 1, 'CUOTA', '7210001', 'S' FROM N WHERE I BETWEEN 1 AND %2").arg(numeros).arg(asociaciones));
    sql(bd, QStringLiteral(
        "INSERT INTO COMUNIDAD_CONCEPTOS (CODCOMUNIDAD, CODIGO, DESCONCEPTO, CUENTACONTABLE, ACTIVO) %1"
        "SELECT I, 2, 'ACTIVIDADES', '7590001', 'S' FROM N WHERE I BETWEEN 1 AND %2").arg(numeros).arg(asociaciones));
    // Members: code association * 10,000 + number; four in five domiciled. The largest
    // association's first, then the others' (their numbers from 0..49,999: association
    // 2 + I div 241, number I mod 241 + 1).
    const QString miembros = QStringLiteral(
        "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOSOCIO, FECHAALTA, APEYNOM, NIF, DIRSIGLA, DIR, DIRNUM, "
        "POB, CP, PROVINCIA, PAIS, CODTIPOSOCIO, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, DC, CUENTA, "
        "CUENTACONTA, EUROCUOTA, REGIMENIVA) %1"
        "SELECT A * 10000 + S, A, S, '01.01.2015', "
        "'APELLIDO' || MOD(S * 7 + A, 997) || ' NOMBRE' || S || ', SOCIO ' || A, '12345678Z', 'CL', "
        "'MAYOR', S, 'SEVILLA', '41001', 'SEVILLA', 'ESPAÑA', 1, "
        "IIF(MOD(S, 5) = 0, '', 'ES24'), IIF(MOD(S, 5) = 0, '', '2100'), IIF(MOD(S, 5) = 0, '', '3000'), "
        "IIF(MOD(S, 5) = 0, '', '1612'), IIF(MOD(S, 5) = 0, '', '3456'), IIF(MOD(S, 5) = 0, '', '7890'), "
        "IIF(MOD(S, 5) = 0, '', '16'), IIF(MOD(S, 5) = 0, '', '1234567890'), "
        "CAST(4300000 + S AS INTEGER), 0, 2 FROM (%2) M");
    sql(bd, miembros.arg(QLatin1String(kDigitos), QStringLiteral("SELECT %1 A, CAST(I + 1 AS INTEGER) S FROM N WHERE I < %2")
                                                          .arg(kMayor).arg(kSociosMayor)));
    if (asociaciones > 1)
        sql(bd, miembros.arg(QLatin1String(kDigitos),
                             QStringLiteral("SELECT CAST(2 + (I - MOD(I, %1)) / %1 AS INTEGER) A, "
                                            "CAST(MOD(I, %1) + 1 AS INTEGER) S FROM N WHERE I < %2")
                                 .arg(kSociosOtras).arg((asociaciones - 1) * kSociosOtras)));
    // The association with no history: a copy of the largest's members under its own codes.
    sql(bd, QStringLiteral(
        "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, DIRSIGLA, DIR, DIRNUM, POB, CP, PROVINCIA, NIF, FECHAINICIO, "
        "TIPOFACTURACION, TIPOLIQUIDACION, ORDENANZA, CODCUENTACOBRO, RETENCIONES) "
        "SELECT %1, 'ASOCIACION NUEVA', DIRSIGLA, DIR, DIRNUM, POB, CP, PROVINCIA, NIF, FECHAINICIO, TIPOFACTURACION, "
        "TIPOLIQUIDACION, ORDENANZA, %1, RETENCIONES FROM COMUNIDAD WHERE CODIGO = %2").arg(kNueva).arg(kMayor));
    sql(bd, QStringLiteral(
        "INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, "
        "CUENTA2, CUENTA3, SUFIJO, SALDO_INICIAL) SELECT %1, %1, IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, CUENTA2, "
        "CUENTA3, SUFIJO, SALDO_INICIAL FROM COMUN_CUENTASCLIENTE WHERE CODIGO = %2").arg(kNueva).arg(kMayor));
    sql(bd, QStringLiteral(
        "INSERT INTO COMUNIDAD_CONCEPTOS (CODCOMUNIDAD, CODIGO, DESCONCEPTO, CUENTACONTABLE, ACTIVO) "
        "SELECT %1, CODIGO, DESCONCEPTO, CUENTACONTABLE, ACTIVO FROM COMUNIDAD_CONCEPTOS WHERE CODCOMUNIDAD = %2")
            .arg(kNueva).arg(kMayor));
    sql(bd, QStringLiteral(
        "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOSOCIO, FECHAALTA, APEYNOM, NIF, DIRSIGLA, DIR, DIRNUM, "
        "POB, CP, PROVINCIA, PAIS, CODTIPOSOCIO, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, DC, CUENTA, "
        "CUENTACONTA, EUROCUOTA, REGIMENIVA) "
        "SELECT CODIGO - %2 * 10000 + %1 * 10000, %1, CODIGOSOCIO, FECHAALTA, APEYNOM, NIF, DIRSIGLA, DIR, DIRNUM, "
        "POB, CP, PROVINCIA, PAIS, CODTIPOSOCIO, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, DC, CUENTA, "
        "CUENTACONTA, EUROCUOTA, REGIMENIVA FROM CLIENTES WHERE CODCOMUNIDAD = %2").arg(kNueva).arg(kMayor));
    sql(bd, QStringLiteral("EXECUTE BLOCK AS DECLARE C INTEGER; BEGIN "
                           "FOR SELECT CODIGO FROM COMUNIDAD INTO :C DO EXECUTE PROCEDURE ACTUALIZA_TABLAIMP :C; END"));
    sql(bd, QStringLiteral("UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = IIF(CODCONCEPTO = 1, 30, 12.5)"));
    tr.commitRetaining();
    log << "firma: asociaciones y socios en " << t.elapsed() / 1000.0 << " s\n";
    log.flush();
    for (int m = 0; m < kMeses; ++m) {
        sql(bd, mes(kPrimerMes.addMonths(m), asociaciones));
        tr.commitRetaining();
        if (m % 12 == 11) {
            // The year's closing of every association.
            const int ano = kPrimerMes.addMonths(m).year();
            sql(bd, QStringLiteral("EXECUTE BLOCK AS DECLARE C INTEGER; DECLARE L INTEGER; BEGIN "
                                   "FOR SELECT CODIGO FROM COMUNIDAD WHERE CODIGO <= %3 INTO :C DO "
                                   "EXECUTE PROCEDURE SPLIQUIDACION :C, '01.01.%1', '31.12.%1', 'S', '15.01.%2', "
                                   "'BENCH', 'N' RETURNING_VALUES :L; END").arg(ano).arg(ano + 1).arg(asociaciones));
            tr.commitRetaining();
            log << "firma: " << ano << " hecho a los " << t.elapsed() / 1000.0 << " s\n";
            log.flush();
        }
    }
}

}  // namespace detalle

inline const Firma &firma()
{
    static const Firma f = [] {
        Firma r;
        const double escala = qEnvironmentVariableIsSet("ASOC_FIRMA_ESCALA")
                                  ? qEnvironmentVariable("ASOC_FIRMA_ESCALA").toDouble()
                                  : 0.05;
        r.asociaciones = std::max(2, int(200 * escala + 0.5));
        // Named after the schema's fingerprint (the templates' folder) and the scale.
        const QString plantilla = prueba::plantillaBases(false);
        const QString huella = QFileInfo(QFileInfo(plantilla).path()).fileName();
        r.carpeta = QStringLiteral(ASOC_DIR_BINARIOS "/bench_firma/") + huella + QStringLiteral("/a") +
                    QString::number(r.asociaciones);
        const QString datos = r.carpeta + QStringLiteral("/DATOS/DataSP78.IB");
        const QString hecho = r.carpeta + QStringLiteral("/.hecho");
        QTextStream log(stderr);
        if (!QFile::exists(hecho)) {
            QDir(r.carpeta).removeRecursively();
            QDir().mkpath(r.carpeta + QStringLiteral("/DATOS"));
            QFile::copy(plantilla + QStringLiteral("/DATOS/DataSP78.IB"), datos);
            QFile::copy(plantilla + QStringLiteral("/DATOS/LISTADOSA.IB"), r.carpeta + QStringLiteral("/DATOS/LISTADOSA.IB"));
            QFile::setPermissions(datos, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
            QFile::setPermissions(r.carpeta + QStringLiteral("/DATOS/LISTADOSA.IB"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
            QElapsedTimer t;
            t.start();
            {
                db::Database bd(datos);
                db::Transaction tr;
                bd.setDefaultTransaction(&tr);
                bd.open();
                tr.start();
                detalle::construye(bd, tr, r.asociaciones, log);
                tr.commit();
            }
            r.segundosConstruccion = t.elapsed() / 1000.0;
            QFile f(hecho);
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray::number(r.segundosConstruccion));
        }
        // A firm's database, opened day after day, has its accounts' running balances
        // brought up to date by the movements window and the old versions of deleted rows
        // collected long ago. Built in one long transaction, the fixture has neither: both
        // are done once, before any benchmark reads it.
        const QString barrida = r.carpeta + QStringLiteral("/.barrida2");
        if (!QFile::exists(barrida)) {
            {
                db::Database bd(datos);
                db::Transaction tr;
                bd.setDefaultTransaction(&tr);
                bd.open();
                tr.start();
                detalle::sql(bd, QStringLiteral(
                    "EXECUTE BLOCK AS DECLARE C INTEGER; BEGIN FOR SELECT CODIGO FROM COMUN_CUENTASCLIENTE "
                    "WHERE ACTUALIZADA <> 'S' INTO :C DO EXECUTE PROCEDURE ACTUALIZA_CUENTAS2 :C; END"));
                tr.commit();
            }
            QProcess gfix;
            gfix.start(QStringLiteral("gfix"), {QStringLiteral("-sweep"), QStringLiteral("-user"),
                                                QStringLiteral("SYSDBA"), datos});
            if (!gfix.waitForFinished(-1) || gfix.exitCode() != 0)
                throw std::runtime_error("gfix -sweep failed: " + gfix.readAllStandardError().toStdString());
            QFile(barrida).open(QIODevice::WriteOnly);
        }
        db::Database bd(datos);
        db::Transaction tr;
        bd.setDefaultTransaction(&tr);
        bd.open();
        tr.start();
        r.socios = detalle::valor(bd, QStringLiteral("SELECT COUNT(*) FROM CLIENTES")).toInt();
        r.recibos = detalle::valor(bd, QStringLiteral("SELECT COUNT(*) FROM VOLUNTA")).toLongLong();
        tr.rollback();
        bd.close();
        r.bytes = QFileInfo(datos).size();
        log << "firma: " << r.asociaciones << " asociaciones, " << r.socios << " socios, " << r.recibos
            << " recibos, " << r.bytes / 1048576.0 << " MiB";
        if (r.segundosConstruccion > 0)
            log << ", construida en " << r.segundosConstruccion << " s";
        log << "\n";
        log.flush();
        return r;
    }();
    return f;
}

}  // namespace bench
