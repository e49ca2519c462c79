#pragma once
// The pickers of the suppliers' files: a service type, a supplier and a contact.
//
//     QString campo = "CODIGO";
//     bool acepta = false;
//     TfrmBuscaProveedor::DameCampo(campo, acepta);   // campo: the chosen supplier's CODIGO
#include "core/frmBuscar.h"

// "Selecciona el servicio": the service types by description.
class TfrmSelecServicio : public TTfrmBuscar {
    Q_OBJECT
public:
    explicit TfrmSelecServicio(QWidget *owner = nullptr);
    void FormShow() override;
    // Accepted: lAcepta true and Campo the chosen row's value of the field Campo named.
    static void DameCampo(QString &Campo, bool &lAcepta);
};

// "Selección de Proveedores": every supplier.
class TfrmBuscaProveedor : public TTfrmBuscar {
    Q_OBJECT
public:
    explicit TfrmBuscaProveedor(QWidget *owner = nullptr);
    void FormShow() override;
    static void DameCampo(QString &Campo, bool &lAcepta);
};

// "Busqueda de contactos": the contacts by name.
class TfrmBuscacontactos : public TTfrmBuscar {
    Q_OBJECT
public:
    explicit TfrmBuscacontactos(QWidget *owner = nullptr);
    void FormShow() override;
};

void SeleccionaContacto(QString &Campo, bool &lAcepta);
