/*
 * Shows one association's remittances that hold domiciled receipts, lists the receipts of the
 * current one, and writes, collects and prints its SEPA direct-debit file. Generating a file goes
 * through three steps. GeneraFicheroDeRemesa opens the presenter and concept dialog of
 * TfrmModSepa. GeneraFicheroSepa then checks the BICs, asks about a file still unapplied and asks
 * for the path. EscribeFicheroSepaYAvisa writes the file and reports the result. "Pagos" runs
 * DARCOBRODOMI inside a savepoint, then reopens the grid on the same remittance. The concept typed
 * is kept in concepto_ until a file is actually written.
 */
#include "receipts/frmDiscoDomi.h"

#include <QHeaderView>
#include <QPushButton>
#include <QToolBar>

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
#include "receipts/ControlesRemesa.h"
#include "receipts/frmBancos.h"
#include "receipts/frmModificaFechas.h"

namespace {

// The association's own remittances, each asked for a domiciled receipt through its own
// receipts only (+ 0): the association's receipt index, joined in, would be read whole
// once a remittance of the firm.
const char *const kRemesas =
    "SELECT R.CODREMESAS, R.TEXTOREMESA, R.FECHAEMISION, R.FECHACARGO, R.NUMERORECIBOS, R.EUROTOTAL, R.FALTA, "
    "R.APLICADO_DOMI, R.CODCOMUNIDAD FROM REMESAS R WHERE R.CODCOMUNIDAD = :CODCOMUNIDAD AND EXISTS (SELECT 1 "
    "FROM VOLUNTA V WHERE V.CODREMESAS = R.CODREMESAS AND V.CODCOMUNIDAD + 0 = :CODCOMUNIDAD "
    "AND (TRIM(COALESCE(V.BANCO, '')) <> '' OR TRIM(COALESCE(V.CUENTA_AMERICA, '')) <> '')) ORDER BY R.CODREMESAS DESC";
// Lists the receipts of one remittance that have a non-blank BANCO or CUENTA_AMERICA, with the
// association's NIF as NIF_COMUNIDAD. The bank filter is the same one kRemesas tests in its
// EXISTS, so a remittance listed there had at least one row here when it was read.
const char *const kRecibos =
    "SELECT V.*, CO.NIF AS NIF_COMUNIDAD FROM VOLUNTA V LEFT JOIN COMUNIDAD CO ON CO.CODIGO = V.CODCOMUNIDAD "
    "WHERE V.CODREMESAS = :CODREMESAS AND (TRIM(COALESCE(V.BANCO, '')) <> '' "
    "OR TRIM(COALESCE(V.CUENTA_AMERICA, '')) <> '') ORDER BY V.DEPARTAMENTO";
const char *const kAplicada = "SELECT APLICADO_DOMI FROM REMESAS WHERE CODREMESAS = :CODREMESAS";
const char *const kInforme = "aso_discobancario";

// Copies the first EMPRESA row's name (up to 40 characters) and CIF (up to 9) into the presenter
// columns, but only while PRESENTADOR_NIF is null. Once a NIF has been saved, this statement
// changes nothing.
const char *const kPresentadorInicial =
    "UPDATE COMUNIDAD SET PRESENTADOR_NOMBRE = (SELECT FIRST 1 TRIM(SUBSTRING(NOMBRE FROM 1 FOR 40)) FROM EMPRESA), "
    "PRESENTADOR_NIF = (SELECT FIRST 1 TRIM(SUBSTRING(CIF FROM 1 FOR 9)) FROM EMPRESA) "
    "WHERE CODIGO = :CODIGO AND PRESENTADOR_NIF IS NULL";
const char *const kComunidad =
    "SELECT CODIGO, PRESENTADOR_NIF, PRESENTADOR_NOMBRE, PRESENTADOR_SUFIJO FROM COMUNIDAD WHERE CODIGO = :CODIGO";
// OLD_CODIGO is the key's value before the cached edit, so the row is found even while it is being
// modified.
const char *const kComunidadModify =
    "UPDATE COMUNIDAD SET PRESENTADOR_NIF = :PRESENTADOR_NIF, PRESENTADOR_NOMBRE = :PRESENTADOR_NOMBRE, "
    "PRESENTADOR_SUFIJO = :PRESENTADOR_SUFIJO WHERE CODIGO = :OLD_CODIGO";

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
    // A single origin is used for the BIC check, the unapplied-file question and the writing, so
    // all three see the same selection.
    OrigenSepaRemesas origen(seleccion, codigo, concepto);
    // Returns false before the save dialog opens, so GeneraFicheroDeRemesa keeps the typed concept
    // for the next attempt, once the bank has its BIC.
    if (const QStringList bancos = origen.bancosSinSwift(); !bancos.isEmpty()) {
        PideSwiftBanco(bancos);
        return false;
    }
    // The bank charges what a written file holds until "Pagos" collects it: a second file
    // of the same receipts would charge the members twice.
    if (const std::optional<FicheroSinAplicar> f = origen.ficheroSinAplicar()) {
        const QString pregunta = TextoRecibosEnFichero(*f) + QStringLiteral(" ¿Desea generar otro fichero con ellos?");
        if (MuestraMensaje(pregunta, mtConfirmation, mbYesNo) != mrYes)
            return false;
    }
    const QString elegido = ui::saveFileName(parent, QStringLiteral("Guardar el fichero de domiciliaciones"), {},
                                             QStringLiteral("Fichero XML (*.xml)"));
    // A closed save dialog returns false, just as the BIC case does, so the concept is still
    // offered next time.
    if (elegido.isEmpty())
        return false;
    // The receipts written stay tied to the file until its "Pagos"; no payment by hand of
    // one of them goes through while it is written.
    return EscribeFicheroSepaYAvisa([&] { return EscribeYRegistraFicheroSepa(elegido, origen); });
}

void GeneraFicheroDeRemesa(QWidget *parent, SeleccionSepa seleccion, db::Query &remesa, ConceptoSepa &recordado)
{
    // The remembered concept applies only to the same remittance. For example, recordado {12,
    // "Cuota marzo"} and row 12 opens the dialog with that text, while row 13 passes an empty
    // string, so ModalidadSepa keeps the association's fee text.
    const int codigo = remesa.fieldByName(QStringLiteral("CODREMESAS")).asInteger();
    QString concepto = codigo == recordado.remesa ? recordado.texto : QString();
    bool acepta = false;
    ModalidadSepa(remesa.fieldByName(QStringLiteral("CODCOMUNIDAD")).asInteger(),
                  remesa.fieldByName(QStringLiteral("FECHAEMISION")).asDate(), concepto, acepta);
    if (!acepta)
        return;
    // Stored before writing, so a failed or cancelled write keeps what was typed. It is cleared
    // only when GeneraFicheroSepa reports a written file.
    recordado = {codigo, concepto};
    if (GeneraFicheroSepa(parent, seleccion, codigo, concepto))
        recordado = {};
}

void PideSwiftBanco(const QStringList &bancos)
{
    MuestraMensaje(AvisoSinSwift(bancos), mtWarning, mbOK);
    QString b = bancos.value(0), sucursal;  // the banks window opens on the first
    SeleccionaBancoSucursal(b, sucursal);
}

bool EscribeFicheroSepaYAvisa(const QString &elegido, const CabeceraSepa &cabecera, OrigenSepa &origen,
                              const std::function<void(const QString &fichero)> &escrito)
{
    // The callback runs only when the result names a file, and before the notice given by the
    // overload below.
    return EscribeFicheroSepaYAvisa([&] {
        ResultadoSepa r = EscribeFicheroSepa(elegido, cabecera, origen);
        if (escrito && !r.fichero.isEmpty())
            escrito(r.fichero);
        return r;
    });
}

bool EscribeFicheroSepaYAvisa(const std::function<ResultadoSepa()> &escribe)
{
    ResultadoSepa r;
    try {
        // Only a lock conflict is turned into a notice. Any other DbError is rethrown, and a throw
        // from inside a handler is not caught by the sibling std::exception handler, so it leaves
        // this function.
        r = escribe();
    } catch (const db::DbError &e) {
        if (!e.isLockConflict())
            throw;
        MuestraMensaje(TextoErrorRemesa(e), mtInformation, mbOK);
        return false;
    } catch (const std::exception &) {
        MuestraMensaje(ui::currentExceptionText(), mtError, mbOK);
        return false;
    }
    // An empty file name means nothing was written, so the user gets the "no records" notice and
    // false.
    if (r.fichero.isEmpty()) {
        MuestraMensaje(u8(kSinRegistros), mtInformation, mbOK);
        return false;
    }
    MuestraMensaje(u8(kGenerado) + r.fichero, mtInformation, mbOK);
    return true;
}

// --- TfrmDiscoDomi ------------------------------------------------------------------------

TfrmDiscoDomi::TfrmDiscoDomi(QWidget *owner)
    : TfrmRemesasFichero(owner, "frmDiscoDomi", QStringLiteral("Fichero de recibos domiciliados"), kRemesas,
                         QStringLiteral("Genera el fichero SEPA de la remesa"), true)
{
    qryRecibos.setSql(QLatin1String(kRecibos));
    // Adds APLICADO_DOMI to the remittance grid as a check box column.
    grTabla->datasetModel()->addColumn(QStringLiteral("APLICADO_DOMI"), QStringLiteral("Aplicado"),
                                       ui::DatasetModel::Check);

    // Builds the receipts model over dsRecibos, owned by the window. The list is read-only, and
    // changes to it go through the commands.
    auto *mr = new ui::DatasetModel(&dsRecibos, this);
    mr->addColumn(QStringLiteral("APEYNOM"), QStringLiteral("Apellidos y Nombre"));
    mr->addColumn(QStringLiteral("DESCOMUNIDAD"), QStringLiteral("Asociación"));
    mr->addColumn(QStringLiteral("DEPARTAMENTO"), QStringLiteral("Numero Socio"));
    mr->addColumn(QStringLiteral("REFRECIBO"), QStringLiteral("Ref.Recibo"));
    mr->addColumn(QStringLiteral("EUROIMPORTE"), QStringLiteral("Importe"), ui::DatasetModel::Money);
    mr->addColumn(QStringLiteral("AEUROIMPORTE"), QStringLiteral("Cobrado"), ui::DatasetModel::Money);
    PonCajaRecibos(QStringLiteral("    Recibos domiciliados que pertenecen al fichero"), mr);
    grRecibos->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TfrmDiscoDomi::Reabre(int remesa) { controles_remesa::Reabre(qryDatos, QStringLiteral("CODREMESAS"), remesa); }

void TfrmDiscoDomi::GenerarFichero()
{
    if (!HayRemesa())
        return;
    GeneraFicheroDeRemesa(this, SeleccionSepa::Remesa, qryDatos, concepto_);
}

bool TfrmDiscoDomi::CompruebaSwift()
{
    if (!HayRemesa())
        return false;
    // The concept is left empty because this origin is only asked for banks without a BIC.
    OrigenSepaRemesas origen(SeleccionSepa::Remesa, qryDatos.fieldByName(QStringLiteral("CODREMESAS")).asInteger(), {});
    const QStringList bancos = origen.bancosSinSwift();
    if (!bancos.isEmpty())
        PideSwiftBanco(bancos);
    // Re-reads the receipts whether or not the banks window opened, so bank data just given there
    // shows up in the list.
    RefrescaQuery(qryRecibos);
    return bancos.isEmpty();
}

void TfrmDiscoDomi::generadomiciliados_sepa_XML(const QString &textoconcepto)
{
    if (!HayRemesa())
        return;
    // Unlike GenerarFichero, this skips the modality dialog and the remembered concept. The text
    // given here is written as it stands.
    GeneraFicheroSepa(this, SeleccionSepa::Remesa, qryDatos.fieldByName(QStringLiteral("CODREMESAS")).asInteger(),
                      textoconcepto);
}

void TfrmDiscoDomi::Pagos()
{
    if (!HayRemesa())
        return;
    // Read once, so the confirmation, the procedure, the reopen and the error path all use the
    // same code, even after qryDatos is reopened.
    const int remesa = qryDatos.fieldByName(QStringLiteral("CODREMESAS")).asInteger();
    if (!controles_remesa::ConfirmaPagos(kAplicada, "CODREMESAS", remesa))
        return;
    // A remittance of thousands of receipts takes seconds to collect.
    TfrmProgreso espera;
    espera.PonTexto(QStringLiteral("Aplicando los cobros de la remesa ...."));
    espera.Muestra();
    try {
        // The procedure, the balance consolidation and forgetting the file all run under one
        // savepoint. It is released only after all three succeed, and an exception skips the
        // release.
        db::Savepoint paso(dm->datos, dm->transacion);
        db::StoredProc sp(&dm->datos, &dm->transacion);
        sp.setStoredProcName(QStringLiteral("DARCOBRODOMI"));
        sp.prepare();
        sp.paramByName(QStringLiteral("CODREMESA")).setValue(remesa);
        sp.paramByName(QStringLiteral("DEVOLUCION")).setValue(QStringLiteral("N"));
        sp.execProc();
        ConsolidaSaldoPendiente(cCodComunidad);
        // Clears the tie between the remittance and its written file, so a later file of the same
        // receipts no longer raises GeneraFicheroSepa's question.
        OlvidaFicheroDeRemesa(remesa);
        paso.release();
    } catch (const std::exception &e) {
        // The progress window is hidden before the modal error. The remittance is reopened even on
        // failure, so the grid shows what the database now holds.
        espera.hide();
        MuestraMensaje(TextoErrorRemesa(e), mtError, mbOK);
        Reabre(remesa);
        return;
    }
    // Commits only on success, and retaining keeps the open datasets usable. The grid is reopened,
    // and the cash windows are refreshed after the notice.
    dm->transacion.commitRetaining();
    Reabre(remesa);
    espera.hide();
    controles_remesa::AvisaPagos();
    RefrescaVentanasDeCaja();
}

void TfrmDiscoDomi::Imprimir()
{
    if (!HayRemesa())
        return;
    controles_remesa::ImprimeConEmpresa(tbEmpresa, QLatin1String(kInforme),
                                        {{"fsDatos", &fsDatos_}, {"fsVolunta", &fsVolunta_}, {"fsEmpresa", &fsEmpresa_}});
}

void FicheroDomiciliados() { AbreMantenimientoAsociacion<TfrmDiscoDomi>(); }

// --- TfrmModSepa --------------------------------------------------------------------------

TfrmModSepa::TfrmModSepa(QWidget *owner)
    : ui::Window(owner, Qt::Dialog), qryComunidad(&dm->datos, &dm->transacion)
{
    qryComunidad.setSql(QLatin1String(kComunidad));
    // With cached updates, edits stay in the dataset until applyUpdates in bAceptarClick, which
    // writes them through kComunidadModify.
    qryComunidad.setCachedUpdates(true);
    updComunidad.setModifySql(QLatin1String(kComunidadModify));
    qryComunidad.setUpdateObject(&updComunidad);

    // The 65 here matches the cut that Prepara applies to the default concept.
    presentador_sepa::Construye(this, *this, "frmModSepa", &dsComunidad,
                                QStringLiteral("Datos del presentador del fichero "), 65);
    ui::onClick(bAceptar, [this] { bAceptarClick(); });
    ui::onClick(bCancelar, [this] { bCancelarClick(); });
}

// Requires cCodcomunidad and cFechaEmision to be set first. The default presenter is written
// before the row is opened, so the edits show it. The row goes into edit only when it exists;
// otherwise it stays in browse.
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
    // All four fields must be filled, each with its own message.
    if (!presentador_sepa::Completos(
            {{edCif, kFaltaCif}, {edNombre, kFaltaNombre}, {edSufijo, kFaltaSufijo}, {edConcepto, kFaltaConcepto}}))
        return;
    // Posts only when a change is pending, then applies the cached update to the database.
    if (qryComunidad.state() != db::DatasetState::Browse)
        qryComunidad.post();
    qryComunidad.applyUpdates();
    Acepta = true;
    accept();
}

void TfrmModSepa::bCancelarClick()
{
    // Undoes the dialog's edits through presentador_sepa::Deshace and returns with Acepta false.
    presentador_sepa::Deshace(qryComunidad);
    Acepta = false;
    reject();
}

void ModalidadSepa(int codComunidad, const QDate &fechaEmision, QString &concepto, bool &acepta)
{
    TfrmModSepa w;
    w.cCodcomunidad = codComunidad;
    w.cFechaEmision = fechaEmision;
    w.Prepara();
    // A concept passed in replaces the fee text that Prepara set; an empty or blank one keeps the
    // fee text.
    if (!concepto.trimmed().isEmpty())
        w.edConcepto->setText(concepto);
    ui::runModal(w);
    acepta = w.Acepta;
    // The concept comes back trimmed even after a cancel. GeneraFicheroDeRemesa ignores it when
    // acepta is false.
    concepto = w.edConcepto->text().trimmed();
    w.qryComunidad.close();
}
