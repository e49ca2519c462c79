#pragma once
// The add/edit dialog that the list windows open for "Nuevo" and "Modificar". A derived
// dialog places its data-aware controls on `panDatos`, bound to `dsTabla` (which shows
// Tabla once the dialog is shown), may give its own `Tabla` and its check `OnValida` in
// its constructor, and is handed to the list window as a Clase:
//
//     class TfrmAltaRemesa2 : public TwndAltaModiSQL { ... };
//     ventana->TFormAltaModi = ClaseDe<TfrmAltaRemesa2>();
#include <QString>
#include <functional>

#include "platform/ui/DataSource.h"
#include "platform/ui/Window.h"

class QLabel;
class QPushButton;
class QWidget;

namespace db {
class Query;
}

enum TFormManten { fmAlta, fmModificacion };

// The dialog's check before saving; false stops the save (the check has said why).
using TValidaEvent = std::function<bool()>;

class TwndAltaModiSQL : public ui::Window {
    Q_OBJECT
public:
    explicit TwndAltaModiSQL(QWidget *owner = nullptr);

    // Published properties.
    TValidaEvent OnValida;
    QString Descripcion;
    bool ApplyUpdates = false;  // "&Grabar" also applies the cached updates of Tabla
    bool Insert = false;        // adding: "&Grabar" starts the next new row and stays open

    TFormManten Tipo = fmAlta;
    db::Query *Tabla = nullptr;  // the list window's dataset unless the dialog gives its own
    QString DescTitu;            // appended to the title
    ui::DataSource dsTabla;      // on Tabla while the dialog is shown

    QLabel *Titulo;
    QWidget *panDatos;  // the derived dialog's controls
    QPushButton *SpeedButton2;  // "&Grabar"
    QPushButton *SpeedButton1;  // "&Terminar"

    virtual void FormShow();
    virtual void SpeedButton2Click();
    virtual void SpeedButton1Click();
    // The close question and the Enter key; a derived dialog may switch them off.
    virtual bool FormCloseQuery();
    virtual bool FormKeyDown(QKeyEvent *key);
    virtual bool FormKeyPress(QKeyEvent *key);

protected:
    void showEvent(QShowEvent *event) override;
    bool keyPreview(QKeyEvent *event) override;
    bool closeQuery() override;

private:
    bool pendiente() const;
    void enfocaTitulo();
};

// A class reference: creates a dialog of some class derived from TwndAltaModiSQL.
using Clase = std::function<TwndAltaModiSQL *(QWidget *owner)>;

template <class T>
Clase ClaseDe()
{
    return [](QWidget *owner) -> TwndAltaModiSQL * { return new T(owner); };
}
