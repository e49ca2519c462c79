/*
 * Lists and edits the SECCIONES table in the inherited grid, and also serves as a modal section
 * picker. The update statements find the row by OLD_CODIGO, so changing a code updates the right
 * row. A new row's CODIGO comes from the CODSECCIONES procedure. In picker mode, VigilaEleccion
 * starts watching: moving the query or pressing in the grid marks a choice, Esc clears it, and
 * MostrarSecciones reads the current row only when a choice was marked.
 */
#include "members/frmSecciones.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <memory>

#include "platform/ui/Interaction.h"

namespace {
const char *const kSelect = "select * from SECCIONES order by codigo";
const char *const kInsert = "INSERT INTO SECCIONES (CODIGO, CUENTA, DESCRIPCION) VALUES (:CODIGO, :CUENTA, :DESCRIPCION)";
const char *const kModify =
    "UPDATE SECCIONES SET CODIGO = :CODIGO, CUENTA = :CUENTA, DESCRIPCION = :DESCRIPCION WHERE CODIGO = :OLD_CODIGO";
const char *const kDelete = "DELETE FROM SECCIONES WHERE CODIGO = :OLD_CODIGO";
const char *const kRefresh = "SELECT * FROM SECCIONES WHERE CODIGO = :CODIGO";
}  // namespace

TfrmSecciones::TfrmSecciones(QWidget *owner) : TfrmHijo3(owner)
{
    setObjectName(QStringLiteral("frmSecciones"));
    setWindowTitle(QStringLiteral("Secciones"));
    qryDatos.setSql(QLatin1String(kSelect));
    IBUpdateSQL1.setInsertSql(QLatin1String(kInsert));
    IBUpdateSQL1.setModifySql(QLatin1String(kModify));
    IBUpdateSQL1.setDeleteSql(QLatin1String(kDelete));
    IBUpdateSQL1.setRefreshSql(QLatin1String(kRefresh));
    spCodigo.setStoredProcName(QStringLiteral("CODSECCIONES"));
    qryDatos.onNewRecord.add([this](db::Query &q) { qryDatosNewRecord(q); });

    cxGrid1DBTableView1->addColumn(QStringLiteral("CUENTA"), QStringLiteral("Cuenta"));
    cxGrid1DBTableView1->addColumn(QStringLiteral("DESCRIPCION"), QStringLiteral("Descripcion"));
    cxGrid1->setColumnWidth(0, 110);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    // Both hooks do nothing until VigilaEleccion runs, so opening and browsing the plain editor
    // never count as a choice.
    qryDatos.afterScroll.add([this](db::Query &) {
        if (vigilando_)
            elegida_ = true;
    });
    connect(cxGrid1, &QAbstractItemView::pressed, this, [this] {
        if (vigilando_)
            elegida_ = true;
    });
}

void TfrmSecciones::VigilaEleccion()
{
    vigilando_ = true;
    elegida_ = false;
}

void TfrmSecciones::FormKeyDown(QKeyEvent *e)
{
    // Esc is "no thanks": a row clicked on the way is no choice.
    if (vigilando_ && e->key() == Qt::Key_Escape && !(e->modifiers() & ~Qt::KeypadModifier))
        elegida_ = false;
    // Only a bare Esc, or one from the keypad, clears the choice; the base class still handles the
    // key as usual.
    TfrmHijo3::FormKeyDown(e);
}

void TfrmSecciones::qryDatosNewRecord(db::Query &q)
{
    spCodigo.execProc();
    q.fieldByName(QStringLiteral("CODIGO")).setValue(spCodigo.paramByName(QStringLiteral("CODIGO")).asInteger());
}

void TfrmSecciones::bInsertClick()
{
    cxGrid1->setFocus();
    TfrmHijo3::bInsertClick();
    // The grid gets the focus before the insert; afterwards the current cell moves to the CUENTA
    // column of the new record's row.
    cxGrid1->setCurrentIndex(cxGrid1DBTableView1->index(qryDatos.recNo(), cxGrid1DBTableView1->columnOf(QStringLiteral("CUENTA"))));
}

int MostrarSecciones()
{
    auto w = std::make_unique<TfrmSecciones>();
    w->qryDatos.open();
    // VigilaEleccion is called after open, so the scroll to the first row on opening does not
    // count as a choice.
    w->VigilaEleccion();
    ui::runModal(*w);
    // Closing without a choice chooses nothing, not the first row.
    const int codigo = w->Elegida() && w->qryDatos.isOpen() && !w->qryDatos.isEmpty()
                           ? w->qryDatos.fieldByName(QStringLiteral("CODIGO")).asInteger()
                           : 0;
    w->qryDatos.close();
    return codigo;
}
