/*
 * Sets up three pickers on TTfrmBuscar, over service types, suppliers and contacts, each with its
 * own query and grid columns, and with search fields set in FormShow. The DameCampoDe template
 * builds the chosen picker, runs it modally and copies the named field of the accepted row into
 * Campo. The static DameCampo members and SeleccionaContacto only choose which picker type it
 * builds.
 */
#include "members/frmBuscaProveedor.h"

#include "core/frmMensajes.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"

namespace {

const char *const kServicios = "select * from PROVEEDORES_SERVICIOS order by descripcion";
// Unlike the other two queries this one has no ORDER BY, so suppliers come in whatever order the
// database returns.
const char *const kProveedores = "select CODIGO, EMPRESA, CONTACTO from PROVEEDORES";
const char *const kContactos = "select * from CONTACTOS ORDER BY NOMBRE";

// Shows the picker; accepted, Campo becomes the chosen row's value of the field it named.
template <class T>
void DameCampoDe(QString &Campo, bool &lAcepta)
{
    // lAcepta starts false, so a cancelled dialog and a thrown error both leave it false. Campo is
    // overwritten only after the value was read, so after a failure it still holds the field name.
    lAcepta = false;
    try {
        T d;
        ui::runModal(d);
        if (d.btnAceptar) {
            const QString valor = d.qrybuscar.fieldByName(Campo).asString();
            Campo = valor;
            lAcepta = true;
        }
    } catch (const std::exception &) {
        lAcepta = false;
        MuestraMensaje(QStringLiteral("Ha ocurrido el siguiente error ") + ui::currentExceptionText(), mtError, mbOK);
    }
}

}  // namespace

TfrmSelecServicio::TfrmSelecServicio(QWidget *owner) : TTfrmBuscar(owner)
{
    setObjectName(QStringLiteral("frmSelecServicio"));
    setWindowTitle(QStringLiteral("Selecciona el servicio"));
    qrybuscar.setSql(QLatin1String(kServicios));
    ui::DatasetModel *m = cxGrid1DBTableView1->datasetModel();
    m->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"));
    m->addColumn(QStringLiteral("DESCRIPCION"), QStringLiteral("Descripción del servicio"));
}

void TfrmSelecServicio::FormShow()
{
    // Index 0 is the description and index 1 the code, and both are filled before the base
    // FormShow runs.
    Campos[0] = {QStringLiteral("DESCRIPCION"), QStringLiteral("Descipcion")};
    Campos[1] = {QStringLiteral("CODIGO"), QStringLiteral("Codigo")};
    TTfrmBuscar::FormShow();
}

void TfrmSelecServicio::DameCampo(QString &Campo, bool &lAcepta)
{
    DameCampoDe<TfrmSelecServicio>(Campo, lAcepta);
}

TfrmBuscaProveedor::TfrmBuscaProveedor(QWidget *owner) : TTfrmBuscar(owner)
{
    setObjectName(QStringLiteral("frmBuscaProveedor"));
    setWindowTitle(QStringLiteral("Selección de Proveedores"));
    qrybuscar.setSql(QLatin1String(kProveedores));
    ui::DatasetModel *m = cxGrid1DBTableView1->datasetModel();
    m->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"));
    m->addColumn(QStringLiteral("EMPRESA"), QStringLiteral("Empresa"));
    m->addColumn(QStringLiteral("CONTACTO"), QStringLiteral("Contacto"));
}

void TfrmBuscaProveedor::FormShow()
{
    Campos[0] = {QStringLiteral("EMPRESA"), QStringLiteral("Nombre de la Empresa")};
    Campos[1] = {QStringLiteral("CODIGO"), QStringLiteral("Codigo")};
    Campos[2] = {QStringLiteral("CONTACTO"), QStringLiteral("Contacto")};
    TTfrmBuscar::FormShow();
}

void TfrmBuscaProveedor::DameCampo(QString &Campo, bool &lAcepta)
{
    DameCampoDe<TfrmBuscaProveedor>(Campo, lAcepta);
}

TfrmBuscacontactos::TfrmBuscacontactos(QWidget *owner) : TTfrmBuscar(owner)
{
    setObjectName(QStringLiteral("frmBuscacontactos"));
    setWindowTitle(QStringLiteral("Busqueda de contactos"));
    qrybuscar.setSql(QLatin1String(kContactos));
    ui::DatasetModel *m = cxGrid1DBTableView1->datasetModel();
    // Only NOMBRE is shown, but the query selects every column of CONTACTOS, so a caller can still
    // read CODIGO from the chosen row, as TfrmContactos does.
    m->addColumn(QStringLiteral("NOMBRE"), QStringLiteral("Nombre"));
}

void TfrmBuscacontactos::FormShow()
{
    Campos[0] = {QStringLiteral("NOMBRE"), QStringLiteral("Nombre del contacto")};
    TTfrmBuscar::FormShow();
}

void SeleccionaContacto(QString &Campo, bool &lAcepta)
{
    DameCampoDe<TfrmBuscacontactos>(Campo, lAcepta);
}
