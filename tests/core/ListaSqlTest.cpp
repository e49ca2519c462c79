// The list bases and their add/edit dialog, driven as a person would, over the member
// categories of a real database.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include "ListaDatosPrueba.h"
#include "core/Ajustes.h"
#include "core/Tdm.h"
#include "core/frmHijoM.h"
#include "core/frmMensajes.h"
#include "core/wndAltaModiSQL.h"
#include "core/wndMANTENIMIENTOSQL_NUEVO.h"
#include "core/wndMantenimientoSQL.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "support/Guion.h"
#include "support/Ventana.h"

namespace {

using prueba::Guion;
// The list's question ends in a space and the cached-delete question does not. Guion compares the
// text exactly, so the two cannot be swapped.
const QString kBorrar = QStringLiteral("¿Está seguro de eliminar el registro actual? ");
const QString kBorrarCache = QStringLiteral("¿Está seguro de eliminar el registro actual?");
// The database's own reason, shown as it says it.
const QString kRefusado = QStringLiteral("La categoría la tienen 1 socio: no se puede eliminar");

// The literals hold UTF-8 text such as ñ and accented letters, so they are read with fromUtf8.
QString S(const char *t)
{
    return QString::fromUtf8(t);
}

// Modify and delete key on :OLD_CODIGO, the code as read from the row. Only DESCRIPCION is ever
// rewritten.
void ponCategorias(db::Query &q, db::UpdateSql &u, const char *sql)
{
    q.setSql(S(sql));
    u.setInsertSql(S("INSERT INTO TIPO_CATEGORIA (CODIGO, DESCRIPCION) VALUES (:CODIGO, :DESCRIPCION)"));
    u.setModifySql(S("UPDATE TIPO_CATEGORIA SET DESCRIPCION = :DESCRIPCION WHERE CODIGO = :OLD_CODIGO"));
    u.setDeleteSql(S("DELETE FROM TIPO_CATEGORIA WHERE CODIGO = :OLD_CODIGO"));
}

// A list of member categories, searchable by description and code.
class TfrmCategorias : public TwndMantenimientoSQL {
public:
    // The default SQL has ORDER BY. The first test checks that it is split into CadenaSql and
    // CadenaOrden.
    explicit TfrmCategorias(const char *sql = "SELECT CODIGO, DESCRIPCION FROM TIPO_CATEGORIA ORDER BY DESCRIPCION")
    {
        ponCategorias(qryDatos, IBUpdateSQL1, sql);
    }
    void FormShow() override
    {
        // Set before the base FormShow runs. The first test sees cbCampos filled with these two
        // entries, with Descripción chosen, so it is the field searched first.
        Campos[0] = {S("DESCRIPCION"), S("Descripción")};
        Campos[1] = {S("CODIGO"), S("Código")};
        TwndMantenimientoSQL::FormShow();
    }
};

// Its add/edit dialog; refuses an empty description.
class TfrmAltaCategoria : public TwndAltaModiSQL {
public:
    explicit TfrmAltaCategoria(QWidget *owner) : TwndAltaModiSQL(owner)
    {
        setObjectName(S("frmAltaCategoria"));
        // Both edits are bound to dsTabla by field name. The tests reach them through a.campo with
        // these same names.
        new ui::DbEdit(&dsTabla, S("CODIGO"), panDatos);
        auto *d = new ui::DbEdit(&dsTabla, S("DESCRIPCION"), panDatos);
        d->move(0, 30);
        DescTitu = S("categorías");
        // Returning false keeps the dialog open. trimmed means a description of only spaces is
        // refused as well.
        OnValida = [this] {
            if (!Tabla->fieldByName(S("DESCRIPCION")).asString().trimmed().isEmpty())
                return true;
            MuestraMensaje(S("Debe indicar la descripción"), mtInformation, mbOK);
            return false;
        };
    }
};

class TfrmAltaContinua : public TfrmAltaCategoria {
public:
    // With Insert set, each accepted add opens a fresh new row instead of closing, as
    // AltaContinuaHastaTerminar shows. A modify still closes.
    explicit TfrmAltaContinua(QWidget *owner) : TfrmAltaCategoria(owner) { Insert = true; }
};

class ListaSql : public prueba::ListaPorLotes {
protected:
    // Counts through cuentaAparte, so only committed rows are seen. The where text is pasted in as
    // given: "WHERE CODIGO = 20" gives SELECT COUNT(*) FROM TIPO_CATEGORIA WHERE CODIGO = 20.
    int categorias(const char *where = "")
    {
        return cuentaAparte(S("SELECT COUNT(*) FROM TIPO_CATEGORIA %1").arg(S(where)));
    }
};

// Each test runs twice, as LoteHabitual and FilaAFila, with the batch size from kLotes.
INSTANTIATE_TEST_SUITE_P(Lotes, ListaSql, prueba::kLotes, prueba::nombreLote);

TEST_P(ListaSql, AlMostrarseSeparaLaConsultaYOfreceLosCampos)
{
    Guion guion;
    auto w = prueba::abre<TfrmCategorias>();
    w->qryDatos.open();
    // CadenaSql keeps the space that stood before ORDER BY. Searches append to it, which is why
    // the rewritten SQL below holds two spaces.
    EXPECT_EQ(w->CadenaSql, S("SELECT CODIGO, DESCRIPCION FROM TIPO_CATEGORIA "));
    EXPECT_EQ(w->CadenaOrden, S("ORDER BY DESCRIPCION"));
    EXPECT_EQ(w->cbCampos->count(), 2);
    EXPECT_EQ(w->cbCampos->currentText(), S("Descripción"));
    EXPECT_FALSE(w->pmbuscar->isVisible());
    EXPECT_FALSE(w->lbenter->isVisible());  // searches as the user types
    EXPECT_EQ(w->Foco, 1);

    w.pulsa(S("dxBarLargeButton6"));
    EXPECT_TRUE(w->pmbuscar->isVisible());
    EXPECT_TRUE(w->edBuscar->hasFocus());
}

TEST_P(ListaSql, BuscaMientrasSeTeclea)
{
    Guion guion;
    auto w = prueba::abre<TfrmCategorias>();
    w->qryDatos.open();
    w.pulsa(S("dxBarLargeButton6"));
    auto buscar = w.control(S("edBuscar"));

    buscar.teclea(S("de"));
    // Typed text comes out in upper case. DE matches only DE HONOR among the five descriptions.
    EXPECT_EQ(buscar.texto(), S("DE"));
    EXPECT_EQ(w->qryDatos.sql(), S("SELECT CODIGO, DESCRIPCION FROM TIPO_CATEGORIA  WHERE DESCRIPCION like "
                                   "CAST(:TEXTOBUSCADO AS VARCHAR(37)) ORDER BY DESCRIPCION"));
    EXPECT_EQ(columna(w->qryDatos, "DESCRIPCION"), QStringList{S("DE HONOR")});
    EXPECT_EQ(w.rejilla(S("grTabla")).filas(), 1);

    buscar.reemplaza(S("o'neil"));
    // The text is bound with % on both sides, so the apostrophe reaches LIKE as data and not as
    // SQL.
    EXPECT_EQ(w->qryDatos.paramByName(S("TEXTOBUSCADO")).asString(), S("%O'NEIL%"));
    EXPECT_EQ(columna(w->qryDatos, "DESCRIPCION"), QStringList{S("SOCIO O'NEIL")});

    // Emptied: the query's own text again.
    buscar.reemplaza(QString());
    EXPECT_EQ(w->qryDatos.sql(), S("SELECT CODIGO, DESCRIPCION FROM TIPO_CATEGORIA  ORDER BY DESCRIPCION"));
    EXPECT_EQ(w->qryDatos.recordCount(), 5);

    // Another field empties the text and limits it.
    buscar.teclea(S("x"));
    // Choosing Código clears the text. The list stays at five rows, because an empty search brings
    // back the query's own SQL.
    w.control(S("cbCampos")).elige(S("Código"));
    EXPECT_EQ(buscar.texto(), QString());
    EXPECT_EQ(w->edBuscar->maxLength(), 12);
    EXPECT_EQ(w->qryDatos.recordCount(), 5);
    // Only digits get in; any other key takes back the last one typed.
    buscar.teclea(S("3"));
    // The 'a' is refused, and the '3' typed before it is taken back too, so the field is left
    // empty.
    buscar.teclea(S("a"));
    EXPECT_EQ(buscar.texto(), QString());
    buscar.teclea(S("1"));
    // The code search binds 1% as a prefix, so codes 1 and 10 both match. The order is by
    // description: FUNDADOR (10) comes before ORDINARIO (1).
    EXPECT_EQ(columna(w->qryDatos, "CODIGO"), (QStringList{S("10"), S("1")}));
    EXPECT_EQ(w->qryDatos.paramByName(S("TEXTOBUSCADO")).asString(), S("1%"));

    // Hiding the panel empties the text: the whole list comes back.
    w.pulsa(S("dxBarLargeButton6"));
    EXPECT_FALSE(w->pmbuscar->isVisible());
    EXPECT_EQ(w->qryDatos.recordCount(), 5);
}

TEST_P(ListaSql, ConsultaConWhereOSinOrder)
{
    Guion guion;
    {
        auto w = prueba::abre<TfrmCategorias>(
            "SELECT CODIGO, DESCRIPCION FROM TIPO_CATEGORIA WHERE CODIGO < :HASTA ORDER BY DESCRIPCION");
        w->qryDatos.paramByName(S("HASTA")).setValue(10);
        w->qryDatos.open();
        w.pulsa(S("dxBarLargeButton6"));
        w.control(S("edBuscar")).teclea(S("de"));
        // The search is ANDed onto the query's own WHERE. The :HASTA value set before opening
        // survives the rewrite, and DE HONOR (code 2) is below 10.
        EXPECT_TRUE(w->qryDatos.sql().contains(S("WHERE CODIGO < :HASTA  AND DESCRIPCION like")));
        EXPECT_EQ(columna(w->qryDatos, "DESCRIPCION"), QStringList{S("DE HONOR")});
        EXPECT_EQ(w->qryDatos.paramByName(S("HASTA")).asInteger(), 10);
    }
    {
        // A sub-select in the columns is no WHERE of the query.
        auto w = prueba::abre<TfrmCategorias>(
            "SELECT T.CODIGO, T.DESCRIPCION, (SELECT COUNT(*) FROM CLIENTES C WHERE C.CODTIPO_CATEGORIA = T.CODIGO) "
            "AS SOCIOS FROM TIPO_CATEGORIA T");
        w->qryDatos.open();
        EXPECT_EQ(w->CadenaOrden, QString());
        w.pulsa(S("dxBarLargeButton6"));
        w.control(S("edBuscar")).teclea(S("honor"));
        // Without ORDER BY, CadenaOrden is empty and the WHERE goes at the very end, after the
        // alias T. The WHERE inside the sub-select is not taken as the query's own.
        EXPECT_TRUE(w->qryDatos.sql().endsWith(S("T WHERE DESCRIPCION like CAST(:TEXTOBUSCADO AS VARCHAR(37)) ")));
        ASSERT_EQ(w->qryDatos.recordCount(), 1);
        // Category 2 is held by member 101 only, and former members in CLIENTES_H are not counted,
        // so SOCIOS is 1.
        EXPECT_EQ(w->qryDatos.fieldByName(S("SOCIOS")).asInteger(), 1);
    }
}

TEST_P(ListaSql, ConEnterSoloBuscaAlPulsarlo)
{
    // Search only on Enter: typing JUV alone still leaves all five rows.
    ModoBusqueda = 1;
    Guion guion;
    auto w = prueba::abre<TfrmCategorias>();
    w->qryDatos.open();
    EXPECT_FALSE(w->lbenter->isHidden());
    w.pulsa(S("dxBarLargeButton6"));
    auto buscar = w.control(S("edBuscar"));
    buscar.teclea(S("juv"));
    EXPECT_EQ(w->qryDatos.recordCount(), 5);
    buscar.tecla(Qt::Key_Return);
    EXPECT_EQ(columna(w->qryDatos, "DESCRIPCION"), QStringList{S("JUVENIL")});
    // Emptying the field brings the list back at once.
    for (int i = 0; i < 3; ++i)
        buscar.tecla(Qt::Key_Backspace);
    // Three backspaces empty JUV, and the whole list returns without Enter.
    EXPECT_EQ(w->qryDatos.recordCount(), 5);
}

TEST_P(ListaSql, AltaPorElDialogo)
{
    Guion guion;
    auto w = prueba::abre<TfrmCategorias>();
    // With TFormAltaModi set, F2 opens this dialog. SinFilasOSinDialogo covers the nullptr case.
    w->TFormAltaModi = ClaseDe<TfrmAltaCategoria>();
    w->qryDatos.open();
    // Registered before F2 is pressed, so the handler is ready when the dialog named
    // frmAltaCategoria opens.
    guion.alAbrir(S("frmAltaCategoria"), [&](QDialog &d) {
        auto a = prueba::conduce<TfrmAltaCategoria>(d);
        EXPECT_EQ(a->Tipo, fmAlta);
        EXPECT_EQ(a->Titulo->text(), S("Alta de categorías"));
        EXPECT_EQ(a->Tabla, &w->qryDatos);
        a.campo(S("CODIGO")).teclea(S("20"));
        // The description is still empty, so OnValida shows its message, answered by the espera
        // below, and the dialog stays open.
        a.pulsa(S("SpeedButton2"));  // refused by the check
        EXPECT_TRUE(a.abierta());
        a.campo(S("DESCRIPCION")).teclea(S("benefactor"));
        a.pulsa(S("SpeedButton2"));
        EXPECT_FALSE(a.abierta());
    });
    guion.espera(S("Debe indicar la descripción"), mtInformation, mbOK, mrOk);
    w.tecla(Qt::Key_F2);
    // Applied, committed and the list read again.
    EXPECT_EQ(categorias("WHERE CODIGO = 20 AND DESCRIPCION = 'benefactor'"), 1);
    // The five seeded categories plus code 20.
    EXPECT_EQ(w->qryDatos.recordCount(), 6);
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Browse);
}

TEST_P(ListaSql, AltaContinuaHastaTerminar)
{
    Guion guion;
    auto w = prueba::abre<TfrmCategorias>();
    w->TFormAltaModi = ClaseDe<TfrmAltaContinua>();
    w->qryDatos.open();
    guion.alAbrir(S("frmAltaCategoria"), [&](QDialog &d) {
        auto a = prueba::conduce<TfrmAltaContinua>(d);
        a.campo(S("CODIGO")).teclea(S("20"));
        a.campo(S("DESCRIPCION")).teclea(S("uno"));
        a.pulsa(S("SpeedButton2"));
        // Still open, on a fresh new row.
        EXPECT_TRUE(a.abierta());
        // After each accepted row, the dataset is already back in Insert with blank fields.
        EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Insert);
        EXPECT_EQ(a.campo(S("DESCRIPCION")).texto(), QString());
        a.campo(S("CODIGO")).teclea(S("21"));
        a.campo(S("DESCRIPCION")).teclea(S("dos"));
        a.pulsa(S("SpeedButton2"));
        // No espera is queued, so any question on this cancel would fail the test.
        a.pulsa(S("SpeedButton1"));  // the untouched new row needs no question
    });
    // Nuevo, which opens the dialog as F2 did above.
    w.pulsa(S("dxBarLargeButton1"));
    EXPECT_EQ(categorias("WHERE CODIGO IN (20, 21)"), 2);
    // The five seeded categories plus codes 20 and 21 make seven.
    EXPECT_EQ(w->qryDatos.recordCount(), 7);
}

TEST_P(ListaSql, ModificarYTerminarConCambiosPregunta)
{
    Guion guion;
    auto w = prueba::abre<TfrmCategorias>();
    w->TFormAltaModi = ClaseDe<TfrmAltaContinua>();  // Insert does not keep a modify open
    w->qryDatos.open();
    // Code 3 is JUVENIL.
    ASSERT_TRUE(w->qryDatos.locate(S("CODIGO"), 3));
    guion.alAbrir(S("frmAltaCategoria"), [&](QDialog &d) {
        auto a = prueba::conduce<TfrmAltaContinua>(d);
        EXPECT_EQ(a->Titulo->text(), S("Modificación de categorías"));
        // Typing appends to the text shown, so JUVENIL becomes JUVENIL B.
        a.campo(S("DESCRIPCION")).teclea(S(" B"));
        a.tecla(Qt::Key_Escape);  // No: the input stays
        EXPECT_TRUE(a.abierta());
        EXPECT_EQ(a.campo(S("DESCRIPCION")).texto(), S("JUVENIL B"));
        a.pulsa(S("SpeedButton2"));
        EXPECT_FALSE(a.abierta());
    });
    guion.espera(S("¿Está seguro que desea cancelar los cambios?"), mtWarning, mbYesNo, mrNo);
    // A double click on the current grid row opens the dialog in modify mode.
    w.rejilla(S("grTabla")).vista()->doubleClicked(w->grTabla->currentIndex());
    EXPECT_EQ(categorias("WHERE CODIGO = 3 AND DESCRIPCION = 'JUVENIL B'"), 1);

    // Yes drops the change.
    guion.alAbrir(S("frmAltaCategoria"), [&](QDialog &d) {
        auto a = prueba::conduce<TfrmAltaContinua>(d);
        a.campo(S("DESCRIPCION")).teclea(S(" C"));
        a.pulsa(S("SpeedButton1"));
        EXPECT_FALSE(a.abierta());
    });
    guion.espera(S("¿Está seguro que desea cancelar los cambios?"), mtWarning, mbYesNo, mrYes);
    // The modify button. Yes discards " C", so the stored text stays JUVENIL B and nothing is left
    // pending.
    w.pulsa(S("dxBarLargeButton2"));
    EXPECT_EQ(categorias("WHERE CODIGO = 3 AND DESCRIPCION = 'JUVENIL B'"), 1);
    EXPECT_FALSE(w->qryDatos.updatesPending());
}

TEST_P(ListaSql, SinFilasOSinDialogo)
{
    Guion guion;  // any dialog or message would fail the test
    auto w = prueba::abre<TfrmCategorias>("SELECT CODIGO, DESCRIPCION FROM TIPO_CATEGORIA WHERE CODIGO > 100");
    w->TFormAltaModi = ClaseDe<TfrmAltaCategoria>();
    w->qryDatos.open();
    w.pulsa(S("dxBarLargeButton2"));  // nothing to modify
    w.pulsa(S("dxBarLargeButton3"));  // nothing to delete
    w.tecla(Qt::Key_F3);

    // Without a dialog class "Nuevo" only applies, commits and reads the list again.
    w->TFormAltaModi = nullptr;
    // Inserted straight through the module, so the only effect of Nuevo is the list read again.
    // Code 101 is the only row above 100.
    m->ejecuta(S("INSERT INTO TIPO_CATEGORIA (CODIGO, DESCRIPCION) VALUES (101, 'OTRA')"));
    w.pulsa(S("dxBarLargeButton1"));
    EXPECT_EQ(w->qryDatos.recordCount(), 1);
    EXPECT_EQ(categorias("WHERE CODIGO = 101"), 1);
}

TEST_P(ListaSql, BorrarYBorradoRehusado)
{
    Guion guion;
    auto w = prueba::abre<TfrmCategorias>();
    w->qryDatos.open();
    ASSERT_TRUE(w->qryDatos.locate(S("CODIGO"), 2));  // a member has it
    // Queued in order: Yes to the question, then OK to the database's refusal.
    guion.espera(kBorrar, mtConfirmation, mbYesNo, mrYes);
    guion.espera(kRefusado, mtInformation, mbOK, mrOk);
    w.tecla(Qt::Key_F10);
    // The refused delete is undone: five rows, nothing pending, and the row is still stored.
    EXPECT_EQ(w->qryDatos.recordCount(), 5);
    EXPECT_FALSE(w->qryDatos.updatesPending());
    EXPECT_EQ(categorias("WHERE CODIGO = 2"), 1);

    ASSERT_TRUE(w->qryDatos.locate(S("CODIGO"), 3));
    // No leaves all five rows. The Yes after it removes JUVENIL and commits at once, so the
    // separate count already misses it.
    guion.espera(kBorrar, mtConfirmation, mbYesNo, mrNo);
    w.pulsa(S("dxBarLargeButton3"));
    EXPECT_EQ(w->qryDatos.recordCount(), 5);
    guion.espera(kBorrar, mtConfirmation, mbYesNo, mrYes);
    w.pulsa(S("dxBarLargeButton3"));
    EXPECT_EQ(w->qryDatos.recordCount(), 4);
    EXPECT_EQ(categorias("WHERE CODIGO = 3"), 0);  // committed
}

TEST_P(ListaSql, TeclasSoloEnLaLista)
{
    Guion guion;
    auto w = prueba::abre<TfrmCategorias>();
    w->qryDatos.open();
    // An item left off the toolbar still answers its key; a disabled one does not.
    w->dxBarDockControl2->removeAction(w->dxBarLargeButton3);
    // Only one answer is queued. The first F10 asks; the F10 on the disabled action must not.
    guion.espera(kBorrar, mtConfirmation, mbYesNo, mrNo);
    w.tecla(Qt::Key_F10);
    w->dxBarLargeButton3->setEnabled(false);
    w.tecla(Qt::Key_F10);
    // Outside the list panel the F keys do nothing.
    w->dxBarLargeButton3->setEnabled(true);
    // Foco 0 takes the window off its list panel. The first test saw Foco at 1.
    w->Foco = 0;
    w.tecla(Qt::Key_F10);
    // The single queued answer was used, so neither of the later F10 presses asked.
    EXPECT_EQ(guion.pendientes(), 0);
    w.tecla(Qt::Key_Escape);
    // Escape closes the list.
    EXPECT_FALSE(w.abierta());
}

// The twin: its own toolbar, keys wherever the focus is, cache-only delete.
class TfrmCategoriasNuevo : public TwndMANTENIMIENTOSQL_NUEVO {
public:
    TfrmCategoriasNuevo()
    {
        ponCategorias(qryDatos, IBUpdateSQL1, "SELECT CODIGO, DESCRIPCION FROM TIPO_CATEGORIA ORDER BY CODIGO");
        // The twin's delete button is tied to btnBorrarClick here.
        ui::onClick(btnBorrar, [this] { btnBorrarClick(); });
    }
    void FormShow() override
    {
        Campos[0] = {S("DESCRIPCION"), S("Descripción")};
        TwndMANTENIMIENTOSQL_NUEVO::FormShow();
    }
};

TEST_P(ListaSql, GemelaBorraEnLaCacheYAlCerrarConfirmaAntesDeAplicar)
{
    Guion guion;
    auto w = prueba::abre<TfrmCategoriasNuevo>();
    w->qryDatos.open();
    // The twin opens with its search panel already shown.
    EXPECT_TRUE(w->pmbuscar->isVisible());

    // Hiding the panel brings the whole list back, whatever the search mode.
    ModoBusqueda = 1;
    // J occurs only in JUVENIL, and in mode 1 the search waits for the Return below.
    w.control(S("edBuscar")).teclea(S("j"));
    w.control(S("edBuscar")).tecla(Qt::Key_Return);
    EXPECT_EQ(w->qryDatos.recordCount(), 1);
    w.pulsa(S("btnBuscar"));
    EXPECT_FALSE(w->pmbuscar->isVisible());
    EXPECT_EQ(w->qryDatos.recordCount(), 5);
    w.pulsa(S("btnBuscar"));
    EXPECT_TRUE(w->edBuscar->hasFocus());
    // Set back so the rest runs searching as typed. TearDown resets it too.
    ModoBusqueda = 0;

    // The keys act from the search field too.
    ASSERT_TRUE(w->qryDatos.locate(S("CODIGO"), 3));
    guion.espera(kBorrarCache, mtWarning, mbYesNo, mrYes);
    // The key works from the search field. The delete stays in the cache: four rows, with updates
    // pending.
    w.tecla(Qt::Key_F10);
    EXPECT_EQ(w->qryDatos.recordCount(), 4);
    EXPECT_TRUE(w->qryDatos.updatesPending());
    guion.espera(kBorrarCache, mtWarning, mbYesNo, mrNo);
    w.pulsa(S("btnBorrar"));
    EXPECT_EQ(w->qryDatos.recordCount(), 4);

    // On the twin this button closes the window.
    w.pulsa(S("dxBarLargeButton3"));
    // Freed on close; the delete is applied after the commit, so no one else sees it yet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w.ventana());
    // The shared transaction no longer sees code 3, while the separate count still does. After
    // commitRetaining it is gone for both.
    EXPECT_EQ(m->valorSinConfirmar(S("SELECT COUNT(*) FROM TIPO_CATEGORIA WHERE CODIGO = 3")).toInt(), 0);
    EXPECT_EQ(categorias("WHERE CODIGO = 3"), 1);
    dm->transacion.commitRetaining();
    EXPECT_EQ(categorias("WHERE CODIGO = 3"), 0);
}

TEST_P(ListaSql, UnBorradoRehusadoAlCerrarSeDescartaOSeQuedaConLaVentanaAbierta)
{
    Guion guion;
    auto w = prueba::abre<TfrmCategoriasNuevo>();
    w->qryDatos.open();
    ASSERT_TRUE(w->qryDatos.locate(S("CODIGO"), 2));  // a member has it
    guion.espera(kBorrarCache, mtWarning, mbYesNo, mrYes);
    w.pulsa(S("btnBorrar"));
    // On close the cached delete is applied. The database refuses it with an error, then the
    // discard question comes. No keeps the window open and the delete pending.
    guion.espera(kRefusado, mtError, mbOK, mrOk).espera(kDescartarCambios, mtConfirmation, mbYesNo, mrNo);
    w.cierra();
    EXPECT_TRUE(w.abierta());
    EXPECT_TRUE(w->qryDatos.updatesPending());
    // Second close: Yes discards the delete, so the category row is untouched.
    guion.espera(kRefusado, mrOk).espera(kDescartarCambios, mrYes);
    w.cierra();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w.ventana());
    EXPECT_EQ(categorias("WHERE CODIGO = 2"), 1);
}

TEST_P(ListaSql, CierreDeLaListaConfirmaAntesDeAplicar)
{
    Guion guion;
    auto w = prueba::abre<TfrmCategorias>();
    w->qryDatos.open();
    ASSERT_TRUE(w->qryDatos.locate(S("CODIGO"), 3));
    guion.espera(kBorrarCache, mtWarning, mbYesNo, mrYes);
    // Called directly with the grid as sender: the list window deletes in the cache too, asking
    // with the warning text.
    w->btnBClick(w->grTabla);
    w.cierra();
    EXPECT_FALSE(w.abierta());
    // Closing applied the delete without committing: gone for the shared transaction, still
    // present for the separate count.
    EXPECT_EQ(m->valorSinConfirmar(S("SELECT COUNT(*) FROM TIPO_CATEGORIA WHERE CODIGO = 3")).toInt(), 0);
    EXPECT_EQ(categorias("WHERE CODIGO = 3"), 1);
}

}  // namespace
