#include "members/frmSocios.h"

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
#include <QFile>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>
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
#include "members/ControlesFicha.h"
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
#include "receipts/Iban.h"
#include "receipts/frmCalculoIban.h"

namespace {
const char *const kSelect =
    "SELECT C.*, T.DESCRIPCION AS DESCATEGORIA FROM CLIENTES C LEFT JOIN TIPO_CATEGORIA T ON T.CODIGO = "
    "C.CODTIPO_CATEGORIA WHERE C.CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY C.APEYNOM";
const char *const kRefresh =
    "SELECT C.*, T.DESCRIPCION AS DESCATEGORIA FROM CLIENTES C LEFT JOIN TIPO_CATEGORIA T ON T.CODIGO = "
    "C.CODTIPO_CATEGORIA WHERE C.CODIGO = :CODIGO";
// Every column the window writes; the mandate reference, its check character, its date
// and the batch mark are the database's.
const char *const kColumnas =
    "CODIGO, CODCOMUNIDAD, CODIGOSOCIO, FECHAALTA, APEYNOM, NOMBRE_COMERCIAL, NIF, FECHANACIMIENTO, CONTACTO, "
    "DIRSIGLA, DIR, DIRNUM, DIRPISO, DIRLETRA, POB, CP, PROVINCIA, PAIS, TEL, FAX, MAIL, DOMI_DIRSIGLA, DOMI_DIR, "
    "DOMI_DIRNUM, DOMI_DIRPISO, DOMI_DIRLETRA, DOMI_POB, DOMI_CP, DOMI_PROVINCIA, CODTIPOSOCIO, CODTIPO_CATEGORIA, "
    "ACCIONES, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, DC, CUENTA, TITULAR, CUENTACONTA, EUROCUOTA, "
    "REGIMENIVA, OBSERVACIONES, FECHABAJA";
const char *const kDelete = "DELETE FROM CLIENTES WHERE CODIGO = :OLD_CODIGO";
const char *const kCategorias = "SELECT * FROM TIPO_CATEGORIA ORDER BY DESCRIPCION";
const char *const kSecciones =
    "SELECT S.CODIGO, S.CUENTA, S.DESCRIPCION FROM SECCIONES S JOIN CLIENTES_SECCIONES CS ON CS.CODSECCION = "
    "S.CODIGO WHERE CS.CODCLIENTE = :CODCLIENTE ORDER BY S.DESCRIPCION";
const char *const kCategoria = "SELECT DESCRIPCION FROM TIPO_CATEGORIA WHERE CODIGO = :CODIGO";
const char *const kEstaEnSeccion =
    "SELECT COUNT(*) FROM CLIENTES_SECCIONES WHERE CODCLIENTE = :CODCLIENTE AND CODSECCION = :CODSECCION";
const char *const kAnadeSeccion = "INSERT INTO CLIENTES_SECCIONES (CODCLIENTE, CODSECCION) VALUES (:CODCLIENTE, :CODSECCION)";
const char *const kQuitaSeccion = "DELETE FROM CLIENTES_SECCIONES WHERE CODCLIENTE = :CODCLIENTE AND CODSECCION = :CODSECCION";
const char *const kNumeroRepetido =
    "SELECT COUNT(*) FROM CLIENTES WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CODIGOSOCIO = :CODIGOSOCIO AND CODIGO <> :CODIGO";
const char *const kDireccionComunidad = "SELECT DIRSIGLA, DIR, DIRNUM, CP, PROVINCIA, POB FROM COMUNIDAD WHERE CODIGO = :CODIGO";
const char *const kEmpresa = "SELECT * FROM EMPRESA";

const char *const kBaja = "¿Está seguro de eliminar el registro actual y enviarlo al histórico de socios? ";
const char *const kCanceladoUsuario = "Proceso cancelado por el usuario";
const char *const kNoEliminar = "Imposible eliminar el registro porque está incluido en otras tablas";
const char *const kIbanIncorrecto = "El número de cuenta IBAN no es correcto";
const char *const kNumeroExiste = "Ya existe un socio con este código, ¿desea grabarlo?";
const char *const kProcesoCancelado = "El proceso ha sido cancelado por el usuario";
const char *const kYaEnSeccion = "Este socio ya está incluido en esta sección";
const char *const kQuitarSeccion = "¿Está seguro de quitar la sección actual? ";
const char *const kSinCorreo = "No ha indicado la cuenta de correo";
const char *const kAdjuntos = "Documentación adjunta al Socio ";

QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

ui::DbEdit *Edit(ui::DataSource *ds, const QString &campo, QWidget *padre, int ancho = 0)
{
    auto *e = CampoFicha(ds, campo, padre, ancho);
    e->setUpperCase(true);
    return e;
}

ui::DbDateEdit *Fecha(ui::DataSource *ds, const char *campo, QWidget *padre)
{
    return FechaFicha(ds, QLatin1String(campo), padre, 120);
}

QToolButton *Boton(const char *nombre, const char *ayuda, QWidget *padre, const char *texto = "...")
{
    auto *b = new QToolButton(padre);
    b->setObjectName(QLatin1String(nombre));
    b->setText(u8(texto));
    b->setToolTip(u8(ayuda));
    return b;
}

QValidator *SoloDigitos(QObject *padre)
{
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), padre);
}

// A whole day as the database keeps it (no time of day).
QDateTime Dia(const QDate &d)
{
    return QDateTime(d, QTime(0, 0));
}

// Day 0 of the date scale: what an empty date is saved as.
const QDate kDiaCero(1899, 12, 30);
}  // namespace

TfrmSocios::TfrmSocios(QWidget *owner)
    : TfrmHijoSocios(owner),
      qryCategorias(&dm->datos, &dm->transacion),
      qrySecciones(&dm->datos, &dm->transacion),
      tbEmpresa(&dm->datos, &dm->transacion),
      spCodCliente(&dm->datos, &dm->transacion),
      updDatos(SqlInsertaColumnas("CLIENTES", kColumnas), SqlModificaColumnas("CLIENTES", kColumnas), QLatin1String(kDelete), QLatin1String(kRefresh))
{
    setObjectName(QStringLiteral("frmSocios"));
    setWindowTitle(QStringLiteral("Fichero de Socios"));
    qryDatos.setSql(QLatin1String(kSelect));
    qryDatos.setUpdateObject(&updDatos);
    qryCategorias.setSql(QLatin1String(kCategorias));
    qrySecciones.setSql(QLatin1String(kSecciones));
    tbEmpresa.setSql(QLatin1String(kEmpresa));
    spCodCliente.setStoredProcName(QStringLiteral("CODCLIENTE"));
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
    auto *generales = new QGroupBox(QStringLiteral("Datos generales"), datos);
    edCodigoSocio = Edit(ds, QStringLiteral("CODIGOSOCIO"), generales, 100);
    edCodigoSocio->setMaxLength(9);
    edFechaAlta = Fecha(ds, "FECHAALTA", generales);
    edApeynom = Edit(ds, QStringLiteral("APEYNOM"), generales);
    edNombreComercial = Edit(ds, QStringLiteral("NOMBRE_COMERCIAL"), generales);
    edNif = Edit(ds, QStringLiteral("NIF"), generales, 130);
    auto *bLetra = new QPushButton(QStringLiteral("Letra"), generales);
    bLetra->setObjectName(QStringLiteral("bLetra"));
    edFechaNacimiento = Fecha(ds, "FECHANACIMIENTO", generales);
    // Neither is ever in the future: "15/05/65" is 1965.
    edFechaAlta->setTwoDigitYear(ui::TwoDigitYear::Past);
    edFechaNacimiento->setTwoDigitYear(ui::TwoDigitYear::Past);
    edContacto = Edit(ds, QStringLiteral("CONTACTO"), generales);
    auto *cbTipo = new ui::DbLookupCombo(ds, QStringLiteral("CODTIPOSOCIO"), &dsTipos, QStringLiteral("CODIGO"),
                                         QStringLiteral("DESCRIPCION"), generales);
    cbTipo->setObjectName(QStringLiteral("cbTipoSocio"));
    auto *bTipos = Boton("bTipos", "Tipos de socio de la asociación", generales);
    auto *cbCategoria = new ui::DbLookupCombo(ds, QStringLiteral("CODTIPO_CATEGORIA"), &dsCategorias,
                                              QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"), generales);
    cbCategoria->setObjectName(QStringLiteral("cbCategoria"));
    auto *bCategorias = Boton("bCategorias", "Categorías de los socios", generales);
    auto *edAcciones = new ui::DbNumberEdit(ds, QStringLiteral("ACCIONES"), generales);
    edAcciones->setObjectName(QStringLiteral("edACCIONES"));
    edAcciones->setFixedWidth(90);
    auto *edCuota = new ui::DbNumberEdit(ds, QStringLiteral("EUROCUOTA"), generales);
    edCuota->setObjectName(QStringLiteral("edEUROCUOTA"));
    edCuota->setFixedWidth(110);
    auto *vg = new QVBoxLayout(generales);
    vg->addLayout(Fila({{"Num.Socio", edCodigoSocio}, {"Fecha Alta", edFechaAlta}}));
    vg->addLayout(Fila({{"Apellidos y Nombre", edApeynom}}));
    vg->addLayout(Fila({{"Nombre comercial", edNombreComercial}}));
    vg->addLayout(Fila({{"Nif", edNif}, {"", bLetra}, {"Fecha nacimiento", edFechaNacimiento}}));
    vg->addLayout(Fila({{"Persona de contacto", edContacto}}));
    vg->addLayout(Fila({{"Tipo de Socio", cbTipo}, {"", bTipos}}));
    vg->addLayout(Fila({{"Categoria del socio", cbCategoria}, {"", bCategorias}}));
    vg->addLayout(Fila({{"Número de acciones", edAcciones}, {"Cuota", edCuota}}));
    rejilla->addWidget(generales, 0, 0, 2, 1);

    // The two addresses.
    auto direccion = [&](const char *titulo, const char *prefijo, const char *sufijoBotones) {
        auto *g = new QGroupBox(u8(titulo), datos);
        auto c = [&](const char *campo, int ancho = 0) {
            return Edit(ds, QLatin1String(prefijo) + QLatin1String(campo), g, ancho);
        };
        auto *sigla = c("DIRSIGLA", 45);
        auto *via = c("DIR");
        auto *numero = c("DIRNUM", 60);
        auto *piso = c("DIRPISO", 48);
        auto *puerta = c("DIRLETRA", 48);
        auto *pob = c("POB");
        auto *cp = c("CP", 62);
        cp->setValidator(SoloDigitos(cp));
        auto *provincia = c("PROVINCIA");
        auto *bCopia = Boton((QByteArray("bDireccionAsociacion") + sufijoBotones).constData(),
                             "Copiar la dirección de la asociación", g, "Asociación");
        auto *bMunicipio = Boton((QByteArray("bMunicipio") + sufijoBotones).constData(), "Elegir el municipio", g);
        auto *v = new QVBoxLayout(g);
        v->addLayout(Fila({{"Sigla", sigla}, {"Vía", via}, {"", bCopia}}));
        v->addLayout(Fila({{"Número", numero}, {"Planta", piso}, {"Puerta", puerta}, {"C.Postal", cp}}));
        v->addLayout(Fila({{"Municipio", pob}, {"", bMunicipio}, {"Provincia", provincia}}));
        const QString pre = QLatin1String(prefijo);
        ui::onClick(bCopia, [this, pre, piso] { CopiaDireccion(pre.toLatin1().constData(), piso); });
        ui::onClick(bMunicipio, [this, pre, cp] { EligeMunicipio(pre.toLatin1().constData(), cp); });
        if (!*prefijo) {
            edSigla = sigla;
            edDir = via;
            edNumero = numero;
            edPob = pob;
            edProvincia = provincia;
        }
        return g;
    };
    rejilla->addWidget(direccion("Dirección postal", "", ""), 0, 1);

    // "Datos de contacto"
    auto *contacto = new QGroupBox(QStringLiteral("Datos de contacto"), datos);
    auto *edTel = Edit(ds, QStringLiteral("TEL"), contacto);
    edMovil = Edit(ds, QStringLiteral("FAX"), contacto, 140);
    edMail = new ui::DbEdit(ds, QStringLiteral("MAIL"), contacto);
    edMail->setObjectName(QStringLiteral("edMAIL"));
    auto *bMovil = Boton("bMovil", "Enviar un mensaje al móvil", contacto, "Mensaje");
    auto *bMail = Boton("bMail", "Escribir un correo electrónico", contacto, "Correo");
    auto *vc = new QVBoxLayout(contacto);
    vc->addLayout(Fila({{"Teléfono", edTel}, {"Móvil", edMovil}, {"", bMovil}}));
    vc->addLayout(Fila({{"E-mail", edMail}, {"", bMail}}));
    rejilla->addWidget(contacto, 1, 1);

    rejilla->addWidget(direccion("Dirección del domicilio", "DOMI_", "Domicilio"), 2, 0);

    // "Domiciliación"
    auto *domiciliacion = new QGroupBox(QStringLiteral("Domiciliación"), datos);
    auto *formato = new QGroupBox(QStringLiteral("Cuenta bancaria formato IBAN"), domiciliacion);
    auto grupo = [&](const char *campo, int largo) {
        auto *e = Edit(ds, QLatin1String(campo), formato, 24 + largo * 10);
        e->setMaxLength(largo);
        return e;
    };
    edIban = grupo("IBAN", 4);
    edBanco = grupo("BANCO", 4);
    edSucursal = grupo("SUCURSAL", 4);
    edCuenta1 = grupo("CUENTA1", 4);
    edCuenta2 = grupo("CUENTA2", 4);
    edCuenta3 = grupo("CUENTA3", 10);
    auto *bCalculaIban = Boton("bCalculaIban", "Calcular el IBAN a partir de un número de cuenta (ccc)", formato);
    auto *hg = new QHBoxLayout(formato);
    for (QWidget *w : std::initializer_list<QWidget *>{edIban, edBanco, edSucursal, edCuenta1, edCuenta2, edCuenta3, bCalculaIban})
        hg->addWidget(w);
    hg->addStretch();
    (new QVBoxLayout(domiciliacion))->addWidget(formato);
    rejilla->addWidget(domiciliacion, 2, 1);

    // The photo.
    auto *foto = new QGroupBox(QStringLiteral("Fotografía"), datos);
    imFoto = new QLabel(foto);
    imFoto->setObjectName(QStringLiteral("imFoto"));
    imFoto->setFixedSize(130, 160);
    imFoto->setAlignment(Qt::AlignCenter);
    imFoto->setScaledContents(false);
    bAnadirFoto = new QPushButton(QStringLiteral("Añadir Foto"), foto);
    bAnadirFoto->setObjectName(QStringLiteral("bAnadirFoto"));
    bQuitarFoto = new QPushButton(QStringLiteral("Quitar foto"), foto);
    bQuitarFoto->setObjectName(QStringLiteral("bQuitarFoto"));
    auto *vf = new QVBoxLayout(foto);
    auto *marco = new QWidget(foto);
    marco->setFixedSize(130, 160);
    imFoto->setParent(marco);
    vf->addWidget(marco, 0, Qt::AlignHCenter);
    vf->addWidget(bAnadirFoto);
    vf->addWidget(bQuitarFoto);
    vf->addStretch();
    rejilla->addWidget(foto, 0, 2, 3, 1);

    // The inner pages.
    PageControl2 = new QTabWidget(datos);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    auto *observaciones = new QWidget;
    observaciones->setObjectName(QStringLiteral("tsObservaciones"));
    edObservaciones = new ui::RichTextEditor(ui::RichTextEditor::Rtf, observaciones);
    edObservaciones->setObjectName(QStringLiteral("edObservaciones"));
    edObservaciones->bind(ds, QStringLiteral("OBSERVACIONES"));
    (new QVBoxLayout(observaciones))->addWidget(edObservaciones);
    PageControl2->addTab(observaciones, QStringLiteral("Observaciones"));

    auto *secciones = new QWidget;
    secciones->setObjectName(QStringLiteral("tsSecciones"));
    lbCategoria = new QLabel(secciones);
    lbCategoria->setObjectName(QStringLiteral("lbCategoria"));
    auto *mSecciones = new ui::DatasetModel(&dsSecciones, this);
    mSecciones->addColumn(QStringLiteral("CUENTA"), QStringLiteral("Cuenta"));
    mSecciones->addColumn(QStringLiteral("DESCRIPCION"), QStringLiteral("Seccion"));
    grSecciones = new ui::DbGrid(mSecciones, secciones);
    grSecciones->setObjectName(QStringLiteral("grSecciones"));
    grSecciones->setColumnWidth(0, 120);
    grSecciones->horizontalHeader()->setStretchLastSection(true);
    bAnadirSeccion = new QPushButton(QStringLiteral("Añadir sección"), secciones);
    bAnadirSeccion->setObjectName(QStringLiteral("bAnadirSeccion"));
    bQuitarSeccion = new QPushButton(QStringLiteral("Quitar sección"), secciones);
    bQuitarSeccion->setObjectName(QStringLiteral("bQuitarSeccion"));
    auto *hs = new QHBoxLayout(secciones);
    auto *vsec = new QVBoxLayout;
    vsec->addWidget(lbCategoria);
    vsec->addWidget(grSecciones);
    hs->addLayout(vsec, 1);
    auto *vb = new QVBoxLayout;
    vb->addWidget(bAnadirSeccion);
    vb->addWidget(bQuitarSeccion);
    vb->addStretch();
    hs->addLayout(vb);
    PageControl2->addTab(secciones, QStringLiteral("Secciones a la que pertenece el socio"));

    auto *adjuntos = new QWidget;
    adjuntos->setObjectName(QStringLiteral("tsAdjuntos"));
    lbAdjuntos = new QLabel(u8(kAdjuntos), adjuntos);
    lbAdjuntos->setObjectName(QStringLiteral("lbAdjuntos"));
    bBuscarFichero = new QPushButton(QStringLiteral("Buscar fichero"), adjuntos);
    bBuscarFichero->setObjectName(QStringLiteral("bBuscarFichero"));
    bInicio = new QPushButton(QStringLiteral("Inicio"), adjuntos);
    bInicio->setObjectName(QStringLiteral("bInicio"));
    bEscanear = new QPushButton(QStringLiteral("Escanear"), adjuntos);
    bEscanear->setObjectName(QStringLiteral("bEscanear"));
    auto *va = new QVBoxLayout(adjuntos);
    auto *ha = new QHBoxLayout;
    ha->addWidget(lbAdjuntos, 1);
    for (QPushButton *b : {bBuscarFichero, bInicio, bEscanear})
        ha->addWidget(b);
    va->addLayout(ha);
    WebBrowser1 = new ui::FolderView(adjuntos);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    va->addWidget(WebBrowser1, 1);
    va->addStretch();
    PageControl2->addTab(adjuntos, QStringLiteral("Documentación adjunta"));
    rejilla->addWidget(PageControl2, 3, 0, 1, 3);
    rejilla->setRowStretch(3, 1);
    rejilla->setColumnStretch(0, 1);
    rejilla->setColumnStretch(1, 1);
    PageControl1->addTab(datos, QStringLiteral("  Datos  "));

    // "Listado de Socios"
    auto *listado = new QWidget;
    listado->setObjectName(QStringLiteral("tsListado"));
    auto *modelo = new ui::DatasetModel(ds, this);
    const std::pair<const char *, const char *> columnas[] = {
        {"CODIGOSOCIO", "Codigo"}, {"APEYNOM", "Apellidos y Nombre"}, {"NOMBRE_COMERCIAL", "Nombre Comercial"},
        {"DESCATEGORIA", "Categoria"}, {"NIF", "Nif"}, {"TEL", "Telefono"}, {"FAX", "Movil"}, {"POB", "Poblacion"},
        // hidden, shown only in the export
        {"CONTACTO", "Contacto"}, {"BANCO", "Banco"}, {"SUCURSAL", "Sucursal"}, {"DC", "Dc"}, {"CUENTA", "Cuenta"},
        {"EUROCUOTA", "Cuota"}, {"DIRSIGLA", "Via"}, {"DIR", "Calle"}, {"DIRNUM", "Numero"}, {"DIRPISO", "Planta"},
        {"DIRLETRA", "Letra"}, {"CP", "Codigo Postal"}, {"PROVINCIA", "Provincia"}, {"MAIL", "Email"},
        {"FECHAALTA", "Fecha_Alta"},
    };
    for (const auto &[campo, titulo] : columnas)
        modelo->addColumn(QLatin1String(campo), QLatin1String(titulo),
                          QByteArray(campo) == "EUROCUOTA" ? ui::DatasetModel::Money : ui::DatasetModel::Auto);
    cxGrid1 = new ui::DbGrid(modelo, listado);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    const int anchos[] = {80, 300, 220, 120, 110, 110, 110};
    for (int c = 0; c < int(std::size(anchos)); ++c)
        cxGrid1->setColumnWidth(c, anchos[c]);
    for (int c = 8; c < int(std::size(columnas)); ++c)
        cxGrid1->setColumnHidden(c, true);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    (new QVBoxLayout(listado))->addWidget(cxGrid1);
    PageControl1->addTab(listado, QStringLiteral("Listado de Socios"));
    (new QVBoxLayout(Panel3))->addWidget(PageControl1);

    pmImprimir = new QMenu(this);
    pmImprimir->setObjectName(QStringLiteral("pmImprimir"));
    mnListadoSocios = pmImprimir->addAction(QStringLiteral("Listado de socios"));
    mnListadoSocios->setObjectName(QStringLiteral("mnListadoSocios"));
    mnExportarExcel = pmImprimir->addAction(QStringLiteral("Exportar información a Excel"));
    mnExportarExcel->setObjectName(QStringLiteral("mnExportarExcel"));
    mnCarnet = pmImprimir->addAction(QStringLiteral("Impirmir Carnet"));
    mnCarnet->setObjectName(QStringLiteral("mnCarnet"));

    // Account groups: a Spanish account is digits only, its last group four of them.
    for (ui::DbEdit *e : {edIban, edBanco, edSucursal, edCuenta1, edCuenta2, edCuenta3})
        e->installEventFilter(new AntesDeTeclear(e, [this] { AjustaGrupos(); }));
    edIban->installEventFilter(new AlFoco(edIban, false, [this] { AjustaGrupos(); }));
    for (ui::DbEdit *e : {edApeynom, edNombreComercial})
        e->installEventFilter(new AlFoco(e, false, [this] { NombreSale(); }));

    paginas_ = new PaginasBloqueadas(PageControl1, &qryDatos);
    connect(cxGrid1, &QAbstractItemView::doubleClicked, this, [this] { paginas_->muestra(0); });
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
    ui::onClick(bBuscarFichero, [this] { bBuscarFicheroClick(); });
    ui::onClick(bEscanear, [this] { bEscanearClick(); });
    ui::onClick(bInicio, [this] { WebBrowser1->navigate(CarpetaSocio(Codigo())); });
    ui::onClick(bLetra, [this] { bLetraClick(); });
    ui::onClick(bCalculaIban, [this] { bCalculaIbanClick(); });
    ui::onClick(bMovil, [this] { AbreMensajeria(edMovil->text()); });
    ui::onClick(bMail, [this] { bMailClick(); });
    ui::onClick(bAnadirSeccion, [this] { bAnadirSeccionClick(); });
    ui::onClick(bQuitarSeccion, [this] { bQuitarSeccionClick(); });
    ui::onClick(bTipos, [this] {
        MostrarTiposSocioAsociacion(QString::number(CodComunidad));
        qryTipos.close();
        qryTipos.open();
        qryTipos.last();
    });
    ui::onClick(bCategorias, [this] {
        MostrarTiposCategoria();
        qryCategorias.close();
        qryCategorias.open();
        qryCategorias.last();
    });

    qryDatos.onNewRecord.add([this](db::Query &q) { qryDatosNewRecord(q); });
    qryDatos.afterScroll.add([this](db::Query &) {
        if (PageControl2->currentIndex() != 0)
            PageControl2->setCurrentIndex(0);
        Sigue();
    });
    qryDatos.afterCancel.add([this](db::Query &) { Sigue(); });
    qryDatos.afterRefresh.add([this](db::Query &) { Sigue(); });
    qryDatos.stateChanged.add([this](db::Query &) { PonEstadoBotones(); });
    qryDatos.recordChanged.add([this](db::Query &, db::Field *f) {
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
    const bool conClave = qryDatos.isOpen() && !qryDatos.isEmpty() && qryDatos.state() != db::DatasetState::Insert;
    for (QPushButton *b : {bAnadirFoto, bQuitarFoto, bAnadirSeccion, bQuitarSeccion, bBuscarFichero, bInicio, bEscanear})
        b->setEnabled(conClave);
}

void TfrmSocios::AjustaGrupos()
{
    const bool espanola = edIban->text().startsWith(QLatin1String("ES"));
    for (ui::DbEdit *e : {edBanco, edSucursal, edCuenta1, edCuenta2, edCuenta3}) {
        const bool tiene = e->validator() != nullptr;
        if (espanola && !tiene)
            e->setValidator(SoloDigitos(e));
        else if (!espanola && tiene) {
            delete e->validator();
            e->setValidator(nullptr);
        }
    }
    // The last group takes 4 characters for a Spanish account, 10 for another; a shorter
    // limit never cuts what the edit already shows (another member's foreign account): a
    // Spanish account of the wrong length is refused on save by the IBAN check.
    const int largo = espanola && edCuenta3->text().size() <= 4 ? 4 : 10;
    if (edCuenta3->maxLength() != largo)  // a change re-reads the text, and with it the cursor
        edCuenta3->setMaxLength(largo);
}

void TfrmSocios::Sigue()
{
    const QString nombre = qryDatos.isOpen() && !qryDatos.isEmpty() ? Texto("APEYNOM") : QString();
    lbAdjuntos->setText(u8(kAdjuntos) + nombre);
    PonEstadoBotones();
    MuestraFoto();
}

void TfrmSocios::MuestraFoto()
{
    const bool hay = qryDatos.isOpen() && !qryDatos.isEmpty() && qryDatos.state() != db::DatasetState::Insert
                     && QFile::exists(FotoSocio(Codigo()));
    if (hay)
        imFoto->setPixmap(QPixmap(FotoSocio(Codigo())).scaled(imFoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        imFoto->clear();
    imFoto->setVisible(hay);
}

void TfrmSocios::CreaCarpetasSocio()
{
    const int codigo = Codigo();
    for (const QString &c : {CarpetaSocio(codigo), CarpetaFotoSocio(codigo)})
        CreaCarpetasOFalla(c);
}

void TfrmSocios::MuestraAdjuntos()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty() || qryDatos.state() == db::DatasetState::Insert) {
        WebBrowser1->hide();
        return;
    }
    if (!WebBrowser1->navigate(CarpetaSocio(Codigo()))) {
        CreaCarpetasSocio();
        WebBrowser1->navigate(CarpetaSocio(Codigo()));
    }
}

// ---------------------------------------------------------------- new member, checks, saving

void TfrmSocios::bInsertClick()
{
    paginas_->muestra(0);
    PageControl1->setTabEnabled(1, false);
    edCodigoSocio->setFocus();
    TfrmHijoM::bInsertClick();
}

void TfrmSocios::qryDatosNewRecord(db::Query &q)
{
    q.fieldByName(QStringLiteral("REGIMENIVA")).setValue(2);
    q.fieldByName(QStringLiteral("CODCOMUNIDAD")).setValue(CodComunidad);
    spCodCliente.execProc();
    const int codigo = spCodCliente.paramByName(QStringLiteral("CODIGO")).asInteger();
    q.fieldByName(QStringLiteral("CODIGO")).setValue(codigo);
    q.fieldByName(QStringLiteral("CUENTACONTA")).setValue(QString::number(codigo + 4300000));
    q.fieldByName(QStringLiteral("CODTIPOSOCIO")).setValue(1);
    q.fieldByName(QStringLiteral("FECHAALTA")).setValue(Dia(QDate::currentDate()));
    q.fieldByName(QStringLiteral("EUROCUOTA")).setValue(0.0);
    const int numero = SiguienteNumeroSocio(CodComunidad);
    if (numero >= 0)
        q.fieldByName(QStringLiteral("CODIGOSOCIO")).setValue(QString::number(numero));
}

bool TfrmSocios::Validar()
{
    paginas_->muestra(0);
    edNif->setFocus();
    if (!Editando())
        qryDatos.edit();
    const bool sinBanco = edBanco->text().trimmed().isEmpty();
    if (sinBanco)
        for (const char *c : {"IBAN", "BANCO", "SUCURSAL", "DC", "CUENTA", "CUENTA1", "CUENTA2", "CUENTA3"})
            qryDatos.fieldByName(QLatin1String(c)).clear();
    // Only an empty date is "no date" (day 0); a text that is no date is refused.
    for (ui::DbDateEdit *e : {edFechaNacimiento, edFechaAlta}) {
        const QDate d = e->date();
        if (!d.isValid() && !e->text().trimmed().isEmpty()) {
            MuestraMensaje(ui::invalidDateText(e->text().trimmed(), ui::captionOf(e)), mtError, mbOK);
            paginas_->muestra(0);
            e->setFocus();
            return false;
        }
    }
    for (ui::DbDateEdit *e : {edFechaNacimiento, edFechaAlta}) {
        const QDate d = e->date();
        Pon(e->link()->fieldName().toLatin1().constData(), Dia(d.isValid() ? d : kDiaCero));
    }
    Pon("PAIS", QStringLiteral("ESPAÑA"));

    struct Paso {
        ui::DbEdit *campo;
        const char *mensaje;
    };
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
    if (!ValidaEmails(edMail->text().trimmed())) {
        MuestraMensaje(QStringLiteral("El correo electrónico no es correcto"), mtError, mbOK);
        edMail->setFocus();
        return false;
    }

    // The member number: another member of the association with it is asked about.
    db::Query repetido(&dm->datos, &dm->transacion);
    repetido.setSql(QLatin1String(kNumeroRepetido));
    repetido.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(CodComunidad);
    repetido.paramByName(QStringLiteral("CODIGOSOCIO")).setValue(Texto("CODIGOSOCIO"));
    repetido.paramByName(QStringLiteral("CODIGO")).setValue(Codigo());
    repetido.open();
    if (repetido.field(0).asInteger() > 0) {
        if (MuestraMensaje(u8(kNumeroExiste), mtWarning, mbYesNo) != mrYes) {
            MuestraMensaje(u8(kProcesoCancelado), mtWarning, mbOK);
            edCodigoSocio->setFocus();
            return false;
        }
    }

    if (!sinBanco) {
        // The groups as the fields hold them (what the person typed), never cut by an edit.
        CuentaTecleada c{Texto("IBAN"), Texto("BANCO"), Texto("SUCURSAL"), Texto("CUENTA1"),
                         Texto("CUENTA2"), Texto("CUENTA3"), {}};

        QString dc, cuenta;
        NormalizaCuentaSocio(c, dc, cuenta);
        PonGruposCuenta(qryDatos, c);
        Pon("DC", dc);
        Pon("CUENTA", cuenta);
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
        Pon("CODIGO", codigo);
        Pon("CUENTACONTA", QString::number(codigo + 4300000));
        PageControl1->setTabEnabled(1, true);
    }
    if (qryDatos.fieldByName(QStringLiteral("EUROCUOTA")).isNull())
        Pon("EUROCUOTA", 0.0);
    // The folders are named after the key the member is saved with.
    CreaCarpetasSocio();
    TfrmHijoM::bPostClick();
    PonEstadoBotones();
}

void TfrmSocios::bCancelClick()
{
    TfrmHijoM::bCancelClick();
    if (!Editando())
        PageControl1->setTabEnabled(1, true);
}

// ---------------------------------------------------------------- leaving

void TfrmSocios::bDeleteClick()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    if (MuestraMensaje(u8(kBaja), mtConfirmation, mbYesNo) != mrYes) {
        MuestraMensaje(u8(kCanceladoUsuario), mtInformation, mbOK);
        return;
    }
    QDate fecha;
    bool aceptado = false;
    PideFechaBaja(fecha, aceptado);
    if (!aceptado)
        return;
    // A leave the database refuses undoes the leaving date as well: otherwise the member
    // would stay with it and the next commit would keep it.
    PasoSeguro(kNoEliminar, [&] {
        qryDatos.edit();
        Pon("FECHABAJA", Dia(fecha));
        qryDatos.post();
        qryDatos.deleteRecord();
        qryDatos.applyUpdates();
    });
}

// ---------------------------------------------------------------- buttons

void TfrmSocios::bLetraClick()
{
    if (edNif->text().trimmed().isEmpty() || !Editando())
        return;
    Pon("NIF", ValidaNif(edNif->text()).Relleno2);
    edFechaNacimiento->setFocus();
}

void TfrmSocios::NombreSale()
{
    if (!Editando() || !Texto("CONTACTO").trimmed().isEmpty())
        return;
    Pon("CONTACTO", edApeynom->text());
    Pon("NOMBRE_COMERCIAL", edApeynom->text());
}

void TfrmSocios::CopiaDireccion(const char *prefijo, QWidget *foco)
{
    if (!qryDatos.isOpen())
        return;
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kDireccionComunidad));
    q.paramByName(QStringLiteral("CODIGO")).setValue(CodComunidad);
    q.open();
    if (q.isEmpty())
        return;
    if (!Editando())
        qryDatos.edit();
    for (const char *c : {"DIRSIGLA", "DIR", "DIRNUM", "CP", "PROVINCIA", "POB"})
        Pon((QByteArray(prefijo) + c).constData(), q.fieldByName(QLatin1String(c)).value());
    foco->setFocus();
}

void TfrmSocios::EligeMunicipio(const char *prefijo, QWidget *foco)
{
    QString provincia, municipio, pais;
    SeleccionaMunicipio(provincia, municipio, pais);
    if (provincia.isEmpty())
        return;
    if (!Editando())
        qryDatos.edit();
    Pon((QByteArray(prefijo) + "PROVINCIA").constData(), provincia);
    Pon((QByteArray(prefijo) + "POB").constData(), municipio);
    foco->setFocus();
}

void TfrmSocios::bCalculaIbanClick()
{
    CuentaTecleada c;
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
    lbCategoria->clear();
    qrySecciones.close();
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kCategoria));
    q.paramByName(QStringLiteral("CODIGO")).setValue(qryDatos.fieldByName(QStringLiteral("CODTIPO_CATEGORIA")).value());
    q.open();
    lbCategoria->setText(QStringLiteral("Categoria: ") + (q.isEmpty() ? QString() : q.field(0).asString().trimmed()));
    qrySecciones.paramByName(QStringLiteral("CODCLIENTE")).setValue(Codigo());
    qrySecciones.open();
}

void TfrmSocios::bAnadirSeccionClick()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    const int seccion = MostrarSecciones();
    if (seccion <= 0)
        return;
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kEstaEnSeccion));
    q.paramByName(QStringLiteral("CODCLIENTE")).setValue(Codigo());
    q.paramByName(QStringLiteral("CODSECCION")).setValue(seccion);
    q.open();
    if (q.field(0).asInteger() > 0) {
        MuestraMensaje(u8(kYaEnSeccion), mtInformation, mbOK);
        return;
    }
    q.close();
    q.setSql(QLatin1String(kAnadeSeccion));
    q.paramByName(QStringLiteral("CODCLIENTE")).setValue(Codigo());
    q.paramByName(QStringLiteral("CODSECCION")).setValue(seccion);
    q.execSql();
    dm->transacion.commitRetaining();
    CargaSecciones();
}

void TfrmSocios::bQuitarSeccionClick()
{
    if (!qrySecciones.isOpen() || qrySecciones.isEmpty())
        return;
    if (MuestraMensaje(u8(kQuitarSeccion), mtConfirmation, mbYesNo) != mrYes)
        return;
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kQuitaSeccion));
    q.paramByName(QStringLiteral("CODCLIENTE")).setValue(Codigo());
    q.paramByName(QStringLiteral("CODSECCION")).setValue(qrySecciones.fieldByName(QStringLiteral("CODIGO")).asInteger());
    q.execSql();
    dm->transacion.commitRetaining();
    CargaSecciones();
}

void TfrmSocios::bBuscarClick()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    TfrmBuscaContri::DameCampo(campo, CodComunidad, acepta);
    if (acepta)
        qryDatos.locate(QStringLiteral("CODIGO"), campo.toInt());
}

void TfrmSocios::bCambiarAsociacionClick()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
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
    const QString fichero = ui::openFileName(this, QStringLiteral("Añadir Foto"), {}, QStringLiteral("Imagenes JPG (*.jpg)"));
    if (fichero.isEmpty())
        return;
    CreaCarpetasSocio();
    // Copied beside the old photo first, then put in its place in one step: a copy or a
    // move that fails keeps the old one.
    const QString foto = FotoSocio(Codigo());
    const QString nueva = foto + QStringLiteral(".nueva");
    QFile::remove(nueva);
    if (QFile::copy(fichero, nueva)) {
        std::error_code ec;
        std::filesystem::rename(std::filesystem::path(QFile::encodeName(nueva).toStdString()),
                                std::filesystem::path(QFile::encodeName(foto).toStdString()), ec);
        if (ec)
            QFile::remove(nueva);
    }
    MuestraFoto();
}

void TfrmSocios::bQuitarFotoClick()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty() || !QFile::exists(FotoSocio(Codigo())))
        return;
    if (MuestraMensaje(QStringLiteral("¿Está seguro de eliminar la fotografía?"), mtWarning, mbYesNo) != mrYes)
        return;
    QFile::remove(FotoSocio(Codigo()));
    MuestraFoto();
}

void TfrmSocios::bBuscarFicheroClick()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    Adjunta(ui::openFileName(this, QStringLiteral("Buscar fichero")));
}

void TfrmSocios::bEscanearClick()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    QString fichero;
    EscanearDocumento(fichero);
    Adjunta(fichero);
}

void TfrmSocios::Adjunta(const QString &fichero)
{
    if (fichero.isEmpty())
        return;
    CreaCarpetasSocio();
    CopiaEnCarpeta(fichero, CarpetaSocio(Codigo()));  // a file of that name already there is kept, silently
    WebBrowser1->navigate(CarpetaSocio(Codigo()));
}

void TfrmSocios::ExportarExcel()
{
    const int codigo = Codigo();
    qryDatos.close();
    qryDatos.open();
    qryDatos.locate(QStringLiteral("CODIGO"), codigo);
    paginas_->muestra(0);
    ExportaRejillaExcel(*cxGrid1, true);
}

// ---------------------------------------------------------------- openers

void MostrarSociosAsociacion(int codComunidad)
{
    AbreVentanaModal<TfrmSocios>([&](TfrmSocios &w) { w.Abre(codComunidad); });
}

void MostrarSocios()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    BuscaComunidad(campo, acepta);
    if (acepta)
        MostrarSociosAsociacion(campo.toInt());
}
