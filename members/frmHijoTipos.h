#pragma once
// What the member types and the member categories share: a code and a description, on a
// data tab and a list tab. The tabs change only while nothing is being edited; a new row
// or an edit locks the list tab until it is saved or cancelled.
#include "core/frmHijoM.h"
#include "members/PaginasBloqueadas.h"
#include "platform/db/UpdateSql.h"

class QTabWidget;
namespace ui {
class DbEdit;
class DbGrid;
}  // namespace ui

class TfrmHijoTipos : public TfrmHijoM {
    Q_OBJECT
public:
    QTabWidget *PageControl1;  // the data tab, the list tab
    QWidget *tsDatos;
    QWidget *tsListado;
    ui::DbEdit *edCodigo;       // read-only
    ui::DbEdit *edDescripcion;  // upper case
    ui::DbGrid *cxGrid1;        // "Codigo", "Descripcion"
    db::UpdateSql IBUpdateSQL1;

protected:
    // tituloListado: the list tab's caption; tipoAviso: the kind of the message of an
    // empty description, aviso its text; tituloDatos: the data tab's caption.
    TfrmHijoTipos(const QString &tituloListado, int tipoAviso, QWidget *owner,
                  const QString &tituloDatos = QStringLiteral("Datos"),
                  const QString &aviso = QStringLiteral("Debe indicar la descripción"));

    void bInsertClick() override;  // data tab, list tab locked, the new row, its description
    void bPostClick() override;    // "Debe indicar la descripción", or the base save
    void bCancelClick() override;

private:
    int tipoAviso_;
    QString aviso_;
    PaginasBloqueadas *paginas_;
    void MuestraPagina(int i) { paginas_->muestra(i); }
};
