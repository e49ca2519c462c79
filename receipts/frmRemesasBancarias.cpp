/*
 * Maintains grouped bank remittances. The main window lists REMESAS_BANCARIAS, and below it the
 * VOLUNTA receipts tied to a group through CODREMESA_BANCARIA. Its toolbar adds, deletes, prints,
 * pays and exports the group under the cursor of qryDatos. Adding opens TfrmAltaRemesaBancaria,
 * which lists the unapplied remittances of one charge date, keeps the marks only in its cached
 * list, and hands the marked ones with their accounts to AgrupaRemesas. Exporting first runs
 * TfrmPresentadorSepa, which writes the presenter and receiving bank into the group and into the
 * firm's row; only when that dialog is accepted does GeneraFicheroSepa run, with the concept typed
 * there.
 */
#include "receipts/frmRemesasBancarias.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounting/frmLiquidaciones.h"
#include "core/MotivoRechazo.h"
#include "core/RutinasDatos.h"
#include "core/Tdm.h"
#include "core/frmImprimir.h"
#include "core/frmMensajes.h"
#include "members/AbreVentana.h"
#include "platform/db/Savepoint.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Toolbar.h"
#include "receipts/ControlesRemesa.h"
#include "receipts/RemesasSepa.h"
#include "receipts/frmBancos.h"
#include "receipts/frmDiscoDomi.h"

namespace {

// The master list, with the highest CODIGO first.
const char *const kAgrupadas = "SELECT * FROM REMESAS_BANCARIAS ORDER BY CODIGO DESC";
// The delete statement the update object runs for qryDatos.deleteRecord; :OLD_CODIGO is the key of
// the row being removed.
const char *const kBorraAgrupada = "DELETE FROM REMESAS_BANCARIAS WHERE CODIGO = :OLD_CODIGO";
// The receipts of one group, sorted by association and member. The LEFT JOIN keeps a receipt whose
// association row is missing, with a null NIF_COMUNIDAD.
const char *const kRecibos =
    "SELECT V.*, CO.NIF AS NIF_COMUNIDAD FROM VOLUNTA V LEFT JOIN COMUNIDAD CO ON CO.CODIGO = V.CODCOMUNIDAD "
    "WHERE V.CODREMESA_BANCARIA = :CODIGO ORDER BY V.DESCOMUNIDAD, V.DEPARTAMENTO";
// CuantosDomi: computed for the print only.
const char *const kImprime =
    "SELECT RB.*, (SELECT COUNT(*) FROM VOLUNTA V WHERE V.CODREMESA_BANCARIA = RB.CODIGO%1) AS CUANTOSDOMI "
    "FROM REMESAS_BANCARIAS RB WHERE RB.CODIGO = :CODIGO";
// The firm's row, handed to the printed report as its own dataset.
const char *const kEmpresa = "SELECT * FROM EMPRESA";
// The report Imprimir runs through controles_remesa::ImprimeConEmpresa.
const char *const kInforme = "aso_discobancarioAgrupado";
// Passed with its key column to ConfirmaPagos before a group is paid.
const char *const kAplicada = "SELECT APLICADO_DOMI FROM REMESAS_BANCARIAS WHERE CODIGO = :CODIGO";

// The remittances a grouping may take (unapplied, with no receipt grouped yet or with a
// pending receipt left out of every group), with the collection account of their first
// receipt whose account belongs to their association: its account outside the Spanish
// scheme, or bank and branch.
const char *const kRemesasLibres =
    "SELECT R.CODREMESAS, R.TEXTOREMESA, R.FECHACARGO, R.CODCOMUNIDAD, CAST('N' AS CHAR(1)) AS MARCA, "
    "CO.NOMBRE AS NOMBRECOMUNIDAD, (SELECT FIRST 1 IIF(TRIM(COALESCE(C.CUENTA_AMERICA, '')) <> '', "
    "CAST(TRIM(C.CUENTA_AMERICA) AS VARCHAR(25)), CAST(TRIM(C.BANCO) || '-' || TRIM(C.SUCURSAL) AS VARCHAR(25))) "
    "FROM VOLUNTA V JOIN COMUN_CUENTASCLIENTE C ON C.CODIGO = V.CODCUENTACOBRO AND C.CODCOMUNIDAD = V.CODCOMUNIDAD "
    "WHERE V.CODREMESAS = R.CODREMESAS ORDER BY V.CODRECAUDACION) AS CUENTA_BANCARIA "
    "FROM REMESAS R LEFT JOIN COMUNIDAD CO ON CO.CODIGO = R.CODCOMUNIDAD "
    "WHERE R.APLICADO_DOMI = 'N' AND R.FECHACARGO >= :DESDE AND R.FECHACARGO < :HASTA "
    "AND (NOT EXISTS (SELECT 1 FROM VOLUNTA V WHERE V.CODREMESAS = R.CODREMESAS AND V.CODREMESA_BANCARIA IS NOT NULL) "
    "OR EXISTS (SELECT 1 FROM VOLUNTA V WHERE V.CODREMESAS = R.CODREMESAS AND V.CODREMESA_BANCARIA IS NULL%1)) "
    "ORDER BY CO.NOMBRE, R.CODREMESAS";

// The presenter fields of the firm that TfrmPresentadorSepa shows and partly edits.
const char *const kEmpresaPresentador =
    "SELECT CODIGO, PRESENTADOR_NIF, PRESENTADOR_NOMBRE, PRESENTADOR_BANCO, PRESENTADOR_SUCURSAL, "
    "PRESENTADOR_SUFIJO FROM EMPRESA";
// The modify statement for the cached updates of TfrmPresentadorSepa::tbEmpresa, keyed by the
// firm's old CODIGO.
const char *const kEmpresaModify =
    "UPDATE EMPRESA SET PRESENTADOR_NIF = :PRESENTADOR_NIF, PRESENTADOR_NOMBRE = :PRESENTADOR_NOMBRE, "
    "PRESENTADOR_BANCO = :PRESENTADOR_BANCO, PRESENTADOR_SUCURSAL = :PRESENTADOR_SUCURSAL, "
    "PRESENTADOR_SUFIJO = :PRESENTADOR_SUFIJO WHERE CODIGO = :OLD_CODIGO";
// Copies the presenter of one dialog run into a single grouped remittance; :CODIGO comes from
// cCodremesas.
const char *const kPresentadorAgrupada =
    "UPDATE REMESAS_BANCARIAS SET PRESENTADOR_NIF = :NIF, PRESENTADOR_NOMBRE = :NOMBRE, PRESENTADOR_BANCO = :BANCO, "
    "PRESENTADOR_SUCURSAL = :SUCURSAL, PRESENTADOR_SUFIJO = :SUFIJO WHERE CODIGO = :CODIGO";

// These messages contain accented letters, so they are turned into QString through u8 and not
// through fromLatin1.
const char *const kBorrar = "¿Está seguro de eliminar el registro actual? ";
const char *const kNoEliminar = "Imposible eliminar el registro porque está incluido en otras tablas";
const char *const kSinTexto = "Debe indicar el texto de la remesa bancaria";
const char *const kSinMarca = "Debe seleccionar alguna remesa";

// The literals above are UTF-8 bytes, and decoding them as UTF-8 keeps their accented letters
// intact.
QString u8(const char *s) { return QString::fromUtf8(s); }

// Builds a date editor that starts on today, with the given object name and a fixed width, for the
// add dialog.
ui::DateEdit *Fecha(QWidget *parent, const char *nombre)
{
    auto *d = new ui::DateEdit(QDate::currentDate(), parent);
    d->setObjectName(QLatin1String(nombre));
    d->setFixedWidth(140);
    return d;
}

}  // namespace

// --- TfrmRemesasBancarias -------------------------------------------------------------

TfrmRemesasBancarias::TfrmRemesasBancarias(QWidget *owner)
    : TwndMantenimiento2SQL(owner),
      qryImprime(&dm->datos, &dm->transacion),
      tbEmpresa(&dm->datos, &dm->transacion),
      fsDatos_(&qryImprime),
      fsDatos2_(&qryDatos2),
      fsEmpresa_(&tbEmpresa)
{
    setObjectName(QStringLiteral("frmRemesasBancarias"));
    setWindowTitle(QStringLiteral("Agrupar remesas bancarias en un mismo fichero"));
    resize(1180, 760);
    qryDatos.setSql(QLatin1String(kAgrupadas));
    IBUpdateSQL1.setDeleteSql(QLatin1String(kBorraAgrupada));
    qryDatos.setUpdateObject(&IBUpdateSQL1);
    qryDatos2.setSql(QLatin1String(kRecibos));
    // %1 gets the CondicionPendienteSepa() clause once, here. CUANTOSDOMI therefore counts
    // receipts under the same pending condition that kRemesasLibres applies.
    qryImprime.setSql(QString::fromLatin1(kImprime).arg(CondicionPendienteSepa()));
    tbEmpresa.setSql(QLatin1String(kEmpresa));

    // The export action is created here and then placed in the rebuilt toolbar row below.
    bGenerarFichero =
        controles_remesa::AccionGenerarFichero(*this, QStringLiteral("Genera el fichero SEPA de la remesa agrupada"));
    // Two inherited buttons are hidden, and the dock is cleared and filled again in this order, so
    // the export action sits just before the pay and print buttons.
    dxBarLargeButton2->setVisible(false);
    dxBarLargeButton7->setVisible(false);
    dxBarDockControl2->clear();
    dxBarManager1->place(dxBarDockControl2, {dxBarLargeButton1, dxBarLargeButton3, dxBarLargeButton4,
                                             dxBarLargeButton5, dxBarLargeButton6, bGenerarFichero,
                                             dxBarLargeButton8, dxBarLargeButton9, dxBarLargeButton10});

    ui::DatasetModel *m = grTabla->datasetModel();
    m->addColumn(QStringLiteral("TEXTO"), QStringLiteral("Texto de la remesa"));
    m->addColumn(QStringLiteral("BANCO"), QStringLiteral("Banco-Oficina"));
    m->addColumn(QStringLiteral("FECHAEMISION"), QStringLiteral("Fecha Emisión"), ui::DatasetModel::Date);
    m->addColumn(QStringLiteral("FECHACARGO"), QStringLiteral("Fecha Cargo"), ui::DatasetModel::Date);
    m->addColumn(QStringLiteral("APLICADO_DOMI"), QStringLiteral("Aplicado"), ui::DatasetModel::Check);

    ui::DatasetModel *m2 = grTabla2->datasetModel();
    m2->addColumn(QStringLiteral("APEYNOM"), QStringLiteral("Apellidos y Nombre"));
    m2->addColumn(QStringLiteral("DESCOMUNIDAD"), QStringLiteral("Asociacion"));
    m2->addColumn(QStringLiteral("DEPARTAMENTO"), QStringLiteral("Socio"));
    m2->addColumn(QStringLiteral("REFRECIBO"), QStringLiteral("Ref.Recibo"));
    m2->addColumn(QStringLiteral("EUROIMPORTE"), QStringLiteral("Importe"), ui::DatasetModel::Money);
    m2->addColumn(QStringLiteral("AEUROIMPORTE"), QStringLiteral("Cobrado"), ui::DatasetModel::Money);
    // The receipt grid is read-only and its add, change and delete buttons are hidden. Receipts
    // join a group only through the add dialog.
    grTabla2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnAlta2->setVisible(false);
    btnModi2->setVisible(false);
    btnBorrar2->setVisible(false);

    ui::onClick(bGenerarFichero, [this] { GenerarFichero(); });
    ui::onClick(dxBarLargeButton8, [this] { Pagos(); });
    ui::onClick(dxBarLargeButton9, [this] { Imprimir(); });
}

void TfrmRemesasBancarias::FormShow()
{
    // The search fields are set before the base FormShow runs, so that the base call already sees
    // them.
    Campos[0] = {QStringLiteral("TEXTO"), QStringLiteral("Texto de la remesa")};
    Campos2[0] = {QStringLiteral("APEYNOM"), QStringLiteral("Nombre del socio")};
    Campos2[1] = {QStringLiteral("DESCOMUNIDAD"), QStringLiteral("Nombre de la asociacion")};
    Campos2[2] = {QStringLiteral("DEPARTAMENTO"), QStringLiteral("Num Socio")};
    TwndMantenimiento2SQL::FormShow();
}

// The stored procedure runs before the list is reopened, so groups it purges never show. Closing
// and opening again makes qryDatos re-read the table.
void TfrmRemesasBancarias::Abre()
{
    // A remittance another workstation is still filling is spared.
    db::StoredProc sp(&dm->datos, &dm->transacion);
    sp.setStoredProcName(QStringLiteral("PURGA_REMESAS_VACIAS"));
    sp.prepare();
    sp.paramByName(QStringLiteral("MOVIMIENTOS")).setValue(QStringLiteral("S"));
    sp.execProc();
    qryDatos.close();
    qryDatos.open();
}

// Every action below starts with this test. Actual is therefore never read while the list is
// closed or has no row.
bool TfrmRemesasBancarias::HayAgrupada() const { return qryDatos.isOpen() && !qryDatos.isEmpty(); }

// Returns the CODIGO of the row under the cursor of qryDatos; it is only called after HayAgrupada
// succeeds.
int TfrmRemesasBancarias::Actual() const
{
    return const_cast<db::Query &>(qryDatos).fieldByName(QStringLiteral("CODIGO")).asInteger();
}

// Reopens the master list through controles_remesa::Reabre on CODIGO. Nuevo and Borrar pass 0, and
// Pagos passes the group it just worked on.
void TfrmRemesasBancarias::Reabre(int codigo) { controles_remesa::Reabre(qryDatos, QStringLiteral("CODIGO"), codigo); }

// The inherited add command acts only while the add toolbar button is enabled, so the command and
// the button follow the same enabling.
void TfrmRemesasBancarias::btnAltaClick()
{
    if (dxBarLargeButton1->isEnabled())
        Nuevo();
}

// Runs the add dialog and then reopens the list, so a group created there shows up.
void TfrmRemesasBancarias::Nuevo()
{
    AltaRemesaBancaria();
    Reabre(0);
}

// Like btnAltaClick, this goes through only while the delete toolbar button is enabled.
void TfrmRemesasBancarias::btnBorrarClick()
{
    if (dxBarLargeButton3->isEnabled())
        Borrar();
}

// Deletes the current group after a Yes to the confirmation. The delete and its apply run under a
// savepoint, and the transaction is committed retaining only when both succeed.
void TfrmRemesasBancarias::Borrar()
{
    if (!HayAgrupada())
        return;
    if (MuestraMensaje(u8(kBorrar), mtConfirmation, mbYesNo) != mrYes)
        return;
    try {
        db::Savepoint paso(dm->datos, dm->transacion);
        qryDatos.deleteRecord();
        qryDatos.applyUpdates();
        // The savepoint is released only after applyUpdates returned without throwing.
        paso.release();
    } catch (const std::exception &e) {
        // The text comes from TextoRechazoBorrado with kNoEliminar passed along. It is built
        // before cancelUpdates and Reabre run, and shown only after them.
        const QString texto = TextoRechazoBorrado(e, u8(kNoEliminar));
        // Dropping the cached deletion keeps it from being applied on a later applyUpdates.
        qryDatos.cancelUpdates();
        Reabre(0);
        MuestraMensaje(texto, mtInformation, mbOK);
        return;
    }
    dm->transacion.commitRetaining();
}

// Passes the current group's code, BANCO and FECHAEMISION to the presenter dialog. The concept and
// the acceptance come back by reference, and the file is generated only on acceptance.
void TfrmRemesasBancarias::GenerarFichero()
{
    if (!HayAgrupada())
        return;
    const int codigo = Actual();
    QString concepto;
    bool acepta = false;
    PresentadorSepa(codigo, qryDatos.fieldByName(QStringLiteral("BANCO")).asString(),
                    qryDatos.fieldByName(QStringLiteral("FECHAEMISION")).asDate(), concepto, acepta);
    if (acepta)
        GeneraFicheroSepa(this, SeleccionSepa::Agrupada, codigo, concepto);
}

// Pays the current group after ConfirmaPagos agrees. The list is reopened on the same group
// whether PagaRemesaAgrupada succeeds or throws.
void TfrmRemesasBancarias::Pagos()
{
    if (!HayAgrupada())
        return;
    const int codigo = Actual();
    if (!controles_remesa::ConfirmaPagos(kAplicada, "CODIGO", codigo))
        return;
    bool hecho = false;
    try {
        // hecho keeps the result of PagaRemesaAgrupada, and AvisaPagos reports it after the list
        // and the cash windows have been refreshed.
        hecho = PagaRemesaAgrupada(codigo);
    } catch (const std::exception &e) {
        Reabre(codigo);
        MuestraMensaje(TextoErrorRemesa(e), mtError, mbOK);
        return;
    }
    Reabre(codigo);
    // Runs only on success; the error path returns before reaching this line.
    RefrescaVentanasDeCaja();
    controles_remesa::AvisaPagos(hecho);
}

void TfrmRemesasBancarias::Imprimir()
{
    if (!HayAgrupada())
        return;
    // semaforo stays 1 while the print is prepared. The local Cierra object sets it back to 0 and
    // closes qryImprime on every way out of this method, including an exception.
    semaforo = 1;
    struct Cierra {
        TfrmRemesasBancarias &w;
        ~Cierra()
        {
            w.semaforo = 0;
            w.qryImprime.close();
        }
    } cierra{*this};
    const int codigo = Actual();
    // qryImprime is reopened for the current code, so CUANTOSDOMI counts that group's pending
    // receipts.
    qryImprime.close();
    qryImprime.paramByName(QStringLiteral("CODIGO")).setValue(codigo);
    qryImprime.open();
    // The three datasets are handed to the report under these names, together with tbEmpresa.
    controles_remesa::ImprimeConEmpresa(tbEmpresa, QLatin1String(kInforme),
                                        {{"fsDatos", &fsDatos_}, {"fsdatos2", &fsDatos2_}, {"fsEmpresaAgr", &fsEmpresa_}});
    refrescar_navegador();
}

// Opens the main window modally. The form type and semaforo are set before Abre purges empty
// remittances and loads the list.
void RemesasBancarias()
{
    AbreVentanaModal<TfrmRemesasBancarias>([](TfrmRemesasBancarias &w) {
        w.FormTipo = ftMantenimiento;
        w.semaforo = 0;
        w.Abre();
    });
}

// --- TfrmAltaRemesaBancaria -----------------------------------------------------------

TfrmAltaRemesaBancaria::TfrmAltaRemesaBancaria(QWidget *owner)
    : ui::Window(owner, Qt::Dialog), qryRemesas(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmAltaRemesaBancaria"));
    setWindowTitle(QStringLiteral("Alta de remesas bancarias agrupadas"));
    // The title bar loses its close and help buttons, leaving Grabar and Cerrar as the buttons
    // that end the dialog.
    setWindowFlags(windowFlags() & ~(Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint));
    resize(900, 560);
    qryRemesas.setCachedUpdates(true);  // the marks live in the list only: never applied
    // Takes the same pending-receipt condition as kImprime, through %1.
    qryRemesas.setSql(QString::fromLatin1(kRemesasLibres).arg(CondicionPendienteSepa()));

    auto *raiz = new QVBoxLayout(this);
    auto *gd = new QGroupBox(QStringLiteral("Datos generales"), this);
    gd->setObjectName(QStringLiteral("gbDatos"));
    auto *f = new QFormLayout(gd);
    edEmision = Fecha(gd, "edEmision");
    edCargo = Fecha(gd, "edCargo");
    edTexto = new QLineEdit(gd);
    edTexto->setObjectName(QStringLiteral("edTexto"));
    // The group's text is capped at 100 characters and turned to upper case as it is typed.
    edTexto->setMaxLength(100);
    edTexto->setMinimumWidth(480);
    ui::upperCaseAsTyped(edTexto);
    cbSeparar = new QComboBox(gd);
    cbSeparar->setObjectName(QStringLiteral("cbSeparar"));
    // Index 0 ("Si") is what bGrabarClick reads as separarBancos.
    cbSeparar->addItems({QStringLiteral("Si"), QStringLiteral("No")});
    f->addRow(QStringLiteral("Fecha de Emision"), edEmision);
    f->addRow(QStringLiteral("Fecha de Cargo"), edCargo);
    f->addRow(QStringLiteral("Texto de la Remesa"), edTexto);
    lbSeparar = new QLabel(QStringLiteral("Separar Bancos"), gd);
    f->addRow(lbSeparar, cbSeparar);
    raiz->addWidget(gd);

    auto *gl = new QGroupBox(QStringLiteral("Remesas existentes con la fecha de cargo indicada"), this);
    gl->setObjectName(QStringLiteral("gbRemesas"));
    auto *vl = new QVBoxLayout(gl);
    auto *marcas = new QHBoxLayout;
    rbMarcar = new QRadioButton(QStringLiteral("Marcar Todos"), gl);
    rbMarcar->setObjectName(QStringLiteral("rbMarcar"));
    rbDesmarcar = new QRadioButton(QStringLiteral("Desmarcar Todos"), gl);
    rbDesmarcar->setObjectName(QStringLiteral("rbDesmarcar"));
    rbDesmarcar->setChecked(true);
    marcas->addWidget(rbMarcar);
    marcas->addWidget(rbDesmarcar);
    marcas->addStretch();
    vl->addLayout(marcas);
    auto *modelo = new ui::DatasetModel(&dsRemesas, this);
    modelo->addColumn(QStringLiteral("MARCA"), QStringLiteral("Seleccionado"), ui::DatasetModel::Check);
    modelo->addColumn(QStringLiteral("FECHACARGO"), QStringLiteral("Cargo"), ui::DatasetModel::Date);
    modelo->addColumn(QStringLiteral("NOMBRECOMUNIDAD"), QStringLiteral("Asociación"));
    modelo->addColumn(QStringLiteral("TEXTOREMESA"), QStringLiteral("Remesa"));
    // addColumn returns the index of the column just added. Columns 1 to that index are made
    // read-only, which leaves only MARCA, column 0, editable.
    const int banco = modelo->addColumn(QStringLiteral("CUENTA_BANCARIA"), QStringLiteral("Banco-Sucursal"));
    modelo->setEditable(true);
    for (int c = 1; c <= banco; ++c)
        modelo->setColumnReadOnly(c, true);
    grRemesas = new ui::DbGrid(modelo, gl);
    grRemesas->setObjectName(QStringLiteral("grRemesas"));
    vl->addWidget(grRemesas, 1);
    raiz->addWidget(gl, 1);

    const auto botones = ui::addButtonRow(raiz, this, {{"bGrabar", QStringLiteral("&Grabar")},
                                                       {"bCerrar", QStringLiteral("&Cerrar")}});
    bGrabar = botones[0];
    bCerrar = botones[1];
    ui::onClick(bGrabar, [this] { bGrabarClick(); });
    ui::onClick(bCerrar, [this] { reject(); });
    // Each change of the charge date reloads the list. Marks made for the previous date are lost,
    // because every reloaded row starts at 'N'.
    connect(edCargo, &ui::DateEdit::dateChanged, this, [this] { ui::guarded([this] { CargaRemesas(); }); });
    // toggled fires for both radio buttons on each switch, and only the one turning on acts.
    connect(rbMarcar, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ui::guarded([this] { Marca(true); });
    });
    connect(rbDesmarcar, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ui::guarded([this] { Marca(false); });
    });
    // Outside Spain the bank separation is forced to "No" (index 1) and hidden, so separarBancos
    // is always false there.
    if (Region.Pais != QStringLiteral("España")) {
        cbSeparar->setCurrentIndex(1);
        cbSeparar->hide();
        lbSeparar->hide();
    }
    // The first load is for today's date, the value Fecha gave edCargo.
    CargaRemesas();
}

void TfrmAltaRemesaBancaria::showEvent(QShowEvent *e)
{
    ui::Window::showEvent(e);
    edCargo->setFocus();
}

// Loads the remittances whose FECHACARGO falls on the chosen day. For example, a chosen day D
// gives DESDE = D and HASTA = D + 1, which covers any time within D. fetchAll brings in every row,
// so the recordCount and value(i, …) scan in bGrabarClick sees the whole list.
void TfrmAltaRemesaBancaria::CargaRemesas()
{
    const QDate dia = edCargo->date();
    qryRemesas.close();
    qryRemesas.paramByName(QStringLiteral("DESDE")).setValue(dia);
    qryRemesas.paramByName(QStringLiteral("HASTA")).setValue(dia.addDays(1));
    qryRemesas.open();
    qryRemesas.fetchAll();
}

// Sets MARCA on every row and posts each change into the cache only. The bookmark puts the cursor
// back on the row it was on, if that row is still valid.
void TfrmAltaRemesaBancaria::Marca(bool marcar)
{
    if (!qryRemesas.isOpen())
        return;
    const db::Query::Bookmark fila = qryRemesas.bookmark();
    for (qryRemesas.first(); !qryRemesas.eof(); qryRemesas.next()) {
        qryRemesas.edit();
        qryRemesas.fieldByName(QStringLiteral("MARCA")).setValue(marcar ? "S" : "N");
        qryRemesas.post();
    }
    if (qryRemesas.bookmarkValid(fila))
        qryRemesas.gotoBookmark(fila);
}

void TfrmAltaRemesaBancaria::bGrabarClick()
{
    // Posts a mark still being edited in the grid, so the click that made it is counted.
    if (qryRemesas.isOpen() && qryRemesas.state() != db::DatasetState::Browse)
        qryRemesas.post();
    if (!edEmision->check(true) || !edCargo->check(true))
        return;
    Agrupacion a;
    a.texto = edTexto->text().trimmed();
    // An empty date falls back to today.
    a.emision = edEmision->date().isValid() ? edEmision->date() : QDate::currentDate();
    a.cargo = edCargo->date().isValid() ? edCargo->date() : QDate::currentDate();
    a.separarBancos = cbSeparar->currentIndex() == 0;
    if (a.texto.isEmpty()) {
        MuestraMensaje(u8(kSinTexto), mtInformation, mbOK);
        edTexto->setFocus();
        return;
    }
    // Scans the fetched rows by index. Column 0 is CODREMESAS, the first column kRemesasLibres
    // selects, and each marked row adds its code with the trimmed CUENTA_BANCARIA.
    const int marca = qryRemesas.fieldByName(QStringLiteral("MARCA")).index();
    const int cuenta = qryRemesas.fieldByName(QStringLiteral("CUENTA_BANCARIA")).index();
    for (int i = 0; i < qryRemesas.recordCount(); ++i)
        if (qryRemesas.value(i, marca).toString() == QLatin1String("S"))
            a.marcadas.append({qryRemesas.value(i, 0).toInt(), qryRemesas.value(i, cuenta).toString().trimmed()});
    if (a.marcadas.isEmpty()) {
        MuestraMensaje(u8(kSinMarca), mtInformation, mbOK);
        return;
    }
    // AgrupaRemesas returns the number of receipts it placed. On an exception the dialog stays
    // open with its marks.
    int recibos = 0;
    try {
        recibos = AgrupaRemesas(a);
    } catch (const std::exception &e) {
        MuestraMensaje(TextoErrorRemesa(e), mtError, mbOK);
        return;
    }
    // The plural "remesas" is used when banks are separated, because the receipts may then be
    // split across several groups.
    MuestraMensaje(QStringLiteral("Se han incluido ") + QString::number(recibos) +
                       (a.separarBancos ? QStringLiteral(" recibos en las remesas") : QStringLiteral(" recibos en la remesa")),
                   mtInformation, mbOK);
    accept();
}

void AltaRemesaBancaria()
{
    TfrmAltaRemesaBancaria w;
    ui::runModal(w);
}

// --- TfrmPresentadorSepa --------------------------------------------------------------

TfrmPresentadorSepa::TfrmPresentadorSepa(QWidget *owner)
    : ui::Window(owner, Qt::Dialog), tbEmpresa(&dm->datos, &dm->transacion)
{
    tbEmpresa.setSql(QLatin1String(kEmpresaPresentador));
    tbEmpresa.setCachedUpdates(true);
    updEmpresa.setModifySql(QLatin1String(kEmpresaModify));
    tbEmpresa.setUpdateObject(&updEmpresa);

    // Builds the receiving-bank row. Its two fields are read-only and change only through Prepara
    // or the chooser behind bBanco.
    auto filaBanco = [this](QWidget *gp, QFormLayout *fp) {
        auto *fila = new QHBoxLayout;
        auto campo = [&](const char *nombre) {
            auto *ed = new QLineEdit(gp);
            ed->setObjectName(QLatin1String(nombre));
            ed->setReadOnly(true);
            ed->setMaximumWidth(80);
            fila->addWidget(ed);
            return ed;
        };
        edBanco = campo("edBanco");
        edSucursal = campo("edSucursal");
        bBanco = new QPushButton(QStringLiteral("..."), gp);
        bBanco->setObjectName(QStringLiteral("bBanco"));
        bBanco->setToolTip(QStringLiteral("Elegir la entidad y la sucursal receptora"));
        fila->addWidget(bBanco);
        fila->addStretch();
        fp->addRow(QStringLiteral("Entidad y Sucursal receptora del fichero"), fila);
    };
    presentador_sepa::Construye(this, *this, "frmPresentadorSepa", &dsEmpresa,
                                QStringLiteral("Datos del Presentador del fichero "), 140, filaBanco);
    // Tab follows the form, and leaving the suffix goes on to the concept.
    QWidget *const orden[] = {edCif, edNombre, edBanco, edSucursal, bBanco, edSufijo, edConcepto, bAceptar, bCancelar};
    for (size_t i = 1; i < std::size(orden); ++i)
        QWidget::setTabOrder(orden[i - 1], orden[i]);
    ui::onClick(bAceptar, [this] { bAceptarClick(); });
    ui::onClick(bCancelar, [this] { bCancelarClick(); });
    ui::onClick(bBanco, [this] {
        QString banco, sucursal, sufijo;
        // Only the bank and the branch of the choice are used; the suffix the chooser returns is
        // ignored.
        if (SeleccionaBancoReceptor(banco, sucursal, sufijo)) {
            edBanco->setText(banco.trimmed());
            edSucursal->setText(sucursal.trimmed());
        }
    });
}

// Reopens the firm's row and puts it in edit when there is one. BancoReceptorDeTexto chooses the
// bank and branch to show from the group's bank text and the firm's stored pair. The concept is
// cut to 140 characters.
void TfrmPresentadorSepa::Prepara(const QString &banco)
{
    tbEmpresa.close();
    tbEmpresa.open();
    if (!tbEmpresa.isEmpty())
        tbEmpresa.edit();
    Acepta = false;
    const BancoReceptor r = BancoReceptorDeTexto(
        banco, {tbEmpresa.fieldByName(QStringLiteral("PRESENTADOR_BANCO")).asString().trimmed(),
                tbEmpresa.fieldByName(QStringLiteral("PRESENTADOR_SUCURSAL")).asString().trimmed()});
    edBanco->setText(r.banco);
    edSucursal->setText(r.sucursal);
    edConcepto->setText(DameTextoCuota(0, cFechaEmision).left(140));
}

void TfrmPresentadorSepa::showEvent(QShowEvent *e)
{
    ui::Window::showEvent(e);
    edCif->setFocus();
}

void TfrmPresentadorSepa::bAceptarClick()
{
    // Every field must be filled. Completos receives each message paired with its field.
    if (!presentador_sepa::Completos({{edCif, "Debe indicar el CIF del PresentadorSepa"},
                                      {edNombre, "Debe indicar el NOMBRE del PresentadorSepa"},
                                      {edBanco, "Debe indicar el BANCO receptor del fichero"},
                                      {edSucursal, "Debe indicar la SUCURSAL receptora del PresentadorSepa"},
                                      {edSufijo, "Debe indicar el SUFIJO del PresentadorSepa"},
                                      {edConcepto, "Debe indicar el texto del concepto"}}))
        return;
    // Writes the presenter into the group first, then stores the bank and branch in the firm's
    // row. Acepta becomes true only after both writes and applyUpdates have succeeded.
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kPresentadorAgrupada));
    q.paramByName(QStringLiteral("NIF")).setValue(edCif->text().trimmed());
    q.paramByName(QStringLiteral("NOMBRE")).setValue(edNombre->text().trimmed());
    q.paramByName(QStringLiteral("BANCO")).setValue(edBanco->text().trimmed());
    q.paramByName(QStringLiteral("SUCURSAL")).setValue(edSucursal->text().trimmed());
    q.paramByName(QStringLiteral("SUFIJO")).setValue(edSufijo->text().trimmed());
    q.paramByName(QStringLiteral("CODIGO")).setValue(cCodremesas);
    q.execSql();
    // If Prepara left the firm's row browsing, it is put in edit here before its fields are set.
    if (tbEmpresa.state() == db::DatasetState::Browse)
        tbEmpresa.edit();
    tbEmpresa.fieldByName(QStringLiteral("PRESENTADOR_BANCO")).setValue(edBanco->text().trimmed());
    tbEmpresa.fieldByName(QStringLiteral("PRESENTADOR_SUCURSAL")).setValue(edSucursal->text().trimmed());
    tbEmpresa.post();
    tbEmpresa.applyUpdates();
    Acepta = true;
    accept();
}

void TfrmPresentadorSepa::bCancelarClick()
{
    // Deshace receives tbEmpresa, and Acepta is cleared before the dialog is rejected.
    presentador_sepa::Deshace(tbEmpresa);
    Acepta = false;
    reject();
}

// Runs the presenter dialog for one group. cCodremesas and cFechaEmision are set before Prepara,
// which reads the date for the concept. The concept is returned even on cancel, and the caller
// uses it only when acepta is true.
void PresentadorSepa(int codRemesa, const QString &banco, const QDate &fechaEmision, QString &concepto, bool &acepta)
{
    TfrmPresentadorSepa w;
    w.cCodremesas = codRemesa;
    w.cFechaEmision = fechaEmision;
    w.Prepara(banco);
    ui::runModal(w);
    acepta = w.Acepta;
    concepto = w.edConcepto->text().trimmed();
    w.tbEmpresa.close();
}
