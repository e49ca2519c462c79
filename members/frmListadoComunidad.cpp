/*
 * A dialog for the association list. Two name fields bound the range, and each has a button that
 * opens the association search. SqlListadoAsociaciones builds the SQL from the raw text of both
 * fields, and ImprimeListado prints it with the report aso_comunidades through qryDatos.
 */
#include "members/frmListadoComunidad.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "core/Tdm.h"
#include "members/ControlesListado.h"
#include "members/ListadoSocios.h"
#include "platform/ui/Interaction.h"

TfrmListadoComunidad::TfrmListadoComunidad(QWidget *owner)
    : ui::Window(owner, Qt::Dialog), qryDatos(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmListadoComunidad"));
    setWindowTitle(QStringLiteral("Informe de Asociaciones"));
    auto *raiz = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    edDesdeComunidad = EditConBusqueda(this, "edDesdeComunidad", kAnchoNombreComunidad, "bDesdeComunidad",
                                       [this] { BuscaNombreComunidad(edDesdeComunidad); });
    edHastaComunidad = EditConBusqueda(this, "edHastaComunidad", kAnchoNombreComunidad, "bHastaComunidad",
                                       [this] { BuscaNombreComunidad(edHastaComunidad); });
    f->addRow(QStringLiteral("Desde la asociación"), edDesdeComunidad);
    f->addRow(QStringLiteral("Hasta la asociación"), edHastaComunidad);
    raiz->addLayout(f);
    const auto botones = ui::addButtonRow(raiz, this, {{"bImprimir", QStringLiteral("&Imprimir")},
                                                       {"bCerrar", QStringLiteral("&Cerrar")}});
    bImprimir = botones[0];
    bCerrar = botones[1];
    ui::onClick(bImprimir, [this] { bImprimirClick(); });
    ui::onClick(bCerrar, [this] { close(); });
}

void TfrmListadoComunidad::showEvent(QShowEvent *e)
{
    ui::Window::showEvent(e);
    // Focus goes to the first field each time the window is shown.
    edDesdeComunidad->setFocus();
}

void TfrmListadoComunidad::bImprimirClick()
{
    // Both fields are passed as typed, empty or not, so how an empty bound behaves is up to
    // SqlListadoAsociaciones.
    ImprimeListado(qryDatos, SqlListadoAsociaciones(edDesdeComunidad->text(), edHastaComunidad->text()),
                   QStringLiteral("aso_comunidades"), QStringLiteral("fsDatos"), QStringLiteral("fsEmpresa"));
}

void MostrarInformeAsociaciones()
{
    // The dialog is modal and lives on the stack, so each call starts with empty fields.
    TfrmListadoComunidad w;
    ui::runModal(w);
}
