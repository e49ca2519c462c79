#pragma once
// TfrmHijo3: the record window over a grid of one table. The toolbar, keys and most
// handlers are TfrmHijoM's (frmHijoM.h), with these differences: "Buscar" and
// "Imprimir" are never visible; answering No to the save question drops the edit; a
// delete is applied without a commit of its own; closing applies qryDatos only and
// does not free the window (its opener does, e.g. with a std::unique_ptr).
//
// A derived window gives IBUpdateSQL1 its statements and cxGrid1DBTableView1 its columns:
//     IBUpdateSQL1.setInsertSql(kInsert); ...
//     cxGrid1DBTableView1->addColumn("DESCRIPCION", "Descripción");
#include <QTabWidget>

#include "core/frmHijoM.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DatasetModel.h"

class TfrmHijo3 : public TfrmHijoBase {
    Q_OBJECT
public:
    explicit TfrmHijo3(QWidget *owner = nullptr);

    db::UpdateSql IBUpdateSQL1;  // the update object of qryDatos
    db::StoredProc spCodigo;      // on datos/transacion: a derived window names the procedure of its new codes
    QTabWidget *PageControl1;
    QWidget *TabSheet1;                       // "Datos"
    ui::DatasetModel *cxGrid1DBTableView1;    // editable, over dsDatos
    ui::DbGrid *cxGrid1;

protected:
    void bPostClick() override;
    void bDeleteClick() override;
    bool FormClose() override;
    // Number formats (without the date format): run by the constructor.
    void FormCreate();
};
