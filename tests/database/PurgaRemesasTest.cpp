// The purge of empty remittances, on its own and against a second workstation.
#include "CicloTest.h"

using prueba::CicloTest;
using prueba::OtroPuesto;

namespace {

// Adds helpers that write a bare row in REMESAS, test whether a remittance code still exists, and
// run PURGA_REMESAS_VACIAS.
class PurgaRemesasTest : public CicloTest {
protected:
    // An empty remittance; numeroRecibos < 0 leaves NUMERORECIBOS empty.
    int remesaVacia(int codigo, const char *falta, int numeroRecibos)
    {
        // falta is pasted into the SQL as it stands, so callers pass a quoted literal or an
        // expression such as CAST('TODAY' AS DATE); every row belongs to association 1.
        sql(QStringLiteral("INSERT INTO REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO, FALTA, "
                           "CODCOMUNIDAD, NUMERORECIBOS) VALUES (%1, 'VACIA', '01.01.2025', '01.01.2025', %2, 1, %3)")
                .arg(codigo)
                .arg(QLatin1String(falta))
                .arg(numeroRecibos < 0 ? QStringLiteral("NULL") : QString::number(numeroRecibos)));
        return codigo;
    }
    bool existe(int remesa)
    {
        return entero(QStringLiteral("SELECT COUNT(*) FROM REMESAS WHERE CODREMESAS = %1").arg(remesa)) == 1;
    }
    // MOVIMIENTOS is passed on as given; these tests use 'S' and 'N'.
    void purga(const char *movimientos) { ejecuta("PURGA_REMESAS_VACIAS", {{"MOVIMIENTOS", movimientos}}); }
};

TEST_F(PurgaRemesasTest, OnlyEmptyRemittancesGoAndOneStillBeingFilledTodayStays)
{
    // The four empty remittances cover two ages and two NUMERORECIBOS states. Of these, only
    // today's one with NULL totals is expected to survive, along with the remittance that has
    // receipts.
    const int conRecibos = generaRemesa();
    const int vieja = remesaVacia(9001, "'01.01.2025'", 0);
    const int viejaSinTotales = remesaVacia(9002, "'01.01.2025'", -1);
    const int deHoyCompleta = remesaVacia(9003, "CAST('TODAY' AS DATE)", 0);
    const int deHoyLlenandose = remesaVacia(9004, "CAST('TODAY' AS DATE)", -1);
    purga("N");
    EXPECT_TRUE(existe(conRecibos));
    EXPECT_FALSE(existe(vieja));
    EXPECT_FALSE(existe(viejaSinTotales));
    EXPECT_FALSE(existe(deHoyCompleta));
    EXPECT_TRUE(existe(deHoyLlenandose));
}

TEST_F(PurgaRemesasTest, WithMovementsAskedForARemittanceABankMovementNamesStays)
{
    const int nombrada = remesaVacia(9001, "'01.01.2025'", 0);
    sql(QStringLiteral("INSERT INTO COMUN_CUENTASCLIENTEMVTO (CODIGO, CODCUENTACLIENTE, TIPOMVTO, IMPORTE, FECHAMVTO, "
                       "CODREMESAS) VALUES (GEN_ID(GEN_CUENTASCLIENTEMVTO, 1), 1, 'REMESA', 10, '02.01.2025', 9001)"));
    // With 'S', the bank movement that names 9001 keeps it; with 'N', the same remittance goes.
    purga("S");
    EXPECT_TRUE(existe(nombrada));
    purga("N");
    EXPECT_FALSE(existe(nombrada));
}

TEST_F(PurgaRemesasTest, ARemittanceAnotherWorkstationHoldsIsSkippedAndThePurgeGoesOn)
{
    const int retenida = remesaVacia(9001, "'01.01.2025'", 0);
    const int libre = remesaVacia(9002, "'01.01.2025'", 0);
    // commitRetaining makes both rows visible to the second connection while this transaction
    // stays open.
    con->transaccion().commitRetaining();
    OtroPuesto b(con->bases().ficheroDatos());
    // The second connection updates 9001, and the test expects that row to stay. The purge must
    // skip it rather than stop, and still remove 9002.
    prueba::ciclo::sql(b.bd, QStringLiteral("UPDATE REMESAS SET TEXTOREMESA = 'EN USO' WHERE CODREMESAS = 9001"));
    purga("N");
    EXPECT_TRUE(existe(retenida));
    EXPECT_FALSE(existe(libre));
}

}  // namespace
