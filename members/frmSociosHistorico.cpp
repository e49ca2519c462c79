/*
 * Shows the former members of one association read-only, on a tab with every field and a tab with
 * a list, both bound to qryDatos through dsDatos. Abre loads the association's rows. qryBanco and
 * qrySucursal take qryDatos as their master, so the bank and branch names follow the current row,
 * and each scroll redraws the RTF observations. The only change the window makes is in
 * bDeleteClick. It can first clear the leaving date to restore the member, then it deletes the row
 * and applies both through IBUpdateSQL1.
 */
#include "members/frmSociosHistorico.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/Tdm.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmBuscaContri.h"
#include "core/frmMensajes.h"
#include "members/AbreVentana.h"
#include "members/ControlesFicha.h"
#include "members/ReglasSocio.h"
#include "members/frmListadoCliente.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"
#include "platform/word/RichText.h"
#include "platform/word/Rtf.h"

namespace {
// One association's rows, sorted by name for the list tab; Abre fills :CODCOMUNIDAD.
const char *const kSelect = "SELECT * FROM CLIENTES_H WHERE CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY APEYNOM";
const char *const kBanco = "select * from COMUN_BANCOS WHERE CODBANCO = :BANCO";
const char *const kSucursal = "SELECT * FROM COMUN_SUCURSALES WHERE CODBANCO = :BANCO AND CODSUCUR = :SUCURSAL";
// Columns handed to SqlModificaColumnas for the modify statement of CLIENTES_H. FECHABAJA is among
// them, which is what lets the restore in bDeleteClick write the cleared leaving date.
const char *const kColumnas =
    "CODIGO, CODCOMUNIDAD, CODIGOSOCIO, FECHAALTA, APEYNOM, NOMBRE_COMERCIAL, NIF, FECHANACIMIENTO, CONTACTO, "
    "DIRSIGLA, DIR, DIRNUM, DIRPISO, DIRLETRA, POB, CP, PROVINCIA, PAIS, TEL, FAX, MAIL, DOMI_DIRSIGLA, DOMI_DIR, "
    "DOMI_DIRNUM, DOMI_DIRPISO, DOMI_DIRLETRA, DOMI_POB, DOMI_CP, DOMI_PROVINCIA, CODTIPOSOCIO, CODTIPO_CATEGORIA, "
    "ACCIONES, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, DC, CUENTA, TITULAR, REFDOMICI, DCREFDOMI, "
    "FECHA_MANDATO, CUENTACONTA, EUROCUOTA, EUROIMPORTE, REGIMENIVA, OBSERVACIONES, FECHABAJA, MARCA";
// Keyed on the code the row was loaded with, so the delete removes only that former member.
const char *const kDelete = "DELETE FROM CLIENTES_H WHERE CODIGO = :OLD_CODIGO";
const char *const kRefresh = "SELECT * FROM CLIENTES_H WHERE CODIGO = :CODIGO";
const char *const kRecuperar = "¿Desea recuperarlo y grabarlo en el fichero de socios?";
const char *const kNoEliminar = "Imposible eliminar el registro porque está incluido en otras tablas";

// A form field bound to campo through CampoFicha, then locked, since nothing on this window is
// typed into; an ancho of 0 is passed on unchanged.
ui::DbEdit *Campo(ui::DataSource *ds, const char *campo, QWidget *padre, int ancho = 0)
{
    auto *e = CampoFicha(ds, QLatin1String(campo), padre, ancho);
    e->setReadOnly(true);
    return e;
}

// The same for dates, always 110 wide.
ui::DbDateEdit *Fecha(ui::DataSource *ds, const char *campo, QWidget *padre)
{
    auto *e = FechaFicha(ds, QLatin1String(campo), padre, 110);
    e->setReadOnly(true);
    return e;
}

// One address box for either address: prefijo is put in front of each column name. With "" the box
// binds DIRSIGLA, DIR, DIRNUM and so on; with "DOMI_" it binds DOMI_DIRSIGLA, DOMI_DIR,
// DOMI_DIRNUM, the second address.
QGroupBox *Direccion(ui::DataSource *ds, const char *titulo, const char *prefijo, QWidget *padre)
{
    auto *g = new QGroupBox(QString::fromUtf8(titulo), padre);
    auto c = [&](const char *campo, int ancho = 0) {
        return Campo(ds, (QByteArray(prefijo) + campo).constData(), g, ancho);
    };
    auto *v = new QVBoxLayout(g);
    v->addLayout(Fila({{"Sigla", c("DIRSIGLA", 40)}, {"Dirección", c("DIR")}}));
    v->addLayout(Fila({{"Número", c("DIRNUM", 60)}, {"Piso", c("DIRPISO", 50)}, {"Letra", c("DIRLETRA", 50)},
                       {"C.P.", c("CP", 60)}}));
    v->addLayout(Fila({{"Población", c("POB")}, {"Provincia", c("PROVINCIA")}}));
    return g;
}
}  // namespace

TfrmSociosHistorico::TfrmSociosHistorico(QWidget *owner)
    : TfrmHijoSocios(owner),
      qryBanco(&dm->datos, &dm->transacion),
      qrySucursal(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmSociosHistorico"));
    setWindowTitle(QStringLiteral("Socios "));
    // Rows are neither added nor edited by hand here, so insert, save and cancel are hidden;
    // search, print and delete stay.
    for (QAction *a : {btnInsert, btnpost, btncancel})
        a->setVisible(false);

    qryDatos.setSql(QLatin1String(kSelect));
    // Only modify, delete and refresh are set. Modify is used by the restore in bDeleteClick,
    // which posts the cleared leaving date before the delete.
    IBUpdateSQL1.setModifySql(SqlModificaColumnas("CLIENTES_H", kColumnas));
    IBUpdateSQL1.setDeleteSql(QLatin1String(kDelete));
    IBUpdateSQL1.setRefreshSql(QLatin1String(kRefresh));
    qryDatos.setUpdateObject(&IBUpdateSQL1);
    qryBanco.setSql(QLatin1String(kBanco));
    // With qryDatos as master, :BANCO and :SUCURSAL come from the current former member, so the
    // names under Datos bancarios are those of its own account.
    qryBanco.setMasterSource(&qryDatos);
    qrySucursal.setSql(QLatin1String(kSucursal));
    qrySucursal.setMasterSource(&qryDatos);

    PageControl1 = new QTabWidget(Panel3);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // "  Datos  ": every field, none editable.
    auto *datos = new QWidget;
    datos->setObjectName(QStringLiteral("tsDatos"));
    auto *rejilla = new QGridLayout(datos);

    auto *socio = new QGroupBox(QStringLiteral("Socio"), datos);
    auto *vs = new QVBoxLayout(socio);
    vs->addLayout(Fila({{"Número", Campo(&dsDatos, "CODIGOSOCIO", socio, 90)},
                        {"Fecha de alta", Fecha(&dsDatos, "FECHAALTA", socio)},
                        {"Fecha de baja", Fecha(&dsDatos, "FECHABAJA", socio)}}));
    vs->addLayout(Fila({{"Apellidos y nombre", Campo(&dsDatos, "APEYNOM", socio)}}));
    vs->addLayout(Fila({{"Nombre comercial", Campo(&dsDatos, "NOMBRE_COMERCIAL", socio)}}));
    vs->addLayout(Fila({{"N.I.F.", Campo(&dsDatos, "NIF", socio, 120)},
                        {"Fecha de nacimiento", Fecha(&dsDatos, "FECHANACIMIENTO", socio)}}));
    vs->addLayout(Fila({{"Contacto", Campo(&dsDatos, "CONTACTO", socio)}}));
    rejilla->addWidget(socio, 0, 0);

    auto *contacto = new QGroupBox(QStringLiteral("Contacto y cuota"), datos);
    auto *vc = new QVBoxLayout(contacto);
    vc->addLayout(Fila({{"Teléfono", Campo(&dsDatos, "TEL", contacto)}, {"Móvil", Campo(&dsDatos, "FAX", contacto, 130)}}));
    vc->addLayout(Fila({{"E-mail", Campo(&dsDatos, "MAIL", contacto)}}));
    auto *tipo = new ui::DbLookupCombo(&dsDatos, QStringLiteral("CODTIPOSOCIO"), &dsTipos, QStringLiteral("CODIGO"),
                                       QStringLiteral("DESCRIPCION"), contacto);
    tipo->setObjectName(QStringLiteral("cbTipoSocio"));
    tipo->setEnabled(false);
    vc->addLayout(Fila({{"Tipo de socio", tipo}}));
    auto *cuota = new ui::DbNumberEdit(&dsDatos, QStringLiteral("EUROCUOTA"), contacto);
    cuota->setObjectName(QStringLiteral("edEUROCUOTA"));
    cuota->setReadOnly(true);
    cuota->setFixedWidth(110);
    auto *acciones = new ui::DbNumberEdit(&dsDatos, QStringLiteral("ACCIONES"), contacto);
    acciones->setObjectName(QStringLiteral("edACCIONES"));
    acciones->setReadOnly(true);
    acciones->setFixedWidth(90);
    vc->addLayout(Fila({{"Importe a pagar", cuota}, {"Num.Acciones", acciones}}));
    vc->addStretch();
    rejilla->addWidget(contacto, 0, 1);

    rejilla->addWidget(Direccion(&dsDatos, "Dirección", "", datos), 1, 0);
    rejilla->addWidget(Direccion(&dsDatos, "Segunda dirección", "DOMI_", datos), 1, 1);

    auto *banco = new QGroupBox(QStringLiteral("Datos bancarios"), datos);
    auto *vb = new QVBoxLayout(banco);
    // The account in its parts on one row, labelled once. The bank and branch names below come
    // from the two detail sources, not from dsDatos.
    vb->addLayout(Fila({{"IBAN", Campo(&dsDatos, "IBAN", banco, 60)},
                        {"", Campo(&dsDatos, "BANCO", banco, 60)},
                        {"", Campo(&dsDatos, "SUCURSAL", banco, 60)},
                        {"", Campo(&dsDatos, "CUENTA1", banco, 60)},
                        {"", Campo(&dsDatos, "CUENTA2", banco, 60)},
                        {"", Campo(&dsDatos, "CUENTA3", banco, 120)}}));
    vb->addLayout(Fila({{"Banco", Campo(&dsBanco, "DESBANCO", banco)}}));
    vb->addLayout(Fila({{"Sucursal", Campo(&dsSucursal, "DESSUCUR", banco)}}));
    vb->addLayout(Fila({{"Titular", Campo(&dsDatos, "TITULAR", banco)}}));
    rejilla->addWidget(banco, 2, 0);

    auto *notas = new QGroupBox(QStringLiteral("Observaciones"), datos);
    edObservaciones = new QTextEdit(notas);
    edObservaciones->setObjectName(QStringLiteral("edObservaciones"));
    edObservaciones->setReadOnly(true);
    edObservaciones->setMinimumHeight(90);
    (new QVBoxLayout(notas))->addWidget(edObservaciones);
    rejilla->addWidget(notas, 2, 1);
    rejilla->setColumnMinimumWidth(0, 560);
    rejilla->setColumnMinimumWidth(1, 520);
    PageControl1->addTab(datos, QStringLiteral("  Datos  "));

    // "Listado de Socios".
    auto *listado = new QWidget;
    listado->setObjectName(QStringLiteral("tsListado"));
    auto *modelo = new ui::DatasetModel(&dsDatos, this);
    modelo->addColumn(QStringLiteral("CODIGOSOCIO"), QStringLiteral("Número"));
    modelo->addColumn(QStringLiteral("APEYNOM"), QStringLiteral("Apellidos y nombre"));
    modelo->addColumn(QStringLiteral("NIF"), QStringLiteral("Cif"));
    modelo->addColumn(QStringLiteral("TEL"), QStringLiteral("Teléfono"));
    modelo->addColumn(QStringLiteral("FAX"), QStringLiteral("Móvil"));
    cxGrid1 = new ui::DbGrid(modelo, listado);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // Four widths for five columns: the fifth, Móvil, takes what is left because the last section
    // stretches.
    const int anchos[] = {80, 420, 130, 160};
    for (int c = 0; c < int(std::size(anchos)); ++c)
        cxGrid1->setColumnWidth(c, anchos[c]);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    (new QVBoxLayout(listado))->addWidget(cxGrid1);
    PageControl1->addTab(listado, QStringLiteral("Listado de Socios"));

    (new QVBoxLayout(Panel3))->addWidget(PageControl1);

    // Ties the tabs to qryDatos. A double click in the list calls muestra(0), the Datos tab, on
    // the row clicked.
    paginas_ = new PaginasBloqueadas(PageControl1, &qryDatos);
    connect(cxGrid1, &QAbstractItemView::doubleClicked, this, [this] { paginas_->muestra(0); });
    ui::onClick(bBuscar, [this] { bBuscarClick(); });
    ui::onClick(bimprimir, [] { MostrarInformeSociosBaja(); });
    // Each move to another row redraws the observations. Closing the query clears them, so no text
    // of a previous association stays on screen.
    qryDatos.afterScroll.add([this](db::Query &) { MuestraObservaciones(); });
    qryDatos.afterClose.add([this](db::Query &) { edObservaciones->clear(); });
}

void TfrmSociosHistorico::Abre(int codComunidad)
{
    AbreAsociacion(codComunidad);
    // Closed first so the new :CODCOMUNIDAD is used when the query opens again.
    qryDatos.close();
    qryDatos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    qryDatos.open();
    // qryDatos is opened before the two detail queries so they have a current row to take BANCO
    // and SUCURSAL from.
    qryBanco.open();  // from now on they follow the current row
    qrySucursal.open();
}

void TfrmSociosHistorico::MuestraObservaciones()
{
    // An empty association has no row to read, so the box is cleared instead.
    if (qryDatos.isEmpty()) {
        edObservaciones->clear();
        return;
    }
    // OBSERVACIONES holds RTF. Its text is turned into UTF-8 bytes, parsed by readRtf and rendered
    // into the read-only box.
    const QByteArray notas = qryDatos.fieldByName(QStringLiteral("OBSERVACIONES")).asString().toUtf8();
    word::toTextDocument(word::readRtf(notas), *edObservaciones->document());
}

void TfrmSociosHistorico::bBuscarClick()
{
    // campo goes in as the column to search by. When the search is accepted it comes back with the
    // chosen CODIGO, and locate moves the current row there.
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    TfrmBuscaContri::DameCampoH(campo, CodComunidad, acepta);
    if (acepta)
        qryDatos.locate(QStringLiteral("CODIGO"), campo.toInt());
}

void TfrmSociosHistorico::bDeleteClick()
{
    // A closed or empty query has no row to delete.
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    // Two separate questions. This one confirms the delete; the next one decides whether the row
    // first goes back to the members or is removed for good.
    if (MuestraMensaje(QString::fromUtf8(kEliminarRegistro), mtConfirmation, mbYesNo) != mrYes)
        return;
    // A "No" here means a plain delete. That also skips the repeated-number check below, since
    // recupera is false.
    const bool recupera = MuestraMensaje(QString::fromUtf8(kRecuperar), mtConfirmation, mbYesNo) == mrYes;
    // Restored, the member takes its number back among the members: another member having
    // it is asked about, as the members window asks when saving.
    if (recupera
        && NumeroSocioRepetido(CodComunidad, qryDatos.fieldByName(QStringLiteral("CODIGOSOCIO")).asString(),
                               qryDatos.fieldByName(QStringLiteral("CODIGO")).asInteger())
        && MuestraMensaje(QString::fromUtf8(kNumeroExiste), mtWarning, mbYesNo) != mrYes) {
        // Reached only when restoring, the number is taken by another member, and the user
        // declines to go on.
        MuestraMensaje(QString::fromUtf8(kProcesoCancelado), mtWarning, mbOK);
        return;
    }
    // A failure anywhere leaves the database as it was: the cleared leaving date too,
    // or a later delete for good would restore the member instead.
    PasoSeguro(kNoEliminar, [&] {
        // Only on a restore is FECHABAJA cleared and posted before deleteRecord, so the row
        // deleted no longer carries its leaving date.
        if (recupera) {
            qryDatos.edit();
            qryDatos.fieldByName(QStringLiteral("FECHABAJA")).clear();
            qryDatos.post();
        }
        qryDatos.deleteRecord();
        qryDatos.applyUpdates();
    });
}

void MostrarSociosHistorico()
{
    // BuscaComunidad gets the column name and, when accepted, leaves the chosen association code
    // in campo.
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    BuscaComunidad(campo, acepta);
    if (!acepta)
        return;
    // Opens the window through AbreVentanaModal, with Abre called on it for the chosen code.
    AbreVentanaModal<TfrmSociosHistorico>([&](TfrmSociosHistorico &w) { w.Abre(campo.toInt()); });
}
