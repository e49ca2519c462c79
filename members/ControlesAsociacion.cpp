/*
 * Builds the associations window from widgets bound to its data sources: the association's record
 * box, and the pages for general data, members, the fee table and the list of associations. Each
 * Crea function lays out its controls and returns a struct holding only the widgets the window
 * still has to wire up, such as buttons, combos and edits. The general-data, members and fee pages
 * are created without a parent, so the caller places them. Grid models are owned by the `owner`
 * passed in, not by the grid.
 */
#include "members/ControlesAsociacion.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <iterator>

#include "members/ControlesFicha.h"
#include "members/FiltrosControl.h"
#include "members/ReglasAsociacion.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/RichTextEditor.h"
#include "platform/ui/Window.h"

namespace {

// Binds a DbEdit to the field and names it. A width of zero or less leaves the width free; a
// positive width fixes it.
ui::DbEdit *Edit(ui::DataSource *ds, const char *campo, const char *nombre, QWidget *padre, int ancho = 0)
{
    auto *e = new ui::DbEdit(ds, QLatin1String(campo), padre);
    e->setObjectName(QLatin1String(nombre));
    if (ancho > 0)
        e->setFixedWidth(ancho);
    return e;
}

// The text is decoded as UTF-8 so that accented labels such as "Código" show correctly.
QLabel *Etiqueta(const char *texto, QWidget *padre)
{
    return new QLabel(QString::fromUtf8(texto), padre);
}

}  // namespace

FichaAsociacion CreaFichaAsociacion(ui::DataSource *ds, QWidget *padre)
{
    FichaAsociacion f;
    auto *ficha = new QGroupBox(QStringLiteral("Datos de la Asociación"), padre);
    auto *g = new QGridLayout(ficha);
    // The code edit is not returned in the struct: it only displays the key and is never edited or
    // reached with Tab.
    auto *edCodigo = Edit(ds, "CODIGO", "edCodigo", ficha, 90);
    edCodigo->setReadOnly(true);
    edCodigo->setFocusPolicy(Qt::NoFocus);
    f.nombre = Edit(ds, "NOMBRE", "edNombre", ficha);
    f.sigla = Edit(ds, "DIRSIGLA", "edSigla", ficha, 50);
    f.via = Edit(ds, "DIR", "edDir", ficha);
    f.numero = Edit(ds, "DIRNUM", "edNumero", ficha, 70);
    f.pob = Edit(ds, "POB", "edPob", ficha);
    f.bMunicipio = BotonCampo("bMunicipio", "Elegir el municipio", ficha);
    f.cp = Edit(ds, "CP", "edCp", ficha, 70);
    f.cp->setValidator(ValidadorDigitos(f.cp));
    f.provincia = Edit(ds, "PROVINCIA", "edProvincia", ficha);
    f.nif = Edit(ds, "NIF", "edNif", ficha, 140);
    f.bLetra = new QPushButton(QStringLiteral("Letra"), ficha);
    f.bLetra->setObjectName(QStringLiteral("bLetra"));
    // Every editable field of the box is in upper case; the read-only code is left out.
    for (ui::DbEdit *e : {f.nombre, f.sigla, f.via, f.numero, f.pob, f.cp, f.provincia, f.nif})
        e->setUpperCase(true);
    g->addWidget(Etiqueta("Código", ficha), 0, 0);
    g->addWidget(edCodigo, 0, 1);
    g->addWidget(Etiqueta("Nombre de la Asociación", ficha), 0, 2);
    // The name spans columns 3 to 7, and column 3 is the stretching one, so the name and street
    // fields take the spare width.
    g->addWidget(f.nombre, 0, 3, 1, 5);
    g->addWidget(Etiqueta("Sigla", ficha), 1, 0);
    g->addWidget(f.sigla, 1, 1);
    g->addWidget(Etiqueta("Nombre de la Vía", ficha), 1, 2);
    g->addWidget(f.via, 1, 3, 1, 3);
    g->addWidget(Etiqueta("Número", ficha), 1, 6);
    g->addWidget(f.numero, 1, 7);
    g->addWidget(Etiqueta("Municipio", ficha), 2, 0);
    auto *municipio = new QHBoxLayout;
    municipio->addWidget(f.pob, 1);
    municipio->addWidget(f.bMunicipio);
    g->addLayout(municipio, 2, 1, 1, 3);
    g->addWidget(Etiqueta("C.Postal", ficha), 2, 4);
    g->addWidget(f.cp, 2, 5);
    g->addWidget(Etiqueta("Provincia", ficha), 3, 0);
    g->addWidget(f.provincia, 3, 1, 1, 3);
    g->addWidget(Etiqueta("Cif", ficha), 3, 4);
    auto *nif = new QHBoxLayout;
    nif->addWidget(f.nif);
    nif->addWidget(f.bLetra);
    nif->addStretch();
    g->addLayout(nif, 3, 5, 1, 3);
    g->setColumnStretch(3, 1);
    f.grupo = ficha;
    return f;
}

// The `facturacion` and `liquidacion` sources feed lookup combos that store CODIGO and show
// DESCRIPCION. The `presidente` and `cuentaCobro` sources feed edits that are read only here, so
// they only change through their picker buttons.
GeneralesAsociacion CreaGeneralesAsociacion(ui::DataSource *ds, ui::DataSource *facturacion, ui::DataSource *liquidacion,
                                            ui::DataSource *presidente, ui::DataSource *cuentaCobro)
{
    GeneralesAsociacion g;
    auto *interior = new QWidget;
    g.pagina = interior;
    interior->setObjectName(QStringLiteral("tsDatosGenerales2"));
    auto *gi = new QGridLayout(interior);
    auto *edHonorarios = new ui::DbNumberEdit(ds, QStringLiteral("HONORARIOS"), interior);
    edHonorarios->setObjectName(QStringLiteral("edHonorarios"));
    edHonorarios->setFixedWidth(120);
    auto *cbFacturacion = new ui::DbLookupCombo(ds, QStringLiteral("TIPOFACTURACION"), facturacion,
                                                QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"), interior);
    cbFacturacion->setObjectName(QStringLiteral("cbTipoFacturacion"));
    auto *cbLiquidacion = new ui::DbLookupCombo(ds, QStringLiteral("TIPOLIQUIDACION"), liquidacion,
                                                QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"), interior);
    cbLiquidacion->setObjectName(QStringLiteral("cbTipoLiquidacion"));
    g.ordenanza = new ui::DbComboBox(ds, QStringLiteral("ORDENANZA"), interior);
    g.ordenanza->setObjectName(QStringLiteral("cbOrdenanza"));
    // The fee-method combo starts with the single entry kImporteManual.
    g.ordenanza->setEntries({QLatin1String(kImporteManual)});
    // The list type is spelled out because the three combos have different pointer types, so a
    // bare braced list could not be deduced.
    for (QComboBox *c : std::initializer_list<QComboBox *>{cbFacturacion, cbLiquidacion, g.ordenanza})
        c->setMinimumWidth(170);
    g.bPresidente = BotonCampo("bPresidente", "Elegir el presidente entre los socios", interior);
    auto *edPresidente = Edit(presidente, "APEYNOM", "edPresidente", interior);
    auto *edTelPresidente = Edit(presidente, "TEL", "edTelPresidente", interior, 120);
    auto *edMovilPresidente = Edit(presidente, "FAX", "edMovilPresidente", interior, 120);
    g.cuentaCobro = Edit(cuentaCobro, "BANCO", "edCuentaCobro", interior, 70);
    g.bCuentaCobro = BotonCampo("bCuentaCobro", "Elegir la cuenta bancaria de cobro", interior);
    g.textoCuenta = new QLabel(interior);
    g.textoCuenta->setObjectName(QStringLiteral("lbCuentaCobro"));
    g.textoCuenta->setMinimumWidth(260);
    // All four edits are read only. Each of the three president edits gets an AlFoco filter whose
    // callback moves the focus to the account edit.
    for (ui::DbEdit *e : {edPresidente, edTelPresidente, edMovilPresidente, g.cuentaCobro}) {
        e->setReadOnly(true);
        if (e != g.cuentaCobro)
            e->installEventFilter(new AlFoco(e, true, [cuenta = g.cuentaCobro] { cuenta->setFocus(); }));
    }
    gi->addWidget(Etiqueta("Importe Honorarios", interior), 0, 0);
    gi->addWidget(edHonorarios, 0, 1);
    gi->addWidget(Etiqueta("Periodo de facturación", interior), 0, 2);
    gi->addWidget(cbFacturacion, 0, 3);
    gi->addWidget(Etiqueta("Método de cáculo de las cuotas", interior), 1, 0);
    gi->addWidget(g.ordenanza, 1, 1);
    gi->addWidget(Etiqueta("Periodo de liquidación", interior), 1, 2);
    gi->addWidget(cbLiquidacion, 1, 3);
    gi->addWidget(Etiqueta("Presidente de la asociación", interior), 2, 0);
    auto *filaPresidente = new QHBoxLayout;
    filaPresidente->addWidget(g.bPresidente);
    filaPresidente->addWidget(edPresidente, 1);
    filaPresidente->addWidget(edTelPresidente);
    filaPresidente->addWidget(edMovilPresidente);
    gi->addLayout(filaPresidente, 2, 1, 1, 4);
    gi->addWidget(Etiqueta("Cuenta bancaria principal", interior), 3, 0);
    auto *cuenta = new QHBoxLayout;
    cuenta->addWidget(g.cuentaCobro);
    cuenta->addWidget(g.bCuentaCobro);
    cuenta->addWidget(g.textoCuenta, 1);
    gi->addLayout(cuenta, 3, 1, 1, 4);
    gi->setColumnStretch(4, 1);
    // The notes are kept as HTML, unlike the RTF texts of the assemblies.
    g.observaciones = new ui::RichTextEditor(ui::RichTextEditor::Html, interior);
    g.observaciones->setObjectName(QStringLiteral("edObservaciones"));
    g.observaciones->bind(ds, QStringLiteral("OBSERVACIONES"));
    g.observaciones->setMinimumHeight(190);
    gi->addWidget(Etiqueta("Observaciones", interior), 4, 0, 1, 5);
    gi->addWidget(g.observaciones, 5, 0, 1, 5);
    return g;
}

// The members page holds a five-column grid with "Añadir Socios" and "Genera Recibo individual"
// underneath. The model is owned by `owner`.
SociosAsociacion CreaSociosAsociacion(ui::DataSource *socios, QObject *owner)
{
    SociosAsociacion s;
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("tsSocios"));
    auto *mSocios = new ui::DatasetModel(socios, owner);
    mSocios->addColumn(QStringLiteral("CODIGOSOCIO"), QStringLiteral("Numero Socio"));
    mSocios->addColumn(QStringLiteral("APEYNOM"), QStringLiteral("Apellidos y nombre"));
    mSocios->addColumn(QStringLiteral("NIF"), QStringLiteral("Nif"));
    mSocios->addColumn(QStringLiteral("CUENTA_IBAN"), QStringLiteral("Cuenta bancaria"));
    mSocios->addColumn(QStringLiteral("EUROIMPORTE"), QStringLiteral("Cuota"), ui::DatasetModel::Money);
    s.grid = new ui::DbGrid(mSocios, pagina);
    s.grid->setObjectName(QStringLiteral("grSocios"));
    // The widths match the addColumn calls by position. The loop runs over the array's size, so a
    // column added without a width keeps the default width.
    const int anchosSocios[] = {95, 330, 110, 250, 100};
    for (int c = 0; c < int(std::size(anchosSocios)); ++c)
        s.grid->setColumnWidth(c, anchosSocios[c]);
    auto *vs = new QVBoxLayout(pagina);
    vs->addWidget(s.grid);
    const auto bs = ui::addButtonRow(vs, pagina, {{"bAnadirSocios", QStringLiteral("Añadir Socios")},
                                                  {"bGeneraRecibo", QStringLiteral("Genera Recibo individual")}});
    // addButtonRow returns the buttons in the order listed, so index 0 is "Añadir Socios" and
    // index 1 is "Genera Recibo individual".
    s.bAnadir = bs[0];
    s.bGeneraRecibo = bs[1];
    s.pagina = pagina;
    return s;
}

// Creates a tab widget with a single tab, "Tabla de Importes". The load button sits on its own row
// above the grid, pushed left by a stretch.
ImportesAsociacion CreaImportesAsociacion(ui::DataSource *dsImportes, QObject *owner)
{
    ImportesAsociacion r;
    auto *cuotas = new QTabWidget;
    cuotas->setObjectName(QStringLiteral("PageControl3"));
    auto *importes = new QWidget;
    importes->setObjectName(QStringLiteral("tsTablaImportes"));
    auto *mImportes = new ui::DatasetModel(dsImportes, owner);
    mImportes->addColumn(QStringLiteral("CODIGOSOCIO"), QStringLiteral("Numero Socio"));
    mImportes->addColumn(QStringLiteral("APEYNOM"), QStringLiteral("Apellidos y nombre"));
    mImportes->addColumn(QStringLiteral("NIF"), QStringLiteral("Nif"));
    // The fee the member pays is what the fee procedure leaves in EUROIMPORTE.
    mImportes->addColumn(QStringLiteral("EUROIMPORTE"), QStringLiteral("Cuota a Pagar"), ui::DatasetModel::Money);
    r.grid = new ui::DbGrid(mImportes, importes);
    r.grid->setObjectName(QStringLiteral("grImportes"));
    // Four widths for the four columns above, matched by position.
    const int anchosImportes[] = {95, 400, 120, 110};
    for (int c = 0; c < int(std::size(anchosImportes)); ++c)
        r.grid->setColumnWidth(c, anchosImportes[c]);
    auto *vi = new QVBoxLayout(importes);
    r.bCargar = new QPushButton(QStringLiteral("Cargar tabla de Importes"), importes);
    r.bCargar->setObjectName(QStringLiteral("bCargarImportes"));
    auto *fila = new QHBoxLayout;
    fila->addWidget(r.bCargar);
    fila->addStretch();
    vi->addLayout(fila);
    vi->addWidget(r.grid);
    cuotas->addTab(importes, QStringLiteral("Tabla de Importes"));
    r.paginas = cuotas;
    return r;
}

// Installs a new vertical layout on `pagina`. Qt does not install a layout on a widget that
// already has one, so `pagina` must come without a layout.
ui::DbGrid *CreaListadoAsociaciones(ui::DataSource *ds, QObject *owner, QWidget *pagina)
{
    auto *mListado = new ui::DatasetModel(ds, owner);
    mListado->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Codigo"));
    mListado->addColumn(QStringLiteral("NOMBRE"), QStringLiteral("Nombre de la asociacion"));
    mListado->addColumn(QStringLiteral("NIF"), QStringLiteral("Cif"));
    auto *grid = new ui::DbGrid(mListado, pagina);
    grid->setObjectName(QStringLiteral("grListado"));
    grid->setColumnWidth(0, 90);
    grid->setColumnWidth(1, 480);
    // Only the last column, Cif, grows with the window; the code and name columns keep their set
    // widths.
    grid->horizontalHeader()->setStretchLastSection(true);
    (new QVBoxLayout(pagina))->addWidget(grid);
    return grid;
}
