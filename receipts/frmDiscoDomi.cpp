#include "receipts/frmDiscoDomi.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "accounting/frmLiquidaciones.h"
#include "core/RutinasDatos.h"
#include "core/Tdm.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmImprimir.h"
#include "core/frmMensajes.h"
#include "core/frmProgreso.h"
#include "members/AbreVentana.h"
#include "platform/db/DbError.h"
#include "platform/db/Savepoint.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Toolbar.h"
#include "receipts/frmBancos.h"
#include "receipts/frmModificaFechas.h"

namespace {

const char *const kRemesas =
    "SELECT R.CODREMESAS, R.TEXTOREMESA, R.FECHAEMISION, R.FECHACARGO, R.NUMERORECIBOS, R.EUROTOTAL, R.FALTA, "
    "R.APLICADO_DOMI, R.CODCOMUNIDAD FROM REMESAS R WHERE EXISTS (SELECT 1 FROM VOLUNTA V "
    "WHERE V.CODREMESAS = R.CODREMESAS AND V.CODCOMUNIDAD = :CODCOMUNIDAD AND (TRIM(COALESCE(V.BANCO, '')) <> '' "
    "OR TRIM(COALESCE(V.CUENTA_AMERICA, '')) <> '')) ORDER BY R.CODREMESAS DESC";
const char *const kRecibos =
    "SELECT V.*, CO.NIF AS NIF_COMUNIDAD FROM VOLUNTA V LEFT JOIN COMUNIDAD CO ON CO.CODIGO = V.CODCOMUNIDAD "
    "WHERE V.CODREMESAS = :CODREMESAS AND (TRIM(COALESCE(V.BANCO, '')) <> '' "
    "OR TRIM(COALESCE(V.CUENTA_AMERICA, '')) <> '') ORDER BY V.DEPARTAMENTO";
const char *const kEmpresa = "SELECT * FROM EMPRESA";
const char *const kAplicada = "SELECT APLICADO_DOMI FROM REMESAS WHERE CODREMESAS = :CODREMESAS";
const char *const kInforme = "aso_discobancario";

const char *const kPresentadorInicial =
    "UPDATE COMUNIDAD SET PRESENTADOR_NOMBRE = (SELECT FIRST 1 TRIM(SUBSTRING(NOMBRE FROM 1 FOR 40)) FROM EMPRESA), "
    "PRESENTADOR_NIF = (SELECT FIRST 1 TRIM(SUBSTRING(CIF FROM 1 FOR 9)) FROM EMPRESA) "
    "WHERE CODIGO = :CODIGO AND PRESENTADOR_NIF IS NULL";
const char *const kComunidad =
    "SELECT CODIGO, PRESENTADOR_NIF, PRESENTADOR_NOMBRE, PRESENTADOR_SUFIJO FROM COMUNIDAD WHERE CODIGO = :CODIGO";
const char *const kComunidadModify =
    "UPDATE COMUNIDAD SET PRESENTADOR_NIF = :PRESENTADOR_NIF, PRESENTADOR_NOMBRE = :PRESENTADOR_NOMBRE, "
    "PRESENTADOR_SUFIJO = :PRESENTADOR_SUFIJO WHERE CODIGO = :OLD_CODIGO";

const char *const kYaAplicada = "La remesa ya ha sido aplicada";
const char *const kAplicar =
    "¿Está seguro de aplicar los cobros a los recibos domiciliados de esta \r\nremesa?";
const char *const kAplicados = "Se han aplicado los cobros al fichero de domiciliados";
const char *const kGenerado = "El fichero se ha generado en ";
const char *const kSinRegistros = "No existen registros para esta consulta.";
const char *const kFaltaCif = "Debe indicar el CIF del presentador";
const char *const kFaltaNombre = "Debe indicar el NOMBRE del presentador";
const char *const kFaltaSufijo = "Debe indicar el SUFIJO del presentador";
const char *const kFaltaConcepto = "Debe indicar el texto del concepto";

QString u8(const char *s) { return QString::fromUtf8(s); }

}  // namespace

// --- The file of a selection ------------------------------------------------------------

bool GeneraFicheroSepa(QWidget *parent, SeleccionSepa seleccion, int codigo, const QString &concepto)
{
    OrigenSepaRemesas origen(seleccion, codigo, concepto);
    if (const std::optional<QString> banco = origen.bancoSinSwift()) {
        PideSwiftBanco(*banco);
        return false;
    }
    // The bank charges what a written file holds until "Pagos" collects it: a second file
    // of the same receipts would charge the members twice.
    if (const std::optional<FicheroSinAplicar> f = FicheroDeRecibos(origen.recibosDelFichero())) {
        const QString pregunta =
            QStringLiteral("%1 recibos de esta selección están ya en el fichero de domiciliaciones \"%2\", generado el "
                           "%3, al que aún no se le han aplicado los cobros (\"Pagos\"): el banco se los cobrará a los "
                           "socios. ¿Desea generar otro fichero con ellos?")
                .arg(f->recibos)
                .arg(f->fichero, f->fecha.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        if (MuestraMensaje(pregunta, mtConfirmation, mbYesNo) != mrYes)
            return false;
    }
    const QString elegido = ui::saveFileName(parent, QStringLiteral("Guardar el fichero de domiciliaciones"), {},
                                             QStringLiteral("Fichero XML (*.xml)"));
    if (elegido.isEmpty())
        return false;
    return EscribeFicheroSepaYAvisa(elegido, origen.cabecera(), origen);
}

void PideSwiftBanco(const QString &banco)
{
    MuestraMensaje(AvisoSinSwift(banco), mtWarning, mbOK);
    QString b = banco, sucursal;
    SeleccionaBancoSucursal(b, sucursal);
}

bool EscribeFicheroSepaYAvisa(const QString &elegido, const CabeceraSepa &cabecera, OrigenSepa &origen)
{
    ResultadoSepa r;
    try {
        r = EscribeFicheroSepa(elegido, cabecera, origen);
    } catch (const std::exception &) {
        MuestraMensaje(ui::currentExceptionText(), mtError, mbOK);
        return false;
    }
    if (r.fichero.isEmpty()) {
        MuestraMensaje(u8(kSinRegistros), mtInformation, mbOK);
        return false;
    }
    // Only the members' receipts wait for "Pagos"; the firm's fee invoices are not recorded.
    if (const auto *remesas = dynamic_cast<const OrigenSepaRemesas *>(&origen))
        RegistraFicheroSepa(r.fichero, remesas->recibos());
    MuestraMensaje(u8(kGenerado) + r.fichero, mtInformation, mbOK);
    return true;
}

// --- TfrmDiscoDomi ------------------------------------------------------------------------

TfrmDiscoDomi::TfrmDiscoDomi(QWidget *owner)
    : TwndMantenimientoSQL(owner),
      qryRecibos(&dm->datos, &dm->transacion),
      tbEmpresa(&dm->datos, &dm->transacion),
      fsDatos_(&qryDatos),
      fsVolunta_(&qryRecibos),
      fsEmpresa_(&tbEmpresa)
{
    setObjectName(QStringLiteral("frmDiscoDomi"));
    setWindowTitle(QStringLiteral("Fichero de recibos domiciliados"));
    resize(1180, 760);
    qryDatos.setSql(QLatin1String(kRemesas));
    qryRecibos.setSql(QLatin1String(kRecibos));
    qryRecibos.setMasterSource(&qryDatos);
    tbEmpresa.setSql(QLatin1String(kEmpresa));
    qryDatos.afterOpen.add([this](db::Query &) {
        if (!qryRecibos.isOpen())
            qryRecibos.open();
    });

    dxBarLargeButton7->setText(QStringLiteral("Cambiar asociacion"));
    bModificarFecha = dxBarManager1->addItem(
        QStringLiteral("bModificarFecha"), QStringLiteral("Modificar fecha"),
        QStringLiteral("Modifica la fecha de cargo de la remesa"), true,
        QIcon::fromTheme(QStringLiteral("x-office-calendar"), style()->standardIcon(QStyle::SP_FileDialogInfoView)));
    bGenerarFichero = dxBarManager1->addItem(
        QStringLiteral("bGenerarFichero"), QStringLiteral("Generar fichero"),
        QStringLiteral("Genera el fichero SEPA de la remesa"), true,
        QIcon::fromTheme(QStringLiteral("document-export"), style()->standardIcon(QStyle::SP_DialogSaveButton)));
    for (QAction *a : {dxBarLargeButton1, dxBarLargeButton2, dxBarLargeButton3})
        a->setVisible(false);
    dxBarDockControl2->clear();
    dxBarManager1->place(dxBarDockControl2, {dxBarLargeButton4, dxBarLargeButton5, dxBarLargeButton6,
                                             dxBarLargeButton7, bModificarFecha, bGenerarFichero, dxBarLargeButton8,
                                             dxBarLargeButton9, dxBarLargeButton10});

    ui::DatasetModel *m = grTabla->datasetModel();
    m->addColumn(QStringLiteral("TEXTOREMESA"), QStringLiteral("Texto de la remesa"));
    m->addColumn(QStringLiteral("FECHAEMISION"), QStringLiteral("Fecha Emisión"), ui::DatasetModel::Date);
    m->addColumn(QStringLiteral("FECHACARGO"), QStringLiteral("Fecha Cargo"), ui::DatasetModel::Date);
    m->addColumn(QStringLiteral("FALTA"), QStringLiteral("Fecha Alta"), ui::DatasetModel::Date);
    m->addColumn(QStringLiteral("APLICADO_DOMI"), QStringLiteral("Aplicado"), ui::DatasetModel::Check);

    gbRecibos = new QGroupBox(QStringLiteral("    Recibos domiciliados que pertenecen al fichero"), this);
    gbRecibos->setObjectName(QStringLiteral("gbRecibos"));
    auto *v = new QVBoxLayout(gbRecibos);
    auto *mr = new ui::DatasetModel(&dsRecibos, this);
    mr->addColumn(QStringLiteral("APEYNOM"), QStringLiteral("Apellidos y Nombre"));
    mr->addColumn(QStringLiteral("DESCOMUNIDAD"), QStringLiteral("Asociación"));
    mr->addColumn(QStringLiteral("DEPARTAMENTO"), QStringLiteral("Numero Socio"));
    mr->addColumn(QStringLiteral("REFRECIBO"), QStringLiteral("Ref.Recibo"));
    mr->addColumn(QStringLiteral("EUROIMPORTE"), QStringLiteral("Importe"), ui::DatasetModel::Money);
    mr->addColumn(QStringLiteral("AEUROIMPORTE"), QStringLiteral("Cobrado"), ui::DatasetModel::Money);
    grRecibos = new ui::DbGrid(mr, gbRecibos);
    grRecibos->setObjectName(QStringLiteral("grRecibos"));
    grRecibos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(grRecibos);
    caja->addWidget(gbRecibos, 1);

    EnlazaReapertura(dxBarLargeButton7, [this] { CambiarAsociacion(); });
    ui::onClick(bModificarFecha, [this] { ModificarFecha(); });
    ui::onClick(bGenerarFichero, [this] { GenerarFichero(); });
    ui::onClick(dxBarLargeButton8, [this] { Pagos(); });
    ui::onClick(dxBarLargeButton9, [this] { Imprimir(); });
}

void TfrmDiscoDomi::FormShow()
{
    Campos[0] = {QStringLiteral("TEXTOREMESA"), QStringLiteral("Texto de la remesa")};
    TwndMantenimientoSQL::FormShow();
}

void TfrmDiscoDomi::Abre()
{
    qryDatos.close();
    qryDatos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(cCodComunidad);
    qryDatos.open();
    setWindowTitle(QStringLiteral("Fichero de recibos domiciliados - ") + DameNombreComunidad(cCodComunidad));
}

void TfrmDiscoDomi::Reabre(int remesa)
{
    qryDatos.close();
    qryDatos.open();
    if (remesa > 0)
        qryDatos.locate(QStringLiteral("CODREMESAS"), remesa);
}

bool TfrmDiscoDomi::HayRemesa() const { return qryDatos.isOpen() && !qryDatos.isEmpty(); }

void TfrmDiscoDomi::CambiarAsociacion()
{
    if (const std::optional<int> asociacion = PideAsociacion()) {
        cCodComunidad = *asociacion;
        Abre();
    }
}

void TfrmDiscoDomi::ModificarFecha() { ModificaFechaRemesaActual(qryDatos); }

void TfrmDiscoDomi::GenerarFichero()
{
    if (!HayRemesa())
        return;
    QString concepto;
    bool acepta = false;
    ModalidadSepa(qryDatos.fieldByName(QStringLiteral("CODCOMUNIDAD")).asInteger(),
                  qryDatos.fieldByName(QStringLiteral("FECHAEMISION")).asDate(), concepto, acepta);
    if (acepta)
        generadomiciliados_sepa_XML(concepto);
}

bool TfrmDiscoDomi::CompruebaSwift()
{
    if (!HayRemesa())
        return false;
    OrigenSepaRemesas origen(SeleccionSepa::Remesa, qryDatos.fieldByName(QStringLiteral("CODREMESAS")).asInteger(), {});
    const std::optional<QString> banco = origen.bancoSinSwift();
    if (banco) {
        MuestraMensaje(AvisoSinSwift(*banco), mtWarning, mbOK);
        QString b = *banco, sucursal;
        SeleccionaBancoSucursal(b, sucursal);
    }
    RefrescaQuery(qryRecibos);
    return !banco;
}

void TfrmDiscoDomi::generadomiciliados_sepa_XML(const QString &textoconcepto)
{
    if (!HayRemesa())
        return;
    GeneraFicheroSepa(this, SeleccionSepa::Remesa, qryDatos.fieldByName(QStringLiteral("CODREMESAS")).asInteger(),
                      textoconcepto);
}

void TfrmDiscoDomi::Pagos()
{
    if (!HayRemesa())
        return;
    const int remesa = qryDatos.fieldByName(QStringLiteral("CODREMESAS")).asInteger();
    {
        db::Query q(&dm->datos, &dm->transacion);
        q.setSql(QLatin1String(kAplicada));
        q.paramByName(QStringLiteral("CODREMESAS")).setValue(remesa);
        q.open();
        if (!q.isEmpty() && q.field(0).asString().trimmed() == QLatin1String("S")) {
            MuestraMensaje(u8(kYaAplicada), mtConfirmation, mbOK);
            return;
        }
    }
    if (MuestraMensaje(u8(kAplicar), mtConfirmation, mbYesNo) != mrYes)
        return;
    // A remittance of thousands of receipts takes seconds to collect.
    TfrmProgreso espera;
    espera.PonTexto(QStringLiteral("Aplicando los cobros de la remesa ...."));
    espera.Muestra();
    try {
        db::Savepoint paso(dm->datos, dm->transacion);
        db::StoredProc sp(&dm->datos, &dm->transacion);
        sp.setStoredProcName(QStringLiteral("DARCOBRODOMI"));
        sp.prepare();
        sp.paramByName(QStringLiteral("CODREMESA")).setValue(remesa);
        sp.paramByName(QStringLiteral("DEVOLUCION")).setValue(QStringLiteral("N"));
        sp.execProc();
        ConsolidaSaldoPendiente(cCodComunidad);
        OlvidaFicheroDeRemesa(remesa);
        paso.release();
    } catch (const std::exception &e) {
        espera.hide();
        MuestraMensaje(TextoErrorRemesa(e), mtError, mbOK);
        Reabre(remesa);
        return;
    }
    dm->transacion.commitRetaining();
    Reabre(remesa);
    espera.hide();
    MuestraMensaje(u8(kAplicados), mtInformation, mbOK);
    RefrescaVentanasDeCaja();
}

void TfrmDiscoDomi::Imprimir()
{
    if (!HayRemesa())
        return;
    tbEmpresa.open();
    struct Cierra {
        db::Query &q;
        ~Cierra() { q.close(); }
    } cierra{tbEmpresa};
    TfrmImprimir imp;
    imp.Report->setDataset(QStringLiteral("fsDatos"), &fsDatos_);
    imp.Report->setDataset(QStringLiteral("fsVolunta"), &fsVolunta_);
    imp.Report->setDataset(QStringLiteral("fsEmpresa"), &fsEmpresa_);
    imp.CargaInforme(QLatin1String(kInforme));
    imp.Report->showPreview();
}

void FicheroDomiciliados() { AbreMantenimientoAsociacion<TfrmDiscoDomi>(); }

// --- TfrmModSepa --------------------------------------------------------------------------

namespace presentador_sepa {

ui::DbEdit *Campo(ui::DataSource *ds, QWidget *padre, const char *nombre, const char *columna, int largo)
{
    auto *ed = new ui::DbEdit(ds, QLatin1String(columna), padre);
    ed->setObjectName(QLatin1String(nombre));
    ed->setUpperCase(true);
    ed->setMaxLength(largo);
    return ed;
}

void Mayusculas(QLineEdit *ed)
{
    QObject::connect(ed, &QLineEdit::textEdited, ed, [ed](const QString &t) {
        const int cursor = ed->cursorPosition();
        ed->setText(t.toUpper());
        ed->setCursorPosition(cursor);
    });
}

bool Completos(std::initializer_list<std::pair<QLineEdit *, const char *>> campos)
{
    for (const auto &[ed, texto] : campos)
        if (ed->text().trimmed().isEmpty()) {
            MuestraMensaje(QString::fromUtf8(texto), mtError, mbOK);
            ed->setFocus();
            return false;
        }
    return true;
}

}  // namespace presentador_sepa

TfrmModSepa::TfrmModSepa(QWidget *owner)
    : ui::Window(owner, Qt::Dialog), qryComunidad(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmModSepa"));
    setWindowTitle(QStringLiteral("Modalidad domiciliados SEPA"));
    setWindowFlags(windowFlags() & ~(Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint));
    qryComunidad.setSql(QLatin1String(kComunidad));
    qryComunidad.setCachedUpdates(true);
    updComunidad.setModifySql(QLatin1String(kComunidadModify));
    qryComunidad.setUpdateObject(&updComunidad);

    auto *raiz = new QVBoxLayout(this);
    auto *gp = new QGroupBox(QStringLiteral("Datos del presentador del fichero "), this);
    gp->setObjectName(QStringLiteral("gbPresentador"));
    auto *fp = new QFormLayout(gp);
    auto campo = [&](const char *nombre, const char *columna, int largo) {
        return presentador_sepa::Campo(&dsComunidad, gp, nombre, columna, largo);
    };
    edCif = campo("edCif", "PRESENTADOR_NIF", 9);
    edCif->setMaximumWidth(140);
    edNombre = campo("edNombre", "PRESENTADOR_NOMBRE", 40);
    edNombre->setMinimumWidth(420);
    edSufijo = campo("edSufijo", "PRESENTADOR_SUFIJO", 3);
    edSufijo->setMaximumWidth(70);
    fp->addRow(QStringLiteral("Cif"), edCif);
    fp->addRow(QStringLiteral("Nombre"), edNombre);
    fp->addRow(QStringLiteral("Sufijo"), edSufijo);
    raiz->addWidget(gp);
    auto *gc = new QGroupBox(QStringLiteral("Descripción del concepto"), this);
    gc->setObjectName(QStringLiteral("gbConcepto"));
    auto *fc = new QFormLayout(gc);
    edConcepto = new QLineEdit(gc);
    edConcepto->setObjectName(QStringLiteral("edConcepto"));
    edConcepto->setMaxLength(65);
    presentador_sepa::Mayusculas(edConcepto);
    fc->addRow(QStringLiteral("Concepto"), edConcepto);
    raiz->addWidget(gc);
    const auto botones = ui::addButtonRow(raiz, this, {{"bAceptar", QStringLiteral("&Aceptar")},
                                                       {"bCancelar", QStringLiteral("&Cancelar")}});
    bAceptar = botones[0];
    bCancelar = botones[1];
    ui::onClick(bAceptar, [this] { bAceptarClick(); });
    ui::onClick(bCancelar, [this] { bCancelarClick(); });
}

void TfrmModSepa::Prepara()
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kPresentadorInicial));
    q.paramByName(QStringLiteral("CODIGO")).setValue(cCodcomunidad);
    q.execSql();
    qryComunidad.close();
    qryComunidad.paramByName(QStringLiteral("CODIGO")).setValue(cCodcomunidad);
    qryComunidad.open();
    if (!qryComunidad.isEmpty())
        qryComunidad.edit();
    Acepta = false;
    edConcepto->setText(DameTextoCuota(cCodcomunidad, cFechaEmision).left(65));
}

void TfrmModSepa::showEvent(QShowEvent *e)
{
    ui::Window::showEvent(e);
    edCif->setFocus();
}

void TfrmModSepa::bAceptarClick()
{
    if (!presentador_sepa::Completos(
            {{edCif, kFaltaCif}, {edNombre, kFaltaNombre}, {edSufijo, kFaltaSufijo}, {edConcepto, kFaltaConcepto}}))
        return;
    if (qryComunidad.state() != db::DatasetState::Browse)
        qryComunidad.post();
    qryComunidad.applyUpdates();
    Acepta = true;
    accept();
}

void TfrmModSepa::bCancelarClick()
{
    if (qryComunidad.isOpen()) {
        if (qryComunidad.state() != db::DatasetState::Browse)
            qryComunidad.cancel();
        qryComunidad.cancelUpdates();
    }
    Acepta = false;
    reject();
}

void ModalidadSepa(int codComunidad, const QDate &fechaEmision, QString &concepto, bool &acepta)
{
    TfrmModSepa w;
    w.cCodcomunidad = codComunidad;
    w.cFechaEmision = fechaEmision;
    w.Prepara();
    ui::runModal(w);
    acepta = w.Acepta;
    concepto = w.edConcepto->text().trimmed();
    w.qryComunidad.close();
}
