// The delete command of each record window, on a row that money or members still use, in
// the sample firm: the window says what uses it, nothing is deleted (as another
// workstation reads it after the commit) and the window stays on the row with nothing
// pending. Also a row another workstation holds, and the restore of a former member whose
// number another member has taken.
#include "members/ReglasSocio.h"
#include "members/frmAsociacion.h"
#include "members/frmProveedores.h"
#include "members/frmSecciones.h"
#include "members/frmSociosHistorico.h"
#include "members/frmTipoSocio.h"
#include "members/frmTiposcategoria.h"
#include "receipts/frmCuentasCli.h"

#include "core/MotivoRechazo.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "support/ConexionPrueba.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/Ventana.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

using prueba::Guion;
using prueba::ModuloDatosPrueba;

namespace {

// The association window's own warning, asked before the generic delete question; both association
// cases answer yes to it first and then to kEliminarRegistro.
const char *const kBorrarAsociacion =
    "ATENCION: Está a punto de eliminar una Asociación y todos los registros que dependen de esta, ¿Está seguro "
    "que desea continuar?";
// Asked by the former-members window after the delete is confirmed; the delete cases answer no,
// while RecuperarNumeroRepetidoTest answers yes and so reaches the number-taken warning.
const char *const kRecuperar = "¿Desea recuperarlo y grabarlo en el fichero de socios?";

// A window open on one row: its driver and the query the delete works on.
struct Abierta {
    // Holds the whole Ventana, converted to its Conductor base, so the window outlives En; datos
    // points inside that window and is valid only while this pointer keeps it alive.
    std::shared_ptr<prueba::Conductor> conductor;
    // Raw pointer to the window's qryDatos, taken in En; never owned here.
    db::Query *datos = nullptr;
};

// Builds the window with prueba::abre<T>, lets the case's opener open its query, then moves to the
// row where campo equals clave. A failed locate is only an EXPECT, so the window is still returned
// and the later checks on the row fail as well.
template <class T>
Abierta En(const std::function<void(T &)> &abre, const char *campo, int clave)
{
    auto w = std::make_shared<prueba::Ventana<T>>(prueba::abre<T>());
    // The opener must open qryDatos; locate on the next line searches only what it has loaded.
    abre(**w);
    EXPECT_TRUE((*w)->qryDatos.locate(QLatin1String(campo), clave)) << campo << " " << clave;
    // The shared pointer goes into conductor and the query address into datos, so both refer to
    // the same window.
    return {w, &(*w)->qryDatos};
}

// One parameter row of the suite: set-up SQL, the window and its row, the answers to the
// questions, the expected refusal and the count that proves the row survived.
struct BorradoEnUso {
    const char *nombre;
    std::vector<const char *> prepara;       // what the firm did before (SQL)
    std::function<Abierta()> abre;           // the window, on the row to delete
    std::vector<std::pair<const char *, int>> preguntas;  // the questions before the delete, answered
    const char *mensaje;                     // what the window says
    const char *campo;                       // the row's key in the window's query
    // The key value is located before the click and must still be current after it.
    int clave;
    const char *sigue;                       // a count that is 1 while the row is there
};

// Google Test calls PrintTo to show a parameter, so failure output prints the case name instead of
// a dump of the struct's bytes.
void PrintTo(const BorradoEnUso &c, std::ostream *os)
{
    *os << c.nombre;
}

// Member 4 of association 1 (SANCHEZ DIAZ, LUCIA) owes three receipts, 127,50 €; member 3
// (PEÑA IÑIGUEZ, JOSE) has paid all four of his.
const char *const kSeVaLaSocia4 = "UPDATE CLIENTES SET FECHABAJA = '30.06.2025' WHERE CODIGO = 4";
// Run after kSeVaLaSocia4; the cases that use the pair then open the former-members window or
// count former members with code 4 in them.
const char *const kBorraLaSocia4 = "DELETE FROM CLIENTES WHERE CODIGO = 4";

// Each case gets a fresh data module and an empty dialog script, so no case sees another's set-up
// or leftover expected dialogs.
class BorradosEnUsoTest : public ::testing::TestWithParam<BorradoEnUso> {
protected:
    ModuloDatosPrueba m{true};
    // The dialogs the window is expected to raise, each with its answer, registered before the
    // click.
    Guion guion;
};

TEST_P(BorradosEnUsoTest, TheWindowSaysWhatStillUsesTheRowAndDeletesNothing)
{
    const BorradoEnUso &c = GetParam();
    // The statements run in the listed order; in the former-member cases the FECHABAJA update
    // comes before the DELETE.
    for (const char *sql : c.prepara)
        m.ejecuta(QString::fromUtf8(sql));
    // Commits the set-up while keeping the transaction open, so the second connection at the end
    // reads the prepared rows and judges only what the delete left.
    dm->transacion.commitRetaining();
    Abierta w = c.abre();
    // Confirmation questions are registered first and the refusal message last, matching the order
    // in which the click is expected to raise them.
    for (const auto &[pregunta, respuesta] : c.preguntas)
        guion.espera(QString::fromUtf8(pregunta), respuesta);
    guion.espera(QString::fromUtf8(c.mensaje), mtInformation, mbOK, mrOk);
    w.conductor->pulsa(QStringLiteral("btnDelete"));
    // Zero left means every registered question and the refusal were shown during the click.
    EXPECT_EQ(guion.pendientes(), 0);
    EXPECT_EQ(w.datos->fieldByName(QLatin1String(c.campo)).asInteger(), c.clave) << "the window stays on the row";
    // The failed delete must leave no cached change behind that a later post could still apply.
    EXPECT_FALSE(w.datos->updatesPending());
    // The window is closed before the check, so the other workstation's count runs after the
    // window has finished.
    w.conductor->cierra();
    // A separate connection on the same database file; it sees only what has been committed, so a
    // delete left pending in the window's transaction cannot pass the check.
    prueba::OtroPuesto otro(m.bases().ficheroDatos());
    // 1 means the row is still committed; a delete that went through would give 0.
    EXPECT_EQ(otro.valor(QString::fromUtf8(c.sigue)).toInt(), 1) << c.sigue;
}

// The generator uses nombre as the test name, so each nombre must be unique and made of letters,
// digits or underscores. The counts in the messages come from the sample firm plus each case's
// set-up; for example, the supplier case first assigns every expense to supplier 3, which then has
// 6 of them.
INSTANTIATE_TEST_SUITE_P(
    Ventanas, BorradosEnUsoTest,
    ::testing::Values(
        BorradoEnUso{"AFormerMemberWhoStillOwesCannotBeDeletedForGood",
                     {kSeVaLaSocia4, kBorraLaSocia4},
                     [] { return En<TfrmSociosHistorico>([](TfrmSociosHistorico &w) { w.Abre(1); }, "CODIGO", 4); },
                     {{kEliminarRegistro, mrYes}, {kRecuperar, mrNo}},
                     "El antiguo socio tiene 3 recibos pendientes (127,50 €) y 1 recibo cobrado o anulado: no se puede "
                     "eliminar",
                     "CODIGO", 4, "SELECT COUNT(*) FROM CLIENTES_H WHERE CODIGO = 4"},
        // A former member whose receipts are all paid, one of them returned and paid again.
        BorradoEnUso{"AFormerMemberWithOnlyPaidReceiptsIsKeptWithThem",
                     {"UPDATE VOLUNTA SET DEVUELTO = 'S', FECHADEVOLUCION = '10.03.2025' WHERE CODCLIENTE = 3 "
                      "AND CODREMESAS = 1",
                      "UPDATE CLIENTES SET FECHABAJA = '30.06.2025' WHERE CODIGO = 3", "DELETE FROM CLIENTES WHERE CODIGO = 3"},
                     [] { return En<TfrmSociosHistorico>([](TfrmSociosHistorico &w) { w.Abre(1); }, "CODIGO", 3); },
                     {{kEliminarRegistro, mrYes}, {kRecuperar, mrNo}},
                     "El antiguo socio tiene 4 recibos cobrados o anulados: no se puede eliminar", "CODIGO", 3,
                     "SELECT COUNT(*) FROM CLIENTES_H WHERE CODIGO = 3"},
        BorradoEnUso{"AMemberTypeMembersHaveStays",
                     {kSeVaLaSocia4, kBorraLaSocia4},
                     [] {
                         // The member-type window needs its association code before Abre; the
                         // follow-up count filters on the same association 1. Its message counts
                         // the former member made by the two member-4 statements.
                         return En<TfrmTipoSocio>([](TfrmTipoSocio &w) { w.Codcomunidad = QStringLiteral("1"); w.Abre(); },
                                                  "CODIGO", 1);
                     },
                     {{kEliminarRegistro, mrYes}},
                     "El tipo de socio lo tienen 8 socios y 1 antiguo socio: no se puede eliminar", "CODIGO", 1,
                     "SELECT COUNT(*) FROM TIPO_FINCA WHERE CODCOMUNIDAD = 1 AND CODIGO = 1"},
        BorradoEnUso{"ACategoryMembersHaveStays",
                     {},
                     [] { return En<TfrmTiposcategoria>([](TfrmTiposcategoria &w) { w.qryDatos.open(); }, "CODIGO", 2); },
                     {{kEliminarRegistro, mrYes}},
                     "La categoría la tienen 2 socios: no se puede eliminar", "CODIGO", 2,
                     "SELECT COUNT(*) FROM TIPO_CATEGORIA WHERE CODIGO = 2"},
        BorradoEnUso{"ASectionMembersBelongToStays",
                     {"INSERT INTO SECCIONES (CODIGO, CUENTA, DESCRIPCION) VALUES (1, '1', 'SENDERISMO')",
                      "INSERT INTO CLIENTES_SECCIONES (CODCLIENTE, CODSECCION) VALUES (1, 1)",
                      "INSERT INTO CLIENTES_SECCIONES (CODCLIENTE, CODSECCION) VALUES (2, 1)"},
                     [] { return En<TfrmSecciones>([](TfrmSecciones &w) { w.qryDatos.open(); }, "CODIGO", 1); },
                     {{kEliminarRegistro, mrYes}},
                     "La sección la tienen 2 socios o antiguos socios: no se puede eliminar", "CODIGO", 1,
                     "SELECT COUNT(*) FROM SECCIONES WHERE CODIGO = 1"},
        BorradoEnUso{"AnAccountWithMovementsAndReceiptsStays",
                     {},
                     [] { return En<TfrmCuentasCli>([](TfrmCuentasCli &w) { w.AbreCuentas(2); }, "CODIGO", 2); },
                     {{kEliminarRegistro, mrYes}},
                     "La cuenta tiene 26 movimientos, 36 recibos, 25 cobros o pagos y 2 gastos o ingresos: no se puede "
                     "eliminar",
                     "CODIGO", 2, "SELECT COUNT(*) FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 2"},
        // A new association the firm has only invoiced so far.
        BorradoEnUso{"AnAssociationWithIssuedInvoicesStays",
                     {"INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (3, 'PEÑA LA SOLEA')",
                      "INSERT INTO HONORARIO_FACTURAS (CODFACTURA, DESCRIPCION, CODCOMUNIDAD, FECHAFACTURA, NUMEROFACTURA, "
                      "EUROIMPORTE) VALUES (1, 'HONORARIOS ENERO', 3, '31.01.2025', '00001', 1210)"},
                     [] { return En<TfrmAsociacion>([](TfrmAsociacion &w) { w.Abre(); }, "CODIGO", 3); },
                     {{kBorrarAsociacion, mrYes}, {kEliminarRegistro, mrYes}},
                     "La asociación tiene 1 factura emitida (1.210,00 €): no se puede eliminar", "CODIGO", 3,
                     "SELECT COUNT(*) FROM HONORARIO_FACTURAS WHERE CODCOMUNIDAD = 3"},
        BorradoEnUso{"AnAssociationWithReceiptsMovementsAndExpensesStays",
                     {},
                     [] { return En<TfrmAsociacion>([](TfrmAsociacion &w) { w.Abre(); }, "CODIGO", 1); },
                     {{kBorrarAsociacion, mrYes}, {kEliminarRegistro, mrYes}},
                     "La asociación tiene 44 recibos, 36 movimientos bancarios y 3 gastos o ingresos: no se puede eliminar",
                     "CODIGO", 1, "SELECT COUNT(*) FROM COMUNIDAD WHERE CODIGO = 1"},
        BorradoEnUso{"ASupplierWithExpensesStays",
                     {"UPDATE GASTOSINGRESOS SET CODPROVEEDOR = 3"},
                     [] { return En<TfrmProveedores>([](TfrmProveedores &w) { w.Abre(); }, "CODIGO", 3); },
                     {{kEliminarRegistro, mrYes}},
                     "El proveedor tiene 6 gastos o ingresos (1.553,70 €): no se puede eliminar", "CODIGO", 3,
                     "SELECT COUNT(*) FROM PROVEEDORES WHERE CODIGO = 3"}),
    [](const ::testing::TestParamInfo<BorradoEnUso> &i) { return std::string(i.param.nombre); });

// Another workstation is changing a member type: the delete waits for nobody and says so.
TEST(BorradoBloqueadoTest, ARowAnotherWorkstationHoldsIsNotDeletedAndTheWindowSaysSo)
{
    // Built inside the test because this case has no parameter.
    ModuloDatosPrueba m{true};
    Guion guion;
    // A row of its own, so no sample data uses it and only the lock held by the other workstation
    // can block the delete.
    m.ejecuta(QStringLiteral("INSERT INTO TIPO_FINCA (CODCOMUNIDAD, CODIGO, DESCRIPCION) VALUES (1, 9, 'SOCIO PROTECTOR')"));
    // Committed so the other workstation can see row 9 and lock it with its update.
    dm->transacion.commitRetaining();
    prueba::OtroPuesto otro(m.bases().ficheroDatos());
    // The update runs in otro.tr and is left uncommitted, so the other workstation holds row 9
    // while the window tries to delete it.
    prueba::ejecutaSql(otro.bd, QStringLiteral("UPDATE TIPO_FINCA SET DESCRIPCION = 'PROTECTOR' WHERE CODIGO = 9"), &otro.tr);
    auto w = prueba::abre<TfrmTipoSocio>();
    w->Codcomunidad = QStringLiteral("1");
    w->Abre();
    ASSERT_TRUE(w->qryDatos.locate("CODIGO", 9));
    guion.espera(QString::fromUtf8(kEliminarRegistro), mrYes);
    // Expected instead of a wait: the delete must return with this message while the other
    // transaction is still open.
    guion.espera(QString::fromUtf8(kRegistroOcupado), mtInformation, mbOK, mrOk);
    w.pulsa("btnDelete");
    EXPECT_EQ(guion.pendientes(), 0);
    // The window stays on the held row and keeps no pending change.
    EXPECT_EQ(w->qryDatos.fieldByName("CODIGO").asInteger(), 9);
    EXPECT_FALSE(w->qryDatos.updatesPending());
    // Committed only after the window's attempt; if the window had deleted or overwritten the row,
    // the next read would not return the other workstation's description.
    otro.tr.commit();
    // A new connection, opened after both transactions, reads the final committed state.
    prueba::OtroPuesto despues(m.bases().ficheroDatos());
    // Compared after trimming, so trailing padding in the stored description does not affect the
    // result.
    EXPECT_EQ(despues.valor(QStringLiteral("SELECT DESCRIPCION FROM TIPO_FINCA WHERE CODCOMUNIDAD = 1 AND CODIGO = 9"))
                  .toString()
                  .trimmed(),
              QStringLiteral("PROTECTOR"));
}

// The restore of a former member whose number a new member has been given: the members
// window's question; no keeps the former member as it was, yes restores it.
class RecuperarNumeroRepetidoTest : public ::testing::TestWithParam<int> {
protected:
    ModuloDatosPrueba m{true};
    Guion guion;
};

// The parameter is the answer given to kNumeroExiste; both answers run against the same set-up.
TEST_P(RecuperarNumeroRepetidoTest, RestoringAFormerMemberWhoseNumberIsTakenAsksFirst)
{
    m.ejecuta(QString::fromUtf8(kSeVaLaSocia4));
    m.ejecuta(QString::fromUtf8(kBorraLaSocia4));
    // After this, member 1 of association 1 and the former member 4 share member number 4.
    m.ejecuta(QStringLiteral("UPDATE CLIENTES SET CODIGOSOCIO = '4' WHERE CODIGO = 1"));  // number 4 given again
    // Commits the set-up so the second connection at the end can read it.
    dm->transacion.commitRetaining();
    auto w = prueba::abre<TfrmSociosHistorico>();
    w->Abre(1);
    // ASSERT stops the case here, because the questions below only make sense on former member 4.
    ASSERT_TRUE(w->qryDatos.locate("CODIGO", 4));
    const int respuesta = GetParam();
    // Yes to the delete and yes to restoring take the window to the number check, which is
    // answered with the parameter.
    guion.espera(QString::fromUtf8(kEliminarRegistro), mrYes);
    guion.espera(QString::fromUtf8(kRecuperar), mrYes);
    guion.espera(QString::fromUtf8(kNumeroExiste), mtWarning, mbYesNo, respuesta);
    // Only a no leads to the cancellation notice; a yes goes on without a further message.
    if (respuesta == mrNo)
        guion.espera(QString::fromUtf8(kProcesoCancelado), mtWarning, mbOK, mrOk);
    w.pulsa("btnDelete");
    EXPECT_EQ(guion.pendientes(), 0);
    prueba::OtroPuesto otro(m.bases().ficheroDatos());
    // With no, the former member stays (1) and only member 1 holds number 4 (1). With yes, the
    // former row is gone (0) and two members of association 1 hold number 4 (2).
    EXPECT_EQ(otro.valor(QStringLiteral("SELECT COUNT(*) FROM CLIENTES_H WHERE CODIGO = 4")).toInt(), respuesta == mrNo ? 1 : 0);
    EXPECT_EQ(otro.valor(QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE CODCOMUNIDAD = 1 AND CODIGOSOCIO = '4'")).toInt(),
              respuesta == mrNo ? 1 : 2);
    // The row is checked only after a no, because after a yes it has left the former-members data.
    if (respuesta == mrNo)
        EXPECT_EQ(w->qryDatos.fieldByName("CODIGO").asInteger(), 4);
}

// The values are cast to int to match the suite's parameter type.
INSTANTIATE_TEST_SUITE_P(Respuestas, RecuperarNumeroRepetidoTest, ::testing::Values(int(mrNo), int(mrYes)),
                         [](const ::testing::TestParamInfo<int> &i) {
                             return std::string(i.param == mrNo ? "NoKeepsTheFormerMember" : "YesRestoresIt");
                         });

}  // namespace
