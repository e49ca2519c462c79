#include "receipts/frmDevoluciones.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QPlainTextEdit>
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
#include "members/AbreVentana.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Toolbar.h"
#include "receipts/RemesasSepa.h"
#include "receipts/frmDiscoDomi.h"
#include "receipts/frmModificaFechas.h"

namespace {

const char *const kRemesas =
    "SELECT R.CODREMESAS, R.TEXTOREMESA, R.FECHAEMISION, R.FECHACARGO, R.FALTA, R.CODCOMUNIDAD FROM REMESAS R "
    "WHERE EXISTS (SELECT 1 FROM VOLUNTA V WHERE V.CODREMESAS = R.CODREMESAS AND V.CODCOMUNIDAD = :CODCOMUNIDAD "
    "AND TRIM(COALESCE(V.BANCO, '')) <> '' AND V.DEVUELTO = 'S') ORDER BY R.CODREMESAS DESC";
const char *const kRecibos =
    "SELECT V.*, CO.NIF AS NIF_COMUNIDAD FROM VOLUNTA V LEFT JOIN COMUNIDAD CO ON CO.CODIGO = V.CODCOMUNIDAD "
    "WHERE V.CODREMESAS = :CODREMESAS AND TRIM(COALESCE(V.BANCO, '')) <> '' AND V.DEVUELTO = 'S' "
    "AND V.FECHABAJA IS NULL%1 ORDER BY V.DEPARTAMENTO";
const char *const kSoloMarcados = " AND V.MARCA = 'S'";
const char *const kMarca = "UPDATE VOLUNTA SET MARCA = :MARCA WHERE CODRECAUDACION = :OLD_CODRECAUDACION";
const char *const kEmpresa = "SELECT * FROM EMPRESA";
const char *const kInforme = "aso_discobancario";

QString u8(const char *s) { return QString::fromUtf8(s); }

}  // namespace

// --- TfrmDevoluciones ------------------------------------------------------------------

TfrmDevoluciones::TfrmDevoluciones(QWidget *owner) : ui::Window(owner, Qt::Dialog)
{
    setObjectName(QStringLiteral("frmDevoluciones"));
    setWindowTitle(QStringLiteral("Fichero de Devoluciones"));
    setWindowFlags(windowFlags() & ~(Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint));
    resize(760, 520);
    auto *raiz = new QVBoxLayout(this);
    libro = new QPlainTextEdit(this);
    libro->setObjectName(QStringLiteral("libro"));
    libro->setReadOnly(true);
    libro->setLineWrapMode(QPlainTextEdit::NoWrap);
    raiz->addWidget(libro, 1);
    const auto botones = ui::addButtonRow(raiz, this, {{"btnAplica", QStringLiteral("&Aplicar las devoluciones")},
                                                       {"btnCerrar", QStringLiteral("&Cerrar")}});
    btnAplica = botones[0];
    btnCerrar = botones[1];
    ui::onClick(btnAplica, [this] { btnAplicaClick(); });
    ui::onClick(btnCerrar, [this] { reject(); });
}

void TfrmDevoluciones::Previa()
{
    libro->clear();
    libro->setPlainText(PreviaDevoluciones(Fichero).join(QLatin1Char('\n')));
}

void TfrmDevoluciones::btnAplicaClick()
{
    if (!btnAplica->isEnabled())
        return;
    const ResultadoDevoluciones r = AplicaDevoluciones(Fichero, devueltos_);
    RefrescaVentanasDeCaja();
    if (!r.error.isEmpty()) {
        MuestraMensaje(r.error + QStringLiteral("\r\nDevoluciones aplicadas: ") + QString::number(r.aplicadas) +
                           QLatin1Char('.'),
                       mtError, mbOK);
        return;
    }
    MuestraMensaje(MensajeDevoluciones(r), mtInformation, mbOK);
    btnAplica->setEnabled(false);
}

void CargaDevoluciones(const QString &fichero)
{
    TfrmDevoluciones w;
    w.Fichero = fichero;
    w.Previa();
    ui::runModal(w);
}

// --- TfrmDiscoDevolucion ---------------------------------------------------------------

TfrmDiscoDevolucion::TfrmDiscoDevolucion(QWidget *owner)
    : TwndMantenimientoSQL(owner),
      qryRecibos(&dm->datos, &dm->transacion),
      tbEmpresa(&dm->datos, &dm->transacion),
      fsDatos_(&qryDatos),
      fsVolunta_(&qryRecibos),
      fsEmpresa_(&tbEmpresa)
{
    setObjectName(QStringLiteral("frmDiscoDevolucion"));
    setWindowTitle(u8("Reenvio de recibos domiciliados \"DEVUELTOS\" "));
    resize(1180, 760);
    qryDatos.setSql(QLatin1String(kRemesas));
    qryRecibos.setSql(QString::fromLatin1(kRecibos).arg(QString()));
    qryRecibos.setMasterSource(&qryDatos);
    qryRecibos.setCachedUpdates(true);  // the ticks are written by "Imprimir" and "Generar fichero"
    updRecibos.setModifySql(QLatin1String(kMarca));
    qryRecibos.setUpdateObject(&updRecibos);
    tbEmpresa.setSql(QLatin1String(kEmpresa));
    qryDatos.afterOpen.add([this](db::Query &) {
        if (!qryRecibos.isOpen())
            qryRecibos.open();
    });
    // Each remittance starts with all its returned receipts marked.
    qryRecibos.afterOpen.add([this](db::Query &) {
        if (marcaAlAbrir_)
            SeleccionaTodos();
    });
    Consultas.append(&qryRecibos);

    dxBarLargeButton7->setText(QStringLiteral("Cambiar asociacion"));
    bModificarFecha = dxBarManager1->addItem(
        QStringLiteral("bModificarFecha"), QStringLiteral("Modificar fecha"),
        QStringLiteral("Modifica la fecha de cargo de la remesa"), true,
        QIcon::fromTheme(QStringLiteral("x-office-calendar"), style()->standardIcon(QStyle::SP_FileDialogInfoView)));
    bGenerarFichero = dxBarManager1->addItem(
        QStringLiteral("bGenerarFichero"), QStringLiteral("Generar fichero"),
        QStringLiteral("Genera el fichero SEPA de los recibos marcados"), true,
        QIcon::fromTheme(QStringLiteral("document-export"), style()->standardIcon(QStyle::SP_DialogSaveButton)));
    for (QAction *a : {dxBarLargeButton1, dxBarLargeButton2, dxBarLargeButton3, dxBarLargeButton8})
        a->setVisible(false);
    dxBarDockControl2->clear();
    dxBarManager1->place(dxBarDockControl2, {dxBarLargeButton4, dxBarLargeButton5, dxBarLargeButton6,
                                             dxBarLargeButton7, bModificarFecha, bGenerarFichero, dxBarLargeButton9,
                                             dxBarLargeButton10});

    ui::DatasetModel *m = grTabla->datasetModel();
    m->addColumn(QStringLiteral("TEXTOREMESA"), QStringLiteral("Texto de la remesa"));
    m->addColumn(QStringLiteral("FECHAEMISION"), QStringLiteral("Fecha Emisión"), ui::DatasetModel::Date);
    m->addColumn(QStringLiteral("FECHACARGO"), QStringLiteral("Fecha Cargo"), ui::DatasetModel::Date);
    m->addColumn(QStringLiteral("FALTA"), QStringLiteral("Fecha Alta"), ui::DatasetModel::Date);

    gbRecibos = new QGroupBox(QStringLiteral("    Recibos devueltos por el banco"), this);
    gbRecibos->setObjectName(QStringLiteral("gbRecibos"));
    auto *v = new QVBoxLayout(gbRecibos);
    auto *mr = new ui::DatasetModel(&dsRecibos, this);
    mr->addColumn(QStringLiteral("APEYNOM"), QStringLiteral("Apellidos y Nombre"));
    mr->addColumn(QStringLiteral("DEPARTAMENTO"), QStringLiteral("Socio"));
    mr->addColumn(QStringLiteral("REFRECIBO"), QStringLiteral("Referencia"));
    mr->addColumn(QStringLiteral("EUROIMPORTE"), QStringLiteral("Importe"), ui::DatasetModel::Money);
    mr->addColumn(QStringLiteral("AEUROIMPORTE"), QStringLiteral("Cobrado"), ui::DatasetModel::Money);
    mr->addColumn(QStringLiteral("FECHADEVOLUCION"), QStringLiteral("Fecha Devolucion"), ui::DatasetModel::Date);
    mr->addColumn(QStringLiteral("MOTIVODEVOLUCION"), QStringLiteral("Motivo Devolución"));
    const int enviar = mr->addColumn(QStringLiteral("MARCA"), QStringLiteral("Enviar"), ui::DatasetModel::Check);
    mr->setEditable(true);
    for (int c = 0; c < enviar; ++c)
        mr->setColumnReadOnly(c, true);
    grRecibos = new ui::DbGrid(mr, gbRecibos);
    grRecibos->setObjectName(QStringLiteral("grRecibos"));
    v->addWidget(grRecibos);
    caja->addWidget(gbRecibos, 1);

    EnlazaReapertura(dxBarLargeButton7, [this] { CambiarAsociacion(); });
    ui::onClick(bModificarFecha, [this] { ModificarFecha(); });
    ui::onClick(bGenerarFichero, [this] { GenerarFichero(); });
    ui::onClick(dxBarLargeButton9, [this] { Imprimir(); });
}

void TfrmDiscoDevolucion::FormShow()
{
    Campos[0] = {QStringLiteral("TEXTOREMESA"), QStringLiteral("Texto de la remesa")};
    TwndMantenimientoSQL::FormShow();
}

void TfrmDiscoDevolucion::Abre()
{
    qryDatos.close();
    qryDatos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(cCodComunidad);
    qryDatos.open();
    setWindowTitle(u8("Reenvio de recibos domiciliados \"DEVUELTOS\" - ") + DameNombreComunidad(cCodComunidad));
}

bool TfrmDiscoDevolucion::HayRemesa() const { return qryDatos.isOpen() && !qryDatos.isEmpty(); }

void TfrmDiscoDevolucion::SeleccionaTodos()
{
    if (!qryRecibos.isOpen())
        return;
    const db::Query::Bookmark fila = qryRecibos.bookmark();
    for (qryRecibos.first(); !qryRecibos.eof(); qryRecibos.next()) {
        if (qryRecibos.fieldByName(QStringLiteral("MARCA")).asString() == QLatin1String("S"))
            continue;
        qryRecibos.edit();
        qryRecibos.fieldByName(QStringLiteral("MARCA")).setValue("S");
        qryRecibos.post();
    }
    if (qryRecibos.bookmarkValid(fila))
        qryRecibos.gotoBookmark(fila);
}

void TfrmDiscoDevolucion::AplicaMarcas()
{
    if (!qryRecibos.isOpen())
        return;
    if (qryRecibos.state() != db::DatasetState::Browse)
        qryRecibos.post();
    if (qryRecibos.updatesPending())
        qryRecibos.applyUpdates();
}

void TfrmDiscoDevolucion::AbreRecibos(bool soloMarcados)
{
    qryRecibos.close();
    qryRecibos.setSql(QString::fromLatin1(kRecibos).arg(soloMarcados ? QLatin1String(kSoloMarcados) : QLatin1String("")));
    qryRecibos.open();
}

void TfrmDiscoDevolucion::CambiarAsociacion()
{
    if (const std::optional<int> asociacion = PideAsociacion()) {
        cCodComunidad = *asociacion;
        Abre();
    }
}

void TfrmDiscoDevolucion::ModificarFecha()
{
    if (!HayRemesa())
        return;
    AplicaMarcas();
    ModificaFechaRemesaActual(qryDatos);
    SeleccionaTodos();
}

void TfrmDiscoDevolucion::GenerarFichero()
{
    if (!HayRemesa())
        return;
    AplicaMarcas();
    QString concepto;
    bool acepta = false;
    ModalidadSepa(qryDatos.fieldByName(QStringLiteral("CODCOMUNIDAD")).asInteger(),
                  qryDatos.fieldByName(QStringLiteral("FECHAEMISION")).asDate(), concepto, acepta);
    if (acepta)
        GeneraFicheroSepa(this, SeleccionSepa::Reenvio, qryDatos.fieldByName(QStringLiteral("CODREMESAS")).asInteger(),
                          concepto);
}

void TfrmDiscoDevolucion::Imprimir()
{
    grRecibos->setFocus();
    AplicaMarcas();
    if (!HayRemesa())
        return;
    tbEmpresa.open();
    struct Deshace {
        TfrmDiscoDevolucion &w;
        ~Deshace()
        {
            w.tbEmpresa.close();
            // The list shows every returned receipt again, with the marks just written.
            w.AbreRecibos(false);
            w.marcaAlAbrir_ = true;
        }
    } deshace{*this};
    marcaAlAbrir_ = false;
    AbreRecibos(true);
    TfrmImprimir imp;
    imp.Report->setDataset(QStringLiteral("fsDatos"), &fsDatos_);
    imp.Report->setDataset(QStringLiteral("fsvolunta"), &fsVolunta_);
    imp.Report->setDataset(QStringLiteral("fsEmpresa"), &fsEmpresa_);
    imp.CargaInforme(QLatin1String(kInforme));
    imp.Report->showPreview();
}

void ReenvioDevueltos() { AbreMantenimientoAsociacion<TfrmDiscoDevolucion>(); }
