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
#include "members/FiltrosControl.h"
#include "members/PaginasBloqueadas.h"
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
const char *const kSelect = "SELECT * FROM COMUNIDAD";
const char *const kSelectUna = "SELECT * FROM COMUNIDAD WHERE CODIGO = :CODIGO";
const char *const kInsert =
    "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, NIF, DIRSIGLA, DIR, DIRNUM, POB, CP, PRESIDENCIA, OBSERVACIONES, "
    "FECHAINICIO, HONORARIOS, RETENCIONES, COLESCRITURAS, PROVINCIA, TIPOFACTURACION, TIPOLIQUIDACION, "
    "CODCUENTACOBRO, ORDENANZA) VALUES (:CODIGO, :NOMBRE, :NIF, :DIRSIGLA, :DIR, :DIRNUM, :POB, :CP, :PRESIDENCIA, "
    ":OBSERVACIONES, :FECHAINICIO, :HONORARIOS, :RETENCIONES, :COLESCRITURAS, :PROVINCIA, :TIPOFACTURACION, "
    ":TIPOLIQUIDACION, :CODCUENTACOBRO, :ORDENANZA)";
const char *const kModify =
    "UPDATE COMUNIDAD SET CODIGO = :CODIGO, NOMBRE = :NOMBRE, NIF = :NIF, DIRSIGLA = :DIRSIGLA, DIR = :DIR, "
    "DIRNUM = :DIRNUM, POB = :POB, CP = :CP, PRESIDENCIA = :PRESIDENCIA, OBSERVACIONES = :OBSERVACIONES, "
    "FECHAINICIO = :FECHAINICIO, HONORARIOS = :HONORARIOS, RETENCIONES = :RETENCIONES, COLESCRITURAS = "
    ":COLESCRITURAS, PROVINCIA = :PROVINCIA, TIPOFACTURACION = :TIPOFACTURACION, TIPOLIQUIDACION = "
    ":TIPOLIQUIDACION, CODCUENTACOBRO = :CODCUENTACOBRO, ORDENANZA = :ORDENANZA, CODPRESUPUESTO = :CODPRESUPUESTO "
    "WHERE CODIGO = :OLD_CODIGO";
const char *const kDelete = "DELETE FROM COMUNIDAD WHERE CODIGO = :OLD_CODIGO";
const char *const kRefresh = "SELECT * FROM COMUNIDAD WHERE CODIGO = :CODIGO";
const char *const kCuentaCobro = "SELECT * FROM COMUN_CUENTASCLIENTE WHERE CODIGO = :CODIGO";
const char *const kPrimeraCuenta = "SELECT MIN(CODIGO) FROM COMUN_CUENTASCLIENTE WHERE CODCOMUNIDAD = :CODCOMUNIDAD";
// The member's account as one text: empty without a bank, else the groups joined by blanks.
const char *const kPropietarios =
    "SELECT CODIGO, CODIGOSOCIO, APEYNOM, NIF, IBAN, BANCO, SUCURSAL, DC, CUENTA, EUROCUOTA, EUROIMPORTE, ACCIONES, "
    "CUENTA1, CUENTA2, CUENTA3, IIF(TRIM(COALESCE(BANCO, '')) = '', CAST('' AS VARCHAR(40)), CAST(TRIM(COALESCE(IBAN, "
    "'')) || ' ' || TRIM(BANCO) || ' ' || TRIM(COALESCE(SUCURSAL, '')) || ' ' || TRIM(COALESCE(CUENTA1, '')) || ' ' || "
    "TRIM(COALESCE(CUENTA2, '')) || ' ' || TRIM(COALESCE(CUENTA3, '')) AS VARCHAR(40))) AS CUENTA_IBAN "
    "FROM CLIENTES WHERE CODCOMUNIDAD = :CODIGO ORDER BY APEYNOM";
const char *const kPresidente =
    "SELECT APEYNOM, TEL, FAX FROM CLIENTES WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CODIGO = :PRESIDENCIA";
const char *const kTipoFacturacion = "SELECT * FROM TIPOFACTURACION";
const char *const kTipoLiquidacion = "SELECT * FROM TIPOLIQUIDACION";
const char *const kEmpresa = "SELECT * FROM EMPRESA";

const char *const kManual = "IMPORTE MANUAL";
const char *const kBorrarAsociacion =
    "ATENCION: Está a punto de eliminar una Asociación y todos los registros que dependen de esta, ¿Está \r\nseguro "
    "que desea continuar?";
const char *const kSinCuenta = "Debe indicar cuenta bancaria";
const char *const kSinCuentaRecibo = "Debe indicar la cuenta bancaria de la asociación";
const char *const kAdjuntos = "Documentación adjunta a la asociación ";

QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

ui::DbEdit *Edit(ui::DataSource *ds, const char *campo, const char *nombre, QWidget *padre, int ancho = 0)
{
    auto *e = new ui::DbEdit(ds, QLatin1String(campo), padre);
    e->setObjectName(QLatin1String(nombre));
    if (ancho > 0)
        e->setFixedWidth(ancho);
    return e;
}

QLabel *Etiqueta(const char *texto, QWidget *padre)
{
    return new QLabel(u8(texto), padre);
}

}  // namespace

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
      updDatos(QLatin1String(kInsert), QLatin1String(kModify), QLatin1String(kDelete), QLatin1String(kRefresh))
{
    setObjectName(QStringLiteral("frmAsociacion"));
    setWindowTitle(QStringLiteral("Fichero de Asociaciones"));
    qryDatos.setSql(QLatin1String(kSelect));
    qryDatos.setUpdateObject(&updDatos);
    qryCuentaCobro.setSql(QLatin1String(kCuentaCobro));
    qryPropietarios.setSql(QLatin1String(kPropietarios));
    qryPropietarios.setMasterSource(&qryDatos);
    qryPresidente.setSql(QLatin1String(kPresidente));
    tbTipoFacturacion.setSql(QLatin1String(kTipoFacturacion));
    tbTipoLiquidacion.setSql(QLatin1String(kTipoLiquidacion));
    tbEmpresa.setSql(QLatin1String(kEmpresa));
    spCodComunidad.setStoredProcName(QStringLiteral("CODCOMUNIDAD"));
    spGrabaCuota.setStoredProcName(QStringLiteral("GRABA_CUOTA_365"));
    ui::DataSource *ds = &dsDatos;
    auto *dsPresidente = new ui::DataSource(&qryPresidente, this);

    PageControl1 = new QTabWidget(Panel3);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // ---- "Datos Generales"
    auto *general = new QWidget;
    general->setObjectName(QStringLiteral("tsDatosGenerales"));
    auto *ficha = new QGroupBox(QStringLiteral("Datos de la Asociación"), general);
    auto *g = new QGridLayout(ficha);
    auto *edCodigo = Edit(ds, "CODIGO", "edCodigo", ficha, 90);
    edCodigo->setReadOnly(true);
    edCodigo->setFocusPolicy(Qt::NoFocus);
    edNombre = Edit(ds, "NOMBRE", "edNombre", ficha);
    edSigla = Edit(ds, "DIRSIGLA", "edSigla", ficha, 50);
    edDir = Edit(ds, "DIR", "edDir", ficha);
    edNumero = Edit(ds, "DIRNUM", "edNumero", ficha, 70);
    edPob = Edit(ds, "POB", "edPob", ficha);
    auto *bMunicipio = new QToolButton(ficha);
    bMunicipio->setObjectName(QStringLiteral("bMunicipio"));
    bMunicipio->setText(QStringLiteral("..."));
    bMunicipio->setToolTip(QStringLiteral("Elegir el municipio"));
    edCp = Edit(ds, "CP", "edCp", ficha, 70);
    edCp->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edCp));
    edProvincia = Edit(ds, "PROVINCIA", "edProvincia", ficha);
    edNif = Edit(ds, "NIF", "edNif", ficha, 140);
    auto *bLetra = new QPushButton(QStringLiteral("Letra"), ficha);
    bLetra->setObjectName(QStringLiteral("bLetra"));
    for (ui::DbEdit *e : {edNombre, edSigla, edDir, edNumero, edPob, edCp, edProvincia, edNif})
        e->setUpperCase(true);
    g->addWidget(Etiqueta("Código", ficha), 0, 0);
    g->addWidget(edCodigo, 0, 1);
    g->addWidget(Etiqueta("Nombre de la Asociación", ficha), 0, 2);
    g->addWidget(edNombre, 0, 3, 1, 5);
    g->addWidget(Etiqueta("Sigla", ficha), 1, 0);
    g->addWidget(edSigla, 1, 1);
    g->addWidget(Etiqueta("Nombre de la Vía", ficha), 1, 2);
    g->addWidget(edDir, 1, 3, 1, 3);
    g->addWidget(Etiqueta("Número", ficha), 1, 6);
    g->addWidget(edNumero, 1, 7);
    g->addWidget(Etiqueta("Municipio", ficha), 2, 0);
    auto *municipio = new QHBoxLayout;
    municipio->addWidget(edPob, 1);
    municipio->addWidget(bMunicipio);
    g->addLayout(municipio, 2, 1, 1, 3);
    g->addWidget(Etiqueta("C.Postal", ficha), 2, 4);
    g->addWidget(edCp, 2, 5);
    g->addWidget(Etiqueta("Provincia", ficha), 3, 0);
    g->addWidget(edProvincia, 3, 1, 1, 3);
    g->addWidget(Etiqueta("Cif", ficha), 3, 4);
    auto *nif = new QHBoxLayout;
    nif->addWidget(edNif);
    nif->addWidget(bLetra);
    nif->addStretch();
    g->addLayout(nif, 3, 5, 1, 3);
    g->setColumnStretch(3, 1);

    PageControl2 = new QTabWidget(general);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));

    // Inner "Datos Generales": fees, periods, president, account and notes.
    auto *interior = new QWidget;
    interior->setObjectName(QStringLiteral("tsDatosGenerales2"));
    auto *gi = new QGridLayout(interior);
    auto *edHonorarios = new ui::DbNumberEdit(ds, QStringLiteral("HONORARIOS"), interior);
    edHonorarios->setObjectName(QStringLiteral("edHonorarios"));
    edHonorarios->setFixedWidth(120);
    auto *cbFacturacion = new ui::DbLookupCombo(ds, QStringLiteral("TIPOFACTURACION"), &dsTipoFacturacion,
                                                QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"), interior);
    cbFacturacion->setObjectName(QStringLiteral("cbTipoFacturacion"));
    auto *cbLiquidacion = new ui::DbLookupCombo(ds, QStringLiteral("TIPOLIQUIDACION"), &dsTipoLiquidacion,
                                                QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"), interior);
    cbLiquidacion->setObjectName(QStringLiteral("cbTipoLiquidacion"));
    auto *cbOrdenanza = new ui::DbComboBox(ds, QStringLiteral("ORDENANZA"), interior);
    cbOrdenanza->setObjectName(QStringLiteral("cbOrdenanza"));
    cbOrdenanza->setEntries({QLatin1String(kManual)});
    for (QComboBox *c : std::initializer_list<QComboBox *>{cbFacturacion, cbLiquidacion, cbOrdenanza})
        c->setMinimumWidth(170);
    auto *bPresidente = new QToolButton(interior);
    bPresidente->setObjectName(QStringLiteral("bPresidente"));
    bPresidente->setText(QStringLiteral("..."));
    bPresidente->setToolTip(QStringLiteral("Elegir el presidente entre los socios"));
    auto *edPresidente = Edit(dsPresidente, "APEYNOM", "edPresidente", interior);
    auto *edTelPresidente = Edit(dsPresidente, "TEL", "edTelPresidente", interior, 120);
    auto *edMovilPresidente = Edit(dsPresidente, "FAX", "edMovilPresidente", interior, 120);
    edCuentaCobro = Edit(&dsCuentaCobro, "BANCO", "edCuentaCobro", interior, 70);
    auto *bCuentaCobro = new QToolButton(interior);
    bCuentaCobro->setObjectName(QStringLiteral("bCuentaCobro"));
    bCuentaCobro->setText(QStringLiteral("..."));
    bCuentaCobro->setToolTip(QStringLiteral("Elegir la cuenta bancaria de cobro"));
    lbCuentaCobro = new QLabel(interior);
    lbCuentaCobro->setObjectName(QStringLiteral("lbCuentaCobro"));
    lbCuentaCobro->setMinimumWidth(260);
    for (ui::DbEdit *e : {edPresidente, edTelPresidente, edMovilPresidente, edCuentaCobro}) {
        e->setReadOnly(true);
        if (e != edCuentaCobro)
            e->installEventFilter(new AlFoco(e, true, [this] { edCuentaCobro->setFocus(); }));
    }
    gi->addWidget(Etiqueta("Importe Honorarios", interior), 0, 0);
    gi->addWidget(edHonorarios, 0, 1);
    gi->addWidget(Etiqueta("Periodo de facturación", interior), 0, 2);
    gi->addWidget(cbFacturacion, 0, 3);
    gi->addWidget(Etiqueta("Método de cáculo de las cuotas", interior), 1, 0);
    gi->addWidget(cbOrdenanza, 1, 1);
    gi->addWidget(Etiqueta("Periodo de liquidación", interior), 1, 2);
    gi->addWidget(cbLiquidacion, 1, 3);
    gi->addWidget(Etiqueta("Presidente de la asociación", interior), 2, 0);
    auto *presidente = new QHBoxLayout;
    presidente->addWidget(bPresidente);
    presidente->addWidget(edPresidente, 1);
    presidente->addWidget(edTelPresidente);
    presidente->addWidget(edMovilPresidente);
    gi->addLayout(presidente, 2, 1, 1, 4);
    gi->addWidget(Etiqueta("Cuenta bancaria principal", interior), 3, 0);
    auto *cuenta = new QHBoxLayout;
    cuenta->addWidget(edCuentaCobro);
    cuenta->addWidget(bCuentaCobro);
    cuenta->addWidget(lbCuentaCobro, 1);
    gi->addLayout(cuenta, 3, 1, 1, 4);
    gi->setColumnStretch(4, 1);
    edObservaciones = new ui::RichTextEditor(ui::RichTextEditor::Html, interior);
    edObservaciones->setObjectName(QStringLiteral("edObservaciones"));
    edObservaciones->bind(ds, QStringLiteral("OBSERVACIONES"));
    edObservaciones->setMinimumHeight(190);
    gi->addWidget(Etiqueta("Observaciones", interior), 4, 0, 1, 5);
    gi->addWidget(edObservaciones, 5, 0, 1, 5);
    PageControl2->addTab(interior, QStringLiteral("Datos Generales"));

    // Inner "Socios".
    auto *socios = new QWidget;
    socios->setObjectName(QStringLiteral("tsSocios"));
    auto *mSocios = new ui::DatasetModel(&dsPropietarios, this);
    mSocios->addColumn(QStringLiteral("CODIGOSOCIO"), QStringLiteral("Numero Socio"));
    mSocios->addColumn(QStringLiteral("APEYNOM"), QStringLiteral("Apellidos y nombre"));
    mSocios->addColumn(QStringLiteral("NIF"), QStringLiteral("Nif"));
    mSocios->addColumn(QStringLiteral("CUENTA_IBAN"), QStringLiteral("Cuenta bancaria"));
    mSocios->addColumn(QStringLiteral("EUROIMPORTE"), QStringLiteral("Cuota"), ui::DatasetModel::Money);
    grSocios = new ui::DbGrid(mSocios, socios);
    grSocios->setObjectName(QStringLiteral("grSocios"));
    const int anchosSocios[] = {95, 330, 110, 250, 100};
    for (int c = 0; c < int(std::size(anchosSocios)); ++c)
        grSocios->setColumnWidth(c, anchosSocios[c]);
    auto *vs = new QVBoxLayout(socios);
    vs->addWidget(grSocios);
    const auto bs = ui::addButtonRow(vs, socios, {{"bAnadirSocios", QStringLiteral("Añadir Socios")},
                                                  {"bGeneraRecibo", QStringLiteral("Genera Recibo individual")}});
    bAnadirSocios = bs[0];
    bGeneraRecibo = bs[1];
    PageControl2->addTab(socios, QStringLiteral("Socios"));

    // Inner "Calcular las cuotas de los socios" with its page "Tabla de Importes".
    auto *cuotas = new QTabWidget;
    cuotas->setObjectName(QStringLiteral("PageControl3"));
    auto *importes = new QWidget;
    importes->setObjectName(QStringLiteral("tsTablaImportes"));
    auto *mImportes = new ui::DatasetModel(&dsImportes, this);
    mImportes->addColumn(QStringLiteral("CODIGOSOCIO"), QStringLiteral("Numero Socio"));
    mImportes->addColumn(QStringLiteral("APEYNOM"), QStringLiteral("Apellidos y nombre"));
    mImportes->addColumn(QStringLiteral("NIF"), QStringLiteral("Nif"));
    mImportes->addColumn(QStringLiteral("EUROCUOTA"), QStringLiteral("Cuota a Pagar"), ui::DatasetModel::Money);
    grImportes = new ui::DbGrid(mImportes, importes);
    grImportes->setObjectName(QStringLiteral("grImportes"));
    const int anchosImportes[] = {95, 400, 120, 110};
    for (int c = 0; c < int(std::size(anchosImportes)); ++c)
        grImportes->setColumnWidth(c, anchosImportes[c]);
    auto *vi = new QVBoxLayout(importes);
    bCargarImportes = new QPushButton(QStringLiteral("Cargar tabla de Importes"), importes);
    bCargarImportes->setObjectName(QStringLiteral("bCargarImportes"));
    auto *fila = new QHBoxLayout;
    fila->addWidget(bCargarImportes);
    fila->addStretch();
    vi->addLayout(fila);
    vi->addWidget(grImportes);
    cuotas->addTab(importes, QStringLiteral("Tabla de Importes"));
    PageControl2->addTab(cuotas, QStringLiteral("Calcular las cuotas de los socios"));

    auto *vg = new QVBoxLayout(general);
    vg->addWidget(ficha);
    vg->addWidget(PageControl2, 1);
    PageControl1->addTab(general, QStringLiteral("Datos Generales"));

    // ---- "Listado de Asociaciones"
    auto *listado = new QWidget;
    listado->setObjectName(QStringLiteral("tsListado"));
    auto *mListado = new ui::DatasetModel(&dsDatos, this);
    mListado->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Codigo"));
    mListado->addColumn(QStringLiteral("NOMBRE"), QStringLiteral("Nombre de la asociacion"));
    mListado->addColumn(QStringLiteral("NIF"), QStringLiteral("Cif"));
    grListado = new ui::DbGrid(mListado, listado);
    grListado->setObjectName(QStringLiteral("grListado"));
    grListado->setColumnWidth(0, 90);
    grListado->setColumnWidth(1, 480);
    grListado->horizontalHeader()->setStretchLastSection(true);
    (new QVBoxLayout(listado))->addWidget(grListado);
    PageControl1->addTab(listado, QStringLiteral("Listado de Asociaciones"));

    // ---- "Documentación adjunta"
    auto *adjuntos = new QWidget;
    adjuntos->setObjectName(QStringLiteral("tsAdjuntos"));
    lbAdjuntos = new QLabel(u8(kAdjuntos), adjuntos);
    lbAdjuntos->setObjectName(QStringLiteral("lbAdjuntos"));
    auto *va = new QVBoxLayout(adjuntos);
    auto *filaAdjuntos = new QHBoxLayout;
    filaAdjuntos->addWidget(lbAdjuntos, 1);
    bBuscarFichero = new QPushButton(QStringLiteral("Buscar Fichero"), adjuntos);
    bBuscarFichero->setObjectName(QStringLiteral("bBuscarFichero"));
    bInicio = new QPushButton(QStringLiteral("Inicio"), adjuntos);
    bInicio->setObjectName(QStringLiteral("bInicio"));
    bEscanear = new QPushButton(QStringLiteral("Escanear"), adjuntos);
    bEscanear->setObjectName(QStringLiteral("bEscanear"));
    for (QPushButton *b : {bBuscarFichero, bInicio, bEscanear})
        filaAdjuntos->addWidget(b);
    va->addLayout(filaAdjuntos);
    WebBrowser1 = new ui::FolderView(adjuntos);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    va->addWidget(WebBrowser1, 1);
    va->addStretch();
    PageControl1->addTab(adjuntos, QStringLiteral("Documentación adjunta"));

    (new QVBoxLayout(Panel3))->addWidget(PageControl1);
    Panel3->setMinimumSize(1080, 640);

    pmImprimir = new QMenu(this);
    pmImprimir->setObjectName(QStringLiteral("pmImprimir"));
    mnDetalleAsociacion = pmImprimir->addAction(u8("Detalle de la Asociación"));
    mnDetalleAsociacion->setObjectName(QStringLiteral("mnDetalleAsociacion"));
    mnDetallePresupuesto = pmImprimir->addAction(QStringLiteral("Detalle del Presupuesto"));
    mnDetallePresupuesto->setObjectName(QStringLiteral("mnDetallePresupuesto"));

    paginas_ = new PaginasBloqueadas(PageControl1, &qryDatos);
    connect(grListado, &QAbstractItemView::doubleClicked, this, [this] { paginas_->muestra(0); });
    ui::onClick(bBuscar, [this] { bBuscarClick(); });
    ui::onClick(bimprimir, [this] { bImprimirClick(); });
    ui::onClick(mnDetalleAsociacion, [this] { DetalleAsociacion(); });
    ui::onClick(mnDetallePresupuesto, [this] { DetallePresupuesto(); });
    ui::onClick(bLetra, [this] { bLetraClick(); });
    ui::onClick(bMunicipio, [this] { bMunicipioClick(); });
    ui::onClick(bPresidente, [this] { bPresidenteClick(); });
    ui::onClick(bCuentaCobro, [this] { SeleccionaCuenta(); });
    ui::onClick(bAnadirSocios, [this] { bAnadirSociosClick(); });
    ui::onClick(bCargarImportes, [this] { bCargarImportesClick(); });
    ui::onClick(bGeneraRecibo, [this] { bGeneraReciboClick(); });
    ui::onClick(bBuscarFichero, [this] { bBuscarFicheroClick(); });
    ui::onClick(bEscanear, [this] { bEscanearClick(); });
    ui::onClick(bInicio, [this] { WebBrowser1->navigate(Carpeta()); });
    connect(cbOrdenanza, &QComboBox::activated, this, [this] { ui::guarded([this] { OrdenanzaCambiada(); }); });

    qryDatos.onNewRecord.add([this](db::Query &q) { qryDatosNewRecord(q); });
    // The notes follow the row by themselves: what is typed is in the field at once, so
    // the internal posts and their refresh keep it.
    qryDatos.afterScroll.add([this](db::Query &) { Sigue(); });
    qryDatos.afterCancel.add([this](db::Query &) { Sigue(); });
    qryDatos.afterRefresh.add([this](db::Query &) { Sigue(); });
    qryDatos.afterPost.add([this](db::Query &) { Sigue(); });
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
    auto &q = const_cast<db::Query &>(qryDatos);
    return q.isOpen() && !q.isEmpty() ? q.fieldByName(QStringLiteral("CODIGO")).asInteger() : 0;
}

bool TfrmAsociacion::Editando() const
{
    return qryDatos.state() == db::DatasetState::Edit || qryDatos.state() == db::DatasetState::Insert;
}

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
    spCodComunidad.execProc();
    q.fieldByName(QStringLiteral("CODIGO")).setValue(spCodComunidad.paramByName(QStringLiteral("CODIGO")).asInteger());
    q.fieldByName(QStringLiteral("RETENCIONES")).setValue(QStringLiteral("N"));
    q.fieldByName(QStringLiteral("FECHAINICIO")).setValue(QDateTime(QDate::currentDate(), QTime()));
    q.fieldByName(QStringLiteral("TIPOFACTURACION")).setValue(1);
    q.fieldByName(QStringLiteral("TIPOLIQUIDACION")).setValue(6);
    q.fieldByName(QStringLiteral("ORDENANZA")).setValue(QLatin1String(kManual));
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
    return CarpetaAsociacion(Codigo());
}

void TfrmAsociacion::MuestraAdjuntos()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty() || qryDatos.state() == db::DatasetState::Insert) {
        WebBrowser1->hide();
        return;
    }
    // A missing folder is made for the documents to come; an unreachable share only
    // leaves the view hidden here, while moving from row to row.
    if (!WebBrowser1->navigate(Carpeta()) && CreaCarpetas(Carpeta()))
        WebBrowser1->navigate(Carpeta());
}

void TfrmAsociacion::bBuscarFicheroClick()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    Adjunta(ui::openFileName(this, QStringLiteral("Buscar Fichero")));
}

void TfrmAsociacion::bEscanearClick()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    QString fichero;
    EscanearDocumento(fichero);
    Adjunta(fichero);
}

void TfrmAsociacion::Adjunta(const QString &fichero)
{
    if (fichero.isEmpty())
        return;
    CreaCarpetasOFalla(Carpeta());
    CopiaEnCarpeta(fichero, Carpeta());  // a file of that name already there is kept, silently
    WebBrowser1->navigate(Carpeta());
}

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
    lbCuentaCobro->clear();
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    qryCuentaCobro.paramByName(QStringLiteral("CODIGO")).setValue(qryDatos.fieldByName(QStringLiteral("CODCUENTACOBRO")).value());
    qryCuentaCobro.open();
    if (qryCuentaCobro.isEmpty())
        return;
    QStringList partes;
    for (const char *c : {"IBAN", "BANCO", "SUCURSAL", "CUENTA1", "CUENTA2", "CUENTA3"})
        partes << qryCuentaCobro.fieldByName(QLatin1String(c)).asString().trimmed();
    lbCuentaCobro->setText(partes.join(QLatin1Char(' ')));
}

void TfrmAsociacion::DecideImportes()
{
    const bool manual = qryDatos.isOpen() && !qryDatos.isEmpty()
                        && qryDatos.fieldByName(QStringLiteral("ORDENANZA")).asString().trimmed() == QLatin1String(kManual);
    if (manual != (dsImportes.dataSet() != nullptr))
        dsImportes.setDataSet(manual ? &qryPropietarios : nullptr);
}

void TfrmAsociacion::ReabreSocios()
{
    qryPropietarios.close();
    qryPropietarios.open();
}

// ---------------------------------------------------------------- checks and saving

bool TfrmAsociacion::Valida(bool conCuenta)
{
    paginas_->muestra(0);
    edNif->setFocus();
    struct Paso {
        std::initializer_list<ui::DbEdit *> campos;
        const char *mensaje;   // validar
        const char *mensaje2;  // validar2
    };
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
            if (!qryDatos.fieldByName(e->link()->fieldName()).asString().trimmed().isEmpty())
                continue;
            MuestraMensaje(u8(conCuenta ? p.mensaje : p.mensaje2), mtInformation, mbOK);
            PageControl2->setCurrentIndex(0);
            e->setFocus();
            return false;
        }
    }
    if (conCuenta && qryDatos.fieldByName(QStringLiteral("CODCUENTACOBRO")).isNull()) {
        MuestraMensaje(u8(kSinCuenta), mtInformation, mbOK);
        PageControl2->setCurrentIndex(0);
        edCuentaCobro->setFocus();
        SeleccionaCuenta();
        return false;
    }
    return true;
}

bool TfrmAsociacion::validar()
{
    return Valida(true);
}

bool TfrmAsociacion::validar2()
{
    return Valida(false);
}

void TfrmAsociacion::PostInterno()
{
    // Posted with the notes as typed, so the refresh that follows shows them still.
    TomaNotas();
    qryDatos.post();
    qryDatos.applyUpdates();
    dm->transacion.commitRetaining();
    qryDatos.refresh();
}

void TfrmAsociacion::bInsertClick()
{
    paginas_->muestra(0);
    TfrmHijoM::bInsertClick();
    PageControl2->setCurrentIndex(0);
    edNombre->setFocus();
}

void TfrmAsociacion::bPostClick()
{
    if (!validar())
        return;
    TomaNotas();
    TfrmHijoM::bPostClick();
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
    if (MuestraMensaje(u8(kBorrarAsociacion), mtConfirmation, mbYesNo) != mrYes)
        return;
    TfrmHijoM::bDeleteClick();
}

namespace {

// Whether every field of the row being edited still holds its stored value.
bool FilaSinCambios(db::Query &q)
{
    for (int i = 0; i < q.fieldCount(); ++i)
        if (q.field(i).value() != q.field(i).oldValue())
            return false;
    return true;
}

}  // namespace

void TfrmAsociacion::OrdenanzaCambiada()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    // The list has written the choice already: the method before it is the stored one (a
    // new row's, the default). Choosing the method the row has again changes nothing.
    db::Field &ordenanza = qryDatos.fieldByName(QStringLiteral("ORDENANZA"));
    const QString antes = qryDatos.state() == db::DatasetState::Insert ? QString::fromLatin1(kManual)
                                                                         : ordenanza.oldValue().toString();
    if (Editando() && ordenanza.asString().trimmed() == antes.trimmed()) {
        if (qryDatos.state() == db::DatasetState::Edit && FilaSinCambios(qryDatos))
            qryDatos.cancel();  // the pick alone opened the edit
        return;
    }
    if (!Editando())
        qryDatos.edit();
    qryDatos.fieldByName(QStringLiteral("CODPRESUPUESTO")).clear();
    bPostClick();
}

void TfrmAsociacion::SeleccionaCuenta()
{
    if (Editando()) {
        if (!validar2())
            return;
        PostInterno();
    }
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    QString cuenta;
    bool aceptado = false;
    TfrmCuentasCli::DameCuenta(Codigo(), cuenta, aceptado);
    db::Field &cobro = qryDatos.fieldByName(QStringLiteral("CODCUENTACOBRO"));
    if (aceptado) {
        if (!Editando())
            qryDatos.edit();
        cobro.setValue(cuenta.toInt());
        LeeCuentaCobro();
        return;
    }
    if (!cobro.isNull() && cobro.asInteger() >= 1)
        return;
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kPrimeraCuenta));
    q.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(Codigo());
    q.open();
    const int primera = q.field(0).isNull() ? 0 : q.field(0).asInteger();
    if (!Editando())
        qryDatos.edit();
    cobro.setValue(primera);
}

void TfrmAsociacion::bAnadirSociosClick()
{
    if (Editando()) {
        if (!validar())
            return;
        PostInterno();
    }
    const int codigo = Codigo();
    if (codigo <= 0)
        return;
    MostrarSociosAsociacion(codigo);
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
        btnpost->trigger();
        if (Editando())  // the save was refused or not confirmed
            return;
    }
    const int codigo = Codigo();
    CuotasAsociacion(codigo);
    QCoreApplication::processEvents();
    // The window's closing commits what the fee procedure leaves.
    spGrabaCuota.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codigo);
    spGrabaCuota.execProc();
    ReabreSocios();
}

void TfrmAsociacion::bGeneraReciboClick()
{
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
    if (edNif->text().trimmed().isEmpty() || !Editando())
        return;
    qryDatos.fieldByName(QStringLiteral("NIF")).setValue(ValidaNif(edNif->text()).Relleno2);
}

void TfrmAsociacion::bMunicipioClick()
{
    QString provincia, municipio, pais;
    SeleccionaMunicipio(provincia, municipio, pais);
    if (provincia.isEmpty())
        return;
    if (!Editando())
        qryDatos.edit();
    qryDatos.fieldByName(QStringLiteral("PROVINCIA")).setValue(provincia);
    qryDatos.fieldByName(QStringLiteral("POB")).setValue(municipio);
    edCp->setFocus();
}

void TfrmAsociacion::bPresidenteClick()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    QString campo = QStringLiteral("codigo");
    bool acepta = false;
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
    BuscaComunidad(campo, acepta);
    if (acepta)
        qryDatos.locate(QStringLiteral("CODIGO"), campo.toInt());
}

void TfrmAsociacion::bImprimirClick()
{
    pmImprimir->popup(QCursor::pos());
}

void TfrmAsociacion::DetallePresupuesto()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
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
    struct Restaura {
        TfrmAsociacion &w;
        int codigo;
        ~Restaura()
        {
            ui::guarded([this] {
                w.qryDatos.close();
                w.qryDatos.setSql(QLatin1String(kSelect));
                w.qryDatos.open();
                w.qryDatos.locate(QStringLiteral("CODIGO"), codigo);
                w.qryPropietarios.enableControls();
                w.qryDatos.enableControls();
            });
        }
    };
    qryDatos.disableControls();
    qryPropietarios.disableControls();
    Restaura restaura{*this, codigo};
    qryDatos.close();
    qryDatos.setSql(QLatin1String(kSelectUna));
    qryDatos.paramByName(QStringLiteral("CODIGO")).setValue(codigo);
    qryDatos.open();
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
    AbreVentanaModal<TfrmAsociacion>([](TfrmAsociacion &w) { w.Abre(); });
}
