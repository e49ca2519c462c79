#pragma once
// The program's users: names and passwords (stored as salted hashes).
#include "core/frmHijoM.h"
#include "platform/db/UpdateSql.h"

class QLineEdit;
namespace ui {
class DbEdit;
class DbGrid;
class DatasetModel;
}  // namespace ui

class TfrmUsuarios : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmUsuarios(QWidget *owner = nullptr);

    ui::DbGrid *cxGrid1;
    ui::DbEdit *edUsuario;
    QLineEdit *edPassword;
    QLineEdit *edConfirma;
    db::UpdateSql IBUpdateSQL1;

protected:
    void bInsertClick() override;
    void bPostClick() override;

private:
    ui::DatasetModel *modelo_;
    // The checks before saving, in order; false after showing the first that fails.
    bool Valida();
};

// Opens the users window modally on every user.
void MostrarUsuarios();
