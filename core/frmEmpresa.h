#pragma once
// The firm's settings: its one EMPRESA row (name, address, contact data and the logo the
// reports print). AjustaLogo brings a picture to the logo size.
#include <QString>

#include "core/frmHijoM.h"

class QPushButton;
namespace ui {
class DbEdit;
class DbImage;
}  // namespace ui

class TfrmEmpresa : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmEmpresa(QWidget *owner = nullptr);

    db::UpdateSql updEmpresa;
    ui::DbEdit *edNombre;
    ui::DbEdit *edDireccion;
    ui::DbEdit *edProvincia;
    ui::DbEdit *edMunicipio;
    ui::DbEdit *edCodPostal;
    ui::DbEdit *edCif;
    ui::DbEdit *edTelefono;
    ui::DbEdit *edFax;
    ui::DbEdit *edMail;
    ui::DbImage *imgLogo;
    QPushButton *btnMunicipio;        // the municipality picker
    QPushButton *bSeleccionaImagen;
    QPushButton *bEliminaImagen;

protected:
    void bPostClick() override;    // the firm's checks and its own question, then the save
    void bCancelClick() override;  // the base's, then the row is read again

private:
    void btnMunicipioClick();
    void bSeleccionaImagenClick();
    void bEliminaImagenClick();
    // Puts the row in editing and stores the file's bytes as its logo.
    void CargaLogo(const QString &fichero);
};

// Opens the firm's settings modally and frees the window afterwards.
void MostrarEmpresa();

// Scales the picture (JPEG, PNG or BMP) to 220 pixels wide, keeping its proportions (the
// height rounded down), keeps it as RutaDatos/logo.bmp and returns RutaDatos/logo.jpg, the
// same picture as JPEG. Throws std::runtime_error when the picture cannot be read or the
// files cannot be written.
QString AjustaLogo(const QString &fichero);
