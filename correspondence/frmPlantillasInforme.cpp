/*
 * Manages the LIST_INFORME rows of one family on the templates connection, driven entirely by the
 * FamiliaPlantillas it is given. qryDatos saves through updPlantillas. A new row gets its key and
 * defaults in qryDatosAfterInsert, and its document is copied from the seed row by the INSERT.
 * bPostClick runs Comprueba before the base save. MuestraPlantillasModal opens the data, shows the
 * list page, runs the window and deletes it.
 */
#include "correspondence/frmPlantillasInforme.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "members/PaginasBloqueadas.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"

namespace {

// %1 becomes the seed code as a constant SEMILLA column, and %2 becomes the row filter verbatim.
// Example for circulars: "CAST(68 AS INTEGER) AS SEMILLA ... WHERE CODUSUARIO = 1".
const char *const kPlantillas =
    "SELECT CODLISTADO, CODFUENTE, DESCRIP, CODUSUARIO, COMPARTIDO, PLANTILLA, NOMBRECORTO, CODTEMA, "
    "CAST(%1 AS INTEGER) AS SEMILLA FROM LIST_INFORME WHERE %2 ORDER BY CODLISTADO";
// The seed's document is copied by the server: a template may weigh megabytes.
const char *const kInsert =
    "INSERT INTO LIST_INFORME (CODLISTADO, CODFUENTE, DESCRIP, CODUSUARIO, COMPARTIDO, PLANTILLA, NOMBRECORTO, CODTEMA, "
    "DOCUMENTO) VALUES (:CODLISTADO, :CODFUENTE, :DESCRIP, :CODUSUARIO, :COMPARTIDO, :PLANTILLA, :NOMBRECORTO, :CODTEMA, "
    "(SELECT S.DOCUMENTO FROM LIST_INFORME S WHERE S.CODLISTADO = :SEMILLA))";
// Only the description and the short code are ever rewritten; the key, data source and document
// stay as inserted.
const char *const kModify =
    "UPDATE LIST_INFORME SET DESCRIP = :DESCRIP, NOMBRECORTO = :NOMBRECORTO WHERE CODLISTADO = :OLD_CODLISTADO";
const char *const kDelete = "DELETE FROM LIST_INFORME WHERE CODLISTADO = :OLD_CODLISTADO";
// SEMILLA is not a stored column, so the refreshed row takes it from the parameter again.
const char *const kRefresh =
    "SELECT CODLISTADO, CODFUENTE, DESCRIP, CODUSUARIO, COMPARTIDO, PLANTILLA, NOMBRECORTO, CODTEMA, "
    "CAST(:SEMILLA AS INTEGER) AS SEMILLA FROM LIST_INFORME WHERE CODLISTADO = :CODLISTADO";
const char *const kNuevoCodigo = "SELECT CODIGO FROM LIST_NUEVOINFORME";
// %1 is a column name. The stored value is trimmed and no data source is named, so a match in any
// family counts.
const char *const kExiste = "SELECT COUNT(*) FROM LIST_INFORME WHERE TRIM(%1) = :VALOR";

bool Editando(const db::Query &q)
{
    return q.state() == db::DatasetState::Edit || q.state() == db::DatasetState::Insert;
}

}  // namespace

TfrmPlantillasInforme::TfrmPlantillasInforme(FamiliaPlantillas familia, QWidget *owner)
    : TfrmHijoM(owner),
      updPlantillas(QLatin1String(kInsert), QLatin1String(kModify), QLatin1String(kDelete), QLatin1String(kRefresh)),
      familia_(std::move(familia))
{
    setObjectName(familia_.nombre.isEmpty() ? QStringLiteral("frmPlantillasInforme") : familia_.nombre);
    setWindowTitle(familia_.titulo);
    qryDatos.setDatabase(&dm->dbInformes);
    // An empty filtro becomes the data-source condition, e.g. fuente 48 gives "CODFUENTE = 48".
    const QString filtro = familia_.filtro.isEmpty() ? QStringLiteral("CODFUENTE = %1").arg(familia_.fuente) : familia_.filtro;
    qryDatos.setSql(QString::fromLatin1(kPlantillas).arg(familia_.semilla).arg(filtro));
    qryDatos.setUpdateObject(&updPlantillas);
    SinUso({bBuscar, bimprimir});

    PageControl1 = new QTabWidget(Panel3);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    tsDatos = new QWidget;
    tsDatos->setObjectName(QStringLiteral("tsDatos"));
    edCodigo = new ui::DbEdit(&dsDatos, QStringLiteral("NOMBRECORTO"), tsDatos);
    edCodigo->setObjectName(QStringLiteral("edCodigo"));
    edCodigo->setUpperCase(true);
    edCodigo->setMaxLength(10);
    edCodigo->setMaximumWidth(130);
    edNombre = new ui::DbEdit(&dsDatos, QStringLiteral("DESCRIP"), tsDatos);
    edNombre->setObjectName(QStringLiteral("edNombre"));
    edNombre->setUpperCase(familia_.nombreEnMayusculas);
    edNombre->setMaxLength(100);
    edNombre->setMinimumWidth(460);
    bDisenar = new QPushButton(familia_.textoDisenar, tsDatos);
    bDisenar->setObjectName(QStringLiteral("bDisenar"));
    // A family without an editor gets a disabled button.
    bDisenar->setEnabled(bool(familia_.disena));
    auto *f = new QFormLayout;
    f->addRow(familia_.etiquetaCodigo, edCodigo);
    f->addRow(familia_.etiquetaNombre, edNombre);
    auto *vd = new QVBoxLayout(tsDatos);
    vd->addLayout(f);
    auto *fila = new QHBoxLayout;
    fila->addWidget(bDisenar);
    fila->addStretch();
    vd->addLayout(fila);
    vd->addStretch();
    PageControl1->addTab(tsDatos, QStringLiteral("Datos"));

    tsListado = new QWidget;
    tsListado->setObjectName(QStringLiteral("tsListado"));
    auto *modelo = new ui::DatasetModel(&dsDatos, this);
    modelo->addColumn(QStringLiteral("CODLISTADO"), QStringLiteral("Código"));
    modelo->addColumn(QStringLiteral("DESCRIP"), QStringLiteral("Descripcion de la plantilla"));
    cxGrid1 = new ui::DbGrid(modelo, tsListado);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // The list cannot be edited; a double-click switches to the "Datos" page instead.
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setColumnWidth(0, 70);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1->setMinimumSize(620, 320);
    auto *vl = new QVBoxLayout(tsListado);
    vl->addWidget(cxGrid1);
    PageControl1->addTab(tsListado, familia_.tituloListado);

    auto *v = new QVBoxLayout(Panel3);
    v->addWidget(PageControl1);

    paginas_ = new PaginasBloqueadas(PageControl1, &qryDatos);
    connect(cxGrid1, &QAbstractItemView::doubleClicked, this, [this] { paginas_->muestra(0); });
    ui::onClick(bDisenar, [this] { bDisenarClick(); });
}

void TfrmPlantillasInforme::MuestraListado()
{
    paginas_->muestra(1);
}

// The page and focus move before the base insert starts.
void TfrmPlantillasInforme::bInsertClick()
{
    paginas_->muestra(0);
    edCodigo->setFocus();
    TfrmHijoM::bInsertClick();
}

// The base handler runs first, then the defaults are filled in. The key comes from the first field
// of LIST_NUEVOINFORME. CODUSUARIO is written only when the family gives one. SEMILLA carries the
// seed code that kInsert uses to copy the document.
void TfrmPlantillasInforme::qryDatosAfterInsert(db::Query &q)
{
    TfrmHijoM::qryDatosAfterInsert(q);
    db::Query codigo(&dm->dbInformes, &dm->transacion);
    codigo.setSql(QLatin1String(kNuevoCodigo));
    codigo.open();
    q.fieldByName(QStringLiteral("CODLISTADO")).setValue(codigo.field(0).asInteger());
    q.fieldByName(QStringLiteral("CODFUENTE")).setValue(familia_.fuente);
    if (!familia_.codUsuario.isNull())
        q.fieldByName(QStringLiteral("CODUSUARIO")).setValue(familia_.codUsuario);
    q.fieldByName(QStringLiteral("COMPARTIDO")).setValue("S");
    q.fieldByName(QStringLiteral("PLANTILLA")).setValue("N");
    q.fieldByName(QStringLiteral("CODTEMA")).setValue(familia_.codTema);
    q.fieldByName(QStringLiteral("SEMILLA")).setValue(familia_.semilla);
    edCodigo->setFocus();
}

bool TfrmPlantillasInforme::Existe(const char *columna, const QString &valor)
{
    db::Query q(&dm->dbInformes, &dm->transacion);
    q.setSql(QString::fromLatin1(kExiste).arg(QLatin1String(columna)));
    q.paramByName(QStringLiteral("VALOR")).setValue(valor);
    q.open();
    return q.field(0).asInteger() > 0;
}

// Checks run in order, on trimmed text: code present, name present, then, only for an insert, code
// unused and name unused. An edited row is checked for emptiness only. The first failure focuses
// its field and stops.
bool TfrmPlantillasInforme::Comprueba()
{
    const QString codigo = edCodigo->text().trimmed();
    const QString nombre = edNombre->text().trimmed();
    auto falla = [](const QString &texto, QWidget *control) {
        MuestraMensaje(texto, mtInformation, mbOK);
        control->setFocus();
        return false;
    };
    if (codigo.isEmpty())
        return falla(QStringLiteral("Debe indicar el código"), edCodigo);
    if (nombre.isEmpty())
        return falla(familia_.faltaNombre, edNombre);
    if (qryDatos.state() == db::DatasetState::Insert) {
        if (Existe("NOMBRECORTO", codigo))
            return falla(QStringLiteral("El código de plantilla ya existe"), edCodigo);
        if (Existe("DESCRIP", nombre))
            return falla(QStringLiteral("El nombre de plantilla ya existe"), edNombre);
    }
    return true;
}

// The "Datos" page is shown first, so the field a failed check focuses is visible. db::Abort
// passes through untouched. Any other error becomes the family's message, followed by the error
// text only when errorConTexto is set.
void TfrmPlantillasInforme::bPostClick()
{
    paginas_->muestra(0);
    try {
        if (!Comprueba())
            return;
        TfrmHijoM::bPostClick();
    } catch (const db::Abort &) {
        throw;
    } catch (...) {
        MuestraMensaje(familia_.errorConTexto ? familia_.errorGrabar + ui::currentExceptionText() : familia_.errorGrabar,
                       mtInformation, mbOK);
    }
}

void TfrmPlantillasInforme::bDeleteClick()
{
    // Example: in the debtor family, row 46 gets the message and the base delete is not called.
    if (qryDatos.isOpen() && !qryDatos.isEmpty()
        && familia_.noBorrables.contains(qryDatos.fieldByName(QStringLiteral("CODLISTADO")).asInteger())) {
        MuestraMensaje(QStringLiteral("Esta plantilla no se puede eliminar"), mtInformation, mbOK);
        return;
    }
    TfrmHijoM::bDeleteClick();
}

void TfrmPlantillasInforme::bDisenarClick()
{
    // The editor works on stored rows, so it is refused while the row is being edited or changes
    // are pending. It then receives the trimmed short code of the current row.
    if (Editando(qryDatos) || qryDatos.updatesPending()) {
        MuestraMensaje(familia_.antesDeDisenar, mtWarning, mbOK);
        return;
    }
    if (familia_.disena && qryDatos.isOpen() && !qryDatos.isEmpty())
        familia_.disena(edCodigo->text().trimmed());
}

void MuestraPlantillasModal(TfrmPlantillasInforme *ventana)
{
    // The QPointer becomes null if the window is deleted elsewhere, and then the delete in Libera
    // does nothing. Libera's destructor also runs when open or runModal throws.
    QPointer<TfrmPlantillasInforme> w = ventana;
    struct Libera {
        QPointer<TfrmPlantillasInforme> &w;
        ~Libera() { delete w.data(); }
    } libera{w};
    w->qryDatos.open();
    w->MuestraListado();
    ui::runModal(*w);
}

void MostrarPlantillasInforme(const FamiliaPlantillas &familia)
{
    MuestraPlantillasModal(new TfrmPlantillasInforme(familia));
}
