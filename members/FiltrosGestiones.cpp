/*
 * Builds the filter form of the task lists and turns its choices into a FiltroGestiones. Every
 * list starts with "Todas" at index 0, which Filtro reads as no restriction. The type list is
 * refilled from the database each time it opens, keeping the chosen code.
 */
#include "members/FiltrosGestiones.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

#include "core/Tdm.h"
#include "members/ControlesListado.h"
#include "members/ListadoSocios.h"
#include "platform/db/Query.h"
#include "platform/ui/DataControls.h"

namespace {
const char *const kTipos = "SELECT CODIGO, DESCRIPCION FROM GESTIONES_TIPO ORDER BY DESCRIPCION";

QString Todas()
{
    return QStringLiteral("Todas");
}
}  // namespace

void ListaRecargable::showPopup()
{
    // Refilled before the base class opens the popup, so it shows the current rows.
    if (alDesplegar)
        alDesplegar();
    QComboBox::showPopup();
}

FiltrosGestiones::FiltrosGestiones(QWidget *parent) : QWidget(parent)
{
    formulario = new QFormLayout(this);
    formulario->setContentsMargins(0, 0, 0, 0);
    edDesde = EditConBusqueda(this, "edDesde", kAnchoNombreComunidad, "bDesde", [this] { BuscaNombreComunidad(edDesde); });
    edHasta = EditConBusqueda(this, "edHasta", kAnchoNombreComunidad, "bHasta", [this] { BuscaNombreComunidad(edHasta); });
    ui::upperCaseAsTyped(edDesde);
    ui::upperCaseAsTyped(edHasta);
    cbEntrada = new QComboBox(this);
    cbEntrada->setObjectName(QStringLiteral("cbEntrada"));
    cbEntrada->addItem(Todas());
    cbEntrada->addItems(EntradasGestion());
    cbTipo = new ListaRecargable(this);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    cbTipo->alDesplegar = [this] { CargaTipos(); };
    cbTipo->addItem(Todas());
    cbEstado = new QComboBox(this);
    cbEstado->setObjectName(QStringLiteral("cbEstado"));
    cbEstado->addItems({Todas(), QStringLiteral("Pendientes"), QStringLiteral("Realizadas")});
    edAnio = new QSpinBox(this);
    edAnio->setObjectName(QStringLiteral("edAnio"));
    // 1970 as lower bound and start matches FiltroGestiones::anio's default, so an untouched
    // filter keeps every task from that year on.
    edAnio->setRange(1970, 2200);
    edAnio->setValue(1970);
    edAnio->setMaximumWidth(100);
    edAnio->setKeyboardTracking(false);
    // Only stepped, never typed.
    edAnio->findChild<QLineEdit *>()->setReadOnly(true);
    formulario->addRow(QStringLiteral("Desde la asociacion"), edDesde);
    formulario->addRow(QStringLiteral("Hasta la asociacion"), edHasta);
    formulario->addRow(QStringLiteral("Tipo de entrada"), cbEntrada);
    formulario->addRow(QStringLiteral("Tipo de gestión"), cbTipo);
    formulario->addRow(QStringLiteral("Estado de la gestión"), cbEstado);
    formulario->addRow(QStringLiteral("Mostrar desde el año"), edAnio);
}

void FiltrosGestiones::CargaTipos()
{
    // "Todas" has no data, so an invalid value selects index 0; a code no longer present gives -1
    // from findData, also mapped to 0.
    const QVariant elegido = cbTipo->currentData();
    cbTipo->clear();
    cbTipo->addItem(Todas());
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kTipos));
    q.open();
    for (; !q.eof(); q.next())
        cbTipo->addItem(q.field(1).asString(), q.field(0).asInteger());
    const int i = elegido.isValid() ? cbTipo->findData(elegido) : 0;
    cbTipo->setCurrentIndex(i < 0 ? 0 : i);
}

void FiltrosGestiones::Limpia()
{
    edDesde->clear();
    edHasta->clear();
    cbEntrada->setCurrentIndex(0);
    // The year is left as it is.
    cbTipo->setCurrentIndex(0);
    cbEstado->setCurrentIndex(0);
}

FiltroGestiones FiltrosGestiones::Filtro() const
{
    FiltroGestiones f;
    f.desdeComunidad = edDesde->text();
    f.hastaComunidad = edHasta->text();
    // Index 0 is "Todas": the field stays empty or NULL, meaning no condition; expediente is never
    // set here.
    if (cbEntrada->currentIndex() > 0)
        f.accion = cbEntrada->currentText();
    if (cbTipo->currentIndex() > 0)
        f.tipo = cbTipo->currentData();
    // cbEstado's items follow the order of the Estado enum; -1 on an empty list is clamped to
    // Todas.
    f.estado = FiltroGestiones::Estado(std::max(0, cbEstado->currentIndex()));
    f.anio = edAnio->value();
    return f;
}
