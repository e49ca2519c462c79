/*
 * Shows the members of one association in a grid, each with a mark kept in CLIENTES.MARCA, and
 * lets the user change the marks one at a time or in bulk. Every change is written at once. A
 * single toggle is posted through qryDatos, which uses updMarca as its update object. A bulk
 * change runs an UPDATE over the whole association and then refreshes the grid. The constructor
 * unmarks everyone, and that first bulk call is also what opens qryDatos. SeleccionaSociosActa
 * runs the dialog and then reads the marked codes back from the table.
 */
#include "members/frmFiltroActa.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/Tdm.h"
#include "core/frmBuscaContri.h"
#include "core/frmMensajes.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Toolbar.h"

namespace {

const char *const kSocios =
    "SELECT CODIGO, CODCOMUNIDAD, APEYNOM, MARCA FROM CLIENTES WHERE CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY APEYNOM";
// Only MARCA is written back, and the row is found by its old key pair. kRefresco then rereads the
// row by CODIGO so the grid shows the stored value.
const char *const kModMarca =
    "UPDATE CLIENTES SET MARCA = :MARCA WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD AND CODIGO = :OLD_CODIGO";
const char *const kRefresco = "SELECT CODIGO, CODCOMUNIDAD, APEYNOM, MARCA FROM CLIENTES WHERE CODIGO = :CODIGO";
const char *const kDesmarca = "UPDATE CLIENTES SET MARCA = 'N' WHERE CODCOMUNIDAD = :CODCOMUNIDAD";
const char *const kMarca = "UPDATE CLIENTES SET MARCA = 'S' WHERE CODCOMUNIDAD = :CODCOMUNIDAD";
// Marks the members whose MAIL is null or only blanks and unmarks all the others, so earlier marks
// are replaced, not added to.
const char *const kSinMail =
    "UPDATE CLIENTES SET MARCA = IIF(TRIM(COALESCE(MAIL, '')) = '', 'S', 'N') WHERE CODCOMUNIDAD = :CODCOMUNIDAD";
// Orders by name, with the code breaking ties, so members with the same name always come back in
// the same order.
const char *const kMarcados =
    "SELECT CODIGO FROM CLIENTES WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND MARCA = 'S' ORDER BY APEYNOM, CODIGO";

}  // namespace

TfrmFiltroActa::TfrmFiltroActa(int codComunidad, QWidget *owner)
    : ui::Window(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      qryDatos(&dm->datos, &dm->transacion),
      updMarca(QString(), QLatin1String(kModMarca), QString(), QLatin1String(kRefresco)),
      codComunidad_(codComunidad)
{
    setObjectName(QStringLiteral("frmFiltroActa"));
    setWindowTitle(QStringLiteral("Selecciona los socios"));
    auto *v = new QVBoxLayout(this);

    auto *menu = new ui::BarManager(this, QStringLiteral("menu"));
    QStyle *s = style();
    bBuscar = menu->addItem(QStringLiteral("bBuscar"), QStringLiteral("Buscar"), QStringLiteral("Busca un socio"), true,
                            s->standardIcon(QStyle::SP_FileDialogContentsView));
    banterior = menu->addItem(QStringLiteral("banterior"), QStringLiteral("Anterior"), QStringLiteral("Socio anterior"), true,
                              s->standardIcon(QStyle::SP_ArrowBack));
    bsiguiente = menu->addItem(QStringLiteral("bsiguiente"), QStringLiteral("Siguiente"), QStringLiteral("Socio siguiente"),
                               true, s->standardIcon(QStyle::SP_ArrowForward));
    bsalir = menu->addItem(QStringLiteral("bsalir"), QStringLiteral("Cerrar"), QStringLiteral("Cerrar la pantalla"), true,
                           s->standardIcon(QStyle::SP_DialogCloseButton));
    menu->place(menu->addToolBar(QStringLiteral("menuBar1")), {bBuscar, banterior, bsiguiente, bsalir});
    ui::onClick(bBuscar, [this] { bBuscarClick(); });
    ui::onClick(banterior, [this] { qryDatos.prior(); });
    ui::onClick(bsiguiente, [this] { qryDatos.next(); });
    ui::onClick(bsalir, [this] { close(); });

    qryDatos.setSql(QLatin1String(kSocios));
    qryDatos.setUpdateObject(&updMarca);
    auto *m = new ui::DatasetModel(&dsDatos, this);
    m->addColumn(QStringLiteral("MARCA"), QStringLiteral("Marca"), ui::DatasetModel::Check);
    m->addColumn(QStringLiteral("APEYNOM"), QStringLiteral("Socio"));
    cxGrid1 = new ui::DbGrid(m, this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // The mark column cannot be edited in place. Marks change only through the column-0 click
    // below or the space bar, and both go through CambiaMarca.
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setColumnWidth(0, 60);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1->setMinimumSize(520, 380);
    // Only a click on the mark column toggles. A click on a name just moves the current row.
    connect(cxGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        if (i.column() == 0)
            ui::guarded([this] { CambiaMarca(); });
    });
    v->addWidget(cxGrid1);

    auto *g = new QGroupBox(QStringLiteral("Condiciones de filtrado"), this);
    auto *hg = new QHBoxLayout(g);
    auto boton = [&](const char *nombre, const QString &texto) {
        auto *b = new QPushButton(texto, g);
        b->setObjectName(QLatin1String(nombre));
        hg->addWidget(b);
        return b;
    };
    bMarcarTodos = boton("bMarcarTodos", QStringLiteral("Marcar Todos"));
    bDesmarcarTodos = boton("bDesmarcarTodos", QStringLiteral("Desmarcar Todos"));
    bSinMail = boton("bSinMail", QStringLiteral("Solo los que no tengan mail"));
    v->addWidget(g);
    ui::onClick(bMarcarTodos, [this] { Marca(kMarca); });
    ui::onClick(bDesmarcarTodos, [this] { Marca(kDesmarca); });
    ui::onClick(bSinMail, [this] { Marca(kSinMail); });
    bAceptar = ui::addButtonRow(v, this, {{"bAceptar", QStringLiteral("&Aceptar")}})[0];
    ui::onClick(bAceptar, [this] { bAceptarClick(); });

    // Each document starts with no member chosen.
    Marca(kDesmarca);
}

// Runs one of the bulk UPDATEs for this association, then shows the result. An open grid is
// refreshed. A closed grid gets its parameter and is opened, which is the path the constructor's
// first call takes.
void TfrmFiltroActa::Marca(const char *sql)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(sql));
    q.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad_);
    q.execSql();
    if (qryDatos.isOpen()) {
        qryDatos.refresh();
    } else {
        qryDatos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad_);
        qryDatos.open();
    }
}

// Does nothing on a closed or empty grid. Only an exact "S" counts as marked, so "N", null or any
// other value becomes "S". The post writes the new value through updMarca at once.
void TfrmFiltroActa::CambiaMarca()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    const bool marcado = qryDatos.fieldByName(QStringLiteral("MARCA")).asString() == QLatin1String("S");
    qryDatos.edit();
    qryDatos.fieldByName(QStringLiteral("MARCA")).setValue(marcado ? "N" : "S");
    qryDatos.post();
}

// Reads from the database, not from the grid, so it reflects every posted toggle and bulk update.
// The list is empty when no member is marked.
QStringList TfrmFiltroActa::Marcados()
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kMarcados));
    q.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad_);
    QStringList l;
    for (q.open(); !q.eof(); q.next())
        l << q.field(0).asString();
    return l;
}

void TfrmFiltroActa::bAceptarClick()
{
    // With nothing marked the dialog stays open after the message.
    if (Marcados().isEmpty()) {
        MuestraMensaje(QStringLiteral("Debe seleccionar algún propietario"), mtInformation, mbOK);
        return;
    }
    accept();
}

void TfrmFiltroActa::bBuscarClick()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    // When the search is accepted, `campo` is read as a member code and that row becomes current.
    // A non-numeric value reads as 0.
    TfrmBuscaContri::DameCampo(campo, codComunidad_, acepta);
    if (acepta)
        qryDatos.locate(QStringLiteral("CODIGO"), campo.toInt());
}

bool TfrmFiltroActa::keyPreview(QKeyEvent *e)
{
    // The space bar marks the current member, as a click on its mark.
    if (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier && cxGrid1->hasFocus()) {
        ui::guarded([this] { CambiaMarca(); });
        return true;
    }
    return false;
}

void SeleccionaSociosActa(int codComunidad, QStringList &lista)
{
    // However the dialog is closed, including with "Cerrar", the codes marked at that moment are
    // appended to `lista`, not put in its place.
    TfrmFiltroActa d(codComunidad);
    ui::runModal(d);
    lista << d.Marcados();
}
