/*
 * Test windows over the PRUEBA_FICHAS table, one on each base. TfrmFichas binds a form of data
 * controls to qryDatos through dsDatos, gives it updFichas as its insert, modify and delete SQL,
 * and has CODIGO filled from a generator when a row is posted. Its handlers wrap the base's: a
 * name check runs before the base save, and defaults are set after the base insert.
 * TfrmTablaFichas sets up grid columns and, after the base insert, reads a new code from
 * MAX(CODIGO)+1. MantenimientoFichas opens the query, runs the window modally and deletes it once
 * it returns.
 */
#include "HijoVentanas.h"

#include <QFormLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "platform/ui/Interaction.h"
#include "support/FichasPrueba.h"

namespace {
// The code after the highest one in the table; COALESCE makes an empty table give 1.
const char *const kMaxCodigo = "SELECT COALESCE(MAX(CODIGO), 0) + 1 FROM PRUEBA_FICHAS";
}

TfrmFichas::TfrmFichas(QWidget *owner) : TfrmHijoM(owner)
{
    setObjectName("frmFichas");
    setWindowTitle("Fichas");
    updFichas.setInsertSql(prueba::kFichasInsert);
    updFichas.setModifySql(prueba::kFichasModify);
    updFichas.setDeleteSql(prueba::kFichasDelete);
    qryDatos.setUpdateObject(&updFichas);
    qryDatos.setSql(prueba::kFichasSelect);
    // The code is taken from the generator when the row is posted, not when the insert starts, so
    // a new row has no code while it is being edited.
    qryDatos.setGeneratorField("CODIGO", "GEN_PRUEBA_FICHAS", db::GeneratorApply::OnPost);

    // The layout is given Panel3, so every bound control below is placed inside that panel.
    auto *f = new QFormLayout(Panel3);
    f->addRow("Código", edCodigo = new ui::DbNumberEdit(&dsDatos, "CODIGO"));
    f->addRow("Nombre", edNombre = new ui::DbEdit(&dsDatos, "NOMBRE"));
    f->addRow("Importe", edImporte = new ui::DbNumberEdit(&dsDatos, "IMPORTE"));
    f->addRow("Fecha", edFecha = new ui::DbDateEdit(&dsDatos, "FECHA"));
    f->addRow("", chkActivo = new ui::DbCheckBox(&dsDatos, "ACTIVO", "Activo"));
    edCodigo->setObjectName("edCodigo");
    // Read-only in the form, so the user cannot type a code; the tests set CODIGO on the field
    // directly instead.
    edCodigo->setReadOnly(true);
    edNombre->setObjectName("edNombre");
    edImporte->setObjectName("edImporte");
    edFecha->setObjectName("edFecha");
    chkActivo->setObjectName("chkActivo");
}

void TfrmFichas::bPostClick()
{
    // The name is trimmed first, so a name of only spaces counts as empty. The early return skips
    // the base save, so no save question appears and the dataset stays in Insert or Edit.
    if (qryDatos.fieldByName("NOMBRE").asString().trimmed().isEmpty()) {
        MuestraMensaje("Debe indicar el nombre", mtInformation, mbOK);
        edNombre->setFocus();
        return;
    }
    TfrmHijoM::bPostClick();
}

void TfrmFichas::bInsertClick()
{
    // Counted before the base runs, so tests can tell whether a key or button reached this
    // override and not only the base.
    ++inserciones;
    TfrmHijoM::bInsertClick();
    // Set after the base's insert, because that is what starts the new row the default goes into.
    qryDatos.fieldByName("ACTIVO").setValue("S");
    edNombre->setFocus();
}

TfrmTablaFichas::TfrmTablaFichas(QWidget *owner) : TfrmHijo3(owner)
{
    setObjectName("frmTablaFichas");
    IBUpdateSQL1.setInsertSql(prueba::kFichasInsert);
    IBUpdateSQL1.setModifySql(prueba::kFichasModify);
    IBUpdateSQL1.setDeleteSql(prueba::kFichasDelete);
    qryDatos.setSql(prueba::kFichasSelect);
    cxGrid1DBTableView1->addColumn("CODIGO", "Código");
    cxGrid1DBTableView1->addColumn("NOMBRE", "Nombre");
    cxGrid1DBTableView1->addColumn("IMPORTE", "Importe", ui::DatasetModel::Money);
    // Column 0 is CODIGO, the first one added.
    cxGrid1DBTableView1->setColumnReadOnly(0, true);
}

void TfrmTablaFichas::bInsertClick()
{
    TfrmHijo3::bInsertClick();
    // The new code is read with a separate query on dm's database and transaction once the base
    // has started the row.
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(kMaxCodigo);
    q.open();
    qryDatos.fieldByName("CODIGO").setValue(q.field(0).asInteger());
}

TfrmDialogoPrueba::TfrmDialogoPrueba(QWidget *owner) : TfrmHijo2A(owner)
{
    setObjectName("frmDialogoPrueba");
    auto *l = new QVBoxLayout(Panel1);
    l->addWidget(new QLabel("¿Generar?"));
}

void MantenimientoFichas()
{
    // A QPointer turns null if the window is destroyed during the modal run, and deleting null
    // does nothing.
    QPointer<TfrmFichas> w = new TfrmFichas;
    w->qryDatos.open();
    ui::runModal(*w);
    delete w;
}
