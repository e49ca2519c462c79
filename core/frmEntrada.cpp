#include "core/frmEntrada.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/Ajustes.h"
#include "core/Contrasenas.h"
#include "core/ReglaTecleo.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "platform/ui/Interaction.h"

namespace {
// The alias lets the count be read by the name CUANTOS.
const char *const kCuenta = "SELECT COUNT(*) AS CUANTOS FROM USUARIOS";
const char *const kUsuario = "SELECT CONTRASENA FROM USUARIOS WHERE USUARIO = :USUARIO";
// Used only when VerificaContrasena sets its renewal flag.
const char *const kRehace = "UPDATE USUARIOS SET CONTRASENA = :CONTRASENA WHERE USUARIO = :USUARIO";
}  // namespace

TfrmEntrada::TfrmEntrada(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmEntrada"));
    setWindowTitle(QStringLiteral("Acceso mediante contraseña"));
    // A title bar without close or system buttons: the dialog is left through its two buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Usuario"), this), 0, 0);
    edUsuario = new QLineEdit(this);
    edUsuario->setObjectName(QStringLiteral("edUsuario"));
    edUsuario->setMaxLength(20);
    g->addWidget(edUsuario, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Contraseña"), this), 1, 0);
    edContrasena = new QLineEdit(this);
    edContrasena->setObjectName(QStringLiteral("edContrasena"));
    // As long as the users window allows, so every stored password can be typed.
    edContrasena->setMaxLength(20);
    edContrasena->setEchoMode(QLineEdit::Password);
    g->addWidget(edContrasena, 1, 1);
    bAceptar = new QPushButton(QStringLiteral("&Entrar"), this);
    bAceptar->setObjectName(QStringLiteral("bAceptar"));
    bCancelar = new QPushButton(QStringLiteral("&Salir"), this);
    bCancelar->setObjectName(QStringLiteral("bCancelar"));
    // Without auto-default, Enter in the user field presses no button. Enter in the password field
    // is handled by returnPressed below.
    bAceptar->setAutoDefault(false);
    bCancelar->setAutoDefault(false);
    g->addWidget(bAceptar, 2, 0);
    g->addWidget(bCancelar, 2, 1);
    ReglaTecleo::Aplica(edUsuario);
    ReglaTecleo::Aplica(edContrasena);
    connect(bAceptar, &QPushButton::clicked, this, [this] { ui::guarded([this] { bAceptarClick(); }); });
    connect(bCancelar, &QPushButton::clicked, this, [this] { bCancelarClick(); });
    // The button and Enter in the password field run the same check.
    connect(edContrasena, &QLineEdit::returnPressed, this, [this] { ui::guarded([this] { bAceptarClick(); }); });
    edUsuario->setFocus();
}

void TfrmEntrada::bAceptarClick()
{
    const QString usuario = edUsuario->text().trimmed();
    // Both values are trimmed. If either is empty, a warning is shown and no query runs.
    const QString contrasena = edContrasena->text().trimmed();
    if (usuario.isEmpty() || contrasena.isEmpty()) {
        MuestraMensaje(QStringLiteral("Debe indicar el usuario y la contraseña de acceso"), mtWarning, mbOK);
        edUsuario->setFocus();
        return;
    }
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QString::fromLatin1(kUsuario));
    q.paramByName(QStringLiteral("USUARIO")).setValue(usuario);
    q.open();
    bool rehacer = false;
    // An unknown user (no row) and a wrong password end at the same message, and both fields are
    // cleared.
    const bool concedido = !q.isEmpty() &&
                           VerificaContrasena(q.fieldByName(QStringLiteral("CONTRASENA")).asString(), contrasena, &rehacer);
    q.close();
    if (!concedido) {
        MuestraMensaje(QStringLiteral("Contraseña incorrecta"), mtWarning, mbOK);
        edUsuario->clear();
        edContrasena->clear();
        edUsuario->setFocus();
        return;
    }
    if (rehacer) {
        db::Query u(&dm->datos, &dm->transacion);
        u.setSql(QString::fromLatin1(kRehace));
        // The password as typed is hashed anew; the user is found by the same trimmed name.
        u.paramByName(QStringLiteral("CONTRASENA")).setValue(HashContrasena(contrasena));
        u.paramByName(QStringLiteral("USUARIO")).setValue(usuario);
        u.execSql();
        // Committed retaining, so the shared transaction stays open for the rest of the program.
        dm->transacion.commitRetaining();
    }
    // Read by IdentificaUsuario after runModal returns.
    Resultado = true;
    accept();
}

void TfrmEntrada::bCancelarClick()
{
    Resultado = false;
    reject();
}

bool IdentificaUsuario()
{
    {
        // Scoped so the count query is closed and gone before the dialog opens.
        db::Query q(&dm->datos, &dm->transacion);
        q.setSql(QString::fromLatin1(kCuenta));
        q.open();
        const int cuantos = q.fieldByName(QStringLiteral("CUANTOS")).asInteger();
        q.close();
        if (cuantos < 1) {
            UsuarioActual = QStringLiteral("TODOS");
            return true;
        }
    }
    TfrmEntrada f;
    ui::runModal(f);
    // Set from the field whatever the outcome; callers go by the returned value.
    UsuarioActual = f.edUsuario->text().trimmed();
    return f.Resultado;
}
