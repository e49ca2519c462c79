/*
 * Builds and runs the mail window: ribbon commands and header fields around the rich-text editor,
 * the account list, the stored signature and the send itself. EnviarClick validates the fields,
 * asks whether to use the SMTP sender or the desktop mail program, finds the chosen account in
 * qryCuentas by its MAIL text, and logs one line per recipient in a TfrmEnviarMail window. The
 * free functions open the window through abreVentanaMail, which loads the accounts, chooses the
 * first one and loads the signature before the caller's own preparation runs. The enviando_ flag
 * links EnviarClick and closeQuery.
 */
#include "correspondence/frmMail.h"

#include "core/Ajustes.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "correspondence/Correo.h"
#include "correspondence/CuentasMail.h"
#include "correspondence/MailCuerpo.h"
#include "correspondence/MailEditor.h"
#include "correspondence/MailEnvio.h"
#include "correspondence/frmEnviarMail.h"
#include "correspondence/frmEtiquetas.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Ribbon.h"

#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Both CargarFirma and GuardarFirmaClick resolve this name through RutaEnDatos, so a saved
// signature is the one loaded into the body the next time the window opens.
const char *const kFirma = "firma_asociaciones.html";
// CuerpoSmtp rewrites this file on every SMTP send, so it only ever holds the body of the last
// send.
const char *const kCuerpoSmtp = "pivu.html";
const char *const kCarpetaSmtp = "pivu_files";

// The pictures of the window's ribbon (its own commands and the editor's), by object name,
// from the program's icon theme.
const struct {
    const char *boton;
    const char *icono;
} kIconos[] = {
    {"btnEnviar", "mail-send"}, {"btnSocios", "system-users"}, {"btnAdjuntos", "mail-attachment"},
    {"btnCrearFirma", "document-edit"}, {"btnGuardarFirma", "document-save"}, {"btnConfigurar", "configure"},
    {"btnCerrar", "window-close"}, {"btnPegar", "edit-paste"}, {"btnCortar", "edit-cut"},
    {"btnCopiar", "edit-copy"}, {"btnDeshacer", "edit-undo"}, {"btnRehacer", "edit-redo"},
    {"btnNegrita", "format-text-bold"}, {"btnCursiva", "format-text-italic"},
    {"btnSubrayado", "format-text-underline"}, {"btnMasGrande", "format-font-size-more"},
    {"btnMasPequena", "format-font-size-less"}, {"btnColor", "format-text-color"},
    {"btnIzquierda", "format-justify-left"}, {"btnCentrar", "format-justify-center"},
    {"btnDerecha", "format-justify-right"}, {"btnJustificar", "format-justify-fill"},
    {"btnVinetas", "format-list-unordered"}, {"btnNumeracion", "format-list-ordered"},
    {"btnImagen", "insert-image"}, {"btnTabla", "insert-table"}, {"btnLinea", "insert-horizontal-rule"},
    {"btnAcercar", "zoom-in"}, {"btnAlejar", "zoom-out"},
    {"btnInsertaFila", "edit-table-insert-row-below"}, {"btnInsertaColumna", "edit-table-insert-column-right"},
    {"btnBorraFila", "edit-table-delete-row"}, {"btnBorraColumna", "edit-table-delete-column"},
    {"btnCombinar", "edit-table-cell-merge"}, {"btnSinBordes", "format-border-set-none"},
    {"btnBordeFino", "format-border-set-all"}, {"btnBordeGrueso", "format-border-style"},
    {"btnImagen25", "transform-scale"}, {"btnImagen50", "transform-scale"}, {"btnImagen100", "transform-scale"},
    {"btnImagenOriginal", "zoom-original"},
};

}  // namespace

TfrmMail::TfrmMail(QWidget *owner) : ui::Window(owner), qryCuentas(std::make_unique<db::Query>(&dm->datos))
{
    setObjectName(QStringLiteral("frmMail"));
    setWindowTitle(QStringLiteral("Envío de correo electronico"));
    resize(900, 700);
    // Only AbreCuentas opens this statement; until it runs the query stays closed, a case
    // EnviarClick treats the same as having no account chosen.
    qryCuentas->setSql(QString::fromLatin1(kSelectCuentasMail));

    Editor = new TMailEditor(this);
    ui::Ribbon *cinta = Editor->Cinta;
    const int t = Editor->tabEnviar;
    const int correo = cinta->addGroup(t, QStringLiteral("Correo"));
    cinta->addButton(t, correo, QStringLiteral("Enviar"), QStringLiteral("btnEnviar"), [this] { ui::guarded([this] { EnviarClick(); }); });
    cinta->addButton(t, correo, QStringLiteral("Socios"), QStringLiteral("btnSocios"), [this] { ui::guarded([this] { SociosClick(); }); });
    cinta->addButton(t, correo, QStringLiteral("Adjuntos"), QStringLiteral("btnAdjuntos"), [this] { ui::guarded([this] { AdjuntosClick(); }); });
    const int firma = cinta->addGroup(t, QStringLiteral("Firma"));
    cinta->addButton(t, firma, QStringLiteral("Crear la firma"), QStringLiteral("btnCrearFirma"), [this] { ui::guarded([this] { CrearFirmaClick(); }); });
    cinta->addButton(t, firma, QStringLiteral("Guardar la firma"), QStringLiteral("btnGuardarFirma"), [this] { ui::guarded([this] { GuardarFirmaClick(); }); });
    const int cuentas = cinta->addGroup(t, QStringLiteral("Cuentas"));
    cinta->addButton(t, cuentas, QStringLiteral("Configurar"), QStringLiteral("btnConfigurar"), [this] { ui::guarded([this] { ConfigurarClick(); }); });
    const int salir = cinta->addGroup(t, QStringLiteral("Salir"));
    cinta->addButton(t, salir, QStringLiteral("Cerrar"), QStringLiteral("btnCerrar"), [this] { close(); });

    // Icons go by object name, so a button whose name is missing from kIconos gets no icon here;
    // every button is compared with every entry.
    for (QToolButton *b : cinta->findChildren<QToolButton *>())
        for (const auto &i : kIconos)
            if (b->objectName() == QLatin1String(i.boton))
                b->setIcon(ui::themeIcon(QString::fromLatin1(i.icono)));

    cbCuenta = new QComboBox(this);
    cbCuenta->setObjectName(QStringLiteral("cbCuenta"));
    edPara = new QLineEdit(this);
    edPara->setObjectName(QStringLiteral("edPara"));
    edAsunto = new QLineEdit(this);
    edAsunto->setObjectName(QStringLiteral("edAsunto"));
    lbAdjuntos = new QListWidget(this);
    lbAdjuntos->setObjectName(QStringLiteral("lbAdjuntos"));
    lbAdjuntos->setMaximumHeight(70);
    btnQuitarAdjunto = new QPushButton(QStringLiteral("Quitar"), this);
    btnQuitarAdjunto->setObjectName(QStringLiteral("btnQuitarAdjunto"));
    ui::onClick(btnQuitarAdjunto, [this] { QuitarAdjuntoClick(); });

    auto *adjuntos = new QHBoxLayout;
    adjuntos->addWidget(lbAdjuntos, 1);
    adjuntos->addWidget(btnQuitarAdjunto, 0, Qt::AlignTop);
    auto *campos = new QFormLayout;
    campos->setContentsMargins(6, 6, 6, 6);
    campos->addRow(QStringLiteral("De"), cbCuenta);
    campos->addRow(QStringLiteral("Para"), edPara);
    campos->addRow(QStringLiteral("Asunto"), edAsunto);
    campos->addRow(QStringLiteral("Adjuntos"), adjuntos);
    Editor->PonCabecera(campos);
    auto *todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 0);
    todo->addWidget(Editor, 1);
}

TfrmMail::~TfrmMail() = default;

void TfrmMail::SociosClick()
{
    QStringList direcciones;
    SeleccionaMailsSocios(direcciones);
    // A member's field may hold several addresses separated by commas: each is a recipient.
    const QString nuevas = DireccionesDelSocio(direcciones.join(u';')).join(u';');
    if (nuevas.isEmpty())
        return;
    // Added after what "Para" holds, so addresses typed before are kept.
    const QString para = edPara->text().trimmed();
    edPara->setText(para.isEmpty() ? nuevas : para + u';' + nuevas);
}

void TfrmMail::showEvent(QShowEvent *e)
{
    ui::Window::showEvent(e);
    // The first account is chosen only when none is, so a choice made before the window is shown
    // stays in place.
    if (cbCuenta->currentIndex() < 0 && cbCuenta->count() > 0) cbCuenta->setCurrentIndex(0);
    cbCuenta->setFocus();
}

bool TfrmMail::closeQuery()
{
    // The remaining addresses would still be sent, unseen, and the log would go with the
    // window before anyone read it.
    return !enviando_;
}

void TfrmMail::AbreCuentas()
{
    // Kept by text because clear() drops the selection; once the list is rebuilt, findText brings
    // it back, otherwise the first account is chosen, or -1 when there are no accounts.
    const QString elegida = cbCuenta->currentText();
    if (qryCuentas->isOpen()) qryCuentas->close();
    qryCuentas->open();
    cbCuenta->clear();
    // Each entry shows the trimmed MAIL and carries CODIGO as its data; EnviarClick later looks
    // the account up by the shown text.
    for (int fila = 0; fila < qryCuentas->recordCount(); ++fila) {
        qryCuentas->setRecNo(fila);
        cbCuenta->addItem(qryCuentas->fieldByName(QStringLiteral("MAIL")).asString().trimmed(),
                          qryCuentas->fieldByName(QStringLiteral("CODIGO")).asInteger());
    }
    const int i = cbCuenta->findText(elegida);
    cbCuenta->setCurrentIndex(i >= 0 ? i : (cbCuenta->count() > 0 ? 0 : -1));
}

void TfrmMail::CargarFirma()
{
    CargaHtmlConImagenes(*Editor->reCuerpo->document(), RutaEnDatos({QLatin1String(kFirma)}));
}

void TfrmMail::AnadeAdjunto(const QString &fichero)
{
    lbAdjuntos->addItem(fichero);
}

void TfrmMail::AdjuntosClick()
{
    const QString f = ui::openFileName(this, QStringLiteral("Adjuntar fichero"), {}, QStringLiteral("*.*"));
    if (!f.isEmpty()) AnadeAdjunto(f);
}

void TfrmMail::QuitarAdjuntoClick()
{
    if (lbAdjuntos->count() == 0) return;
    // Removes the selected current row, or the first row when nothing is selected: with three
    // attachments and none selected, the first one goes. takeItem hands the item back, hence the
    // delete.
    const int fila = lbAdjuntos->currentRow() >= 0 && lbAdjuntos->currentItem()->isSelected() ? lbAdjuntos->currentRow() : 0;
    delete lbAdjuntos->takeItem(fila);
}

void TfrmMail::CrearFirmaClick()
{
    CargarFirma();
}

void TfrmMail::GuardarFirmaClick()
{
    GuardaHtmlConImagenes(*Editor->reCuerpo->document(), RutaEnDatos({QLatin1String(kFirma)}));
    MuestraMensaje(QStringLiteral("Firma guardada correctamente"), mtInformation, mbOK);
}

void TfrmMail::ConfigurarClick()
{
    MostrarCuentasMail();
    AbreCuentas();
}

bool TfrmMail::Validar()
{
    // Rules run in this order and the first empty field ends the check, so a click shows at most
    // one warning and focuses that field.
    struct Regla {
        QWidget *campo;
        bool vacio;
        const char *texto;
    } reglas[] = {
        {cbCuenta, cbCuenta->currentText().trimmed().isEmpty(), "Debe seleccionar una cuenta"},
        {edPara, edPara->text().trimmed().isEmpty(), "Debe indicar el destinatario"},
        {edAsunto, edAsunto->text().trimmed().isEmpty(), "Debe indicar el asunto"},
    };
    for (const Regla &r : reglas) {
        if (r.vacio) {
            MuestraMensaje(QString::fromUtf8(r.texto), mtWarning, mbOK);
            r.campo->setFocus();
            return false;
        }
    }
    return true;
}

bool PideContrasenaMail(QWidget *padre, CuentaMail &cuenta)
{
    // The stored password is sealed and the key file cannot be read: asked for this send
    // only, never stored.
    QInputDialog d(padre);
    d.setObjectName(QStringLiteral("dlgContrasenaMail"));
    d.setWindowTitle(QStringLiteral("Contraseña de la cuenta"));
    d.setLabelText(QStringLiteral("Contraseña de %1").arg(cuenta.mail.trimmed()));
    d.setTextEchoMode(QLineEdit::Password);
    if (ui::runModal(d) != QDialog::Accepted) return false;
    // Only the account passed in is changed; nothing is written back to CUENTASMAIL.
    cuenta.contrasena = d.textValue();
    cuenta.contrasenaLegible = true;
    return true;
}

CuerpoCorreo CuerpoSmtp(const QTextEdit &editor)
{
    const QString fichero = RutaEnDatos({QLatin1String(kCuerpoSmtp)});
    // The body goes out through the file and back: if the file cannot be opened, html stays empty
    // and PreparaCuerpo gets only the plain text and the pictures folder.
    GuardaHtmlConImagenes(*editor.document(), fichero);
    QFile f(fichero);
    const QString html = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    return PreparaCuerpo(editor.toPlainText(), html, QLatin1String(kCarpetaSmtp), RutaEnDatos({QLatin1String(kCarpetaSmtp)}));
}

void TfrmMail::EnviarClick()
{
    // The log repaints between messages; a second click meanwhile must not start another send.
    if (enviando_) return;
    // Fin's destructor clears the flag on every way out of this function, including the early
    // returns below and an exception that leaves it.
    enviando_ = true;
    struct Fin {
        bool &b;
        ~Fin() { b = false; }
    } fin{enviando_};
    // The send mode is asked after validation, so a person with an empty field never sees the
    // choice.
    if (!Validar()) return;
    VaciaCarpetaMail();
    bool escritorio = false;
    bool acepta = false;
    SeleccionaProgramaCorreo(escritorio, acepta);
    if (!acepta) return;

    CuentaMail cuenta;
    if (!escritorio) {
        // The account is found by the text in "De"; a closed query and an unmatched text both end
        // with the same warning as an empty account.
        if (!qryCuentas->isOpen() || !LocalizaCuentaMail(*qryCuentas, cbCuenta->currentText())) {
            MuestraMensaje(QStringLiteral("Debe seleccionar una cuenta"), mtWarning, mbOK);
            cbCuenta->setFocus();
            return;
        }
        cuenta = CuentaMailActual(*qryCuentas);
        // A password is asked for only when the stored one cannot be read; cancelling ends the
        // send before any log window opens.
        if (!cuenta.contrasenaLegible && !PideContrasenaMail(this, cuenta)) return;
    }

    // A child of this window, so that it answers while this one runs modally.
    Envio = new TfrmEnviarMail(this);
    Envio->Anade(kLogInicio);
    Envio->show();
    // One message per entry, whichever way it is sent; an address that fails does not stop the
    // ones after it.
    const QStringList direcciones = DivideDestinatarios(edPara->text());
    try {
        if (escritorio) {
            enviaPorProgramaCorreo(direcciones);
        } else {
            // The attachment list is built by a lambda that runs on the spot; the error callback
            // shows each error as a message box.
            EnvioSmtp envio(cuenta, edAsunto->text(), CuerpoSmtp(*Editor->reCuerpo),
                            [this] {
                                QStringList l;
                                for (int i = 0; i < lbAdjuntos->count(); ++i) l << lbAdjuntos->item(i)->text();
                                return l;
                            }(),
                            [](const QString &error) { MuestraMensaje(error, mtError, mbOK); });
            for (const QString &d : direcciones) {
                const QString linea = envio.EnviaA(d);
                // EnviaA returns the log line for that address, which is added as soon as that
                // message is done.
                if (Envio) Envio->Anade(linea);
            }
        }
    } catch (...) {
        // The log window is ended before the exception goes on, so it does not stay in its sending
        // state; Fin still clears enviando_.
        if (Envio) Envio->Termina();
        throw;
    }
    if (Envio) {
        Envio->Anade(kLogFin);
        Envio->Termina();
    }
}

// The desktop program receives only the editor's plain text, without the HTML and its pictures,
// and every address gets the same attachments.
void TfrmMail::enviaPorProgramaCorreo(const QStringList &direcciones)
{
    QStringList adjuntos;
    for (int i = 0; i < lbAdjuntos->count(); ++i) adjuntos << lbAdjuntos->item(i)->text();
    for (const QString &d : direcciones) {
        // Each address opens its own message in the desktop program, one after another.
        const bool ok = AbreProgramaCorreo(d, edAsunto->text(), Editor->reCuerpo->toPlainText(), adjuntos);
        // The user still sends it from there: the log says it was handed over, not sent.
        if (Envio) Envio->Anade(d + (ok ? kLogProgramaCorreo : kLogErrorProgramaCorreo));
    }
}

namespace {

void abreVentanaMail(const std::function<void(TfrmMail &)> &prepara)
{
    // The window lives on the stack and runModal blocks until it closes, so every caller returns
    // only after the person is done with it.
    TfrmMail w;
    w.AbreCuentas();
    // The first account is chosen even if AbreCuentas restored another one.
    if (w.cbCuenta->count() > 0) w.cbCuenta->setCurrentIndex(0);
    w.CargarFirma();
    // The caller's preparation runs after the signature is loaded, so it sets recipients or
    // attachments on a body that already holds the signature.
    prepara(w);
    w.setWindowState(w.windowState() | Qt::WindowMaximized);
    ui::runModal(w);
}

}  // namespace

void NuevoMail()
{
    abreVentanaMail([](TfrmMail &) {});
}

void NuevoMailA(const QString &Destinatario)
{
    const QString d = Destinatario.trimmed();
    // A blank recipient opens no window at all.
    if (d.isEmpty()) return;
    abreVentanaMail([&](TfrmMail &w) { w.edPara->setText(d); });
}

void NuevoMailAdjunto(const QString &Fichero)
{
    abreVentanaMail([&](TfrmMail &w) {
        // A blank file name still opens the window, just without an attachment.
        if (!Fichero.trimmed().isEmpty()) w.AnadeAdjunto(Fichero);
    });
}

void EscribeCorreoA(const QString &direccion)
{
    bool escritorio = false;
    bool acepta = false;
    // This choice only decides how the window is opened: through the window, EnviarClick asks
    // again at send time.
    SeleccionaProgramaCorreo(escritorio, acepta);
    if (!acepta) return;
    // In desktop mode no window of this program opens; the address goes straight to a mailto link.
    if (escritorio)
        AbreEnlaceMailto(direccion);
    else
        NuevoMailA(direccion);
}
