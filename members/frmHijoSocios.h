#pragma once
// The base of the windows over the members of one association (current or former): the
// association with its member types, and a "Borrar" that posts and deletes on the query
// in one step that must leave the database as it was when any part fails (a leave, a
// restore).
#include <functional>

#include "core/frmHijoM.h"

class TfrmHijoSocios : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmHijoSocios(QWidget *owner = nullptr);

    int CodComunidad = 0;
    db::Query tbComunidad;  // the association
    db::Query qryTipos;     // its member types
    ui::DataSource dsTipos{&qryTipos};

protected:
    // Opens the association's row and its member types; the caption becomes "Socios " and
    // its name.
    void AbreAsociacion(int codComunidad);

    // Runs `pasos` inside a savepoint on the association data; the posts and deletes
    // meanwhile apply without committing. When they all succeed the savepoint is released
    // and the transaction commit-retained. On a failure the savepoint undoes them,
    // `aviso` is shown, the query drops its changes, re-reads and goes back to the row it
    // was on. True when done.
    bool PasoSeguro(const char *aviso, const std::function<void()> &pasos);

    void qryDatosAfterPost(db::Query &q) override;
    void qryDatosBeforeDelete(db::Query &q) override;

private:
    bool enPaso_ = false;
};
