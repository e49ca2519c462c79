/*
 * Two windows for returned direct debits. TfrmDevoluciones previews a bank's returns file (Previa)
 * and applies it once (btnAplicaClick). TfrmDiscoDevolucion lists, for each remittance, the
 * returned receipts that have a bank and no FECHABAJA. It starts with all of them ticked "Enviar",
 * and it prints them or generates a SEPA resend file. Ticks are cached edits. AplicaMarcas writes
 * them to VOLUNTA before each action that reads them from the database.
 */
#include "receipts/frmDevoluciones.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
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
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Throttle.h"
#include "platform/ui/Toolbar.h"
#include "receipts/ControlesRemesa.h"
#include "receipts/DevolucionesSepa.h"
#include "receipts/RemesasSepa.h"
#include "receipts/frmDiscoDomi.h"
#include "receipts/frmModificaFechas.h"

namespace {

// The association's own remittances, each asked for a returned receipt through its own
// receipts only (+ 0): the association's receipt index, joined in, would be read whole
// once a remittance.
const char *const kRemesas =
    "SELECT R.CODREMESAS, R.TEXTOREMESA, R.FECHAEMISION, R.FECHACARGO, R.FALTA, R.CODCOMUNIDAD FROM REMESAS R "
    "WHERE R.CODCOMUNIDAD = :CODCOMUNIDAD AND EXISTS (SELECT 1 FROM VOLUNTA V WHERE V.CODREMESAS = R.CODREMESAS "
    "AND V.CODCOMUNIDAD + 0 = :CODCOMUNIDAD "
    "AND TRIM(COALESCE(V.BANCO, '')) <> '' AND V.DEVUELTO = 'S') ORDER BY R.CODREMESAS DESC";
// %1 is filled with an empty string for the full list, or with kSoloMarcados when printing.
const char *const kRecibos =
    "SELECT V.*, CO.NIF AS NIF_COMUNIDAD FROM VOLUNTA V LEFT JOIN COMUNIDAD CO ON CO.CODIGO = V.CODCOMUNIDAD "
    "WHERE V.CODREMESAS = :CODREMESAS AND TRIM(COALESCE(V.BANCO, '')) <> '' AND V.DEVUELTO = 'S' "
    "AND V.FECHABAJA IS NULL%1 ORDER BY V.DEPARTAMENTO";
const char *const kSoloMarcados = " AND V.MARCA = 'S'";
// The cached-update statement writes only MARCA, keyed by the row's old CODRECAUDACION.
const char *const kMarca = "UPDATE VOLUNTA SET MARCA = :MARCA WHERE CODRECAUDACION = :OLD_CODRECAUDACION";
const char *const kInforme = "aso_discobancario";

QString u8(const char *s) { return QString::fromUtf8(s); }

}  // namespace

// --- TfrmDevoluciones ------------------------------------------------------------------

TfrmDevoluciones::TfrmDevoluciones(QWidget *owner) : ui::Window(owner, Qt::Dialog)
{
    setObjectName(QStringLiteral("frmDevoluciones"));
    setWindowTitle(QStringLiteral("Fichero de Devoluciones"));
    // Without a close button, the window is left through Cerrar, which stays disabled while
    // returns are being applied.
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

// Fills the read-only text area with the lines PreviaDevoluciones gives for Fichero, one per line.
void TfrmDevoluciones::Previa()
{
    libro->clear();
    libro->setPlainText(PreviaDevoluciones(Fichero).join(QLatin1Char('\n')));
}

void TfrmDevoluciones::btnAplicaClick()
{
    // Ignores a click while the button is disabled, both during the run and after a successful
    // one.
    if (!btnAplica->isEnabled())
        return;
    // A bank's file of thousands of returns takes seconds: the wait window counts the references,
    // and no button of this window can start anything meanwhile.
    ResultadoDevoluciones r;
    {
        btnAplica->setEnabled(false);
        btnCerrar->setEnabled(false);
        TfrmProgreso espera;
        espera.PonTexto(QStringLiteral("Aplicando las devoluciones ...."));
        espera.Muestra();
        ui::Throttle pulso;
        r = AplicaDevoluciones(Fichero, devueltos_, QDate::currentDate(), [&](int leidas) {
            if (pulso.due()) {
                espera.PonTexto2(QStringLiteral("Referencias leídas: ") + QString::number(leidas));
                // User input is excluded, so events processed here cannot click the buttons again.
                // The Throttle limits how often the window is redrawn.
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        });
        // Both buttons come back before any message. After an error, the file can be applied
        // again.
        btnAplica->setEnabled(true);
        btnCerrar->setEnabled(true);
    }
    // The other windows are refreshed on error too, since r.aplicadas returns may already be
    // recorded.
    RefrescaVentanasDeCaja();
    if (!r.error.isEmpty()) {
        MuestraMensaje(r.error + QStringLiteral("\r\nDevoluciones aplicadas: ") + QString::number(r.aplicadas) +
                           QLatin1Char('.'),
                       mtError, mbOK);
        return;
    }
    MuestraMensaje(MensajeDevoluciones(r), mtInformation, mbOK);
    // After a success, the same file cannot be applied twice from this window.
    btnAplica->setEnabled(false);
}

// The file is previewed before the window shows.
void CargaDevoluciones(const QString &fichero)
{
    TfrmDevoluciones w;
    w.Fichero = fichero;
    w.Previa();
    ui::runModal(w);
}

// --- TfrmDiscoDevolucion ---------------------------------------------------------------

TfrmDiscoDevolucion::TfrmDiscoDevolucion(QWidget *owner)
    : TfrmRemesasFichero(owner, "frmDiscoDevolucion", u8("Reenvio de recibos domiciliados \"DEVUELTOS\" "), kRemesas,
                         QStringLiteral("Genera el fichero SEPA de los recibos marcados"), false)
{
    // The list opens with every returned receipt, with no filter on MARCA.
    qryRecibos.setSql(QString::fromLatin1(kRecibos).arg(QString()));
    qryRecibos.setCachedUpdates(true);  // the ticks are written by "Imprimir" and "Generar fichero"
    updRecibos.setModifySql(QLatin1String(kMarca));
    qryRecibos.setUpdateObject(&updRecibos);
    // Each remittance starts with all its returned receipts marked.
    qryRecibos.afterOpen.add([this](db::Query &) {
        // marcaAlAbrir_ is false only while Imprimir opens the ticked-only list, so that list
        // keeps the user's ticks.
        if (marcaAlAbrir_)
            SeleccionaTodos();
    });
    Consultas.append(&qryRecibos);

    auto *mr = new ui::DatasetModel(&dsRecibos, this);
    mr->addColumn(QStringLiteral("APEYNOM"), QStringLiteral("Apellidos y Nombre"));
    mr->addColumn(QStringLiteral("DEPARTAMENTO"), QStringLiteral("Socio"));
    mr->addColumn(QStringLiteral("REFRECIBO"), QStringLiteral("Referencia"));
    mr->addColumn(QStringLiteral("EUROIMPORTE"), QStringLiteral("Importe"), ui::DatasetModel::Money);
    mr->addColumn(QStringLiteral("AEUROIMPORTE"), QStringLiteral("Cobrado"), ui::DatasetModel::Money);
    mr->addColumn(QStringLiteral("FECHADEVOLUCION"), QStringLiteral("Fecha Devolucion"), ui::DatasetModel::Date);
    mr->addColumn(QStringLiteral("MOTIVODEVOLUCION"), QStringLiteral("Motivo Devolución"));
    // Enviar is the last column, so the loop makes every other column read-only and only the tick
    // can be edited.
    const int enviar = mr->addColumn(QStringLiteral("MARCA"), QStringLiteral("Enviar"), ui::DatasetModel::Check);
    mr->setEditable(true);
    for (int c = 0; c < enviar; ++c)
        mr->setColumnReadOnly(c, true);
    PonCajaRecibos(QStringLiteral("    Recibos devueltos por el banco"), mr);
}

// Ticks every unticked row as a cached edit. Rows already at "S" get no edit. The row that was
// current is restored when it still exists.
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

// An edit in progress, such as a tick just clicked, is posted first, so applyUpdates also writes
// it.
void TfrmDiscoDevolucion::AplicaMarcas()
{
    if (!qryRecibos.isOpen())
        return;
    if (qryRecibos.state() != db::DatasetState::Browse)
        qryRecibos.post();
    if (qryRecibos.updatesPending())
        qryRecibos.applyUpdates();
}

// Reopens the list with or without the MARCA = 'S' filter, for the remittance selected in the base
// window.
void TfrmDiscoDevolucion::AbreRecibos(bool soloMarcados)
{
    qryRecibos.close();
    qryRecibos.setSql(QString::fromLatin1(kRecibos).arg(soloMarcados ? QLatin1String(kSoloMarcados) : QLatin1String("")));
    qryRecibos.open();
}

// The ticks are written before the date change. Every receipt is ticked again afterwards.
void TfrmDiscoDevolucion::ModificarFecha()
{
    if (!HayRemesa())
        return;
    AplicaMarcas();
    ModificaFechaRemesaActual(qryDatos);
    SeleccionaTodos();
}

// The ticks are written first, because the file is made from the receipts ticked in the database.
void TfrmDiscoDevolucion::GenerarFichero()
{
    if (!HayRemesa())
        return;
    AplicaMarcas();
    GeneraFicheroDeRemesa(this, SeleccionSepa::Reenvio, qryDatos, concepto_);
}

// The ticks are written even when no remittance is selected. The report then reads only the ticked
// receipts.
void TfrmDiscoDevolucion::Imprimir()
{
    grRecibos->setFocus();
    AplicaMarcas();
    if (!HayRemesa())
        return;
    struct Deshace {
        TfrmDiscoDevolucion &w;
        // Runs on every way out of Imprimir. The full list is reopened while marcaAlAbrir_ is
        // still false, so the user's ticks are not all reset to "S".
        ~Deshace()
        {
            // The list shows every returned receipt again, with the marks just written.
            w.AbreRecibos(false);
            w.marcaAlAbrir_ = true;
        }
    } deshace{*this};
    marcaAlAbrir_ = false;
    AbreRecibos(true);
    controles_remesa::ImprimeConEmpresa(tbEmpresa, QLatin1String(kInforme),
                                        {{"fsDatos", &fsDatos_}, {"fsvolunta", &fsVolunta_}, {"fsEmpresa", &fsEmpresa_}});
}

// Opens the resend window through AbreMantenimientoAsociacion.
void ReenvioDevueltos() { AbreMantenimientoAsociacion<TfrmDiscoDevolucion>(); }
