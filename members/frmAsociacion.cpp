/*
 * Keeps the register of associations: the record of an association with its name, address and tax
 * number, inner pages for the fee settings, president, collection account and notes, its members,
 * and the fee amounts table, plus a list of all associations and a folder of attached documents.
 * qryDatos is the master row. Each scroll, cancel, refresh or post of it, and each change to four
 * of its fields, runs Sigue, which reopens the president and account queries, switches the amounts
 * grid on or off by the fee method, and points the attachments folder at the row. Saves pass
 * through Valida: validar checks the collection account and validar2 does not. Commands that need
 * a saved row first post the pending edit, then run their procedure, commit, and reopen the
 * members query.
 */
#include "members/frmAsociacion.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "accounting/frmPresupuestos.h"
#include "core/CarpetasAdjuntos.h"
#include "core/Tdm.h"
#include "core/ValidaNif.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmBuscaContri.h"
#include "core/frmImprimir.h"
#include "core/frmMensajes.h"
#include "core/frmMunicipio.h"
#include "correspondence/frmEscaner.h"
#include "members/AbreVentana.h"
#include "members/AdjuntosFicha.h"
#include "members/ControlesFicha.h"
#include "members/FichaContacto.h"
#include "members/FiltrosControl.h"
#include "members/PaginasBloqueadas.h"
#include "members/ReglasAsociacion.h"
#include "members/ReglasSocio.h"
#include "members/ControlesAsociacion.h"
#include "members/frmSocios.h"
#include "platform/report/QueryDataset.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/FolderView.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/RichTextEditor.h"
#include "receipts/frmCuentasCli.h"
#include "receipts/frmCuota.h"
#include "receipts/frmRecibosSocio.h"

namespace {
const char *const kBorrarAsociacion =
    "ATENCION: Está a punto de eliminar una Asociación y todos los registros que dependen de esta, ¿Está \r\nseguro "
    "que desea continuar?";
const char *const kSinCuenta = "Debe indicar cuenta bancaria";
const char *const kSinCuentaRecibo = "Debe indicar la cuenta bancaria de la asociación";
const char *const kAdjuntos = "Documentación adjunta a la asociación ";

// The message constants are UTF-8 byte strings, so they are converted with fromUtf8 to keep their
// accented letters.
QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

}  // namespace

// Every query shares dm's database and transaction, so one commitRetaining on dm->transacion
// commits the work of all of them.
TfrmAsociacion::TfrmAsociacion(QWidget *owner)
    : TfrmHijoM(owner),
      qryCuentaCobro(&dm->datos, &dm->transacion),
      qryPropietarios(&dm->datos, &dm->transacion),
      qryPresidente(&dm->datos, &dm->transacion),
      tbTipoFacturacion(&dm->datos, &dm->transacion),
      tbTipoLiquidacion(&dm->datos, &dm->transacion),
      tbEmpresa(&dm->datos, &dm->transacion),
      spCodComunidad(&dm->datos, &dm->transacion),
      spGrabaCuota(&dm->datos, &dm->transacion),
      updDatos()
{
    setObjectName(QStringLiteral("frmAsociacion"));
    setWindowTitle(QStringLiteral("Fichero de Asociaciones"));
    // Runs before any widget is bound to a data source.
    PreparaConsultasAsociacion({qryDatos, updDatos, qryCuentaCobro, qryPropietarios, qryPresidente, tbTipoFacturacion,
                                tbTipoLiquidacion, tbEmpresa, spCodComunidad, spGrabaCuota});
    ui::DataSource *ds = &dsDatos;
    // Owned by the window through its parent. Only the inner general page shows it, bound to the
    // president row that LeePresidente reopens.
    auto *dsPresidente = new ui::DataSource(&qryPresidente, this);

    PageControl1 = new QTabWidget(Panel3);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // ---- "Datos Generales"
    auto *general = new QWidget;
    general->setObjectName(QStringLiteral("tsDatosGenerales"));
    // The helper builds the controls. The edits are kept in members so that Valida and the buttons
    // can read them and move the focus to them.
    const FichaAsociacion ficha = CreaFichaAsociacion(ds, general);
    edNombre = ficha.nombre;
    edSigla = ficha.sigla;
    edDir = ficha.via;
    edNumero = ficha.numero;
    edPob = ficha.pob;
    edCp = ficha.cp;
    edProvincia = ficha.provincia;
    edNif = ficha.nif;

    PageControl2 = new QTabWidget(general);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));

    // Inner "Datos Generales": fees, periods, president, account and notes.
    const GeneralesAsociacion interior =
        CreaGeneralesAsociacion(ds, &dsTipoFacturacion, &dsTipoLiquidacion, dsPresidente, &dsCuentaCobro);
    edCuentaCobro = interior.cuentaCobro;
    lbCuentaCobro = interior.textoCuenta;
    edObservaciones = interior.observaciones;
    PageControl2->addTab(interior.pagina, QStringLiteral("Datos Generales"));

    // Inner "Socios".
    const SociosAsociacion socios = CreaSociosAsociacion(&dsPropietarios, this);
    grSocios = socios.grid;
    bAnadirSocios = socios.bAnadir;
    bGeneraRecibo = socios.bGeneraRecibo;
    PageControl2->addTab(socios.pagina, QStringLiteral("Socios"));

    // Inner "Calcular las cuotas de los socios" with its page "Tabla de Importes".
    const ImportesAsociacion cuotas = CreaImportesAsociacion(&dsImportes, this);
    grImportes = cuotas.grid;
    bCargarImportes = cuotas.bCargar;
    PageControl2->addTab(cuotas.paginas, QStringLiteral("Calcular las cuotas de los socios"));

    auto *vg = new QVBoxLayout(general);
    vg->addWidget(ficha.grupo);
    vg->addWidget(PageControl2, 1);
    PageControl1->addTab(general, QStringLiteral("Datos Generales"));

    // ---- "Listado de Asociaciones"
    auto *listado = new QWidget;
    listado->setObjectName(QStringLiteral("tsListado"));
    grListado = CreaListadoAsociaciones(&dsDatos, this, listado);
    PageControl1->addTab(listado, QStringLiteral("Listado de Asociaciones"));

    // ---- "Documentación adjunta"
    const PaginaAdjuntos adjuntos = CreaPaginaAdjuntos(u8(kAdjuntos), QStringLiteral("Buscar Fichero"));
    lbAdjuntos = adjuntos.titulo;
    bBuscarFichero = adjuntos.bBuscarFichero;
    bInicio = adjuntos.bInicio;
    bEscanear = adjuntos.bEscanear;
    WebBrowser1 = adjuntos.carpeta;
    PageControl1->addTab(adjuntos.pagina, QStringLiteral("Documentación adjunta"));

    (new QVBoxLayout(Panel3))->addWidget(PageControl1);
    Panel3->setMinimumSize(1080, 640);

    pmImprimir = new QMenu(this);
    pmImprimir->setObjectName(QStringLiteral("pmImprimir"));
    mnDetalleAsociacion = pmImprimir->addAction(u8("Detalle de la Asociación"));
    mnDetalleAsociacion->setObjectName(QStringLiteral("mnDetalleAsociacion"));
    mnDetallePresupuesto = pmImprimir->addAction(QStringLiteral("Detalle del Presupuesto"));
    mnDetallePresupuesto->setObjectName(QStringLiteral("mnDetallePresupuesto"));

    paginas_ = new PaginasBloqueadas(PageControl1, &qryDatos);
    // The listing grid is bound to the same dsDatos as the form, so a double-click moves to the
    // general page showing the row it is on.
    connect(grListado, &QAbstractItemView::doubleClicked, this, [this] { paginas_->muestra(0); });
    ui::onClick(bBuscar, [this] { bBuscarClick(); });
    ui::onClick(bimprimir, [this] { bImprimirClick(); });
    ui::onClick(mnDetalleAsociacion, [this] { DetalleAsociacion(); });
    ui::onClick(mnDetallePresupuesto, [this] { DetallePresupuesto(); });
    ui::onClick(ficha.bLetra, [this] { bLetraClick(); });
    // The municipality picker works from the postal code edit and fills the PROVINCIA and POB
    // fields of the current row.
    ui::onClick(ficha.bMunicipio, [this] { EligeMunicipio(qryDatos, edCp, QStringLiteral("PROVINCIA"), QStringLiteral("POB")); });
    ui::onClick(interior.bPresidente, [this] { bPresidenteClick(); });
    ui::onClick(interior.bCuentaCobro, [this] { SeleccionaCuenta(); });
    ui::onClick(bAnadirSocios, [this] { bAnadirSociosClick(); });
    ui::onClick(bCargarImportes, [this] { bCargarImportesClick(); });
    ui::onClick(bGeneraRecibo, [this] { bGeneraReciboClick(); });
    // The attachment commands are enabled only while there is a current row. They use the folder
    // derived from its code, and they create that folder or raise an error when it cannot be made.
    EnlazaPaginaAdjuntos(this, adjuntos, QStringLiteral("Buscar Fichero"),
                         {[this] { return qryDatos.isOpen() && !qryDatos.isEmpty(); }, [this] { return Carpeta(); },
                          [this] { CreaCarpetasOFalla(Carpeta()); }});
    // The fee-method list reacts only to a choice the user makes (activated), not to changes of
    // the index made by the code. Its handler runs inside ui::guarded.
    connect(interior.ordenanza, &QComboBox::activated, this, [this] { ui::guarded([this] { OrdenanzaCambiada(); }); });

    qryDatos.onNewRecord.add([this](db::Query &q) { qryDatosNewRecord(q); });
    // The notes follow the row by themselves: what is typed is in the field at once, so
    // the internal posts and their refresh keep it.
    qryDatos.afterScroll.add([this](db::Query &) { Sigue(); });
    qryDatos.afterCancel.add([this](db::Query &) { Sigue(); });
    qryDatos.afterRefresh.add([this](db::Query &) { Sigue(); });
    qryDatos.afterPost.add([this](db::Query &) { Sigue(); });
    // Only the four fields that feed the president query, the account label, the amounts switch
    // and the folder caption trigger Sigue. A change reported with no field is ignored.
    qryDatos.recordChanged.add([this](db::Query &, db::Field *f) {
        if (!f)
            return;
        static const QStringList campos = {QStringLiteral("PRESIDENCIA"), QStringLiteral("CODCUENTACOBRO"),
                                            QStringLiteral("ORDENANZA"), QStringLiteral("NOMBRE")};
        if (campos.contains(f->name()))
            Sigue();
    });
}

int TfrmAsociacion::Codigo() const
{
    // The const_cast is there because isOpen, isEmpty and fieldByName are used as non-const on
    // db::Query. With no row the result is 0, which bAnadirSociosClick takes as nothing to act on.
    auto &q = const_cast<db::Query &>(qryDatos);
    return q.isOpen() && !q.isEmpty() ? q.fieldByName(QStringLiteral("CODIGO")).asInteger() : 0;
}

bool TfrmAsociacion::Editando() const
{
    return qryDatos.state() == db::DatasetState::Edit || qryDatos.state() == db::DatasetState::Insert;
}

// The lookup tables and the firm row are opened before the master query, and the members query
// after it. Must be called before the window is used, as MostrarAsociaciones does.
void TfrmAsociacion::Abre()
{
    tbTipoFacturacion.open();
    tbTipoLiquidacion.open();
    tbEmpresa.open();
    qryDatos.open();
    qryPropietarios.open();
}

void TfrmAsociacion::qryDatosNewRecord(db::Query &q)
{
    // The procedure gives the new code through its CODIGO output parameter, read right after the
    // call. It is called once for each new row.
    spCodComunidad.execProc();
    q.fieldByName(QStringLiteral("CODIGO")).setValue(spCodComunidad.paramByName(QStringLiteral("CODIGO")).asInteger());
    q.fieldByName(QStringLiteral("RETENCIONES")).setValue(QStringLiteral("N"));
    q.fieldByName(QStringLiteral("FECHAINICIO")).setValue(QDateTime(QDate::currentDate(), QTime()));
    // Defaults for a new row: RETENCIONES 'N', today's date as the start, billing type 1,
    // settlement type 6 and the manual fee method. The manual method makes DecideImportes bind the
    // amounts grid.
    q.fieldByName(QStringLiteral("TIPOFACTURACION")).setValue(1);
    q.fieldByName(QStringLiteral("TIPOLIQUIDACION")).setValue(6);
    q.fieldByName(QStringLiteral("ORDENANZA")).setValue(QLatin1String(kImporteManual));
}

// ---------------------------------------------------------------- what follows the row

void TfrmAsociacion::TomaNotas()
{
    // Saved as HTML, also notes stored as RTF that nobody touched.
    if (Editando())
        qryDatos.fieldByName(QStringLiteral("OBSERVACIONES")).setValue(edObservaciones->storedText());
}

QString TfrmAsociacion::Carpeta() const
{
    // The folder is derived from the association code alone. With no current row it is asked for
    // with code 0.
    return CarpetaAsociacion(Codigo());
}

void TfrmAsociacion::MuestraAdjuntos()
{
    // A row still being inserted has no saved record yet, so the folder view stays hidden until it
    // is posted.
    if (!qryDatos.isOpen() || qryDatos.isEmpty() || qryDatos.state() == db::DatasetState::Insert) {
        WebBrowser1->hide();
        return;
    }
    // A missing folder is made for the documents to come; an unreachable share only
    // leaves the view hidden here, while moving from row to row.
    if (!WebBrowser1->navigate(Carpeta()) && CreaCarpetas(Carpeta()))
        WebBrowser1->navigate(Carpeta());
}

// Runs every time qryDatos changes row or state. The president and account are re-read before the
// caption and folder, so the whole general page matches the row.
void TfrmAsociacion::Sigue()
{
    LeePresidente();
    LeeCuentaCobro();
    DecideImportes();
    const QString nombre =
        qryDatos.isOpen() && !qryDatos.isEmpty() ? qryDatos.fieldByName(QStringLiteral("NOMBRE")).asString() : QString();
    lbAdjuntos->setText(u8(kAdjuntos) + nombre);
    MuestraAdjuntos();
}

void TfrmAsociacion::LeePresidente()
{
    // Closed first, so that with no row the president controls stay empty rather than showing the
    // previous association.
    qryPresidente.close();
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    qryPresidente.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(Codigo());
    qryPresidente.paramByName(QStringLiteral("PRESIDENCIA")).setValue(qryDatos.fieldByName(QStringLiteral("PRESIDENCIA")).value());
    qryPresidente.open();
}

void TfrmAsociacion::LeeCuentaCobro()
{
    qryCuentaCobro.close();
    // The label is cleared first. It stays empty with no row, and also when the stored account
    // code matches no account.
    lbCuentaCobro->clear();
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    qryCuentaCobro.paramByName(QStringLiteral("CODIGO")).setValue(qryDatos.fieldByName(QStringLiteral("CODCUENTACOBRO")).value());
    qryCuentaCobro.open();
    if (qryCuentaCobro.isEmpty())
        return;
    lbCuentaCobro->setText(TextoCuentaCobro(qryCuentaCobro));
}

void TfrmAsociacion::DecideImportes()
{
    // The stored method is trimmed, so a value padded with spaces still matches kImporteManual.
    const bool manual = qryDatos.isOpen() && !qryDatos.isEmpty()
                        && qryDatos.fieldByName(QStringLiteral("ORDENANZA")).asString().trimmed() == QLatin1String(kImporteManual);
    // The grid is rebound only when the manual state flips, not on every scroll. For example,
    // moving from a manual row to one with another method detaches the grid, leaving it empty.
    if (manual != (dsImportes.dataSet() != nullptr))
        dsImportes.setDataSet(manual ? &qryPropietarios : nullptr);
}

void TfrmAsociacion::ReabreSocios()
{
    // Closed and opened again so that the members re-read the rows written by the fee procedure or
    // by the members window.
    qryPropietarios.close();
    qryPropietarios.open();
}

// ---------------------------------------------------------------- checks and saving

bool TfrmAsociacion::Valida(bool conCuenta)
{
    // The general page is shown and the tax number focused first, so every message that follows
    // appears over the form it refers to.
    paginas_->muestra(0);
    edNif->setFocus();
    struct Paso {
        std::initializer_list<ui::DbEdit *> campos;
        const char *mensaje;   // validar
        const char *mensaje2;  // validar2
    };
    // Steps are checked in order and the first empty field stops the check. For example, with a
    // name but no number, the second step shows its address message and focuses edNumero.
    // conCuenta picks the first text of the pair and its absence picks the second.
    const Paso pasos[] = {
        {{edNombre}, "Debe indicar el nombre de la Asociación", "Debe indicar el nombre de la asociación"},
        {{edSigla, edDir, edNumero},
         "Debe indicar la dirección de la Asociación ( Sigla,via y número )",
         "Debe indicar la dirección de la asociación ( Sigla,via y número )"},
        {{edPob}, "Debe indicar el municipio de la Asociación", "Debe indicar el municipio"},
        {{edProvincia}, "Debe indicar la provincia de la Asociación", "Debe indicar la provincia"},
    };
    for (const Paso &p : pasos) {
        for (ui::DbEdit *e : p.campos) {
            // The dataset field is read, not the edit's text, after trimming, so a field of spaces
            // counts as empty.
            if (!qryDatos.fieldByName(e->link()->fieldName()).asString().trimmed().isEmpty())
                continue;
            MuestraMensaje(u8(conCuenta ? p.mensaje : p.mensaje2), mtInformation, mbOK);
            PageControl2->setCurrentIndex(0);
            e->setFocus();
            return false;
        }
    }
    // The tax number is checked only once every required field has passed.
    if (!ConfirmaNif(qryDatos, QStringLiteral("CIF"), edNif))
        return false;
    // With no account, the picker opens and false is still returned, so the user must save again
    // after choosing one.
    if (conCuenta && qryDatos.fieldByName(QStringLiteral("CODCUENTACOBRO")).isNull()) {
        MuestraMensaje(u8(kSinCuenta), mtInformation, mbOK);
        PageControl2->setCurrentIndex(0);
        edCuentaCobro->setFocus();
        SeleccionaCuenta();
        return false;
    }
    // An account that another association also has is asked about when it is chosen.
    const db::Field &cobro = qryDatos.fieldByName(QStringLiteral("CODCUENTACOBRO"));
    // Only inserted rows, or rows whose account differs from the stored value, are checked. An
    // unchanged saved account is not asked about on every save.
    if (conCuenta && (qryDatos.state() == db::DatasetState::Insert || cobro.value() != cobro.oldValue())) {
        const QString otra = OtraAsociacionConLaCuenta(cobro.asInteger(), Codigo());
        if (!otra.isEmpty()
            && MuestraMensaje(QStringLiteral("La cuenta bancaria %1 es también de la asociación %2. ¿Desea grabarla?")
                                  .arg(lbCuentaCobro->text(), otra),
                              mtWarning, mbYesNo)
                   != mrYes) {
            PageControl2->setCurrentIndex(0);
            edCuentaCobro->setFocus();
            return false;
        }
    }
    return true;
}

bool TfrmAsociacion::validar()
{
    // Used for saving, with the account required.
    return Valida(true);
}

bool TfrmAsociacion::validar2()
{
    // Skips the account checks. It is used while the account itself is being chosen, in
    // SeleccionaCuenta.
    return Valida(false);
}

void TfrmAsociacion::PostInterno()
{
    // Posted with the notes as typed, so the refresh that follows shows them still.
    TomaNotas();
    // Updates are applied before the commit. commitRetaining keeps the shared transaction's
    // datasets open, and the refresh re-reads the posted row with what the server set.
    qryDatos.post();
    qryDatos.applyUpdates();
    dm->transacion.commitRetaining();
    qryDatos.refresh();
}

void TfrmAsociacion::bInsertClick()
{
    // The general page is shown before the base class inserts, so the new row opens on the form
    // with the inner general page and the name focused.
    paginas_->muestra(0);
    TfrmHijoM::bInsertClick();
    PageControl2->setCurrentIndex(0);
    edNombre->setFocus();
}

void TfrmAsociacion::bPostClick()
{
    // The checks run before TomaNotas, so a refused save leaves the notes only in the editor.
    // TomaNotas copies them just while the row is in edit.
    if (!validar())
        return;
    TomaNotas();
    TfrmHijoM::bPostClick();
    // Members are reopened only when the base save left the row in Browse. A refused or
    // unconfirmed save leaves it in edit and skips the reopen.
    if (qryDatos.state() == db::DatasetState::Browse)
        ReabreSocios();
}

void TfrmAsociacion::bCancelClick()
{
    TfrmHijoM::bCancelClick();
}

void TfrmAsociacion::bDeleteClick()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    // Deleting with no row does nothing, and otherwise needs an explicit Yes.
    if (MuestraMensaje(u8(kBorrarAsociacion), mtConfirmation, mbYesNo) != mrYes)
        return;
    TfrmHijoM::bDeleteClick();
}

void TfrmAsociacion::OrdenanzaCambiada()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    // The list has written the choice already: the method before it is the stored one (a
    // new row's, the default). Choosing the method the row has again changes nothing.
    db::Field &ordenanza = qryDatos.fieldByName(QStringLiteral("ORDENANZA"));
    // A row being inserted counts as having the default method. For example, choosing the stored
    // method again on an edited row that has no other changes cancels the edit that the pick
    // opened. Choosing a different one saves the row.
    const QString antes = qryDatos.state() == db::DatasetState::Insert ? QString::fromLatin1(kImporteManual)
                                                                         : ordenanza.oldValue().toString();
    if (Editando() && ordenanza.asString().trimmed() == antes.trimmed()) {
        if (qryDatos.state() == db::DatasetState::Edit && FilaSinCambios(qryDatos))
            qryDatos.cancel();  // the pick alone opened the edit
        return;
    }
    if (!Editando())
        qryDatos.edit();
    // A changed method drops the row's budget code. The row is then saved at once through
    // bPostClick with its full checks, and if those fail it stays in edit.
    qryDatos.fieldByName(QStringLiteral("CODPRESUPUESTO")).clear();
    bPostClick();
}

void TfrmAsociacion::SeleccionaCuenta()
{
    // A pending edit is posted first, without the account check. If the other checks fail, no
    // account is picked.
    if (Editando()) {
        if (!validar2())
            return;
        PostInterno();
    }
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    QString cuenta;
    bool aceptado = false;
    // The picker lists this association's accounts and returns the chosen code as text in cuenta,
    // with aceptado set when one was taken.
    TfrmCuentasCli::DameCuenta(Codigo(), cuenta, aceptado);
    db::Field &cobro = qryDatos.fieldByName(QStringLiteral("CODCUENTACOBRO"));
    if (aceptado) {
        if (!Editando())
            qryDatos.edit();
        cobro.setValue(cuenta.toInt());
        LeeCuentaCobro();
        return;
    }
    // After a cancel, an account of 1 or higher that is already set is kept. Otherwise the
    // association's first account is written, and the label follows through the recordChanged
    // handler on CODCUENTACOBRO.
    if (!cobro.isNull() && cobro.asInteger() >= 1)
        return;
    const int primera = PrimeraCuentaAsociacion(Codigo());
    if (!Editando())
        qryDatos.edit();
    cobro.setValue(primera);
}

void TfrmAsociacion::bAnadirSociosClick()
{
    // The members window needs a saved association, so a pending edit is checked in full and
    // posted first.
    if (Editando()) {
        if (!validar())
            return;
        PostInterno();
    }
    const int codigo = Codigo();
    if (codigo <= 0)
        return;
    MostrarSociosAsociacion(codigo);
    // What the members window wrote is committed before the fee procedure recalculates for this
    // association. The result is committed again and the grid reopened.
    dm->transacion.commitRetaining();
    spGrabaCuota.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codigo);
    spGrabaCuota.execProc();
    dm->transacion.commitRetaining();
    ReabreSocios();
}

void TfrmAsociacion::bCargarImportesClick()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    if (Editando()) {
        if (!validar())
            return;
        // Saved through the window's own save command, which may refuse or ask for confirmation.
        // That is why the state is checked again after the save.
        btnpost->trigger();
        if (Editando())  // the save was refused or not confirmed
            return;
    }
    const int codigo = Codigo();
    CuotasAsociacion(codigo);
    // Lets the events pending after the fee window closes be processed before the procedure runs.
    QCoreApplication::processEvents();
    // The window's closing commits what the fee procedure leaves.
    spGrabaCuota.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codigo);
    spGrabaCuota.execProc();
    ReabreSocios();
}

void TfrmAsociacion::bGeneraReciboClick()
{
    // Receipts are made for the member on the current members row, and only when the association
    // has an account of 1 or higher.
    if (!qryPropietarios.isOpen() || qryPropietarios.isEmpty())
        return;
    const db::Field &cobro = qryDatos.fieldByName(QStringLiteral("CODCUENTACOBRO"));
    if (cobro.isNull() || cobro.asInteger() < 1) {
        MuestraMensaje(u8(kSinCuentaRecibo), mtInformation, mbOK);
        return;
    }
    RecibosSocio(qryPropietarios.fieldByName(QStringLiteral("CODIGO")).asInteger(),
                 qryPropietarios.fieldByName(QStringLiteral("APEYNOM")).asString());
}

// ---------------------------------------------------------------- buttons

void TfrmAsociacion::bLetraClick()
{
    // Acts only while the row is in edit with a tax number typed. The NIF field gets the result
    // that ValidaNif returns for the text in the edit.
    if (edNif->text().trimmed().isEmpty() || !Editando())
        return;
    qryDatos.fieldByName(QStringLiteral("NIF")).setValue(ValidaNif(edNif->text()).Relleno2);
}

void TfrmAsociacion::bPresidenteClick()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    QString campo = QStringLiteral("codigo");
    bool acepta = false;
    // The search is given this association's code and, when accepted, returns the chosen
    // contributor's code as text in campo.
    TfrmBuscaContri::DameCampo(campo, Codigo(), acepta);
    if (!acepta)
        return;
    if (!Editando())
        qryDatos.edit();
    qryDatos.fieldByName(QStringLiteral("PRESIDENCIA")).setValue(campo.toInt());
}

void TfrmAsociacion::bBuscarClick()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    // When accepted, the association search returns the chosen code in campo, and the master moves
    // to that row.
    BuscaComunidad(campo, acepta);
    if (acepta)
        qryDatos.locate(QStringLiteral("CODIGO"), campo.toInt());
}

void TfrmAsociacion::bImprimirClick()
{
    // The print menu opens where the mouse is, not under the button.
    pmImprimir->popup(QCursor::pos());
}

void TfrmAsociacion::DetallePresupuesto()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    // The budget detail is printed only when this association's budget has concepts. Otherwise the
    // user is warned.
    if (!PresupuestoConConceptos(Codigo())) {
        MuestraMensaje(QStringLiteral("Esta asociación no tiene ningún presupuesto cargado"), mtWarning, mbOK);
        return;
    }
    ImprimePresupuestoAsociacion(Codigo());
}

void TfrmAsociacion::DetalleAsociacion()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    const int codigo = Codigo();
    // The destructor runs on every way out, including an error from the report. It reloads all
    // associations, returns to the printed one and enables the controls again. ui::guarded keeps
    // any error inside the destructor.
    struct Restaura {
        TfrmAsociacion &w;
        int codigo;
        ~Restaura()
        {
            ui::guarded([this] {
                LeeTodasLasAsociaciones(w.qryDatos);
                w.qryDatos.locate(QStringLiteral("CODIGO"), codigo);
                w.qryPropietarios.enableControls();
                w.qryDatos.enableControls();
            });
        }
    };
    // The grids are frozen while qryDatos holds only this association. They are disabled before
    // Restaura exists, so its enable calls always match these.
    qryDatos.disableControls();
    qryPropietarios.disableControls();
    Restaura restaura{*this, codigo};
    // The master is narrowed to the one association so the report prints only it. The report
    // datasets wrap the queries as they are at this point.
    LeeSoloLaAsociacion(qryDatos, codigo);
    report::QueryDataset fsDatos(&qryDatos), fsPropietarios(&qryPropietarios), fsEmpresa(&tbEmpresa);
    TfrmImprimir imp;
    imp.Report->setDataset(QStringLiteral("fsDatos"), &fsDatos);
    imp.Report->setDataset(QStringLiteral("fsPropietarios"), &fsPropietarios);
    imp.Report->setDataset(QStringLiteral("fsEmpresa"), &fsEmpresa);
    imp.CargaInforme(QStringLiteral("aso_DetalleComunidad"));
    imp.Report->showPreview();
}

void MostrarAsociaciones()
{
    // Opens the window modally and runs Abre on it first, which opens its queries.
    AbreVentanaModal<TfrmAsociacion>([](TfrmAsociacion &w) { w.Abre(); });
}
