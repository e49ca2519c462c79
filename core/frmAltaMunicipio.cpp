/*
 * Builds and runs the dialog that adds or changes one municipality of a TfrmMunicipio list.
 * AltaMunicipio and ModificaMunicipio put the list's qryDatos row in insert or edit state, and
 * Dialogo runs the window modally over that row. Afterwards Dialogo cancels any row left unposted,
 * applies pending updates and commit-retains. The edits write straight into the list's row through
 * its dsDatos. Aceptar checks the required fields and, when adding, asks a stored procedure
 * whether the municipality already exists.
 */
#include "core/frmAltaMunicipio.h"

#include <QFormLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/CamposObligatorios.h"
#include "core/RutinasDatos.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "core/frmMunicipio.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Interaction.h"

namespace {

const std::vector<CampoObligatorio> kObligatorios = {
    {"DESPAIS", "Debe indicar el pais"},
    {"DESPROVINCIA", "Debe indicar la provincia"},
    {"DESMUNIINE", "Debe indicar el municipio"},
};

void Dialogo(TfrmMunicipio &lista, bool alta)
{
    {
        // The inner block destroys the dialog before the row's state is checked below.
        TfrmAltaMunicipio d(lista, &lista);
        d.EsAlta = alta;
        ui::runModal(d);
    }
    // Closed from its title bar: the row is dropped as "&Cerrar" drops it.
    if (lista.qryDatos.state() != db::DatasetState::Browse)
        lista.qryDatos.cancel();
    // Aceptar only posts the row; the row reaches the database here.
    if (lista.qryDatos.updatesPending())
        lista.qryDatos.applyUpdates();
    dm->transacion.commitRetaining();
}

}  // namespace

TfrmAltaMunicipio::TfrmAltaMunicipio(TfrmMunicipio &lista, QWidget *owner)
    : ui::Window(owner, Qt::Dialog), spExiste(&dm->datos, &dm->transacion), lista_(lista)
{
    setObjectName(QStringLiteral("frmAltaMunicipio"));
    setWindowTitle(QStringLiteral("Alta y modificación de Municipios"));
    spExiste.setStoredProcName(QStringLiteral("SPEXISTE_MUNICIPIO"));

    auto *raiz = new QVBoxLayout(this);
    auto *paginas = new QTabWidget(this);
    auto *pagina = new QWidget;
    paginas->addTab(pagina, QStringLiteral("Datos del municipio"));
    auto *f = new QFormLayout(pagina);
    auto edita = [&](const char *nombre, const char *campo) {
        // Each edit is bound to the list's data source, so typing changes the current row of
        // qryDatos directly, in upper case.
        auto *ed = new ui::DbEdit(&lista.dsDatos, QLatin1String(campo), pagina);
        ed->setObjectName(QLatin1String(nombre));
        ed->setUpperCase(true);
        return ed;
    };
    edPais = edita("edPais", "DESPAIS");
    edProvincia = edita("edProvincia", "DESPROVINCIA");
    edMunicipio = edita("edMunicipio", "DESMUNIINE");
    // Room for a whole name, not the default few letters.
    for (QLineEdit *ed : {edProvincia, edMunicipio})
        ed->setMinimumWidth(ed->fontMetrics().horizontalAdvance(QString(30, QLatin1Char('N'))));
    f->addRow(QStringLiteral("Pais"), edPais);
    f->addRow(QStringLiteral("Provincia"), edProvincia);
    f->addRow(QStringLiteral("Municipio"), edMunicipio);
    raiz->addWidget(paginas);

    const auto botones = ui::addButtonRow(raiz, this, {{"bAceptar", QStringLiteral("&Aceptar")},
                                                       {"bCerrar", QStringLiteral("&Cerrar")}});
    bAceptar = botones[0];
    bCerrar = botones[1];

    ui::onClick(bAceptar, [this] { bAceptarClick(); });
    ui::onClick(bCerrar, [this] { bCerrarClick(); });
}

void TfrmAltaMunicipio::showEvent(QShowEvent *e)
{
    ui::Window::showEvent(e);
    edPais->setFocus();
}

bool TfrmAltaMunicipio::Existe()
{
    db::Query &q = lista_.qryDatos;
    // The three values come from the row being edited, so they include what was just typed.
    spExiste.paramByName(QStringLiteral("PAIS")).setValue(q.fieldByName(QStringLiteral("DESPAIS")).asString());
    spExiste.paramByName(QStringLiteral("PROVINCIA")).setValue(q.fieldByName(QStringLiteral("DESPROVINCIA")).asString());
    spExiste.paramByName(QStringLiteral("MUNICIPIO")).setValue(q.fieldByName(QStringLiteral("DESMUNIINE")).asString());
    spExiste.execProc();
    // The procedure reports existence in its EXISTE output as "S"; any other value counts as new.
    return spExiste.paramByName(QStringLiteral("EXISTE")).asString() == QLatin1String("S");
}

void TfrmAltaMunicipio::bAceptarClick()
{
    db::Query &q = lista_.qryDatos;
    if (!ExigeCampos(q, kObligatorios, this))
        return;
    // The check runs only when adding, so a change may keep its own name without being refused as
    // a repeat.
    if (EsAlta && Existe()) {
        MuestraMensaje(QStringLiteral("El municipio ya existe"), mtError, mbOK);
        return;
    }
    q.post();  // the list applies it
    dm->transacion.commitRetaining();
    RefrescaQueryCampo(q, QStringLiteral("DESMUNIINE"));
    accept();
}

void TfrmAltaMunicipio::bCerrarClick()
{
    // Cancelling here returns qryDatos to browse state, so Dialogo's own cancel is skipped.
    lista_.qryDatos.cancel();
    reject();
}

void AltaMunicipio(TfrmMunicipio &lista)
{
    lista.qryDatos.insert();
    Dialogo(lista, true);
}

void ModificaMunicipio(TfrmMunicipio &lista)
{
    // A closed or empty list has no row to edit, so no dialog opens.
    if (!lista.qryDatos.isOpen() || lista.qryDatos.isEmpty())
        return;
    lista.qryDatos.edit();
    Dialogo(lista, false);
}
