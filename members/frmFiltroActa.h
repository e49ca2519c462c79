#pragma once
// The member dialog of the assembly documents: the members of one association with a
// mark each, every one unmarked when it opens; each mark is written to CLIENTES.MARCA at
// once. "&Aceptar" needs one marked; "Cerrar" closes without a check.
//
//     QStringList codigos;
//     SeleccionaSociosActa(codComunidad, codigos);   // the marked members, in name order
#include <QStringList>

#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Window.h"

class QAction;
class QPushButton;
namespace ui {
class DbGrid;
}

class TfrmFiltroActa : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmFiltroActa(int codComunidad, QWidget *owner = nullptr);

    db::Query qryDatos;
    db::UpdateSql updMarca;
    ui::DataSource dsDatos{&qryDatos};
    ui::DbGrid *cxGrid1;
    QPushButton *bMarcarTodos, *bDesmarcarTodos, *bSinMail, *bAceptar;
    QAction *bBuscar, *banterior, *bsiguiente, *bsalir;

    // Marks or unmarks the current member, written at once.
    void CambiaMarca();
    // The marked members' codes, in name order.
    QStringList Marcados();

protected:
    bool keyPreview(QKeyEvent *e) override;

private:
    void Marca(const char *sql);
    void bAceptarClick();
    void bBuscarClick();
    int codComunidad_;
};

void SeleccionaSociosActa(int codComunidad, QStringList &lista);
