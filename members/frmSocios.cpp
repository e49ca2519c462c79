/*
 * Builds the members window of one association and keeps its controls in step with qryDatos, the
 * current member's row. The constructor assembles the pages from the Crea… helpers and hooks the
 * query's events: scrolls, cancels, refreshes and name changes run Sigue, which refreshes the
 * attachments caption, the button states and the photo. A new row gets its keys in
 * qryDatosNewRecord, and bPostClick takes the key again once Validar passes. Sections, photo and
 * attachments hang from the member's CODIGO, so their buttons stay off while a row is being
 * inserted.
 */
#include "members/frmSocios.h"

#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QFile>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/CarpetasAdjuntos.h"
#include "core/ExportaRejilla.h"
#include "core/RutinasFicheros.h"
#include "core/RutinasValidacion.h"
#include "core/Tdm.h"
#include "core/ValidaNif.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmBuscaContri.h"
#include "core/frmImprimir.h"
#include "core/frmMensajes.h"
#include "core/frmMunicipio.h"
#include "correspondence/Correo.h"
#include "correspondence/frmEscaner.h"
#include "members/AbreVentana.h"
#include "members/AdjuntosFicha.h"
#include "members/ControlesFicha.h"
#include "members/FichaContacto.h"
#include "members/ControlesSocio.h"
#include "members/FiltrosControl.h"
#include "members/PaginasBloqueadas.h"
#include "members/ReglasSocio.h"
#include "members/frmFechaBaja.h"
#include "members/frmListadoCliente.h"
#include "members/frmSecciones.h"
#include "members/frmTipoSocio.h"
#include "members/frmTiposcategoria.h"
#include "platform/report/QueryDataset.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/FolderView.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/RichTextEditor.h"
#include "core/Iban.h"
#include "receipts/frmCalculoIban.h"

namespace {
const char *const kBaja = "¿Está seguro de eliminar el registro actual y enviarlo al histórico de socios? ";
const char *const kCanceladoUsuario = "Proceso cancelado por el usuario";
const char *const kNoEliminar = "Imposible eliminar el registro porque está incluido en otras tablas";
const char *const kIbanIncorrecto = "El número de cuenta IBAN no es correcto";
const char *const kYaEnSeccion = "Este socio ya está incluido en esta sección";
const char *const kQuitarSeccion = "¿Está seguro de quitar la sección actual? ";
const char *const kSinCorreo = "No ha indicado la cuenta de correo";
const char *const kAdjuntos = "Documentación adjunta al Socio ";

// The messages above contain accented letters, so they are read as UTF-8 and not as Latin-1.
QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

}  // namespace

TfrmSocios::TfrmSocios(QWidget *owner)
    : TfrmHijoSocios(owner),
      qryCategorias(&dm->datos, &dm->transacion),
      qrySecciones(&dm->datos, &dm->transacion),
      tbEmpresa(&dm->datos, &dm->transacion),
      spCodCliente(&dm->datos, &dm->transacion),
      updDatos()
{
    setObjectName(QStringLiteral("frmSocios"));
    setWindowTitle(QStringLiteral("Fichero de Socios"));
    PreparaConsultasSocio({qryDatos, updDatos, qryCategorias, qrySecciones, tbEmpresa, spCodCliente});
    ui::DataSource *ds = &dsDatos;

    bCambiarAsociacion = menu->addItem(QStringLiteral("bCambiarAsociacion"), QStringLiteral("Cambiar asociacion"),
                                       QStringLiteral("Cambiar de asociación"), true,
                                       style()->standardIcon(QStyle::SP_BrowserReload));
    menuBar1->insertAction(bsalir, bCambiarAsociacion);

    PageControl1 = new QTabWidget(Panel3);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *datos = new QWidget;
    datos->setObjectName(QStringLiteral("tsDatos"));
    auto *rejilla = new QGridLayout(datos);

    // "Datos generales"
    const GeneralesSocio g = CreaGeneralesSocio(ds, &dsTipos, &dsCategorias, datos);
    edCodigoSocio = g.codigo;
    edFechaAlta = g.fechaAlta;
    edApeynom = g.apeynom;
    edNombreComercial = g.nombreComercial;
    edNif = g.nif;
    edFechaNacimiento = g.fechaNacimiento;
    edContacto = g.contacto;
    rejilla->addWidget(g.grupo, 0, 0, 2, 1);

    // The two addresses.
    auto direccion = [&](const char *titulo, const char *prefijo, const char *sufijoBotones) {
        const DireccionSocio d = CreaDireccionSocio(ds, titulo, prefijo, sufijoBotones, datos);
        const QString pre = QLatin1String(prefijo);
        // pre is captured by value because the clicks fire after the constructor has returned.
        ui::onClick(d.bCopia, [this, pre, piso = d.piso] { CopiaDireccion(pre.toLatin1().constData(), piso); });
        // The municipality picker writes PROVINCIA and POB, or DOMI_PROVINCIA and DOMI_POB for the
        // home address.
        ui::onClick(d.bMunicipio, [this, pre, cp = d.cp] { EligeMunicipio(qryDatos, cp, pre + "PROVINCIA", pre + "POB"); });
        if (!*prefijo) {
            edSigla = d.sigla;
            edDir = d.via;
            edNumero = d.numero;
            edPob = d.pob;
            edProvincia = d.provincia;
        }
        return d.grupo;
    };
    rejilla->addWidget(direccion("Dirección postal", "", ""), 0, 1);

    // "Datos de contacto"
    const ContactoSocio contacto = CreaContactoSocio(ds, datos);
    edMovil = contacto.movil;
    edMail = contacto.mail;
    rejilla->addWidget(contacto.grupo, 1, 1);

    rejilla->addWidget(direccion("Dirección del domicilio", "DOMI_", "Domicilio"), 2, 0);

    // "Domiciliación"
    const CuentaSocio cuenta = CreaCuentaSocio(ds, datos);
    edIban = cuenta.iban;
    edBanco = cuenta.banco;
    edSucursal = cuenta.sucursal;
    edCuenta1 = cuenta.cuenta1;
    edCuenta2 = cuenta.cuenta2;
    edCuenta3 = cuenta.cuenta3;
    rejilla->addWidget(cuenta.grupo, 2, 1);

    // The photo.
    const CajaFotoSocio foto = CreaFotoSocio(datos);
    imFoto = foto.imagen;
    bAnadirFoto = foto.bAnadir;
    bQuitarFoto = foto.bQuitar;
    rejilla->addWidget(foto.grupo, 0, 2, 3, 1);

    // The inner pages.
    PageControl2 = new QTabWidget(datos);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    edObservaciones = CreaObservacionesSocio(ds, PageControl2);

    const SeccionesSocio secciones = CreaSeccionesSocio(&dsSecciones, this);
    lbCategoria = secciones.categoria;
    grSecciones = secciones.grid;
    bAnadirSeccion = secciones.bAnadir;
    bQuitarSeccion = secciones.bQuitar;
    PageControl2->addTab(secciones.pagina, QStringLiteral("Secciones a la que pertenece el socio"));

    const PaginaAdjuntos adjuntos = CreaPaginaAdjuntos(u8(kAdjuntos), QStringLiteral("Buscar fichero"));
    lbAdjuntos = adjuntos.titulo;
    bBuscarFichero = adjuntos.bBuscarFichero;
    bInicio = adjuntos.bInicio;
    bEscanear = adjuntos.bEscanear;
    WebBrowser1 = adjuntos.carpeta;
    PageControl2->addTab(adjuntos.pagina, QStringLiteral("Documentación adjunta"));
    rejilla->addWidget(PageControl2, 3, 0, 1, 3);
    rejilla->setRowStretch(3, 1);
    rejilla->setColumnStretch(0, 1);
    rejilla->setColumnStretch(1, 1);
    PageControl1->addTab(datos, QStringLiteral("  Datos  "));

    // "Listado de Socios"
    auto *listado = new QWidget;
    listado->setObjectName(QStringLiteral("tsListado"));
    cxGrid1 = CreaListadoSocios(ds, this, listado);
    (new QVBoxLayout(listado))->addWidget(cxGrid1);
    PageControl1->addTab(listado, QStringLiteral("Listado de Socios"));
    (new QVBoxLayout(Panel3))->addWidget(PageControl1);

    pmImprimir = CreaMenuImprimirSocio(this, mnListadoSocios, mnExportarExcel, mnCarnet);

    // Account groups: a Spanish account is digits only, its last group four of them.
    for (ui::DbEdit *e : {edIban, edBanco, edSucursal, edCuenta1, edCuenta2, edCuenta3})
        e->installEventFilter(new AntesDeTeclear(e, [this] { AjustaGrupos(); }));
    edIban->installEventFilter(new AlFoco(edIban, false, [this] { AjustaGrupos(); }));
    // Through NombreSale, the full name fills CONTACTO and NOMBRE_COMERCIAL while the contact is
    // still empty.
    for (ui::DbEdit *e : {edApeynom, edNombreComercial})
        e->installEventFilter(new AlFoco(e, false, [this] { NombreSale(); }));

    paginas_ = new PaginasBloqueadas(PageControl1, &qryDatos);
    // A double click in the list brings forward page 0 of PageControl1, the member's data.
    connect(cxGrid1, &QAbstractItemView::doubleClicked, this, [this] { paginas_->muestra(0); });
    // Sections and attachments load only when their page is shown, pages 1 and 2, and each load
    // runs under ui::guarded.
    connect(PageControl2, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1)
            ui::guarded([this] { CargaSecciones(); });
        else if (i == 2)
            ui::guarded([this] { MuestraAdjuntos(); });
    });
    ui::onClick(bBuscar, [this] { bBuscarClick(); });
    ui::onClick(bimprimir, [this] { bImprimirClick(); });
    EnlazaReapertura(bCambiarAsociacion, [this] { bCambiarAsociacionClick(); });
    ui::onClick(mnListadoSocios, [] { MostrarInformeSocios(); });
    ui::onClick(mnCarnet, [this] { ImprimeCarnet(); });
    ui::onClick(mnExportarExcel, [this] { ExportarExcel(); });
    ui::onClick(bAnadirFoto, [this] { bAnadirFotoClick(); });
    ui::onClick(bQuitarFoto, [this] { bQuitarFotoClick(); });
    EnlazaPaginaAdjuntos(this, adjuntos, QStringLiteral("Buscar fichero"),
                         {[this] { return qryDatos.isOpen() && !qryDatos.isEmpty(); },
                          [this] { return CarpetaSocio(Codigo()); }, [this] { CreaCarpetasSocio(); }});
    ui::onClick(g.bLetra, [this] { bLetraClick(); });
    ui::onClick(cuenta.bCalcula, [this] { bCalculaIbanClick(); });
    ui::onClick(contacto.bMovil, [this] { AbreMensajeria(edMovil->text()); });
    ui::onClick(contacto.bMail, [this] { bMailClick(); });
    ui::onClick(bAnadirSeccion, [this] { bAnadirSeccionClick(); });
    ui::onClick(bQuitarSeccion, [this] { bQuitarSeccionClick(); });
    // Once the types window closes, qryTipos is reopened so new types reach the lookups, and moved
    // to its last row; the categories below work the same way.
    ui::onClick(g.bTipos, [this] {
        MostrarTiposSocioAsociacion(QString::number(CodComunidad));
        qryTipos.close();
        qryTipos.open();
        qryTipos.last();
    });
    ui::onClick(g.bCategorias, [this] {
        MostrarTiposCategoria();
        qryCategorias.close();
        qryCategorias.open();
        qryCategorias.last();
    });

    qryDatos.onNewRecord.add([this](db::Query &q) { qryDatosNewRecord(q); });
    qryDatos.afterScroll.add([this](db::Query &) {
        // Moving to another member returns the inner pages to the first one. The sections and
        // attachments reload only when their page is chosen again, so they never show the previous
        // member's data.
        if (PageControl2->currentIndex() != 0)
            PageControl2->setCurrentIndex(0);
        Sigue();
    });
    qryDatos.afterCancel.add([this](db::Query &) { Sigue(); });
    qryDatos.afterRefresh.add([this](db::Query &) { Sigue(); });
    qryDatos.stateChanged.add([this](db::Query &) { PonEstadoBotones(); });
    qryDatos.recordChanged.add([this](db::Query &, db::Field *f) {
        // A null field or a change of APEYNOM refreshes the caption, which carries the name; other
        // field edits are ignored.
        if (!f || f->name() == QLatin1String("APEYNOM"))
            Sigue();
    });
    PonEstadoBotones();
}

// ---------------------------------------------------------------- small helpers

bool TfrmSocios::Editando() const
{
    return qryDatos.state() == db::DatasetState::Edit || qryDatos.state() == db::DatasetState::Insert;
}

int TfrmSocios::Codigo() const
{
    // The cast lets this const method use the query. 0 stands for "no current member", with the
    // query closed or empty.
    auto &q = const_cast<db::Query &>(qryDatos);
    return q.isOpen() && !q.isEmpty() ? q.fieldByName(QStringLiteral("CODIGO")).asInteger() : 0;
}

QString TfrmSocios::Texto(const char *campo)
{
    return qryDatos.fieldByName(QLatin1String(campo)).asString();
}

void TfrmSocios::Pon(const char *campo, const QVariant &valor)
{
    qryDatos.fieldByName(QLatin1String(campo)).setValue(valor);
}

void TfrmSocios::Abre(int codComunidad)
{
    AbreAsociacion(codComunidad);
    // Categories and the firm table are opened once and kept. The members query is closed first so
    // the new CODCOMUNIDAD parameter is used when it reopens.
    if (!qryCategorias.isOpen())
        qryCategorias.open();
    if (!tbEmpresa.isOpen())
        tbEmpresa.open();
    qryDatos.close();
    qryDatos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    qryDatos.open();
}

void TfrmSocios::PonEstadoBotones()
{
    // "Cambiar asociacion" goes with "Nuevo"; what hangs from the member's key waits
    // until a new member has its final key.
    bCambiarAsociacion->setEnabled(btnInsert->isEnabled());
    // A closed or empty query counts as "no key" too.
    const bool conClave = qryDatos.isOpen() && !qryDatos.isEmpty() && qryDatos.state() != db::DatasetState::Insert;
    for (QPushButton *b : {bAnadirFoto, bQuitarFoto, bAnadirSeccion, bQuitarSeccion, bBuscarFichero, bInicio, bEscanear})
        b->setEnabled(conClave);
}

void TfrmSocios::AjustaGrupos()
{
    AjustaGruposSocio(edIban->text(), {edBanco, edSucursal, edCuenta1, edCuenta2, edCuenta3}, edCuenta3);
}

void TfrmSocios::Sigue()
{
    // With no member, the caption is the bare title.
    const QString nombre = qryDatos.isOpen() && !qryDatos.isEmpty() ? Texto("APEYNOM") : QString();
    lbAdjuntos->setText(u8(kAdjuntos) + nombre);
    PonEstadoBotones();
    MuestraFoto();
}

void TfrmSocios::MuestraFoto()
{
    // A row being inserted shows no photo, even if a file exists under its provisional key.
    const bool hay = qryDatos.isOpen() && !qryDatos.isEmpty() && qryDatos.state() != db::DatasetState::Insert
                     && QFile::exists(FotoSocio(Codigo()));
    MuestraFotoSocio(imFoto, hay, FotoSocio(Codigo()));
}

void TfrmSocios::CreaCarpetasSocio()
{
    const int codigo = Codigo();
    for (const QString &c : {CarpetaSocio(codigo), CarpetaFotoSocio(codigo)})
        CreaCarpetasOFalla(c);
}

void TfrmSocios::MuestraAdjuntos()
{
    // No member, or one being inserted, has no folder yet, so the view is hidden.
    if (!qryDatos.isOpen() || qryDatos.isEmpty() || qryDatos.state() == db::DatasetState::Insert) {
        WebBrowser1->hide();
        return;
    }
    // When the folder cannot be opened, the folders are created and the view navigates once more.
    if (!WebBrowser1->navigate(CarpetaSocio(Codigo()))) {
        CreaCarpetasSocio();
        WebBrowser1->navigate(CarpetaSocio(Codigo()));
    }
}

// ---------------------------------------------------------------- new member, checks, saving

void TfrmSocios::bInsertClick()
{
    // The data page comes forward and the list page is disabled while the new member is typed;
    // bPostClick or bCancelClick enable it again.
    paginas_->muestra(0);
    PageControl1->setTabEnabled(1, false);
    edCodigoSocio->setFocus();
    TfrmHijoM::bInsertClick();
}

void TfrmSocios::qryDatosNewRecord(db::Query &q)
{
    // Example: if the procedure returns 25, CODIGO is 25 and CUENTACONTA is "4300025". CODIGOSOCIO
    // is filled only when SiguienteNumeroSocio returns 0 or more; a negative result leaves it
    // empty.
    q.fieldByName(QStringLiteral("REGIMENIVA")).setValue(2);
    q.fieldByName(QStringLiteral("CODCOMUNIDAD")).setValue(CodComunidad);
    spCodCliente.execProc();
    const int codigo = spCodCliente.paramByName(QStringLiteral("CODIGO")).asInteger();
    q.fieldByName(QStringLiteral("CODIGO")).setValue(codigo);
    q.fieldByName(QStringLiteral("CUENTACONTA")).setValue(QString::number(codigo + 4300000));
    q.fieldByName(QStringLiteral("CODTIPOSOCIO")).setValue(1);
    q.fieldByName(QStringLiteral("FECHAALTA")).setValue(DiaSocio(QDate::currentDate()));
    q.fieldByName(QStringLiteral("EUROCUOTA")).setValue(0.0);
    const int numero = SiguienteNumeroSocio(CodComunidad);
    if (numero >= 0)
        q.fieldByName(QStringLiteral("CODIGOSOCIO")).setValue(QString::number(numero));
}

bool TfrmSocios::Validar()
{
    // Validar can put the row into edit itself, so it also works on a row that is only being
    // browsed.
    paginas_->muestra(0);
    edNif->setFocus();
    if (!Editando())
        qryDatos.edit();
    const bool sinBanco = edBanco->text().trimmed().isEmpty();
    // With the bank box empty, BorraCuentaSocio is applied here and the IBAN check at the end is
    // skipped.
    if (sinBanco)
        BorraCuentaSocio(qryDatos);
    // A number that is none (or a negative fee) is told before anything is asked.
    for (ui::DbNumberEdit *n : findChildren<ui::DbNumberEdit *>()) {
        if (n->isEnabled() && !n->isReadOnly() && !n->check())
            return false;
    }
    // Only an empty date is "no date" (NULL); a text that is no date is refused.
    for (ui::DbDateEdit *e : {edFechaNacimiento, edFechaAlta}) {
        if (!e->check()) {
            paginas_->muestra(0);
            e->setFocus();
            return false;
        }
    }
    // Valid dates are stored through DiaSocio; an empty date clears the field to NULL.
    for (ui::DbDateEdit *e : {edFechaNacimiento, edFechaAlta}) {
        const QDate d = e->date();
        db::Field &f = qryDatos.fieldByName(e->link()->fieldName());
        if (d.isValid())
            f.setValue(DiaSocio(d));
        else
            f.clear();
    }
    // Every row that gets this far has PAIS set, whatever was typed before.
    Pon("PAIS", QStringLiteral("ESPAÑA"));

    struct Paso {
        ui::DbEdit *campo;
        const char *mensaje;
    };
    // Required fields are checked in this order. The first one that is empty after trimming stops
    // the check, with its message and the focus on that field.
    const Paso pasos[] = {
        {edApeynom, "Debe indicar los apellidos y nombre del Socio"},
        {edSigla, "Debe indicar la sigla de la vía"},
        {edDir, "Debe indicar el nombre de la vía"},
        {edNumero, "Debe indicar el número de la via"},
        {edPob, "Debe indicar el municipio"},
        {edProvincia, "Debe indicar la provincia"},
    };
    for (const Paso &p : pasos) {
        if (p.campo->text().trimmed().isEmpty()) {
            MuestraMensaje(u8(p.mensaje), mtError, mbOK);
            p.campo->setFocus();
            return false;
        }
    }
    // The address is checked after trimming; a bad one moves the focus to the mail box.
    if (!ValidaEmails(edMail->text().trimmed())) {
        MuestraMensaje(QStringLiteral("El correo electrónico no es correcto"), mtError, mbOK);
        edMail->setFocus();
        return false;
    }

    if (!ConfirmaNif(qryDatos, QStringLiteral("NIF"), edNif))
        return false;

    // The member number: another member of the association with it is asked about.
    if (NumeroSocioRepetido(CodComunidad, Texto("CODIGOSOCIO"), Codigo())) {
        if (MuestraMensaje(u8(kNumeroExiste), mtWarning, mbYesNo) != mrYes) {
            MuestraMensaje(u8(kProcesoCancelado), mtWarning, mbOK);
            edCodigoSocio->setFocus();
            return false;
        }
    }

    // GuardaCuentaSocio gathers the typed groups, and they are checked together, with cuenta1 and
    // cuenta2 joined as a single group.
    if (!sinBanco) {
        const CuentaTecleada c = GuardaCuentaSocio(qryDatos);
        if (!ValidaIBAN(c.iban, c.banco, c.sucursal, c.cuenta1 + c.cuenta2, c.cuenta3)) {
            MuestraMensaje(u8(kIbanIncorrecto), mtError, mbOK);
            edIban->setFocus();
            return false;
        }
    }
    return true;
}

void TfrmSocios::bPostClick()
{
    if (!Validar())
        return;
    if (qryDatos.state() == db::DatasetState::Insert) {
        // The key is taken again: the one shown since "Nuevo" may have gone to another
        // workstation's member meanwhile.
        spCodCliente.execProc();
        const int codigo = spCodCliente.paramByName(QStringLiteral("CODIGO")).asInteger();
        // Example: if the procedure now returns 26 instead of the 25 shown, CODIGO becomes 26 and
        // CUENTACONTA "4300026".
        Pon("CODIGO", codigo);
        Pon("CUENTACONTA", QString::number(codigo + 4300000));
        PageControl1->setTabEnabled(1, true);
    }
    // A fee left empty is saved as 0.
    if (qryDatos.fieldByName(QStringLiteral("EUROCUOTA")).isNull())
        Pon("EUROCUOTA", 0.0);
    // The folders are named after the key the member is saved with.
    CreaCarpetasSocio();
    TfrmHijoM::bPostClick();
    // Once the row is saved and out of insert, the buttons tied to the key are enabled again.
    PonEstadoBotones();
}

void TfrmSocios::bCancelClick()
{
    TfrmHijoM::bCancelClick();
    // A cancel that ends editing enables the list page again, undoing what bInsertClick did.
    if (!Editando())
        PageControl1->setTabEnabled(1, true);
}

// ---------------------------------------------------------------- leaving

void TfrmSocios::bDeleteClick()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    // The order is: confirm, then ask for the leaving date (PideFechaBaja gets FECHAALTA, or an
    // empty date when it is NULL), then stamp and delete. Saying no to the confirmation is
    // reported; dropping the date dialog ends without a message.
    if (MuestraMensaje(u8(kBaja), mtConfirmation, mbYesNo) != mrYes) {
        MuestraMensaje(u8(kCanceladoUsuario), mtInformation, mbOK);
        return;
    }
    QDate fecha;
    bool aceptado = false;
    const db::Field &alta = qryDatos.fieldByName(QStringLiteral("FECHAALTA"));
    PideFechaBaja(fecha, aceptado, alta.isNull() ? QDate() : alta.asDate());
    if (!aceptado)
        return;
    // A leave the database refuses undoes the leaving date as well: otherwise the member
    // would stay with it and the next commit would keep it.
    PasoSeguro(kNoEliminar, [&] {
        // The leaving date is posted before the row is deleted, and applyUpdates sends both
        // changes.
        qryDatos.edit();
        Pon("FECHABAJA", DiaSocio(fecha));
        qryDatos.post();
        qryDatos.deleteRecord();
        qryDatos.applyUpdates();
    });
}

// ---------------------------------------------------------------- buttons

void TfrmSocios::bLetraClick()
{
    // Acts only with a NIF typed and the row in edit. NIF is replaced by ValidaNif's Relleno2, and
    // the focus moves on to the birth date.
    if (edNif->text().trimmed().isEmpty() || !Editando())
        return;
    Pon("NIF", ValidaNif(edNif->text()).Relleno2);
    edFechaNacimiento->setFocus();
}

void TfrmSocios::NombreSale()
{
    // Only an empty CONTACTO is filled, so a contact typed by hand is kept; NOMBRE_COMERCIAL is
    // overwritten at the same time.
    if (!Editando() || !Texto("CONTACTO").trimmed().isEmpty())
        return;
    Pon("CONTACTO", edApeynom->text());
    Pon("NOMBRE_COMERCIAL", edApeynom->text());
}

void TfrmSocios::CopiaDireccion(const char *prefijo, QWidget *foco)
{
    if (!qryDatos.isOpen())
        return;
    // The association's address comes as field and value pairs, and each field name gets the
    // prefix: with "DOMI_", field X is written to DOMI_X. The row enters edit only when there is
    // an address to copy.
    const auto direccion = DireccionAsociacion(CodComunidad);
    if (direccion.empty())
        return;
    if (!Editando())
        qryDatos.edit();
    for (const auto &[campo, valor] : direccion)
        Pon((QByteArray(prefijo) + campo.toLatin1()).constData(), valor);
    foco->setFocus();
}

void TfrmSocios::bCalculaIbanClick()
{
    CuentaTecleada c;
    // The row enters edit only when CalculaGruposIBAN gives groups to write.
    if (!CalculaGruposIBAN(c))
        return;
    if (!Editando())
        qryDatos.edit();
    PonGruposCuenta(qryDatos, c);
}

void TfrmSocios::bMailClick()
{
    if (edMail->text().trimmed().isEmpty()) {
        MuestraMensaje(u8(kSinCorreo), mtInformation, mbOK);
        return;
    }
    EscribeCorreoA(edMail->text());
}

void TfrmSocios::CargaSecciones()
{
    // The label is cleared and the sections are closed first, so with no member the page stays
    // empty.
    lbCategoria->clear();
    qrySecciones.close();
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    lbCategoria->setText(QStringLiteral("Categoria: ")
                         + DescripcionCategoria(qryDatos.fieldByName(QStringLiteral("CODTIPO_CATEGORIA")).value()));
    qrySecciones.paramByName(QStringLiteral("CODCLIENTE")).setValue(Codigo());
    qrySecciones.open();
}

void TfrmSocios::bAnadirSeccionClick()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    // MostrarSecciones returns 0 when nothing was chosen, and any value not above 0 stops here. A
    // section the member already has is reported, not added a second time.
    const int seccion = MostrarSecciones();
    if (seccion <= 0)
        return;
    if (SocioEnSeccion(Codigo(), seccion)) {
        MuestraMensaje(u8(kYaEnSeccion), mtInformation, mbOK);
        return;
    }
    AnadeSeccionSocio(Codigo(), seccion);
    CargaSecciones();
}

void TfrmSocios::bQuitarSeccionClick()
{
    if (!qrySecciones.isOpen() || qrySecciones.isEmpty())
        return;
    if (MuestraMensaje(u8(kQuitarSeccion), mtConfirmation, mbYesNo) != mrYes)
        return;
    // Removes the section in the current row of the sections grid, then reloads the grid.
    QuitaSeccionSocio(Codigo(), qrySecciones.fieldByName(QStringLiteral("CODIGO")).asInteger());
    CargaSecciones();
}

void TfrmSocios::bBuscarClick()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    // DameCampo starts from "CODIGO" and, when accepted, leaves in campo the code that locate then
    // moves qryDatos to.
    TfrmBuscaContri::DameCampo(campo, CodComunidad, acepta);
    if (acepta)
        qryDatos.locate(QStringLiteral("CODIGO"), campo.toInt());
}

void TfrmSocios::bCambiarAsociacionClick()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    // When accepted, campo holds the chosen association's code and the window reopens on it
    // through Abre.
    BuscaComunidad(campo, acepta);
    if (acepta)
        Abre(campo.toInt());
}

void TfrmSocios::bImprimirClick()
{
    pmImprimir->popup(QCursor::pos());
}

void TfrmSocios::ImprimeCarnet()
{
    // Each dataset is registered under its name before the aso_carnet report is loaded and
    // previewed.
    report::QueryDataset fsDatosXX(&qryDatos), fsEmpresa(&tbEmpresa), frComunidad(&tbComunidad);
    TfrmImprimir imp;
    imp.Report->setDataset(QStringLiteral("fsDatosXX"), &fsDatosXX);
    imp.Report->setDataset(QStringLiteral("fsEmpresa"), &fsEmpresa);
    imp.Report->setDataset(QStringLiteral("frComunidad"), &frComunidad);
    imp.CargaInforme(QStringLiteral("aso_carnet"));
    imp.Report->showPreview();
}

void TfrmSocios::bAnadirFotoClick()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    // Only JPG files are offered, and an empty name means the dialog was cancelled. The folders
    // are made before the file is copied to FotoSocio's path.
    const QString fichero = ui::openFileName(this, QStringLiteral("Añadir Foto"), {}, QStringLiteral("Imagenes JPG (*.jpg)"));
    if (fichero.isEmpty())
        return;
    CreaCarpetasSocio();
    ReemplazaFichero(fichero, FotoSocio(Codigo()));
    MuestraFoto();
}

void TfrmSocios::bQuitarFotoClick()
{
    // With no member or no photo file there is nothing to do; otherwise the removal is confirmed
    // first.
    if (!qryDatos.isOpen() || qryDatos.isEmpty() || !QFile::exists(FotoSocio(Codigo())))
        return;
    if (MuestraMensaje(QStringLiteral("¿Está seguro de eliminar la fotografía?"), mtWarning, mbYesNo) != mrYes)
        return;
    QFile::remove(FotoSocio(Codigo()));
    MuestraFoto();
}

void TfrmSocios::ExportarExcel()
{
    const int codigo = Codigo();
    // The query is reopened to reload every member, put back on the same CODIGO (0 when there was
    // none), and the list page is shown before its grid is exported.
    qryDatos.close();
    qryDatos.open();
    qryDatos.locate(QStringLiteral("CODIGO"), codigo);
    paginas_->muestra(0);
    ExportaRejillaExcel(*cxGrid1, true);
}

// ---------------------------------------------------------------- openers

void MostrarSociosAsociacion(int codComunidad)
{
    // The window is opened on the association through Abre.
    AbreVentanaModal<TfrmSocios>([&](TfrmSocios &w) { w.Abre(codComunidad); });
}

void MostrarSocios()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    // Asks in the same way as bCambiarAsociacionClick; nothing opens when the search is not
    // accepted.
    BuscaComunidad(campo, acepta);
    if (acepta)
        MostrarSociosAsociacion(campo.toInt());
}
