/*
 * The user maintenance window: a grid of user names beside a form with the name and two password
 * fields, over USUARIOS with the inherited edit buttons. Passwords are never read back: both
 * fields are emptied whenever the row changes, a post ends or an edit is cancelled. Typing in them
 * puts the row into edit, and the grid is disabled outside browse so the row cannot change
 * mid-edit. bPostClick validates, stores the hash of the trimmed password in CONTRASENA and then
 * posts through the base class.
 */
#include "core/frmUsuarios.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include "core/Contrasenas.h"
#include "core/ReglaTecleo.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"

namespace {
const char *const kSelect = "SELECT * FROM USUARIOS";
const char *const kInsert = "INSERT INTO USUARIOS (USUARIO, CONTRASENA) VALUES (:USUARIO, :CONTRASENA)";
const char *const kModify =
    "UPDATE USUARIOS SET USUARIO = :USUARIO, CONTRASENA = :CONTRASENA WHERE USUARIO = :OLD_USUARIO";
const char *const kDelete = "DELETE FROM USUARIOS WHERE USUARIO = :OLD_USUARIO";
const char *const kRefresh = "SELECT * FROM USUARIOS WHERE USUARIO = :USUARIO";
// Counted in the shared transaction, so it also sees rows written in it but not yet committed.
const char *const kExiste = "SELECT COUNT(*) FROM USUARIOS WHERE USUARIO = :USUARIO";

// Wide enough for the longest name or password, so none is shown scrolled.
void AnchoDeVeinte(QLineEdit *e)
{
    // Twenty wide capitals plus 24 pixels for frame and margins.
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(20, QLatin1Char('W'))) + 24);
}

QLineEdit *campoClave(QWidget *padre, const char *nombre)
{
    auto *e = new QLineEdit(padre);
    e->setObjectName(QLatin1String(nombre));
    // Twenty characters, the same limit as the name field.
    e->setMaxLength(20);
    e->setEchoMode(QLineEdit::Password);
    AnchoDeVeinte(e);
    ReglaTecleo::Aplica(e);
    return e;
}
}  // namespace

TfrmUsuarios::TfrmUsuarios(QWidget *owner) : TfrmHijoM(owner)
{
    setObjectName(QStringLiteral("frmUsuarios"));
    setWindowTitle(QStringLiteral("Alta y mantenimiento de usuarios"));
    // Search and print do not apply to this window.
    bBuscar->setVisible(false);
    bimprimir->setVisible(false);

    qryDatos.setSql(QString::fromLatin1(kSelect));
    IBUpdateSQL1.setInsertSql(QString::fromLatin1(kInsert));
    IBUpdateSQL1.setModifySql(QString::fromLatin1(kModify));
    IBUpdateSQL1.setDeleteSql(QString::fromLatin1(kDelete));
    IBUpdateSQL1.setRefreshSql(QString::fromLatin1(kRefresh));
    qryDatos.setUpdateObject(&IBUpdateSQL1);

    auto *h = new QHBoxLayout(Panel3);
    modelo_ = new ui::DatasetModel(&dsDatos, this);
    modelo_->addColumn(QStringLiteral("USUARIO"), QStringLiteral("Usuario"));
    cxGrid1 = new ui::DbGrid(modelo_, Panel3);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    h->addWidget(cxGrid1, 1);
    auto *f = new QFormLayout;
    h->addLayout(f, 1);
    edUsuario = new ui::DbEdit(&dsDatos, QStringLiteral("USUARIO"), Panel3);
    edUsuario->setObjectName(QStringLiteral("edUsuario"));
    edUsuario->setUpperCase(true);
    edUsuario->setMaxLength(20);
    AnchoDeVeinte(edUsuario);
    ReglaTecleo::Aplica(edUsuario);
    edPassword = campoClave(Panel3, "edPassword");
    edConfirma = campoClave(Panel3, "edConfirma");
    f->addRow(QStringLiteral("Usuario"), edUsuario);
    f->addRow(QStringLiteral("Contraseña"), edPassword);
    f->addRow(QStringLiteral("Confirme contraseña"), edConfirma);

    // Typing a password is editing the user.
    for (QLineEdit *e : {edPassword, edConfirma})
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (qryDatos.state() == db::DatasetState::Browse)
                ui::guarded([this] { qryDatos.edit(); });
        });
    // The stored value is never shown: both fields start empty for every row.
    auto vacia = [this](db::Query &) {
        edPassword->clear();
        edConfirma->clear();
    };
    qryDatos.scrolled.add(vacia);
    qryDatos.afterPost.add(vacia);
    qryDatos.afterCancel.add(vacia);
    // The grid is usable only in browse, so the current row cannot change while it is being
    // edited.
    qryDatos.stateChanged.add([this](db::Query &q) { cxGrid1->setEnabled(q.state() == db::DatasetState::Browse); });
}

void TfrmUsuarios::bInsertClick()
{
    TfrmHijoM::bInsertClick();
    edUsuario->setFocus();
}

bool TfrmUsuarios::Valida()
{
    const QString usuario = edUsuario->text().trimmed();
    const QString clave = edPassword->text().trimmed();
    const QString confirma = edConfirma->text().trimmed();
    // The duplicate check runs only for a new user with a name; an existing user cannot be renamed
    // onto another here.
    if (qryDatos.state() == db::DatasetState::Insert && !usuario.isEmpty()) {
        db::Query q(&dm->datos, &dm->transacion);
        q.setSql(QString::fromLatin1(kExiste));
        q.paramByName(QStringLiteral("USUARIO")).setValue(usuario);
        q.open();
        if (q.field(0).asInteger() > 0) {
            MuestraMensaje(QStringLiteral("Es usuario ya existe"), mtError, mbOK);
            edUsuario->setFocus();
            return false;
        }
    }
    struct Regla {
        bool falla;
        const char *texto;
        QWidget *foco;
    };
    // Checked in this order and only the first failure is shown: an empty password with a
    // non-empty confirmation fails as a mismatch, while both empty pass that check and fail as a
    // missing password.
    const Regla reglas[] = {
        {usuario.isEmpty(), "Debe indicar el usuario", edUsuario},
        {clave != confirma, "La contraseña y la confirmación de contraseña deben ser iguales", edPassword},
        {clave.isEmpty(), "Debe indicar la contraseña", edPassword},
        {confirma.isEmpty(), "Debe indicar la confirmación de la contraseña", edConfirma},
    };
    for (const Regla &r : reglas)
        if (r.falla) {
            MuestraMensaje(QString::fromUtf8(r.texto), mtError, mbOK);
            r.foco->setFocus();
            return false;
        }
    return true;
}

void TfrmUsuarios::bPostClick()
{
    if (!Valida())
        return;
    // Valida accepts only filled, matching fields, so posting from browse still changes the
    // password.
    if (qryDatos.state() == db::DatasetState::Browse)
        qryDatos.edit();
    // Only the hash of the trimmed password is stored, never the typed text.
    qryDatos.fieldByName(QStringLiteral("CONTRASENA")).setValue(HashContrasena(edPassword->text().trimmed()));
    TfrmHijoM::bPostClick();
}

void MostrarUsuarios()
{
    QPointer<TfrmUsuarios> w = new TfrmUsuarios;
    w->qryDatos.open();
    ui::runModal(*w);
    // Deleting through QPointer: if the window were already destroyed, the pointer is null and the
    // delete does nothing.
    delete w;
}
