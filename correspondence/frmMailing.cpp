/*
 * Lists the members of one association picked by the filter boxes, lets the user tick or untick
 * them, and merges the chosen letter model for the ticked ones. Any change to a condition box or
 * to the type combo goes through creafiltro. It reads the boxes into a FiltroCartas, drops the
 * ticks not yet saved, calls MarcaFiltroCartas for the association and reopens qrySocios with the
 * SQL built from the same filter. Grid ticks stay as cached updates on qrySocios, written through
 * updSocios. ImprimirCarta applies and commits them before running the report over C.MARCA = 'S'.
 */
#include "correspondence/frmMailing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/Tdm.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmBuscaContri.h"
#include "core/frmMensajes.h"
#include "correspondence/InformePersonalizado.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Toolbar.h"

namespace {

// Only the models of user 1 are offered, by short name; the constructor trims each name before
// adding it to cbModelo.
const char *const kModelos = "SELECT NOMBRECORTO FROM LIST_INFORME WHERE CODUSUARIO = 1 ORDER BY NOMBRECORTO";
const char *const kTipos =
    "SELECT CODIGO, DESCRIPCION FROM TIPO_FINCA WHERE CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY DESCRIPCION";
// If two types of the association share a description, DameCodigoTipo uses the first row the query
// returns.
const char *const kTipo = "SELECT CODIGO FROM TIPO_FINCA WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND DESCRIPCION = :DESCRIPCION";
// Given to updSocios as its only statement, so a saved tick changes nothing but MARCA, on the row
// keyed by its old CODIGO.
const char *const kMarca = "UPDATE CLIENTES SET MARCA = :MARCA WHERE CODIGO = :OLD_CODIGO";
const char *const kTodos = "Todos";
// Appended after the condition text in ImprimirCarta; the surrounding spaces keep it apart from
// the number before it.
const char *const kPorDireccion = " order by c.dirsigla, c.dir, c.dirnum,c.dirpiso, c.dirletra ";
const char *const kPorSocio = " order by c.apeynom ";

}  // namespace

TfrmMailing::TfrmMailing(int codComunidad_, QWidget *owner)
    : ui::Window(owner),
      codComunidad(codComunidad_),
      qrySocios(&dm->datos, &dm->transacion),
      updSocios(QString(), QLatin1String(kMarca), QString(), QString()),
      qryTipos(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmMailing"));
    setWindowTitle(QStringLiteral("Envío masivo de cartas"));
    // Ticks stay in memory until ImprimirCarta applies them; creafiltro and AbreSocios cancel
    // them, so a rebuilt list drops unsaved ticks.
    qrySocios.setCachedUpdates(true);
    qrySocios.setUpdateObject(&updSocios);
    qryTipos.setSql(QLatin1String(kTipos));

    menu = new ui::BarManager(this);
    banterior = menu->addItem(QStringLiteral("banterior"), QStringLiteral("Anterior"));
    bsiguiente = menu->addItem(QStringLiteral("bsiguiente"), QStringLiteral("Siguiente"));
    bCambiar = menu->addItem(QStringLiteral("bCambiar"), QStringLiteral("Cambiar asociacion"), {}, true,
                             QIcon::fromTheme(QStringLiteral("view-refresh")));
    bBuscar = menu->addItem(QStringLiteral("bBuscar"), QStringLiteral("Buscar"));
    bsalir = menu->addItem(QStringLiteral("bsalir"), QStringLiteral("Cerrar"));
    QToolBar *barra = menu->addToolBar(QStringLiteral("menuBar1"));
    menu->place(barra, {banterior, bsiguiente, bCambiar, bBuscar, bsalir});

    cbModelo = new QComboBox(this);
    cbModelo->setObjectName(QStringLiteral("cbModelo"));
    cbModelo->setMinimumWidth(180);

    auto *condicionesBox = new QGroupBox(QStringLiteral("Condiciones de filtrado"), this);
    auto caja = [&](const char *nombre, const char *texto) {
        auto *c = new QCheckBox(QString::fromUtf8(texto), condicionesBox);
        c->setObjectName(QLatin1String(nombre));
        return c;
    };
    cbTodos = caja("cbTodos", "A todos los socios");
    cbDomiciliados = caja("cbDomiciliados", "Solo a los domiciliados");
    cbNoDomiciliados = caja("cbNoDomiciliados", "Solo a los no domiciliados");
    cbDeudas = caja("cbDeudas", "Solo a los que tienen deudas");
    cbDevueltos = caja("cbDevueltos", "A los que tienen recibos devueltos");
    cbSinMail = caja("cbSinMail", "Solo los que no tiene mail");
    cbPresidente = caja("cbPresidente", "Solo al presidente de la asociacion");
    cbTipoSocio = new QComboBox(condicionesBox);
    cbTipoSocio->setObjectName(QStringLiteral("cbTipoSocio"));
    cbTipoSocio->setMinimumWidth(220);
    auto *gc = new QGridLayout(condicionesBox);
    const QList<QCheckBox *> cajas = condiciones();
    for (int i = 0; i < cajas.size(); ++i)
        gc->addWidget(cajas[i], i % 4, i / 4);
    auto *tipo = new QHBoxLayout;
    tipo->addWidget(new QLabel(QStringLiteral("Tipo de socio"), condicionesBox));
    tipo->addWidget(cbTipoSocio, 1);
    gc->addLayout(tipo, 3, 1);

    auto *orden = new QGroupBox(QStringLiteral("Orden"), this);
    rbDireccion = new QRadioButton(QStringLiteral("Ordenar por direccion"), orden);
    rbDireccion->setObjectName(QStringLiteral("rbDireccion"));
    rbSocio = new QRadioButton(QStringLiteral("Ordenar por socio"), orden);
    rbSocio->setObjectName(QStringLiteral("rbSocio"));
    rbDireccion->setChecked(true);
    auto *vo = new QVBoxLayout(orden);
    vo->addWidget(rbDireccion);
    vo->addWidget(rbSocio);

    bDesmarcar = new QPushButton(QStringLiteral("Desmarcar Todos"), this);
    bDesmarcar->setObjectName(QStringLiteral("bDesmarcar"));
    bImprimir = new QPushButton(QStringLiteral("Imprimir la carta"), this);
    bImprimir->setObjectName(QStringLiteral("bImprimir"));
    bImprimir->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));

    auto *modelo = new ui::DatasetModel(&dsSocios, this);
    modelo->addColumn(QStringLiteral("MARCA"), QStringLiteral("Seleccionado"), ui::DatasetModel::Check);
    modelo->addColumn(QStringLiteral("CODIGOSOCIO"), QStringLiteral("Código"));
    modelo->addColumn(QStringLiteral("APEYNOM"), QStringLiteral("Socio"));
    modelo->addColumn(QStringLiteral("BANCO"), QStringLiteral("Banco"));
    modelo->addColumn(QStringLiteral("SUCURSAL"), QStringLiteral("Sucursal"));
    modelo->addColumn(QStringLiteral("DC"), QStringLiteral("Dc"));
    modelo->addColumn(QStringLiteral("CUENTA"), QStringLiteral("Cuenta"));
    modelo->addColumn(QStringLiteral("MAIL"), QStringLiteral("E-Mail"));
    // Columns 1 to 7 are then made read-only, so the MARCA check in column 0 is the only cell the
    // user can change.
    modelo->setEditable(true);
    for (int c = 1; c < 8; ++c)
        modelo->setColumnReadOnly(c, true);
    grSocios = new ui::DbGrid(modelo, this);
    grSocios->setObjectName(QStringLiteral("grSocios"));
    // Widths for columns 0 to 6; the last column, MAIL, takes the remaining width through the
    // stretching header.
    const int anchos[] = {95, 70, 300, 60, 70, 40, 110};
    for (int c = 0; c < 7; ++c)
        grSocios->setColumnWidth(c, anchos[c]);
    grSocios->horizontalHeader()->setStretchLastSection(true);
    grSocios->setMinimumSize(900, 300);

    auto *arriba = new QHBoxLayout;
    auto *fm = new QFormLayout;
    fm->addRow(QStringLiteral("Modelo de Carta"), cbModelo);
    auto *izquierda = new QVBoxLayout;
    izquierda->addLayout(fm);
    izquierda->addWidget(orden);
    izquierda->addStretch();
    arriba->addLayout(izquierda);
    arriba->addWidget(condicionesBox, 1);
    auto *botones = new QVBoxLayout;
    botones->addWidget(bImprimir);
    botones->addWidget(bDesmarcar);
    botones->addStretch();
    arriba->addLayout(botones);
    auto *v = new QVBoxLayout(this);
    v->setMenuBar(barra);
    v->addLayout(arriba);
    v->addWidget(grSocios, 1);

    // Filled on opening: the models, the members under "A todos los socios", the types.
    db::Query modelos(&dm->dbInformes, &dm->transacion);
    modelos.setSql(QLatin1String(kModelos));
    modelos.open();
    for (; !modelos.eof(); modelos.next())
        cbModelo->addItem(modelos.field(0).asString().trimmed());
    // Runs before the signals are connected, so Marcada is not called and creafiltro is called
    // directly. cbTipoSocio is still empty here, so its index is -1 and Filtro sets no type.
    cbTodos->setChecked(true);
    creafiltro();
    // Index 0 means no type: Filtro looks up a type only for an index above 0.
    cbTipoSocio->addItem(QLatin1String(kTodos));
    qryTipos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    qryTipos.open();
    for (; !qryTipos.eof(); qryTipos.next())
        cbTipoSocio->addItem(qryTipos.fieldByName(QStringLiteral("DESCRIPCION")).asString().trimmed());

    for (QCheckBox *c : cajas)
        connect(c, &QCheckBox::toggled, this, [this, c](bool marcada) { ui::guarded([&] { Marcada(c, marcada); }); });
    connect(cbTipoSocio, &QComboBox::activated, this, [this] { ui::guarded([this] { creafiltro(); }); });
    ui::onClick(banterior, [this] { qrySocios.prior(); });
    ui::onClick(bsiguiente, [this] { qrySocios.next(); });
    ui::onClick(bCambiar, [this] { CambiarAsociacion(); });
    ui::onClick(bBuscar, [this] { Buscar(); });
    ui::onClick(bsalir, [this] { close(); });
    ui::onClick(bDesmarcar, [this] { DesmarcarTodos(); });
    ui::onClick(bImprimir, [this] { ImprimirCarta(); });
}

QList<QCheckBox *> TfrmMailing::condiciones() const
{
    return {cbTodos, cbDomiciliados, cbNoDomiciliados, cbDeudas, cbDevueltos, cbSinMail, cbPresidente};
}

// Keeps the boxes consistent. Ticking cbTodos clears every other box, and ticking any other box
// clears cbTodos. The two domiciliation boxes exclude each other. The QSignalBlocker stops each
// cleared box from re-entering this method, so one click rebuilds the list once. Example: with
// cbTodos ticked, ticking cbDeudas clears cbTodos and lists only the members with debts. Unticking
// a box only rebuilds the filter and ticks nothing else.
void TfrmMailing::Marcada(QCheckBox *caja, bool marcada)
{
    if (marcada) {
        auto quita = [](QCheckBox *c) {
            const QSignalBlocker b(c);
            c->setChecked(false);
        };
        if (caja == cbTodos) {
            for (QCheckBox *c : condiciones())
                if (c != cbTodos)
                    quita(c);
        } else {
            quita(cbTodos);
        }
        if (caja == cbDomiciliados)
            quita(cbNoDomiciliados);
        if (caja == cbNoDomiciliados)
            quita(cbDomiciliados);
    }
    creafiltro();
}

// cbTodos is not read: "all" is simply the filter with no condition set. A type is looked up only
// when one is chosen, and the lookup may return -1.
FiltroCartas TfrmMailing::Filtro()
{
    FiltroCartas f;
    f.domiciliados = cbDomiciliados->isChecked();
    f.noDomiciliados = cbNoDomiciliados->isChecked();
    f.deudas = cbDeudas->isChecked();
    f.devueltos = cbDevueltos->isChecked();
    f.sinMail = cbSinMail->isChecked();
    f.presidente = cbPresidente->isChecked();
    if (cbTipoSocio->currentIndex() > 0)
        f.codTipo = DameCodigoTipo(cbTipoSocio->currentText());
    return f;
}

int TfrmMailing::DameCodigoTipo(const QString &descripcion)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kTipo));
    q.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    q.paramByName(QStringLiteral("DESCRIPCION")).setValue(descripcion);
    q.open();
    return q.isEmpty() ? -1 : q.field(0).asInteger();
}

// Pending ticks are cancelled before closing, so reopening discards them rather than saving them.
// CODTIPO is bound only for a code of 0 or more, so -1 leaves that parameter alone.
void TfrmMailing::AbreSocios(int comunidad, const QString &sql, int codTipo)
{
    if (qrySocios.isOpen())
        qrySocios.cancelUpdates();
    qrySocios.close();
    qrySocios.setSql(sql);
    qrySocios.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(comunidad);
    if (codTipo >= 0)
        qrySocios.paramByName(QStringLiteral("CODTIPO")).setValue(codTipo);
    qrySocios.open();
}

void TfrmMailing::creafiltro()
{
    // The filter is read first, because reading it may run the type lookup; the unsaved ticks are
    // dropped before the database marks are reset.
    const FiltroCartas f = Filtro();
    if (qrySocios.isOpen())
        qrySocios.cancelUpdates();
    MarcaFiltroCartas(dm->datos, dm->transacion, codComunidad, f);
    AbreSocios(codComunidad, SqlSociosFiltroCartas(f), f.codTipo);
}

void TfrmMailing::DesmarcarTodos()
{
    // Each row is edited and posted into the cache, so the database keeps its marks until
    // ImprimirCarta applies them. disableControls keeps the grid from repainting on every row.
    qrySocios.disableControls();
    for (qrySocios.first(); !qrySocios.eof(); qrySocios.next()) {
        qrySocios.edit();
        qrySocios.fieldByName(QStringLiteral("MARCA")).setValue(QStringLiteral("N"));
        qrySocios.post();
    }
    qrySocios.first();
    qrySocios.enableControls();
    const QSignalBlocker b(cbTipoSocio);
    cbTipoSocio->setCurrentIndex(0);
}

void TfrmMailing::CambiarAsociacion()
{
    // Without a chosen association nothing changes. Otherwise the other association's members are
    // listed with an empty filter and no type, and codComunidad is not changed.
    const std::optional<int> asociacion = PideAsociacion();
    if (!asociacion)
        return;
    // Only the list changes: the letter still goes to the kept association's marked members.
    AbreSocios(*asociacion, SqlSociosFiltroCartas({}), -1);
}

void TfrmMailing::Buscar()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    // DameCampo replaces campo with the chosen member's code and sets acepta; toInt gives 0 for
    // text that is not a number.
    TfrmBuscaContri::DameCampo(campo, codComunidad, acepta);
    if (acepta)
        qrySocios.locate(QStringLiteral("CODIGO"), campo.toInt());
}

void TfrmMailing::ImprimirCarta()
{
    // With no model in the combo, nothing is saved or printed.
    if (cbModelo->currentText().trimmed().isEmpty()) {
        MuestraMensaje(QStringLiteral("No existen modelos de cartas predefinidos"), mtWarning, mbOK);
        return;
    }
    // Any edit of the current row is ended first, so a tick in progress is among the pending
    // updates that applyUpdates writes through kMarca. The commit then makes the marks durable
    // before the report runs.
    qrySocios.checkBrowseMode();
    if (qrySocios.updatesPending())
        qrySocios.applyUpdates();
    dm->transacion.commitRetaining();
    // Example: association 12 with rbDireccion checked gives "AND C.MARCA ='S' AND CO.CODIGO = 12
    // order by c.dirsigla, c.dir, ...". The report always uses codComunidad, even after
    // CambiarAsociacion.
    const QString orden = QLatin1String(rbDireccion->isChecked() ? kPorDireccion : kPorSocio);
    EjecutarInformePersonalizado(cbModelo->currentText(),
                                 QStringLiteral("AND C.MARCA ='S' AND CO.CODIGO = %1").arg(codComunidad) + orden, false);
}

void EnvioMasivoCartas()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    // BuscaComunidad fills campo with the association's code; cancelling it opens nothing.
    BuscaComunidad(campo, acepta);
    if (!acepta)
        return;
    TfrmMailing w(campo.toInt());
    ui::runModal(w);
}
