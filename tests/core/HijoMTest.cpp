// TfrmHijoM driven as a person would, on a real database: toolbar states, the save,
// cancel and delete questions, the keys, the closing guard and the commit points.
#include "ListaDatosPrueba.h"
#include "HijoVentanas.h"
#include "core/frmMensajes.h"
#include "platform/ui/Formats.h"
#include "support/FichasPrueba.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/Ventana.h"

#include <QApplication>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

using db::DatasetState;

// Every action habilitados looks at, in the order it reports them. bInternet and bNointernet are
// in this list though they are not on the menu bar.
const QStringList kItems = {"btnInsert", "btnDelete", "btnpost", "btncancel", "banterior", "bsiguiente",
                            "bBuscar",   "bimprimir", "bsalir",  "bInternet", "bNointernet"};
// While browsing, every action except Grabar and Cancelar is enabled.
const QStringList kNavegando = {"btnInsert", "btnDelete", "banterior", "bsiguiente", "bBuscar",
                                "bimprimir", "bsalir",    "bInternet", "bNointernet"};
// While inserting or editing, only Grabar and Cancelar are enabled.
const QStringList kEditando = {"btnpost", "btncancel"};

// Keeps the names from kItems whose element is enabled, in kItems' order, so the result can be
// compared with kNavegando or kEditando as a whole.
QStringList habilitados(const prueba::Conductor &w)
{
    QStringList l;
    for (const QString &n : kItems)
        if (w.elemento(n)->isEnabled())
            l << n;
    return l;
}

QString sinSaltos(const char *t)
{
    // Turns a UTF-8 message constant into the text the message window shows, so the Guion can
    // match it, as with kDatosPendientes.
    return TextoMensaje(QString::fromUtf8(t));
}

// Each test runs with the queries reading in their usual batches and one row per batch.
class HijoM : public ::testing::TestWithParam<int> {
protected:
    HijoM()
    {
        // Set before any query opens, so every window in the test reads rows in batches of the
        // parameter's size.
        db::Query::setDefaultBatchSize(GetParam());
        // Two committed fichas: code 1 "Ana" and code 2 "Luis". Tests that delete or count rows
        // start from these two.
        fichas.ficha(1, "Ana", 10);
        fichas.ficha(2, "Luis", 20);
    }

    prueba::Ventana<TfrmFichas> abre()
    {
        // Tests that need other SQL, such as the empty window, call prueba::abre themselves and
        // set the SQL before opening.
        auto w = prueba::abre<TfrmFichas>();
        w->qryDatos.open();
        return w;
    }

    // Members are built in the order declared, so md exists before fichas takes dm->datos and
    // dm->transacion.
    prueba::ModuloDatosPrueba md;
    prueba::FichasPrueba fichas{dm->datos, dm->transacion};
    prueba::Guion guion;
    // Puts the default batch size back to 0, so the parameter does not carry into other tests.
    ~HijoM() override { db::Query::setDefaultBatchSize(0); }
};
// Runs every test once for each value in prueba::kLotes, named by prueba::nombreLote.
INSTANTIATE_TEST_SUITE_P(Lotes, HijoM, prueba::kLotes, prueba::nombreLote);

TEST_P(HijoM, ComponentesYTextosDeLaBarra)
{
    auto w = abre();
    EXPECT_EQ(w->menuBar1->objectName(), "menuBar1");
    QStringList enBarra;
    for (QAction *a : w->menuBar1->actions())
        enBarra << a->objectName();
    // The bar holds nine actions: bInternet and bNointernet are not on it, though habilitados
    // still checks them.
    EXPECT_EQ(enBarra, (QStringList{"btnInsert", "btnDelete", "btnpost", "btncancel", "banterior", "bsiguiente",
                                    "bBuscar", "bimprimir", "bsalir"}));
    EXPECT_EQ(w->btnInsert->text(), "Nuevo");
    EXPECT_EQ(w->btnInsert->toolTip(), "Inserta un nuevo registro (F2)");
    EXPECT_EQ(w->btnDelete->toolTip(), "Eliminar el registro actual (F10)");
    EXPECT_EQ(w->btnpost->toolTip(), "Graba los datos (F3)");
    EXPECT_EQ(w->btncancel->toolTip(), "Cancelar los cambios (F5)");
    EXPECT_EQ(w->bNointernet->text(), "No publicar");
    EXPECT_EQ(w->bGrabarMenu->text(), "&Grabar");
    // The menu's Grabar follows btnpost and is disabled while browsing.
    EXPECT_FALSE(w->bGrabarMenu->isEnabled());
    EXPECT_TRUE(w->Panel3);
    EXPECT_EQ(habilitados(w), kNavegando);
}

TEST_P(HijoM, LaBarraSigueALaConsulta)
{
    struct Caso {
        const char *que;
        std::function<void(prueba::Ventana<TfrmFichas> &, prueba::Guion &)> persona;
        QStringList habilitados;
        DatasetState estado;
    };
    // Typing in a text control or clicking the check box puts the query into Edit without pressing
    // any button.
    const Caso casos[] = {
        {"Nuevo", [](auto &w, auto &) { w.pulsa("btnInsert"); }, kEditando, DatasetState::Insert},
        {"primera tecla en un control", [](auto &w, auto &) { w.campo("NOMBRE").teclea("x"); }, kEditando,
         DatasetState::Edit},
        {"un clic en la casilla", [](auto &w, auto &) { w.campo("ACTIVO").pulsa(); }, kEditando, DatasetState::Edit},
        {"grabar",
         [](auto &w, auto &g) {
             // The typing adds to the current "Ana", which is why the committed name checked after
             // the loop is "Anax".
             w.campo("NOMBRE").teclea("x");
             // With only the answer given, the Guion checks the message text and answers Yes; the
             // four-argument form also checks the message type and buttons.
             g.espera(kGrabarCambios, mrYes);
             w.pulsa("btnpost");
         },
         kNavegando, DatasetState::Browse},
        {"cancelar",
         [](auto &w, auto &g) {
             w.campo("NOMBRE").teclea("x");
             // The cancel question is a warning with Yes and No; Yes discards the typing.
             g.espera(kCancelarCambios, mtWarning, mbYesNo, mrYes);
             w.pulsa("btncancel");
         },
         kNavegando, DatasetState::Browse},
    };
    // Every case gets a new window but the same database, so "cancelar" starts from the committed
    // "Anax" and its cancel leaves it there.
    for (const Caso &c : casos) {
        auto w = abre();
        c.persona(w, guion);
        EXPECT_EQ(habilitados(w), c.habilitados) << c.que;
        EXPECT_EQ(w->qryDatos.state(), c.estado) << c.que;
    }
    EXPECT_EQ(fichas.nombreConfirmado(1), "Anax");  // the save is committed
}

TEST_P(HijoM, GrabarPreguntaYNoDejaLaEdicionAbierta)
{
    auto w = abre();
    w.campo("NOMBRE").reemplaza("Anabel");
    // Answering No leaves the edit open with the new text, and nothing is committed.
    guion.espera(kGrabarCambios, mtConfirmation, mbYesNo, mrNo);
    w.pulsa("btnpost");
    EXPECT_EQ(w->qryDatos.state(), DatasetState::Edit);
    EXPECT_EQ(w.campo("NOMBRE").texto(), "Anabel");
    EXPECT_EQ(habilitados(w), kEditando);
    EXPECT_EQ(fichas.nombreConfirmado(1), "Ana");

    guion.espera(kGrabarCambios, mrYes);
    w.pulsa("btnpost");
    EXPECT_EQ(w->qryDatos.state(), DatasetState::Browse);
    // After a confirmed save no cached update is left to apply.
    EXPECT_FALSE(w->qryDatos.updatesPending());
    EXPECT_EQ(fichas.nombreConfirmado(1), "Anabel");
}

TEST_P(HijoM, NuevoConLaComprobacionDeLaVentana)
{
    auto w = abre();
    // F2 runs TfrmFichas::bInsertClick, which counts the run and sets ACTIVO to "S".
    w.tecla(Qt::Key_F2);
    EXPECT_EQ(w->inserciones, 1);  // the key runs the window's own handler
    EXPECT_EQ(w.campo("ACTIVO").texto(), "S");
    // The window's own check stops the save before the base's save question, so the row stays in
    // Insert.
    guion.espera("Debe indicar el nombre", mtInformation, mbOK, mrOk);
    w.tecla(Qt::Key_F3);
    EXPECT_EQ(w->qryDatos.state(), DatasetState::Insert);
    w.campo("NOMBRE").teclea("Eva");
    guion.espera(kGrabarCambios, mrYes);
    w.tecla(Qt::Key_F3);
    // The code comes from the generator on post. The test expects it above 100, not the next
    // number after the seeded 1 and 2.
    EXPECT_EQ(fichas.cuentaConfirmada("NOMBRE = 'Eva' AND ACTIVO = 'S' AND CODIGO > 100"), 1);
    EXPECT_EQ(habilitados(w), kNavegando);
}

TEST_P(HijoM, BorrarEnUnaVentanaVaciaNoPreguntaNada)
{
    auto w = prueba::abre<TfrmFichas>();
    w->qryDatos.setSql("SELECT CODIGO, NOMBRE, IMPORTE, FECHA, ACTIVO FROM PRUEBA_FICHAS WHERE CODIGO < 0");
    // The query returns no rows, so Eliminar has no record to act on.
    w->qryDatos.open();
    EXPECT_TRUE(w.pulsa("btnDelete"));  // no message: the Guion fails the test on any
    // Both seeded rows are still committed.
    EXPECT_EQ(fichas.cuentaConfirmada(), 2);
}

TEST_P(HijoM, BorrarRehusadoDevuelveLaFilaYSeSigueEditando)
{
    // Marks ficha 1 as used elsewhere, so the database refuses to delete it.
    fichas.uso(1);
    auto w = abre();
    guion.espera(kEliminarRegistro, mrYes);
    // After Yes to the delete question comes an information message. The row then comes back and
    // the window stays browsing.
    guion.espera("Imposible eliminar el registro porque está incluido en otras tablas", mtInformation, mbOK, mrOk);
    w.pulsa("btnDelete");
    EXPECT_EQ(w->qryDatos.recordCount(), 2);
    EXPECT_EQ(w.campo("NOMBRE").texto(), "Ana");
    EXPECT_EQ(habilitados(w), kNavegando);

    w.campo("NOMBRE").reemplaza("Ana María");
    guion.espera(kGrabarCambios, mrYes);
    w.pulsa("btnpost");
    EXPECT_EQ(fichas.nombreConfirmado(1), "Ana María");

    // The one without uses goes, and at once for everyone.
    w.pulsa("bsiguiente");
    // Luis has no uses, so F10 deletes him and the delete is committed at once, leaving one row.
    guion.espera(kEliminarRegistro, mrYes);
    w.tecla(Qt::Key_F10);
    EXPECT_EQ(w->qryDatos.recordCount(), 1);
    EXPECT_EQ(fichas.cuentaConfirmada(), 1);
}

TEST_P(HijoM, LasTeclasSiguenAlEstadoYALaVisibilidad)
{
    {
        auto w = abre();
        // F5 is also disabled while browsing, so neither key changes the state.
        w.tecla(Qt::Key_F3);  // Grabar disabled while browsing: nothing, no question
        w.tecla(Qt::Key_F5);
        EXPECT_EQ(w->qryDatos.state(), DatasetState::Browse);
        w.tecla(Qt::Key_F2);
        // The first F2 has started an insert, so the second is ignored: one run and three rows,
        // counting the new one.
        w.tecla(Qt::Key_F2);  // Nuevo disabled while editing
        EXPECT_EQ(w->inserciones, 1);
        EXPECT_EQ(w->qryDatos.recordCount(), 3);
        guion.espera(kCancelarCambios, mrYes);
        // Cancelling the insert removes the new row again.
        w.tecla(Qt::Key_F5);
        EXPECT_EQ(w->qryDatos.recordCount(), 2);
        // Answering No to the delete question keeps both rows.
        guion.espera(kEliminarRegistro, mrNo);
        w.tecla(Qt::Key_F10);
        EXPECT_EQ(w->qryDatos.recordCount(), 2);
    }
    {
        // Off the toolbar but still visible: the key still inserts.
        auto w = abre();
        // The action is still visible, only off the bar, so its key still works.
        w->menuBar1->removeAction(w->btnInsert);
        w.tecla(Qt::Key_F2);
        EXPECT_EQ(w->inserciones, 1);
    }
    {
        // Never visible: no key.
        auto w = abre();
        // A hidden action does not answer its key, and the query stays browsing.
        w->btnInsert->setVisible(false);
        w.tecla(Qt::Key_F2);
        EXPECT_EQ(w->inserciones, 0);
        EXPECT_EQ(w->qryDatos.state(), DatasetState::Browse);
    }
    {
        // Keys pressed inside a control reach the window first.
        auto w = abre();
        // The window handles F2 and F3 even when a control has the focus.
        w.campo("NOMBRE").tecla(Qt::Key_F2);
        EXPECT_EQ(w->inserciones, 1);
        w.campo("NOMBRE").teclea("Eva");
        guion.espera(kGrabarCambios, mrYes);
        w.campo("NOMBRE").tecla(Qt::Key_F3);
        EXPECT_EQ(fichas.cuentaConfirmada("NOMBRE = 'Eva'"), 1);
    }
    {
        // A key the window leaves alone reaches the control once: Tab moves one field on.
        auto w = abre();
        // Fields go Código, Nombre, Importe. Landing on edImporte and not edFecha shows the Tab
        // was handled exactly once.
        w.campo("NOMBRE").tecla(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w->edImporte);
    }
    auto w = abre();
    w.tecla(Qt::Key_Escape);  // browsing: closes without a question, and frees itself
    EXPECT_FALSE(w.abierta());
    // Runs the pending deferred deletes. The driver's pointer then reads null, so the window freed
    // itself on closing.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.ventana(), nullptr);
}

TEST_P(HijoM, EscapeConUnaEdicionAbiertaPregunta)
{
    auto w = abre();
    w.campo("NOMBRE").reemplaza("Anabel");
    // With an edit open, Escape asks about the pending data; No keeps the window open and the edit
    // intact.
    guion.espera(sinSaltos(kDatosPendientes), mtConfirmation, mbYesNo, mrNo);
    w.tecla(Qt::Key_Escape);
    EXPECT_TRUE(w.abierta());
    EXPECT_EQ(w->qryDatos.state(), DatasetState::Edit);
    EXPECT_EQ(w.campo("NOMBRE").texto(), "Anabel");
    EXPECT_EQ(habilitados(w), kEditando);

    // Yes closes the window without posting the edit.
    guion.espera(sinSaltos(kDatosPendientes), mrYes);
    w.tecla(Qt::Key_Escape);
    EXPECT_FALSE(w.abierta());
    EXPECT_EQ(fichas.nombreConfirmado(1), "Ana");  // the unposted edit is lost, not saved
}

// A new ficha with a code already taken, saved: the database refuses it.
void grabaConCodigoRepetido(prueba::Ventana<TfrmFichas> &w, prueba::Guion &guion, int codigo)
{
    w.pulsa("btnInsert");
    // Set on the field directly, since edCodigo is read-only; the code given is one already in
    // use.
    w->qryDatos.fieldByName("CODIGO").setValue(codigo);
    w.campo("NOMBRE").teclea("Eva");
    guion.espera(kGrabarCambios, mrYes);
    // After the save question, the Guion expects an error message containing "PRIMARY".
    guion.esperaErrorQueContenga("PRIMARY");
    w.pulsa("btnpost");
}

TEST_P(HijoM, UnCierreRehusadoNoPierdeElCambio)
{
    auto w = abre();
    grabaConCodigoRepetido(w, guion, 1);
    EXPECT_TRUE(w->qryDatos.updatesPending());  // the failed save stays pending
    EXPECT_EQ(habilitados(w), kEditando);

    // The answers are taken in order. Closing asks about the pending data; Yes makes it apply the
    // update, which fails again with the PRIMARY error. Then it asks whether to discard, and No
    // refuses the close.
    guion.espera(sinSaltos(kDatosPendientes), mrYes);
    guion.esperaQueContenga("PRIMARY", mrOk);
    guion.espera(kDescartarCambios, mtConfirmation, mbYesNo, mrNo);
    w.cierra();
    EXPECT_TRUE(w.abierta());
    EXPECT_TRUE(w->qryDatos.updatesPending());

    // Mended in the window, the next save goes through and the toolbar browses again.
    w->qryDatos.edit();
    w->qryDatos.fieldByName("CODIGO").setValue(3);
    guion.espera(kGrabarCambios, mrYes);
    w.pulsa("btnpost");
    EXPECT_FALSE(w->qryDatos.updatesPending());
    EXPECT_EQ(habilitados(w), kNavegando);
    EXPECT_EQ(fichas.nombreConfirmado(3), "Eva");
}

TEST_P(HijoM, UnCierreRehusadoPuedeDescartarElCambio)
{
    auto w = abre();
    grabaConCodigoRepetido(w, guion, 2);
    // espera returns the Guion, so the same three answers can be chained. This time the discard is
    // accepted.
    guion.espera(sinSaltos(kDatosPendientes), mrYes).esperaQueContenga("PRIMARY").espera(kDescartarCambios, mrYes);
    w.cierra();
    EXPECT_FALSE(w.abierta());
    // The window is closed and the database is as seeded: two rows, with code 2 still "Luis".
    EXPECT_EQ(fichas.cuentaConfirmada(), 2);
    EXPECT_EQ(fichas.nombreConfirmado(2), "Luis");
}

TEST_P(HijoM, UnaFilaNuevaAplicaLoQueQuedoPendienteYSigueAbierta)
{
    auto w = abre();
    grabaConCodigoRepetido(w, guion, 2);
    ASSERT_TRUE(w->qryDatos.updatesPending());
    fichas.ejecuta("DELETE FROM PRUEBA_FICHAS WHERE CODIGO = 2");  // the conflict goes away

    // Starting a new row applies the pending insert first, committing Eva with code 2, then leaves
    // an empty row in Insert.
    w->qryDatos.append();  // as a window's own code starts a row
    EXPECT_EQ(fichas.nombreConfirmado(2), "Eva");
    EXPECT_EQ(w->qryDatos.state(), DatasetState::Insert);
    EXPECT_TRUE(w->qryDatos.fieldByName("NOMBRE").isNull());
}

TEST_P(HijoM, ElAbridorLaMuestraModalYSeLibera)
{
    // The callback runs when a dialog named frmFichas is shown modally, and it drives the window
    // from inside the modal run.
    guion.alAbrir("frmFichas", [this](QDialog &d) {
        auto w = prueba::conduce<TfrmFichas>(d);
        EXPECT_EQ(w.campo("NOMBRE").texto(), "Ana");
        w.pulsa("bsiguiente");
        w.campo("NOMBRE").reemplaza("Luisa");
        guion.espera(kGrabarCambios, mrYes);
        w.pulsa("btnpost");
        w.pulsa("banterior");
        EXPECT_EQ(w.campo("NOMBRE").texto(), "Ana");
        // Closing the window ends the modal run, so MantenimientoFichas returns.
        w.pulsa("bsalir");
    });
    MantenimientoFichas();
    // The save done inside the modal window is committed.
    EXPECT_EQ(fichas.nombreConfirmado(2), "Luisa");
    EXPECT_TRUE(guion.peticiones().size() == 2);
}

TEST_P(HijoM, FormatosAlCrearse)
{
    // Each preset differs from what the window sets, so the checks show that creating the window
    // replaced them.
    Region.Moneda = "€";
    ui::formats().decimalSeparator = u'.';
    ui::formats().shortDateFormat = "yyyy-mm-dd";
    {
        TfrmFichas w;
        // The currency symbol is taken from Region.Moneda when the window is created.
        EXPECT_EQ(ui::formats().currencyString, "€");
    }
    // The decimal and thousands separators and the date format are set on creation too, and they
    // keep their values after the window is destroyed.
    EXPECT_EQ(ui::formats().decimalSeparator, u',');  // and they stay after it closes
    EXPECT_EQ(ui::formats().thousandSeparator, u'.');
    EXPECT_EQ(ui::formats().shortDateFormat, "dd/mm/yyyy");
    Region.Moneda.clear();
    TfrmFichas w;
    // An empty Region.Moneda gives an empty currency symbol.
    EXPECT_EQ(ui::formats().currencyString, "");
}

}  // namespace
