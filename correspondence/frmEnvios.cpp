/*
 * Runs the bulk SMS window for one association. The list comes from kSocios plus the condition of
 * the current selection. Selecciona rewrites CLIENTES.MARCA in the database for that selection and
 * reopens the list. Clicks on the "Seleccionado" column only change qryDatos in memory, as cached
 * updates. Numeros writes those changes through updMarca and then reads the marked mobiles from
 * the database for Servicio. Changing association or closing the window cancels the changes that
 * were never written. EnvioMasivoSMS first asks for the association and then opens the window with
 * every member marked.
 */
#include "correspondence/frmEnvios.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/Tdm.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmBuscaContri.h"
#include "correspondence/EnvioSms.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Toolbar.h"

namespace {

// The list query; a condition from kCondiciones is appended after it, then kOrden, so each
// condition must begin with " AND".
const char *const kSocios =
    "SELECT C.CODIGO, C.CODIGOSOCIO, C.APEYNOM, C.FAX, C.MARCA FROM CLIENTES C WHERE C.CODCOMUNIDAD = :CODCOMUNIDAD";
const char *const kOrden = " ORDER BY C.APEYNOM";
// Pending: due above paid in whole cents.
const char *const kCondiciones[] = {
    "",
    " AND EXISTS (SELECT 1 FROM VOLUNTA V WHERE V.CODCLIENTE = C.CODIGO "
    "AND CENTIMOS(V.EUROIMPORTE) > CENTIMOS(V.AEUROIMPORTE))",
    " AND EXISTS (SELECT 1 FROM VOLUNTA V WHERE V.CODCLIENTE = C.CODIGO "
    "AND CENTIMOS(V.EUROIMPORTE) > CENTIMOS(V.AEUROIMPORTE) AND V.DEVUELTO = 'S')",
};
// Clears the mark of every member of the association, whatever the selection; no condition is ever
// appended to it.
const char *const kDesmarca = "UPDATE CLIENTES SET MARCA = 'N' WHERE CODCOMUNIDAD = :CODCOMUNIDAD";
// Aliased as C so that a kCondiciones text, which refers to C.CODIGO, can be appended and limit
// the marking to the selection.
const char *const kMarca = "UPDATE CLIENTES C SET MARCA = 'S' WHERE C.CODCOMUNIDAD = :CODCOMUNIDAD";
// The one statement updMarca runs for each changed row when the cached updates are applied; it
// writes only MARCA, keyed by the row's CODIGO.
const char *const kModMarca = "UPDATE CLIENTES SET MARCA = :MARCA WHERE CODIGO = :OLD_CODIGO";
// Reads the marks from the database rather than from the grid, so marks toggled on screen count
// only once Numeros has applied them.
const char *const kMoviles =
    "SELECT FAX FROM CLIENTES WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND MARCA = 'S' ORDER BY APEYNOM";
const char *const kNombre = "SELECT NOMBRE FROM COMUNIDAD WHERE CODIGO = :CODIGO";

// Runs one statement for the association with an optional condition appended to its text; it does
// not commit, so each caller commits.
void Ejecuta(const char *sql, int comunidad, const char *condicion = "")
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(sql) + QLatin1String(condicion));
    q.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(comunidad);
    q.execSql();
}

}  // namespace

TfrmEnvios::TfrmEnvios(QWidget *owner)
    : ui::Window(owner, Qt::Dialog), qryDatos(&dm->datos, &dm->transacion),
      updMarca(QString(), QLatin1String(kModMarca), QString()), Servicio(std::make_unique<EnvioSmsEnPantalla>(this))
{
    setObjectName(QStringLiteral("frmEnvios"));
    setWindowTitle(QStringLiteral("Envío masivo de SMS"));
    auto *v = new QVBoxLayout(this);

    auto *menu = new ui::BarManager(this, QStringLiteral("menu"));
    QStyle *s = style();
    bAnterior = menu->addItem(QStringLiteral("bAnterior"), QStringLiteral("Anterior"), QStringLiteral("Socio anterior"),
                              true, s->standardIcon(QStyle::SP_ArrowBack));
    bSiguiente = menu->addItem(QStringLiteral("bSiguiente"), QStringLiteral("Siguiente"),
                               QStringLiteral("Socio siguiente"), true, s->standardIcon(QStyle::SP_ArrowForward));
    bLocalizar = menu->addItem(QStringLiteral("bLocalizar"), QStringLiteral("Localiza un socio"),
                               QStringLiteral("Localiza un socio"), true,
                               s->standardIcon(QStyle::SP_FileDialogContentsView));
    bCambiar = menu->addItem(QStringLiteral("bCambiar"), QStringLiteral("Cambiar asociacion"),
                             QStringLiteral("Cambiar asociacion"), true, s->standardIcon(QStyle::SP_DirHomeIcon));
    bCerrar = menu->addItem(QStringLiteral("bCerrar"), QStringLiteral("Cerrar"), QStringLiteral("Cerrar la pantalla"), true,
                            s->standardIcon(QStyle::SP_DialogCloseButton));
    menu->place(menu->addToolBar(QStringLiteral("menuBar1")), {bAnterior, bSiguiente, bLocalizar, bCambiar, bCerrar});
    // Anterior and Siguiente only move the current record of the list.
    ui::onClick(bAnterior, [this] { qryDatos.prior(); });
    ui::onClick(bSiguiente, [this] { qryDatos.next(); });
    ui::onClick(bLocalizar, [this] { LocalizarClick(); });
    ui::onClick(bCambiar, [this] { CambiarClick(); });
    ui::onClick(bCerrar, [this] { close(); });

    auto *g = new QGroupBox(QStringLiteral("Condiciones de filtrado"), this);
    auto *hg = new QHBoxLayout(g);
    auto casilla = [&](const char *nombre, const QString &texto) {
        auto *c = new QCheckBox(texto, g);
        c->setObjectName(QLatin1String(nombre));
        hg->addWidget(c);
        return c;
    };
    chkTodos = casilla("chkTodos", QStringLiteral("A todos los socios"));
    chkDeudas = casilla("chkDeudas", QStringLiteral("Solo a los que tienen deudas"));
    chkDevueltos = casilla("chkDevueltos", QStringLiteral("A los que tienen recibos devueltos"));
    hg->addStretch();
    v->addWidget(g);
    const struct {
        QCheckBox *c;
        Seleccion s;
    } casillas[] = {{chkTodos, Todos}, {chkDeudas, ConDeudas}, {chkDevueltos, ConDevueltos}};
    // Each lambda captures its own copy of the pair, so every box applies its own selection.
    for (const auto &c : casillas)
        ui::onClick(c.c, [this, c] {
            // Ticking one clears the other two; clearing one does nothing.
            if (!c.c->isChecked())
                return;
            for (QCheckBox *o : {chkTodos, chkDeudas, chkDevueltos})
                if (o != c.c)
                    o->setChecked(false);
            Selecciona(c.s);
        });

    // With cached updates, grid toggles stay in qryDatos until applyUpdates in Numeros;
    // cancelUpdates in CambiarClick and closeQuery drops them.
    qryDatos.setCachedUpdates(true);
    qryDatos.setUpdateObject(&updMarca);
    auto *m = new ui::DatasetModel(&dsDatos, this);
    m->addColumn(QStringLiteral("MARCA"), QStringLiteral("Seleccionado"), ui::DatasetModel::Check);
    m->addColumn(QStringLiteral("CODIGOSOCIO"), QStringLiteral("Codigo"));
    m->addColumn(QStringLiteral("APEYNOM"), QStringLiteral("Socio"));
    m->addColumn(QStringLiteral("FAX"), QStringLiteral("Movil"));
    cxGrid1 = new ui::DbGrid(m, this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1->setMinimumSize(640, 420);
    // Only the first column toggles, and only when the list has rows.
    connect(cxGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        if (i.column() != 0 || qryDatos.isEmpty())
            return;
        ui::guarded([this] {
            // Any value other than "S" counts as unmarked, so toggling it writes "S".
            const bool marcado = qryDatos.fieldByName(QStringLiteral("MARCA")).asString() == QLatin1String("S");
            qryDatos.edit();
            qryDatos.fieldByName(QStringLiteral("MARCA")).setValue(marcado ? "N" : "S");
            qryDatos.post();
        });
    });
    v->addWidget(cxGrid1, 1);

    const auto b = ui::addButtonRow(v, this, {{"bDesmarcar", QStringLiteral("Desmarcar todos")},
                                             {"bEnviar", QStringLiteral("Enviar SMS")}});
    bDesmarcar = b[0];
    bEnviar = b[1];
    ui::onClick(bDesmarcar, [this] { DesmarcarTodos(); });
    ui::onClick(bEnviar, [this] { EnviarClick(); });
    resize(900, 640);
}

TfrmEnvios::~TfrmEnvios() = default;

// Keeps seleccion_, so the new association is listed with the selection that was last chosen.
void TfrmEnvios::PonComunidad(int codigo)
{
    CodComunidad = codigo;
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kNombre));
    q.paramByName(QStringLiteral("CODIGO")).setValue(codigo);
    q.open();
    setWindowTitle(QStringLiteral("Envío masivo de SMS Asociación ") + q.field(0).asString().trimmed());
    AbreLista();
}

void TfrmEnvios::AbreLista()
{
    qryDatos.close();
    qryDatos.setSql(QLatin1String(kSocios) + QLatin1String(kCondiciones[seleccion_]) + QLatin1String(kOrden));
    qryDatos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(CodComunidad);
    qryDatos.open();
    cxGrid1->setColumnWidth(0, 110);
    cxGrid1->setColumnWidth(1, 90);
    cxGrid1->setColumnWidth(2, 420);
}

// The order matters: the list is closed before the updates, all marks are cleared and committed,
// and then only the selection's members are marked. For example, ConDeudas leaves "S" only on
// members with a VOLUNTA row whose amount due is above the amount paid. The list is then reopened
// with those marks. commitRetaining keeps the transaction open for the queries that share it.
void TfrmEnvios::Selecciona(Seleccion s)
{
    seleccion_ = s;
    const QSignalBlocker b(chkTodos);
    chkTodos->setChecked(s == Todos);
    chkDeudas->setChecked(s == ConDeudas);
    chkDevueltos->setChecked(s == ConDevueltos);
    qryDatos.close();
    Ejecuta(kDesmarca, CodComunidad);
    dm->transacion.commitRetaining();
    Ejecuta(kMarca, CodComunidad, kCondiciones[s]);
    dm->transacion.commitRetaining();
    AbreLista();
}

// Changes only the cached rows in memory, skipping those already "N", and then returns to the row
// that was current; nothing reaches the database until Numeros.
void TfrmEnvios::DesmarcarTodos()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    const int actual = qryDatos.recNo();
    for (qryDatos.first(); !qryDatos.eof(); qryDatos.next()) {
        if (qryDatos.fieldByName(QStringLiteral("MARCA")).asString() == QLatin1String("N"))
            continue;
        qryDatos.edit();
        qryDatos.fieldByName(QStringLiteral("MARCA")).setValue("N");
        qryDatos.post();
    }
    qryDatos.setRecNo(actual);
}

// checkBrowseMode posts an edit still open, and applyUpdates writes every cached toggle through
// updMarca. Both are committed before kMoviles runs, so the query sees the marks as they stand on
// screen.
QStringList TfrmEnvios::Numeros()
{
    if (qryDatos.isOpen()) {
        qryDatos.checkBrowseMode();
        qryDatos.applyUpdates();
        dm->transacion.commitRetaining();
    }
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kMoviles));
    q.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(CodComunidad);
    QStringList l;
    // Numbers that are blank after trimming are skipped; those kept are returned untrimmed, in
    // name order.
    for (q.open(); !q.eof(); q.next()) {
        const QString n = q.field(0).asString();
        if (!n.trimmed().isEmpty())
            l << n;
    }
    return l;
}

void TfrmEnvios::EnviarClick()
{
    const QStringList n = Numeros();
    Servicio->Envia(n);
}

// campo comes back holding the chosen association's code, which is read with toInt; when the
// search is cancelled, the list and its pending marks stay as they are.
void TfrmEnvios::CambiarClick()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    BuscaComunidad(campo, acepta);
    if (!acepta)
        return;
    // Marks left unsent in the list of the association before are dropped.
    if (qryDatos.isOpen())
        qryDatos.cancelUpdates();
    PonComunidad(campo.toInt());
}

void TfrmEnvios::LocalizarClick()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    TfrmBuscaContri::DameCampo(campo, CodComunidad, acepta);
    if (acepta)
        qryDatos.locate(QStringLiteral("CODIGO"), campo.toInt());
}

// Always allows closing, after discarding the marks that were never written.
bool TfrmEnvios::closeQuery()
{
    if (qryDatos.isOpen())
        qryDatos.cancelUpdates();
    return true;
}

void EnvioMasivoSMS()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    BuscaComunidad(campo, acepta);
    if (!acepta)
        return;
    TfrmEnvios w;
    w.PonComunidad(campo.toInt());
    w.Selecciona(TfrmEnvios::Todos);
    ui::runModal(w);
}
