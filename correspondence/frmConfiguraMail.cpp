/*
 * Edits the CUENTASMAIL mail accounts in a master-child window. One page holds fields bound to the
 * data source plus an unbound password field; another page holds a grid over the same data source.
 * MuestraContrasena opens the stored sealed password into the masked field whenever the dataset
 * opens, scrolls, cancels or posts. bPostClick seals the typed text back into CONTRASENA before
 * the base save runs. New codes come from the CODCUENTAMAIL procedure after an insert and again
 * when an inserted row is posted, and Validar must pass before any save.
 */
#include "correspondence/frmConfiguraMail.h"

#include "core/RutinasValidacion.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "correspondence/Correo.h"
#include "correspondence/CuentasMail.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"

#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const char *const kSelect = "SELECT * FROM CUENTASMAIL";
// Column list of the insert, matching what the data page and qryDatosAfterInsert fill in.
const char *const kInsert =
    "INSERT INTO CUENTASMAIL (CODIGO, NOMBREUSUARIO, MAIL, USUARIO, CONTRASENA, SERVIDOR_ENT, SERVIDOR_SAL, "
    "AUTENTIFICACION, AUT_USUARIO, AUT_CONTRESENA) VALUES (:CODIGO, :NOMBREUSUARIO, :MAIL, :USUARIO, :CONTRASENA, "
    ":SERVIDOR_ENT, :SERVIDOR_SAL, :AUTENTIFICACION, :AUT_USUARIO, :AUT_CONTRESENA)";
// Update and delete find the row by :OLD_CODIGO, its code before the edit, so a changed CODIGO
// still reaches the stored row.
const char *const kModify =
    "UPDATE CUENTASMAIL SET CODIGO = :CODIGO, NOMBREUSUARIO = :NOMBREUSUARIO, MAIL = :MAIL, USUARIO = :USUARIO, "
    "CONTRASENA = :CONTRASENA, SERVIDOR_ENT = :SERVIDOR_ENT, SERVIDOR_SAL = :SERVIDOR_SAL, "
    "AUTENTIFICACION = :AUTENTIFICACION, AUT_USUARIO = :AUT_USUARIO, AUT_CONTRESENA = :AUT_CONTRESENA "
    "WHERE CODIGO = :OLD_CODIGO";
const char *const kDelete = "DELETE FROM CUENTASMAIL WHERE CODIGO = :OLD_CODIGO";
const char *const kRefresh = "SELECT * FROM CUENTASMAIL WHERE CODIGO = :CODIGO";

// Long enough for any real password; its sealed form fits CONTRASENA (255).
constexpr int kLargoContrasena = 40;

// Makes an edit bound to one column of ds, with its object name and a length cap; the caller
// places it in a layout.
ui::DbEdit *campo(ui::DataSource *ds, const char *columna, const char *nombre, int largo, QWidget *padre)
{
    auto *e = new ui::DbEdit(ds, QLatin1String(columna), padre);
    e->setObjectName(QLatin1String(nombre));
    e->setMaxLength(largo);
    return e;
}

}  // namespace

// spCodigo runs on the data database in the shared transaction. The base window's search and print
// buttons are hidden.
TfrmConfiguraMail::TfrmConfiguraMail(QWidget *owner) : TfrmHijoM(owner), spCodigo(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmConfiguraMail"));
    setWindowTitle(QStringLiteral("Cuentas de Correo electrónico"));
    resize(620, 400);
    bBuscar->setVisible(false);
    bimprimir->setVisible(false);
    spCodigo.setStoredProcName(QStringLiteral("CODCUENTAMAIL"));

    // qryDatos reads every account; IBUpdateSQL1 supplies the statements its inserts, edits,
    // deletes and refreshes run.
    qryDatos.setSql(QString::fromLatin1(kSelect));
    IBUpdateSQL1.setInsertSql(QString::fromLatin1(kInsert));
    IBUpdateSQL1.setModifySql(QString::fromLatin1(kModify));
    IBUpdateSQL1.setDeleteSql(QString::fromLatin1(kDelete));
    IBUpdateSQL1.setRefreshSql(QString::fromLatin1(kRefresh));
    qryDatos.setUpdateObject(&IBUpdateSQL1);

    pcPrincipal = new QTabWidget(Panel3);
    pcPrincipal->setObjectName(QStringLiteral("pcPrincipal"));
    auto *datos = new QWidget;
    datos->setObjectName(QStringLiteral("tsDatos"));
    edNombreUsuario = campo(&dsDatos, "NOMBREUSUARIO", "edNombreUsuario", 50, datos);
    edMail = campo(&dsDatos, "MAIL", "edMail", 80, datos);
    edUsuario = campo(&dsDatos, "USUARIO", "edUsuario", 50, datos);
    // Not a DbEdit: the column holds the sealed form. This field is filled by MuestraContrasena
    // and read by bPostClick.
    edContrasena = new QLineEdit(datos);
    edContrasena->setObjectName(QStringLiteral("edContrasena"));
    edContrasena->setEchoMode(QLineEdit::Password);
    edContrasena->setMaxLength(kLargoContrasena);
    auto *servidor = new QGroupBox(QStringLiteral("Datos del servidor"), datos);
    edServidorEnt = campo(&dsDatos, "SERVIDOR_ENT", "edServidorEnt", 50, servidor);
    edServidorSal = campo(&dsDatos, "SERVIDOR_SAL", "edServidorSal", 50, servidor);
    auto *fs = new QFormLayout(servidor);
    fs->addRow(QStringLiteral("Servidor correo entrante"), edServidorEnt);
    fs->addRow(QStringLiteral("Servidor correo saliente"), edServidorSal);
    auto *fd = new QFormLayout;
    fd->addRow(QStringLiteral("Nombre usuario"), edNombreUsuario);
    fd->addRow(QStringLiteral("Correo electrónico"), edMail);
    fd->addRow(QStringLiteral("Usuario"), edUsuario);
    fd->addRow(QStringLiteral("Contraseña"), edContrasena);
    auto *vd = new QVBoxLayout(datos);
    vd->addLayout(fd);
    vd->addWidget(servidor);
    vd->addStretch();
    pcPrincipal->addTab(datos, QStringLiteral("Datos Generales"));

    auto *listado = new QWidget;
    listado->setObjectName(QStringLiteral("tsListado"));
    // The list page reads the same data source as the fields of the data page, showing name and
    // address. A double click asks for the data page, which the page guard may refuse during an
    // edit.
    modelo_ = new ui::DatasetModel(&dsDatos, this);
    modelo_->addColumn(QStringLiteral("NOMBREUSUARIO"), QStringLiteral("Nombre cuenta"));
    modelo_->addColumn(QStringLiteral("MAIL"), QStringLiteral("Direccion de mail"));
    cxGrid1 = new ui::DbGrid(modelo_, listado);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumnWidth(0, 180);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);  // the address takes the rest
    auto *vl = new QVBoxLayout(listado);
    vl->addWidget(cxGrid1);
    pcPrincipal->addTab(listado, QStringLiteral("Listado de cuentas"));
    connect(cxGrid1, &QAbstractItemView::doubleClicked, this, [this] { pcPrincipal->setCurrentIndex(0); });

    // The pages change only while no edit is open.
    connect(pcPrincipal, &QTabWidget::currentChanged, this, [this](int i) {
        // The switch back below emits currentChanged again with the current page, and that call
        // stops here.
        if (i == paginaActual_) return;
        // A page change made by the person while the dataset is inserting or editing is undone by
        // returning to the previous page. Changes made through MuestraPagina pass, because
        // porPrograma_ is set.
        if (!porPrograma_ && qryDatos.state() != db::DatasetState::Browse && qryDatos.state() != db::DatasetState::Inactive) {
            pcPrincipal->setCurrentIndex(paginaActual_);
            return;
        }
        paginaActual_ = i;
    });

    auto *v = new QVBoxLayout(Panel3);
    v->addWidget(pcPrincipal);
    // The window takes the size of its content, and the toolbar above it does not count:
    // without this, "Siguiente" and "Cerrar" hide behind the toolbar's overflow arrow.
    Panel3->setMinimumWidth(menuBar1->sizeHint().width());

    // Typing a password is editing the account.
    connect(edContrasena, &QLineEdit::textEdited, this, [this] {
        // Only from browsing, or from an empty table, does typing start an edit. During an insert
        // or edit the text just stays in the field until the save.
        if (qryDatos.state() == db::DatasetState::Browse || qryDatos.isEmpty()) {
            // With no account yet the edit is a new row, whose set-up clears this field:
            // what was just typed must stay.
            const QString tecleada = edContrasena->text();
            // If edit throws inside guarded, the state stays Browse and the field is left as
            // typed.
            ui::guarded([this] { qryDatos.edit(); });
            // Example: typing "a" with no account starts a new row, qryDatosAfterInsert clears the
            // field, and "a" is put back.
            if (qryDatos.state() != db::DatasetState::Browse && edContrasena->text() != tecleada)
                edContrasena->setText(tecleada);
        }
    });
    // The field shows the password of the current row, masked; a sealed one that cannot be
    // opened (no key file here) shows empty and has to be typed again.
    auto muestra = [this](db::Query &) { MuestraContrasena(); };
    // These events cover opening, moving to another row, and ending an edit either way.
    qryDatos.afterOpen.add(muestra);
    qryDatos.scrolled.add(muestra);
    qryDatos.afterCancel.add(muestra);
    qryDatos.afterPost.add(muestra);
}

// porPrograma_ is set around the switch so the page guard lets it through even during an edit. The
// guard runs synchronously inside setCurrentIndex, so the flag can be cleared right after.
void TfrmConfiguraMail::MuestraPagina(int pagina)
{
    porPrograma_ = true;
    pcPrincipal->setCurrentIndex(pagina);
    porPrograma_ = false;
}

// The field is empty when nothing is open, when there is no row, or while inserting. Otherwise
// AbreContrasenaMail opens the stored value, and a value it cannot open gives an empty field.
void TfrmConfiguraMail::MuestraContrasena()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty() || qryDatos.state() == db::DatasetState::Insert) {
        edContrasena->clear();
        return;
    }
    edContrasena->setText(AbreContrasenaMail(qryDatos.fieldByName(QStringLiteral("CONTRASENA")).asString()).value_or(QString()));
}

// Runs the procedure and reads its CODIGO output parameter. An inserted row calls this once after
// insert and again at post, so the code stored is the one from the last call.
int TfrmConfiguraMail::NuevoCodigo()
{
    spCodigo.execProc();
    return spCodigo.paramByName(QStringLiteral("CODIGO")).asInteger();
}

// After the base set-up, the new row gets a code, AUTENTIFICACION "N" and an empty password field.
void TfrmConfiguraMail::qryDatosAfterInsert(db::Query &q)
{
    TfrmHijoM::qryDatosAfterInsert(q);
    q.fieldByName(QStringLiteral("CODIGO")).setValue(NuevoCodigo());
    q.fieldByName(QStringLiteral("AUTENTIFICACION")).setValue(QStringLiteral("N"));
    edContrasena->clear();
}

// A new account starts on the data page with the name field focused. MuestraPagina lets the switch
// pass even though the dataset is now inserting.
void TfrmConfiguraMail::bInsertClick()
{
    TfrmHijoM::bInsertClick();
    MuestraPagina(0);
    edNombreUsuario->setFocus();
}

// Rules are checked in screen order, and the first failure stops the check: it shows its message,
// moves to the data page and focuses its field. The address is checked for form just after it is
// found not blank. Example: with name and address both empty, only the name message appears.
bool TfrmConfiguraMail::Validar()
{
    struct Regla {
        QWidget *campo;
        QString texto;
        const char *mensaje;
    };
    const Regla reglas[] = {
        {edNombreUsuario, edNombreUsuario->text(), "Debe indicar el nombre del usuario"},
        {edMail, edMail->text(), "Debe indicar la cuenta de correo"},
        {edUsuario, edUsuario->text(), "Debe indicar el usuario"},
        {edContrasena, edContrasena->text(), "Debe indicar la contraseña"},
        {edServidorEnt, edServidorEnt->text(), "Debe indicar el servidor de correo entrante"},
        {edServidorSal, edServidorSal->text(), "Debe indicar el servidor de correo saliente"},
    };
    auto falla = [this](QWidget *campo, const QString &mensaje) {
        MuestraMensaje(mensaje, mtWarning, mbOK);
        MuestraPagina(0);
        campo->setFocus();
        return false;
    };
    for (const Regla &r : reglas) {
        if (r.texto.trimmed().isEmpty())
            return falla(r.campo, QString::fromUtf8(r.mensaje));
        // The address the messages go out from must be one a server takes.
        if (r.campo == edMail && !ValidaEmail(r.texto.trimmed()))
            return falla(edMail, QStringLiteral("La dirección de correo no es correcta"));
    }
    return true;
}

// Validation comes first. Then an edit is opened if the row is only browsed, so CONTRASENA can be
// written, and an inserted row takes a fresh code here.
void TfrmConfiguraMail::bPostClick()
{
    if (!Validar())
        return;
    if (qryDatos.state() == db::DatasetState::Browse)
        qryDatos.edit();
    if (qryDatos.state() == db::DatasetState::Insert)
        qryDatos.fieldByName(QStringLiteral("CODIGO")).setValue(NuevoCodigo());
    // Sealed at every save, so a password still stored in the clear is sealed now.
    bool guardada = false;
    // SellaContrasenaMail gives the value for CONTRASENA and reports through guardada whether
    // sealing worked. When it did not, a warning names the key folder, but the save still goes on.
    qryDatos.fieldByName(QStringLiteral("CONTRASENA")).setValue(SellaContrasenaMail(edContrasena->text().trimmed(), guardada));
    if (!guardada)
        MuestraMensaje(QStringLiteral("No se puede leer ni crear el fichero de claves de correo en la carpeta «%1»: "
                                      "la contraseña no se guarda y se pedirá al enviar")
                           .arg(QDir::toNativeSeparators(CarpetaClaveCorreo())),
                       mtWarning, mbOK);
    TfrmHijoM::bPostClick();
}

void MostrarCuentasMail()
{
    // QPointer becomes null if the window is destroyed during the modal run, and delete on null
    // does nothing.
    QPointer<TfrmConfiguraMail> w = new TfrmConfiguraMail;
    w->qryDatos.open();
    ui::runModal(*w);
    delete w;
}
