/*
 * Builds the toolbar commands, remittance columns, receipts box, association opening, "Pagos"
 * checks and report printing that the remittance and direct-debit file windows share, plus the
 * base window those file windows derive from and the presenter dialogs' pieces. TfrmRemesasFichero
 * ties them together: its remittance query drives the receipts query as its master, and the
 * receipts query is first opened from the remittance query's afterOpen hook. Abre must run with
 * cCodComunidad set, because the remittance SQL takes it as :CODCOMUNIDAD. The presenter helpers
 * fill a Controles struct that a dialog then wires and checks with Completos and Deshace.
 */
#include "receipts/ControlesRemesa.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/RutinasDatos.h"
#include "core/Tdm.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmImprimir.h"
#include "core/frmMensajes.h"
#include "core/wndMantenimientoSQL.h"
#include "platform/db/Query.h"
#include "platform/report/QueryDataset.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Toolbar.h"
#include "receipts/frmModificaFechas.h"

namespace controles_remesa {

namespace {
// The texts are kept as UTF-8 byte strings and turned into QString with fromUtf8 where they are
// shown.
const char *const kYaAplicada = "La remesa ya ha sido aplicada";
const char *const kAplicar =
    "¿Está seguro de aplicar los cobros a los recibos domiciliados de esta \r\nremesa?";
const char *const kAplicados = "Se han aplicado los cobros al fichero de domiciliados";
}  // namespace

QAction *AccionModificarFecha(TwndMantenimientoSQL &w)
{
    return w.dxBarManager1->addItem(
        QStringLiteral("bModificarFecha"), QStringLiteral("Modificar fecha"),
        QStringLiteral("Modifica la fecha de cargo de la remesa"), true,
        QIcon::fromTheme(QStringLiteral("x-office-calendar"), w.style()->standardIcon(QStyle::SP_FileDialogInfoView)));
}

QAction *AccionGenerarFichero(TwndMantenimientoSQL &w, const QString &ayuda)
{
    return w.dxBarManager1->addItem(
        QStringLiteral("bGenerarFichero"), QStringLiteral("Generar fichero"), ayuda, true,
        QIcon::fromTheme(QStringLiteral("document-export"), w.style()->standardIcon(QStyle::SP_DialogSaveButton)));
}

void ColumnasRemesa(ui::DatasetModel *m, bool alta)
{
    m->addColumn(QStringLiteral("TEXTOREMESA"), QStringLiteral("Texto de la remesa"));
    m->addColumn(QStringLiteral("FECHAEMISION"), QStringLiteral("Fecha Emisión"), ui::DatasetModel::Date);
    m->addColumn(QStringLiteral("FECHACARGO"), QStringLiteral("Fecha Cargo"), ui::DatasetModel::Date);
    if (alta)
        m->addColumn(QStringLiteral("FALTA"), QStringLiteral("Fecha Alta"), ui::DatasetModel::Date);
}

ui::DbGrid *CajaRecibos(QWidget *ventana, QVBoxLayout *columna, const QString &titulo, ui::DatasetModel *modelo,
                        QGroupBox *&caja)
{
    caja = new QGroupBox(titulo, ventana);
    caja->setObjectName(QStringLiteral("gbRecibos"));
    auto *v = new QVBoxLayout(caja);
    auto *rejilla = new ui::DbGrid(modelo, caja);
    rejilla->setObjectName(QStringLiteral("grRecibos"));
    v->addWidget(rejilla);
    columna->addWidget(caja, 1);
    return rejilla;
}

void AbreDeAsociacion(QWidget *ventana, db::Query &remesas, int codComunidad, const QString &titulo)
{
    remesas.close();
    remesas.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    remesas.open();
    // The caption is the window's own; the association shows in the lists.
    ventana->setWindowTitle(titulo);
}

// Close and open re-run the query from the database, so rows that other workstations changed are
// read again.
void Reabre(db::Query &lista, const QString &clave, int valor)
{
    lista.close();
    lista.open();
    // With a valor of 0 or below no row is searched for, and the list stays wherever opening it
    // leaves the cursor.
    if (valor > 0)
        lista.locate(clave, valor);
}

bool CambiaAsociacion(int &codComunidad)
{
    // When no association is chosen, codComunidad keeps its old value and the caller skips the
    // reopen.
    const std::optional<int> asociacion = PideAsociacion();
    if (asociacion)
        codComunidad = *asociacion;
    return asociacion.has_value();
}

bool ConfirmaPagos(const char *sqlAplicada, const char *parametro, int codigo)
{
    {
        db::Query q(&dm->datos, &dm->transacion);
        q.setSql(QLatin1String(sqlAplicada));
        q.paramByName(QLatin1String(parametro)).setValue(codigo);
        q.open();
        // An empty result, or any value other than "S" once trimmed, counts as not yet applied and
        // goes on to the question.
        if (!q.isEmpty() && q.field(0).asString().trimmed() == QLatin1String("S")) {
            MuestraMensaje(QString::fromUtf8(kYaAplicada), mtConfirmation, mbOK);
            return false;
        }
    }
    // True only on "Yes"; "No" or a closed box gives false.
    return MuestraMensaje(QString::fromUtf8(kAplicar), mtConfirmation, mbYesNo) == mrYes;
}

void AvisaPagos(bool aplicados)
{
    // The "already applied" text reuses the confirmation style, as ConfirmaPagos shows it.
    MuestraMensaje(QString::fromUtf8(aplicados ? kAplicados : kYaAplicada), aplicados ? mtInformation : mtConfirmation,
                   mbOK);
}

void ImprimeConEmpresa(db::Query &empresa, const QString &informe,
                       std::initializer_list<std::pair<const char *, report::QueryDataset *>> datos)
{
    // The firm's row is opened first; the Cierra guard closes it when the function leaves, whether
    // it returns or throws.
    empresa.open();
    struct Cierra {
        db::Query &q;
        ~Cierra() { q.close(); }
    } cierra{empresa};
    TfrmImprimir imp;
    // Each name is the one the report looks up its dataset by, so it has to match the name used
    // inside the report definition.
    for (const auto &[nombre, dataset] : datos)
        imp.Report->setDataset(QLatin1String(nombre), dataset);
    // The datasets are attached before the report is loaded and the preview is shown.
    imp.CargaInforme(informe);
    imp.Report->showPreview();
}

}  // namespace controles_remesa

// --- TfrmRemesasFichero ---------------------------------------------------------------------

TfrmRemesasFichero::TfrmRemesasFichero(QWidget *owner, const char *nombre, const QString &titulo,
                                       const char *sqlRemesas, const QString &ayudaFichero, bool pagos)
    : TwndMantenimientoSQL(owner),
      qryRecibos(&dm->datos, &dm->transacion),
      tbEmpresa(&dm->datos, &dm->transacion),
      fsDatos_(&qryDatos),
      fsVolunta_(&qryRecibos),
      fsEmpresa_(&tbEmpresa),
      titulo_(titulo)
{
    setObjectName(QLatin1String(nombre));
    setWindowTitle(titulo);
    resize(1180, 760);
    // The remittance SQL is set here but only opened by Abre, once cCodComunidad is known.
    qryDatos.setSql(QLatin1String(sqlRemesas));
    qryRecibos.setMasterSource(&qryDatos);
    tbEmpresa.setSql(QStringLiteral("SELECT * FROM EMPRESA"));
    // The receipts query is opened the first time the remittance list opens; later reopens of the
    // list leave it open.
    qryDatos.afterOpen.add([this](db::Query &) {
        if (!qryRecibos.isOpen())
            qryRecibos.open();
    });

    dxBarLargeButton7->setText(QStringLiteral("Cambiar asociacion"));
    bModificarFecha = controles_remesa::AccionModificarFecha(*this);
    bGenerarFichero = controles_remesa::AccionGenerarFichero(*this, ayudaFichero);
    // The base's first three buttons are hidden; only the actions in `orden` are placed on the
    // dock, in that order.
    for (QAction *a : {dxBarLargeButton1, dxBarLargeButton2, dxBarLargeButton3})
        a->setVisible(false);
    // Without `pagos`, button 8 is hidden, left out of `orden` and not connected, so the "Pagos"
    // action never appears.
    if (!pagos)
        dxBarLargeButton8->setVisible(false);
    QList<QAction *> orden{dxBarLargeButton4, dxBarLargeButton5, dxBarLargeButton6, dxBarLargeButton7,
                           bModificarFecha,   bGenerarFichero};
    if (pagos)
        orden.append(dxBarLargeButton8);
    orden << dxBarLargeButton9 << dxBarLargeButton10;
    dxBarDockControl2->clear();
    dxBarManager1->place(dxBarDockControl2, orden);
    // The true flag adds the "Fecha Alta" column after the charge date.
    controles_remesa::ColumnasRemesa(grTabla->datasetModel(), true);

    EnlazaReapertura(dxBarLargeButton7, [this] { CambiarAsociacion(); });
    ui::onClick(bModificarFecha, [this] { ModificarFecha(); });
    ui::onClick(bGenerarFichero, [this] { GenerarFichero(); });
    if (pagos)
        ui::onClick(dxBarLargeButton8, [this] { Pagos(); });
    ui::onClick(dxBarLargeButton9, [this] { Imprimir(); });
}

void TfrmRemesasFichero::PonCajaRecibos(const QString &titulo, ui::DatasetModel *modelo)
{
    // `caja` is the window's column layout, and gbRecibos is set through the reference parameter.
    grRecibos = controles_remesa::CajaRecibos(this, caja, titulo, modelo, gbRecibos);
}

void TfrmRemesasFichero::FormShow()
{
    // The first search field is set to the remittance text before the base's FormShow runs.
    Campos[0] = {QStringLiteral("TEXTOREMESA"), QStringLiteral("Texto de la remesa")};
    TwndMantenimientoSQL::FormShow();
}

void TfrmRemesasFichero::Abre()
{
    // The stored title is trimmed before it becomes the caption.
    controles_remesa::AbreDeAsociacion(this, qryDatos, cCodComunidad, titulo_.trimmed());
}

// False while the list is closed as well as when it has no rows.
bool TfrmRemesasFichero::HayRemesa() const { return qryDatos.isOpen() && !qryDatos.isEmpty(); }

void TfrmRemesasFichero::CambiarAsociacion()
{
    if (controles_remesa::CambiaAsociacion(cCodComunidad))
        Abre();
}

void TfrmRemesasFichero::ModificarFecha() { ModificaFechaRemesaActual(qryDatos); }

namespace presentador_sepa {

ui::DbEdit *Campo(ui::DataSource *ds, QWidget *padre, const char *nombre, const char *columna, int largo)
{
    auto *ed = new ui::DbEdit(ds, QLatin1String(columna), padre);
    ed->setObjectName(QLatin1String(nombre));
    // Typed text is turned into capitals and cut to `largo` characters, for example 9 for the
    // presenter's CIF.
    ed->setUpperCase(true);
    ed->setMaxLength(largo);
    return ed;
}

// Fields are checked in the order given and the check stops at the first blank one; a field
// holding only spaces counts as blank.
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

void Construye(ui::Window *w, Controles &c, const char *nombre, ui::DataSource *ds, const QString &titulo,
               int largoConcepto, const std::function<void(QWidget *caja, QFormLayout *filas)> &otrasFilas)
{
    w->setObjectName(QLatin1String(nombre));
    w->setWindowTitle(QStringLiteral("Modalidad domiciliados SEPA"));
    // The close and context-help buttons are taken off the title bar, so the dialog's own buttons
    // are the way out.
    w->setWindowFlags(w->windowFlags() & ~(Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint));
    auto *raiz = new QVBoxLayout(w);
    auto *gp = new QGroupBox(titulo, w);
    gp->setObjectName(QStringLiteral("gbPresentador"));
    auto *fp = new QFormLayout(gp);
    c.edCif = Campo(ds, gp, "edCif", "PRESENTADOR_NIF", 9);
    c.edCif->setMaximumWidth(140);
    c.edNombre = Campo(ds, gp, "edNombre", "PRESENTADOR_NOMBRE", 40);
    c.edNombre->setMinimumWidth(420);
    c.edSufijo = Campo(ds, gp, "edSufijo", "PRESENTADOR_SUFIJO", 3);
    c.edSufijo->setMaximumWidth(70);
    fp->addRow(QStringLiteral("Cif"), c.edCif);
    fp->addRow(QStringLiteral("Nombre"), c.edNombre);
    // Extra rows go between Nombre and Sufijo, so the suffix stays the presenter box's last row.
    if (otrasFilas)
        otrasFilas(gp, fp);
    fp->addRow(QStringLiteral("Sufijo"), c.edSufijo);
    raiz->addWidget(gp);
    auto *gc = new QGroupBox(QStringLiteral("Descripción del concepto"), w);
    gc->setObjectName(QStringLiteral("gbConcepto"));
    auto *fc = new QFormLayout(gc);
    // The concept is a plain edit not bound to `ds`, so its text is not written to the presenter
    // row; it is put into capitals as it is typed.
    c.edConcepto = new QLineEdit(gc);
    c.edConcepto->setObjectName(QStringLiteral("edConcepto"));
    c.edConcepto->setMaxLength(largoConcepto);
    ui::upperCaseAsTyped(c.edConcepto);
    fc->addRow(QStringLiteral("Concepto"), c.edConcepto);
    raiz->addWidget(gc);
    const auto botones =
        ui::addButtonRow(raiz, w, {{"bAceptar", QStringLiteral("&Aceptar")}, {"bCancelar", QStringLiteral("&Cancelar")}});
    c.bAceptar = botones[0];
    c.bCancelar = botones[1];
}

void Deshace(db::Query &q)
{
    // A closed query is left alone.
    if (!q.isOpen())
        return;
    // An edit or insert in progress is cancelled first; cancelUpdates then drops the changes
    // already cached.
    if (q.state() != db::DatasetState::Browse)
        q.cancel();
    q.cancelUpdates();
}

}  // namespace presentador_sepa
