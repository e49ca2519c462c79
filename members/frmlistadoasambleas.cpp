/*
 * Shows the assemblies that match a filter of association names, dates and type in a read-only
 * grid, with each one's place on a line under its row. Consulta turns the filter edits into SQL
 * through ConsultaListadoAsambleas and reopens qryDatos. The toolbar creates, deletes and exports,
 * and a double click opens the current assembly; after each change the list runs again and the
 * cursor goes back to the row concerned. MostrarListadoAsambleas keeps a single window, found by
 * its object name.
 */
#include "members/frmlistadoasambleas.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/Ajustes.h"
#include "core/ExportaRejilla.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "core/mainform.h"
#include "members/ControlesListado.h"
#include "members/frmAsambleas.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Toolbar.h"

namespace {

const char *const kNombre = "frmlistadoasambleas";
const char *const kBorra = "DELETE FROM ASAMBLEA WHERE CODIGO = :CODIGO";
const char *const kNombreComunidad = "SELECT NOMBRE FROM COMUNIDAD WHERE CODIGO = :CODIGO";

// The search button looks up its edit by object name under padre at the moment it is clicked, so
// the edit must keep that name; letters turn upper case as they are typed.
QLineEdit *EditNombre(QWidget *padre, const char *nombre, const char *boton)
{
    QLineEdit *ed = EditConBusqueda(padre, nombre, 40, boton, [padre, nombre] {
        BuscaNombreComunidad(padre->findChild<QLineEdit *>(QLatin1String(nombre)));
    });
    ui::upperCaseAsTyped(ed);
    return ed;
}

}  // namespace

Tfrmlistadoasambleas::Tfrmlistadoasambleas(QWidget *owner) : ui::Window(owner), qryDatos(&dm->datos, &dm->transacion)
{
    setObjectName(QLatin1String(kNombre));
    setWindowTitle(QStringLiteral("Fichero de convocatorias y actas"));
    // The window deletes itself when closed, so MostrarListadoAsambleas, which finds it by object
    // name, makes a new one the next time.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *v = new QVBoxLayout(this);

    auto *menu = new ui::BarManager(this, QStringLiteral("menu"));
    QStyle *s = style();
    bNueva = menu->addItem(QStringLiteral("bNueva"), QStringLiteral("Nueva convocatoria"),
                           QStringLiteral("Crea una nueva convocatoria"), true, s->standardIcon(QStyle::SP_FileIcon));
    bEliminar = menu->addItem(QStringLiteral("bEliminar"), QStringLiteral("Eliminar Convocatoria"),
                              QStringLiteral("Elimina la convocatoria actual"), true, s->standardIcon(QStyle::SP_TrashIcon));
    bExportar = menu->addItem(QStringLiteral("bExportar"), QStringLiteral("Exportar Listado"),
                              QStringLiteral("Exporta el listado a una hoja de cálculo"), true,
                              s->standardIcon(QStyle::SP_DialogSaveButton));
    bsalir = menu->addItem(QStringLiteral("bsalir"), QStringLiteral("Cerrar"), QStringLiteral("Cerrar la pantalla"), true,
                           s->standardIcon(QStyle::SP_DialogCloseButton));
    menu->place(menu->addToolBar(QStringLiteral("menuBar1")), {bNueva, bEliminar, bExportar, bsalir});
    ui::onClick(bNueva, [this] { Nueva(); });
    ui::onClick(bEliminar, [this] { Elimina(); });
    ui::onClick(bExportar, [this] { ExportaRejillaExcel(*cxGrid1); });
    ui::onClick(bsalir, [this] { close(); });

    auto *cabecera = new QLabel(QStringLiteral("GESTION DE CONVOCATORIAS Y ACTAS"), this);
    cabecera->setObjectName(QStringLiteral("lbCabecera"));
    QFont f = cabecera->font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    cabecera->setFont(f);
    v->addWidget(cabecera);

    auto *filtros = new QGroupBox(QStringLiteral("Condiciones de la consulta"), this);
    edDesde = EditNombre(filtros, "edDesde", "bBuscaDesde");
    edHasta = EditNombre(filtros, "edHasta", "bBuscaHasta");
    edFechaDesde = EditFecha(filtros, "edFechaDesde");
    edFechaHasta = EditFecha(filtros, "edFechaHasta");
    cbTipo = new QComboBox(filtros);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    cbTipo->addItems({QStringLiteral("TODOS"), QStringLiteral("ORDINARIA"), QStringLiteral("EXTRAORDINARIA"),
                      QStringLiteral("CONSTITUTIVA")});
    bConsulta = new QPushButton(QStringLiteral("Realizar Consulta"), filtros);
    bConsulta->setObjectName(QStringLiteral("bConsulta"));
    bLimpiar = new QPushButton(QStringLiteral("Limpiar Consulta"), filtros);
    bLimpiar->setObjectName(QStringLiteral("bLimpiar"));
    auto *g = new QGridLayout(filtros);
    g->addWidget(new QLabel(QStringLiteral("Desde la asociacion")), 0, 0);
    g->addWidget(edDesde, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Desde la fecha")), 0, 2);
    g->addWidget(edFechaDesde, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Tipo convocatoria")), 0, 4);
    g->addWidget(cbTipo, 0, 5);
    g->addWidget(bConsulta, 0, 6);
    g->addWidget(new QLabel(QStringLiteral("Hasta la asociacion")), 1, 0);
    g->addWidget(edHasta, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Hasta la fecha")), 1, 2);
    g->addWidget(edFechaHasta, 1, 3);
    g->addWidget(bLimpiar, 1, 6);
    g->setColumnStretch(7, 1);
    v->addWidget(filtros);
    ui::onClick(bConsulta, [this] { Consulta(); });
    // Clearing runs the search at once, so the grid always matches the filter the edits show.
    ui::onClick(bLimpiar, [this] {
        Limpia();
        Consulta();
    });

    auto *m = new ui::DatasetModel(&dsDatos, this);
    m->addColumn(QStringLiteral("NOMBRE"), QStringLiteral("Asociacion"));
    m->addColumn(QStringLiteral("FECHA"), QStringLiteral("Fecha Convocatoria"), ui::DatasetModel::Date);
    m->addColumn(QStringLiteral("HORA1"), QStringLiteral("Hora 1"));
    m->addColumn(QStringLiteral("HORA2"), QStringLiteral("Hora 2"));
    m->addColumn(QStringLiteral("TIPO"), QStringLiteral("Tipo convocatoria"));
    // The place is each row's title, on a line of its own under it.
    m->setPreviewField(QStringLiteral("LUGAR"));
    cxGrid1 = new ui::DbGrid(m, this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setToolTip(QStringLiteral("Haz doble clic para ver los detalles de la convocatoria y acta"));
    cxGrid1->viewport()->setCursor(Qt::PointingHandCursor);
    // One width for each column added above, in the same order; the last column, the type, also
    // stretches to fill the grid.
    const int anchos[] = {360, 130, 70, 70, 150};
    for (int c = 0; c < 5; ++c)
        cxGrid1->setColumnWidth(c, anchos[c]);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1->showPreview();
    connect(cxGrid1, &QAbstractItemView::doubleClicked, this, [this] { ui::guarded([this] { Abre(); }); });
    v->addWidget(cxGrid1, 1);
}

FiltroAsambleas Tfrmlistadoasambleas::Filtro() const
{
    FiltroAsambleas f;
    f.desde = edDesde->text();
    f.hasta = edHasta->text();
    f.fechaDesde = FechaDe(edFechaDesde);
    f.fechaHasta = FechaDe(edFechaHasta);
    f.tipo = cbTipo->currentText();
    return f;
}

// Closes before changing the text, and sets the parameters after it, since the condition built
// from the filter carries both. Both codes are used to find the row; with codAsamblea 0 no search
// is made.
void Tfrmlistadoasambleas::Consulta(int codAsamblea, int codComunidad)
{
    const CondicionSql c = ConsultaListadoAsambleas(Filtro());
    qryDatos.close();
    qryDatos.setSql(c.texto);
    c.PonParametros(qryDatos);
    qryDatos.open();
    if (codAsamblea != 0)
        qryDatos.locate(QStringLiteral("CODIGO;CODCOMUNIDAD"), QVariantList{codAsamblea, codComunidad});
}

void Tfrmlistadoasambleas::Limpia()
{
    for (QLineEdit *ed : {edDesde, edHasta, edFechaDesde, edFechaHasta})
        ed->clear();
    cbTipo->setCurrentIndex(0);
}

// The two codes are read before the assembly is shown because the following Consulta reopens
// qryDatos; that reload shows what was changed in the assembly and returns to the same assembly of
// the same association.
void Tfrmlistadoasambleas::Abre()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    const int asamblea = qryDatos.fieldByName(QStringLiteral("CODIGO")).asInteger();
    const int comunidad = qryDatos.fieldByName(QStringLiteral("CODCOMUNIDAD")).asInteger();
    MostrarAsamblea(asamblea, comunidad);
    Consulta(asamblea, comunidad);
}

// NuevaAsamblea gives the new code as text, empty when none was made; the list is reloaded either
// way, and with a code the cursor goes to the first row with that CODIGO.
void Tfrmlistadoasambleas::Nueva()
{
    const QString codigo = NuevaAsamblea();
    Consulta();
    if (!codigo.isEmpty())
        qryDatos.locate(QStringLiteral("CODIGO"), codigo.toInt());
}

// Deletes by CODIGO alone and commits retaining, so the transaction the queries share stays open.
// The row position is saved before the reload and put back: deleting the row at position 3 leaves
// the cursor on position 3 of the new list, the row that came after it.
void Tfrmlistadoasambleas::Elimina()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    if (MuestraMensaje(QStringLiteral("¿Está seguro de eliminar la convocatoria actual? "), mtConfirmation, mbYesNo) != mrYes)
        return;
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kBorra));
    q.paramByName(QStringLiteral("CODIGO")).setValue(qryDatos.fieldByName(QStringLiteral("CODIGO")).value());
    q.execSql();
    dm->transacion.commitRetaining();
    const int fila = qryDatos.recNo();
    Consulta();
    qryDatos.setRecNo(std::max(0, fila));
}

void MostrarListadoAsambleas()
{
    // qobject_cast gives null when the name belongs to another kind of window, and a new listing
    // is made then.
    auto *w = qobject_cast<Tfrmlistadoasambleas *>(DameFormularioAbierto(QLatin1String(kNombre)));
    if (!w) {
        w = new Tfrmlistadoasambleas;
        AgregaHijo(w);
    }
    // With a last association remembered and both name edits empty, its name fills both, so the
    // list starts limited to that association; a filter already typed is kept.
    if (!UltimaComunidad.trimmed().isEmpty() && w->edDesde->text().isEmpty() && w->edHasta->text().isEmpty()) {
        db::Query q(&dm->datos, &dm->transacion);
        q.setSql(QLatin1String(kNombreComunidad));
        q.paramByName(QStringLiteral("CODIGO")).setValue(UltimaComunidad.trimmed().toInt());
        q.open();
        if (!q.isEmpty()) {
            w->edDesde->setText(q.field(0).asString().trimmed());
            w->edHasta->setText(q.field(0).asString().trimmed());
        }
    }
    w->Consulta();
    // As a child of the main window its frame is maximized; otherwise the window itself is.
    if (QWidget *marco = w->parentWidget())
        marco->showMaximized();
    else
        w->showMaximized();
    w->raise();
    w->activateWindow();
}
