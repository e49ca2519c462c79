/*
 * Shows the CSB 43 bank statements loaded for one association, with the movements of the selected
 * one, and runs the toolbar actions on them. AbreComunidad is the path every action ends on: it
 * reads the association's collection account, reopens the headers and then the movements tied to
 * them, and sets the caption. Importing, deleting and posting each call it again, so the grids
 * show what the database holds afterwards. The concepts table opens on the first show, and the
 * destructor closes all three queries.
 */
#include "receipts/frmCSB43.h"

#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

#include "accounting/frmLiquidaciones.h"
#include "core/ExportaRejilla.h"
#include "core/RutinasDatos.h"
#include "core/Tdm.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmMensajes.h"
#include "core/frmProgreso.h"
#include "platform/db/DbError.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Toolbar.h"
#include "receipts/Csb43.h"
#include "receipts/SoporteCsb43.h"
#include "receipts/frmCsb43Conta.h"

namespace {
// Highest CODIGO first, so after each reopening the current header is the first row of this order.
const char *const kCabeceras = "SELECT * FROM CSB43_CABECERA WHERE CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY CODIGO DESC";
const char *const kDetalle = "SELECT * FROM CSB43_DETALLE WHERE CODCABECERA = :CODIGO ORDER BY CODIGO";
const char *const kConceptos = "SELECT CODIGO, DESCRIPCION FROM CSB43_CONCEPTOS ORDER BY CODIGO";
const char *const kCuentaCobro = "SELECT CODCUENTACOBRO FROM COMUNIDAD WHERE CODIGO = :CODIGO";
const char *const kBorraCabecera = "DELETE FROM CSB43_CABECERA WHERE CODIGO = :CODIGO";
const char *const kTitulo = "Ficheros CSB 43 de la comunidad ";
}  // namespace

TfrmCSB43::TfrmCSB43(QWidget *owner)
    : ui::Window(owner),
      qryCabecera(&dm->datos, &dm->transacion),
      qryDetalle(&dm->datos, &dm->transacion),
      tbConceptos(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmCSB43"));
    setWindowTitle(QStringLiteral("Ficheros CSB 43"));
    resize(1100, 700);
    qryCabecera.setSql(QString::fromLatin1(kCabeceras));
    qryDetalle.setSql(QString::fromLatin1(kDetalle));
    // The movements follow the current header: qryDetalle takes qryCabecera as master, and its
    // :CODIGO parameter names the header's CODIGO column.
    qryDetalle.setMasterSource(&qryCabecera);
    tbConceptos.setSql(QString::fromLatin1(kConceptos));

    menu = new ui::BarManager(this);
    auto item = [this](const char *nombre, const char *texto, const char *icono) {
        return menu->addItem(QString::fromLatin1(nombre), QString::fromUtf8(texto), {}, true,
                             QIcon::fromTheme(QString::fromLatin1(icono)));
    };
    bImportar = item("bImportar", "Importar desde bancos", "document-import");
    bEliminar = item("bEliminar", "Eliminar el fichero", "edit-delete");
    bCambiar = item("bCambiar", "Cambiar asociacion", "system-users");
    bContabilizar = item("bContabilizar", "Contabiliza el fichero", "view-bank");
    bExcel = item("bExcel", "Exportar a excel", "x-office-spreadsheet");
    bHtml = item("bHtml", "Exportar a html", "text-html");
    bCerrar = item("bCerrar", "Cerrar", "window-close");
    auto *v = new QVBoxLayout(this);  // before the toolbar, which goes above it
    menu->place(menu->addToolBar(QStringLiteral("dxBarManager1Bar1")),
                {bImportar, bEliminar, bCambiar, bContabilizar, bExcel, bHtml, bCerrar});

    auto *cabeceras = new ui::DatasetModel(&dsCabecera);
    cabeceras->addColumn(QStringLiteral("BANCO"), QStringLiteral("Banco"));
    cabeceras->addColumn(QStringLiteral("SUCURSAL"), QStringLiteral("Sucursal"));
    cabeceras->addColumn(QStringLiteral("CUENTA"), QStringLiteral("Cuenta"));
    cabeceras->addColumn(QStringLiteral("FECHAINICIO"), QStringLiteral("Fecha Inicio"), ui::DatasetModel::Date);
    cabeceras->addColumn(QStringLiteral("FECHAFIN"), QStringLiteral("Fecha Fin"), ui::DatasetModel::Date);
    cabeceras->addColumn(QStringLiteral("SALDO_DEBE"), QStringLiteral("Saldo Debe"), ui::DatasetModel::Money);
    cabeceras->addColumn(QStringLiteral("SALDO_HABER"), QStringLiteral("Saldo Haber"), ui::DatasetModel::Money);
    cabeceras->addColumn(QStringLiteral("CONTABILIZADO"), QStringLiteral("Contabilizado"), ui::DatasetModel::Check);
    grCabecera = new ui::DbGrid(cabeceras);
    grCabecera->setObjectName(QStringLiteral("grCabecera"));
    auto *movimientos = new ui::DatasetModel(&dsDetalle);
    movimientos->addColumn(QStringLiteral("DESCONCEPTO"), QStringLiteral("Concepto"));
    movimientos->addColumn(QStringLiteral("REFERENCIA2"), QStringLiteral("Referencia 2"));
    movimientos->addColumn(QStringLiteral("FECHAOPERACION"), QStringLiteral("Fecha Operación"), ui::DatasetModel::Date);
    movimientos->addColumn(QStringLiteral("FECHAVALOR"), QStringLiteral("Fecha Valor"), ui::DatasetModel::Date);
    movimientos->addColumn(QStringLiteral("IMPORTE_DEBE"), QStringLiteral("Debe"), ui::DatasetModel::Money);
    movimientos->addColumn(QStringLiteral("IMPORTE_HABER"), QStringLiteral("Haber"), ui::DatasetModel::Money);
    // The document number and the first reference stay in the model but are hidden; the indices
    // addColumn returns are what setColumnHidden needs.
    const int doc = movimientos->addColumn(QStringLiteral("NUMDOC"), QStringLiteral("Doc."));
    const int ref1 = movimientos->addColumn(QStringLiteral("REFERENCIA1"), QStringLiteral("Referencia 1"));
    grDetalle = new ui::DbGrid(movimientos);
    grDetalle->setObjectName(QStringLiteral("grDetalle"));
    grDetalle->setColumnHidden(doc, true);
    grDetalle->setColumnHidden(ref1, true);
    // Columns 0 and 1 are the concept and the second reference, the two wide text columns of the
    // movements.
    grDetalle->setColumnWidth(0, 380);
    grDetalle->setColumnWidth(1, 170);
    grDetalle->showFooterSum(QStringLiteral("IMPORTE_DEBE"));
    grDetalle->showFooterSum(QStringLiteral("IMPORTE_HABER"));
    for (ui::DbGrid *g : {grCabecera, grDetalle})
        g->horizontalHeader()->setMinimumSectionSize(90);


    // Headers above, movements below; with stretch factors 1 and 2 the movements take two thirds
    // of any extra height.
    auto *partes = new QSplitter(Qt::Vertical, this);
    partes->addWidget(grCabecera);
    partes->addWidget(grDetalle);
    partes->setStretchFactor(0, 1);
    partes->setStretchFactor(1, 2);
    v->addWidget(partes);

    ui::onClick(bImportar, [this] { bImportarClick(); });
    ui::onClick(bEliminar, [this] { bEliminarClick(); });
    ui::onClick(bCambiar, [this] { bCambiarClick(); });
    ui::onClick(bContabilizar, [this] { bContabilizarClick(); });
    ui::onClick(bExcel, [this] { ExportaRejillaExcel(*grDetalle); });
    ui::onClick(bHtml, [this] { ExportaRejillaHtml(*grDetalle); });
    ui::onClick(bCerrar, [this] { close(); });
}

TfrmCSB43::~TfrmCSB43()
{
    // The detail is closed before its master.
    qryDetalle.close();
    qryCabecera.close();
    tbConceptos.close();
}

void TfrmCSB43::showEvent(QShowEvent *e)
{
    ui::Window::showEvent(e);
    // The concepts are read on the first show only; later shows keep the rows already read.
    if (!tbConceptos.isOpen())
        tbConceptos.open();
}

void TfrmCSB43::AbreComunidad(int codigo)
{
    CodComunidad = codigo;
    db::Query cuenta(&dm->datos, &dm->transacion);
    cuenta.setSql(QString::fromLatin1(kCuentaCobro));
    cuenta.paramByName(QStringLiteral("CODIGO")).setValue(codigo);
    cuenta.open();
    // With no association row of that code, CodCuentaCobro becomes 0 and posting receives 0.
    CodCuentaCobro = cuenta.isEmpty() ? 0 : cuenta.fieldByName(QStringLiteral("CODCUENTACOBRO")).asInteger();
    // The detail is closed first and opened after the header, so it reads the movements of the
    // header the new query lands on; the header's parameter is set while it is closed.
    qryDetalle.close();
    qryCabecera.close();
    qryCabecera.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codigo);
    qryCabecera.open();
    qryDetalle.open();
    setWindowTitle(QString::fromUtf8(kTitulo) + DameNombreComunidad(codigo));
}

void TfrmCSB43::bImportarClick()
{
    const QString fichero = ui::openFileName(this, QStringLiteral("Fichero CSB 43"), {},
                                             QStringLiteral("Ficheros CSB 43 (*.txt *.csb *.c43 *.q43);;Todos los ficheros (*)"));
    // A cancelled file dialog gives an empty name, and nothing happens.
    if (fichero.isEmpty())
        return;
    // The name is stored before the format check, so a rejected file's name is kept too.
    NombreFichero = fichero;
    if (!EsFicheroCsb43(fichero)) {
        MuestraMensaje(QStringLiteral("El fichero no tiene el formato CSB 43"), mtInformation, mbOK);
        return;
    }
    try {
        // A statement loaded before, or of an account that is not the association's, is
        // stored only when the clerk says so.
        for (const QString &pregunta : PreguntasCargaCsb43(fichero, CodComunidad))
            if (MuestraMensaje(pregunta, mtConfirmation, mbYesNo) != mrYes)
                return;
    } catch (const db::DbError &e) {
        // A database or format error raised while preparing the questions stops everything before
        // any movement is stored.
        MuestraMensaje(e.text(), mtError, mbOK);
        return;
    } catch (const ErrorCsb43 &e) {
        MuestraMensaje(QString::fromUtf8(e.what()), mtError, mbOK);
        return;
    }
    TfrmProgreso espera;
    espera.PonTexto(QStringLiteral("Cargando el fichero CSB 43 ..."));
    espera.Muestra();
    try {
        // The callback receives the running count of movements; for n = 250 the second line reads
        // "250 movimientos", and Refresca is called after each update.
        CargaFicheroCsb43(fichero, CodComunidad, [&](int n) {
            espera.PonTexto2(QStringLiteral("%1 movimientos").arg(n));
            TfrmProgreso::Refresca();
        });
    } catch (const db::DbError &e) {
        // A failed load shows its error but still falls through to the reopening below, so the
        // lists show whatever the database holds after the attempt.
        MuestraMensaje(e.text(), mtError, mbOK);
    } catch (const ErrorCsb43 &e) {
        MuestraMensaje(QString::fromUtf8(e.what()), mtError, mbOK);
    }
    AbreComunidad(CodComunidad);
}

void TfrmCSB43::bEliminarClick()
{
    // Without a current header there is nothing to delete.
    if (qryCabecera.isEmpty())
        return;
    if (MuestraMensaje(QStringLiteral("¿Está seguro de eliminar el soporte actual?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    db::Query borra(&dm->datos, &dm->transacion);
    borra.setSql(QString::fromLatin1(kBorraCabecera));
    // The header is deleted by its CODIGO. commitRetaining commits at once and keeps the shared
    // transaction open for the other queries that run on it.
    borra.paramByName(QStringLiteral("CODIGO")).setValue(qryCabecera.fieldByName(QStringLiteral("CODIGO")).value());
    borra.execSql();
    dm->transacion.commitRetaining();
    AbreComunidad(CodComunidad);
}

void TfrmCSB43::bCambiarClick()
{
    // BuscaComunidad takes the field name in campo and, when accepted, returns that field of the
    // chosen association as text, for example "27", which becomes 27. A cancelled search leaves
    // the window on its current association.
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    BuscaComunidad(campo, acepta);
    if (acepta)
        AbreComunidad(campo.toInt());
}

void TfrmCSB43::bContabilizarClick()
{
    // Posting needs at least one movement under the current header.
    if (qryDetalle.isEmpty()) {
        MuestraMensaje(QStringLiteral("Antes debe cargar el soporte"), mtWarning, mbOK);
        return;
    }
    // A header whose CONTABILIZADO reads "S", with surrounding blanks ignored, has already been
    // posted and is not posted again.
    if (qryCabecera.fieldByName(QStringLiteral("CONTABILIZADO")).asString().trimmed() == QLatin1String("S")) {
        MuestraMensaje(QStringLiteral("El soporte ya ha sido contabilizado"), mtWarning, mbOK);
        return;
    }
    // The code is kept before reopening, because AbreComunidad lands on the first header; locate
    // then returns to the header that was just posted.
    const int cabecera = qryCabecera.fieldByName(QStringLiteral("CODIGO")).asInteger();
    ContabilizaCSB43(cabecera, CodComunidad, CodCuentaCobro);
    AbreComunidad(CodComunidad);
    qryCabecera.locate(QStringLiteral("CODIGO"), cabecera);
    RefrescaVentanasDeCaja();
}

// Does nothing when the association search is cancelled. Otherwise the window lives on the stack,
// runs modally and is destroyed on return.
void FicherosCSB43()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    BuscaComunidad(campo, acepta);
    if (!acepta)
        return;
    TfrmCSB43 w;
    w.AbreComunidad(campo.toInt());
    ui::runModal(w);
}
