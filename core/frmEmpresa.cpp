/*
 * Edits the firm's single EMPRESA row through the record window it inherits from TfrmHijoM.
 * qryDatos reads every column, while updEmpresa writes back just the columns this form shows. The
 * constructor builds three group boxes of data-aware edits plus the logo picture, all bound to
 * dsDatos, and wires the buttons. A save runs the mandatory-field, CIF and e-mail checks and its
 * own question before the base's GrabaConfirmado. A chosen picture goes through AjustaLogo, and
 * CargaLogo then puts the resulting file's bytes into the LOGO field.
 */
#include "core/frmEmpresa.h"

#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/Ajustes.h"
#include "core/CamposObligatorios.h"
#include "core/RutinasValidacion.h"
#include "core/ValidaNif.h"
#include "core/frmMensajes.h"
#include "core/frmMunicipio.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Interaction.h"

namespace {

// Shared by the picture widget and AjustaLogo, so the stored logo fills the widget's width
// exactly.
constexpr int kAnchoLogo = 220;

// Every column is read, including those other settings windows edit; only the insert and update
// below limit what is written.
const char *const kSelect = "SELECT * FROM EMPRESA";
// Only the columns this window edits: the others belong to other settings windows.
const char *const kInsert =
    "INSERT INTO EMPRESA (CODIGO, NOMBRE, DIRECCION, PROVINCIA, MUNICIPIO, CODPOSTAL, CIF, LOGO, TELEFONO, FAX, "
    "MAIL) VALUES (:CODIGO, :NOMBRE, :DIRECCION, :PROVINCIA, :MUNICIPIO, :CODPOSTAL, :CIF, :LOGO, :TELEFONO, :FAX, "
    ":MAIL)";
// CODIGO is never rewritten: the row is found by OLD_CODIGO, the code it had when it was read.
const char *const kModify =
    "UPDATE EMPRESA SET NOMBRE = :NOMBRE, DIRECCION = :DIRECCION, PROVINCIA = :PROVINCIA, MUNICIPIO = :MUNICIPIO, "
    "CODPOSTAL = :CODPOSTAL, CIF = :CIF, LOGO = :LOGO, TELEFONO = :TELEFONO, FAX = :FAX, MAIL = :MAIL "
    "WHERE CODIGO = :OLD_CODIGO";
// Run after a save to re-read the row by its code, so generated or server-side values show in the
// form.
const char *const kRefresh = "SELECT * FROM EMPRESA WHERE CODIGO = :CODIGO";

const char *const kGrabarEmpresa = "Esta seguro de grabar los cambios?";
// %1 takes the file name and %2 the reader's error text; CargaLogo and AjustaLogo both use it.
const char *const kNoSeCarga = "No se puede cargar la imagen \"%1\": %2";
// The first entry, JPG, is the dialog's initial filter.
const char *const kFiltroImagen = "Imagen JPG (*.jpg);;Imagen PNG (*.png);;Imagen BMP (*.bmp)";

// The fields ExigeCampos demands before a save, each with its message. CIF, phone, fax and mail
// are not listed and may stay empty.
const std::vector<CampoObligatorio> kObligatorios = {
    {"NOMBRE", "Debe indicar el nombre de la empresa"},
    {"DIRECCION", "Debe indicar la dirección de la empresa"},
    {"MUNICIPIO", "Debe indicar el municipio"},
    {"PROVINCIA", "Debe indicar la provincia"},
    {"CODPOSTAL", "Debe indicar el código postal"},
};

}  // namespace

TfrmEmpresa::TfrmEmpresa(QWidget *owner) : TfrmHijoM(owner)
{
    setObjectName(QStringLiteral("frmEmpresa"));
    setWindowTitle(QStringLiteral("Configuración de la Empresa"));
    // One row: no new rows, deletes or moving from the toolbar or its keys.
    for (QAction *a : {btnInsert, btnDelete, banterior, bsiguiente, bBuscar, bimprimir})
        a->setVisible(false);

    qryDatos.setSql(QString::fromLatin1(kSelect));
    updEmpresa.setInsertSql(QString::fromLatin1(kInsert));
    updEmpresa.setModifySql(QString::fromLatin1(kModify));
    updEmpresa.setRefreshSql(QString::fromLatin1(kRefresh));
    qryDatos.setUpdateObject(&updEmpresa);
    // CODIGO is taken from the GEN_REMESAS generator when the row is posted, so no code has to be
    // typed for a new row.
    qryDatos.setGeneratorField(QStringLiteral("CODIGO"), QStringLiteral("GEN_REMESAS"), db::GeneratorApply::OnPost);

    // Builds a DbEdit bound to the named field of dsDatos, upper-cased by default. edMail turns
    // that off later.
    auto edita = [this](const char *nombre, const char *campo, QWidget *padre) {
        auto *ed = new ui::DbEdit(&dsDatos, QLatin1String(campo), padre);
        ed->setObjectName(QLatin1String(nombre));
        ed->setUpperCase(true);
        return ed;
    };

    // Everything goes on Panel3, the body TfrmHijoM adds below the toolbar.
    auto *raiz = new QVBoxLayout(Panel3);
    auto *generales = new QGroupBox(QStringLiteral("Datos generales"), Panel3);
    auto *fg = new QFormLayout(generales);
    edNombre = edita("edNombre", "NOMBRE", generales);
    edDireccion = edita("edDireccion", "DIRECCION", generales);
    edProvincia = edita("edProvincia", "PROVINCIA", generales);
    edMunicipio = edita("edMunicipio", "MUNICIPIO", generales);
    edCodPostal = edita("edCodPostal", "CODPOSTAL", generales);
    // A Spanish postcode: five digits, letters refused as they are typed or pasted.
    edCodPostal->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), edCodPostal));
    edCif = edita("edCif", "CIF", generales);
    btnMunicipio = new QPushButton(QStringLiteral("..."), generales);
    btnMunicipio->setObjectName(QStringLiteral("btnMunicipio"));
    btnMunicipio->setToolTip(QStringLiteral("Selecciona el municipio"));
    // The edit takes the row's spare width and the "..." button keeps its own size.
    auto *filaMunicipio = new QHBoxLayout;
    filaMunicipio->addWidget(edMunicipio, 1);
    filaMunicipio->addWidget(btnMunicipio);
    fg->addRow(QStringLiteral("Nombre"), edNombre);
    fg->addRow(QStringLiteral("Dirección fiscal"), edDireccion);
    fg->addRow(QStringLiteral("Provincia"), edProvincia);
    fg->addRow(QStringLiteral("Municipio"), filaMunicipio);
    fg->addRow(QStringLiteral("Código Postal"), edCodPostal);
    fg->addRow(QStringLiteral("Cif"), edCif);
    raiz->addWidget(generales);

    auto *contacto = new QGroupBox(QStringLiteral("Datos de contacto"), Panel3);
    auto *fc = new QFormLayout(contacto);
    edTelefono = edita("edTelefono", "TELEFONO", contacto);
    edFax = edita("edFax", "FAX", contacto);
    edMail = edita("edMail", "MAIL", contacto);
    // Mail addresses keep the case they are typed in.
    edMail->setUpperCase(false);
    fc->addRow(QStringLiteral("Teléfono"), edTelefono);
    fc->addRow(QStringLiteral("Fax"), edFax);
    fc->addRow(QStringLiteral("E-Mail"), edMail);
    raiz->addWidget(contacto);

    auto *logo = new QGroupBox(QStringLiteral("Logo"), Panel3);
    auto *fl = new QHBoxLayout(logo);
    imgLogo = new ui::DbImage(&dsDatos, QStringLiteral("LOGO"), logo);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    // Fixed at 220×150, so a tall logo is shown within that box, whatever AjustaLogo's height.
    imgLogo->setFixedSize(kAnchoLogo, 150);
    fl->addWidget(imgLogo);
    auto *botones = new QVBoxLayout;
    bSeleccionaImagen = new QPushButton(QStringLiteral("Selecciona Imagen"), logo);
    bSeleccionaImagen->setObjectName(QStringLiteral("bSeleccionaImagen"));
    bEliminaImagen = new QPushButton(QStringLiteral("Elimina Imagen"), logo);
    bEliminaImagen->setObjectName(QStringLiteral("bEliminaImagen"));
    botones->addWidget(bSeleccionaImagen);
    botones->addWidget(bEliminaImagen);
    botones->addStretch();
    fl->addLayout(botones);
    raiz->addWidget(logo);

    ui::onClick(btnMunicipio, [this] { btnMunicipioClick(); });
    ui::onClick(bSeleccionaImagen, [this] { bSeleccionaImagenClick(); });
    ui::onClick(bEliminaImagen, [this] { bEliminaImagenClick(); });
}

void TfrmEmpresa::bPostClick()
{
    // Checks run in order: required fields, then CIF, then mail, then the question. Each failing
    // step returns with the row still in editing, and the two later checks focus the offending
    // edit.
    if (!ExigeCampos(qryDatos, kObligatorios, this))
        return;
    // The firm's CIF goes into the remittances' creditor data, its address into the mails:
    // each must pass the program's own check.
    const QString cif = qryDatos.fieldByName(QStringLiteral("CIF")).asString().trimmed();
    // An empty CIF is allowed. A filled one is checked upper-cased and trimmed, so surrounding
    // spaces do not make it fail.
    if (!cif.isEmpty() && !ValidaNif(cif.toUpper()).lVuelta) {
        MuestraMensaje(QStringLiteral("El CIF de la empresa no es correcto"), mtError, mbOK);
        edCif->setFocus();
        return;
    }
    if (!ValidaEmails(qryDatos.fieldByName(QStringLiteral("MAIL")).asString().trimmed())) {
        MuestraMensaje(QStringLiteral("La dirección de correo de la empresa no es correcta"), mtError, mbOK);
        edMail->setFocus();
        return;
    }
    // This question takes the place of the base's kGrabarCambios; answering No leaves the edit
    // open for more changes.
    if (MuestraMensaje(QString::fromLatin1(kGrabarEmpresa), mtConfirmation, mbYesNo) != mrYes)
        return;
    GrabaConfirmado();
}

void TfrmEmpresa::bCancelClick()
{
    // The base asks its own question and drops the edit on Yes.
    TfrmHijoM::bCancelClick();
    // Read again only when the edit is gone: "No" to the question keeps it as it is.
    if (qryDatos.state() == db::DatasetState::Browse && !qryDatos.updatesPending()) {
        // Closing and reopening re-reads the row, so the form shows the stored values and not the
        // dropped ones.
        qryDatos.close();
        qryDatos.open();
    }
}

void TfrmEmpresa::btnMunicipioClick()
{
    QString provincia, municipio, pais;
    // The three strings are filled by the picker. An empty province is taken as no choice, and the
    // country is not stored.
    SeleccionaMunicipio(provincia, municipio, pais);
    if (provincia.isEmpty())
        return;
    // Entering edit state fires beforeEdit, which switches the toolbar to editing before both
    // fields change together.
    qryDatos.edit();
    qryDatos.fieldByName(QStringLiteral("PROVINCIA")).setValue(provincia);
    qryDatos.fieldByName(QStringLiteral("MUNICIPIO")).setValue(municipio);
}

void TfrmEmpresa::CargaLogo(const QString &fichero)
{
    QFile f(fichero);
    // On failure the row is left untouched, because the edit begins only after the file has been
    // read.
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QString::fromLatin1(kNoSeCarga).arg(fichero, f.errorString()).toStdString());
    const QByteArray bytes = f.readAll();
    qryDatos.edit();
    // The file's raw bytes are stored, not a decoded image; the DbImage shows them through
    // dsDatos.
    qryDatos.fieldByName(QStringLiteral("LOGO")).setValue(QVariant(bytes));
}

void TfrmEmpresa::bSeleccionaImagenClick()
{
    const QString fichero = ui::openFileName(this, QStringLiteral("Selecciona Imagen"), {},
                                             QString::fromLatin1(kFiltroImagen));
    if (fichero.isEmpty())
        return;
    // AjustaLogo returns the JPEG it wrote, so the stored logo is JPEG bytes whichever of the
    // three formats was picked.
    CargaLogo(AjustaLogo(fichero));  // a picture that cannot be read changes nothing
}

void TfrmEmpresa::bEliminaImagenClick()
{
    // Removing the logo stores the white shield picture from the data folder instead of emptying
    // LOGO.
    CargaLogo(RutaEnDatos({QStringLiteral("bmp"), QStringLiteral("escudoBlanco.bmp")}));
}

void MostrarEmpresa()
{
    // The window frees itself on close (setFreeOnClose in TfrmHijoM). The QPointer is then null
    // and the delete below does nothing; if it was not freed, the delete frees it.
    QPointer<TfrmEmpresa> w = new TfrmEmpresa;
    // Opened before the window is shown, so the row is there on the first paint.
    w->qryDatos.open();
    ui::runModal(*w);
    delete w;
}

QString AjustaLogo(const QString &fichero)
{
    QImageReader lector(fichero);
    const QImage original = lector.read();
    // A zero width would divide by zero in the height formula below, so it is refused with the
    // reader's error.
    if (original.isNull() || original.width() <= 0)
        throw std::runtime_error(QString::fromLatin1(kNoSeCarga).arg(fichero, lector.errorString()).toStdString());
    // The height keeps the proportions, rounded down. Example: 1000×600 gives 600×220/1000 = 132.
    // A 2000×1 strip gives 0, which max raises to 1. The qint64 keeps height×220 from overflowing
    // int.
    const int alto = std::max(1, int(qint64(original.height()) * kAnchoLogo / original.width()));
    // RGB32 has no alpha. The white fill makes transparent parts of a PNG come out white, not
    // black.
    QImage logo(kAnchoLogo, alto, QImage::Format_RGB32);
    logo.fill(Qt::white);
    {
        // The painter is scoped so drawing finishes before the image is saved.
        QPainter p(&logo);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(0, 0, kAnchoLogo, alto), original);
    }
    const QString bmp = RutaEnDatos({QStringLiteral("logo.bmp")});
    const QString jpg = RutaEnDatos({QStringLiteral("logo.jpg")});
    // The BMP is written first and then read back from disk to produce the JPEG. Both files stay
    // in the data folder, and the second write's failure names the JPEG path.
    if (!logo.save(bmp, "BMP"))
        throw std::runtime_error(QStringLiteral("No se puede escribir \"%1\"").arg(bmp).toStdString());
    const QImage releido(bmp);
    if (releido.isNull() || !releido.save(jpg, "JPEG"))
        throw std::runtime_error(QStringLiteral("No se puede escribir \"%1\"").arg(jpg).toStdString());
    return jpg;
}
