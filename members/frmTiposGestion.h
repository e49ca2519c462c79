#pragma once
// The firm's tables of a code and a description: the suppliers' service types, the task
// types and the notification types of the task actions. Each new row takes its code from
// the table's key procedure.
#include "members/frmHijoTipos.h"
#include "platform/db/StoredProc.h"

struct DatosTablaTipos {
    const char *tabla;           // the table (CODIGO, DESCRIPCION)
    const char *procedimiento;   // its key procedure: no input, the key first out
    const char *nombre;          // the window's object name
    const char *titulo;          // its caption
    const char *tituloDatos;     // the data tab
    const char *tituloListado;   // the list tab
    const char *aviso;           // an empty description
    int tipoAviso;
};

class TfrmTablaTipos : public TfrmHijoTipos {
    Q_OBJECT
public:
    db::StoredProc spCodigo;

protected:
    TfrmTablaTipos(const DatosTablaTipos &d, QWidget *owner);

private:
    void qryDatosNewRecord(db::Query &q);
};

// "Tipo de Servicio de los proveedores" (PROVEEDORES_SERVICIOS).
class TfrmProveedor_ser : public TfrmTablaTipos {
    Q_OBJECT
public:
    explicit TfrmProveedor_ser(QWidget *owner = nullptr);
};

// "Tipos de gestiones" (GESTIONES_TIPO).
class TfrmTipoGestion : public TfrmTablaTipos {
    Q_OBJECT
public:
    explicit TfrmTipoGestion(QWidget *owner = nullptr);
};

// "Tipos de notificación para las gestiones" (GESTIONES_NOTIFICACION).
class TfrmTiposNotificacion : public TfrmTablaTipos {
    Q_OBJECT
public:
    explicit TfrmTiposNotificacion(QWidget *owner = nullptr);
};

void MostrarServiciosProveedor();
void MostrarTiposGestion();
void MostrarTiposNotificacion();

// Runs a key procedure that takes no input and returns its first output (the new key).
int NuevaClave(const QString &procedimiento);
