#pragma once
// The bulk-letter window: the members of one association chosen by filter conditions are
// marked (CLIENTES.MARCA), may be ticked or unticked, and a free circular is merged for the
// marked ones.
#include <QList>

#include "correspondence/FiltroCartas.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Window.h"

class QAction;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
namespace ui {
class BarManager;
class DbGrid;
}  // namespace ui

class TfrmMailing : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmMailing(int codComunidad, QWidget *owner = nullptr);

    int codComunidad;            // the association the letter goes to
    db::Query qrySocios;         // the listed members, cached ticks
    db::UpdateSql updSocios;
    db::Query qryTipos;          // the association's member types
    ui::DataSource dsSocios{&qrySocios};

    QComboBox *cbModelo;         // "Modelo de Carta"
    QCheckBox *cbTodos, *cbDomiciliados, *cbNoDomiciliados, *cbDeudas, *cbDevueltos, *cbSinMail, *cbPresidente;
    QComboBox *cbTipoSocio;      // "Todos" and the types
    QRadioButton *rbDireccion, *rbSocio;
    QPushButton *bDesmarcar, *bImprimir;
    ui::DbGrid *grSocios;
    ui::BarManager *menu;
    QAction *banterior, *bsiguiente, *bCambiar, *bBuscar, *bsalir;

    // The filter of the boxes as they stand.
    FiltroCartas Filtro();
    // Marks the members under the filter and lists them.
    void creafiltro();
    // The code of a member type of the association by its description (-1: none).
    int DameCodigoTipo(const QString &descripcion);
    void DesmarcarTodos();
    void CambiarAsociacion();
    void Buscar();
    void ImprimirCarta();

private:
    void Marcada(QCheckBox *caja, bool marcada);
    void AbreSocios(int comunidad, const QString &sql, int codTipo);
    QList<QCheckBox *> condiciones() const;
};

// Asks for the association, then runs the window on it.
void EnvioMasivoCartas();
