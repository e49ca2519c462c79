// The master/detail list: associations over their members, on a real database.
#include <QCoreApplication>
#include <QLineEdit>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "ListaDatosPrueba.h"
#include "core/Ajustes.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "core/wndAltaModiSQL.h"
#include "core/wndMantenimiento2SQL.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "support/Guion.h"
#include "support/Ventana.h"

namespace {

using prueba::Guion;

// Turns a UTF-8 literal into a QString, so accented texts such as "Código" or "¿Está" compare
// correctly.
QString S(const char *t)
{
    return QString::fromUtf8(t);
}

// Takes the base window as a template parameter, so the same master/detail SQL drives
// TwndMantenimiento2SQL and its twin TwndMantenimiento2SQLN. The detail query over CLIENTES is
// bound to the master's current CODIGO through :CODIGO.
template <class Base>
class TfrmComunidadesSocios : public Base {
public:
    TfrmComunidadesSocios()
    {
        this->qryDatos.setSql(S("SELECT CODIGO, NOMBRE FROM COMUNIDAD ORDER BY CODIGO"));
        this->IBUpdateSQL1.setDeleteSql(S("DELETE FROM COMUNIDAD WHERE CODIGO = :OLD_CODIGO"));
        this->qryDatos2.setSql(S("SELECT CODIGO, CODCOMUNIDAD, CODIGOSOCIO, APEYNOM FROM CLIENTES "
                                 "WHERE CODCOMUNIDAD = :CODIGO ORDER BY APEYNOM"));
        this->IBUpdateSQL2.setModifySql(S("UPDATE CLIENTES SET APEYNOM = :APEYNOM WHERE CODIGO = :OLD_CODIGO"));
        this->IBUpdateSQL2.setDeleteSql(S("DELETE FROM CLIENTES WHERE CODIGO = :OLD_CODIGO"));
    }
    // Campos2 gives the detail chooser APEYNOM first and CODIGO labelled "Código" second. That
    // label is what the search test later picks in cbCampos2.
    void FormShow() override
    {
        this->Campos[0] = {S("NOMBRE"), S("Nombre")};
        this->Campos2[0] = {S("APEYNOM"), S("Apellidos y nombre")};
        this->Campos2[1] = {S("CODIGO"), S("Código")};
        Base::FormShow();
    }
};
using TfrmDetalle = TfrmComunidadesSocios<TwndMantenimiento2SQL>;

// The detail's add/change dialog. Its object name frmAltaSocio is what the Guion matches in
// alAbrir, and its only field is a DbEdit on APEYNOM bound to dsTabla.
class TfrmAltaSocio : public TwndAltaModiSQL {
public:
    explicit TfrmAltaSocio(QWidget *owner) : TwndAltaModiSQL(owner)
    {
        setObjectName(S("frmAltaSocio"));
        new ui::DbEdit(&dsTabla, S("APEYNOM"), panDatos);
    }
};

class MantenimientoDetalle : public prueba::ListaPorLotes {
protected:
    // The where text is pasted into the query as it stands, so callers write an apostrophe
    // doubled, as in 'O''NEIL GIL, ANA'.
    int socios(const char *where)
    {
        return cuentaAparte(S("SELECT COUNT(*) FROM CLIENTES WHERE %1").arg(S(where)));
    }
};

// Runs every test once for each value in prueba::kLotes, naming each run with prueba::nombreLote.
INSTANTIATE_TEST_SUITE_P(Lotes, MantenimientoDetalle, prueba::kLotes, prueba::nombreLote);

TEST_P(MantenimientoDetalle, ElDetalleSigueAlMaestroYSuBusqueda)
{
    ModoBusqueda = 1;  // the master waits for Enter, the detail never does
    Guion guion;
    auto w = prueba::abre<TfrmDetalle>();
    w->qryDatos.open();
    // CadenaSql2 holds the detail query without its ORDER BY, which sits apart in CadenaOrden2.
    // The trailing space after :CODIGO is part of the expected text.
    EXPECT_EQ(w->CadenaSql2, S("SELECT CODIGO, CODCOMUNIDAD, CODIGOSOCIO, APEYNOM FROM CLIENTES "
                               "WHERE CODCOMUNIDAD = :CODIGO "));
    EXPECT_EQ(w->CadenaOrden2, S("ORDER BY APEYNOM"));
    // The first association's members come ordered by APEYNOM, not by code, which gives 103, 102,
    // 101.
    EXPECT_EQ(columna(w->qryDatos2, "CODIGO"), (QStringList{S("103"), S("102"), S("101")}));
    // dxBarLargeButton5 moves the master to the next association, whose members are 201 and 202.
    w.pulsa(S("dxBarLargeButton5"));
    EXPECT_EQ(columna(w->qryDatos2, "CODIGO"), (QStringList{S("201"), S("202")}));

    // With APEYNOM as the detail field, typing "gar" narrows the detail to member 201 at once.
    w.control(S("edBuscar2")).teclea(S("gar"));
    EXPECT_EQ(columna(w->qryDatos2, "CODIGO"), QStringList{S("201")});
    w.pulsa(S("dxBarLargeButton4"));  // back to association 1: the condition stays
    EXPECT_EQ(columna(w->qryDatos2, "CODIGO"), QStringList{S("102")});

    w.pulsa(S("dxBarLargeButton6"));
    w.control(S("edBuscar")).teclea(S("club"));
    // Because the master waits for Enter, the typed "club" has not filtered yet, and the master
    // still holds 5 rows.
    EXPECT_EQ(w->qryDatos.recordCount(), 5);

    // The detail chooser limits the detail field only.
    w.control(S("cbCampos2")).elige(S("Código"));
    // Choosing "Código" limits the detail edit to 12 characters but leaves the master edit with
    // another length. The detail goes back to its 3 members, so the "gar" condition no longer
    // applies.
    EXPECT_EQ(w->edBuscar2->maxLength(), 12);
    EXPECT_NE(w->edBuscar->maxLength(), 12);
    EXPECT_EQ(w->qryDatos2.recordCount(), 3);
    w.control(S("edBuscar2")).teclea(S("10z3"));
    // Of the typed "10z3" the edit keeps only "13", and no member of the association matches it.
    EXPECT_EQ(w.control(S("edBuscar2")).texto(), S("13"));
    EXPECT_TRUE(w->qryDatos2.isEmpty());
}

TEST_P(MantenimientoDetalle, TeclasYCambiosDelDetalle)
{
    Guion guion;
    auto w = prueba::abre<TfrmDetalle>();
    // Sets the dialog class the detail opens for add and change, so F3 below brings up
    // frmAltaSocio.
    w->TFormAltaModi2 = ClaseDe<TfrmAltaSocio>();
    w->qryDatos.open();
    ASSERT_TRUE(w->qryDatos2.locate(S("CODIGO"), 103));
    // Focusing the detail grid sets Foco to 2, and the function keys that follow act on the
    // detail.
    w.rejilla(S("grTabla2")).vista()->setFocus();
    EXPECT_EQ(w->Foco, 2);

    // F10 deletes the detail row, in the cache only; the master is not touched.
    guion.espera(S("¿Está seguro de eliminar el registro actual?"), mtWarning, mbYesNo, mrYes);
    w.tecla(Qt::Key_F10);
    EXPECT_EQ(columna(w->qryDatos2, "CODIGO"), (QStringList{S("102"), S("101")}));
    EXPECT_EQ(w->qryDatos.recordCount(), 5);
    EXPECT_EQ(socios("CODIGO = 103"), 1);

    // F3 modifies the detail row through its dialog; nothing is applied yet.
    ASSERT_TRUE(w->qryDatos2.locate(S("CODIGO"), 101));
    // Runs when frmAltaSocio opens modally. It checks the dialog came up in change mode, replaces
    // the name and presses SpeedButton2 to accept.
    guion.alAbrir(S("frmAltaSocio"), [](QDialog &d) {
        auto a = prueba::conduce<TfrmAltaSocio>(d);
        EXPECT_EQ(a->Tipo, fmModificacion);
        a.campo(S("APEYNOM")).reemplaza(S("O'NEIL GIL, ANA"));
        a.pulsa(S("SpeedButton2"));
    });
    w.tecla(Qt::Key_F3);
    prueba::muestraActiva(w.ventana());  // the desktop gives the window back its focus
    EXPECT_EQ(w->Foco, 2);
    EXPECT_TRUE(w->qryDatos2.updatesPending());
    // updatesPending is true, yet the database still reads the old name "O'NEIL, ANA".
    EXPECT_EQ(m->valorSinConfirmar(S("SELECT APEYNOM FROM CLIENTES WHERE CODIGO = 101")).toString(), S("O'NEIL, ANA"));

    // Esc in the detail keeps the window open; a hidden button does not answer its key.
    w.tecla(Qt::Key_Escape);
    EXPECT_TRUE(w.abierta());
    w->btnAlta2->hide();
    // No alAbrir handler is scripted for this key, so a dialog opened from the hidden btnAlta2
    // would fail the test as an unexpected modal window.
    w.tecla(Qt::Key_F2);

    // In the master the list keys apply again.
    w.rejilla(S("grTabla")).vista()->setFocus();
    EXPECT_EQ(w->Foco, 1);
    // Answering No leaves the master row in place.
    guion.espera(S("¿Está seguro de eliminar el registro actual? "), mtConfirmation, mbYesNo, mrNo);
    w.tecla(Qt::Key_F10);

    // Closing commits first and applies the detail changes after.
    w.tecla(Qt::Key_Escape);
    EXPECT_FALSE(w.abierta());
    // valorSinConfirmar now sees row 103 gone and the new name. The separate count through socios
    // sees neither change, which matches the changes being applied after the commit.
    EXPECT_EQ(m->valorSinConfirmar(S("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 103")).toInt(), 0);
    EXPECT_EQ(m->valorSinConfirmar(S("SELECT APEYNOM FROM CLIENTES WHERE CODIGO = 101")).toString(),
              S("O'NEIL GIL, ANA"));
    EXPECT_EQ(socios("CODIGO = 103"), 1);
    EXPECT_EQ(socios("APEYNOM = 'O''NEIL GIL, ANA'"), 0);
}

TEST_P(MantenimientoDetalle, GemelaConElDetalleAbajo)
{
    Guion guion;
    auto w = prueba::abre<TfrmComunidadesSocios<TwndMantenimiento2SQLN>>();
    w->qryDatos.open();
    // In the twin window Panel2 is 285 pixels high, and the detail still loads the first
    // association's 3 members.
    EXPECT_EQ(w->Panel2->height(), 285);
    EXPECT_EQ(w->qryDatos2.recordCount(), 3);
}

}  // namespace
