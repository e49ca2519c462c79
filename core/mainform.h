#pragma once
// The main window: the ribbon with every command, the backstage view, and the MDI area
// of the child windows. Opening the databases and the login run when it is first shown.
#include <QMainWindow>
#include <memory>

#include "platform/db/Query.h"

class QMdiArea;
namespace ui {
class Ribbon;
}

class Tmainform : public QMainWindow {
    Q_OBJECT
public:
    explicit Tmainform(QWidget *owner = nullptr);
    ~Tmainform() override;

    ui::Ribbon *Cinta;
    QMdiArea *Mdi;
    std::unique_ptr<db::Query> tbEmpresa;

    void FormCreate();
    void FormShow();      // the opening sequence
    void FormActivate();  // the format settings
    void FormClose();     // exit

    // The backstage commands.
    void dxRibbonBackstageView1TabClick(int tag);
    void dxRibbonBackstageViewGalleryControl2ItemClick(int tag);
    void dxRibbonBackstageViewGalleryControl1ItemClick();

    // The main window's own commands.
    void CargarDevoluciones();
    void NombreOrdenador();
    void Calculadora();
    void Manual();

    // Runs the named command (with the IBAN check first when asked).
    void EjecutaComando(const QString &nombre, bool compruebaIban);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void construyeCinta();
    void falloConexion();
    void cierraLuego();
    bool mostrado_ = false;
    bool cerrado_ = false;
    bool forzado_ = false;  // closing because the program cannot go on: children are not asked
};

extern Tmainform *mainform;

// Adds a window to the main window's MDI area as a child (shown by the caller).
void AgregaHijo(QWidget *ventana);
// True when a child window of the main window has exactly that component name.
bool FormularioAbierto(const QString &nombre);
// That child window, or nullptr.
QWidget *DameFormularioAbierto(const QString &nombre);
// True when another copy holds the named lock; otherwise this process now holds it.
bool AplicacionArrancada(const QString &nombre);

// The splash window (5 seconds) and the background child window.
void MostrarInicio(int milisegundos = 5000);
void MostrarFondo();
