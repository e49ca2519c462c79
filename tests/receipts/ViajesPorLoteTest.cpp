// The batches of rows cost the server a round trip a block of rows, not a few a row: over
// an office network every statement is a round trip. Counted with the database layer's
// counters (statements executed and cursors read), on 500 rows; the rows written are read
// back through a second attachment.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/Tdm.h"
#include "database/Escenario.h"
#include "platform/db/RoundTrips.h"
#include "platform/db/RowBlock.h"
#include "receipts/DevolucionesSepa.h"
#include "receipts/SoporteCsb43.h"
#include "receipts/frmRemesa.h"
#include "support/ModuloDatosPrueba.h"

namespace {

// The batch size of every test here: the fixture adds members 1001 to 1500, and each test feeds
// all 500 rows to the code it measures.
constexpr int kFilas = 500;
// At most one round trip for every 50 rows of the batch.
constexpr qint64 kViajesPermitidos = kFilas / 50;

// Issue and charge dates of the remittances; the CSB43 movements also take their dates from
// kEmision, spread over 20 days.
const QDate kEmision(2025, 3, 5);
const QDate kCargo(2025, 3, 10);

// The scenarios' association with 500 members more, each domiciled, with its fees.
class ViajesPorLoteTest : public ::testing::Test {
protected:
    ViajesPorLoteTest()
    {
        auto &bd = dm->datos;
        prueba::ciclo::creaAsociacion(bd);
        prueba::ciclo::sql(bd, QStringLiteral(
            "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOSOCIO, APEYNOM, NIF, DIRSIGLA, DIR, DIRNUM, POB, CP, "
            "PROVINCIA, PAIS, CODTIPOSOCIO, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, DC, CUENTA, "
            "CUENTACONTA, EUROCUOTA, REGIMENIVA, TITULAR) "
            "WITH RECURSIVE N AS (SELECT 1 I FROM RDB$DATABASE UNION ALL SELECT CAST(I + 1 AS INTEGER) FROM N WHERE I < %1) "
            "SELECT 1000 + I, 1, CAST(I + 3 AS INTEGER), 'SOCIO ' || I, ' 12345678Z ', 'CL', 'MAYOR', I, 'SEVILLA', "
            "'41001', 'SEVILLA', 'ESPAÑA', 1, 'ES24', '2100', '3000', '1612', '3456', '7890', '16', '1234567890', "
            "CAST(4301000 + I AS INTEGER), 0, 2, IIF(MOD(I, 2) = 0, 'TITULAR ' || I, NULL) FROM N").arg(kFilas));
        prueba::ciclo::ejecuta(bd, "ACTUALIZA_TABLAIMP", {{"CODCOMUNIDAD", 1}});
        prueba::ciclo::sql(bd, QStringLiteral("UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = 30 WHERE CODCONCEPTO = 1"));
        dm->transacion.commitRetaining();
    }
    // Takes the counters after the call and subtracts the snapshot from just before it, so the
    // fixture's own statements are not counted.
    static qint64 viajes(const db::RoundTrips &antes) { return (db::roundTrips() - antes).total(); }
    // Reads through another workstation's attachment, so it counts only what the code under test
    // committed, not what the test's own transaction can see.
    qint64 contar(const QString &sql) { return m.valorDeOtroPuesto(sql).toLongLong(); }

    prueba::ModuloDatosPrueba m;
};

// Movement i is dated kEmision + i % 20 and valued the next day; odd i carry 12.34 in the first
// amount and even i carry 56.78 in the second. So movement 0 has description "recibo luz 0",
// number "0" and 0 / 56.78, and it must be posted as an income of 56.78 with its description in
// capitals.
TEST_F(ViajesPorLoteTest, PostingAStatementCostsARoundTripABlockOfMovements)
{
    prueba::ciclo::sql(dm->datos, QStringLiteral("INSERT INTO CONTA_CUENTAS (CODIGO, CUENTA, DESCRIPCION) "
                                                 "VALUES (900, '6280001', 'SUMINISTROS')"));
    prueba::ciclo::sql(dm->datos, QStringLiteral("INSERT INTO CSB43_CABECERA (CODIGO, CODCOMUNIDAD, CONTABILIZADO) "
                                                 "VALUES (1, 1, 'N')"));
    dm->transacion.commitRetaining();
    std::vector<MovimientoContaCsb43> movimientos;
    for (int i = 0; i < kFilas; ++i)
        movimientos.push_back({kEmision.addDays(i % 20), kEmision.addDays(i % 20 + 1),
                               QStringLiteral("recibo luz %1").arg(i), QString::number(i), QStringLiteral("6280001"),
                               db::toCurrency(i % 2 ? 12.34 : 0), db::toCurrency(i % 2 ? 0 : 56.78)});
    // The account and the statement header are committed first, so the snapshot covers only the
    // posting.
    const db::RoundTrips antes = db::roundTrips();
    ContabilizaSoporteCsb43(1, 1, 1, movimientos);
    // 500 movements must be written in at most 10 round trips.
    EXPECT_LE(viajes(antes), kViajesPermitidos);
    // Every movement is posted once, with its paid amount equal to its amount.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM GASTOSINGRESOS WHERE AEUROIMPORTE = EUROIMPORTE")), kFilas);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM GASTOSINGRESOS WHERE TIPO = 'INGRESO' AND "
                                    "DESCRIPCION = 'RECIBO LUZ 0' AND NUMFACTURA = '0' AND EUROIMPORTE = 56.78")), 1);
    // Each movement also leaves one GASTO or INGRESO movement on the account, so the count again
    // equals kFilas.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO WHERE TIPOMVTO IN ('GASTO', 'INGRESO')")),
              kFilas);
}

TEST_F(ViajesPorLoteTest, GeneratingARemittanceCostsARoundTripABlockOfMembers_AndWritesWhatTheProcedureWritesMemberByMember)
{
    // The same members through VOLUNTA_I one call each, as the scenarios write them: the
    // remittance's receipts must come out the same.
    const int aMano = prueba::ciclo::generaRemesa(dm->datos, 1, kEmision, kCargo);
    // A fresh remittance code comes from CODREMESAS, and its header is inserted and committed
    // before the window opens, so Abre lands on it; the assertion below checks that.
    const int remesa = prueba::ciclo::ejecuta(dm->datos, "CODREMESAS")->paramByName(QStringLiteral("CODIGO")).asInteger();
    prueba::ciclo::sql(dm->datos, QStringLiteral("INSERT INTO REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, "
                                                 "FECHACARGO, FALTA, CODCOMUNIDAD) VALUES (%1, 'CUOTAS', '05.03.2025', "
                                                 "'10.03.2025', '05.03.2025', 1)").arg(remesa));
    dm->transacion.commitRetaining();
    // The keys of the 500 members the fixture added, 1001 to 1500.
    QList<int> claves;
    for (int i = 1; i <= kFilas; ++i)
        claves << 1000 + i;
    TfrmRemesa w;
    w.cCodComunidad = 1;
    w.Abre();
    ASSERT_EQ(w.qryDatos.fieldByName(QStringLiteral("CODREMESAS")).asInteger(), remesa);
    const db::RoundTrips antes = db::roundTrips();
    w.GrabaRecibos(claves);
    // The members' list read once, the remittance's figures brought up to date and the
    // window's lists reopened besides the blocks.
    EXPECT_LE(viajes(antes), kViajesPermitidos + 12);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESAS = %1").arg(remesa)), kFilas);
    // The columns that must match between the receipts the window writes and those VOLUNTA_I
    // writes.
    const QString columnas = QStringLiteral(
        "CODCLIENTE, APEYNOM, NIF, DIR, DIRNUM, POBLACION, CODPOSTAL, BANCO, CUENTA, CUENTA3, TITULAR, EUROIMPORTE, "
        "FECHAEMISION, FECHACARGO, DESCOMUNIDAD, DEPARTAMENTO, PAIS, REFDOMICI, IBAN");
    // UNION drops duplicate rows, so if every one of the 500 receipts in each remittance matches
    // one in the other on all these columns, the union holds exactly 500; any difference in any
    // column pushes the count above 500.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM (SELECT %1 FROM VOLUNTA WHERE CODREMESAS = %2 AND "
                                    "CODCLIENTE > 1000 UNION SELECT %1 FROM VOLUNTA WHERE CODREMESAS = %3 AND "
                                    "CODCLIENTE > 1000)").arg(columnas).arg(remesa).arg(aMano)),
              kFilas)
        << "the receipts of both remittances are the same rows";
}

TEST_F(ViajesPorLoteTest, ApplyingAReturnsFileCostsARoundTripABlockOfReturns)
{
    const int remesa = prueba::ciclo::generaRemesa(dm->datos, 1, kEmision, kCargo);
    // DARCOBRODOMI runs on the remittance with DEVOLUCION 'N' and is committed before the returns
    // file is built.
    prueba::ciclo::ejecuta(dm->datos, "DARCOBRODOMI", {{"CODREMESA", remesa}, {"DEVOLUCION", QStringLiteral("N")}});
    dm->transacion.commitRetaining();
    QTemporaryDir dir;
    const QString fichero = dir.filePath(QStringLiteral("devoluciones.xml"));
    {
        db::Query q(&dm->datos, &dm->transacion);
        q.setSql(QStringLiteral("SELECT REFRECIBO FROM VOLUNTA WHERE CODREMESAS = %1 AND CODCLIENTE > 1000").arg(remesa));
        q.open();
        QString xml = QStringLiteral("<Document>\n");
        for (; !q.eof(); q.next())
            xml += QStringLiteral("<OrgnlEndToEndId>%1</OrgnlEndToEndId>\n").arg(q.field(0).asString().trimmed());
        QFile f(fichero);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((xml + QStringLiteral("</Document>\n")).toUtf8());
    }
    // The preview and the application are measured separately, and each must stay within the same
    // 10 round trips.
    const db::RoundTrips antesPrevia = db::roundTrips();
    EXPECT_EQ(PreviaDevoluciones(fichero).size(), kFilas);
    EXPECT_LE(viajes(antesPrevia), kViajesPermitidos);
    QSet<int> devueltos;
    const db::RoundTrips antes = db::roundTrips();
    // Returns are dated ten days after the charge, on 20 March 2025.
    const ResultadoDevoluciones r = AplicaDevoluciones(fichero, devueltos, kCargo.addDays(10));
    EXPECT_LE(viajes(antes), kViajesPermitidos);
    EXPECT_EQ(r.aplicadas, kFilas) << r.error.toStdString();
    // Every returned receipt is flagged DEVUELTO = 'S' with nothing left collected.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESAS = %1 AND DEVUELTO = 'S' AND "
                                    "AEUROIMPORTE = 0").arg(remesa)), kFilas);
    // Each receipt also gets one history row with the return text and its full amount.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA_HISTORICO H JOIN VOLUNTA V ON V.CODRECAUDACION = "
                                    "H.CODRECAUDACION WHERE V.CODREMESAS = %1 AND H.MOVIMIENTO = 'Devolución recibo ' "
                                    "AND H.IMPORTE = V.EUROIMPORTE").arg(remesa)), kFilas);
}

}  // namespace
