#pragma once
// The add/change dialog of a branch, over the branches query of TfrmBancos. A new branch
// takes the current bank's code.
#include <QPushButton>
#include <QString>
#include <functional>

#include "platform/ui/DataControls.h"
#include "platform/ui/Window.h"

class TfrmBancos;

// The first failed check of a branch (empty message: all correct) and the field the focus
// goes to. `existe` (bank, branch) is asked only when adding.
struct FalloSucursal {
    QString mensaje;
    QString campo;
};
FalloSucursal CompruebaSucursal(const QString &banco, const QString &codigo, const QString &nombre, bool alta,
                                const std::function<bool(const QString &, const QString &)> &existe);

class TfrmSucursal : public ui::Window {
    Q_OBJECT
public:
    TfrmSucursal(TfrmBancos &bancos, bool alta, QWidget *owner = nullptr);

    ui::DbEdit *edCodigo;
    ui::DbEdit *edNombre;
    ui::DbEdit *edPostal;
    QPushButton *bAceptar;
    QPushButton *bCerrar;

    bool Validar();

private:
    void Aceptar();
    void Cerrar();
    TfrmBancos &bancos_;
    bool alta_;
    QString banco_;  // the bank of a new branch
};
