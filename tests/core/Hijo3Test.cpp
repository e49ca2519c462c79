// TfrmHijo3 (grid) and TfrmHijo2A (accept/close dialog): where they differ from TfrmHijoM.
#include "ListaDatosPrueba.h"
#include "HijoVentanas.h"
#include "core/frmMensajes.h"
#include "support/FichasPrueba.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/Ventana.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

using db::DatasetState;

// Each test runs with the queries reading in their usual batches and one row per batch.
class Hijo3 : public ::testing::TestWithParam<int> {
protected:
    // The batch size comes from the parameter and is set before any query opens. The destructor
    // sets it back to 0.
    Hijo3()
    {
        db::Query::setDefaultBatchSize(GetParam());
        fichas.ficha(1, "Ana", 10);
        fichas.ficha(2, "Luis", 20);
    }

    prueba::Ventana<TfrmTablaFichas> abre()
    {
        auto w = prueba::abre<TfrmTablaFichas>();
        w->qryDatos.open();
        return w;
    }

    prueba::ModuloDatosPrueba md;
    prueba::FichasPrueba fichas{dm->datos, dm->transacion};
    prueba::Guion guion;
    ~Hijo3() override { db::Query::setDefaultBatchSize(0); }
};
// Runs once for each batch size in prueba::kLotes, named by prueba::nombreLote.
INSTANTIATE_TEST_SUITE_P(Lotes, Hijo3, prueba::kLotes, prueba::nombreLote);

TEST_P(Hijo3, LaRejillaYLosElementosOcultos)
{
    auto w = abre();
    EXPECT_EQ(w->PageControl1->tabText(0), "Datos");
    auto r = w.rejilla("cxGrid1");
    ASSERT_EQ(r.filas(), 2);
    EXPECT_EQ(r.celda(1, 1), "Luis");
    // The amount shows with a decimal comma and two places.
    EXPECT_EQ(r.celda(1, 2), "20,00");
    EXPECT_FALSE(w.habilitado("bBuscar"));
    EXPECT_FALSE(w->bimprimir->isVisible());
    EXPECT_EQ(w->cxGrid1->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(w.habilitado("btnInsert"));
}

TEST_P(Hijo3, GrabarConNoDescartaLaEdicion)
{
    auto w = abre();
    auto r = w.rejilla("cxGrid1");
    r.escribe(0, 1, "Anabel");
    EXPECT_EQ(w->qryDatos.state(), DatasetState::Edit);  // the first keystroke in the cell
    EXPECT_TRUE(w.habilitado("btnpost"));
    // No to the save question drops the edit: the cell shows Ana again, insert is enabled and save
    // is not.
    guion.espera(kGrabarCambios, mrNo);
    w.pulsa("btnpost");
    EXPECT_EQ(w->qryDatos.state(), DatasetState::Browse);
    EXPECT_EQ(r.celda(0, 1), "Ana");
    EXPECT_TRUE(w.habilitado("btnInsert"));
    EXPECT_FALSE(w.habilitado("btnpost"));

    r.escribe(0, 1, "Anabel");
    guion.espera(kGrabarCambios, mrYes);
    w.pulsa("btnpost");
    EXPECT_EQ(fichas.nombreConfirmado(1), "Anabel");
}

TEST_P(Hijo3, NuevoEnLaRejilla)
{
    auto w = abre();
    w.tecla(Qt::Key_F2);
    EXPECT_EQ(w->qryDatos.state(), DatasetState::Insert);
    EXPECT_EQ(w->qryDatos.fieldByName("CODIGO").asInteger(), 3);  // the derived window's code
    auto r = w.rejilla("cxGrid1");
    // Types into the inserted row, at whatever position recNo gives.
    r.escribe(w->qryDatos.recNo(), 1, "Eva");
    guion.espera(kGrabarCambios, mrYes);
    // F3 saves, and the scripted Yes answers the question.
    w.tecla(Qt::Key_F3);
    EXPECT_EQ(fichas.nombreConfirmado(3), "Eva");
}

TEST_P(Hijo3, BorrarSinConfirmarHastaCerrarYRehusado)
{
    // Row 1 is put in use elsewhere, so its delete is refused after the confirmation, and the grid
    // returns to that row.
    fichas.uso(1);
    auto w = abre();
    guion.espera(kEliminarRegistro, mrYes);
    guion.espera("Este registro no se puede eliminar porque está incluido en otras tablas", mtInformation, mbOK, mrOk);
    w.pulsa("btnDelete");
    EXPECT_EQ(w.rejilla("cxGrid1").filas(), 2);
    EXPECT_EQ(w->qryDatos.fieldByName("NOMBRE").asString(), "Ana");  // on the row again
    EXPECT_EQ(w->cxGrid1->currentIndex().row(), 0);

    // Row 2 is free, so its delete goes through at once.
    w.rejilla("cxGrid1").selecciona(1);
    guion.espera(kEliminarRegistro, mrYes);
    w.pulsa("btnDelete");
    EXPECT_EQ(w.rejilla("cxGrid1").filas(), 1);
    EXPECT_EQ(fichas.cuenta(), 1);            // applied in the shared transaction...
    EXPECT_EQ(fichas.cuentaConfirmada(), 2);  // ...not committed yet
    // Closing the window commits the pending delete.
    w.pulsa("bsalir");
    EXPECT_FALSE(w.abierta());
    EXPECT_TRUE(w.ventana());  // not freed: the opener does it
    EXPECT_EQ(fichas.cuentaConfirmada(), 1);
}

TEST_P(Hijo3, BorrarEnVacioYEscapeConEdicion)
{
    {
        auto w = prueba::abre<TfrmTablaFichas>();
        // On a query with no rows, F10 must neither ask nor fail.
        w->qryDatos.setSql("SELECT CODIGO, NOMBRE, IMPORTE FROM PRUEBA_FICHAS WHERE CODIGO < 0");
        w->qryDatos.open();
        w.tecla(Qt::Key_F10);  // nothing, no question
    }
    auto w = abre();
    // Leaves an edit pending. Escape asks about the pending data, and No keeps the window open
    // with the typed text.
    w.rejilla("cxGrid1").escribe(1, 1, "Luisa");
    guion.espera(TextoMensaje(kDatosPendientes), mrNo);
    w.tecla(Qt::Key_Escape);
    EXPECT_TRUE(w.abierta());
    EXPECT_EQ(w.rejilla("cxGrid1").celda(1, 1), "Luisa");
}

TEST(Hijo2A, AceptarYCerrar)
{
    prueba::Guion guion;
    struct Caso {
        const char *boton;
        bool aceptar;
    };
    // FlaTcxButton2 accepts and FlaTcxButton3 closes. lAceptar starts as the opposite value, so
    // each button must set it.
    for (const Caso c : {Caso{"FlaTcxButton2", true}, Caso{"FlaTcxButton3", false}}) {
        TfrmDialogoPrueba d;
        d.lAceptar = !c.aceptar;
        EXPECT_EQ(d.FlaTcxButton2->text(), "&Aceptar");
        EXPECT_EQ(d.FlaTcxButton3->text(), "&Cerrar");
        guion.alAbrir("frmDialogoPrueba", [&](QDialog &w) { prueba::conduce<TfrmDialogoPrueba>(w).pulsa(c.boton); });
        // Returns once the scripted press has closed the dialog.
        ui::runModal(d);
        EXPECT_EQ(d.lAceptar, c.aceptar) << c.boton;
        EXPECT_FALSE(d.isVisible());
    }
}

}  // namespace
