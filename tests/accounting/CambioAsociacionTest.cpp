// Every window with a command that moves it to another association: while one of its
// queries holds an edit, the command is unavailable or asks the record windows' closing
// question first, and "No" leaves the edit as it was. Driven on the sample data.
#include "accounting/frmGastos.h"
#include "accounting/frmLiquidaciones.h"
#include "accounting/frmPresupuestos.h"
#include "accounting/frmSaldoComunidad.h"
#include "members/frmSocios.h"
#include "receipts/frmControlCaja.h"
#include "receipts/frmCuentasCli.h"
#include "receipts/frmDevoluciones.h"
#include "receipts/frmDiscoDomi.h"
#include "receipts/frmRemesa.h"

#include "core/Ajustes.h"
#include "core/Tdm.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmHijoM.h"
#include "core/frmMensajes.h"
#include "platform/db/Query.h"
#include "platform/ui/DatasetModel.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/TextosCortados.h"
#include "support/Ventana.h"

#include <QDialog>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// Builds the expected question from kDatosPendientes with every "\r\n" pair removed; both tests
// hand it to guion.espera as the message the move command must raise.
QString Pendientes()
{
    return QString::fromUtf8(kDatosPendientes).remove(QStringLiteral("\r\n"));
}

// Insert counts as an open edit too, because the cases that press btnInsert leave the query with a
// new, unsaved row rather than in Edit.
bool Editando(const db::Query &q)
{
    return q.state() == db::DatasetState::Edit || q.state() == db::DatasetState::Insert;
}

// One parameter case: how to open a window on association 1, how to start an edit in it, and the
// object name of the command to try; nombre also becomes the generated test's name.
struct Reapertura {
    const char *nombre;
    std::function<prueba::Conductor()> abre;               // on association 1
    std::function<db::Query &(prueba::Conductor &)> edita;  // starts an edit; the query that holds it
    const char *orden;                                      // "Cambiar asociacion"'s item
};

// gtest uses this to print a parameter in its messages; printing only nombre keeps the two
// std::function members out of the output.
void PrintTo(const Reapertura &c, std::ostream *os)
{
    *os << c.nombre;
}

// Runs one statement on the shared data module's connection and transaction, with no commit here;
// the budget cases use it to seed rows before the window opens so its queries find them.
void Ejecuta(const char *sql)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QString::fromUtf8(sql));
    q.execSql();
}

// The window, opened as a person finds it.
template <class T>
prueba::Conductor Abre(const std::function<void(T &)> &prepara)
{
    // The case's opening call runs on the bare window before ownership moves into the Conductor,
    // which then drives it by control name.
    auto w = prueba::abre<T>();
    prepara(*w);
    return prueba::Conductor(std::move(w));
}

template <class T>
T &De(prueba::Conductor &w)
{
    // The static_cast relies on the Conductor holding a T; each case below pairs Abre<T> with
    // De<T> or FilaEnEdicion<T> of the same T.
    return *static_cast<T *>(w.ventana());
}

// A list window's row put in edit, as its add/edit dialog leaves it while it is open.
template <class T>
db::Query &FilaEnEdicion(prueba::Conductor &w)
{
    // No dialog is opened: the list's qryDatos is put in Edit directly, so the test reaches that
    // state without a modal window to answer.
    db::Query &q = De<T>(w).qryDatos;
    q.edit();
    return q;
}

// The command differs per window: bCambiarAsociacion, bBuscar, or a numbered bar button, and the
// test presses whichever orden names.
const Reapertura kVentanas[] = {
    {"ABudgetBeingTyped",
     [] {
         return Abre<TfrmPresupuestos>([](TfrmPresupuestos &w) {
             w.AbreComunidad(1);
         });
     },
     [](prueba::Conductor &w) -> db::Query & {
         // A new budget row with a start date typed in leaves qryDatos holding an unsaved insert.
         w.pulsa("btnInsert");
         w.campo("FECHAINICIO").teclea("01/01/2027");
         return De<TfrmPresupuestos>(w).qryDatos;
     },
     "bCambiarAsociacion"},
    {"ABudgetGroupsMemberTypeBeingTicked",
     [] {
         // One 2027 budget with one concept gives the budget window a member type grid to untick;
         // the second test seeds the same two rows.
         Ejecuta("INSERT INTO PRESUPUESTOS (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN) "
                 "VALUES (1, 1, '01.01.2027', '31.12.2027')");
         Ejecuta("INSERT INTO PRESUPUESTO_CONCEPTO (CODCOMUNIDAD, CODIGO, CODPRESUPUESTO, DESCRIPCION, COEFICIENTE, "
                 "IMPORTE) VALUES (1, 1, 1, 'LIMPIEZA', 'N', 0)");
         return Abre<TfrmPresupuestos>([](TfrmPresupuestos &w) {
             w.AbreComunidad(1);
         });
     },
     [](prueba::Conductor &w) -> db::Query & {
         auto &v = De<TfrmPresupuestos>(w);
         auto *m = v.grTipos->model();
         // Unticking row 0 through the grid's model, as a click would, is what puts qryTipos into
         // edit.
         m->setData(m->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
         return v.qryTipos;
     },
     "bCambiarAsociacion"},
    {"TheFiguresBeingTyped",
     [] {
         return Abre<TfrmSaldoComunidad>([](TfrmSaldoComunidad &w) {
             w.AbreComunidad(1);
         });
     },
     [](prueba::Conductor &w) -> db::Query & {
         w.campo("SALDOADMINISTRADOR").teclea("5");
         return De<TfrmSaldoComunidad>(w).qryDatos;
     },
     "bBuscar"},
    {"ABankAccountBeingTyped",
     [] {
         return Abre<TfrmCuentasCli>([](TfrmCuentasCli &w) {
             w.AbreCuentas(1);
         });
     },
     [](prueba::Conductor &w) -> db::Query & {
         w.pulsa("btnInsert");
         return De<TfrmCuentasCli>(w).qryDatos;
     },
     "bBuscar"},
    {"AMemberBeingTyped",
     [] {
         return Abre<TfrmSocios>([](TfrmSocios &w) {
             w.Abre(1);
         });
     },
     [](prueba::Conductor &w) -> db::Query & {
         w.pulsa("btnInsert");
         return De<TfrmSocios>(w).qryDatos;
     },
     "bCambiarAsociacion"},
    {"AnExpenseInItsDialog",
     [] {
         return Abre<TfrmGastos>([](TfrmGastos &w) {
             w.AbreComunidad(1);
         });
     },
     FilaEnEdicion<TfrmGastos>, "dxBarLargeButton5"},
    {"ASettlementInItsDialog",
     [] {
         return Abre<TfrmLiquidaciones>([](TfrmLiquidaciones &w) {
             w.AbreComunidad(1);
         });
     },
     FilaEnEdicion<TfrmLiquidaciones>, "dxBarLargeButton5"},
    {"AReceiptOfTheControlWindowInEdit",
     [] {
         return Abre<TfrmControlCaja>([](TfrmControlCaja &w) {
             w.AbreAsociacion(1);
         });
     },
     FilaEnEdicion<TfrmControlCaja>, "dxBarLargeButton5"},
    {"ADirectDebitRemittanceInItsDialog",
     [] {
         return Abre<TfrmDiscoDomi>([](TfrmDiscoDomi &w) {
             // These three windows take the association through cCodComunidad before a call to
             // Abre() that has no argument.
             w.cCodComunidad = 1;
             w.Abre();
         });
     },
     FilaEnEdicion<TfrmDiscoDomi>, "dxBarLargeButton7"},
    {"ARemittanceInItsDialog",
     [] {
         return Abre<TfrmRemesa>([](TfrmRemesa &w) {
             w.cCodComunidad = 1;
             w.Abre();
         });
     },
     FilaEnEdicion<TfrmRemesa>, "dxBarLargeButton7"},
    {"AReturnedRemittanceInEdit",
     [] {
         return Abre<TfrmDiscoDevolucion>([](TfrmDiscoDevolucion &w) {
             w.cCodComunidad = 1;
             w.Abre();
         });
     },
     FilaEnEdicion<TfrmDiscoDevolucion>, "dxBarLargeButton7"},
};

class CambioAsociacionTest : public ::testing::TestWithParam<Reapertura> {
protected:
    // UltimaComunidad is a global both tests set; clearing it here keeps one test's value from
    // reaching the next.
    ~CambioAsociacionTest() override { UltimaComunidad.clear(); }

    prueba::ModuloDatosPrueba m{true};
    // Each test ends by checking guion.pendientes() is 0, so every message scripted with espera
    // must actually have been shown.
    prueba::Guion guion;
};

TEST_P(CambioAsociacionTest, MovingToAnotherAssociationNeverDropsAnEditWithoutAsking)
{
    UltimaComunidad = QStringLiteral("1");
    prueba::Conductor w = GetParam().abre();
    db::Query &q = GetParam().edita(w);
    // ASSERT rather than EXPECT: without an open edit the rest of the case would prove nothing.
    ASSERT_TRUE(Editando(q));
    prueba::guardaCaptura(w.ventana(), QStringLiteral("reapertura_") + QString::fromUtf8(GetParam().nombre));
    // Two outcomes pass: the command enabled, in which case it must ask the closing question and
    // the scripted No is given; or disabled, in which case pressing it fails and no question is
    // scripted.
    if (w.habilitado(QString::fromUtf8(GetParam().orden))) {
        guion.espera(Pendientes(), mtConfirmation, mbYesNo, mrNo);  // no association picker follows
        EXPECT_TRUE(w.pulsa(QString::fromUtf8(GetParam().orden)));
    } else {
        EXPECT_FALSE(w.pulsa(QString::fromUtf8(GetParam().orden)));
    }
    // Whichever branch ran, the same query must still be in Edit or Insert.
    EXPECT_TRUE(Editando(q)) << "the edit is still open";
    EXPECT_EQ(guion.pendientes(), 0);
}

TEST_F(CambioAsociacionTest, AnsweringYesDropsTheTickAndMovesToTheAssociationChosen)
{
    Ejecuta("INSERT INTO PRESUPUESTOS (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN) VALUES (1, 1, '01.01.2027', '31.12.2027')");
    Ejecuta("INSERT INTO PRESUPUESTO_CONCEPTO (CODCOMUNIDAD, CODIGO, CODPRESUPUESTO, DESCRIPCION, COEFICIENTE, IMPORTE) "
            "VALUES (1, 1, 1, 'LIMPIEZA', 'N', 0)");
    auto w = prueba::abre<TfrmPresupuestos>();
    w->AbreComunidad(1);
    // The member type code of row 0 is read before unticking, to find that row in
    // PRESUPUESTO_CONCEPTOGRUPO afterwards.
    const int tipo = w->qryTipos.fieldByName("CODTIPOFINCA").asInteger();
    auto *m = w->grTipos->model();
    m->setData(m->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
    // With UltimaComunidad at 2 and FlatButton1 pressed in the picker, the window is expected to
    // end up on association 2.
    UltimaComunidad = QStringLiteral("2");
    guion.espera(Pendientes(), mtConfirmation, mbYesNo, mrYes);
    guion.alAbrir("frmBuscaComu", [](QDialog &d) { prueba::conduce<TfrmBuscaComu>(d).pulsa("FlatButton1"); });
    w.pulsa("bCambiarAsociacion");
    EXPECT_EQ(w->CodComunidad, 2);
    EXPECT_FALSE(Editando(w->qryTipos));
    // AFECTADO still 'S' for association 1's row: answering Yes dropped the untick instead of
    // saving it.
    EXPECT_EQ(this->m.valor(QStringLiteral("SELECT AFECTADO FROM PRESUPUESTO_CONCEPTOGRUPO WHERE CODCOMUNIDAD = 1 "
                                           "AND CODPRESUPUESTO = 1 AND CODCONCEPTO = 1 AND CODTIPOFINCA = %1")
                              .arg(tipo))
                  .toString(),
              "S");
    EXPECT_EQ(guion.pendientes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ventanas, CambioAsociacionTest, ::testing::ValuesIn(kVentanas),
                         [](const ::testing::TestParamInfo<Reapertura> &i) { return std::string(i.param.nombre); });

}  // namespace
