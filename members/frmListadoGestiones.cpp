/*
 * A non-modal task browser. The filter panel plus a file number build three queries: the task rows
 * for the grid, and the counts by type and by entry for a bar chart and a pie chart.
 * RealizarConsulta reopens all three and redraws both charts. Clearing, creating and opening a
 * task go back through it, while deleting reopens only the two count queries. The task query uses
 * cached updates whose only statement is a delete, so this list removes tasks but never edits
 * them. MostrarListadoGestiones reuses the open window if there is one.
 */
#include "members/frmListadoGestiones.h"
#include "members/ControlesListado.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include "core/Ajustes.h"
#include "core/ExportaRejilla.h"
#include "core/RutinasDatos.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "core/mainform.h"
#include "members/FiltrosGestiones.h"
#include "members/frmGestiones.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Window.h"

namespace {

const char *const kDelete = "DELETE FROM GESTIONES WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD AND CODIGO = :OLD_CODIGO";
const char *const kEliminar = "¿Está seguro de eliminar la gestión actual? ";

const QColor kPendiente(217, 234, 247);
const QColor kPendienteElegida(204, 216, 247);

// Closes the query, swaps in the condition's SQL, binds its parameters on the new statement and
// reopens it.
void Abre(db::Query &q, const CondicionSql &c)
{
    q.close();
    q.setSql(c.texto);
    c.PonParametros(q);
    q.open();
}

}  // namespace

TfrmListadoGestiones::TfrmListadoGestiones(QWidget *parent)
    : QWidget(parent), qryDatos(&dm->datos, &dm->transacion), qryTipos(&dm->datos, &dm->transacion),
      qryEntradas(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmListadoGestiones"));
    setWindowTitle(QStringLiteral("Gestión de incidencias - Control de tareas"));
    setAttribute(Qt::WA_DeleteOnClose);
    qryDatos.setCachedUpdates(true);
    updDatos.setDeleteSql(QLatin1String(kDelete));
    // A deleted row is applied through kDelete, keyed by its old association and task codes.
    qryDatos.setUpdateObject(&updDatos);

    auto *raiz = new QVBoxLayout(this);
    auto *cabecera = new QLabel(QStringLiteral("GESTION DE INCIDENCIAS"));
    cabecera->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold; color: #1f4e79"));
    raiz->addWidget(cabecera);

    auto *arriba = new QHBoxLayout;
    filtros = new FiltrosGestiones(this);
    edExpediente = new QLineEdit(this);
    edExpediente->setObjectName(QStringLiteral("edExpediente"));
    edExpediente->setMaxLength(15);
    edExpediente->setMaximumWidth(180);
    ui::upperCaseAsTyped(edExpediente);
    filtros->formulario->addRow(QStringLiteral("Número expediente"), edExpediente);
    arriba->addWidget(filtros);
    auto boton = [this](const char *nombre, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nombre));
        b->setMinimumWidth(160);
        return b;
    };
    bConsulta = boton("bConsulta", QStringLiteral("Realizar Consulta"));
    bLimpiar = boton("bLimpiar", QStringLiteral("Limpiar Consulta"));
    bNueva = boton("bNueva", QStringLiteral("Nueva Gestión"));
    bEliminar = boton("bEliminar", QStringLiteral("Eliminar Gestion"));
    bImprimir = boton("bImprimir", QStringLiteral("Imprimir Listados"));
    bProveedor = boton("bProveedor", QStringLiteral("Gestiones Proveedor"));
    bExcel = boton("bExcel", QStringLiteral("Exportar a Excel"));
    bCerrar = boton("bCerrar", QStringLiteral("Cerrar"));
    auto *b1 = new QVBoxLayout;
    for (QPushButton *b : {bConsulta, bLimpiar, bNueva, bEliminar})
        b1->addWidget(b);
    b1->addStretch();
    auto *b2 = new QVBoxLayout;
    for (QPushButton *b : {bImprimir, bProveedor, bExcel, bCerrar})
        b2->addWidget(b);
    b2->addStretch();
    arriba->addSpacing(20);
    arriba->addLayout(b1);
    arriba->addLayout(b2);
    arriba->addStretch();
    raiz->addLayout(arriba);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *m = new ui::DatasetModel(&dsDatos, this);
    m->addColumn(QStringLiteral("INICIO_LLAMADA"), QStringLiteral("Fecha Gestión"), ui::DatasetModel::Date);
    m->addColumn(QStringLiteral("NOMBRE"), QStringLiteral("Asociacion"));
    m->addColumn(QStringLiteral("TIPO_GESTION"), QStringLiteral("Tipo Gestion"));
    m->addColumn(QStringLiteral("ACCION"), QStringLiteral("Entrada"));
    m->addColumn(QStringLiteral("REALIZADO"), QStringLiteral("Realizado"), ui::DatasetModel::Check);
    // Pending tasks, with REALIZADO 'N', get a light blue background that turns darker when
    // selected. The field is looked up on every call, so no row is coloured while the query has no
    // REALIZADO field, for example before the first query.
    m->setRowColors([this](int fila) {
        ui::RowColors c;
        const int i = qryDatos.findField(QStringLiteral("REALIZADO")) ? qryDatos.fieldByName(QStringLiteral("REALIZADO")).index() : -1;
        if (i >= 0 && qryDatos.value(fila, i).toString() == QLatin1String("N")) {
            c.background = kPendiente;
            c.selectedBackground = kPendienteElegida;
        }
        return c;
    });
    // ORIGEN shows as a preview line under each row.
    m->setPreviewField(QStringLiteral("ORIGEN"));
    cxGrid1 = new ui::DbGrid(m);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setToolTip(QStringLiteral("Haz doble clic para ver los detalles de la gestión"));
    cxGrid1->setCursor(Qt::PointingHandCursor);
    cxGrid1->showPreview();
    cxGrid1->showFooterCount();
    cxGrid1->setColumnWidth(0, 110);
    cxGrid1->setColumnWidth(1, 380);
    cxGrid1->setColumnWidth(2, 260);
    cxGrid1->setColumnWidth(3, 200);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    PageControl1->addTab(cxGrid1, QStringLiteral("Resultado de la búsqueda"));

    serieTipos = new QHorizontalBarSeries;
    auto *grafico = new QChart;
    grafico->setTitle(QStringLiteral("Estadísticas por tipo de gestión"));
    grafico->addSeries(serieTipos);
    grafico->legend()->setAlignment(Qt::AlignRight);
    chTipos = new QChartView(grafico);
    chTipos->setObjectName(QStringLiteral("chTipos"));
    chTipos->setRenderHint(QPainter::Antialiasing);
    PageControl1->addTab(chTipos, QStringLiteral("Estadísticas por tipo de gestion"));

    serieEntradas = new QPieSeries;
    auto *tarta = new QChart;
    tarta->setTitle(QStringLiteral("Estadísticas por tipo de entrada"));
    tarta->addSeries(serieEntradas);
    tarta->legend()->setAlignment(Qt::AlignRight);
    chEntradas = new QChartView(tarta);
    chEntradas->setObjectName(QStringLiteral("chEntradas"));
    chEntradas->setRenderHint(QPainter::Antialiasing);
    PageControl1->addTab(chEntradas, QStringLiteral("Estadísticas por tipo de entrada"));
    raiz->addWidget(PageControl1, 1);

    ui::onClick(bConsulta, [this] { RealizarConsulta(); });
    ui::onClick(bLimpiar, [this] { LimpiarConsulta(); });
    ui::onClick(bNueva, [this] { NuevaGestionClick(); });
    ui::onClick(bEliminar, [this] { EliminarGestionClick(); });
    ui::onClick(bImprimir, [this] { ImprimirListados(); });
    ui::onClick(bProveedor, [] { MostrarInformeGestionesProveedor(); });
    ui::onClick(bExcel, [this] { ExportaRejillaExcel(*cxGrid1); });
    ui::onClick(bCerrar, [this] { close(); });
    connect(cxGrid1, &QAbstractItemView::doubleClicked, this, [this] { ui::guarded([this] { AbreGestionActual(); }); });
}

void TfrmListadoGestiones::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!mostrado_) {
        mostrado_ = true;
        // Only on the first show, and only while the year still reads 1970, it becomes last year:
        // 2024 when today is in 2025. Later shows keep whatever the user chose.
        if (filtros->edAnio->value() == 1970)
            filtros->edAnio->setValue(QDate::currentDate().year() - 1);
    }
}

FiltroGestiones TfrmListadoGestiones::Filtro() const
{
    FiltroGestiones f = filtros->Filtro();
    // The file number field belongs to this window, not to FiltrosGestiones, so it is added to the
    // filter here.
    f.expediente = edExpediente->text();
    return f;
}

void TfrmListadoGestiones::RealizarConsulta()
{
    const FiltroGestiones f = Filtro();
    // The list and both counts are built from one filter snapshot, so the charts use the same
    // conditions as the grid.
    Abre(qryDatos, SqlGestiones(f));
    Abre(qryTipos, SqlGestionesPorTipo(f));
    Abre(qryEntradas, SqlGestionesPorEntrada(f));
    PintaGraficos();
    PageControl1->setCurrentIndex(0);
}

void TfrmListadoGestiones::PintaGraficos()
{
    // Each type gets its own bar set holding a single value, so all bars sit in one blank category
    // and the legend tells them apart.
    serieTipos->clear();
    int mayor = 0;
    for (qryTipos.first(); !qryTipos.eof(); qryTipos.next()) {
        auto *set = new QBarSet(qryTipos.field(0).asString().trimmed());
        const int n = qryTipos.field(1).asInteger();
        *set << n;
        mayor = std::max(mayor, n);
        serieTipos->append(set);
    }
    // The old axes are removed and deleted before new ones are added; otherwise every query would
    // stack another pair of axes onto the chart.
    QChart *c = chTipos->chart();
    for (QAbstractAxis *a : c->axes()) {
        c->removeAxis(a);
        delete a;
    }
    auto *categorias = new QBarCategoryAxis;
    categorias->append(QStringLiteral(" "));
    auto *cuentas = new QValueAxis;
    cuentas->setLabelFormat(QStringLiteral("%d"));
    // The count axis runs from 0 to the largest count, with at least 1 as the top. There is one
    // tick per unit up to 10 intervals. For example, a largest count of 4 gives 0–4 with 5 ticks,
    // 37 gives 0–37 with 11 ticks, and no rows gives 0–1 with 2 ticks.
    cuentas->setRange(0, std::max(1, mayor));
    cuentas->setTickCount(std::min(std::max(1, mayor), 10) + 1);
    c->addAxis(categorias, Qt::AlignLeft);
    c->addAxis(cuentas, Qt::AlignBottom);
    serieTipos->attachAxis(categorias);
    serieTipos->attachAxis(cuentas);
    serieEntradas->clear();
    for (qryEntradas.first(); !qryEntradas.eof(); qryEntradas.next()) {
        const int n = qryEntradas.field(1).asInteger();
        // Each slice is sized by its count and labelled with the trimmed entry and the count, for
        // example "TELEFONO (12)".
        QPieSlice *s = serieEntradas->append(QStringLiteral("%1 (%2)").arg(qryEntradas.field(0).asString().trimmed()).arg(n), n);
        s->setLabelVisible(true);
    }
}

void TfrmListadoGestiones::LimpiarConsulta()
{
    filtros->Limpia();
    edExpediente->clear();
    // Clearing also re-runs the query, so the list matches the emptied filters at once.
    RealizarConsulta();
}

void TfrmListadoGestiones::NuevaGestionClick()
{
    NuevaGestion();
    // The list is re-queried after NuevaGestion returns, so a task created there can appear.
    RealizarConsulta();
}

void TfrmListadoGestiones::EliminarGestionClick()
{
    // With no open list or no rows there is nothing to delete.
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    if (MuestraMensaje(QString::fromUtf8(kEliminar), mtConfirmation, mbYesNo) != mrYes)
        return;
    // When EliminaRegistro fails, with kNoEliminarM as its notice, the counts and charts are left
    // as they were.
    if (!EliminaRegistro(qryDatos, QString::fromUtf8(kNoEliminarM)))
        return;
    // The database takes the task's actions and follow-ups with it; the counts follow.
    Abre(qryTipos, SqlGestionesPorTipo(Filtro()));
    Abre(qryEntradas, SqlGestionesPorEntrada(Filtro()));
    PintaGraficos();
}

void TfrmListadoGestiones::AbreGestionActual()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    // Both codes are read before the task opens, because the re-query below replaces the rows and
    // the codes are needed to find the same task again.
    const int codigo = qryDatos.fieldByName(QStringLiteral("CODIGO")).asInteger();
    const int comunidad = qryDatos.fieldByName(QStringLiteral("CODCOMUNIDAD")).asInteger();
    MostrarGestion(codigo, comunidad);
    // The status filter is reset to its first entry before the re-query that follows the task
    // window.
    filtros->cbEstado->setCurrentIndex(0);
    RealizarConsulta();
    // A task that left the filters leaves the list on its first row.
    if (!qryDatos.locate(QStringLiteral("CODIGO;CODCOMUNIDAD"), QVariantList{codigo, comunidad}))
        qryDatos.first();
}

void TfrmListadoGestiones::ImprimirListados()
{
    // The report dialog receives only the filter's year, as text.
    MostrarInformeGestiones(QString::number(filtros->edAnio->value()));
}

TfrmListadoGestiones *MostrarListadoGestiones()
{
    // An open list is reused, and a new one is built and added as a child window only when none is
    // found.
    auto *w = static_cast<TfrmListadoGestiones *>(DameFormularioAbierto(QStringLiteral("frmListadoGestiones")));
    if (!w) {
        w = new TfrmListadoGestiones;
        AgregaHijo(w);
    }
    // The last association used fills both name bounds, but only when it is set and both bounds
    // are empty, so a range the user typed is kept. For example, UltimaComunidad " 12 " is trimmed
    // to 12, and that association's name goes into both fields.
    if (!UltimaComunidad.trimmed().isEmpty() && w->filtros->edDesde->text().isEmpty() &&
        w->filtros->edHasta->text().isEmpty()) {
        const QString nombre = DameNombreComunidad(UltimaComunidad.trimmed().toInt());
        ui::setTextWhole(w->filtros->edDesde, nombre);
        ui::setTextWhole(w->filtros->edHasta, nombre);
    }
    w->show();
    // The list is re-queried on every call, including when an existing window is brought back.
    w->RealizarConsulta();
    w->raise();
    w->activateWindow();
    return w;
}
