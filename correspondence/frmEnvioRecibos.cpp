/*
 * Mails every receipt, or every liquidation, of a set of remittances as a PDF, either through SMTP
 * with an account from the list or through the desktop's mail program. EnviarRecibosPorMail builds
 * the window. PonRemesas parses the remittance codes, CuentaCorreos shows how many receipts have a
 * mail address, and AbreCuentas fills the sender list before the window runs modal. EnviarClick
 * checks the form and opens a TfrmEnviarMail log. For each remittance it queries the receipts,
 * writes each one's PDF, sends it to every address of the member and logs one line per address.
 * enviando_ blocks a second send and any closing while a send runs.
 */
#include "correspondence/frmEnvioRecibos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Ajustes.h"
#include "core/Tdm.h"
#include "core/frmImprimir.h"
#include "core/frmMensajes.h"
#include "correspondence/Correo.h"
#include "correspondence/CuentasMail.h"
#include "correspondence/MailCuerpo.h"
#include "correspondence/MailEditor.h"
#include "correspondence/MailEnvio.h"
#include "correspondence/frmEnviarMail.h"
#include "correspondence/frmMail.h"
#include "platform/db/Query.h"
#include "platform/report/QueryDataset.h"
#include "platform/report/Report.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Ribbon.h"
#include "receipts/FormatosRecibo.h"
#include "receipts/ListadoDetallado.h"

namespace {

// The signature's HTML lives under this name in the data folder; "Crear la firma" loads it into
// the body and "Guardar la firma" writes the body back to it.
const char *const kFirma = "firma_asociaciones.html";
// Cancelled receipts are neither counted nor mailed.
const char *const kCuenta =
    "SELECT COUNT(*) FROM VOLUNTA V JOIN CLIENTES C ON C.CODIGO = V.CODCLIENTE "
    "WHERE V.CODREMESAS IN (%1) AND C.MAIL LIKE '%@%' AND V.FECHABAJA IS NULL";
// Run once per remittance; EnviarClick may append kNoDomiciliado and always appends the ORDER BY.
const char *const kRecibos =
    "SELECT V.CODREMESAS, V.CODRECAUDACION, C.MAIL, V.BANCO FROM VOLUNTA V JOIN CLIENTES C ON C.CODIGO = V.CODCLIENTE "
    "WHERE V.CODREMESAS = :CODREMESAS AND C.MAIL LIKE '%@%' AND V.FECHABAJA IS NULL";
// A receipt with no bank, null or empty, counts as not direct-debited.
const char *const kNoDomiciliado = " AND (V.BANCO IS NULL OR V.BANCO = '')";
const char *const kLiquidacion =
    "SELECT D.DESGASTO, D.CUENTACONTABLE, D.GRUPO, D.FECHA, D.DESCONCEPTO, D.IMPORTE, CC.DESCRIPCION AS DESCUENTA "
    "FROM REMESA_COMUNIDAD_CONCEPTOS_DET D JOIN CONTA_CUENTAS CC ON CC.CUENTA = D.CUENTACONTABLE "
    "WHERE D.CODREMESAS = :CODREMESAS ORDER BY D.GRUPO, D.FECHA, D.CUENTACONTABLE";
// The LEFT JOIN still yields the receipt's row when no REMESAS row matches, with TEXTOREMESA null.
const char *const kReciboLiquidacion =
    "SELECT V.CODRECAUDACION, V.REFRECIBO, V.APEYNOM, V.DESCOMUNIDAD, V.FECHAEMISION, V.EUROIMPORTE, R.TEXTOREMESA "
    "FROM VOLUNTA V LEFT JOIN REMESAS R ON R.CODREMESAS = V.CODREMESAS WHERE V.CODRECAUDACION = :CODRECAUDACION";

// The liquidation of a remittance, under the receipt's file name: the receipt on top, the
// remittance's detail lines by group, date and account.
void ExportaLiquidacionPdf(int codRemesa, int codRecaudacion, const QString &pdf)
{
    // All three queries run on the data module's database and transaction.
    db::Query lineas(&dm->datos, &dm->transacion), recibo(&dm->datos, &dm->transacion),
        empresa(&dm->datos, &dm->transacion);
    lineas.setSql(QLatin1String(kLiquidacion));
    lineas.paramByName(QStringLiteral("CODREMESAS")).setValue(codRemesa);
    lineas.open();
    recibo.setSql(QLatin1String(kReciboLiquidacion));
    recibo.paramByName(QStringLiteral("CODRECAUDACION")).setValue(codRecaudacion);
    recibo.open();
    empresa.setSql(QStringLiteral("SELECT * FROM EMPRESA"));
    empresa.open();
    report::QueryDataset fsLiquidacion(&lineas), fsRecibo(&recibo), fsEmpresa(&empresa);
    report::Report informe;
    informe.setDataset(QStringLiteral("fsLiquidacion"), &fsLiquidacion);
    informe.setDataset(QStringLiteral("fsRecibo"), &fsRecibo);
    informe.setDataset(QStringLiteral("fsEmpresa"), &fsEmpresa);
    informe.loadFromFile(FicheroInforme(QStringLiteral("liquidacion_1")));
    informe.exportTo(QStringLiteral("pdf"), pdf);
}

}  // namespace

// The account query is bound to the database only, without the transaction the other queries use.
TfrmEnvioRecibos::TfrmEnvioRecibos(bool liquidacion, QWidget *owner)
    : ui::Window(owner), qryCuentas(std::make_unique<db::Query>(&dm->datos)), liquidacion_(liquidacion)
{
    setObjectName(QStringLiteral("frmEnvioRecibos"));
    setWindowTitle(QStringLiteral("Envío de recibos/facturas por mail"));
    qryCuentas->setSql(QString::fromLatin1(kSelectCuentasMail));

    Editor = new TMailEditor(this);
    ui::Ribbon *cinta = Editor->Cinta;
    const int t = Editor->tabEnviar;
    const int correo = cinta->addGroup(t, QStringLiteral("Correo"));
    cinta->addButton(t, correo, QStringLiteral("Enviar"), QStringLiteral("btnEnviar"),
                     [this] { ui::guarded([this] { EnviarClick(); }); });
    const int firma = cinta->addGroup(t, QStringLiteral("Firma"));
    cinta->addButton(t, firma, QStringLiteral("Crear la firma"), QStringLiteral("btnCrearFirma"),
                     [this] { ui::guarded([this] { CrearFirmaClick(); }); });
    cinta->addButton(t, firma, QStringLiteral("Guardar la firma"), QStringLiteral("btnGuardarFirma"),
                     [this] { ui::guarded([this] { GuardarFirmaClick(); }); });
    const int cuentas = cinta->addGroup(t, QStringLiteral("Cuentas"));
    cinta->addButton(t, cuentas, QStringLiteral("Configurar"), QStringLiteral("btnConfigurar"),
                     [this] { ui::guarded([this] { ConfigurarClick(); }); });
    const int salir = cinta->addGroup(t, QStringLiteral("Salir"));
    cinta->addButton(t, salir, QStringLiteral("Cerrar"), QStringLiteral("btnCerrar"), [this] { close(); });

    // Icons are matched to the ribbon's tool buttons by the object names given above; a button
    // whose name is not in the table keeps no icon.
    const struct {
        const char *boton, *icono;
    } iconos[] = {{"btnEnviar", "mail-send"},          {"btnCrearFirma", "document-edit"},
                  {"btnGuardarFirma", "document-save"}, {"btnConfigurar", "configure"},
                  {"btnCerrar", "window-close"}};
    for (QToolButton *b : cinta->findChildren<QToolButton *>())
        for (const auto &i : iconos)
            if (b->objectName() == QLatin1String(i.boton))
                b->setIcon(ui::themeIcon(QString::fromLatin1(i.icono)));

    cbCuenta = new QComboBox(this);
    cbCuenta->setObjectName(QStringLiteral("cbCuenta"));
    edAsunto = new QLineEdit(this);
    edAsunto->setObjectName(QStringLiteral("edAsunto"));
    cbFormato = new QComboBox(this);
    cbFormato->setObjectName(QStringLiteral("cbFormato"));
    cbFormato->addItems(FormatosRecibo());
    lbFormato = new QLabel(QStringLiteral("Formato Recibos"), this);
    chkNoDomiciliados = new QCheckBox(liquidacion ? QStringLiteral("Enviar por mail solo las liquidaciones no domiciliadas ")
                                                  : QStringLiteral("Enviar por mail solo los recibos no domiciliados"),
                                      this);
    chkNoDomiciliados->setObjectName(QStringLiteral("chkNoDomiciliados"));
    // Ticking or clearing the box recounts, because kNoDomiciliado narrows the count.
    ui::onClick(chkNoDomiciliados, [this] { CuentaCorreos(); });
    lbTotal = new QLabel(QStringLiteral("Total de correos a enviar"), this);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    lbEnviados = new QLabel(QStringLiteral("Correos enviados: 0"), this);
    lbEnviados->setObjectName(QStringLiteral("lbEnviados"));

    auto *campos = new QFormLayout;
    campos->setContentsMargins(6, 6, 6, 6);
    campos->addRow(QStringLiteral("De"), cbCuenta);
    campos->addRow(QStringLiteral("Asunto"), edAsunto);
    auto *opciones = new QHBoxLayout;
    opciones->addWidget(lbFormato);
    opciones->addWidget(cbFormato);
    opciones->addSpacing(20);
    opciones->addWidget(chkNoDomiciliados);
    opciones->addStretch();
    opciones->addWidget(lbTotal);
    opciones->addSpacing(20);
    opciones->addWidget(lbEnviados);
    campos->addRow(opciones);
    Editor->PonCabecera(campos);
    auto *todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 0);
    todo->addWidget(Editor, 1);

    // A liquidation is no receipt: no format to choose.
    lbFormato->setVisible(!liquidacion);
    cbFormato->setVisible(!liquidacion);
    cbFormato->setEnabled(!liquidacion);
    resize(1000, 700);
}

TfrmEnvioRecibos::~TfrmEnvioRecibos() = default;

// Each entry is trimmed and kept only if it parses as an integer: {" 12", "x", "7"} gives remesas_
// {12, 7} and str_remesas "'12','7'". An empty or all-invalid list leaves str_remesas empty.
void TfrmEnvioRecibos::PonRemesas(const QStringList &remesas)
{
    remesas_.clear();
    QStringList citadas;
    for (const QString &r : remesas) {
        bool ok = false;
        const int c = r.trimmed().toInt(&ok);
        if (!ok)
            continue;
        remesas_ << c;
        citadas << QStringLiteral("'%1'").arg(c);
    }
    str_remesas = citadas.join(u',');
}

// With no remittances the query is skipped and the label shows 0. A nonzero ccodrecaudacion
// narrows the count to that receipt, and its parameter is bound only when its clause was added.
void TfrmEnvioRecibos::CuentaCorreos()
{
    total_recibos = 0;
    if (!str_remesas.isEmpty()) {
        db::Query q(&dm->datos, &dm->transacion);
        QString sql = QString::fromLatin1(kCuenta).arg(str_remesas);
        if (ccodrecaudacion != 0)
            sql += QStringLiteral(" AND V.CODRECAUDACION = :CODRECAUDACION");
        if (chkNoDomiciliados->isChecked())
            sql += QLatin1String(kNoDomiciliado);
        q.setSql(sql);
        if (ccodrecaudacion != 0)
            q.paramByName(QStringLiteral("CODRECAUDACION")).setValue(ccodrecaudacion);
        q.open();
        total_recibos = q.field(0).asInteger();
    }
    lbTotal->setText(QStringLiteral("Total de correos a enviar: %1").arg(total_recibos));
}

// Reopening re-reads the accounts, so the list reflects changes made in the configuration. The
// first account is selected, or none when the list is empty.
void TfrmEnvioRecibos::AbreCuentas()
{
    if (qryCuentas->isOpen())
        qryCuentas->close();
    qryCuentas->open();
    cbCuenta->clear();
    for (int fila = 0; fila < qryCuentas->recordCount(); ++fila) {
        qryCuentas->setRecNo(fila);
        cbCuenta->addItem(qryCuentas->fieldByName(QStringLiteral("MAIL")).asString().trimmed());
    }
    cbCuenta->setCurrentIndex(cbCuenta->count() > 0 ? 0 : -1);
}

// The path is always documento_<code>.pdf in the data folder. "copiarecibo" writes the detailed
// listing and any other format except "liquidacion_1" writes the receipt. For "liquidacion_1"
// nothing is written here: EnviarClick has already exported the liquidation to that same path.
QString TfrmEnvioRecibos::DocumentoRecibo(int codRecaudacion, const QString &formato_recibo)
{
    const QString pdf = RutaEnDatos({QStringLiteral("documento_%1.pdf").arg(codRecaudacion)});
    if (formato_recibo == QLatin1String("copiarecibo"))
        ExportaListadoDetalladoPdf(codRecaudacion, pdf);
    else if (formato_recibo != QLatin1String("liquidacion_1"))
        ExportaReciboPdf(codRecaudacion, formato_recibo, pdf);
    return pdf;
}

void TfrmEnvioRecibos::EnviarClick()
{
    if (enviando_)
        return;
    enviando_ = true;
    // The guard's destructor clears enviando_ on every way out, early returns and exceptions
    // included, so the button and closing work again afterwards.
    struct Fin {
        bool &b;
        ~Fin() { b = false; }
    } fin{enviando_};
    if (cbCuenta->currentText().trimmed().isEmpty()) {
        MuestraMensaje(QStringLiteral("Debe seleccionar una cuenta"), mtWarning, mbOK);
        cbCuenta->setFocus();
        return;
    }
    if (edAsunto->text().trimmed().isEmpty()) {
        MuestraMensaje(QStringLiteral("Debe indicar el asunto"), mtWarning, mbOK);
        edAsunto->setFocus();
        return;
    }
    bool escritorio = false, acepta = false;
    SeleccionaProgramaCorreo(escritorio, acepta);
    // Declining the choice of mail program ends the send before anything is logged.
    if (!acepta)
        return;
    CuentaMail cuenta;
    // Only the SMTP path needs the account row located in qryCuentas. When its password is not
    // readable it is asked for, and refusing ends the send.
    if (!escritorio) {
        if (!qryCuentas->isOpen() || !LocalizaCuentaMail(*qryCuentas, cbCuenta->currentText())) {
            MuestraMensaje(QStringLiteral("Debe seleccionar una cuenta"), mtWarning, mbOK);
            return;
        }
        cuenta = CuentaMailActual(*qryCuentas);
        if (!cuenta.contrasenaLegible && !PideContrasenaMail(this, cuenta))
            return;
    }
    const QString modelo =
        liquidacion_ ? QStringLiteral("liquidacion_1") : ModeloFormatoRecibo(cbFormato->currentText());
    // The desktop program gets the body as plain text when each mail is opened; only SMTP builds a
    // CuerpoCorreo from the editor.
    const CuerpoCorreo cuerpo = escritorio ? CuerpoCorreo() : CuerpoSmtp(*Editor->reCuerpo);
    // A failed connection is told once for the whole run.
    bool avisado = false;
    // The callback shows the first connection error of the run as a message and only marks the
    // later ones as seen.
    auto aviso = [&avisado](const QString &error) {
        if (!avisado)
            MuestraMensaje(error, mtError, mbOK);
        avisado = true;
    };

    Envio = new TfrmEnviarMail(this);
    Envio->Anade(kLogInicio);
    Envio->show();
    // enviados counts receipts, not mails.
    int enviados = 0;
    try {
        for (int remesa : remesas_) {
            db::Query q(&dm->datos, &dm->transacion);
            q.setSql(QLatin1String(kRecibos) + (chkNoDomiciliados->isChecked() ? QLatin1String(kNoDomiciliado) : QLatin1String(""))
                     + QStringLiteral(" ORDER BY V.CODRECAUDACION"));
            q.paramByName(QStringLiteral("CODREMESAS")).setValue(remesa);
            q.open();
            // All rows are fetched before the loop, whose body opens further queries on the same
            // transaction.
            q.fetchAll();
            for (q.first(); !q.eof(); q.next()) {
                const int cod = q.fieldByName(QStringLiteral("CODRECAUDACION")).asInteger();
                // The liquidation PDF is written first. DocumentoRecibo, given "liquidacion_1",
                // then only returns the same path.
                if (liquidacion_)
                    ExportaLiquidacionPdf(remesa, cod, RutaEnDatos({QStringLiteral("documento_%1.pdf").arg(cod)}));
                const QString pdf = DocumentoRecibo(cod, modelo);
                bool todos = true;
                for (const QString &d : DireccionesDelSocio(q.fieldByName(QStringLiteral("MAIL")).asString())) {
                    QString linea;
                    if (escritorio) {
                        const bool ok = AbreProgramaCorreo(d, edAsunto->text(), Editor->reCuerpo->toPlainText(), {pdf});
                        linea = d + (ok ? kLogProgramaCorreo : kLogErrorProgramaCorreo);
                        todos = todos && ok;
                    } else {
                        // An SMTP send counts as successful only when its log line ends with
                        // kLogCorrecto.
                        linea = EnvioSmtp(cuenta, edAsunto->text(), cuerpo, {pdf}, aviso).EnviaA(d);
                        todos = todos && linea.endsWith(kLogCorrecto);
                    }
                    if (Envio)
                        Envio->Anade(linea);
                }
                if (todos)
                    lbEnviados->setText(QStringLiteral("Correos enviados: %1").arg(++enviados));
            }
        }
    } catch (...) {
        if (Envio)
            Envio->Termina();
        throw;
    }
    if (Envio) {
        Envio->Anade(kLogFin);
        Envio->Termina();
    }
}

// Accounts may have been added or removed in the configuration, so the combo is refilled.
void TfrmEnvioRecibos::ConfigurarClick()
{
    MostrarCuentasMail();
    AbreCuentas();
}

void TfrmEnvioRecibos::CrearFirmaClick()
{
    CargaHtmlConImagenes(*Editor->reCuerpo->document(), RutaEnDatos({QLatin1String(kFirma)}));
}

void TfrmEnvioRecibos::GuardarFirmaClick()
{
    GuardaHtmlConImagenes(*Editor->reCuerpo->document(), RutaEnDatos({QLatin1String(kFirma)}));
    MuestraMensaje(QStringLiteral("Firma guardada correctamente"), mtInformation, mbOK);
}

// Closing is refused while a send is running.
bool TfrmEnvioRecibos::closeQuery()
{
    return !enviando_;
}

// PonRemesas must come before CuentaCorreos, which counts from str_remesas. A ccodrecaudacion of 0
// counts every receipt, and runModal returns only when the window closes.
void EnviarRecibosPorMail(const QStringList &Remesas, bool Liquidacion)
{
    TfrmEnvioRecibos w(Liquidacion);
    w.PonRemesas(Remesas);
    w.ccodrecaudacion = 0;
    w.CuentaCorreos();
    w.AbreCuentas();
    ui::runModal(w);
}
