/*
 * Builds the contacts window on TfrmHijoM, with a form page and a list page over one CONTACTOS
 * query ordered by name. PreparaTablaFicha wires the update SQL and the SP_GEN_CONTACTOS_ID
 * generator. Inserting brings the form page forward and disables the list tab until the record is
 * saved or cancelled. Saving first requires a name and valid phone numbers. The search button
 * locates, by CODIGO, the contact chosen in the contacts picker.
 */
#include "members/frmContactos.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/RutinasFicheros.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "members/AbreVentana.h"
#include "members/FichaContacto.h"
#include "members/PaginasBloqueadas.h"
#include "members/frmBuscaProveedor.h"
#include "members/frmTiposGestion.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"

namespace {

// These are the columns handed to PreparaTablaFicha: CODIGO plus each field edited on the form.
const char *const kColumnas = "CODIGO, NOMBRE, DOMICILIO, POBLACION, PROVINCIA, CODPOSTAL, TELEFONO, FAX, MOVIL, EMAIL, WWW, "
                              "OBSERVACIONES";

}  // namespace

TfrmContactos::TfrmContactos(QWidget *owner) : TfrmHijoM(owner)
{
    setObjectName(QStringLiteral("frmContactos"));
    setWindowTitle(QStringLiteral("Fichero de contactos"));
    qryDatos.setSql(QStringLiteral("SELECT * FROM CONTACTOS ORDER BY NOMBRE"));
    PreparaTablaFicha(qryDatos, updContactos, "CONTACTOS", kColumnas, "SP_GEN_CONTACTOS_ID");

    // mayusculas defaults to true; only the e-mail and web fields pass false.
    auto edita = [this](const char *nombre, const char *campo, bool mayusculas = true) {
        auto *ed = CampoContacto(&dsDatos, nombre, campo, mayusculas);
        ed->setMinimumWidth(380);
        return ed;
    };

    PageControl1 = new QTabWidget(Panel3);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *tsDatos = new QWidget;
    tsDatos->setObjectName(QStringLiteral("tsDatos"));
    auto *f = new QFormLayout(tsDatos);
    edNombre = edita("edNombre", "NOMBRE");
    edDomicilio = edita("edDomicilio", "DOMICILIO");
    edPoblacion = edita("edPoblacion", "POBLACION");
    // Any postal code of eight characters: foreign ones carry letters, blanks and hyphens.
    edCodPostal = edita("edCodPostal", "CODPOSTAL");
    edProvincia = edita("edProvincia", "PROVINCIA");
    edTelefono = edita("edTelefono", "TELEFONO");
    edFax = edita("edFax", "FAX");
    edMovil = edita("edMovil", "MOVIL");
    edEmail = edita("edEmail", "EMAIL", false);
    edWww = edita("edWww", "WWW", false);
    edObservaciones = new ui::DbMemo(&dsDatos, QStringLiteral("OBSERVACIONES"));
    edObservaciones->setObjectName(QStringLiteral("edObservaciones"));
    edObservaciones->setMinimumHeight(140);
    bMunicipio = BotonFicha("bMunicipio", QStringLiteral("..."), QStringLiteral("Selecciona el municipio"));
    bMensajeria = BotonFicha("bMensajeria", QStringLiteral("Mensaje"), QStringLiteral("Envía un mensaje al móvil"));
    bCorreo = BotonFicha("bCorreo", QStringLiteral("Correo"), QStringLiteral("Escribe un correo al contacto"));
    f->addRow(QStringLiteral("Nombre"), edNombre);
    f->addRow(QStringLiteral("Domicilio"), edDomicilio);
    f->addRow(QStringLiteral("Municipio"), FilaConBoton(edPoblacion, bMunicipio));
    f->addRow(QStringLiteral("Código postal"), edCodPostal);
    f->addRow(QStringLiteral("Provincia"), edProvincia);
    f->addRow(QStringLiteral("Teléfono"), edTelefono);
    f->addRow(QStringLiteral("Fax"), edFax);
    f->addRow(QStringLiteral("Móvil"), FilaConBoton(edMovil, bMensajeria));
    f->addRow(QStringLiteral("E-Mail"), FilaConBoton(edEmail, bCorreo));
    f->addRow(QStringLiteral("Web"), edWww);
    f->addRow(QStringLiteral("Observaciones"), edObservaciones);
    PageControl1->addTab(tsDatos, QStringLiteral("Contacto"));

    // The list page is added after the form tab, so it sits at index 1, the tab that the insert,
    // post and cancel handlers disable and re-enable.
    cxGrid1 = PaginaListado(PageControl1, &dsDatos, this, QStringLiteral("Tabla de contactos"),
                            {{"NOMBRE", "Nombre", 260}, {"TELEFONO", "Teléfono", 110}, {"MOVIL", "Móvil", 110},
                             {"EMAIL", "Mail", 0}});

    // paginas_ is what bInsertClick uses to bring the form page forward.
    paginas_ = MontaPaginasFicha(Panel3, PageControl1, qryDatos, cxGrid1);

    ui::onClick(bBuscar, [this] { bBuscarClick(); });
    ui::onClick(bimprimir, [this] { ImprimeFicha(qryDatos, QStringLiteral("aso_contactos")); });
    EnlazaBotonesContacto(qryDatos, bMunicipio, edCodPostal, bMensajeria, bCorreo);
}

void TfrmContactos::bInsertClick()
{
    // The form page is shown before the base insert, and the list tab is disabled afterwards, so
    // the new record stays on the form until it is saved or cancelled.
    paginas_->muestra(0);
    TfrmHijoM::bInsertClick();
    PageControl1->setTabEnabled(1, false);
    edNombre->setFocus();
}

void TfrmContactos::bPostClick()
{
    // A closed query counts as having no name. A name of only blanks is refused too, because it is
    // trimmed first.
    if (!qryDatos.isOpen() || qryDatos.fieldByName(QStringLiteral("NOMBRE")).asString().trimmed().isEmpty()) {
        MuestraMensaje(QStringLiteral("Debe indicar el nombre del contacto"), mtWarning, mbOK);
        edNombre->setFocus();
        return;
    }
    // Each entry pairs a field with the word used in its message and its editor. A false result
    // returns before the base save, leaving the list tab disabled.
    if (!CompruebaTelefonos(qryDatos, {{"TELEFONO", "teléfono", edTelefono}, {"FAX", "fax", edFax}, {"MOVIL", "móvil", edMovil}}))
        return;
    TfrmHijoM::bPostClick();
    PageControl1->setTabEnabled(1, true);
}

void TfrmContactos::bCancelClick()
{
    TfrmHijoM::bCancelClick();
    // The list tab is re-enabled whether or not an insert was under way.
    PageControl1->setTabEnabled(1, true);
}

void TfrmContactos::bBuscarClick()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    SeleccionaContacto(campo, acepta);
    // The picker returns CODIGO as text, converted to an integer for the locate. If the picker is
    // cancelled, the current record stays.
    if (acepta)
        qryDatos.locate(QStringLiteral("CODIGO"), campo.toInt());
}

void MostrarContactos()
{
    AbreVentanaModal<TfrmContactos>([](TfrmContactos &w) { w.qryDatos.open(); });
}
