/*
 * Edits the visit types in TfrmHijo3's grid, listed by description, with fixed statements; a new
 * row's CODIGO comes from the CODIGO output of the procedure CODTIPOVISITA. Inserting puts the
 * cursor on the new row's description cell, and a post that leaves nothing pending reopens the
 * list so the row moves to its place in the order. MostrarTiposVisitas keeps a single window,
 * found by its object name.
 */
#include "members/frmTiposVisitas.h"

#include <QHeaderView>
#include <QMdiSubWindow>

#include "core/mainform.h"

namespace {
const char *const kSelect = "SELECT * FROM TIPOS_VISITAS ORDER BY DESCRIPCION";
const char *const kInsert = "INSERT INTO TIPOS_VISITAS (CODIGO, DESCRIPCION) VALUES (:CODIGO, :DESCRIPCION)";
const char *const kModify = "UPDATE TIPOS_VISITAS SET CODIGO = :CODIGO, DESCRIPCION = :DESCRIPCION WHERE CODIGO = :OLD_CODIGO";
const char *const kDelete = "DELETE FROM TIPOS_VISITAS WHERE CODIGO = :OLD_CODIGO";
const char *const kRefresh = "SELECT * FROM TIPOS_VISITAS WHERE CODIGO = :CODIGO";
}  // namespace

TfrmTiposVisitas::TfrmTiposVisitas(QWidget *owner) : TfrmHijo3(owner)
{
    setObjectName(QStringLiteral("frmTiposVisitas"));
    setWindowTitle(QStringLiteral("Tabla tipos de gestiones en la agenda"));
    qryDatos.setSql(QLatin1String(kSelect));
    IBUpdateSQL1.setInsertSql(QLatin1String(kInsert));
    IBUpdateSQL1.setModifySql(QLatin1String(kModify));
    IBUpdateSQL1.setDeleteSql(QLatin1String(kDelete));
    IBUpdateSQL1.setRefreshSql(QLatin1String(kRefresh));
    spCodigo.setStoredProcName(QStringLiteral("CODTIPOVISITA"));
    qryDatos.onNewRecord.add([this](db::Query &q) { qryDatosNewRecord(q); });
    cxGrid1DBTableView1->addColumn(QStringLiteral("DESCRIPCION"), QStringLiteral("Tipo de gestión en la agenda"));
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    resize(560, 480);
}

void TfrmTiposVisitas::qryDatosNewRecord(db::Query &q)
{
    spCodigo.execProc();
    q.fieldByName(QStringLiteral("CODIGO")).setValue(spCodigo.paramByName(QStringLiteral("CODIGO")).asInteger());
}

// Focus goes to the grid before the base insert and the current cell is set after it, on the new
// row's DESCRIPCION column, so typing starts in the description.
void TfrmTiposVisitas::bInsertClick()
{
    cxGrid1->setFocus();
    TfrmHijo3::bInsertClick();
    cxGrid1->setCurrentIndex(
        cxGrid1DBTableView1->index(qryDatos.recNo(), cxGrid1DBTableView1->columnOf(QStringLiteral("DESCRIPCION"))));
}

// Reopened only when the post left the dataset browsing with nothing pending; after a failed or
// still pending post the edited rows stay as they are.
void TfrmTiposVisitas::bPostClick()
{
    TfrmHijo3::bPostClick();
    if (qryDatos.state() == db::DatasetState::Browse && !qryDatos.updatesPending()) {
        qryDatos.close();
        qryDatos.open();
    }
}

// A window found open may sit in an MDI sub-window, which is shown as well; a new one frees itself
// on close and has its rows loaded before it is added as a child.
void MostrarTiposVisitas()
{
    if (QWidget *w = DameFormularioAbierto(QStringLiteral("frmTiposVisitas"))) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            sub->show();
        w->show();
        w->raise();
        w->activateWindow();
        return;
    }
    auto *w = new TfrmTiposVisitas;
    w->setFreeOnClose(true);
    w->qryDatos.open();
    AgregaHijo(w);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        sub->show();
    w->show();
}
