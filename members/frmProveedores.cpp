/*
 * Builds the supplier record window. A master query over the suppliers drives two detail queries,
 * the services a supplier provides and the associations it works with, both keyed by the
 * supplier's CODIGO. Edit fields bind to the master through dsDatos on a data tab that also holds
 * the two detail grids and the notes, and a second tab lists all suppliers. Saving first shows the
 * data tab and checks name, CIF, e-mail and phones. A detail row can only be added once the
 * supplier is saved; each new row is written, committed with the transaction kept open, and its
 * detail query is reopened to show it.
 */
#include "members/frmProveedores.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/RutinasFicheros.h"
#include "core/Tdm.h"
#include "core/RutinasValidacion.h"
#include "core/ValidaNif.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmMensajes.h"
#include "members/AbreVentana.h"
#include "members/FichaContacto.h"
#include "members/PaginasBloqueadas.h"
#include "members/frmBuscaProveedor.h"
#include "members/frmTiposGestion.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"

namespace {

// The column list handed to PreparaTablaFicha; OBERVACIONES is spelled as the table has it, and
// the notes memo binds to the same name.
const char *const kColumnas = "CODIGO, EMPRESA, CIF, CONTACTO, DOMICILIO, POBLACION, PROVINCIA, CODPOSTAL, TELEFONO, FAX, "
                              "MOVIL, EMAIL, WWW, OBERVACIONES";

// The :CODIGO parameter carries the supplier's CODIGO, the link to qryDatos set by
// setMasterSource; the join adds the service description shown in the grid.
const char *const kServicios =
    "select a.*, S.DESCRIPCION from PROVEEDORES_SERVASOC A, PROVEEDORES_SERVICIOS S "
    "where A.CODSERVICIO = S.CODIGO AND CODPROVEEDOR = :CODIGO";
// The statements that updServicios applies; a row is matched by its own CODIGO through
// :OLD_CODIGO, not by the supplier.
const char *const kServicioInsert =
    "INSERT INTO PROVEEDORES_SERVASOC (CODIGO, CODPROVEEDOR, CODSERVICIO) VALUES (:CODIGO, :CODPROVEEDOR, :CODSERVICIO)";
const char *const kServicioModify =
    "UPDATE PROVEEDORES_SERVASOC SET CODIGO = :CODIGO, CODPROVEEDOR = :CODPROVEEDOR, CODSERVICIO = :CODSERVICIO "
    "WHERE CODIGO = :OLD_CODIGO";
const char *const kServicioDelete = "DELETE FROM PROVEEDORES_SERVASOC WHERE CODIGO = :OLD_CODIGO";

// Same scheme as the services: the join adds the association NOMBRE for the grid, and :CODIGO is
// the supplier's code.
const char *const kAsociaciones =
    "select A.*, C.NOMBRE from PROVEEDORES_COMASOC A, COMUNIDAD C "
    "where A.CODCOMUNIDAD = C.CODIGO AND CODPROVEEDOR = :CODIGO";
// Besides serving updAsociaciones, this statement is run directly by bAnadeAsociacionClick.
const char *const kAsociacionInsert =
    "INSERT INTO PROVEEDORES_COMASOC (CODIGO, CODPROVEEDOR, CODCOMUNIDAD) VALUES (:CODIGO, :CODPROVEEDOR, :CODCOMUNIDAD)";
const char *const kAsociacionModify =
    "UPDATE PROVEEDORES_COMASOC SET CODIGO = :CODIGO, CODPROVEEDOR = :CODPROVEEDOR, CODCOMUNIDAD = :CODCOMUNIDAD "
    "WHERE CODIGO = :OLD_CODIGO";
const char *const kAsociacionDelete = "DELETE FROM PROVEEDORES_COMASOC WHERE CODIGO = :OLD_CODIGO";

const char *const kEliminar = "¿Está seguro de eliminar el registro actual?";

}  // namespace

// Both detail queries share the data module's database and transaction, so one commitRetaining
// covers the writes of either.
TfrmProveedores::TfrmProveedores(QWidget *owner)
    : TfrmHijoM(owner), qryServicios(&dm->datos, &dm->transacion), qryAsociaciones(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmProveedores"));
    setWindowTitle(QStringLiteral("Fichero de Proveedores"));
    qryDatos.setSql(QStringLiteral("SELECT * FROM PROVEEDORES"));
    PreparaTablaFicha(qryDatos, updProveedores, "PROVEEDORES", kColumnas, "COD_PROVEEDOR");

    qryServicios.setSql(QLatin1String(kServicios));
    // Cached updates are on, so bAnadeServicioClick calls applyUpdates after post to send the row
    // through updServicios.
    qryServicios.setCachedUpdates(true);
    updServicios.setInsertSql(QLatin1String(kServicioInsert));
    updServicios.setModifySql(QLatin1String(kServicioModify));
    updServicios.setDeleteSql(QLatin1String(kServicioDelete));
    qryServicios.setUpdateObject(&updServicios);
    qryServicios.setMasterSource(&qryDatos);
    RegistraConsulta(qryServicios);

    qryAsociaciones.setSql(QLatin1String(kAsociaciones));
    qryAsociaciones.setCachedUpdates(true);
    updAsociaciones.setInsertSql(QLatin1String(kAsociacionInsert));
    updAsociaciones.setModifySql(QLatin1String(kAsociacionModify));
    updAsociaciones.setDeleteSql(QLatin1String(kAsociacionDelete));
    qryAsociaciones.setUpdateObject(&updAsociaciones);
    qryAsociaciones.setMasterSource(&qryDatos);
    RegistraConsulta(qryAsociaciones);

    // Every edit field binds to dsDatos; upper case is on unless false is passed, as it is for
    // e-mail and web.
    auto edita = [this](const char *nombre, const char *campo, bool mayusculas = true) {
        return CampoContacto(&dsDatos, nombre, campo, mayusculas);
    };

    PageControl1 = new QTabWidget(Panel3);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *tsDatos = new QWidget;
    tsDatos->setObjectName(QStringLiteral("tsDatos"));
    auto *g = new QGridLayout;
    edCodigo = edita("edCodigo", "CODIGO");
    edCodigo->setReadOnly(true);
    edCodigo->setMaximumWidth(90);
    edEmpresa = edita("edEmpresa", "EMPRESA");
    edCif = edita("edCif", "CIF");
    edContacto = edita("edContacto", "CONTACTO");
    edDomicilio = edita("edDomicilio", "DOMICILIO");
    edPoblacion = edita("edPoblacion", "POBLACION");
    edCodPostal = edita("edCodPostal", "CODPOSTAL");
    SoloDigitos(edCodPostal, 5);
    edProvincia = edita("edProvincia", "PROVINCIA");
    edTelefono = edita("edTelefono", "TELEFONO");
    edFax = edita("edFax", "FAX");
    edMovil = edita("edMovil", "MOVIL");
    edEmail = edita("edEmail", "EMAIL", false);
    edWww = edita("edWww", "WWW", false);
    bLetra = BotonFicha("bLetra", QStringLiteral("Letra"), QStringLiteral("Completa el C.I.F. con su letra"));
    bMunicipio = BotonFicha("bMunicipio", QStringLiteral("..."), QStringLiteral("Selecciona el municipio"));
    bMensajeria = BotonFicha("bMensajeria", QStringLiteral("Mensaje"), QStringLiteral("Envía un mensaje al móvil"));
    bCorreo = BotonFicha("bCorreo", QStringLiteral("Correo"), QStringLiteral("Escribe un correo al proveedor"));
    // r is the grid row. pon puts the label at column col*2 and the field at col*2+1, so col 0
    // fills grid columns 0 and 1, and col 1 fills 2 and 3. A field with a button is passed as a
    // layout, with w left null.
    int r = 0;
    auto pon = [&](const QString &etiqueta, QWidget *w, int col, QLayout *l = nullptr) {
        g->addWidget(new QLabel(etiqueta), r, col * 2);
        if (l)
            g->addLayout(l, r, col * 2 + 1);
        else
            g->addWidget(w, r, col * 2 + 1);
    };
    pon(QStringLiteral("Código"), edCodigo, 0);
    ++r;
    pon(QStringLiteral("Empresa"), edEmpresa, 0);
    pon(QStringLiteral("C.I.F."), nullptr, 1, FilaConBoton(edCif, bLetra));
    ++r;
    pon(QStringLiteral("Contacto"), edContacto, 0);
    pon(QStringLiteral("Domicilio"), edDomicilio, 1);
    ++r;
    pon(QStringLiteral("Municipio"), nullptr, 0, FilaConBoton(edPoblacion, bMunicipio));
    pon(QStringLiteral("Código postal"), edCodPostal, 1);
    ++r;
    pon(QStringLiteral("Provincia"), edProvincia, 0);
    pon(QStringLiteral("Teléfono"), edTelefono, 1);
    ++r;
    pon(QStringLiteral("Fax"), edFax, 0);
    pon(QStringLiteral("Móvil"), nullptr, 1, FilaConBoton(edMovil, bMensajeria));
    ++r;
    pon(QStringLiteral("E-Mail"), nullptr, 0, FilaConBoton(edEmail, bCorreo));
    pon(QStringLiteral("Web"), edWww, 1);
    // Columns 1 and 3 are the two field columns that pon fills.
    g->setColumnMinimumWidth(1, 330);
    g->setColumnMinimumWidth(3, 330);

    PageControl2 = new QTabWidget;
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    // Returns the grid over one detail data source, with the given field keys and headers,
    // together with the page that carries its add and remove buttons. The first column is 80 wide
    // and the last stretches.
    auto detalle = [&](ui::DataSource *ds, const char *nombre, std::initializer_list<std::pair<const char *, const char *>> cols,
                       QPushButton *anade, QPushButton *elimina) {
        auto *m = new ui::DatasetModel(ds, this);
        for (const auto &c : cols)
            m->addColumn(QLatin1String(c.first), QString::fromUtf8(c.second));
        auto *grid = new ui::DbGrid(m);
        grid->setObjectName(QLatin1String(nombre));
        grid->setColumnWidth(0, 80);
        grid->horizontalHeader()->setStretchLastSection(true);
        return std::make_pair(grid, PaginaConBotones(grid, {anade, elimina}));
    };
    bAnadeServicio = BotonFicha("bAnadeServicio", QStringLiteral("Añadir"), QStringLiteral("Añade un servicio"));
    bEliminaServicio = BotonFicha("bEliminaServicio", QStringLiteral("Quitar"), QStringLiteral("Quita el servicio actual"));
    bAnadeAsociacion = BotonFicha("bAnadeAsociacion", QStringLiteral("Añadir"), QStringLiteral("Añade una asociación"));
    bEliminaAsociacion =
        BotonFicha("bEliminaAsociacion", QStringLiteral("Quitar"), QStringLiteral("Quita la asociación actual"));
    auto s = detalle(&dsServicios, "grServicios", {{"CODSERVICIO", "Código"}, {"DESCRIPCION", "Descripción del servicio"}},
                     bAnadeServicio, bEliminaServicio);
    grServicios = s.first;
    PageControl2->addTab(s.second, QStringLiteral("Servicios que suministra"));
    auto a = detalle(&dsAsociaciones, "grAsociaciones",
                     {{"CODCOMUNIDAD", "Codigo"}, {"NOMBRE", "Nombre de la asociacion"}}, bAnadeAsociacion,
                     bEliminaAsociacion);
    grAsociaciones = a.first;
    PageControl2->addTab(a.second, QStringLiteral("Asociaciones con las que trabaja"));
    // The notes memo binds to the master, not to a detail.
    edObservaciones = new ui::DbMemo(&dsDatos, QStringLiteral("OBERVACIONES"));
    edObservaciones->setObjectName(QStringLiteral("edObservaciones"));
    PageControl2->addTab(edObservaciones, QStringLiteral("Observaciones"));
    PageControl2->setMinimumHeight(230);

    auto *vd = new QVBoxLayout(tsDatos);
    vd->addLayout(g);
    vd->addWidget(PageControl2, 1);
    PageControl1->addTab(tsDatos, QStringLiteral("Datos"));

    // The list tab reads the same dsDatos as the edit fields, so a row picked there is the row
    // edited on the data tab.
    cxGrid1 = PaginaListado(PageControl1, &dsDatos, this, QStringLiteral("Listado"),
                            {{"EMPRESA", "Empresa", 380}, {"CIF", "Cif", 120}, {"TELEFONO", "Teléfono", 140},
                             {"MOVIL", "Móvil", 0}});

    // paginas_ is what bInsertClick and bPostClick use to bring the data tab (page 0) forward.
    paginas_ = MontaPaginasFicha(Panel3, PageControl1, qryDatos, cxGrid1);

    ui::onClick(bBuscar, [this] { bBuscarClick(); });
    ui::onClick(bimprimir, [this] { bimprimirClick(); });
    ui::onClick(bLetra, [this] { bLetraClick(); });
    EnlazaBotonesContacto(qryDatos, bMunicipio, edCodPostal, bMensajeria, bCorreo);
    ui::onClick(bAnadeServicio, [this] { bAnadeServicioClick(); });
    ui::onClick(bEliminaServicio, [this] { bEliminaServicioClick(); });
    ui::onClick(bAnadeAsociacion, [this] { bAnadeAsociacionClick(); });
    ui::onClick(bEliminaAsociacion, [this] { bEliminaAsociacionClick(); });
}

// The master opens before the details because their :CODIGO parameter comes from the master's
// current row.
void TfrmProveedores::Abre()
{
    qryDatos.open();
    qryServicios.open();
    qryAsociaciones.open();
}

// After the base class starts the new row, the data tab is shown so the company field can take
// focus.
void TfrmProveedores::bInsertClick()
{
    TfrmHijoM::bInsertClick();
    paginas_->muestra(0);
    edEmpresa->setFocus();
}

// The checks run in order, and the first failure shows its message, focuses its field and returns
// false. CIF and e-mail are checked only when not blank, and the CIF is checked upper-cased, so
// "b1234" and "B1234" give the same result.
bool TfrmProveedores::Comprueba()
{
    if (qryDatos.fieldByName(QStringLiteral("EMPRESA")).asString().trimmed().isEmpty()) {
        MuestraMensaje(QStringLiteral("Debe indicar el nombre de la empresa"), mtError, mbOK);
        edEmpresa->setFocus();
        return false;
    }
    // A CIF or an address typed is one that can be used: the program's own checks.
    const QString cif = qryDatos.fieldByName(QStringLiteral("CIF")).asString().trimmed();
    if (!cif.isEmpty() && !ValidaNif(cif.toUpper()).lVuelta) {
        MuestraMensaje(QStringLiteral("El CIF del proveedor no es correcto"), mtError, mbOK);
        edCif->setFocus();
        return false;
    }
    const QString correo = qryDatos.fieldByName(QStringLiteral("EMAIL")).asString().trimmed();
    if (!correo.isEmpty() && !ValidaEmail(correo)) {
        MuestraMensaje(QStringLiteral("La dirección de correo del proveedor no es correcta"), mtError, mbOK);
        edEmail->setFocus();
        return false;
    }
    // The phone, fax and mobile checks come last, and their result is the result of the whole
    // check.
    return CompruebaTelefonos(qryDatos, {{"TELEFONO", "teléfono", edTelefono}, {"FAX", "fax", edFax}, {"MOVIL", "móvil", edMovil}});
}

void TfrmProveedores::bPostClick()
{
    // The data tab is shown before the check so that any field Comprueba focuses on failure is on
    // screen.
    paginas_->muestra(0);
    edCodigo->setFocus();
    if (!Comprueba())
        return;
    TfrmHijoM::bPostClick();
}

void TfrmProveedores::bLetraClick()
{
    // Nothing happens with an empty CIF or while the record is only browsed or closed. When
    // ValidaNif returns a non-empty Relleno2, it replaces the CIF cut to its first 9 characters.
    const QString cif = qryDatos.isOpen() ? qryDatos.fieldByName(QStringLiteral("CIF")).asString().trimmed() : QString();
    if (cif.isEmpty() || qryDatos.state() == db::DatasetState::Browse || qryDatos.state() == db::DatasetState::Inactive)
        return;
    const TRegistro r = ValidaNif(cif.toUpper());
    if (!r.Relleno2.isEmpty())
        qryDatos.fieldByName(QStringLiteral("CIF")).setValue(r.Relleno2.left(9));
    edContacto->setFocus();
}

// Returns true only when a supplier row exists and is not left in Insert state. A row being edited
// or inserted is checked and posted first, and if it is still in Insert after bPostClick the
// result is false. A row still in Edit returns true.
bool TfrmProveedores::ProveedorGrabado()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty()) {
        MuestraMensaje(QStringLiteral("Debe grabar primero el proveedor"), mtInformation, mbOK);
        return false;
    }
    if (qryDatos.state() == db::DatasetState::Insert || qryDatos.state() == db::DatasetState::Edit) {
        if (!Comprueba())
            return false;
        bPostClick();
    }
    return qryDatos.state() != db::DatasetState::Insert;
}

void TfrmProveedores::bAnadeServicioClick()
{
    if (!ProveedorGrabado())
        return;
    // campo goes in as the field name wanted and comes back holding the chosen value when acepta
    // is set, hence the toInt below.
    QString campo = QStringLiteral("codigo");
    bool acepta = false;
    TfrmSelecServicio::DameCampo(campo, acepta);
    if (!acepta)
        return;
    qryServicios.append();
    // The key comes from the named generator through NuevaClave, and CODPROVEEDOR comes from the
    // master's current CODIGO.
    qryServicios.fieldByName(QStringLiteral("CODIGO")).setValue(NuevaClave(QStringLiteral("SP_GEN_PROVEEDORES_SERVASOC_ID")));
    qryServicios.fieldByName(QStringLiteral("CODSERVICIO")).setValue(campo.toInt());
    qryServicios.fieldByName(QStringLiteral("CODPROVEEDOR")).setValue(qryDatos.fieldByName(QStringLiteral("CODIGO")).asInteger());
    qryServicios.post();
    // The row is committed with the transaction kept open, then the query is reopened so the grid
    // shows the joined DESCRIPCION, which append never sets.
    qryServicios.applyUpdates();
    dm->transacion.commitRetaining();
    qryServicios.close();
    qryServicios.open();
}

void TfrmProveedores::bAnadeAsociacionClick()
{
    if (!ProveedorGrabado())
        return;
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    BuscaComunidad(campo, acepta);
    if (!acepta)
        return;
    // Associations are inserted with a direct statement rather than through the cached query, so
    // reopening qryAsociaciones is what makes the row and its joined NOMBRE appear.
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kAsociacionInsert));
    q.paramByName(QStringLiteral("CODIGO")).setValue(NuevaClave(QStringLiteral("SP_GEN_PROVEEDORES_COMASOC_ID")));
    q.paramByName(QStringLiteral("CODPROVEEDOR")).setValue(qryDatos.fieldByName(QStringLiteral("CODIGO")).asInteger());
    q.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(campo.toInt());
    q.execSql();
    dm->transacion.commitRetaining();
    qryAsociaciones.close();
    qryAsociaciones.open();
}

void TfrmProveedores::EliminaDetalle(db::Query &q)
{
    // A row is deleted only after a yes to the question, and only from an open, non-empty detail;
    // EliminaRegistro gets the shared kNoEliminarM message.
    if (MuestraMensaje(QString::fromUtf8(kEliminar), mtConfirmation, mbYesNo) != mrYes)
        return;
    if (!q.isOpen() || q.isEmpty())
        return;
    EliminaRegistro(q, QString::fromUtf8(kNoEliminarM));
}

void TfrmProveedores::bEliminaServicioClick()
{
    EliminaDetalle(qryServicios);
}

void TfrmProveedores::bEliminaAsociacionClick()
{
    EliminaDetalle(qryAsociaciones);
}

void TfrmProveedores::bBuscarClick()
{
    // On acceptance, campo holds the chosen supplier's code, and the master moves to it by CODIGO.
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    TfrmBuscaProveedor::DameCampo(campo, acepta);
    if (acepta)
        qryDatos.locate(QStringLiteral("CODIGO"), campo.toInt());
}

void TfrmProveedores::bimprimirClick()
{
    ImprimeFicha(qryDatos, QStringLiteral("aso_proveedores"));
}

void MostrarProveedores()
{
    AbreVentanaModal<TfrmProveedores>([](TfrmProveedores &w) { w.Abre(); });
}

void MostrarProveedor(int codigo)
{
    // Abre has to run before locate so that the master is open when the search for the given code
    // runs.
    AbreVentanaModal<TfrmProveedores>([codigo](TfrmProveedores &w) {
        w.Abre();
        w.qryDatos.locate(QStringLiteral("CODIGO"), codigo);
    });
}
